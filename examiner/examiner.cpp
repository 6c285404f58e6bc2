#include "examiner.h"

using namespace TestLayout;

QString Examiner::Begin()
{
    CorrectCount = 0;
    m_file.Open(m_source);
    return readItem(m_file, 0, Text);
}

std::variant<Question, Result> Examiner::Advance()
{
    ++QuestionNumber;
    if (QuestionNumber > QuestionCount)
        return Outcome();
    Question question;
    question.text = readItem(m_file, QuestionNumber, Text);
    for (int n = 0; n < optionCount; ++n)
        question.options[n] = readItem(m_file, QuestionNumber, Option1 + n);
    return question;
}

void Examiner::CheckAnswer(OptionNumber selected)
{
    // The key is read even when nothing is selected, so the file stays in step.
    AnswerKey = readItem(m_file, QuestionNumber, Key);
    if (selected && keyOption(AnswerKey) == selected)
        ++CorrectCount;
    AnswerKey.clear();
}

Result Examiner::Outcome() const
{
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
