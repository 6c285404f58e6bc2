#include "testtext.h"
#include "testwriter.h"

#include "examiner.h"
#include "failure.h"
#include "testfile.h"
#include "testlayout.h"
#include "textdecoder.h"
#include "windows1251.h"

#include "qstringprint.h"
#include "casename.h"
#include "fixturedir.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Part = TestLayout::Part;
using ChangeKind = Editor::Change::Kind;

// ---- What the quiz reads back

struct ItemId
{
    int question;
    int part;
    auto operator<=>(const ItemId &) const = default;
};

// Every item in reading order: the title, then each question's text, options and key.
const std::vector<ItemId> &readingOrder()
{
    static const std::vector<ItemId> items = [] {
        std::vector<ItemId> all{{0, Part::Text}};
        for (int q = 1; q <= TestLayout::questionCount; ++q) {
            for (int p = 0; p < TestLayout::partCount; ++p)
                all.push_back({q, p});
        }
        return all;
    }();
    return items;
}

// The item as the teacher typed it into the form, read off the form's fields themselves.
QString typed(const Editor::Test &test, ItemId item)
{
    if (item.question == 0)
        return test.title;
    const Editor::Question &q = test.questions[item.question - 1];
    if (item.part == Part::Text)
        return q.text;
    if (item.part == Part::Key)
        return q.key == 0 ? QString() : QString::number(q.key);
    return q.options[item.part - Part::Option1];
}

// Each character the quiz decodes from a Windows-1251 byte, and that byte.
const QHash<char16_t, char> &windows1251Bytes()
{
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> bytes;
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            bytes.insert(decodeWindows1251(QByteArrayView(&byte, 1)).at(0).unicode(), byte);
        }
        return bytes;
    }();
    return table;
}

bool in1251(char32_t c)
{
    return c < 0x10000 && windows1251Bytes().contains(char16_t(c));
}

// The text in Windows-1251; every character of it must have a place there.
QByteArray encoded1251(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes += windows1251Bytes().value(c.unicode());
    return bytes;
}

// One character as text. Not QString::fromUcs4, which takes a leading U+FEFF for a byte-order mark and drops it.
QString character(char32_t c)
{
    if (!QChar::requiresSurrogates(c))
        return QString(QChar(char16_t(c)));
    const QChar pair[] = {QChar(QChar::highSurrogate(c)), QChar(QChar::lowSurrogate(c))};
    return QString(pair, 2);
}

// Readable in a failure message: control characters and blanks at the ends
// shown by name, long texts by their length.
std::string shown(const QString &text)
{
    QString out;
    for (const char32_t c : text.toUcs4()) {
        if (c == u'\r')
            out += u"\\r"_s;
        else if (c == u'\n')
            out += u"\\n"_s;
        else if (c == u'\t')
            out += u"\\t"_s;
        else if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 || c == 0xFEFF)
            out += u"\\u{%1}"_s.arg(qulonglong(c), 4, 16, QChar(u'0'));
        else
            out += character(c);
    }
    if (out.size() > 120)
        out = out.first(60) + u"…(%1 characters)…"_s.arg(text.size()) + out.last(20);
    return '"' + out.toStdString() + '"';
}

std::string described(const Editor::Test &test)
{
    std::ostringstream out;
    for (const ItemId item : readingOrder())
        out << "  " << item.question << '.' << item.part << ' ' << shown(typed(test, item)) << '\n';
    return out.str();
}

std::string itemName(ItemId item)
{
    return "item " + std::to_string(item.question) + '.' + std::to_string(item.part);
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// A field the quiz would not read back as it is unless it is in quotes.
bool needsQuotes(const QString &field)
{
    return field.contains(u',') || field.startsWith(u'"')
           || (!field.isEmpty() && (isBlank(field.front()) || isBlank(field.back())));
}

// What must be changed of a typed text for the quiz to read it, as the writer's contract names it.
std::set<ChangeKind> neededChanges(ItemId item, const QString &text)
{
    std::set<ChangeKind> kinds;
    QString kept = Editor::singleLine(text);
    if (kept != text)
        kinds.insert(ChangeKind::LineBreaksJoined);
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const bool pair = kept[i].isHighSurrogate() && i + 1 < kept.size() && kept[i + 1].isLowSurrogate();
        if (!pair && kept[i].isSurrogate())
            kinds.insert(ChangeKind::BrokenCharacter);
        i += pair;
    }
    if (kept.size() > TestFile::longestKept) {
        kinds.insert(ChangeKind::TooLong);
        kept.truncate(TestFile::longestKept);
    }
    if (Item::of(item.question, item.part).isField() && kept.contains(u'"') && needsQuotes(kept))
        kinds.insert(ChangeKind::QuotesAsGuillemets);
    return kinds;
}

