#include "codepages.h"
#include "failure.h"
#include "nearmisses.h"
#include "testfile.h"
#include "windows1251.h"

#include "qstringprint.h"
#include "casename.h"
#include "fixturedir.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

// Where GoogleTest finds it for a NearMiss, in NearMiss's namespace.
void PrintTo(const NearMiss &miss, std::ostream *out)
{
    static const char *const kinds[] = {"Transliterated", "LatinLetter", "Capital", "Blank",
                                        "ExtensionCase", "ExtensionTwice", "NoExtension"};
    *out << '"' << miss.name.toStdString() << '"';
    for (const NearMiss::Difference &d : miss.differences)
        *out << ' ' << kinds[int(d.kind)] << '@' << d.at << '+' << d.length;
}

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
    FixtureDir dir(bytes);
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
), CaseName());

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
    const QStringList lines = quizLines({u"1"_s, u"2"_s, u"3"_s});
    QStringList withDelimiters = lines;
    withDelimiters[0] = u"\"Тест, «ё» и №\""_s;
    withDelimiters[1] = u"Вопрос 1, с \"кавычками\""_s;
    withDelimiters[6] = u" 1 ,Вопрос 2"_s;
    withDelimiters.removeAt(7);
    FixtureDir dir(GetParam().encode(crlfLines(withDelimiters)));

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
                         CaseName());

// Lines that together fill many blocks, of lengths that put the block
// boundaries everywhere: characters cut by a boundary, even the halves of a
// surrogate pair, still come out whole.
class ManyLines : public testing::TestWithParam<EncodingCase>
{
};

TEST_P(ManyLines, SurviveBlockBoundaries)
{
    QStringList lines;
    for (int n = 0; n < 150; ++n)
        lines << u"ж😀"_s.repeated(1000) + QString(n % 7, u'a');
    FixtureDir dir(GetParam().encode(u"Тесты\r\n"_s + lines.join(u"\r\n"_s) + u"\r\nконец"_s));
    TestFile file;
    file.Open();
    EXPECT_EQ(file.ReadField(), u"Тесты"_s);
    for (const QString &line : lines)
        ASSERT_TRUE(file.ReadLine() == line);
    EXPECT_EQ(file.ReadLine(), u"конец"_s);
    expectAtEnd(file);
}

INSTANTIATE_TEST_SUITE_P(TestFile, ManyLines, testing::ValuesIn(encodings + 1, encodings + 5),
                         CaseName());

// Whatever is longer than any box can show is kept only as far as a box can
// show it; the rest, across as many blocks as it fills, is passed over up to
// the delimiter its read stops at, so every later item is where it should be.
class CappedReads : public testing::TestWithParam<EncodingCase>
{
};

