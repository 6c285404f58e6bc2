#include "checker.h"
#include "mending.h"
#include "screens.h"
#include "form1.h"
#include "wording.h"
#include "examiner.h"
#include "failure.h"

#include "qstringprint.h"
#include "screenstests.h"
#include "casename.h"
#include "fixturedir.h"
#include "teachersfiles.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <set>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using F = Checker::Finding;

// The file read, checked and mended into copy, as testcheck --mend does.
Checker::MendResult mendCopy(const QString &path, const QString &copy)
{
    const FileBytes file = FileBytes::read(path);
    return Checker::writeMendedCopy(file, Checker::check(file), copy);
}

const QStringList keys{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"1"_s, u"2"_s};

// ---- Teachers' files (teachersfiles.h)
//
// The checker's first finding must be the true cause at its line; no finding
// may point at a line the teacher got right; and where the checker offers a
// mend without the teacher's words, making it must give the file they meant.

// The lines of text with their ends, as an editor numbers them.
QStringList editorLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        lines << text.mid(start, i + 1 - start);
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

// The copy the checker's own mending writes of the file.
QByteArray mendedCopy(const QByteArray &written)
{
    FixtureDir dir(written);
    const Checker::MendResult result = mendCopy(u"тестирование.txt"_s, u"исправленный.txt"_s);
    EXPECT_EQ(result, Checker::MendResult::Written);
    QFile copy(dir.path() + u"/исправленный.txt"_s);
    return copy.open(QIODevice::ReadOnly) ? copy.readAll() : QByteArray();
}

// As testcheck checks a file: the reading, then the quiz's own window for the texts it cuts.
Checker::Report checked(const QByteArray &bytes)
{
    FixtureDir dir(bytes);
    Checker::Report report = Checker::check(FileBytes::read(u"тестирование.txt"_s));
    noteCutTexts(report, drawScreens(FileBytes::read(u"тестирование.txt"_s)));
    return report;
}

Checker::Report checked(const QString &text)
{
    return checked(saved(text));
}

QStringList values(const Checker::Report &report)
{
    QStringList v;
    for (const Checker::ReadItem &item : report.items)
        v << item.value;
    return v;
}


class TeachersFiles : public testing::TestWithParam<TeacherFile>
{
};

TEST_P(TeachersFiles, GetTheTrueFirstCauseAndNoAdviceOnRightLines)
{
    const TeacherFile &c = GetParam();
    const QString written = c.written();
    const Checker::Report report = checked(written);
    const std::string shown = Checker::format(u"тестирование.txt"_s, report).toStdString();
    ASSERT_FALSE(report.findings.empty()) << shown;
    const Checker::Finding &first = report.findings.front();
    const QStringList said = Checker::sentences(report);
    EXPECT_EQ(first.kind.index(), c.kind) << shown;
    EXPECT_EQ(first.line, c.line) << shown;
    EXPECT_TRUE(said[0].contains(c.words)) << shown;
    EXPECT_EQ(report.exitStatus(), c.exitStatus) << shown;
    EXPECT_EQ(std::count_if(report.findings.begin(), report.findings.end(),
                            [&](const Checker::Finding &f) { return f.kind.index() == c.kind; }), c.ofKind) << shown;

    // Every finding and every mend points at a line that is not as the teacher meant it.
    const QStringList writtenLines = editorLines(written);
    const QStringList meantLines = editorLines(c.meant());
    const auto wrong = [&](qint64 line) {
        return line > writtenLines.size() || line > meantLines.size() || writtenLines[line - 1] != meantLines[line - 1];
    };
    bool shifted = false;
    for (size_t i = 0; i < report.findings.size(); ++i) {
        const Checker::Finding &f = report.findings[i];
        EXPECT_TRUE(wrong(f.line)) << "line " << f.line << " is right: " << said[qsizetype(i)].toStdString();
        for (const Checker::Edit &edit : f.edits)
            EXPECT_TRUE(wrong(edit.line)) << "mend of right line " << edit.line << ": " << said[qsizetype(i)].toStdString();
        // Past a shift, advice on keys would be advice on lines the quiz reads out of place.
        EXPECT_FALSE(shifted && f.is<F::BadKey>()) << shown;
        shifted = shifted || f.shift;
    }
    EXPECT_LE(QString::fromStdString(shown).count(u"все следующие пункты сдвинулись"_s), 1) << shown;

    // The verdict is the quiz's: a pupil who knows every answer gets 10 exactly when the test passes
    // (but for a text cut, on the screen or by quotes: the quiz scores it, and yet the pupil reads only its beginning).
    const QStringList answers = rightAnswers(checked(c.meant()));
    const int score = quizScore(saved(written), answers);
    EXPECT_EQ(score == 10, c.exitStatus == 0 || c.kind == kindOf<F::NotFullyVisible> || c.kind == kindOf<F::QuotedCut>)
        << "scored " << score;

    if (!c.mendable)
        return;
    EXPECT_TRUE(std::all_of(report.findings.begin(), report.findings.end(),
                            [](const Checker::Finding &f) { return !f.edits.empty(); })) << shown;
    const QByteArray mended = mendedCopy(saved(written));
    const Checker::Report after = checked(mended);
    EXPECT_TRUE(after.findings.empty()) << Checker::format(u"исправленный"_s, after).toStdString();
    EXPECT_EQ(after.exitStatus(), 0);
    EXPECT_EQ(values(after), values(checked(c.meant())));
    EXPECT_EQ(quizScore(mended, answers), 10);
}

INSTANTIATE_TEST_SUITE_P(Checker, TeachersFiles, testing::ValuesIn(teachersFiles()), CaseName());

// ---- Files that do the quiz no harm, however they look

struct HarmlessFile
{
    const char *name;
    Change edit;
    qint64 textAfterEnd; // the line the note on what the quiz never reads points at; 0 for none
};

void PrintTo(const HarmlessFile &c, std::ostream *out)
{
    *out << c.name;
}

class HarmlessFiles : public testing::TestWithParam<HarmlessFile>
{
};

// The verdict is «ready», no cause is given, and the quiz scores every right answer.
TEST_P(HarmlessFiles, AreReadyWithNoCause)
{
    const HarmlessFile &c = GetParam();
    const QString written = example(c.edit)();
    const Checker::Report report = checked(written);
    const std::string shown = Checker::format(u"тестирование.txt"_s, report).toStdString();
    EXPECT_EQ(report.exitStatus(), 0) << shown;
    std::vector<qint64> notes;
    for (const Checker::Finding &f : report.findings) {
        EXPECT_TRUE(f.is<F::TextAfterEnd>()) << shown;
        notes.push_back(f.line);
    }
    EXPECT_EQ(notes, c.textAfterEnd ? std::vector<qint64>{c.textAfterEnd} : std::vector<qint64>{}) << shown;
    EXPECT_EQ(quizScore(saved(written), rightAnswers(checked(example(none)()))), 10);
}

INSTANTIATE_TEST_SUITE_P(Checker, HarmlessFiles, testing::Values(
    HarmlessFile{"TabInsideAnOption", [](QStringList &l) { l[45] = u"Оперативная\tпамять"_s; }, 0},
    // A field loses the blanks around it, a Tab too, unless it is in quotes.
    HarmlessFile{"TabBesideAKeyDigit", [](QStringList &l) { l[6] = u"3\t"_s; l[12] = u"\t2"_s; }, 0},
    HarmlessFile{"AnswerListAfterTheLastKey", [](QStringList &l) {
                     l << u""_s << u"Ответы:"_s;
                     for (int q = 0; q < 10; ++q)
                         l << l[6 + 6 * q];
                 }, 63},
    HarmlessFile{"NotesAfterTheLastKey", [](QStringList &l) {
                     l << u"Составила: М. П. Иванова, 2024"_s << u"Вопрос 11 (запасной)"_s << u"Что такое байт?"_s
                       << u"1. 8 бит"_s << u"Ответы: 3, 2, 1, 4, 2, 3, 3, 1, 2, 3"_s;
                 }, 62},
    HarmlessFile{"BlankLinesAtTheEnd", [](QStringList &l) { l << u""_s << u"  "_s << u""_s; }, 0}
), CaseName());

// The count of questions that can score is the quiz's: «03», «+2» and «1.» never
// score, while « 4» does, a field losing its blanks.
TEST(Checker, CountsTheQuestionsThatCanScoreAsTheQuizScores)
{
    const QString written = example([](QStringList &l) {
        l[6] = u"03"_s;
        l[12] = u"+2"_s;
        l[18] = u"1."_s;
        l[24] = u" 4"_s;
    })();
    const Checker::Report report = checked(written);
    EXPECT_EQ(report.exitStatus(), 1);
    const QString summary = Checker::summary(report);
    EXPECT_TRUE(summary.contains(u"Сейчас балл можно получить только за 7 из 10 вопросов."_s)) << summary.toStdString();
    EXPECT_EQ(quizScore(saved(written), rightAnswers(checked(example(none)()))), 7);
}

