/*
 * Walks the quiz through one test: Advance and CheckAnswer share QuestionNumber and m_file, so a
 * call out of turn would ask for the wrong item, and the score that CheckAnswer builds up becomes
 * a grade in Outcome.
 */
#include "examiner.h"

using namespace TestLayout;

QString Examiner::Begin()
{
    CorrectCount = 0;
    m_file.Open(m_source);
    return readItem(m_file, Item::title());
}

std::variant<Question, Result> Examiner::Advance()
{
    // Counted up before the test, so the first call gives question 1 and the eleventh the result.
    ++QuestionNumber;
    if (QuestionNumber > QuestionCount)
        return Outcome();
    Question question;
    question.text = readItem(m_file, Item::text(QuestionNumber));
    for (int n = 0; n < optionCount; ++n)
        question.options[n] = readItem(m_file, Item::option(QuestionNumber, n + 1));
    return question;
}

void Examiner::CheckAnswer(OptionNumber selected)
{
    // The key is read even when nothing is selected, so the file stays in step.
    AnswerKey = readItem(m_file, Item::key(QuestionNumber));
    if (selected && keyOption(AnswerKey) == selected)
        ++CorrectCount;
    AnswerKey.clear();
}

Result Examiner::Outcome() const
{
    // Ten right give 5, seven to nine give 4, five or six give 3, fewer give 2.
    int grade = 2;
    if (CorrectCount == 10)
        grade = 5;
    else if (CorrectCount > 6 && CorrectCount < 10)
        grade = 4;
    else if (CorrectCount > 4 && CorrectCount < 7)
        grade = 3;
    return {QStringLiteral("Количество правильных ответов = ") + QString::number(CorrectCount),
            QStringLiteral("Ваша оценка ") + QString::number(grade), CorrectCount, grade};
}
