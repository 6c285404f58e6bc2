#include "examiner.h"

QString Examiner::Begin()
{
    CorrectCount = 0;
    File.Open();
    return File.ReadField();
}

std::variant<Question, Result> Examiner::Advance()
{
    ++QuestionNumber;
    if (QuestionNumber > QuestionCount)
        return Outcome();
    Question question;
    question.text = File.ReadLine();
    for (QString &option : question.options)
        option = File.ReadLine();
    return question;
}

void Examiner::CheckAnswer(OptionNumber selected)
{
    // The key is read even when nothing is selected, so the file stays in step.
    AnswerKey = File.ReadField();
    for (int n = 1; n <= 4; ++n) {
        if (AnswerKey == QString::number(n) && selected == n)
            ++CorrectCount;
    }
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
            QStringLiteral("Ваша оценка ") + QString::number(grade)};
}
