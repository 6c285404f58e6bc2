/*
 * Checks the scoring, reading order and end-of-file failures of Examiner by running it over small
 * quiz files written for each test. A run is Begin() for the title, then Advance() and
 * CheckAnswer() in turn for each question, and one last Advance() that gives the Result. The
 * helpers question() and result() unwrap what Advance() returns and throw when a run is out of
 * step, which ends the test there. A file holds the title and then six items per question: its
 * text, four options and the key, so a complete one has 61 items.
 */
#include "examiner.h"
#include "failure.h"

#include "qstringprint.h"
#include "casename.h"
#include "fixturedir.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QStringList allOnes(Examiner::QuestionCount, u"1"_s);

// Throws instead of using a gtest assertion, since the fatal ones need a function that returns
// void. Callers that ignore the returned question still rely on this check.
Question question(const std::variant<Question, Result> &step)
{
    if (!std::holds_alternative<Question>(step))
        throw std::logic_error("expected a question, got the result");
    return std::get<Question>(step);
}

Result result(const std::variant<Question, Result> &step)
{
    if (!std::holds_alternative<Result>(step))
        throw std::logic_error("expected the result, got a question");
    return std::get<Result>(step);
}

// Runs a whole test, answering question n with answers[n - 1].
Result run(const std::vector<OptionNumber> &answers)
{
    // Made without a source, the examiner reads the working folder's file, so the caller's
    // FixtureDir must exist before run() and outlive it.
    Examiner examiner;
    examiner.Begin();
    for (const OptionNumber &answer : answers) {
        question(examiner.Advance());
        examiner.CheckAnswer(answer);
    }
    // The vector must hold exactly QuestionCount answers: with fewer, this Advance() still gives a
    // question and result() throws; with more, question() throws in the loop.
    return result(examiner.Advance());
}

struct GradeCase
{
    int correct;
    int grade;
};

// gtest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// GradeCase.
void PrintTo(const GradeCase &c, std::ostream *out)
{
    *out << c.correct << " right";
}

class Grades : public testing::TestWithParam<GradeCase>
{
};

TEST_P(Grades, FollowFromTheCountOfRightAnswers)
{
    FixtureDir dir(windows1251(crlfLines(quizLines(allOnes))));
    // Entries left as constructed mean that nothing was selected. With correct = 7 the first seven
    // become 1, the right option, and the other three score nothing: 7 right, grade 4.
    std::vector<OptionNumber> answers(Examiner::QuestionCount);
    for (int n = 0; n < GetParam().correct; ++n)
        answers[n] = 1;
    const Result r = run(answers);
    EXPECT_EQ(r.correctCount, GetParam().correct);
    EXPECT_EQ(r.grade, GetParam().grade);
    EXPECT_EQ(r.ResultText, u"Количество правильных ответов = "_s + QString::number(GetParam().correct));
    EXPECT_EQ(r.GradeText, u"Ваша оценка "_s + QString::number(GetParam().grade));
}

// Each possible count is listed, so both sides of every grade boundary are covered: 4 and 5, 6 and
// 7, 9 and 10.
INSTANTIATE_TEST_SUITE_P(Examiner, Grades, testing::Values(
    GradeCase{0, 2}, GradeCase{1, 2}, GradeCase{2, 2}, GradeCase{3, 2}, GradeCase{4, 2}, GradeCase{5, 3},
    GradeCase{6, 3}, GradeCase{7, 4}, GradeCase{8, 4}, GradeCase{9, 4}, GradeCase{10, 5}));

// The keys differ between questions, so a check that merely looked for option 1 would count 3
// (questions 1, 3 and 9) and not 4.
TEST(Examiner, CountsOnlyTheRightOption)
{
    FixtureDir dir(windows1251(crlfLines(quizLines({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"1"_s,
                                                u"2"_s, u"3"_s, u"4"_s, u"1"_s, u"2"_s}))));
    // Right on questions 1, 2, 4 and 9; wrong option on 3 and 5; nothing on the rest.
    const Result r = run({1, 2, 1, 4, 2, {}, {}, {}, 1, {}});
    EXPECT_EQ(r.correctCount, 4);
    EXPECT_EQ(r.ResultText, u"Количество правильных ответов = 4"_s);
}

struct KeyCase
{
    const char *name;
    QString keyLine;
    OptionNumber selected;
    // Either 0 or 1, as question 1 is the sole one answered.
    int scored;
};

void PrintTo(const KeyCase &c, std::ostream *out)
{
    *out << c.name;
}

class Keys : public testing::TestWithParam<KeyCase>
{
};

