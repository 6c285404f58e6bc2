#include "console.h"

#include "casename.h"
#include "qstringprint.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// ---- What testcheck writes on a terminal: a file's characters that would
// steer it are written out, everything else goes as it is.

struct TerminalCase
{
    const char *name;
    QString text;  // what the report holds
    QString shown; // what reaches the terminal
};

void PrintTo(const TerminalCase &c, std::ostream *out)
{
    *out << c.name;
}

const QChar highHalf(char16_t(0xD83D)); // of «😀»
const QChar lowHalf(char16_t(0xDE00));

std::vector<TerminalCase> terminalCases()
{
    return {
        {"Escape", u"\x1b[31mкрасный"_s, u"\\x1b[31mкрасный"_s},
        {"Bell", u"звонок\a"_s, u"звонок\\x07"_s},
        {"Nul", QString(QChar(u'\0')) + u"а"_s, u"\\x00а"_s},
        {"LastC0", u"\x1f"_s, u"\\x1f"_s},
        {"CarriageReturnInTheMiddle", u"поверх\rтекста"_s, u"поверх\\rтекста"_s},
        {"Tab", u"Оперативная\tпамять"_s, u"Оперативная\\tпамять"_s},
        {"Delete", u"\x7f"_s, u"\\x7f"_s},
        {"C1NextLine", u"а\u0085б"_s, u"а\\u0085б"_s},
        {"C1ControlSequenceIntroducer", u"\u009b2J"_s, u"\\u009b2J"_s},
        {"C1Last", u"\u009f"_s, u"\\u009f"_s},
        {"LeftToRightEmbedding", u"\u202a"_s, u"\\u202a"_s},
        {"RightToLeftOverride", u"\u202eтекст"_s, u"\\u202eтекст"_s},
        {"Isolates", u"\u2066а\u2067б\u2068в\u2069"_s, u"\\u2066а\\u2067б\\u2068в\\u2069"_s},
        {"LoneHighHalf", u"а"_s + highHalf + u"б"_s, u"а\\ud83dб"_s},
        {"LoneHighHalfAtTheEnd", u"а"_s + highHalf, u"а\\ud83d"_s},
        {"LoneLowHalf", lowHalf + u"б"_s, u"\\ude00б"_s},
        {"HalvesTheWrongWayRound", QString(lowHalf) + highHalf, u"\\ude00\\ud83d"_s},
        // What is no control stays: our own line breaks, Cyrillic, their neighbours, a character of two halves.
        {"LineBreaks", u"Заставка\n  строка 1\n"_s, u"Заставка\n  строка 1\n"_s},
        {"Neighbours", u" ~\u00a0«»—\u2029\u2030\u206a"_s, u" ~\u00a0«»—\u2029\u2030\u206a"_s},
        {"TwoHalves", QString(highHalf) + lowHalf + u" ё"_s, u"😀 ё"_s},
    };
}

class TerminalTexts : public testing::TestWithParam<TerminalCase>
{
};

// What writeText puts into a file, a pipe or a terminal.
QByteArray written(const QString &text)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::tmpfile(), &std::fclose);
    if (!file)
        return "no temporary file";
    writeText(file.get(), text);
    std::rewind(file.get());
    QByteArray bytes(1024, '\0');
    bytes.resize(qsizetype(std::fread(bytes.data(), 1, size_t(bytes.size()), file.get())));
    return bytes;
}

TEST_P(TerminalTexts, ShowWhatWouldSteerTheTerminal)
{
    const TerminalCase &c = GetParam();
    EXPECT_EQ(terminalText(c.text), c.shown);
    EXPECT_EQ(written(c.text), c.shown.toUtf8());
}

INSTANTIATE_TEST_SUITE_P(Console, TerminalTexts, testing::ValuesIn(terminalCases()), CaseName());

} // namespace