// The file's text, its byte-order mark taken off, or nullopt with why it is not the encoding it claims.
std::optional<QString> fileText(const Editor::Written &written, std::string &fault)
{
    if (written.encoding == TextDecoder::Encoding::Windows1251) {
        if (written.bytes.startsWith("\xEF\xBB\xBF"))
            fault = "Windows-1251 with a byte-order mark";
        return decodeWindows1251(written.bytes);
    }
    if (written.encoding != TextDecoder::Encoding::Utf8) {
        fault = "neither Windows-1251 nor UTF-8";
        return std::nullopt;
    }
    if (!written.bytes.startsWith("\xEF\xBB\xBF")) {
        fault = "UTF-8 without a byte-order mark";
        return std::nullopt;
    }
    // The mark is off already: a U+FEFF the title starts with is a character.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(QByteArrayView(written.bytes).sliced(3));
    if (decoder.hasError()) {
        fault = "broken UTF-8";
        return std::nullopt;
    }
    return text;
}

// Whether a test written by Editor::write and saved at path reads back as the
// writer says: every text as typed, or as its change says it was written;
// one item a line, each ended by CR LF; in Windows-1251 exactly when every
// character has a place in it and the quiz takes the bytes for it, else in
// UTF-8 with a byte-order mark, naming the characters that were not in it;
// and a run of the quiz that chooses every key scores each question that has one.
// Empty when it does; else what went wrong.
std::string roundTripFault(const Editor::Test &test, const Editor::Written &written, const QString &path)
{
    std::ostringstream fault;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(written.bytes) != written.bytes.size())
        return "cannot save the file";
    file.close();

    std::vector<QString> read;
    TestFile reader;
    try {
        reader.Open(TestSource(path));
        for (const ItemId item : readingOrder())
            read.push_back(readItem(reader, Item::of(item.question, item.part)));
    } catch (const Failure &failure) {
        return "the quiz stops at " + itemName(readingOrder()[read.size()]) + ": " + failure.message().toStdString();
    }
    if (!reader.atEnd())
        fault << "more after the last key\n";
    if (reader.encoding() != written.encoding)
        fault << "the quiz reads another encoding than the one written\n";

    // Each text as typed, or changed as a change of it says, and only where the text needs it.
    std::map<ItemId, std::vector<const Editor::Change *>> changesOf;
    ItemId last{0, Part::Text};
    for (const Editor::Change &change : written.changes) {
        const ItemId item{change.item.question(), change.item.part()};
        if (item < last)
            fault << "changes out of reading order at " << itemName(item) << '\n';
        last = item;
        changesOf[item].push_back(&change);
    }
    for (size_t i = 0; i < read.size(); ++i) {
        const ItemId item = readingOrder()[i];
        const QString text = typed(test, item);
        const auto found = changesOf.find(item);
        std::set<ChangeKind> kinds;
        if (found != changesOf.end()) {
            for (const Editor::Change *change : found->second) {
                if (!kinds.insert(change->kind).second)
                    fault << itemName(item) << ": the same change twice\n";
                if (change->typed != text)
                    fault << itemName(item) << ": the change says " << shown(change->typed) << " was typed\n";
                if (change->written != read[i])
                    fault << itemName(item) << ": the change says " << shown(change->written)
                          << " is written, the quiz reads " << shown(read[i]) << '\n';
            }
        } else if (read[i] != text) {
            fault << itemName(item) << ": typed " << shown(text) << ", the quiz reads " << shown(read[i])
                  << ", and no change says so\n";
        }
        if (kinds != neededChanges(item, text))
            fault << itemName(item) << ": " << kinds.size() << " kinds of change where " << neededChanges(item, text).size()
                  << " are needed\n";
    }

    // One item a line, each line ended by CR LF, nothing else ending one.
    std::string encodingFault;
    const std::optional<QString> text = fileText(written, encodingFault);
    if (!text)
        return fault.str() + encodingFault;
    fault << encodingFault;
    if (!text->endsWith(u"\r\n"_s))
        fault << "the last line has no CR LF\n";
    const QStringList lines = text->chopped(text->endsWith(u"\r\n"_s) ? 2 : 0).split(u"\r\n"_s);
    if (lines.size() != TestLayout::itemCount)
        fault << lines.size() << " lines\n";
    for (const QString &line : lines) {
        if (line.contains(u'\r') || line.contains(u'\n'))
            fault << "a lone CR or LF in " << shown(line) << '\n';
    }

    // Windows-1251 unless a character has no place in it or the quiz would take its bytes for another encoding.
    QString outside;
    for (const char32_t c : text->toUcs4()) {
        if (!in1251(c) && !outside.contains(character(c)))
            outside += character(c);
    }
    auto expected = TextDecoder::Encoding::Utf8;
    if (outside.isEmpty()) {
        QByteArray firstBlock = encoded1251(*text).first(qMin(text->size(), qsizetype(TestFile::blockSize)));
        expected = TextDecoder(firstBlock).encoding();
        if (expected != TextDecoder::Encoding::Windows1251)
            expected = TextDecoder::Encoding::Utf8;
    }
    if (written.encoding != expected)
        fault << (expected == TextDecoder::Encoding::Utf8 ? "Windows-1251 where UTF-8 is needed\n"
                                                            : "UTF-8 where Windows-1251 holds it all\n");
    if (written.outside1251 != outside)
        fault << "outside Windows-1251: said " << shown(written.outside1251) << ", are " << shown(outside) << '\n';

    // A run of the quiz that chooses each key: every question with one scores, one without it scores nothing.
    try {
        Examiner examiner{TestSource(path)};
        if (examiner.Begin() != read[0])
            fault << "the quiz's title differs from the reading\n";
        int keys = 0;
        for (int q = 1; q <= TestLayout::questionCount; ++q) {
            const Question question = std::get<Question>(examiner.Advance());
            const size_t first = 1 + (q - 1) * TestLayout::partCount;
            if (question.text != read[first])
                fault << "question " << q << " differs in the quiz\n";
            for (int k = 0; k < TestLayout::optionCount; ++k) {
                if (question.options[k] != read[first + 1 + k])
                    fault << "option " << k + 1 << " of question " << q << " differs in the quiz\n";
            }
            const int key = test.questions[q - 1].key;
            keys += key != 0;
            examiner.CheckAnswer(key != 0 ? key : 1 + q % TestLayout::optionCount);
        }
        const int score = std::get<Result>(examiner.Advance()).correctCount;
        if (score != keys)
            fault << "the quiz scores " << score << " of " << keys << " keys\n";
    } catch (const Failure &failure) {
        fault << "the quiz stops: " << failure.message().toStdString() << '\n';
    }
    return fault.str();
}