// «Сейчас балл можно получить только за …» is said only where a key cannot
// score: not of a good test, nor of one whose fault leaves every key scoring.
TEST(Checker, SaysHowManyQuestionsCanScoreOnlyWhenSomeCannot)
{
    const struct
    {
        const char *name;
        Change edit;
        QString said; // empty: nothing is said of it
    } files[] = {
        {"BadKey", [](QStringList &l) { l[12] = u"5"_s; }, u"Сейчас балл можно получить только за 9 из 10 вопросов."_s},
        {"Good", none, {}},
        {"RightOptionBlank", [](QStringList &l) { l[14] = u""_s; }, {}},
        {"QuotedTitleCut", [](QStringList &l) { l[0] = u"\"Природа России\" — тест"_s; }, {}},
    };
    for (const auto &file : files) {
        const Checker::Report report = checked(example(file.edit)());
        const QString summary = Checker::summary(report);
        if (file.said.isEmpty())
            EXPECT_FALSE(summary.contains(u"балл можно получить только"_s)) << file.name << ": " << summary.toStdString();
        else
            EXPECT_TRUE(summary.contains(file.said)) << file.name << ": " << summary.toStdString();
    }
}

// The questions a pupil sees before the quiz stops, each answered.
int questionsBeforeTheStop(const QByteArray &bytes)
{
    FixtureDir dir(bytes);
    Examiner examiner;
    int shown = 0;
    try {
        examiner.Begin();
        while (std::holds_alternative<Question>(examiner.Advance())) {
            ++shown;
            examiner.CheckAnswer({});
        }
    } catch (const Failure &) {
        return shown;
    }
    return -1; // it never stopped
}

// A file that ends inside question N: the quiz stops at «Дальше» after question
// N − 1, and the finding and the summary name that question.
TEST(Checker, NamesTheLastQuestionShownWhenTheFileEndsInsideOne)
{
    const struct
    {
        int question; // the one the file ends in
        qsizetype lines;
    } cuts[] = {
        {7, 1 + 6 * 6 + 4},  // after question 7's third option
        {7, 1 + 6 * 6 + 1},  // after its text
        {2, 1 + 6 + 2},      // after question 2's first option
        {10, 1 + 6 * 9 + 4}, // after question 10's third option
    };
    for (const auto &cut : cuts) {
        const QString written = example([&](QStringList &l) { l = l.first(cut.lines); })();
        const Checker::Report report = checked(written);
        const std::string shown = Checker::format(u"тестирование.txt"_s, report).toStdString();
        EXPECT_EQ(questionsBeforeTheStop(saved(written)), cut.question - 1) << shown;
        ASSERT_FALSE(report.findings.empty()) << shown;
        EXPECT_TRUE(report.findings[0].is<F::EndsEarly>()) << shown;
        EXPECT_EQ(report.findings[0].line, cut.lines + 1) << shown;
        const QString next = u"при нажатии «Дальше» после вопроса %1"_s.arg(cut.question - 1);
        EXPECT_TRUE(Checker::sentences(report)[0].contains(next + u'.')) << shown;
        EXPECT_TRUE(Checker::summary(report).contains(u"Сейчас программа закроется с сообщением «Чтение за концом файла» "_s
                                                      + next + u", и результата ученик не увидит."_s)) << shown;
    }
}

// A right option left blank is one fault, told once as a cause, and not again among the notes.
TEST(Checker, TellsABlankRightOptionOnceAsACause)
{
    const Checker::Report report = checked(example([](QStringList &l) { l[14] = u""_s; })());
    const QString summary = Checker::summary(report);
    const std::string shown = summary.toStdString();
    ASSERT_EQ(report.findings.size(), 1u) << shown;
    EXPECT_TRUE(report.findings[0].is<F::RightOptionBlank>()) << shown;
    EXPECT_FALSE(report.findings[0].isNote()) << shown;
    EXPECT_EQ(report.findings[0].line, 15) << shown;
    EXPECT_TRUE(summary.contains(u"1. Строка 15: вариант 1 вопроса 3 пустой"_s)) << shown;
    EXPECT_FALSE(summary.contains(u"Замечания"_s)) << shown;
    EXPECT_EQ(summary.count(u"строка 15"_s, Qt::CaseInsensitive), 1) << shown;
}

// A key written as a capital letter, Cyrillic or Latin, means the option of
// that place in the alphabet, and is mended to its digit.
TEST(Checker, ReadsKeysWrittenAsCapitalLettersAndMendsThemToDigits)
{
    const struct
    {
        qsizetype key; // the key line's index; the example's key there is digit
        QString letter;
        QString digit;
    } keyLines[] = {
        {6, u"В"_s, u"3"_s},  // Cyrillic Ve
        {24, u"Г"_s, u"4"_s}, // Cyrillic Ghe
        {6, u"C"_s, u"3"_s},  // Latin
        {24, u"D"_s, u"4"_s},
    };
    const QStringList answers = rightAnswers(checked(example(none)()));
    for (const auto &c : keyLines) {
        ASSERT_EQ(exampleLines()[c.key], c.digit);
        const QString written = example([&](QStringList &l) { l[c.key] = c.letter; })();
        const Checker::Report report = checked(written);
        const std::string shown = c.letter.toStdString() + ": " + Checker::format(u"тестирование.txt"_s, report).toStdString();
        ASSERT_EQ(report.findings.size(), 1u) << shown;
        const auto *bad = report.findings[0].as<F::BadKey>();
        ASSERT_TRUE(bad) << shown;
        EXPECT_EQ(bad->mended, c.digit) << shown;
        EXPECT_TRUE(Checker::sentences(report)[0].contains(u"«%1» — буква"_s.arg(c.letter))) << shown;
        const QByteArray mended = mendedCopy(saved(written));
        EXPECT_EQ(QString::fromUtf8(mended).split(u"\r\n"_s).value(c.key), c.digit) << shown;
        EXPECT_TRUE(checked(mended).findings.empty()) << shown;
        EXPECT_EQ(quizScore(mended, answers), 10) << shown;
    }
}

// All line ends LF: that is the one cause, whatever the quiz then makes of the text.
// Line ends that make the file one line for the quiz come first; what else is
// wrong is told as it is once they are mended, at the same lines, and mended too.
TEST(Checker, GivesLfLineEndsFirstThenWhatTheyHide)
{
    const QString written = example([](QStringList &l) { l[0] = u"Тест, 6 класс"_s; l[12] = u"2."_s; }, lfLines)();
    const Checker::Report report = checked(written);
    ASSERT_EQ(report.findings.size(), 3u) << Checker::format(u"lf"_s, report).toStdString();
    EXPECT_TRUE(report.findings[0].is<F::LineEnds>());
    EXPECT_TRUE(report.findings[1].is<F::CommaEnded>());
    EXPECT_EQ(report.findings[1].line, 1);
    EXPECT_TRUE(report.findings[2].is<F::BadKey>());
    EXPECT_EQ(report.findings[2].line, 13);
    const Checker::Report mended = checked(mendedCopy(written.toUtf8()));
    EXPECT_TRUE(mended.findings.empty()) << Checker::format(u"mended"_s, mended).toStdString();
    EXPECT_EQ(mended.items[0].value, u"Тест, 6 класс"_s);
    for (const QString &words : {u"Блокнот"_s, u"Сохранить как"_s, u"«Текст — выбор кодировки (.txt)»"_s,
                                 u"«Обычный текст (.txt)»"_s, u"«Завершать строки: CR/LF»"_s})
        EXPECT_TRUE(Checker::sentences(report)[0].contains(words)) << words.toStdString();
}