// Question 1 has the key under test; the next question must still be in step.
TEST_P(Keys, ScoreOnlyAnExactDigitMatchingTheSelection)
{
    QStringList lines = quizLines(QStringList(Examiner::QuestionCount, u"2"_s));
    // Index 0 is the title, 1 the question and 2 to 5 its options, which makes 6 the key of
    // question 1.
    lines[6] = GetParam().keyLine;
    FixtureDir dir(windows1251(crlfLines(lines)));

    Examiner examiner;
    examiner.Begin();
    question(examiner.Advance());
    examiner.CheckAnswer(GetParam().selected);
    const Question second = question(examiner.Advance());
    EXPECT_EQ(second.text, u"Вопрос 2"_s);
    for (int n = 2; n <= Examiner::QuestionCount; ++n) {
        // Question 2 was already fetched above to check its text; another Advance() here would
        // leave the run a question ahead.
        if (n > 2)
            question(examiner.Advance());
        examiner.CheckAnswer({});
    }
    const Result r = result(examiner.Advance());
    EXPECT_EQ(r.correctCount, GetParam().scored);
    EXPECT_EQ(r.ResultText, u"Количество правильных ответов = "_s + QString::number(GetParam().scored));
}

// Blanks outside quotes are dropped and those inside are kept, so " 1 " scores while a quoted
// blank and 1 does not. The Cyrillic letter looks like the digit 3 but is no match for it.
INSTANTIATE_TEST_SUITE_P(Examiner, Keys, testing::Values(
    KeyCase{"RightOption", u"3"_s, 3, 1},
    KeyCase{"OptionOne", u"1"_s, 1, 1},
    KeyCase{"OptionFour", u"4"_s, 4, 1},
    KeyCase{"OtherOption", u"3"_s, 2, 0},
    KeyCase{"NothingSelected", u"3"_s, {}, 0},
    // Nothing selected and a key that names no option: no match of two nothings.
    KeyCase{"NothingSelectedBlankKey", u""_s, {}, 0},
    KeyCase{"NothingSelectedKeyWithFullStop", u"1."_s, {}, 0},
    KeyCase{"NothingSelectedLetterKey", u"a"_s, {}, 0},
    KeyCase{"BlanksAroundKeyAreDropped", u" 1 "_s, 1, 1},
    KeyCase{"QuotedKey", u"\"1\""_s, 1, 1},
    KeyCase{"LeadingZero", u"01"_s, 1, 0},
    KeyCase{"TrailingFullStop", u"1."_s, 1, 0},
    KeyCase{"Letter", u"a"_s, 1, 0},
    KeyCase{"BlankQuotedDigit", u"\" 1\""_s, 1, 0},
    KeyCase{"BlankLine", u""_s, 1, 0},
    KeyCase{"NotAnOption", u"5"_s, 4, 0},
    KeyCase{"CyrillicLetter", u"З"_s, 3, 0}
), CaseName());

TEST(Examiner, GivesEachQuestionAsWritten)
{
    FixtureDir dir(windows1251(crlfLines(quizLines(allOnes))));
    Examiner examiner;
    EXPECT_EQ(examiner.Begin(), u"Тест"_s);
    for (int n = 1; n <= Examiner::QuestionCount; ++n) {
        const Question q = question(examiner.Advance());
        EXPECT_EQ(q.text, QString(u"Вопрос %1"_s).arg(n));
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(q.options[k - 1], QString(u"Ответ %1.%2"_s).arg(n).arg(k));
        examiner.CheckAnswer(1);
    }
    const Result r = result(examiner.Advance());
    EXPECT_EQ(r.ResultText, u"Количество правильных ответов = 10"_s);
    EXPECT_EQ(r.GradeText, u"Ваша оценка 5"_s);
}

// An unquoted comma ends an item, so the title line yields two and everything after it is read one
// place late.
TEST(Examiner, CommaInTitleShiftsEveryItem)
{
    QStringList lines = quizLines(allOnes);
    lines[0] = u"Тест, 7 класс"_s;
    FixtureDir dir(windows1251(crlfLines(lines)));
    Examiner examiner;
    EXPECT_EQ(examiner.Begin(), u"Тест"_s);
    const Question first = question(examiner.Advance());
    EXPECT_EQ(first.text, u" 7 класс"_s);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(first.options, (std::array{u"Вопрос 1"_s, u"Ответ 1.1"_s, u"Ответ 1.2"_s, u"Ответ 1.3"_s}));
    examiner.CheckAnswer(1); // the key is read from "Ответ 1.4"
    EXPECT_EQ(question(examiner.Advance()).text, u"1"_s);
}

// Truncating a complete test after each of its lines: the failure comes at the
// first call that needs a missing item, never earlier, and not at all once the
// last key is there.
class Truncated : public testing::TestWithParam<int>
{
};

