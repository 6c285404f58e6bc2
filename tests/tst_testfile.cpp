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
#include <tuple>
#include <vector>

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

// A line far longer than one block: characters cut by a block boundary, even
// the halves of a surrogate pair, still come out whole.
class LongLine : public testing::TestWithParam<EncodingCase>
{
};

TEST_P(LongLine, SurvivesBlockBoundaries)
{
    const QString line = u"ж😀"_s.repeated(200'000);
    FixtureDir dir(GetParam().encode(u"Тесты\r\n"_s + line + u"\r\nконец"_s));
    TestFile file;
    file.Open();
    EXPECT_EQ(file.ReadField(), u"Тесты"_s);
    EXPECT_TRUE(file.ReadLine() == line);
    EXPECT_EQ(file.ReadLine(), u"конец"_s);
    expectAtEnd(file);
}

INSTANTIATE_TEST_SUITE_P(TestFile, LongLine, testing::ValuesIn(encodings + 1, encodings + 5),
                         CaseName());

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
), CaseName());

// What the checker learns beside the values: the line of the read position
// and what ended each read. Lines are counted as an editor counts them: a lone
// LF ends no read, yet it starts a line, even in text a read drops.
TEST(TestFile, TellsLineAndEndOfEachRead)
{
    FixtureDir dir(windows1251(u"Тест, x\r\n\"а\"\rб\nв\r\"г\nд\"е\nё\r\nж"_s));
    TestFile file;
    file.Open(u"тестирование.txt"_s);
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

TEST(TestFile, OpensAnotherNameWhenTold)
{
    FixtureDir dir;
    dir.write("a\r\n", u"другой.txt"_s);
    TestFile file;
    file.Open(u"другой.txt"_s);
    EXPECT_EQ(file.ReadLine(), u"a"_s);
    EXPECT_EQ(failureOf([&] { file.ReadLine(); }).message(), u"Чтение за концом файла: другой.txt"_s);
}

// Names a teacher's save box easily makes of "тестирование.txt", and names
// that only begin alike; the test file itself beside them is no near miss.
TEST(TestFile, FindsTheNearMissesOfItsName)
{
    struct Expected
    {
        QString name;
        bool extensionTwice, noExtension, otherCase, latinLetters, blanks;
    };
    const Expected expected[] = {
        {u" тестирование.txt"_s, false, false, false, false, true},
        {u"TECTИPOBAHИE.txt"_s, false, false, true, true, false},
        {u"Тестирование.txt"_s, false, false, true, false, false},
        {u"тecтиpoвaниe.txt"_s, false, false, false, true, false},
        {u"тестирование"_s, false, true, false, false, false},
        {u"тестирование.TXT"_s, false, false, true, false, false},
        {u"тестирование.txt.txt"_s, true, false, false, false, false},
    };
    FixtureDir dir;
    for (const Expected &e : expected)
        dir.write("", e.name);
    for (const QString &other : {u"тест.txt"_s, u"тестирование2.txt"_s, u"тестирование.doc"_s, u"тестирование.txt"_s})
        dir.write("", other);
    QDir(dir.path()).mkdir(u"Тестирование"_s); // a folder is no file to rename

    const std::vector<NearMiss> found = nearMisses(QDir(dir.path()));
    ASSERT_EQ(found.size(), std::size(expected));
    for (size_t i = 0; i < found.size(); ++i) {
        const Expected &e = expected[i];
        EXPECT_EQ(found[i].name, e.name);
        EXPECT_EQ(found[i].extensionTwice, e.extensionTwice) << e.name.toStdString();
        EXPECT_EQ(found[i].noExtension, e.noExtension) << e.name.toStdString();
        EXPECT_EQ(found[i].otherCase, e.otherCase) << e.name.toStdString();
        EXPECT_EQ(found[i].latinLetters, e.latinLetters) << e.name.toStdString();
        EXPECT_EQ(found[i].blanks, e.blanks) << e.name.toStdString();
    }
}

TEST(TestFile, AsciiFirstBlockMeansWindows1251)
{
    // Nothing in the first block proves UTF-8, so later bytes are Windows-1251.
    const QByteArray ascii(64 * 1024, 'a');
    FixtureDir dir(ascii + "\r\n" + windows1251(u"Вопрос"_s));
    TestFile file;
    file.Open();
    EXPECT_EQ(file.ReadLine().size(), ascii.size());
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

TEST(Windows1251, MatchesIcuForEveryByte)
{
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        QStringDecoder icu("windows-1251");
        ASSERT_TRUE(icu.isValid());
        const QString expected = icu.decode(QByteArrayView(&byte, 1));
        ASSERT_EQ(expected.size(), 1);
        EXPECT_EQ(decodeWindows1251(QByteArrayView(&byte, 1))[0].unicode(), expected[0].unicode()) << "byte " << b;
    }
}

struct FailureCase
{
    const char *name;
    std::function<void(const FixtureDir &)> prepare;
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
    FixtureDir dir;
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
    FailureCase{"NoFile", [](const FixtureDir &) {}, Failure::Kind::FileNotFound, u"Файл не найден"_s},
    FailureCase{"OtherNameOnly", [](const FixtureDir &d) { d.write("Тест\r\n", u"тестирование.TXT"_s); },
                Failure::Kind::FileNotFound, u"Файл не найден"_s},
    FailureCase{"DanglingLink", [](const FixtureDir &d) { QFile::link(d.path() + u"/nowhere"_s, TestFile::fileName); },
                Failure::Kind::FileNotFound, u"Файл не найден"_s},
    FailureCase{"Directory", [](const FixtureDir &d) { QDir(d.path()).mkdir(TestFile::fileName); },
                Failure::Kind::CannotRead, u"Не удаётся прочитать файл"_s},
    FailureCase{"EmptyFile", [](const FixtureDir &d) { d.write(""); },
                Failure::Kind::PastEnd, u"Чтение за концом файла"_s}
), CaseName());

TEST(TestFile, UnreadableFileCannotBeRead)
{
    FixtureDir dir("Тест\r\n");
    QFile::setPermissions(TestFile::fileName, QFileDevice::WriteOwner);
    if (QFile(TestFile::fileName).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this user reads files without read permission (root)";
    TestFile file;
    const Failure failure = failureOf([&] { file.Open(); });
    EXPECT_EQ(failure.kind(), Failure::Kind::CannotRead);
    EXPECT_EQ(failure.message(), u"Не удаётся прочитать файл: тестирование.txt"_s);
}

} // namespace