// Where the file can be read two ways nearly as well, the checker says so,
// with both readings of the lines, and mends nothing there; where one reading
// is plainly better, it is sure.
TEST(Checker, TellsTwoReadingsWhereEitherFitsAndMendsNothingThere)
{
    struct Row
    {
        const char *name;
        std::function<void(QStringList &)> change;
        qint64 from; // 0: sure, no doubt told
        qint64 to;
    };
    const Row rows[] = {
        // The title, a question, numbers: an option missing in question 1, or no title and a question for an option.
        {"OptionMissingInQuestion1", [](QStringList &l) { l.removeAt(3); }, 1, 2},
        {"OptionMissingInQuestion5", [](QStringList &l) { l.removeAt(27); }, 0, 0},
        {"TitleForgotten", [](QStringList &l) { l.removeAt(0); }, 0, 0},
        {"BlankLineBeforeQuestion3", [](QStringList &l) { l.insert(13, QString()); }, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Checker::Report report = checked(example(row.change)());
        const std::string shown = Checker::format(u"тестирование.txt"_s, report).toStdString();
        ASSERT_FALSE(report.findings.empty()) << shown;
        const auto two = std::find_if(report.findings.begin(), report.findings.end(),
                                      [](const Checker::Finding &f) { return f.is<F::TwoReadings>(); });
        if (row.from == 0) {
            EXPECT_EQ(two, report.findings.end()) << shown;
            continue;
        }
        ASSERT_NE(two, report.findings.end()) << shown;
        EXPECT_EQ(two, report.findings.begin()) << shown;
        EXPECT_EQ(two->as<F::TwoReadings>()->from, row.from) << shown;
        EXPECT_EQ(two->as<F::TwoReadings>()->to, row.to) << shown;
        EXPECT_TRUE(Checker::mends(report).empty()) << shown;
        EXPECT_EQ(report.exitStatus(), 1);
        const QString said = Checker::sentences(report).front();
        EXPECT_TRUE(said.startsWith(u"не могу точно сказать"_s)) << shown;
        EXPECT_TRUE(said.contains(u"строка 1 «Тест по информатике»: заголовок теста или текст вопроса 1"_s)) << shown;
        EXPECT_TRUE(said.contains(u"нет одного из вариантов вопроса 1, в другом нет заголовка"_s)) << shown;
    }
}

// A long text shown in the checker's words is cut between characters, never inside one.
TEST(Checker, CutsTheTextsItShowsAtWholeCharacters)
{
    const QString emoji = u"ё😀"_s.repeated(300); // three code units a pair: a cut at any count may part one
    for (const QString &title : {u"\""_s + emoji + u"\" хвост"_s, emoji}) {
        const Checker::Report report = checked(example([&](QStringList &l) { l[0] = title; })());
        for (const QString &said : Checker::sentences(report))
            EXPECT_TRUE(said.isValidUtf16()) << said.toStdString();
        EXPECT_TRUE(Checker::format(u"тестирование.txt"_s, report).isValidUtf16());
    }
}

// Line numbers are an editor's, even where lone LFs end some lines.
TEST(Checker, NumbersLinesAsEditorsDo)
{
    const Checker::Report report = checked(example(none, lfInLines20To25)());
    ASSERT_GE(report.items.size(), 21u);
    EXPECT_EQ(report.items[19].line, 20);
    EXPECT_EQ(report.items[19].lastLine, 26);
    EXPECT_EQ(report.items[20].line, 27);
    EXPECT_EQ(report.items.back().line, 61);
}

// Whether a key line scores when the option it names is selected, as a run scores it.
bool quizScores(const QString &keyLine)
{
    for (int option = 1; option <= 4; ++option) {
        QStringList lines = quizLines(keys);
        lines[6] = keyLine;
        FixtureDir dir(crlfLines(lines).toUtf8());
        Examiner examiner;
        examiner.Begin();
        examiner.Advance();
        examiner.CheckAnswer(option);
        for (int n = 2; n <= Examiner::QuestionCount; ++n) {
            examiner.Advance();
            examiner.CheckAnswer({});
        }
        if (std::get<Result>(examiner.Advance()).correctCount == 1)
            return true;
    }
    return false;
}

// The checker flags exactly the keys that a run can never score.
TEST(Checker, FlagsTheKeysThatCannotScore)
{
    const QString keyLines[] = {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"0"_s, u"5"_s, u"01"_s, u" 1"_s, u"1 "_s,
                                u"1."_s, u"+2"_s, u"-1"_s, u"a"_s, u"А"_s, u"III"_s, u""_s, u"\"3\""_s,
                                u"\" 3\""_s, u"1\u00A0"_s, u"\u00A01"_s, u"\u00AD2"_s, u"１"_s, u"١"_s};
    for (const QString &keyLine : keyLines) {
        QStringList lines = quizLines(keys);
        lines[6] = keyLine;
        FixtureDir dir(crlfLines(lines).toUtf8());
        const Checker::Report report = Checker::check(FileBytes::read(u"тестирование.txt"_s));
        const bool flagged = std::any_of(report.findings.begin(), report.findings.end(), [](const Checker::Finding &f) {
            return f.is<F::BadKey>() && f.line == 7;
        });
        EXPECT_EQ(flagged, !quizScores(keyLine)) << "key line «" << keyLine.toStdString() << "»";
    }
}

TEST(Checker, PassesTheExampleClean)
{
    FixtureDir dir;
    const Checker::Report report = Checker::check(FileBytes::read(QStringLiteral(TESTIROVANIE_EXAMPLE)));
    EXPECT_TRUE(report.findings.empty()) << Checker::format(u"example"_s, report).toStdString();
    EXPECT_TRUE(report.complete());
    EXPECT_EQ(report.exitStatus(), 0);
    EXPECT_EQ(report.encoding, TextDecoder::Encoding::Windows1251);
}

TEST(Checker, ShowsWhatThePupilSeesLineByLine)
{
    QStringList lines = quizLines(keys);
    lines << u""_s << u""_s; // blank lines at the end do no harm
    FixtureDir dir(crlfLines(lines).toUtf8());
    const Checker::Report report = Checker::check(FileBytes::read(u"тестирование.txt"_s));
    EXPECT_EQ(report.encoding, TextDecoder::Encoding::Utf8);
    EXPECT_TRUE(report.findings.empty());
    ASSERT_EQ(report.items.size(), 61u);
    for (size_t i = 0; i < report.items.size(); ++i) {
        EXPECT_EQ(report.items[i].value, lines[i]);
        EXPECT_EQ(report.items[i].line, qint64(i + 1));
    }
    const QString text = Checker::format(u"тестирование.txt"_s, report);
    EXPECT_TRUE(text.contains(u"Вопрос 4\n  строка 20: Вопрос 4\n  строка 21:   1) Ответ 4.1\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"  строка 25: правильный ответ: 4\n"_s));
}

// The verdict comes first, then the causes one by one, then the listing.
TEST(Checker, PrintsTheVerdictThenTheCausesThenTheListing)
{
    const Checker::Report report = checked(example([](QStringList &l) { l[6] = u"3."_s; l.insert(13, u""_s); })());
    const QString text = Checker::format(u"тестирование.txt"_s, report);
    const qsizetype verdict = text.indexOf(u"В тесте есть ошибки"_s);
    const qsizetype first = text.indexOf(u"1. Строка 7: "_s);
    const qsizetype second = text.indexOf(u"2. Строка 14: "_s);
    const qsizetype listing = text.indexOf(u"Что прочитает программа"_s);
    EXPECT_GE(verdict, 0) << text.toStdString();
    EXPECT_LT(verdict, first) << text.toStdString();
    EXPECT_LT(first, second) << text.toStdString();
    EXPECT_LT(second, listing) << text.toStdString();
}

// ---- Files that are no plain text, or plain text in another code page, as office programs save them

struct OfficeFile
{
    const char *name;
    const char *file;               // in tests/files
    F::Kind kind;                   // what the file is said to be
    bool mendable;                  // the copy is the example itself
};

void PrintTo(const OfficeFile &c, std::ostream *out)
{
    *out << c.name;
}

class OfficeFiles : public testing::TestWithParam<OfficeFile>
{
};

// Named for what they are, with that one cause and never ready; a text in
// another code page is mended into the example itself.
TEST_P(OfficeFiles, AreNamedForWhatTheyAre)
{
    const OfficeFile &c = GetParam();
    QFile source(QStringLiteral(TESTIROVANIE_OFFICE_FILES "/") + QString::fromUtf8(c.file));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << c.file;
    const QByteArray bytes = source.readAll();
    const Checker::Report report = checked(bytes);
    const std::string shown = Checker::format(u"тестирование.txt"_s, report).toStdString();
    EXPECT_EQ(report.exitStatus(), 1) << shown;
    ASSERT_EQ(report.findings.size(), 1u) << shown;
    const F::Kind &said = report.findings[0].kind;
    ASSERT_EQ(said.index(), c.kind.index()) << shown;
    if (const auto *format = std::get_if<F::NotText>(&c.kind)) {
        EXPECT_EQ(std::get<F::NotText>(said).format, format->format) << shown;
    }
    if (const auto *table = std::get_if<F::Table>(&c.kind)) {
        const auto &said = std::get<F::Table>(report.findings[0].kind);
        EXPECT_EQ(said.separator, table->separator) << shown;
        EXPECT_EQ(said.questions, table->questions) << shown;
        EXPECT_EQ(said.title, table->title) << shown;
        EXPECT_EQ(said.header, table->header) << shown;
    }
    if (const auto *page = std::get_if<F::OtherCodePage>(&c.kind)) {
        const auto &other = std::get<F::OtherCodePage>(said);
        EXPECT_EQ(other.page, page->page) << shown;
        if (!page->read.isEmpty()) {
            EXPECT_EQ(other.read, page->read) << shown;
            EXPECT_EQ(other.meant, page->meant) << shown;
        }
    }
    EXPECT_EQ(report.findings[0].line, 1) << shown;
    EXPECT_EQ(report.findings[0].edits.empty(), !c.mendable) << shown;
    if (!c.mendable)
        return;
    const Checker::Report after = checked(mendedCopy(bytes));
    EXPECT_TRUE(after.findings.empty()) << Checker::format(u"исправленный"_s, after).toStdString();
    EXPECT_EQ(values(after), values(Checker::check(FileBytes::read(QStringLiteral(TESTIROVANIE_EXAMPLE)))));
}

INSTANTIATE_TEST_SUITE_P(Checker, OfficeFiles, testing::Values(
    OfficeFile{"Docx", "word.docx", F::NotText{Checker::Format::WordDocument}, false},
    OfficeFile{"Doc", "word97.doc", F::NotText{Checker::Format::OldWordDocument}, false},
    OfficeFile{"Odt", "writer.odt", F::NotText{Checker::Format::OpenDocumentText}, false},
    OfficeFile{"Rtf", "wordpad.rtf", F::NotText{Checker::Format::Rtf}, false},
    OfficeFile{"Html", "web.html", F::NotText{Checker::Format::WebPage}, false},
    OfficeFile{"Pdf", "print.pdf", F::NotText{Checker::Format::Pdf}, false},
    OfficeFile{"Xlsx", "excel.xlsx", F::NotText{Checker::Format::ExcelWorkbook}, false},
    OfficeFile{"Xls", "excel97.xls", F::NotText{Checker::Format::OldExcelWorkbook}, false},
    OfficeFile{"Ods", "calc.ods", F::NotText{Checker::Format::OpenDocumentSheet}, false},
    OfficeFile{"Koi8R", "koi8-r.txt", F::OtherCodePage{CodePage::Koi8R, {u"фЕУФ"_s, u"РП"_s, u"ЙОЖПТНБФЙЛЕ"_s}, {u"Тест"_s, u"по"_s, u"информатике"_s}}, true},
    OfficeFile{"Cp866", "cp866.txt", F::OtherCodePage{CodePage::Cp866, {}, {}}, true},
    OfficeFile{"Iso8859_5", "iso-8859-5.txt", F::OtherCodePage{CodePage::Iso8859_5, {}, {}}, true},
    OfficeFile{"MacCyrillic", "mac-cyrillic.txt", F::OtherCodePage{CodePage::MacCyrillic, {}, {}}, true},
    OfficeFile{"ExcelUnicodeText", "excel-unicode-text.txt", F::Table{u'\t', 10, true, false}, true}
), CaseName());

// ---- A test typed in a spreadsheet, one question a row, saved as text

// The test's lines as a spreadsheet saves them: the title alone in a row
// (padded with separators, as Calc and Excel pad a short row, when padded),
// perhaps a row naming the columns, then a row a question; a cell holding the
// separator, a quote or a line end in double quotes, quotes doubled inside.
QString asTable(const QStringList &lines, QChar separator, bool title, bool header, bool padded)
{
    const auto cell = [&](const QString &text) {
        if (!text.contains(separator) && !text.contains(u'"'))
            return text;
        return u'"' + QString(text).replace(u"\""_s, u"\"\""_s) + u'"';
    };
    QStringList rows;
    if (title)
        rows << cell(lines[0]) + (padded ? QString(5, separator) : QString());
    if (header)
        rows << QStringList{u"Вопрос"_s, u"Вариант 1"_s, u"Вариант 2"_s, u"Вариант 3"_s, u"Вариант 4"_s, u"Ответ"_s}.join(separator);
    for (qsizetype at = 1; at + 6 <= lines.size(); at += 6) {
        QStringList cells;
        for (const QString &text : lines.mid(at, 6))
            cells << cell(text);
        rows << cells.join(separator);
    }
    return crlfLines(rows);
}

struct TableCase
{
    const char *name;
    QChar separator;
    bool title;
    bool header;
    bool padded;
    QByteArray (*encode)(const QString &);
};

void PrintTo(const TableCase &c, std::ostream *out)
{
    *out << c.name;
}

QByteArray utf8WithMark(const QString &text)
{
    return "\xEF\xBB\xBF" + text.toUtf8();
}

// The example with texts a table quotes: a title with a comma (which the quiz
// would cut there), a question with a semicolon, a comma and quotes in it.
QStringList quotedExample()
{
    QStringList lines = exampleLines();
    lines[0] = u"Тест по информатике, 7 класс"_s;
    lines[7] = u"Что такое \"клавиатура\"; а «мышь», «монитор»?"_s;
    return lines;
}

class Tables : public testing::TestWithParam<TableCase>
{
};

// Named for what it is, never ready; the mend writes the cells one a line,
// the header row dropped and the quotes undone, and what is wrong with the
// test so written (the title's comma) is told and mended in the same copy.
TEST_P(Tables, AreNamedAndWrittenOneCellALine)
{
    const TableCase &c = GetParam();
    const QStringList meant = quotedExample();
    const QByteArray written = c.encode(asTable(meant, c.separator, c.title, c.header, c.padded));
    const Checker::Report report = checked(written);
    const QString said = Checker::format(u"тестирование.txt"_s, report);
    const std::string shown = said.toStdString();
    EXPECT_EQ(report.exitStatus(), 1) << shown;
    EXPECT_FALSE(said.contains(u"в порядке"_s)) << shown;
    ASSERT_FALSE(report.findings.empty()) << shown;
    const auto *table = report.findings[0].as<F::Table>();
    ASSERT_TRUE(table) << shown;
    EXPECT_EQ(table->separator, c.separator) << shown;
    EXPECT_EQ(table->questions, 10) << shown;
    EXPECT_EQ(table->title, c.title) << shown;
    EXPECT_EQ(table->header, c.header) << shown;
    EXPECT_FALSE(report.findings[0].edits.empty()) << shown;

    const QByteArray copy = mendedCopy(written);
    const Checker::Report after = checked(copy);
    const std::string afterShown = Checker::format(u"исправленный"_s, after).toStdString();
    if (c.title) {
        // The comma in the title, told at the title's row, mended with the rest.
        const auto comma = std::find_if(report.findings.begin(), report.findings.end(),
                                        [](const F &f) { return f.is<F::CommaEnded>(); });
        ASSERT_NE(comma, report.findings.end()) << shown;
        EXPECT_EQ(comma->line, 1) << shown;
        EXPECT_FALSE(comma->edits.empty()) << shown;
        EXPECT_TRUE(after.findings.empty()) << afterShown;
        EXPECT_EQ(values(after), meant) << afterShown;
        return;
    }
    // Without a title the test written lacks one, which only the teacher can write.
    EXPECT_TRUE(std::any_of(report.findings.begin(), report.findings.end(),
                            [](const F &f) { return f.is<F::MissingTitle>() && f.edits.empty(); })) << shown;
    EXPECT_EQ(QString::fromUtf8(copy.mid(3)), crlfLines(meant.mid(1))) << afterShown;
    ASSERT_FALSE(after.findings.empty()) << afterShown;
    EXPECT_TRUE(after.findings[0].is<F::MissingTitle>()) << afterShown;
}

INSTANTIATE_TEST_SUITE_P(Checker, Tables, testing::Values(
    TableCase{"Tab1251WithTitle", u'\t', true, false, false, windows1251},
    TableCase{"Tab1251WithTitlePaddedAndHeader", u'\t', true, true, true, windows1251},
    TableCase{"Tab1251WithoutTitle", u'\t', false, true, false, windows1251},
    TableCase{"CsvSemicolonsUtf8WithTitleAndHeader", u';', true, true, true, utf8WithMark},
    TableCase{"CsvSemicolons1251WithTitle", u';', true, false, false, windows1251},
    TableCase{"CsvCommas1251WithTitlePaddedAndHeader", u',', true, true, true, windows1251},
    TableCase{"CsvCommasWithoutTitle", u',', false, false, false, windows1251}
), CaseName());

// A table with a row that holds no question whole is named, but not mended:
// which cell is missing only the teacher knows.
TEST(Checker, NamesATableWithARowAmissButLeavesItsMendToTheTeacher)
{
    QString rows = asTable(exampleLines(), u'\t', true, false, false);
    rows.replace(u"\t1\r\n"_s, u"\r\n"_s); // every key 1 gone: two rows of five cells
    const Checker::Report report = checked(windows1251(rows));
    const std::string shown = Checker::format(u"тестирование.txt"_s, report).toStdString();
    EXPECT_EQ(report.exitStatus(), 1) << shown;
    ASSERT_EQ(report.findings.size(), 1u) << shown;
    ASSERT_TRUE(report.findings[0].is<F::Table>()) << shown;
    EXPECT_TRUE(report.findings[0].edits.empty()) << shown;
}

// Tests that are no table, though a line or two hold a Tab or a semicolon:
// told, if at all, as what they are.
TEST(Checker, TakesNoTestWithATabOrASemicolonInALineForATable)
{
    struct NearMiss
    {
        const char *name;
        Change change;
        bool ready;
    };
    const std::vector<NearMiss> nearMisses{
        {"TabInAQuestion", [](QStringList &l) { l[7].replace(u' ', u'\t'); }, true},
        {"SemicolonsInAQuestion", [](QStringList &l) { l[13] = u"Верно ли; что; 2 + 2 = 4; и 3 + 3 = 6; или нет?"_s; },
         true},
        {"SemicolonsInTheTitle", [](QStringList &l) { l[0] = u"Тест; информатика; 7 класс"_s; }, true},
        {"OneQuestionTypedAsARow", [](QStringList &l) {
             l[7] = l.mid(7, 6).join(u'\t');
             l.remove(8, 5);
         }, false},
        {"TwoQuestionsTypedAsRows", [](QStringList &l) {
             for (const int at : {13, 7}) {
                 l[at] = l.mid(at, 6).join(u'\t');
                 l.remove(at + 1, 5);
             }
         }, false},
    };
    for (const NearMiss &c : nearMisses) {
        QStringList lines = exampleLines();
        c.change(lines);
        const Checker::Report report = checked(windows1251(crlfLines(lines)));
        const std::string shown = c.name + u"\n"_s.toStdString() + Checker::format(u"тестирование.txt"_s, report).toStdString();
        EXPECT_TRUE(std::none_of(report.findings.begin(), report.findings.end(), [](const F &f) { return f.is<F::Table>(); }))
            << shown;
        EXPECT_EQ(report.exitStatus(), c.ready ? 0 : 1) << shown;
    }
}

// ---- A question's options written on one line

// Split into four lines only where exactly four parts come out and the lines
// around them are the question's text and its key: the copy is then the example.
TEST(Checker, SplitsOptionsWrittenOnOneLine)
{
    const QStringList example = exampleLines();
    QStringList lines = example;
    // Questions 7, 5 and 2, from the end, so that the lines before keep their places.
    lines[38] = lines.mid(38, 4).join(u" / "_s);
    lines.remove(39, 3);
    lines[26] = lines.mid(26, 4).join(u" | "_s);
    lines.remove(27, 3);
    lines[8] = lines.mid(8, 4).join(u"; "_s);
    lines.remove(9, 3);
    const QByteArray written = windows1251(crlfLines(lines));
    const Checker::Report report = checked(written);
    const std::string shown = Checker::format(u"тестирование.txt"_s, report).toStdString();
    EXPECT_EQ(report.exitStatus(), 1) << shown;
    ASSERT_EQ(report.findings.size(), 3u) << shown;
    const std::vector<std::pair<int, qint64>> at{{2, 9}, {5, 24}, {7, 33}};
    for (size_t i = 0; i < at.size(); ++i) {
        const auto *options = report.findings[i].as<F::OptionsOnOneLine>();
        ASSERT_TRUE(options) << shown;
        EXPECT_EQ(options->question, at[i].first) << shown;
        EXPECT_EQ(report.findings[i].line, at[i].second) << shown;
        EXPECT_EQ(options->options, example.mid(1 + 6 * (at[i].first - 1) + 1, 4)) << shown;
    }
    const Checker::Report after = checked(mendedCopy(written));
    EXPECT_TRUE(after.findings.empty()) << Checker::format(u"исправленный"_s, after).toStdString();
    EXPECT_EQ(values(after), example);

    // Near misses: not four parts, or not where a question's options go.
    const std::vector<std::pair<const char *, Change>> nearMisses{
        {"ThreeParts", [](QStringList &l) {
             l[8] = l.mid(8, 3).join(u"; "_s);
             l.remove(9, 2);
         }},
        {"FiveParts", [](QStringList &l) {
             l[8] = l.mid(8, 4).join(u"; "_s) + u"; Мышь"_s;
             l.remove(9, 3);
         }},
        {"KeyMissingAfter", [](QStringList &l) {
             l[8] = l.mid(8, 4).join(u"; "_s);
             l.remove(9, 4);
         }},
        {"AnOptionWithSemicolons", [](QStringList &l) { l[11] = u"Монитор; принтер; сканер; мышь"_s; }},
    };
    for (const auto &[name, change] : nearMisses) {
        QStringList changed = example;
        change(changed);
        const Checker::Report asWritten = checked(windows1251(crlfLines(changed)));
        EXPECT_TRUE(std::none_of(asWritten.findings.begin(), asWritten.findings.end(),
                                 [](const F &f) { return f.is<F::OptionsOnOneLine>(); }))
            << name << "\n" << Checker::format(u"тестирование.txt"_s, asWritten).toStdString();
    }
}

// Each edit names a line as it was before any edit; lines inserted before the
// same line keep their order; every line comes out ended by CR LF, in UTF-8 with a mark.
TEST(Mending, MakesEachEditAtTheLineItNames)
{
    using Action = Checker::Edit::Action;
    using End = Checker::Line::End;
    const std::vector<Checker::Line> lines{{u"один"_s, End::Cr}, {u"два"_s, End::Lf}, {u"три"_s, End::Cr},
                                           {u"четыре"_s, End::None}};
    const QByteArray text = Checker::mendedText(lines, {{Action::Replace, 3, u"3"_s}, {Action::Remove, 1, {}},
                                                        {Action::Insert, 2, u"а"_s}, {Action::Insert, 2, u"б"_s},
                                                        {Action::Insert, 5, u"конец"_s}, {Action::LineEnds, 1, {}}});
    EXPECT_EQ(text, "\xEF\xBB\xBF" + u"а\r\nб\r\nдва\r\n3\r\nчетыре\r\nконец\r\n"_s.toUtf8());
}

// The copy goes beside the file, never over it; a file too long to be read
// whole is not mended at all, and a fault only the teacher can mend leaves nothing to write.
TEST(Mending, WritesACopyOnlyOfAFileReadWholeAndNeverOverIt)
{
    QStringList lines = exampleLines();
    lines[0] = u"Тест, 6 класс"_s;
    const QByteArray written = windows1251(crlfLines(lines));
    FixtureDir dir(written);
    EXPECT_EQ(mendCopy(u"тестирование.txt"_s, u"тестирование.txt"_s), Checker::MendResult::SameFile);
    EXPECT_EQ(mendCopy(u"тестирование.txt"_s, dir.path() + u"/./тестирование.txt"_s),
              Checker::MendResult::SameFile);
#ifdef Q_OS_UNIX
    ASSERT_TRUE(QFile::link(u"тестирование.txt"_s, u"ссылка.txt"_s));
    EXPECT_EQ(mendCopy(u"тестирование.txt"_s, u"ссылка.txt"_s), Checker::MendResult::SameFile);
#endif
    QFile file(u"тестирование.txt"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), written);

    // Notes after the test's end, far longer than any test: the comma in the title is still found, but not mended.
    dir.write(written + QByteArray(FileBytes::longest, 'x'));
    const Checker::Report report = Checker::check(FileBytes::read(u"тестирование.txt"_s));
    ASSERT_FALSE(report.findings.empty());
    EXPECT_FALSE(report.findings[0].edits.empty());
    EXPECT_EQ(mendCopy(u"тестирование.txt"_s, u"копия.txt"_s), Checker::MendResult::TooLong);
    EXPECT_FALSE(QFile::exists(u"копия.txt"_s));

    lines = exampleLines();
    lines.removeAt(21); // an option: its words only the teacher knows
    dir.write(windows1251(crlfLines(lines)));
    EXPECT_EQ(mendCopy(u"тестирование.txt"_s, u"копия.txt"_s), Checker::MendResult::NothingToMend);
    EXPECT_FALSE(QFile::exists(u"копия.txt"_s));
}

// A test saved under a near miss of the quiz's name: the checker says which file to rename.
TEST(Checker, NamesTheFileToRenameWhenTheTestFileIsMissing)
{
    FixtureDir dir;
    dir.write(windows1251(crlfLines(exampleLines())), u"тестирование.txt.txt"_s);
    EXPECT_THROW(Checker::check(FileBytes::read(u"тестирование.txt"_s)), Failure);
    const QString message = Checker::missingFileMessage(QDir(dir.path()));
    EXPECT_TRUE(message.contains(u"«тестирование.txt.txt» — «.txt» в имени два раза"_s)) << message.toStdString();
    EXPECT_TRUE(message.contains(u"Переименуйте нужный файл в «тестирование.txt»"_s)) << message.toStdString();

    // Checked under that name, it is a good test the quiz will still not open.
    const Checker::Report report = Checker::check(FileBytes::read(u"тестирование.txt.txt"_s));
    EXPECT_EQ(report.exitStatus(), 0);
    EXPECT_TRUE(Checker::nameNote(report).contains(u"открывает только файл «тестирование.txt»"_s))
        << Checker::nameNote(report).toStdString();
    // Said as it is, right under the verdict.
    EXPECT_TRUE(Checker::format(u"тестирование.txt.txt"_s, report).contains(u"балл.\nПрограмма «Тестирование» открывает"_s));
    EXPECT_FALSE(Checker::check(FileBytes::read(QStringLiteral(TESTIROVANIE_EXAMPLE))).otherName);
}

// ---- Near misses of the quiz's name
//
// Each row is a folder where the test was saved under names the quiz will not
// open. Every near miss is named with what makes it another name, so that two
// names that look alike are never left for the teacher to tell apart; checked
// under its own name, a near miss is told the same.

struct NearMissRow
{
    const char *name;
    std::vector<std::pair<QString, QString>> said; // each near miss, and why the quiz will not open it
    QStringList others = {};                       // files beside them that are no near miss
};

void PrintTo(const NearMissRow &row, std::ostream *out)
{
    *out << row.name;
}

class NearMissNames : public testing::TestWithParam<NearMissRow>
{
};

TEST_P(NearMissNames, SayWhatDiffers)
{
    const NearMissRow &row = GetParam();
    FixtureDir dir;
    const QByteArray test = windows1251(crlfLines(exampleLines()));
    for (const auto &[file, why] : row.said)
        dir.write(test, file);
    for (const QString &file : row.others)
        dir.write(test, file);

    const QString message = Checker::missingFileMessage(QDir(dir.path()));
    QStringList named;
    for (const QString &line : message.split(u'\n')) {
        if (line.startsWith(u"  «"_s))
            named << line;
    }
    QStringList expected;
    for (const auto &[file, why] : row.said)
        expected << u"  «%1» — %2."_s.arg(file, why);
    EXPECT_EQ(named, expected) << message.toStdString();
    for (const QString &file : row.others)
        EXPECT_FALSE(message.contains(u'«' + file + u'»')) << message.toStdString();

    for (const auto &[file, why] : row.said) {
        const QString note = Checker::nameNote(Checker::check(FileBytes::read(file)));
        EXPECT_TRUE(note.contains(u"называется «%1» — %2."_s.arg(file, why))) << note.toStdString();
    }
    for (const QString &file : row.others) {
        const QString note = Checker::nameNote(Checker::check(FileBytes::read(file)));
        EXPECT_TRUE(note.contains(u"называется «%1». "_s.arg(file))) << note.toStdString();
    }
}

const NearMissRow nearMissRows[] = {
    {"Transliterated", {{u"testirovanie.txt"_s, u"имя написано латиницей, а нужно русскими буквами"_s}}},
    {"TransliteratedTxtTwice", {{u"testirovanie.txt.txt"_s, u"имя написано латиницей, а нужно русскими буквами; «.txt» в имени два раза: Windows прячет окончание «.txt», и его дописали ещё раз"_s}}},
    {"LatinO", {{u"тестирoвание.txt"_s, u"в имени латинская «o» (7-я буква): на вид она как русская, но это другая буква"_s}}},
    {"LatinEAndO", {{u"тeстирoвание.txt"_s,
        u"в имени латинские «e» и «o» (буквы 2 и 7): на вид они как русские, но это другие буквы"_s}}},
    // Counted from the first letter, past the blanks.
    {"BlanksAndLatinO", {{u"  тестирoвание.txt"_s,
        u"в имени латинская «o» (7-я буква): на вид она как русская, но это другая буква; "
        "лишние пробелы в начале имени"_s}}},
    {"BlankBeforeTxt", {{u"тестирование .txt"_s, u"лишний пробел перед «.txt»"_s}}},
    {"BlankAtStart", {{u" тестирование.txt"_s, u"лишний пробел в начале имени"_s}}},
    {"TxtTwice", {{u"тестирование.txt.txt"_s, u"«.txt» в имени два раза: Windows прячет окончание «.txt», и его дописали ещё раз"_s}}},
    {"NoTxt", {{u"тестирование"_s, u"в имени нет окончания «.txt»"_s}}},
    // Six letters are too many to count out: which they are is said.
    {"TwoInOneFolder", {
        {u"тecтиpoвaниe.txt"_s, u"в имени латинские «e», «c», «p», «o» и «a»: на вид они как русские, но это другие буквы"_s},
        {u"тестирование.txt.txt"_s, u"«.txt» в имени два раза: Windows прячет окончание «.txt», и его дописали ещё раз"_s},
    }},
    {"NoneNear", {}, {u"тест.txt"_s, u"тестирование2.txt"_s, u"testirovanie2.txt"_s}},
#ifndef Q_OS_WIN
    // Linux only: names that differ in case are one file on Windows, and its
    // names never end in a blank.
    {"Capital", {{u"Тестирование.txt"_s, u"в имени заглавная «Т» (1-я буква), а нужны только строчные"_s}}},
    {"CapsLockLatin", {{u"TECTИPOBAHИE.txt"_s,
        u"в имени латинские «T», «E», «C», «P», «O», «B», «A» и «H»: на вид они как русские, но это другие буквы; "
        "имя написано заглавными буквами, а нужны только строчные"_s}}},
    {"TxtInCapitals", {{u"тестирование.TXT"_s, u"окончание «.TXT» написано заглавными буквами, а нужно «.txt»"_s}}},
    {"BlankAtEnd", {{u"тестирование.txt "_s, u"лишний пробел в конце имени"_s}}},
#endif
};

INSTANTIATE_TEST_SUITE_P(Checker, NearMissNames, testing::ValuesIn(nearMissRows), CaseName());

// Under another name, a test is to be renamed into place only once it has no
// faults; under the name with a capital, it is not called ready, and the
// window and testcheck say that only Linux tells the two names apart.
TEST(Checker, AdvisesTheRenameOnlyOfATestWithoutFaults)
{
    FixtureDir dir;
    dir.write(windows1251(example(none)()), u"копия.txt"_s);
    const Checker::Report clean = Checker::check(FileBytes::read(u"копия.txt"_s));
    EXPECT_EQ(Checker::heading(clean), u"Тест готов к уроку"_s);
    EXPECT_TRUE(Checker::summary(clean).contains(u"Перед уроком переименуйте его в «тестирование.txt»."_s))
        << Checker::summary(clean).toStdString();

    dir.write(windows1251(example([](QStringList &l) { l.removeAt(27); })()), u"копия.txt"_s);
    const Checker::Report faulty = Checker::check(FileBytes::read(u"копия.txt"_s));
    EXPECT_FALSE(Checker::summary(faulty).contains(u"Перед уроком переименуйте"_s)) << Checker::summary(faulty).toStdString();
    EXPECT_TRUE(Checker::summary(faulty).contains(u"Переименовывать его в «тестирование.txt» пока рано"_s))
        << Checker::summary(faulty).toStdString();

    dir.write(windows1251(example(none)()), u"Тестирование.txt"_s);
    const Checker::Report capital = Checker::check(FileBytes::read(u"Тестирование.txt"_s));
    EXPECT_EQ(Checker::heading(capital), u"Тест в порядке, но файл назван не так"_s);
    EXPECT_TRUE(Checker::summary(capital).contains(u"на Linux, где заглавные и строчные буквы в именах различаются, не найдёт"_s))
        << Checker::summary(capital).toStdString();
    EXPECT_TRUE(Checker::summary(capital).contains(u"заглавная «Т»"_s)) << Checker::summary(capital).toStdString();
}

TEST(Checker, SaysWhereItLookedWhenNothingIsNearTheName)
{
    FixtureDir dir;
    dir.write("", u"тест.txt"_s);
    const QString message = Checker::missingFileMessage(QDir(dir.path()));
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(QDir(dir.path()).absolutePath()))) << message.toStdString();
    EXPECT_FALSE(message.contains(u"тест.txt"_s)) << message.toStdString();
}

