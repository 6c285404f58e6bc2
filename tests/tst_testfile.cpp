#include "failure.h"
#include "testfile.h"
#include "windows1251.h"

#include "qstringprint.h"
#include "testdir.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

enum class Read { Field, Line };

struct Step
{
    Read read;
    QString value;
};

struct ReadCase
{
    const char *name;
    QString input;             // saved as Windows-1251
    std::vector<Step> steps;   // every read up to the end of the file
};

void PrintTo(const ReadCase &c, std::ostream *out)
{
    *out << c.name;
}

QString read(TestFile &file, Read kind)
{
    return kind == Read::Field ? file.ReadField() : file.ReadLine();
}

// The kind of failure that f throws, and its message.
Failure failureOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Failure &failure) {
        return failure;
    }
    throw std::logic_error("no failure was thrown");
}

void expectAtEnd(TestFile &file)
{
    EXPECT_EQ(failureOf([&] { file.ReadLine(); }).kind(), Failure::Kind::PastEnd);
    EXPECT_EQ(failureOf([&] { file.ReadField(); }).kind(), Failure::Kind::PastEnd);
}

constexpr auto F = Read::Field;
constexpr auto L = Read::Line;

class Reads : public testing::TestWithParam<ReadCase>
{
};

// Every read of steps on a file of those bytes, and then the end of the file:
// the values and the position each read leaves behind are both checked.
void expectReads(const QByteArray &bytes, const std::vector<Step> &steps)
{
    TestDir dir(bytes);
    TestFile file;
    file.Open();
    for (const Step &step : steps)
        EXPECT_EQ(read(file, step.read), step.value);
    expectAtEnd(file);
}