TEST_P(CappedReads, KeepTheBeginningAndStayInStep)
{
    const qsizetype cap = TestFile::longestKept;
    // Windows-1251 has no character outside the BMP, so no surrogate pair to cut.
    const bool pairs = GetParam().detected != TextDecoder::Encoding::Windows1251;
    const QString pair = pairs ? u"😀"_s : u"ы"_s;
    // In UTF-16, "കЀക" holds the bytes of a CR between two of its characters.
    const QString misaligned = pairs ? u"കЀക"_s : QString();
    // Many blocks in any encoding, with lone LFs, which end no read but count as lines.
    const QString run = (u"ж"_s + pair + u"a\n"_s + misaligned).repeated(30'000);
    const QString withCommas = u"слово, "_s.repeated(30'000);
    const QString exact(cap, u'б');
    const QString text = u"\""_s + run + u"\"отброшено,Вопрос 1\r\n"_s // quoted title, text after the quote
                         + withCommas + u"\r\n"_s                     // a line: commas do not end it
                         + run + u",3\r\n"_s                          // a field ended by a comma
                         + exact + u"\r\n"_s + exact + u"в\r\n"_s     // the cap exactly, and one more
                         + QString(cap - 1, u'a') + pair + u"хвост\r\n"_s  // the cap falls inside a pair
                         + u"\"без кавычки "_s + run + u"\r\n"_s      // a quote never closed
                         + run;                                        // the end of the file ends it
    FixtureDir dir(GetParam().encode(text));
    TestFile file;
    file.Open();
    EXPECT_TRUE(file.ReadField() == run.left(cap));
    EXPECT_EQ(file.ReadLine(), u"Вопрос 1"_s);
    EXPECT_TRUE(file.ReadLine() == withCommas.left(cap));
    EXPECT_TRUE(file.ReadField() == run.left(cap));
    EXPECT_EQ(file.ReadField(), u"3"_s);
    EXPECT_TRUE(file.ReadLine() == exact);
    EXPECT_TRUE(file.ReadLine() == exact);
    EXPECT_TRUE(file.ReadLine() == QString(cap - 1, u'a') + (pairs ? QString() : pair)); // no half of a character
    EXPECT_TRUE(file.ReadField() == (u"без кавычки "_s + run).left(cap));
    EXPECT_TRUE(file.ReadLine() == run.left(cap));
    EXPECT_EQ(file.line(), 8 + 4 * 30'000); // the LFs passed over are counted too
    expectAtEnd(file);
}

INSTANTIATE_TEST_SUITE_P(TestFile, CappedReads, testing::ValuesIn(encodings), CaseName());

// A sparse file: a title of a quarter of a gibibyte of NUL bytes that no disk
// holds, then the next line.
TEST(TestFile, HugeFieldOfNulBytesIsPassedOver)
{
    FixtureDir dir;
    {
        QFile file(TestFile::fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(windows1251(u"Тест"_s));
        ASSERT_TRUE(file.resize(256 * 1024 * 1024));
        ASSERT_TRUE(file.seek(file.size()));
        file.write("\r\n" + windows1251(u"Вопрос\r\n"_s));
    }
    TestFile file;
    file.Open();
    EXPECT_TRUE(file.ReadField() == u"Тест"_s + QString(TestFile::longestKept - 4, QChar(0)));
    EXPECT_EQ(file.ReadLine(), u"Вопрос"_s);
    expectAtEnd(file);
}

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
              {{L, (u"Тест"_s + QString(70'000, u'a')).left(TestFile::longestKept)},
               {L, replacement + u"("_s + replacement}, {L, u"ok"_s}}},
    BytesCase{"Utf16WithOddByteCount", QByteArray("\xFF\xFE" "a\0\r\0\n\0" "b", 9), {{L, u"a"_s}, {L, replacement}}},
    BytesCase{"Utf16MarkOnly", "\xFF\xFE", {}},
    // A surrogate without its partner is no character: it must not reach a label or a screen reader.
    BytesCase{"Utf16LoneHighSurrogateAtEnd", QByteArray("\xFF\xFE\x3D\xD8", 4), {{L, replacement}}},
    BytesCase{"Utf16LoneSurrogatesInLines", QByteArray("\xFF\xFE" "a\0\x3D\xD8" "b\0\r\0" "\x00\xDE" "c\0", 14),
              {{L, u"a"_s + replacement + u"b"_s}, {L, replacement + u"c"_s}}},
    BytesCase{"Utf16BigEndianLowSurrogateFirst", QByteArray("\xFE\xFF\xDE\x00\xD8\x3D\xDE\x00", 8),
              {{L, replacement + u"\U0001F600"_s}}},
    // The first block ends between the two halves of a pair.
    BytesCase{"Utf16PairAcrossABlock", utf16(QString(32'765, u'a') + u"\r\U0001F600"_s, false),
              {{L, QString(TestFile::longestKept, u'a')}, {L, u"\U0001F600"_s}}},
    BytesCase{"CutUtf8SequenceAtEnd", u"Тест\r\n"_s.toUtf8() + "\xD0", {{L, u"Тест"_s}, {L, replacement}}},
    BytesCase{"HundredThousandCommasOnTitleLine", QByteArray(100'000, ',') + "\r\nq\r\n",
              {{F, u""_s}, {L, QString(TestFile::longestKept, u',')}, {L, u"q"_s}}}
), CaseName());

// What the checker learns beside the values: the line of the read position
// and what ended each read. Lines are counted as an editor counts them: a lone
// LF ends no read, yet it starts a line, even in text a read drops.
TEST(TestFile, TellsLineAndEndOfEachRead)
{
    FixtureDir dir(windows1251(u"Тест, x\r\n\"а\"\rб\nв\r\"г\nд\"е\nё\r\nж"_s));
    TestFile file;
    file.Open(TestSource(u"тестирование.txt"_s));
    const std::tuple<Read, QString, qint64, TestFile::End> reads[] = {
        {F, u"Тест"_s, 1, TestFile::End::Comma},
        {L, u" x"_s, 2, TestFile::End::LineEnd},
        {F, u"а"_s, 3, TestFile::End::LineEnd},
        {L, u"б\nв"_s, 5, TestFile::End::LineEnd},
        {F, u"г\nд"_s, 8, TestFile::End::LineEnd},
        {L, u"ж"_s, 8, TestFile::End::FileEnd},
    };
    for (const auto &[kind, value, line, end] : reads) {
        EXPECT_FALSE(file.atEnd());
        EXPECT_EQ(read(file, kind), value);
        EXPECT_EQ(file.line(), line) << "after «" << value.toStdString() << "»";
        EXPECT_EQ(file.lastEnd(), end);
    }
    EXPECT_TRUE(file.atEnd());
}

// A judgement reads a file once, as far as any test can reach; a slow reading
// tells how far it has come and stops when told.
TEST(FileBytes, ReadsAtMostWhatATestCanHoldAndStopsWhenTold)
{
    FixtureDir dir;
    dir.write(QByteArray(FileBytes::longest + 5, 'x'));
    const FileBytes read = FileBytes::read(u"тестирование.txt"_s);
    EXPECT_EQ(read.bytes.size(), FileBytes::longest);
    EXPECT_FALSE(read.whole);
    dir.write("a\r\n");
    EXPECT_TRUE(FileBytes::read(u"тестирование.txt"_s).whole);

    dir.write(QByteArray(3 * TestFile::blockSize, 'x'));
    std::vector<qint64> told;
    EXPECT_THROW(FileBytes::read(u"тестирование.txt"_s,
                                 [&](qint64 read, qint64 size) {
                                     told.push_back(read);
                                     EXPECT_EQ(size, 3 * TestFile::blockSize);
                                     return read < TestFile::blockSize;
                                 }),
                 FileBytes::Stopped);
    EXPECT_EQ(told, (std::vector<qint64>{0, TestFile::blockSize}));
}

// Bytes that stop short of the file's end are read as far as they go, and no
// further: the end of what was read is no end of the file.
TEST(TestFile, ReadsBytesThatStopShortOfTheFileNoFurther)
{
    TestFile file;
    file.Open(TestSource(FileBytes{u"тестирование.txt"_s, "Title\r\nQuestion", false}));
    EXPECT_EQ(file.ReadField(), u"Title"_s);
    EXPECT_EQ(failureOf([&] { file.ReadLine(); }).kind(), Failure::Kind::NotReadWhole);
}

TEST(TestFile, OpensAnotherNameWhenTold)
{
    FixtureDir dir;
    dir.write("a\r\n", u"другой.txt"_s);
    TestFile file;
    file.Open(TestSource(u"другой.txt"_s));
    EXPECT_EQ(file.ReadLine(), u"a"_s);
    EXPECT_EQ(failureOf([&] { file.ReadLine(); }).message(), u"Чтение за концом файла: другой.txt"_s);
}

// ---- Near misses
//
// Each row is a folder a teacher left without the test file: the near misses
// found there, each with where it differs, and what the quiz's message says of
// them. The test file itself beside them changes nothing.

using Difference = NearMiss::Difference;
using Differs = NearMiss::Difference::Kind;

struct NearMissCase
{
    const char *name;
    QStringList files; // a name ending in "/" is a folder
    std::vector<NearMiss> found;
    QString told;      // what «Файл не найден» says of them, after the folder
};

void PrintTo(const NearMissCase &c, std::ostream *out)
{
    *out << c.name;
}

#ifndef Q_OS_WIN
// Each letter capital from at on, as in a name typed with Caps Lock (a name
// Windows takes for the test file's own).
std::vector<Difference> capitals(qsizetype at, qsizetype count)
{
    std::vector<Difference> differences;
    for (qsizetype i = 0; i < count; ++i)
        differences.push_back({Differs::Capital, at + i, 1});
    return differences;
}
#endif

class NearMisses : public testing::TestWithParam<NearMissCase>
{
};

TEST_P(NearMisses, AreNamedWithWhereTheyDiffer)
{
    const NearMissCase &c = GetParam();
    FixtureDir dir;
    for (const QString &file : c.files) {
        if (file.endsWith(u'/'))
            ASSERT_TRUE(QDir(dir.path()).mkdir(file.chopped(1)));
        else
            dir.write("Тест\r\n", file);
    }
    EXPECT_EQ(nearMisses(QDir(dir.path())), c.found);
    TestFile file;
    EXPECT_EQ(failureOf([&] { file.Open(); }).message(),
              u"Файл не найден: тестирование.txt (программа ищет его в папке «%1»%2)"_s
                  .arg(QDir::toNativeSeparators(dir.path()), c.told));

    dir.write("Тест\r\n");
    EXPECT_EQ(nearMisses(QDir(dir.path())), c.found);
}

const QString renameIt = u" — переименуйте его в «тестирование.txt»"_s;

const NearMissCase nearMissCases[] = {
    {"Transliterated", {u"testirovanie.txt"_s}, {{u"testirovanie.txt"_s, {{Differs::Transliterated, 0, 12}}}},
     u"; там есть похожий файл «testirovanie.txt» (имя латиницей)"_s + renameIt},
    {"TransliteratedTxtTwice", {u"testirovanie.txt.txt"_s},
     {{u"testirovanie.txt.txt"_s, {{Differs::Transliterated, 0, 12}, {Differs::ExtensionTwice, 16, 4}}}},
     u"; там есть похожий файл «testirovanie.txt.txt» (имя латиницей, .txt два раза)"_s + renameIt},
    // Its capital is no slip of its own: the whole name is to be typed again.
    {"TransliteratedCapital", {u"Testirovanie.txt"_s}, {{u"Testirovanie.txt"_s, {{Differs::Transliterated, 0, 12}}}},
     u"; там есть похожий файл «Testirovanie.txt» (имя латиницей)"_s + renameIt},
    {"LatinO", {u"тестирoвание.txt"_s}, {{u"тестирoвание.txt"_s, {{Differs::LatinLetter, 6, 1}}}},
     u"; там есть похожий файл «тестирoвание.txt» (латинская «o» в имени)"_s + renameIt},
    {"LatinEAndO", {u"тeстирoвание.txt"_s},
     {{u"тeстирoвание.txt"_s, {{Differs::LatinLetter, 1, 1}, {Differs::LatinLetter, 6, 1}}}},
     u"; там есть похожий файл «тeстирoвание.txt» (латинские «e» и «o» в имени)"_s + renameIt},
    {"BlankBeforeTxt", {u"тестирование .txt"_s}, {{u"тестирование .txt"_s, {{Differs::Blank, 12, 1}}}},
     u"; там есть похожий файл «тестирование .txt» (пробел перед .txt)"_s + renameIt},
    {"BlankAtStart", {u" тестирование.txt"_s}, {{u" тестирование.txt"_s, {{Differs::Blank, 0, 1}}}},
     u"; там есть похожий файл « тестирование.txt» (пробел в начале)"_s + renameIt},
    {"BlanksAtStartAndBeforeTxt", {u"  тестирование  .txt"_s},
     {{u"  тестирование  .txt"_s, {{Differs::Blank, 0, 2}, {Differs::Blank, 14, 2}}}},
     u"; там есть похожий файл «  тестирование  .txt» (пробелы в начале, пробелы перед .txt)"_s + renameIt},
    {"TxtTwice", {u"тестирование.txt.txt"_s}, {{u"тестирование.txt.txt"_s, {{Differs::ExtensionTwice, 16, 4}}}},
     u"; там есть похожий файл «тестирование.txt.txt» (.txt два раза)"_s + renameIt},
    {"TxtThrice", {u"тестирование.txt.txt.txt"_s},
     {{u"тестирование.txt.txt.txt"_s, {{Differs::ExtensionTwice, 16, 4}, {Differs::ExtensionTwice, 20, 4}}}},
     u"; там есть похожий файл «тестирование.txt.txt.txt» (.txt несколько раз)"_s + renameIt},
    {"NoTxt", {u"тестирование"_s}, {{u"тестирование"_s, {{Differs::NoExtension, 12, 0}}}},
     u"; там есть похожий файл «тестирование» (нет .txt)"_s + renameIt},
    {"TwoInOneFolder", {u"тестирование.txt.txt"_s, u"тecтиpoвaниe.txt"_s}, {
        {u"тecтиpoвaниe.txt"_s, {{Differs::LatinLetter, 1, 1}, {Differs::LatinLetter, 2, 1}, {Differs::LatinLetter, 5, 1},
                                {Differs::LatinLetter, 6, 1}, {Differs::LatinLetter, 8, 1},
                                {Differs::LatinLetter, 11, 1}}},
        {u"тестирование.txt.txt"_s, {{Differs::ExtensionTwice, 16, 4}}},
    }, u"; там есть похожие файлы «тecтиpoвaниe.txt» (латинские «e», «c», «p», «o» и «a» в имени) "
        "и «тестирование.txt.txt» (.txt два раза) — переименуйте нужный в «тестирование.txt»"_s},
    // Names that only begin alike, and a folder.
    {"NoneNear", {u"тест.txt"_s, u"тестирование2.txt"_s, u"тестирование.doc"_s, u"testirovanie2.txt"_s,
                  u"тестирование.txt.txt/"_s}, {}, {}},
#ifndef Q_OS_WIN
    // Linux only: names that differ in case are one file on Windows, and its
    // names never end in a blank.
    {"Capital", {u"Тестирование.txt"_s}, {{u"Тестирование.txt"_s, {{Differs::Capital, 0, 1}}}},
     u"; там есть похожий файл «Тестирование.txt» (заглавная «Т»)"_s + renameIt},
    {"LatinCapital", {u"Tестирование.txt"_s},
     {{u"Tестирование.txt"_s, {{Differs::LatinLetter, 0, 1}, {Differs::Capital, 0, 1}}}},
     u"; там есть похожий файл «Tестирование.txt» (латинская «T» в имени, заглавная «T»)"_s + renameIt},
    {"CapsLock", {u"ТЕСТИРОВАНИЕ.TXT"_s}, {{u"ТЕСТИРОВАНИЕ.TXT"_s, [] {
        std::vector<Difference> differences = capitals(0, 12);
        differences.push_back({Differs::ExtensionCase, 12, 4});
        return differences;
    }()}}, u"; там есть похожий файл «ТЕСТИРОВАНИЕ.TXT» (имя заглавными буквами, «.TXT» заглавными)"_s + renameIt},
    {"TxtInCapitals", {u"тестирование.TXT"_s}, {{u"тестирование.TXT"_s, {{Differs::ExtensionCase, 12, 4}}}},
     u"; там есть похожий файл «тестирование.TXT» («.TXT» заглавными)"_s + renameIt},
    {"BlankAtEnd", {u"тестирование.txt "_s}, {{u"тестирование.txt "_s, {{Differs::Blank, 16, 1}}}},
     u"; там есть похожий файл «тестирование.txt » (пробел в конце)"_s + renameIt},
    {"CapitalAndTxtTwice", {u"Тестирование.txt.txt"_s},
     {{u"Тестирование.txt.txt"_s, {{Differs::Capital, 0, 1}, {Differs::ExtensionTwice, 16, 4}}}},
     u"; там есть похожий файл «Тестирование.txt.txt» (заглавная «Т», .txt два раза)"_s + renameIt},
#else
    // Windows: a capital makes no other name there, so only the extension differs.
    {"CapitalAndTxtTwice", {u"Тестирование.txt.txt"_s},
     {{u"Тестирование.txt.txt"_s, {{Differs::ExtensionTwice, 16, 4}}}},
     u"; там есть похожий файл «Тестирование.txt.txt» (.txt два раза)"_s + renameIt},
#endif
};

INSTANTIATE_TEST_SUITE_P(TestFile, NearMisses, testing::ValuesIn(nearMissCases), CaseName());

TEST(TestFile, AsciiFirstBlockMeansWindows1251)
{
    // Nothing in the first block proves UTF-8, so later bytes are Windows-1251.
    const QByteArray ascii(64 * 1024, 'a');
    FixtureDir dir(ascii + "\r\n" + windows1251(u"Вопрос"_s));
    TestFile file;
    file.Open();
    EXPECT_EQ(file.ReadLine(), QString(TestFile::longestKept, u'a'));
    EXPECT_EQ(file.ReadLine(), u"Вопрос"_s);
}

struct LimitCase
{
    const char *name;
    qsizetype offset; // where the first Cyrillic letter begins
    TextDecoder::Encoding detected;
};

void PrintTo(const LimitCase &c, std::ostream *out)
{
    *out << c.name;
}

class EncodingLimit : public testing::TestWithParam<LimitCase>
{
};

// The first 64 KiB decide the encoding: UTF-8 Cyrillic that begins in them
// makes the file UTF-8; beginning right after them, it is read as Windows-1251.
TEST_P(EncodingLimit, IsTheFirstBlock)
{
    const QByteArray word = u"Вопрос"_s.toUtf8();
    FixtureDir dir(QByteArray(GetParam().offset - 2, 'a') + "\r\n" + word + "\r\n");
    TestFile file;
    file.Open();
    EXPECT_EQ(file.encoding(), GetParam().detected);
    file.ReadLine();
    const bool utf8 = GetParam().detected == TextDecoder::Encoding::Utf8;
    EXPECT_EQ(file.ReadLine(), utf8 ? u"Вопрос"_s : decodeWindows1251(word));
}

INSTANTIATE_TEST_SUITE_P(TestFile, EncodingLimit, testing::Values(
    LimitCase{"LastLetterInsideTheBlock", 64 * 1024 - 12, TextDecoder::Encoding::Utf8},
    LimitCase{"FirstLetterEndsTheBlock", 64 * 1024 - 2, TextDecoder::Encoding::Utf8},
    LimitCase{"FirstLetterRightAfterTheBlock", 64 * 1024, TextDecoder::Encoding::Windows1251}
), CaseName());

TEST(TestFile, InvalidUtf8IsWindows1251)
{
    // "Тест" in UTF-8 followed by a Windows-1251 letter: not UTF-8 as a whole.
    const QByteArray bytes = u"Тест"_s.toUtf8() + "\xC6 и т. д.";
    FixtureDir dir(bytes);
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

// The other Cyrillic code pages against ICU, or on Windows the system's own.
// Windows's code page 10007 is the Mac Cyrillic of before Mac OS 9: three bytes
// that later became Ґ, ґ and € were ¢, ∂ and ¤ there; ours is the later table,
// as ICU's and Apple's own are.
TEST(CodePages, MatchTheSystemsTablesForEveryByte)
{
    struct Page
    {
        CodePage page;
        const char *icu;
        unsigned windows;
    };
    for (const Page &p : {Page{CodePage::Koi8R, "KOI8-R", 20866}, Page{CodePage::Cp866, "IBM866", 866},
                          Page{CodePage::Iso8859_5, "ISO-8859-5", 28595},
                          Page{CodePage::MacCyrillic, "x-mac-cyrillic", 10007}}) {
        for (int b = 0x80; b < 256; ++b) {
            const char byte = char(b);
#ifdef Q_OS_WIN
            wchar_t wide[2];
            const int size = MultiByteToWideChar(p.windows, 0, &byte, 1, wide, 2);
            QString expected = QString::fromWCharArray(wide, size);
            const std::map<int, std::pair<char16_t, char16_t>> olderMac = {
                {0xA2, {0x00A2, 0x0490}}, {0xB6, {0x2202, 0x0491}}, {0xFF, {0x00A4, 0x20AC}}};
            if (p.page == CodePage::MacCyrillic && olderMac.count(b)) {
                ASSERT_EQ(expected, QString(QChar(olderMac.at(b).first))) << "byte " << b;
                expected = QString(QChar(olderMac.at(b).second));
            }
#else
            QStringDecoder icu(p.icu);
            ASSERT_TRUE(icu.isValid()) << p.icu;
            const QString expected = icu.decode(QByteArrayView(&byte, 1));
#endif
            ASSERT_EQ(expected.size(), 1) << p.icu << " byte " << b;
            EXPECT_EQ(decodeCodePage(p.page, QByteArrayView(&byte, 1))[0].unicode(), expected[0].unicode())
                << p.icu << " byte " << b;
        }
    }
}

struct FailureCase
{
    const char *name;
    std::function<void(const FixtureDir &)> prepare;
    Failure::Kind kind;
    QString message;
};

void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.name;
}

class Failures : public testing::TestWithParam<FailureCase>
{
};

// Also that nothing waits: a FIFO without a writer would hold a blocking open()
// for good (the test's time limit catches that).
TEST_P(Failures, NameWhatFailedAndTheFile)
{
    const FailureCase &c = GetParam();
    FixtureDir dir;
    c.prepare(dir);
    TestFile file;
    const Failure failure = failureOf([&] {
        file.Open();
        file.ReadField();
    });
    EXPECT_EQ(failure.kind(), c.kind);
    // %1 stands for the folder where the file was looked for.
    EXPECT_EQ(failure.message(), c.message.contains(u"%1"_s) ? c.message.arg(QDir::toNativeSeparators(dir.path())) : c.message);
    EXPECT_EQ(QString::fromUtf8(failure.what()), failure.message());
}

#ifdef Q_OS_UNIX
void makeFifo(const QString &path)
{
    if (::mkfifo(QFile::encodeName(path).constData(), 0644) != 0)
        throw std::runtime_error("cannot make a FIFO");
}

void makeSocket(const QString &path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd); // the socket file stays
    if (!bound)
        throw std::runtime_error("cannot make a socket");
}
#endif

const QString notFound = u"Файл не найден: тестирование.txt (программа ищет его в папке «%1»)"_s;
const QString cannotRead = u"Не удаётся прочитать файл: тестирование.txt"_s;

const FailureCase failureCases[] = {
    FailureCase{"NoFile", [](const FixtureDir &) {}, Failure::Kind::FileNotFound, notFound},
#ifndef Q_OS_WIN
    // Linux only: names that differ in case are different files there (on
    // Windows they are the same), and a link is a file system object, not a .lnk file.
    FailureCase{"OtherNameOnly", [](const FixtureDir &d) { d.write("Тест\r\n", u"тестирование.TXT"_s); },
                Failure::Kind::FileNotFound, u"Файл не найден: тестирование.txt (программа ищет его в папке «%1»; "
                "там есть похожий файл «тестирование.TXT» («.TXT» заглавными) — переименуйте его в «тестирование.txt»)"_s},
    FailureCase{"DanglingLink", [](const FixtureDir &d) { QFile::link(d.path() + u"/nowhere"_s, TestFile::fileName); },
                Failure::Kind::FileNotFound, notFound},
#endif
    FailureCase{"Directory", [](const FixtureDir &d) { QDir(d.path()).mkdir(TestFile::fileName); },
                Failure::Kind::CannotRead, cannotRead + u" (это папка, а не файл)"_s},
#ifdef Q_OS_UNIX // a pipe, a device or a socket, found at once and refused at once
    FailureCase{"FifoWithoutWriter", [](const FixtureDir &) { makeFifo(TestFile::fileName); },
                Failure::Kind::CannotRead, cannotRead + u" (это не обычный файл, а канал)"_s},
    FailureCase{"LinkToFifo", [](const FixtureDir &d) {
                    makeFifo(d.path() + u"/fifo"_s);
                    QFile::link(d.path() + u"/fifo"_s, TestFile::fileName);
                }, Failure::Kind::CannotRead, cannotRead + u" (это не обычный файл, а канал)"_s},
    FailureCase{"LinkToDevZero", [](const FixtureDir &) { QFile::link(u"/dev/zero"_s, TestFile::fileName); },
                Failure::Kind::CannotRead, cannotRead + u" (это не обычный файл, а устройство)"_s},
    FailureCase{"LinkToTerminal", [](const FixtureDir &) { QFile::link(u"/dev/tty"_s, TestFile::fileName); },
                Failure::Kind::CannotRead, cannotRead + u" (это не обычный файл, а устройство)"_s},
    FailureCase{"Socket", [](const FixtureDir &) { makeSocket(TestFile::fileName); },
                Failure::Kind::CannotRead, cannotRead + u" (это не обычный файл, а сокет)"_s},
    FailureCase{"LinkLoop", [](const FixtureDir &) { QFile::link(TestFile::fileName, TestFile::fileName); },
                Failure::Kind::CannotRead, cannotRead + u" (ссылки на него ведут по кругу)"_s},
#endif
    FailureCase{"EmptyFile", [](const FixtureDir &d) { d.write(""); },
                Failure::Kind::PastEnd, u"Чтение за концом файла: тестирование.txt"_s},
};

INSTANTIATE_TEST_SUITE_P(TestFile, Failures, testing::ValuesIn(failureCases), CaseName());

#ifndef Q_OS_WIN
// Linux only: a link is a file system object there, not a .lnk file.
TEST(TestFile, LinkToRegularFileIsRead)
{
    FixtureDir dir;
    dir.write("Тест\r\n", u"настоящий.txt"_s);
    ASSERT_TRUE(QFile::link(dir.path() + u"/настоящий.txt"_s, TestFile::fileName));
    TestFile file;
    file.Open();
    EXPECT_EQ(file.ReadField(), u"Тест"_s);
}
#endif

#ifdef Q_OS_UNIX
// What a pupil's account meets, where the folder or the file is closed to it.
// Run as root, the open happens in a child that has dropped to nobody, since
// root passes every permission check.
struct PermissionCase
{
    const char *name;
    QFileDevice::Permissions folder;
    QFileDevice::Permissions file;
    QString message;
};

void PrintTo(const PermissionCase &c, std::ostream *out)
{
    *out << c.name;
}

class Permissions : public testing::TestWithParam<PermissionCase>
{
};

// The message of the failure that opening the test file throws, or why none came.
QString openingFailure()
{
    try {
        TestFile file;
        file.Open();
        return u"no failure"_s;
    } catch (const Failure &failure) {
        return failure.message();
    }
}

TEST_P(Permissions, GiveTheReason)
{
    const PermissionCase &c = GetParam();
    FixtureDir dir("Тест\r\n");
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    ASSERT_TRUE(QFile::setPermissions(TestFile::fileName, c.file));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), c.folder));
    QString message;
    if (::geteuid() != 0) {
        message = openingFailure();
    } else {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe[0]);
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(77);
            const QByteArray utf8 = openingFailure().toUtf8();
            const bool written = ::write(pipe[1], utf8.constData(), utf8.size()) == utf8.size();
            ::_exit(written ? 0 : 1);
        }
        ::close(pipe[1]);
        QByteArray utf8;
        char chunk[512];
        for (ssize_t n; (n = ::read(pipe[0], chunk, sizeof chunk)) > 0;)
            utf8.append(chunk, n);
        ::close(pipe[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        QFile::setPermissions(dir.path(), all);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
            GTEST_SKIP() << "cannot drop to the user nobody here";
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        message = QString::fromUtf8(utf8);
    }
    QFile::setPermissions(dir.path(), all);
    EXPECT_EQ(message, c.message);
}

constexpr auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                          | QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup
                          | QFileDevice::ExeGroup;

INSTANTIATE_TEST_SUITE_P(TestFile, Permissions, testing::Values(
    PermissionCase{"FolderNotSearchable", {}, QFileDevice::ReadOwner | QFileDevice::ReadOther,
                   cannotRead + u" (нет доступа к папке, в которой он лежит)"_s},
    PermissionCase{"FileNotReadable", everyone, QFileDevice::WriteOwner,
                   cannotRead + u" (нет прав на чтение)"_s}
), CaseName());
#endif

// A file changed while it is read: a read that needs another block finds it
// is not the file that was opened, and says so rather than mix two versions.
struct ChangeCase
{
    const char *name;
    std::function<void()> change;
};

void PrintTo(const ChangeCase &c, std::ostream *out)
{
    *out << c.name;
}

class Changes : public testing::TestWithParam<ChangeCase>
{
};

// The title, then a line longer than the first block.
const QByteArray twoBlocks = "Тест\r\n" + QByteArray(100'000, 'a') + "\r\nконец\r\n";

void rewrite(const QByteArray &bytes, QIODevice::OpenMode mode)
{
    QFile file(TestFile::fileName);
    if (!file.open(mode) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot change the test file");
}

TEST_P(Changes, EndTheTestWithAMessage)
{
    FixtureDir dir(twoBlocks);
    TestFile file;
    file.Open();
    EXPECT_EQ(file.ReadField(), u"Тест"_s);
    GetParam().change();
    const Failure failure = failureOf([&] { file.ReadLine(); });
    EXPECT_EQ(failure.kind(), Failure::Kind::ChangedDuringTest);
    EXPECT_EQ(failure.message(), u"Файл изменился во время теста: тестирование.txt"_s);
}

const ChangeCase changeCases[] = {
    ChangeCase{"OverwrittenInPlaceSameSize", [] {
                   rewrite(QByteArray(twoBlocks.size(), 'b'), QIODevice::ReadWrite);
                   // A rewrite as quick as this one may fall in the same tick of the clock.
                   QFile file(TestFile::fileName);
                   file.open(QIODevice::ReadWrite);
                   file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
               }},
    ChangeCase{"Appended", [] { rewrite("ещё\r\n", QIODevice::Append); }},
    ChangeCase{"Truncated", [] { QFile::resize(TestFile::fileName, 70'000); }},
#ifdef Q_OS_UNIX
    ChangeCase{"ReplacedBySaving", [] {
                   QFile file(u"новый.txt"_s);
                   file.open(QIODevice::WriteOnly);
                   file.write(QByteArray(twoBlocks.size(), 'b'));
                   file.close();
                   ::rename(QFile::encodeName(u"новый.txt"_s).constData(),
                            QFile::encodeName(TestFile::fileName).constData());
               }},
    ChangeCase{"Removed", [] { QFile::remove(TestFile::fileName); }},
#endif
    ChangeCase{"Touched", [] {
                   QFile file(TestFile::fileName);
                   file.open(QIODevice::ReadWrite);
                   file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
               }},
};

INSTANTIATE_TEST_SUITE_P(TestFile, Changes, testing::ValuesIn(changeCases), CaseName());

// A small file is read whole with its first block: a change after that is
// never seen, and the test runs on as it began.
TEST(TestFile, SmallFileReadWholeIgnoresLaterChanges)
{
    const QByteArray bytes = windows1251(crlfLines(quizLines({u"1"_s, u"2"_s})));
    FixtureDir dir(bytes);
    TestFile file;
    file.Open();
    rewrite("другое\r\n", QIODevice::Append);
    for (const QString &line : quizLines({u"1"_s, u"2"_s}))
        EXPECT_EQ(file.ReadLine(), line);
    expectAtEnd(file);
}

} // namespace