TEST(Checker, CannotReadAMissingFile)
{
    FixtureDir dir;
    EXPECT_THROW(Checker::check(FileBytes::read(u"тестирование.txt"_s)), Failure);
}

// ---- The words of every kind of finding

struct SaidCase
{
    const char *name;
    Checker::Finding finding;
    std::optional<Item> stop = {}; // where the quiz stops, for the kinds that tell it
};

void PrintTo(const SaidCase &c, std::ostream *out)
{
    *out << c.name;
}

Checker::ReadItem read(Item item, const QString &value, qint64 line)
{
    return {item, value, line, line, TestFile::End::LineEnd};
}

// Each kind, and each of its sentences: a sentence written whole and filled
// with values, every placeholder filled, nothing left where a part of a
// sentence would have gone (a doubled blank, a blank before a comma or a full
// stop, a comma before one), a closed «», ending with a full stop or with a
// line to copy, indented.
std::vector<SaidCase> saidCases()
{
    const Checker::ReadItem option2 = read(Item::option(3, 2), u"Байкал"_s, 16);
    const Checker::Shift later{.later = true};
    const Checker::Shift earlier{.later = false};
    const Checker::Shift example{.later = true, .example = option2};
    const Checker::Shift backInStep{.later = true, .example = option2, .backInStep = 31};
    const Checker::Shift longExample{.later = true, .example = read(Item::text(2), QString(80, u'ж'), 8), .backInStep = 0};
    using M = F::MissingKeys::Mark;
    return {
        {"LineEnds", {F::LineEnds{}, 1}},
        {"LineEndsStopAtTitle", {F::LineEnds{}, 1}, Item::title()},
        {"LineEndsStopAtKey", {F::LineEnds{}, 1}, Item::key(4)},
        {"LineEndsStopAtStart", {F::LineEnds{}, 1}, Item::option(1, 2)},
        {"LineEndsStopAtNext", {F::LineEnds{}, 1}, Item::text(5)},
        {"SomeLineEnd", {F::SomeLineEnds{.from = 20, .to = 20, .readAs = option2}, 20}},
        {"SomeLineEndNotRead", {F::SomeLineEnds{.from = 20, .to = 20, .readAs = {}}, 20}},
        {"SomeLineEnds", {F::SomeLineEnds{.from = 20, .to = 25, .readAs = option2}, 20, {}, earlier}},
        {"SomeLineEndsNotRead", {F::SomeLineEnds{.from = 20, .to = 25, .readAs = {}}, 20}},
        {"Heading", {F::Headings{.question = 2, .text = u"Вопрос 2"_s, .others = {}, .readAs = option2}, 8, {}, later}},
        {"Headings", {F::Headings{.question = 1, .text = u"Вопрос 1"_s, .others = {9, 16}, .readAs = {}}, 2}},
        {"BlankFirstLine", {F::BlankLine{.before = Item::title(), .readAs = {}}, 1}},
        {"BlankLine", {F::BlankLine{.before = Item::text(3), .readAs = option2}, 14, {}, example}},
        {"BlankLineNotRead", {F::BlankLine{.before = Item::text(3), .readAs = {}}, 14}},
        {"LineBeforeTitle", {F::LineBeforeTitle{.text = u"Школа № 5"_s}, 1}},
        {"ExtraLineInQuestion1", {F::ExtraLines{.question = 1, .from = 1, .to = 8, .count = 1}, 8}},
        {"ExtraLinesInQuestion4", {F::ExtraLines{.question = 4, .from = 19, .to = 27, .count = 2}, 27, {}, backInStep}},
        {"OptionAndKeyJoinedByTab",
         {F::JoinedByTab{.missing = Item::key(8), .written = u"Процессор\t3"_s, .count = 1}, 48}},
        {"OptionsJoinedByTab",
         {F::JoinedByTab{.missing = Item::option(8, 2), .written = u"Память\tПроцессор"_s, .count = 1}, 46}},
        {"ThreeOptionsJoinedByTabs",
         {F::JoinedByTab{.missing = Item::option(8, 2), .written = u"Память\tПроцессор\tДиск"_s, .count = 2}, 46}},
        {"MissingLineKnown", {F::MissingLine{.missing = Item::option(4, 2), .from = 20, .to = 24, .count = 5}, 24, {},
                              longExample}},
        {"MissingLineUnknown", {F::MissingLine{.missing = Item::option(10, 4), .from = 0, .to = 0, .count = 0}, 60}},
        {"MissingTitle", {F::MissingTitle{.firstLine = u"Сколько битов в байте?"_s}, 1}},
        {"MissingKey", {F::MissingKey{.question = 4, .after = 24}, 25}},
        {"MissingKeyMarked", {F::MissingKey{.question = 4, .after = 24, .marked = 2, .mark = u"*"_s}, 25}},
        {"MissingKeys", {F::MissingKeys{.question = 1, .mark = {}, .marks = {}}, 7}},
        {"MissingKeysMarked", {F::MissingKeys{.question = 1, .mark = u"*"_s,
                                              .marks = {M{1, 3, 6, u"Какое устройство служит для ввода текста?"_s},
                                                        M{2, 1, 11, std::nullopt}}}, 7}},
        {"CommaInQuotedTitle", {F::CommaEnded{.item = Item::title(), .value = u"Тест "_s, .written = u"\"Тест \"Природа\", 6\""_s,
                                              .mended = u"\"Тест «Природа», 6\""_s, .readAs = read(Item::text(1), u" 6\""_s, 1)}, 1}},
        {"QuoteInQuotedTitle", {F::CommaEnded{.item = Item::title(), .value = u"Тест "_s, .written = u"\"Тест \"Природа\"\""_s,
                                              .mended = u"Тест «Природа»"_s, .readAs = {}}, 1}},
        {"CommaInTitleWithQuotes", {F::CommaEnded{.item = Item::title(), .value = u"Тест \"Природа\""_s,
                                                  .written = u"Тест \"Природа\", 6 класс"_s,
                                                  .mended = u"\"Тест «Природа», 6 класс\""_s,
                                                  .readAs = read(Item::text(1), u"6 класс"_s, 1)}, 1}},
        {"CommaInTitle", {F::CommaEnded{.item = Item::title(), .value = u"Тест"_s, .written = u"Тест, 6 класс"_s,
                                        .mended = u"\"Тест, 6 класс\""_s, .readAs = read(Item::text(1), u"6 класс"_s, 1)},
                          1, {}, later}},
        {"CommaInTitleWithQuotesAtTheEnd", {F::CommaEnded{.item = Item::title(), .value = u"Тест \"А\""_s,
                                                          .written = u"Тест \"А\","_s, .mended = u"Тест «А»"_s,
                                                          .readAs = {}}, 1}},
        {"CommaAtTheEndOfTitle", {F::CommaEnded{.item = Item::title(), .value = u"Тест"_s, .written = u"Тест,"_s,
                                                .mended = u"Тест"_s, .readAs = {}}, 1}},
        {"CommaInKey", {F::CommaEnded{.item = Item::key(3), .value = u"1"_s, .written = u"1, потому что"_s,
                                      .mended = u"1"_s, .readAs = read(Item::text(4), u"потому что"_s, 19)}, 19}},
        {"CommaInKeyNotADigit", {F::CommaEnded{.item = Item::key(3), .value = u"да"_s, .written = u"да, потому что"_s,
                                               .mended = {}, .readAs = read(Item::text(4), u"потому что"_s, 19)}, 19}},
        {"CommaAtTheEndOfKey", {F::CommaEnded{.item = Item::key(3), .value = u"1"_s, .written = u"1,"_s, .mended = u"1"_s,
                                              .readAs = {}}, 19}},
        {"CommaAtTheEndOfNoKey", {F::CommaEnded{.item = Item::key(3), .value = u"да"_s, .written = u"да,"_s, .mended = {},
                                                .readAs = {}}, 19}},
        {"BadKeyBlank", {F::BadKey{.question = 2, .value = {}, .written = {}, .mended = {}, .characters = {}}, 13}},
        {"BadKeyInvisible", {F::BadKey{.question = 1, .value = u"3\u00A0"_s, .written = u"3\u00A0"_s, .mended = u"3"_s,
                                       .characters = u"\u00A0"_s}, 7}},
        {"BadKeyFullWidth", {F::BadKey{.question = 1, .value = u"３"_s, .written = u"３"_s, .mended = u"3"_s,
                                       .characters = u"３"_s}, 7}},
        {"BadKeyOtherScript", {F::BadKey{.question = 1, .value = u"३"_s, .written = u"३"_s, .mended = u"3"_s,
                                         .characters = u"३"_s}, 7}},
        {"BadKeyLetter", {F::BadKey{.question = 1, .value = u"в"_s, .written = u"в"_s, .mended = u"3"_s, .characters = {}}, 7}},
        {"BadKeyFullStop", {F::BadKey{.question = 1, .value = u"3."_s, .written = u"3."_s, .mended = u"3"_s, .characters = {}}, 7}},
        {"BadKeyFive", {F::BadKey{.question = 3, .value = u"5"_s, .written = u"5"_s, .mended = {}, .characters = {}}, 19}},
        {"RightOptionBlank", {F::RightOptionBlank{.option = Item::option(3, 2), .keyLine = 19}, 15}},
        {"EmptyFile", {F::EmptyFile{}, 1}},
        {"TooLong", {F::TooLong{}, 2}},
        {"EndsBeforeTheTitle", {F::EndsEarly{.missing = Item::title()}, 1}},
        {"EndsBeforeAKey", {F::EndsEarly{.missing = Item::key(5)}, 31}},
        {"EndsInQuestion1", {F::EndsEarly{.missing = Item::option(1, 3)}, 5}},
        {"EndsInQuestion3", {F::EndsEarly{.missing = Item::option(3, 2)}, 16}},
        {"OutOfStep", {F::OutOfStep{.item = Item::text(6)}, 32, {}, later}},
        {"TwoReadingsOfTheFirstLines",
         {F::TwoReadings{.question = 1, .from = 1, .to = 2,
                         .lines = {{u"Тест по информатике"_s, Item::title(), Item::text(1)},
                                   {u"Сколько битов в одном байте?"_s, Item::text(1), Item::option(1, 1)}},
                         .firstMissing = {Item::option(1, 1)}, .secondMissing = {Item::title()}},
          1, {}, later}},
        {"TwoReadingsOfALinePassedOver",
         {F::TwoReadings{.question = 4, .from = 21, .to = 21, .lines = {{u"4"_s, std::nullopt, Item::option(4, 1)}},
                         .firstMissing = {}, .secondMissing = {Item::option(4, 4)}},
          21}},
        {"NotFullyVisible", {F::NotFullyVisible{.item = Item::text(2), .value = u"Какое устройство служит для ввода текста? "_s.repeated(5)}, 8}},
        {"NotFullyVisibleEmoji", {F::NotFullyVisible{.item = Item::text(2), .value = QString(39, u'ж') + u"😀 и так далее"_s}, 8}},
        {"QuotedTitleCut", {F::QuotedCut{.item = Item::title(), .value = u"Природа России"_s, .rest = u"— тест"_s,
                                         .mended = u"«Природа России» — тест"_s}, 1}},
        {"QuotedKeyCut", {F::QuotedCut{.item = Item::key(1), .value = u"3"_s, .rest = u"— верно"_s, .mended = u"3"_s}, 7}},
        {"BlankTitle", {F::BlankTitle{}, 1}},
        {"BlankQuestion", {F::BlankText{.item = Item::text(2)}, 8}},
        {"BlankOption", {F::BlankText{.item = Item::option(1, 2)}, 4}},
        {"CommaInLastKey", {F::CommaInLastKey{.value = u"3"_s, .mended = u"3"_s}, 61}},
        {"TextAfterEnd", {F::TextAfterEnd{}, 62}},
        {"NotTextWord", {F::NotText{.format = Checker::Format::WordDocument}, 1}},
        {"NotTextSheet", {F::NotText{.format = Checker::Format::ExcelWorkbook}, 1}},
        {"NotTextRtf", {F::NotText{.format = Checker::Format::Rtf}, 1}},
        {"NotTextZip", {F::NotText{.format = Checker::Format::Zip}, 1}},
        {"NotTextImage", {F::NotText{.format = Checker::Format::Image}, 1}},
        {"NotTextBinary", {F::NotText{.format = Checker::Format::Binary}, 1}},
        {"OtherCodePageKoi8", {F::OtherCodePage{.page = CodePage::Koi8R, .read = {u"рТЙТПДБ"_s, u"тПУУЙЙ"_s},
                                                .meant = {u"Природа"_s, u"России"_s}}, 1}},
        {"OptionsOnOneLine", {F::OptionsOnOneLine{.question = 2, .written = u"Монитор; Клавиатура; Принтер; Колонки"_s,
                                                   .separator = u";"_s,
                                                   .options = {u"Монитор"_s, u"Клавиатура"_s, u"Принтер"_s, u"Колонки"_s}},
                              9}},
        {"TableOfTabs", {F::Table{.separator = u'\t', .questions = 10, .title = true, .header = false}, 1,
                         {{Checker::Edit::Action::Insert, 3, u"2"_s}}}},
        {"TableOfSemicolonsWithHeader", {F::Table{.separator = u';', .questions = 10, .title = true, .header = true}, 1,
                                         {{Checker::Edit::Action::Remove, 2, {}}}}},
        {"TableOfCommasWithoutTitle", {F::Table{.separator = u',', .questions = 10, .title = false, .header = false}, 1,
                                       {{Checker::Edit::Action::Insert, 3, u"2"_s}}}},
        {"TableUnmended", {F::Table{.separator = u'\t', .questions = 9, .title = true, .header = true}, 1}},
        {"OtherCodePageMac", {F::OtherCodePage{.page = CodePage::MacCyrillic, .read = {u"Ђрирода"_s},
                                               .meant = {u"Природа"_s}}, 1}},
    };
}