// ---- Thousands of tests typed at random

// A teacher typing at random: every Cyrillic letter or only those of
// Windows-1251, Latin, digits, the punctuation that means something to the
// reader, blanks and Tabs at either end, line breaks, empty texts, and in some
// tests characters Windows-1251 lacks. Typist(seed).test() makes the same test again.
class Typist
{
public:
    explicit Typist(quint32 seed) : m_random(seed)
    {
        const int mode = below(10);
        m_outside = mode < 4;
        m_asciiWithTrickyTitle = mode == 9;
    }

    Editor::Test test()
    {
        Editor::Test test;
        test.title = text(true);
        if (m_asciiWithTrickyTitle) {
            // Windows-1251 bytes that look like a byte-order mark or like UTF-8, in a test of ASCII otherwise.
            static const QString starts[] = {u"яю"_s, u"юя"_s, u"п»ї"_s, u"РџСЂРёРІРµС‚"_s, u"Рџ"_s};
            test.title = starts[below(std::size(starts))] + test.title;
        }
        for (Editor::Question &q : test.questions) {
            q.text = text(false);
            for (QString &option : q.options)
                option = text(false);
            q.key = chance(10) ? 0 : 1 + below(TestLayout::optionCount);
        }
        return test;
    }

private:
    // Not a std::uniform_int_distribution, whose numbers differ between standard libraries: a seed gives the same test everywhere.
    int below(size_t n) { return int(m_random() % n); }
    bool chance(int percent) { return below(100) < percent; }

