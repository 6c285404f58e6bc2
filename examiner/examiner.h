#pragma once

#include "testfile.h"
#include "testlayout.h"

#include <QString>

#include <array>
#include <optional>
#include <variant>

// One option button's number, 1 to 4, or none when no option is selected.
using OptionNumber = std::optional<int>;

// A question as the window shows it: the text and the four options, as read.
struct Question
{
    QString text;
    std::array<QString, TestLayout::optionCount> options;
};

// What the final screen shows, and the numbers it says.
struct Result
{
    QString ResultText;
    QString GradeText;
    int correctCount = 0;
    int grade = 0;
};

// The one test of a run: which items are read at each step, how answers are
// scored and what the result is. It is driven strictly in this order: Begin,
// then ten pairs of Advance and CheckAnswer, then a last Advance that ends the
// test. Failures of the test file pass through untouched.
class Examiner
{
public:
    static constexpr qint16 QuestionCount = TestLayout::questionCount;

    // The quiz's test file in the working folder, unless told another source.
    explicit Examiner(TestSource source = TestSource(TestFile::fileName)) : m_source(std::move(source)) {}

    // Opens the test file; returns the title.
    QString Begin();
    // The next question, or the result once all of them are answered.
    std::variant<Question, Result> Advance();
    // Reads the current question's key and scores the selected option.
    void CheckAnswer(OptionNumber selected);

    // The question the last Advance reached, from 1; 0 before the first.
    qint16 questionNumber() const { return QuestionNumber; }

private:
    Result Outcome() const;

    TestSource m_source;
    TestFile m_file;
    qint16 QuestionNumber = 0;
    qint16 CorrectCount = 0;
    QString AnswerKey;
};