class SaidKinds : public testing::TestWithParam<SaidCase>
{
};

TEST_P(SaidKinds, AreWholeSentencesFilledWithValues)
{
    const SaidCase &c = GetParam();
    Checker::Report report;
    report.stop = c.stop;
    report.findings = {c.finding};
    const QString said = Checker::sentences(report).front();
    const std::string shown = said.toStdString();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_TRUE(said.front().isLower()) << shown;
    EXPECT_FALSE(said.contains(QRegularExpression(u"%\\d"_s))) << shown;
    const QString lastLine = said.section(u'\n', -1);
    EXPECT_TRUE(lastLine.endsWith(u'.') || lastLine.startsWith(u"    "_s)) << shown;
    for (const QString &line : said.split(u'\n')) {
        const QString text = line.startsWith(u"    "_s) ? line.mid(4) : line;
        for (const QString &glue : {u"  "_s, u" ."_s, u" ,"_s, u",."_s, u".."_s, u":."_s, u"«»"_s, u" :"_s})
            EXPECT_FALSE(text.contains(glue)) << "«" << glue.toStdString() << "» in: " << shown;
        EXPECT_EQ(text.count(u'«'), text.count(u'»')) << shown;
        EXPECT_TRUE(text.isValidUtf16()) << shown; // no text cut inside a character
    }
}