    QString text(bool field)
    {
        QString text;
        const int length = chance(8) ? 0 : chance(1) ? TestFile::longestKept - 8 + below(16) : chance(70) ? 1 + below(15)
                                                                                                             : 16 + below(85);
        while (text.size() < length)
            text += character();
        if (chance(3)) {
            static const QString breaks[] = {u"\r"_s, u"\n"_s, u"\r\n"_s, u"\u2028"_s, u"\u2029"_s, u"\r\n\r\n"_s};
            qsizetype at = below(text.size() + 1);
            if (at > 0 && text[at - 1].isHighSurrogate())
                --at; // never between the halves of one character
            text.insert(at, breaks[below(std::size(breaks))]);
        }
        if (field && chance(10))
            text.prepend(u'"');
        if (chance(15))
            text.prepend(blanks());
        if (chance(15))
            text.append(blanks());
        return text;
    }

    QString blanks()
    {
        QString blanks;
        for (int n = 1 + below(3); n > 0; --n)
            blanks += chance(50) ? u' ' : u'\t';
        return blanks;
    }

    QString character()
    {
        if (m_asciiWithTrickyTitle)
            return QString(QChar(u' ' + below(0x7F - 0x20)));
        const int kind = below(100);
        if (kind < 40) {
            // Cyrillic: all of it, or only what Windows-1251 holds of it.
            for (;;) {
                const auto c = char16_t(0x400 + below(m_outside ? 0x100 : 0x60));
                if (m_outside || in1251(c))
                    return QString(QChar(c));
            }
        }
        if (kind < 55)
            return QString(QChar(char16_t((below(2) ? u'a' : u'A') + below(26))));
        if (kind < 62)
            return QString(QChar(char16_t(u'0' + below(10))));
        if (kind < 80) {
            static const QString punctuation = u",,,\"\"\";;«».:!?-()'№€"_s;
            return QString(punctuation[below(punctuation.size())]);
        }
        if (kind < 93)
            return QString(below(4) ? u' ' : u'\t');
        if (kind < 96 || !m_outside) {
            // Characters of Windows-1251 outside the letters: a no-break space, a soft hyphen, its unassigned byte.
            static const QString rare = u"\u00A0\u00AD\u0098…—ЁёЇїЄєІіЎў"_s;
            return QString(rare[below(rare.size())]);
        }
        // What Windows-1251 lacks: emoji, CJK, Greek, a byte-order mark, Kazakh and Tatar letters.
        static const QStringList lacking{u"😀"_s, u"😁"_s, u"🎓"_s, u"🟓"_s, u"漢"_s, u"字"_s, u"λ"_s, u"\uFEFF"_s, u"Ә"_s, u"ә"_s,
                                         u"Ң"_s, u"Һ"_s, u"ü"_s, u"\u2028x"_s};
        return lacking[below(lacking.size())];
    }

    std::mt19937 m_random;
    bool m_outside = false;
    bool m_asciiWithTrickyTitle = false;
};

class RandomTests : public testing::TestWithParam<int>
{
};

// Each seed types 500 tests; the counts at the end make sure the run went where it matters.
TEST_P(RandomTests, ReadBackAsTypedOrAsTheChangesSay)
{
    FixtureDir dir;
    const QString path = dir.path() + u"/тестирование.txt"_s;
    std::map<std::string, int> seen;
    for (int n = 0; n < 500; ++n) {
        const quint32 seed = quint32(GetParam() * 1000 + n);
        const Editor::Test test = Typist(seed).test();
        const Editor::Written written = Editor::write(test);
        const std::string fault = roundTripFault(test, written, path);
        ASSERT_TRUE(fault.empty()) << fault << "Typist(" << seed << ").test():\n" << described(test);
        ++seen[written.encoding == TextDecoder::Encoding::Windows1251 ? "Windows-1251"
               : written.outside1251.isEmpty()                         ? "UTF-8 for the bytes"
                                                                       : "UTF-8 for the characters"];
        for (const Editor::Change &change : written.changes)
            ++seen["change " + std::to_string(int(change.kind))];
    }
    std::ostringstream counts;
    for (const auto &[what, count] : seen)
        counts << what << ": " << count << '\n';
    EXPECT_GE(seen["Windows-1251"], 100) << counts.str();
    EXPECT_GE(seen["UTF-8 for the characters"], 100) << counts.str();
    EXPECT_GE(seen["UTF-8 for the bytes"], 5) << counts.str();
    for (const ChangeKind kind : {ChangeKind::QuotesAsGuillemets, ChangeKind::LineBreaksJoined, ChangeKind::TooLong})
        EXPECT_GE(seen["change " + std::to_string(int(kind))], 10) << counts.str();
}

