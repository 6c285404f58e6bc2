#include "checker.h"
#include "form1.h"
#include "mending.h"
#include "screens.h"
#include "wording.h"
#include "examiner.h"
#include "failure.h"

#include "generatedfiles.h"
#include "qstringprint.h"
#include "screenstests.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

// Thousands of damaged files from a fixed seed, each judged as testcheck
// judges it, and its mend made: what the checker calls ready is ready, what
// it mends without asking comes out right, and no mend takes a file further
// from the test that was meant. How often it is sure, and right, is printed.
// TESTIROVANIE_GENERATED_FILES and TESTIROVANIE_GENERATED_SEED make a longer
// or another run (scripts/fuzz).

namespace {

FileBytes fileOf(const QByteArray &bytes)
{
    return FileBytes{.name = u"тестирование.txt"_s, .bytes = bytes, .whole = true};
}

// The pupil who knows the meant answers, choosing each by its words: the
// number of right answers, or -1 when the quiz stops.
int score(const QByteArray &bytes, const QStringList &answers)
{
    Examiner examiner{TestSource(fileOf(bytes))};
    try {
        examiner.Begin();
        for (const QString &answer : answers) {
            const Question question = std::get<Question>(examiner.Advance());
            const auto shown = std::find_if(question.options.begin(), question.options.end(), [&](const QString &o) {
                return o.simplified() == answer.simplified();
            });
            examiner.CheckAnswer(shown == question.options.end() ? OptionNumber()
                                                                  : OptionNumber(int(shown - question.options.begin()) + 1));
        }
        return std::get<Result>(examiner.Advance()).correctCount;
    } catch (const Failure &) {
        return -1;
    }
}

Checker::Report judged(const FileBytes &file)
{
    Checker::Report report = Checker::check(file);
    noteCutTexts(report, drawScreens(file));
    return report;
}

QByteArray mended(const FileBytes &file, const Checker::Report &report)
{
    return Checker::mendedBytes(file, Checker::mends(report)).value_or(QByteArray());
}

// A line as a teacher reads it: whatever its blanks and quotes (a mend puts a
// title with a comma in quotes, and makes quotes inside it «»).
QString normalized(const QString &line)
{
    QString t = line;
    t.remove(u'"').remove(u'«').remove(u'»');
    return t.simplified();
}

QStringList normalized(const QStringList &lines)
{
    QStringList n;
    for (const QString &line : lines)
        n << normalized(line);
    return n;
}

QStringList linesOf(const FileBytes &file)
{
    QStringList lines;
    for (const Checker::Line &line : Checker::editorText(file).lines)
        lines << normalized(line.text);
    return lines;
}

// Lines to add, delete or change to make one list the other.
int distance(const QStringList &a, const QStringList &b)
{
    std::vector<int> row(size_t(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

int setting(const char *name, int otherwise)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : otherwise;
}

// Slips that cancel out (a line split and two joined, say) can leave a file
// that the quiz reads line for line, each item on a line of its own, every key
// a digit from 1 to 4: another test, as written, which only the teacher can
// tell from the one meant.
bool readLineForLine(const Checker::Report &report)
{
    for (size_t i = 0; i < report.items.size(); ++i) {
        if (report.items[i].line != qint64(i) + 1 || report.items[i].lastLine != qint64(i) + 1)
            return false;
    }
    return report.complete();
}

QString shown(const Generated::File &f, const Checker::Report &report)
{
    return u"slips: "_s + f.slips.join(u"; "_s) + u"\n"_s + Checker::format(u"тестирование.txt"_s, report);
}

} // namespace

#ifndef TESTIROVANIE_GENERATED_SAMPLE
#define TESTIROVANIE_GENERATED_SAMPLE 3000
#endif

TEST(GeneratedFiles, AreNeverCalledReadyWrongNorMendedWorse)
{
    const auto seed = std::uint32_t(setting("TESTIROVANIE_GENERATED_SEED", 2027));
    const int count = setting("TESTIROVANIE_GENERATED_FILES", TESTIROVANIE_GENERATED_SAMPLE);
    int ready = 0, sureRight = 0, sureWrong = 0, unsure = 0, mendedCloser = 0, untellable = 0, doubted = 0;
    const int only = setting("TESTIROVANIE_GENERATED_ONLY", -1); // one file, to look into
    for (int n = only < 0 ? 0 : only; n < (only < 0 ? count : only + 1); ++n) {
        const Generated::File f = Generated::damaged(seed, n);
        const FileBytes written = fileOf(f.bytes);
        const Checker::Report report = judged(written);
        const int writtenScore = score(f.bytes, f.answers);
        SCOPED_TRACE("file " + std::to_string(n) + " of seed " + std::to_string(seed));
        if (report.exitStatus() == 0) {
            ++ready;
            if (writtenScore != 10 && !f.wholeFile && readLineForLine(report))
                ++untellable;
            else
                EXPECT_EQ(writtenScore, 10) << shown(f, report).toStdString();
            continue;
        }
        doubted += std::any_of(report.findings.begin(), report.findings.end(),
                               [](const Checker::Finding &finding) { return finding.is<Checker::Finding::TwoReadings>(); });
        const bool sure = report.hiddenCauses == 0
                          && std::all_of(report.findings.begin(), report.findings.end(), [](const Checker::Finding &finding) {
                                 return finding.isNote() || !finding.edits.empty();
                             });
        if (Checker::mends(report).empty()) {
            ++unsure;
            continue;
        }
        const QByteArray copy = mended(written, report);
        const Checker::Report again = judged(fileOf(copy));
        const int distanceBefore = distance(linesOf(written), normalized(f.meant));
        const int distanceAfter = distance(linesOf(fileOf(copy)), normalized(f.meant));
        EXPECT_LE(distanceAfter, distanceBefore) << shown(f, report).toStdString();
        mendedCloser += distanceAfter < distanceBefore;
        // A mended copy needs no mend of the same kind again.
        EXPECT_TRUE(Checker::mends(again).empty() || mended(fileOf(copy), again) == copy)
            << shown(f, report).toStdString() << "\nthen\n" << shown(f, again).toStdString();
        if (!sure) {
            ++unsure;
            continue;
        }
        const int mendedScore = score(copy, f.answers);
        if (mendedScore != 10 && again.exitStatus() == 0 && readLineForLine(again)) {
            ++untellable; // the mend undid the slips it could see, which others cancelled out
            continue;
        }
        EXPECT_EQ(mendedScore, 10) << shown(f, report).toStdString() << "\nthen\n" << shown(f, again).toStdString();
        (mendedScore == 10 ? sureRight : sureWrong) += 1;
    }
    std::printf("%d files of seed %u: %d ready as written; %d mended, sure and right; %d mended, sure and wrong; %d "
                "unsure, left to the teacher in part or whole; %d another test, read line for line, than the one "
                "meant, as written or once mended. %d mends brought a file closer to the test meant, none further. "
                "%d files were told as readable two ways at some lines.\n",
                count, seed, ready, sureRight, sureWrong, unsure, untellable, mendedCloser, doubted);
}

int main(int argc, char **argv)
{
    return runScreensTests(argc, argv);
}