INSTANTIATE_TEST_SUITE_P(Wording, SaidKinds, testing::ValuesIn(saidCases()), CaseName());

// Russian counts: one form for 1, 21, 101; another for 2–4, 22–24; the
// plural of many for 0, 5–20, 25–30, 111–114 (a teen wherever it stands).
TEST(Wording, GivesEachCountItsForm)
{
    const std::pair<qint64, QString> counts[] = {
        {0, u"0 строк"_s}, {1, u"1 строка"_s}, {2, u"2 строки"_s}, {4, u"4 строки"_s}, {5, u"5 строк"_s},
        {9, u"9 строк"_s}, {10, u"10 строк"_s}, {11, u"11 строк"_s}, {12, u"12 строк"_s}, {14, u"14 строк"_s},
        {15, u"15 строк"_s}, {20, u"20 строк"_s}, {21, u"21 строка"_s}, {22, u"22 строки"_s}, {25, u"25 строк"_s},
        {101, u"101 строка"_s}, {111, u"111 строк"_s}, {112, u"112 строк"_s}, {122, u"122 строки"_s},
    };
    for (const auto &[n, said] : counts)
        EXPECT_EQ(Checker::plural(n, u"строка", u"строки", u"строк"), said);
    // As the findings use it.
    const auto said = [](const F::Kind &kind, qint64 line) {
        Checker::Report report;
        report.findings = {{kind, line}};
        return Checker::sentences(report).front();
    };
    const QString tabs = said(F::JoinedByTab{.missing = Item::option(1, 2), .written = u"а"_s + QString(25, u'\t') + u"б"_s,
                                             .count = 25}, 3);
    EXPECT_TRUE(tabs.contains(u"здесь стоят 25 табуляций"_s)) << tabs.toStdString();
    EXPECT_TRUE(tabs.contains(u"не хватает 25 строк: похоже, это 26 строк, слитые"_s)) << tabs.toStdString();
    const QString missing = said(F::MissingLine{.missing = Item::option(4, 2), .from = 20, .to = 24, .count = 5}, 24);
    EXPECT_TRUE(missing.contains(u"только 5 строк, а нужно шесть"_s)) << missing.toStdString();
    const QString extra = said(F::ExtraLines{.question = 4, .from = 19, .to = 30, .count = 5}, 30);
    EXPECT_TRUE(extra.contains(u"в вопросе 4 на 5 строк больше"_s)) << extra.toStdString();
}

// Every kind of finding is among the cases above.
TEST(Wording, HasACaseForEveryKind)
{
    std::set<size_t> said;
    for (const SaidCase &c : saidCases())
        said.insert(c.finding.kind.index());
    for (size_t kind = 0; kind < std::variant_size_v<F::Kind>; ++kind)
        EXPECT_TRUE(said.contains(kind)) << "no case for kind " << kind;
}

} // namespace

int main(int argc, char **argv)
{
    return runScreensTests(argc, argv);
}