INSTANTIATE_TEST_SUITE_P(Writer, RandomTests, testing::Range(1, 9));

// ---- The hard cases, by hand

// A test that fits Windows-1251: title "Тест", "Вопрос n", options "Ответ n.k", keys 1 to 4 in turn.
Editor::Test plainTest()
{
    Editor::Test test;
    test.title = u"Тест"_s;
    for (int q = 1; q <= TestLayout::questionCount; ++q) {
        Editor::Question &question = test.questions[q - 1];
        question.text = u"Вопрос %1"_s.arg(q);
        for (int k = 1; k <= TestLayout::optionCount; ++k)
            question.options[k - 1] = u"Ответ %1.%2"_s.arg(q).arg(k);
        question.key = 1 + (q - 1) % TestLayout::optionCount;
    }
    return test;
}

// The same in ASCII alone.
Editor::Test asciiTest()
{
    Editor::Test test = plainTest();
    test.title = u"Test"_s;
    for (int q = 1; q <= TestLayout::questionCount; ++q) {
        Editor::Question &question = test.questions[q - 1];
        question.text = u"Question %1"_s.arg(q);
        for (int k = 1; k <= TestLayout::optionCount; ++k)
            question.options[k - 1] = u"Answer %1.%2"_s.arg(q).arg(k);
    }
    return test;
}

struct Expected
{
    ItemId item;
    QString read;
};

struct HardCase
{
    const char *name;
    std::function<Editor::Test()> test;
    std::vector<Expected> read;                                 // what the quiz reads of the items changed
    std::vector<std::tuple<int, int, ChangeKind>> changes = {};  // every change, in order
    TextDecoder::Encoding encoding = TextDecoder::Encoding::Windows1251;
    QString outside1251 = {};
    std::optional<bool> titleQuoted = {}; // whether the title's line is the title in double quotes
};

void PrintTo(const HardCase &c, std::ostream *out)
{
    *out << c.name;
}

class HardCases : public testing::TestWithParam<HardCase>
{
};