TEST_P(Truncated, FailsAtTheCallThatNeedsTheMissingItem)
{
    const int kept = GetParam();
    FixtureDir dir(windows1251(crlfLines(quizLines(allOnes).first(kept))));

    // The calls in order, with the last item each of them reads.
    Examiner examiner;
    // Each pair holds the number, counted from 1, of the last item its call reads. Question n ends
    // its options at item 6n and has its key at 6n + 1.
    std::vector<std::pair<int, std::function<void()>>> calls{{1, [&] { examiner.Begin(); }}};
    for (int n = 1; n <= Examiner::QuestionCount; ++n) {
        calls.push_back({6 * n, [&] { examiner.Advance(); }});
        calls.push_back({6 * n + 1, [&] { examiner.CheckAnswer(1); }});
    }
    // The final Advance() reads nothing from the file; 0 makes it one that must succeed for any
    // length.
    calls.push_back({0, [&] { examiner.Advance(); }});

    for (const auto &[lastItem, call] : calls) {
        // With 8 lines kept, the calls up to items 1, 6 and 7 succeed, and the Advance() that
        // reads up to item 12 must fail.
        if (lastItem <= kept) {
            call();
            continue;
        }
        try {
            call();
            ADD_FAILURE() << "a call needing item " << lastItem << " of " << kept << " did not fail";
        } catch (const Failure &failure) {
            EXPECT_EQ(failure.kind(), Failure::Kind::PastEnd);
            // It names the first missing item, the one after the last line kept.
            const int question = kept == 0 ? 0 : (kept - 1) / 6 + 1;
            // 0 stands for the question's text, 1 to 4 for an option and 5 for the key. With 8
            // lines kept, question is 2 and part is 1: option 1 of question 2 is missing.
            const int part = kept == 0 ? 0 : (kept - 1) % 6;
            const QString missing = question == 0 ? u"в файле нет даже заголовка"_s
                                  : part == 0     ? u"нет вопроса %1"_s.arg(question)
                                  : part == 5     ? u"нет номера ответа вопроса %1"_s.arg(question)
                                                  : u"нет варианта %1 вопроса %2"_s.arg(part).arg(question);
            EXPECT_TRUE(failure.reason().startsWith(missing)) << failure.reason().toStdString() << " for " << kept;
            EXPECT_TRUE(failure.message().contains(u"«Проверка теста»"_s));
        }
        return;
    }
}

// The end of Range is excluded, so this runs 0 to 61, the last being the complete file, where no
// call may fail.
INSTANTIATE_TEST_SUITE_P(Examiner, Truncated, testing::Range(0, 62));

TEST(Examiner, ReadsTheFileItIsGivenNotTheWorkingFolders)
{
    // Differs from the other file in title and keys, so reading it by mistake would show in the
    // title and score 0.
    FixtureDir here(windows1251(crlfLines(quizLines(allOnes))));
    QTemporaryDir elsewhere;
    const QString path = elsewhere.filePath(u"контрольная.txt"_s);
    QStringList lines = quizLines(QStringList(Examiner::QuestionCount, u"2"_s));
    lines[0] = u"Контрольная"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(windows1251(crlfLines(lines)));
    // Closing flushes the buffered bytes, which must be on disk before the examiner opens the
    // path.
    file.close();

    // With parentheses in place of the braces this line would declare a function taking a
    // TestSource named path.
    Examiner examiner{TestSource(path)};
    EXPECT_EQ(examiner.Begin(), u"Контрольная"_s);
    for (int n = 1; n <= Examiner::QuestionCount; ++n) {
        EXPECT_EQ(question(examiner.Advance()).options[1], u"Ответ %1.2"_s.arg(n));
        examiner.CheckAnswer(2);
    }
    EXPECT_EQ(result(examiner.Advance()).correctCount, 10);
}

TEST(Examiner, IgnoresWhatFollowsTheLastKey)
{
    FixtureDir dir(windows1251(crlfLines(quizLines(allOnes) << u"лишняя строка"_s << u"1"_s)));
    EXPECT_EQ(run(std::vector<OptionNumber>(Examiner::QuestionCount, 1)).GradeText, u"Ваша оценка 5"_s);
}

TEST(Examiner, CompletesWithoutFinalLineEnd)
{
    QString text = crlfLines(quizLines(allOnes));
    // Removes the closing CR LF, so the last key is ended by the end of the file alone.
    text.chop(2);
    FixtureDir dir(windows1251(text));
    EXPECT_EQ(run(std::vector<OptionNumber>(Examiner::QuestionCount, 1)).GradeText, u"Ваша оценка 5"_s);
}

} // namespace