TEST_P(Reads, YieldValuesAndEndAtEndOfFile)
{
    expectReads(windows1251(GetParam().input), GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(TestFile, Reads, testing::Values(
    ReadCase{"TitleThenLine", u"Тест по информатике\r\nЧто такое бит?\r\n"_s,
             {{F, u"Тест по информатике"_s}, {L, u"Что такое бит?"_s}}},
    ReadCase{"TitleWithCommaEndsAtComma", u"Тест, часть 1\r\nВопрос\r\n"_s,
             {{F, u"Тест"_s}, {L, u" часть 1"_s}, {L, u"Вопрос"_s}}},
    ReadCase{"QuotedTitleKeepsComma", u"\"Тест, часть 1\"\r\nВопрос\r\n"_s,
             {{F, u"Тест, часть 1"_s}, {L, u"Вопрос"_s}}},
    ReadCase{"BlankKeyLineIsEmptyField", u"\r\nВопрос 2\r\n"_s,
             {{F, u""_s}, {L, u"Вопрос 2"_s}}},
    ReadCase{"KeyWithCommaLeavesRestForNextRead", u"3,Следующий вопрос\r\nОтвет\r\n"_s,
             {{F, u"3"_s}, {L, u"Следующий вопрос"_s}, {L, u"Ответ"_s}}},
    ReadCase{"LineKeepsCommasQuotesAndBlanks", u"  Что такое \"бит\", и зачем он?  \r\n"_s,
             {{L, u"  Что такое \"бит\", и зачем он?  "_s}}},
    ReadCase{"LoneLfIsNoLineEnd", u"а\nб\nв\n"_s,
             {{L, u"а\nб\nв\n"_s}}},
    ReadCase{"LoneLfIsNoFieldEnd", u"а\nб,в\n"_s,
             {{F, u"а\nб"_s}, {F, u"в\n"_s}}},
    ReadCase{"LoneCrEndsLine", u"а\rб\r\n"_s,
             {{L, u"а"_s}, {L, u"б"_s}}},
    ReadCase{"LastLineNeedsNoLineEnd", u"а\r\nб"_s,
             {{L, u"а"_s}, {L, u"б"_s}}},
    ReadCase{"LastFieldNeedsNoLineEnd", u"4"_s,
             {{F, u"4"_s}}},
    ReadCase{"BlankLinesAreEmptyLines", u"а\r\n\r\n\rб"_s,
             {{L, u"а"_s}, {L, u""_s}, {L, u""_s}, {L, u"б"_s}}},
    ReadCase{"CommaAtEndOfFileEndsFieldAndFile", u"1,"_s,
             {{F, u"1"_s}}},
    ReadCase{"EmptyFieldsBetweenCommas", u",,\r\n"_s,
             {{F, u""_s}, {F, u""_s}, {F, u""_s}}},
    ReadCase{"FieldThenLineOnSameLine", u"1,2,3\r\n1,2,3\r\n"_s,
             {{F, u"1"_s}, {L, u"2,3"_s}, {L, u"1,2,3"_s}}},
    ReadCase{"UnquotedFieldLosesBlanks", u" \t 3 \t\r\n"_s,
             {{F, u"3"_s}}},
    ReadCase{"QuotedFieldKeepsBlanks", u"\" 3 \"\r\n\"\"\r\n"_s,
             {{F, u" 3 "_s}, {F, u""_s}}},
    ReadCase{"QuoteAfterBlanksBeginsField", u"  \"а,б\",в\r\n"_s,
             {{F, u"а,б"_s}, {F, u"в"_s}}},
    ReadCase{"TextAfterClosingQuoteIsDropped", u"\"а\" лишнее,б\r\n\"в\"хвост\r\nг\r\n"_s,
             {{F, u"а"_s}, {F, u"б"_s}, {F, u"в"_s}, {L, u"г"_s}}},
    ReadCase{"QuoteInsideFieldIsOrdinary", u"ab\"c,d\"e\r\n"_s,
             {{F, u"ab\"c"_s}, {F, u"d\"e"_s}}},
    ReadCase{"UnclosedQuoteRunsToLineEnd", u"\"а,б \r\nв\r\n"_s,
             {{F, u"а,б "_s}, {L, u"в"_s}}},
    ReadCase{"UnclosedQuoteRunsToFileEnd", u"\"а,б"_s,
             {{F, u"а,б"_s}}},
    ReadCase{"QuoteNeverSpansLines", u"\"а\r\nб\"\r\n"_s,
             {{F, u"а"_s}, {F, u"б\""_s}}}
), [](const testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

// The same test saved the ways a teacher's editor can save it.
struct EncodingCase
{
    const char *name;
    QByteArray (*encode)(const QString &);
    TextDecoder::Encoding detected;
};

void PrintTo(const EncodingCase &c, std::ostream *out)
{
    *out << c.name;
}

QByteArray utf16(const QString &text, bool bigEndian)
{
    QStringEncoder encoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                           QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

const EncodingCase encodings[] = {
    {"Windows1251", windows1251, TextDecoder::Encoding::Windows1251},
    {"Utf8", [](const QString &t) { return t.toUtf8(); }, TextDecoder::Encoding::Utf8},
    {"Utf8WithMark", [](const QString &t) { return "\xEF\xBB\xBF" + t.toUtf8(); }, TextDecoder::Encoding::Utf8},
    {"Utf16LE", [](const QString &t) { return utf16(t, false); }, TextDecoder::Encoding::Utf16LE},
    {"Utf16BE", [](const QString &t) { return utf16(t, true); }, TextDecoder::Encoding::Utf16BE},
};

class Encodings : public testing::TestWithParam<EncodingCase>
{
};

TEST_P(Encodings, GiveTheSameItems)
{
    const QStringList lines = testLines({u"1"_s, u"2"_s, u"3"_s});
    QStringList withDelimiters = lines;
    withDelimiters[0] = u"\"Тест, «ё» и №\""_s;
    withDelimiters[1] = u"Вопрос 1, с \"кавычками\""_s;
    withDelimiters[6] = u" 1 ,Вопрос 2"_s;
    withDelimiters.removeAt(7);
    TestDir dir(GetParam().encode(crlfLines(withDelimiters)));

    TestFile file;
    file.Open();
    EXPECT_EQ(file.encoding(), GetParam().detected);
    EXPECT_EQ(file.ReadField(), u"Тест, «ё» и №"_s); // no byte-order mark in the title
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(file.ReadLine(), n == 0 ? withDelimiters[1] : lines[6 * n + 1]);
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(file.ReadLine(), lines[6 * n + 1 + k]);
        EXPECT_EQ(file.ReadField(), lines[6 * n + 6]);
    }
    expectAtEnd(file);
}

INSTANTIATE_TEST_SUITE_P(TestFile, Encodings, testing::ValuesIn(encodings),
                         [](const testing::TestParamInfo<EncodingCase> &info) { return std::string(info.param.name); });

// A line far longer than one block: characters cut by a block boundary, even
// the halves of a surrogate pair, still come out whole.
class LongLine : public testing::TestWithParam<EncodingCase>
{
};

TEST_P(LongLine, SurvivesBlockBoundaries)
{
    const QString line = u"ж😀"_s.repeated(200'000);
    TestDir dir(GetParam().encode(u"Тесты\r\n"_s + line + u"\r\nконец"_s));
    TestFile file;
    file.Open();
    EXPECT_EQ(file.ReadField(), u"Тесты"_s);
    EXPECT_TRUE(file.ReadLine() == line);
    EXPECT_EQ(file.ReadLine(), u"конец"_s);
    expectAtEnd(file);
}

INSTANTIATE_TEST_SUITE_P(TestFile, LongLine, testing::ValuesIn(encodings + 1, encodings + 5),
                         [](const testing::TestParamInfo<EncodingCase> &info) { return std::string(info.param.name); });

// Bytes that are no proper text still read as characters, in step.
struct BytesCase
{
    const char *name;
    QByteArray input;
    std::vector<Step> steps;
};

void PrintTo(const BytesCase &c, std::ostream *out)
{
    *out << c.name;
}

class Bytes : public testing::TestWithParam<BytesCase>
{
};

TEST_P(Bytes, ReadAsCharacters)
{
    expectReads(GetParam().input, GetParam().steps);
}

const QString replacement(QChar::ReplacementCharacter);

INSTANTIATE_TEST_SUITE_P(TestFile, Bytes, testing::Values(
    BytesCase{"NulBytesInALine", QByteArray("a\0b\r\n\0\r\n", 7), {{L, QString(u"a\0b"_s)}, {L, QString(QChar(0))}}},
    BytesCase{"OnlyNulBytes", QByteArray(1000, '\0'), {{F, QString(1000, QChar(0))}}},
    BytesCase{"UnassignedWindows1251Byte", "\x98\r\n\xC0\x98", {{L, u"\u0098"_s}, {L, u"А\u0098"_s}}},
    BytesCase{"OnlyLineEnds", "\r\n\r\n\r", {{F, u""_s}, {L, u""_s}, {F, u""_s}}},
    BytesCase{"InvalidUtf8AfterTheFirstBlock",
              u"Тест"_s.toUtf8() + QByteArray(70'000, 'a') + "\r\n\xC3(\xFF\r\nok",
              {{L, u"Тест"_s + QString(70'000, u'a')}, {L, replacement + u"("_s + replacement}, {L, u"ok"_s}}},
    BytesCase{"Utf16WithOddByteCount", QByteArray("\xFF\xFE" "a\0\r\0\n\0" "b", 9), {{L, u"a"_s}, {L, replacement}}},
    BytesCase{"Utf16MarkOnly", "\xFF\xFE", {}},
    BytesCase{"CutUtf8SequenceAtEnd", u"Тест\r\n"_s.toUtf8() + "\xD0", {{L, u"Тест"_s}, {L, replacement}}},
    BytesCase{"HundredThousandCommasOnTitleLine", QByteArray(100'000, ',') + "\r\nq\r\n",
              {{F, u""_s}, {L, QString(99'999, u',')}, {L, u"q"_s}}}
), [](const testing::TestParamInfo<BytesCase> &info) { return std::string(info.param.name); });

// What the checker learns beside the values: the line of the read position
// and what ended each read. Only CR and CR LF count as line ends.
TEST(TestFile, TellsLineAndEndOfEachRead)
{
    TestDir dir(windows1251(u"Тест, x\r\n\"а\"\rб\nв"_s));
    TestFile file;
    file.Open(u"тестирование.txt"_s);
    const std::tuple<Read, QString, qint64, TestFile::End> reads[] = {
        {F, u"Тест"_s, 1, TestFile::End::Comma},
        {L, u" x"_s, 2, TestFile::End::LineEnd},
        {F, u"а"_s, 3, TestFile::End::LineEnd},
        {L, u"б\nв"_s, 3, TestFile::End::FileEnd},
    };
    for (const auto &[kind, value, line, end] : reads) {
        EXPECT_FALSE(file.atEnd());
        EXPECT_EQ(read(file, kind), value);
        EXPECT_EQ(file.line(), line);
        EXPECT_EQ(file.lastEnd(), end);
    }
    EXPECT_TRUE(file.atEnd());
}

TEST(TestFile, OpensAnotherNameWhenTold)
{
    TestDir dir;
    dir.write("a\r\n", u"другой.txt"_s);
    TestFile file;
    file.Open(u"другой.txt"_s);
    EXPECT_EQ(file.ReadLine(), u"a"_s);
    EXPECT_EQ(failureOf([&] { file.ReadLine(); }).message(), u"Чтение за концом файла: другой.txt"_s);
}

TEST(TestFile, AsciiFirstBlockMeansWindows1251)
{
    // Nothing in the first block proves UTF-8, so later bytes are Windows-1251.
    const QByteArray ascii(64 * 1024, 'a');
    TestDir dir(ascii + "\r\n" + windows1251(u"Вопрос"_s));
    TestFile file;
    file.Open();
    EXPECT_EQ(file.ReadLine().size(), ascii.size());
    EXPECT_EQ(file.ReadLine(), u"Вопрос"_s);
}

TEST(TestFile, InvalidUtf8IsWindows1251)
{
    // "Тест" in UTF-8 followed by a Windows-1251 letter: not UTF-8 as a whole.
    const QByteArray bytes = u"Тест"_s.toUtf8() + "\xC6 и т. д.";
    TestDir dir(bytes);
    TestFile file;
    file.Open();
    EXPECT_EQ(file.ReadLine(), decodeWindows1251(bytes));
}

// The reference for our table: ICU, or on Windows (whose Qt has no ICU) the
// system's own code page 1251.
QString referenceWindows1251(char byte)
{
#ifdef Q_OS_WIN
    wchar_t wide[2];
    const int size = MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, &byte, 1, wide, 2);
    return QString::fromWCharArray(wide, size);
#else
    QStringDecoder icu("windows-1251");
    if (!icu.isValid())
        return {};
    return icu.decode(QByteArrayView(&byte, 1));
#endif
}

TEST(Windows1251, MatchesTheSystemsTableForEveryByte)
{
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QString expected = referenceWindows1251(byte);
        ASSERT_EQ(expected.size(), 1) << "byte " << b;
        EXPECT_EQ(decodeWindows1251(QByteArrayView(&byte, 1))[0].unicode(), expected[0].unicode()) << "byte " << b;
    }
}

struct FailureCase
{
    const char *name;
    std::function<void(const TestDir &)> prepare;
    Failure::Kind kind;
    QString words;
};

void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.name;
}

class Failures : public testing::TestWithParam<FailureCase>
{
};

TEST_P(Failures, NameWhatFailedAndTheFile)
{
    const FailureCase &c = GetParam();
    TestDir dir;
    c.prepare(dir);
    TestFile file;
    const Failure failure = failureOf([&] {
        file.Open();
        file.ReadField();
    });
    EXPECT_EQ(failure.kind(), c.kind);
    EXPECT_EQ(failure.message(), c.words + u": тестирование.txt"_s);
    EXPECT_EQ(QString::fromUtf8(failure.what()), failure.message());
}

INSTANTIATE_TEST_SUITE_P(TestFile, Failures, testing::Values(
    FailureCase{"NoFile", [](const TestDir &) {}, Failure::Kind::FileNotFound, u"Файл не найден"_s},
    FailureCase{"Directory", [](const TestDir &d) { QDir(d.path()).mkdir(TestFile::FileName); },
                Failure::Kind::CannotRead, u"Не удаётся прочитать файл"_s},
    FailureCase{"EmptyFile", [](const TestDir &d) { d.write(""); },
                Failure::Kind::PastEnd, u"Чтение за концом файла"_s}
), [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

#ifndef Q_OS_WIN
// Linux only: names that differ in case are different files there (on Windows
// they are the same), and a link is a file system object, not a .lnk file.
INSTANTIATE_TEST_SUITE_P(LinuxFileSystem, Failures, testing::Values(
    FailureCase{"OtherNameOnly", [](const TestDir &d) { d.write("Тест\r\n", u"тестирование.TXT"_s); },
                Failure::Kind::FileNotFound, u"Файл не найден"_s},
    FailureCase{"DanglingLink", [](const TestDir &d) { QFile::link(d.path() + u"/nowhere"_s, TestFile::FileName); },
                Failure::Kind::FileNotFound, u"Файл не найден"_s}
), [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });
#endif

TEST(TestFile, UnreadableFileCannotBeRead)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Linux only: Windows has no owner read permission to take away";
#endif
    TestDir dir("Тест\r\n");
    QFile::setPermissions(TestFile::FileName, QFileDevice::WriteOwner);
    if (QFile(TestFile::FileName).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this user reads files without read permission (root)";
    TestFile file;
    const Failure failure = failureOf([&] { file.Open(); });
    EXPECT_EQ(failure.kind(), Failure::Kind::CannotRead);
    EXPECT_EQ(failure.message(), u"Не удаётся прочитать файл: тестирование.txt"_s);
}

} // namespace