TEST_P(HardCases, ReadBackAsExpected)
{
    const HardCase &c = GetParam();
    const Editor::Test test = c.test();
    const Editor::Written written = Editor::write(test);
    FixtureDir dir;
    const QString path = dir.path() + u"/тестирование.txt"_s;
    const std::string fault = roundTripFault(test, written, path);
    ASSERT_TRUE(fault.empty()) << fault << described(test);

    TestFile file;
    file.Open(TestSource(path));
    std::map<ItemId, QString> read;
    for (const ItemId item : readingOrder())
        read[item] = readItem(file, Item::of(item.question, item.part));
    for (const Expected &e : c.read)
        EXPECT_EQ(read[e.item], e.read) << itemName(e.item);

    // Reading order is roundTripFault's to check; within an item any order will do.
    std::vector<std::tuple<int, int, ChangeKind>> changes;
    for (const Editor::Change &change : written.changes)
        changes.emplace_back(change.item.question(), change.item.part(), change.kind);
    std::vector<std::tuple<int, int, ChangeKind>> expected = c.changes;
    std::sort(changes.begin(), changes.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(written.encoding, c.encoding);
    EXPECT_EQ(written.outside1251, c.outside1251);
    if (c.titleQuoted) {
        std::string fault;
        const QString titleLine = fileText(written, fault).value_or(QString()).section(u"\r\n"_s, 0, 0);
        const QString readTitle = read[ItemId{0, Part::Text}];
        EXPECT_EQ(titleLine, *c.titleQuoted ? u'"' + readTitle + u'"' : readTitle);
    }
}

// The test with one edit.
std::function<Editor::Test()> with(std::function<void(Editor::Test &)> edit, std::function<Editor::Test()> base = plainTest)
{
    return [edit, base] {
        Editor::Test test = base();
        edit(test);
        return test;
    };
}

const ItemId title{0, Part::Text};
constexpr auto utf8 = TextDecoder::Encoding::Utf8;
constexpr auto windows = TextDecoder::Encoding::Windows1251;

INSTANTIATE_TEST_SUITE_P(Writer, HardCases, testing::Values(
    HardCase{"CommaInTitle", with([](Editor::Test &t) { t.title = u"Тест по географии, 6 класс"_s; }),
             {{title, u"Тест по географии, 6 класс"_s}}, {}, windows, {}, true},
    // Quotes the title needs no quotes for stay as typed; only a quoted one cannot hold them.
    HardCase{"QuotesInATitleThatNeedsNoQuotes", with([](Editor::Test &t) { t.title = u"Тест \"Природа России\""_s; }),
             {{title, u"Тест \"Природа России\""_s}}, {}, windows, {}, false},
    HardCase{"QuotesInsideAQuotedTitle", with([](Editor::Test &t) { t.title = u"Тест \"Природа России\", 6 класс"_s; }),
             {{title, u"Тест «Природа России», 6 класс"_s}}, {{0, Part::Text, ChangeKind::QuotesAsGuillemets}},
             windows, {}, true},
    HardCase{"TitleStartingWithAQuote", with([](Editor::Test &t) { t.title = u"\"Природа России\" — тест"_s; }),
             {{title, u"«Природа России» — тест"_s}}, {{0, Part::Text, ChangeKind::QuotesAsGuillemets}}},
    HardCase{"BlanksAndTabsAtTheEndsOfTheTitle", with([](Editor::Test &t) { t.title = u" \tТест\t "_s; }),
             {{title, u" \tТест\t "_s}}, {}, windows, {}, true},
    HardCase{"TitleOnlyBlanks", with([](Editor::Test &t) { t.title = u"  \t "_s; }), {{title, u"  \t "_s}}, {},
             windows, {}, true},
    HardCase{"EmptyTitle", with([](Editor::Test &t) { t.title.clear(); }), {{title, u""_s}}, {}, windows, {}, false},
    // Texts and options are whole lines: commas, quotes and blanks in them are the quiz's as they are.
    HardCase{"TextsThatLookLikeFields", with([](Editor::Test &t) {
                 t.questions[0].text = u"\"Да\", сказал он"_s;
                 t.questions[0].options[1] = u" 3, "_s;
                 t.questions[0].options[2] = u"\t\"\t"_s;
             }),
             {{{1, Part::Text}, u"\"Да\", сказал он"_s}, {{1, Part::Option2}, u" 3, "_s}, {{1, Part::Option3}, u"\t\"\t"_s}}},
    HardCase{"LineBreaks", with([](Editor::Test &t) {
                 t.title = u"Тест\r\nпо\nинформатике"_s;
                 t.questions[1].text = u"Сколько\rбудет\u2028два?"_s;
                 t.questions[1].options[0] = u"Да\n\nНет"_s;
                 t.questions[1].options[3] = u"\r\nв начале и в конце\r\n\r\n"_s;
             }),
             {{title, u"Тест по информатике"_s}, {{2, Part::Text}, u"Сколько будет два?"_s},
              {{2, Part::Option1}, u"Да Нет"_s}, {{2, Part::Option4}, u" в начале и в конце "_s}},
             {{0, Part::Text, ChangeKind::LineBreaksJoined}, {2, Part::Text, ChangeKind::LineBreaksJoined},
              {2, Part::Option1, ChangeKind::LineBreaksJoined}, {2, Part::Option4, ChangeKind::LineBreaksJoined}}},
    // Joined, the title has blanks at its end and a comma: quoted, and its quotes become guillemets.
    HardCase{"LineBreakAndQuotesInTheTitle", with([](Editor::Test &t) { t.title = u"\"Тест\", 6 класс\r\n"_s; }),
             {{title, u"«Тест», 6 класс "_s}},
             {{0, Part::Text, ChangeKind::QuotesAsGuillemets}, {0, Part::Text, ChangeKind::LineBreaksJoined}}},
    // Windows-1251 bytes that start like a byte-order mark: FF FE, FE FF, EF BB BF.
    HardCase{"TitleLikeAUtf16LeMark", with([](Editor::Test &t) { t.title = u"яю тест"_s; }),
             {{title, u"яю тест"_s}}, {}, utf8},
    HardCase{"TitleLikeAUtf16BeMark", with([](Editor::Test &t) { t.title = u"юя тест"_s; }),
             {{title, u"юя тест"_s}}, {}, utf8},
    HardCase{"TitleLikeAUtf8Mark", with([](Editor::Test &t) { t.title = u"п»ї тест"_s; }),
             {{title, u"п»ї тест"_s}}, {}, utf8},
    // «Привет» in UTF-8, read as Windows-1251: in a test of ASCII otherwise the whole file is valid UTF-8.
    HardCase{"Windows1251BytesValidAsUtf8",
             with([](Editor::Test &t) { t.title = u"РџСЂРёРІРµС‚"_s; }, asciiTest),
             {{title, u"РџСЂРёРІРµС‚"_s}}, {}, utf8},
    HardCase{"Windows1251BytesValidAsUtf8AmongOthers", with([](Editor::Test &t) { t.title = u"РџСЂРёРІРµС‚"_s; }),
             {{title, u"РџСЂРёРІРµС‚"_s}}, {}, windows},
    // The first block alone decides: Cyrillic after it does not make the file Windows-1251 to the quiz.
    HardCase{"Windows1251BytesValidAsUtf8InTheFirstBlock", with([](Editor::Test &t) {
                 t.title = u"РџСЂРёРІРµС‚"_s;
                 for (int q = 0; q < 4; ++q) {
                     for (QString &option : t.questions[q].options)
                         option = QString(TestFile::longestKept, u'a');
                 }
                 t.questions[9].options[3] = u"Ответ"_s;
             }, asciiTest),
             {{title, u"РџСЂРёРІРµС‚"_s}, {{10, Part::Option4}, u"Ответ"_s}}, {}, utf8},
    HardCase{"CharactersOutsideWindows1251", with([](Editor::Test &t) {
                 t.title = u"Тест Ә € № ё"_s;
                 t.questions[0].text = u"漢字 😀 Ә"_s;
                 t.questions[4].options[2] = u"😀🎓"_s;
             }),
             {{title, u"Тест Ә € № ё"_s}, {{1, Part::Text}, u"漢字 😀 Ә"_s}, {{5, Part::Option3}, u"😀🎓"_s}}, {},
             utf8, u"Ә漢字😀🎓"_s},
    // After the file's own mark, a U+FEFF that starts the title is the title's.
    HardCase{"TitleStartingWithAByteOrderMark", with([](Editor::Test &t) { t.title = u"\uFEFFТест"_s; }),
             {{title, u"\uFEFFТест"_s}}, {}, utf8, u"\uFEFF"_s},
    // Each character once, though two of them share the first or the second half of their surrogate pair.
    HardCase{"CharactersOutsideWindows1251SharingHalves", with([](Editor::Test &t) { t.questions[0].text = u"😀😁🎓🟓😀"_s; }),
             {{{1, Part::Text}, u"😀😁🎓🟓😀"_s}}, {}, utf8, u"😀😁🎓🟓"_s},
    HardCase{"TextTooLong", with([](Editor::Test &t) { t.questions[0].text = QString(5000, u'ж'); }),
             {{{1, Part::Text}, QString(TestFile::longestKept, u'ж')}}, {{1, Part::Text, ChangeKind::TooLong}}},
    // Cut, the title ends in blanks: quoted, so that they stay.
    HardCase{"TitleTooLongCutAtBlanks",
             with([](Editor::Test &t) { t.title = QString(TestFile::longestKept - 2, u'т') + u"   , хвост"_s; }),
             {{title, QString(TestFile::longestKept - 2, u'т') + u"  "_s}}, {{0, Part::Text, ChangeKind::TooLong}},
             windows, {}, true},
    // Half a character shows as none.
    HardCase{"TooLongCutInsideACharacter",
             with([](Editor::Test &t) { t.questions[2].options[0] = QString(TestFile::longestKept - 1, u'a') + u"😀b"_s; }),
             {{{3, Part::Option1}, QString(TestFile::longestKept - 1, u'a')}}, {{3, Part::Option1, ChangeKind::TooLong}},
             windows},
    // Half of a surrogate pair, as text pasted from a broken source may hold: no encoding keeps it.
    HardCase{"LoneHalvesOfCharacters", with([](Editor::Test &t) {
                 t.questions[0].text = u"Вопрос "_s + QChar(0xD83D);
                 t.questions[0].options[1] = QChar(0xDE00) + u" ответ 😀"_s;
             }),
             {{{1, Part::Text}, u"Вопрос \uFFFD"_s}, {{1, Part::Option2}, u"\uFFFD ответ 😀"_s}},
             {{1, Part::Text, ChangeKind::BrokenCharacter}, {1, Part::Option2, ChangeKind::BrokenCharacter}},
             utf8, u"\uFFFD😀"_s},
    HardCase{"ExactlyAsLongAsKept", with([](Editor::Test &t) { t.title = QString(TestFile::longestKept, u'я'); }),
             {{title, QString(TestFile::longestKept, u'я')}}},
    // No key chosen: an empty key line, that scores nothing and keeps the rest in step.
    HardCase{"NoKeyChosen", with([](Editor::Test &t) { t.questions[2].key = 0; }),
             {{{3, Part::Key}, u""_s}, {{4, Part::Text}, u"Вопрос 4"_s}}},
    HardCase{"NothingTyped", [] { return Editor::Test(); }, {{title, u""_s}, {{10, Part::Key}, u""_s}}}
), CaseName());

TEST(Writer, TheExampleGoesInWindows1251AsNotepadSavesIt)
{
    const Editor::Test test = plainTest();
    const Editor::Written written = Editor::write(test);
    QStringList lines{test.title};
    for (const Editor::Question &q : test.questions)
        lines << q.text << q.options[0] << q.options[1] << q.options[2] << q.options[3] << QString::number(q.key);
    EXPECT_EQ(written.bytes, windows1251(crlfLines(lines)));
    EXPECT_TRUE(written.changes.empty());
}

// ---- Single lines

struct SingleLineCase
{
    const char *name;
    QString text;
    QString line;
};

void PrintTo(const SingleLineCase &c, std::ostream *out)
{
    *out << c.name;
}

class SingleLine : public testing::TestWithParam<SingleLineCase>
{
};

TEST_P(SingleLine, JoinsEachRunOfLineBreaksWithOneBlank)
{
    EXPECT_EQ(Editor::singleLine(GetParam().text), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Writer, SingleLine, testing::Values(
    SingleLineCase{"Empty", u""_s, u""_s},
    SingleLineCase{"NoBreak", u"  Тест,\t«6» класс "_s, u"  Тест,\t«6» класс "_s},
    SingleLineCase{"CrLf", u"один\r\nдва"_s, u"один два"_s},
    SingleLineCase{"LoneCr", u"один\rдва"_s, u"один два"_s},
    SingleLineCase{"LoneLf", u"один\nдва"_s, u"один два"_s},
    SingleLineCase{"LineSeparator", u"один\u2028два"_s, u"один два"_s},
    SingleLineCase{"ParagraphSeparator", u"один\u2029два"_s, u"один два"_s},
    SingleLineCase{"OtherBreaksOfUnicode", u"один\u000Bдва\u000Cтри\u0085четыре"_s, u"один два три четыре"_s},
    SingleLineCase{"ARunOfMixedBreaks", u"один\r\n\n\r\u2028\r\nдва"_s, u"один два"_s},
    SingleLineCase{"TwoRuns", u"один\n\nдва\r\nтри"_s, u"один два три"_s},
    SingleLineCase{"BlanksBesideTheBreakStay", u"один \r\n\tдва"_s, u"один  \tдва"_s},
    SingleLineCase{"BreaksAtTheEnds", u"\r\nодин\n"_s, u" один "_s},
    SingleLineCase{"OnlyBreaks", u"\r\n\r\n"_s, u" "_s}
), CaseName());

// ---- The form's items

TEST(TestText, GivesAndTakesEachItemByItsPlace)
{
    Editor::Test test;
    for (const ItemId item : readingOrder()) {
        const QString text = item.part == Part::Key ? QString::number(1 + item.question % 4)
                                                    : u"%1.%2"_s.arg(item.question).arg(item.part);
        test.setText(Item::of(item.question, item.part), text);
    }
    for (const ItemId item : readingOrder()) {
        EXPECT_EQ(test.text(Item::of(item.question, item.part)), typed(test, item)) << itemName(item);
        if (item.part != Part::Key) {
            EXPECT_EQ(typed(test, item), u"%1.%2"_s.arg(item.question).arg(item.part)) << itemName(item);
        }
    }
    EXPECT_EQ(test.questions[2].key, 4);

    // Only a digit from 1 to 4 is a key.
    for (const QString &key : {u"0"_s, u"5"_s, u"3."_s, u" 3"_s, u"03"_s, u"３"_s, u""_s}) {
        test.setText(Item::key(5), u"2"_s);
        test.setText(Item::key(5), key);
        EXPECT_EQ(test.questions[4].key, 0) << key.toStdString();
        EXPECT_EQ(test.text(Item::key(5)), u""_s) << key.toStdString();
    }
}

} // namespace
