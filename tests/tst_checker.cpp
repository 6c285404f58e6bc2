#include "checker.h"
#include "examiner.h"
#include "failure.h"

#include "qstringprint.h"
#include "casename.h"
#include "fixturedir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Kind = Checker::Finding::Kind;

const QStringList keys{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"1"_s, u"2"_s};

struct FindingCase
{
    const char *name;
    std::function<QByteArray()> file;
    Kind kind;
    qint64 line;
    QString words;  // part of what the finding says
    int exitStatus;
};

void PrintTo(const FindingCase &c, std::ostream *out)
{
    *out << c.name;
}

// The standard test, its lines changed by edit, saved as Windows-1251.
std::function<QByteArray()> edited(std::function<void(QStringList &)> edit)
{
    return [edit] {
        QStringList lines = quizLines(keys);
        edit(lines);
        return windows1251(crlfLines(lines));
    };
}

class Findings : public testing::TestWithParam<FindingCase>
{
};

TEST_P(Findings, NameTheLineAndSetTheExitStatus)
{
    const FindingCase &c = GetParam();
    FixtureDir dir(c.file());
    const Checker::Report report = Checker::check(u"тестирование.txt"_s);
    const auto found = std::find_if(report.findings.begin(), report.findings.end(),
                                    [&](const Checker::Finding &f) { return f.kind == c.kind; });
    ASSERT_NE(found, report.findings.end()) << Checker::format(u"тестирование.txt"_s, report).toStdString();
    EXPECT_EQ(found->line, c.line);
    EXPECT_TRUE(found->text.contains(c.words)) << found->text.toStdString();
    EXPECT_EQ(report.exitStatus(), c.exitStatus);
}

INSTANTIATE_TEST_SUITE_P(Checker, Findings, testing::Values(
    FindingCase{"KeyNotADigit", edited([](QStringList &l) { l[18] = u"5"_s; }),
                Kind::BadKey, 19, u"вопроса 3 — «5»"_s, 1},
    FindingCase{"KeyWithFullStop", edited([](QStringList &l) { l[60] = u"2."_s; }),
                Kind::BadKey, 61, u"вопроса 10"_s, 1},
    FindingCase{"CommaInTitle", edited([](QStringList &l) { l[0] = u"Тест, 7 класс"_s; }),
                Kind::CommaEnded, 1, u"двойные кавычки"_s, 1},
    FindingCase{"CommaInKeyLine", edited([](QStringList &l) { l[12] = u"2, верно"_s; }),
                Kind::CommaEnded, 13, u"ответа вопроса 2"_s, 1},
    FindingCase{"LfLineEnds", [] { return windows1251(quizLines(keys).join(u'\n')); },
                Kind::LfLineEnds, 1, u"LF"_s, 1},
    FindingCase{"EndsBeforeAKey", edited([](QStringList &l) { l = l.first(30); }),
                Kind::EndsEarly, 31, u"«Ответить» на вопросе 5"_s, 1},
    FindingCase{"EndsInsideOptions", edited([](QStringList &l) { l = l.first(15); }),
                Kind::EndsEarly, 16, u"вариант 2 вопроса 3"_s, 1},
    FindingCase{"EmptyAfterTitle", edited([](QStringList &l) { l = l.first(1); }),
                Kind::EndsEarly, 2, u"«Начать»"_s, 1},
    FindingCase{"LineMissingInQuestion4", edited([](QStringList &l) { l.removeAt(21); }),
                Kind::ShiftBegins, 24, u"в вопросе 4 (строки 20–24) не хватает строки"_s, 1},
    FindingCase{"LineExtraInQuestion4", edited([](QStringList &l) { l.insert(22, u"лишний вариант"_s); }),
                Kind::ShiftBegins, 25, u"в вопросе 4 лишняя строка"_s, 1},
    FindingCase{"TextAfterTheLastKey", edited([](QStringList &l) { l << u""_s << u"Вопрос 11"_s; }),
                Kind::TextAfterEnd, 62, u"не читает"_s, 0}
), CaseName());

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
        const Checker::Report report = Checker::check(u"тестирование.txt"_s);
        const bool flagged = std::any_of(report.findings.begin(), report.findings.end(), [](const Checker::Finding &f) {
            return f.kind == Kind::BadKey && f.line == 7;
        });
        EXPECT_EQ(flagged, !quizScores(keyLine)) << "key line «" << keyLine.toStdString() << "»";
    }
}

TEST(Checker, PassesTheExampleClean)
{
    FixtureDir dir;
    const Checker::Report report = Checker::check(QStringLiteral(TESTIROVANIE_EXAMPLE));
    EXPECT_TRUE(report.findings.empty()) << Checker::format(u"example"_s, report).toStdString();
    EXPECT_TRUE(report.complete());
    EXPECT_EQ(report.exitStatus(), 0);
    EXPECT_EQ(report.encoding, u"Windows-1251"_s);
}

TEST(Checker, ShowsWhatThePupilSeesLineByLine)
{
    QStringList lines = quizLines(keys);
    lines << u""_s << u""_s; // blank lines at the end do no harm
    FixtureDir dir(crlfLines(lines).toUtf8());
    const Checker::Report report = Checker::check(u"тестирование.txt"_s);
    EXPECT_EQ(report.encoding, u"UTF-8"_s);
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

TEST(Checker, CannotReadAMissingFile)
{
    FixtureDir dir;
    EXPECT_THROW(Checker::check(u"тестирование.txt"_s), Failure);
}

} // namespace
