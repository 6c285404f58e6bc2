#include "alignment.h"

#include "failure.h"
#include "item.h"
#include "testfile.h"
#include "textdecoder.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace Checker {

using namespace TestLayout;

namespace {

// A test has 61 lines; a file far longer is explained no further, and not mended.
constexpr qsizetype maxLines = 10'000;

} // namespace

// Decoded as the quiz decodes the file, by the same decoder, a block at a time.
EditorText editorText(const FileBytes &file, std::optional<CodePage> page)
{
    EditorText result;
    result.whole = file.whole;
    QString text;
    if (page) {
        text = decodeCodePage(*page, file.bytes);
    } else {
        QByteArray block = file.bytes.left(TestFile::blockSize); // the first block decides the encoding, as for the quiz
        TextDecoder decoder(block);
        const bool all = file.bytes.size() <= TestFile::blockSize;
        text = decoder.decode(block, all && file.whole);
        if (!all)
            text += decoder.decode(QByteArrayView(file.bytes).sliced(TestFile::blockSize), file.whole);
    }

    std::vector<Line> &lines = result.lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        if (qsizetype(lines.size()) == maxLines) {
            result.whole = false;
            return result;
        }
        lines.push_back({text.mid(start, i - start), text[i] == u'\n' ? Line::End::Lf : Line::End::Cr});
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size()) {
        if (qsizetype(lines.size()) == maxLines)
            result.whole = false;
        else
            lines.push_back({text.mid(start), Line::End::None});
    }
    return result;
}

// The no-break space Word puts in, the soft hyphen, the Tab and the zero-width
// characters: wording.cpp names each of them.
bool isInvisible(QChar c)
{
    switch (c.unicode()) {
    case 0x00A0:
    case 0x00AD:
    case 0x0009:
    case 0x200B:
    case 0x200C:
    case 0x200D:
    case 0x2060:
    case 0xFEFF:
        return true;
    }
    return false;
}

QString withoutInvisible(const QString &text)
{
    QString visible;
    for (const QChar c : text) {
        if (!isInvisible(c))
            visible += c;
    }
    return visible;
}

// The option a teacher meant by a key line that cannot score as it is:
// "3.", "3)", "«3»", "03", "в", a digit beside an invisible character.
std::optional<int> meantOption(const QString &text)
{
    QString t = withoutInvisible(text).trimmed();
    if (const qsizetype comma = t.indexOf(u','); comma >= 0)
        t = t.left(comma).trimmed();
    static const QString around = QStringLiteral("\"'«»");
    static const QString after = QStringLiteral("\"'«».):;");
    while (!t.isEmpty() && around.contains(t.front()))
        t.remove(0, 1);
    while (!t.isEmpty() && after.contains(t.back()))
        t.chop(1);
    t = t.trimmed();
    if (t.size() == 1 && t[0].isLetter()) {
        static const QString letters = QStringLiteral("абвгabcd");
        const qsizetype at = letters.indexOf(t[0].toLower());
        if (at >= 0)
            return int(at % optionCount) + 1;
    }
    if (t.isEmpty() || t.size() > 2 || !std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    int number = 0;
    for (const QChar c : std::as_const(t))
        number = number * 10 + c.digitValue();
    if (number >= 1 && number <= optionCount)
        return number;
    return std::nullopt;
}

bool isBlank(const QString &text)
{
    return withoutInvisible(text).trimmed().isEmpty();
}

// ---- Which line the teacher meant as which item
//
// The lines are matched to the 61 items of a test with the fewest and
// cheapest departures: a blank or extra line, a missing line, a line that
// does not look like the item it stands for. Options may well be numbers, so a
// digit among the options costs little; a key line that is plain text costs
// much. The departures left are what the teacher wrote differently from a
// test, each at its own line, whatever the quiz then makes of the rest.


Shape shapeOf(const QString &text)
{
    if (isBlank(text))
        return Shape::Blank;
    const QString t = text.trimmed();
    if (t.size() == 1 && t[0] >= u'1' && t[0] <= u'4')
        return Shape::Key;
    if (meantOption(text))
        return Shape::KeyLike;
    if (std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
        return Shape::Number;
    // «Вопрос 1», «Задание №2.»: how a teacher heads a question on paper.
    static const QRegularExpression heading(QStringLiteral("^(вопрос|задание|задача)\\s*(№\\s*)?\\d{1,2}\\s*[.:)]?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (heading.match(t).hasMatch())
        return Shape::Heading;
    return t.endsWith(u'?') ? Shape::Question : Shape::Text;
}

namespace {

// In a file whose questions are headed («Вопрос 1» before each), a heading is
// no question's text but one more heading.
int matchCost(int slot, Shape shape, bool headed)
{
    if (Item::at(slot).isKey()) {
        switch (shape) {
        case Shape::Key:
            return 0;
        case Shape::KeyLike:
            return 10;
        case Shape::Number:
        case Shape::Blank:
            return 20;
        case Shape::Heading:
        case Shape::Question:
        case Shape::Text:
            return 50;
        }
    }
    switch (shape) {
    case Shape::Text:
        return 0;
    case Shape::Question: // a question's text, rarely an option or a title
        return Item::at(slot).isOption() ? 6 : Item::at(slot).isTitle() ? 4 : 0;
    case Shape::Heading: // a question may well be «Вопрос 1»
        return headed ? 50 : 0;
    case Shape::Key:
    case Shape::KeyLike:
    case Shape::Number: // an option may well be a number; a question or a title hardly
        return Item::at(slot).isOption() ? 3 : 12;
    case Shape::Blank:
        return 15;
    }
    Q_UNREACHABLE();
}

// A blank line, or a heading a teacher put before a question, is the cheapest
// departure, being the likeliest. A heading costs nothing where it stands for
// a question's text, so only a file with lines to spare has headings; and a
// heading passed over with a key then missing costs more than a key line of
// plain text, so that in a test whose questions are «Вопрос 1», «Вопрос 2»… a
// wrong key stays a wrong key. A question short of a line whose last line is
// a digit keeps that digit as its key, as a key missing costs more than an
// option missing and a digit among options.
int extraCost(Shape shape)
{
    return shape == Shape::Blank ? 8 : shape == Shape::Heading ? 16 : 30;
}

int missingCost(int slot)
{
    return slot == 0 ? 25 : Item::at(slot).isKey() ? 35 : Item::at(slot).part() == Text ? 31 : 30;
}

constexpr int endedCost = 5; // per item missing after the file's last line



// The lines matched to the items of a test; keyless, to a test that has no key lines at all.
// Without departures in one question, when asked: no item of it missing, no line but a blank one passed over in it.
Alignment alignTo(const std::vector<Shape> &shapes, bool keyless, bool headed, std::optional<int> inStep = std::nullopt)
{
    std::vector<int> wanted; // the items looked for, in order
    for (int item = 0; item < itemCount; ++item) {
        if (!(keyless && Item::at(item).isKey()))
            wanted.push_back(item);
    }
    const int n = int(wanted.size());
    const int m = int(shapes.size());
    enum Step : char { None, Match, Extra, Missing };
    const int infinity = std::numeric_limits<int>::max() / 2;
    std::vector<std::vector<int>> cost(n + 1, std::vector<int>(m + 1, infinity));
    std::vector<std::vector<char>> step(n + 1, std::vector<char>(m + 1, None));
    cost[0][0] = 0;
    const auto relax = [&](int s, int r, int c, Step how) {
        if (c < cost[s][r]) {
            cost[s][r] = c;
            step[s][r] = how;
        }
    };
    for (int s = 0; s <= n; ++s) {
        for (int r = 0; r <= m; ++r) {
            const int here = cost[s][r];
            if (here >= infinity)
                continue;
            if (s < n && r < m)
                relax(s + 1, r + 1, here + matchCost(wanted[s], shapes[r], headed), Match);
            const bool kept = s < n && inStep == Item::at(wanted[s]).question();
            if (r < m && !(kept && shapes[r] != Shape::Blank))
                relax(s, r + 1, here + (s == n ? 0 : extraCost(shapes[r])), Extra);
            if (s < n && !(kept && r < m))
                relax(s + 1, r, here + (r == m ? endedCost : missingCost(wanted[s])), Missing);
        }
    }
    Alignment a;
    a.lineOf.fill(-1);
    a.keyless = keyless;
    a.headed = headed;
    a.cost = cost[n][m];
    if (a.cost >= infinity)
        return a; // no reading without the departures forbidden: lineOf stays empty
    int s = n;
    int r = m;
    while (s > 0 || r > 0) {
        switch (step[s][r]) {
        case Match:
            --s;
            a.lineOf[wanted[s]] = --r;
            break;
        case Extra:
            --r;
            if (s < n)
                a.extra.insert(a.extra.begin(), {r, s < n ? wanted[s] : itemCount});
            break;
        case Missing:
            --s;
            if (r == m)
                ++a.ended;
            break;
        default:
            Q_UNREACHABLE();
        }
    }
    for (const int line : a.lineOf)
        a.testEnd = std::max(a.testEnd, line + 1);
    for (const auto &extra : a.extra)
        a.testEnd = std::max(a.testEnd, extra.first + 1);
    return a;
}

} // namespace


// How teachers mark the right option when they leave out the key lines.
bool isMarked(const QString &line)
{
    const QString t = line.trimmed();
    return t.size() > 1 && (t.startsWith(u'*') || t.endsWith(u'*') || t.startsWith(u'+') || t.endsWith(u'+'));
}

namespace {

// A test written without key lines has its right options marked some other
// way; it is taken for one only when that fits its lines clearly better.
constexpr int keylessCost = 20;

} // namespace


Alignment align(const std::vector<Line> &lines)
{
    std::vector<Shape> shapes;
    for (const Line &line : lines)
        shapes.push_back(shapeOf(line.text));
    Alignment withKeys = alignTo(shapes, false, false);
    if (withKeys.cost == 0)
        return withKeys;
    const auto headings = std::count_if(withKeys.extra.begin(), withKeys.extra.end(), [&](const auto &extra) {
        return shapes[size_t(extra.first)] == Shape::Heading;
    });
    if (headings >= 2)
        withKeys = alignTo(shapes, false, true);
    const auto marked = std::count_if(lines.begin(), lines.end(), [](const Line &l) { return isMarked(l.text); });
    if (marked * 2 < questionCount)
        return withKeys;
    const Alignment keyless = alignTo(shapes, true, false);
    return keyless.ended == 0 && keyless.cost + keylessCost < withKeys.cost ? keyless : withKeys;
}

namespace {

// A reading is sure of a departure only when every reading without it costs
// clearly more: as much as a digit among the options, a blank line passed
// over and a little more.
constexpr int doubtMargin = 10;
// Past so many questions with departures, a file is far from a test, and
// which of its lines are meant as what is the teacher's to say anyway.
constexpr int doubtsLooked = 6;

// The item each line is read as, by line index: -1 for a line no item takes.
std::vector<int> itemsOfLines(const Alignment &a, size_t lineCount)
{
    std::vector<int> item(lineCount, -1);
    for (int slot = 0; slot < itemCount; ++slot) {
        if (a.lineOf[size_t(slot)] >= 0)
            item[size_t(a.lineOf[size_t(slot)])] = slot;
    }
    return item;
}

} // namespace

std::vector<Doubt> doubts(const std::vector<Line> &lines, const Alignment &best)
{
    std::vector<Shape> shapes;
    for (const Line &line : lines)
        shapes.push_back(shapeOf(line.text));
    // The questions the best reading departs in: an item missing, or a line passed over before one.
    std::vector<int> questions;
    const auto departsIn = [&](int question) {
        if (std::find(questions.begin(), questions.end(), question) == questions.end())
            questions.push_back(question);
    };
    for (int slot = 0; slot < itemCount - best.ended; ++slot) {
        if (best.lineOf[size_t(slot)] < 0 && !(best.keyless && Item::at(slot).isKey()))
            departsIn(Item::at(slot).question());
    }
    for (const auto &[line, before] : best.extra) {
        if (before < itemCount && shapes[size_t(line)] != Shape::Blank)
            departsIn(Item::at(before).question());
    }
    std::sort(questions.begin(), questions.end());
    if (questions.size() > size_t(doubtsLooked))
        questions.resize(size_t(doubtsLooked));
    const std::vector<int> read = itemsOfLines(best, lines.size());
    std::vector<Doubt> found;
    for (const int question : questions) {
        const Alignment other = alignTo(shapes, best.keyless, best.headed, question);
        if (other.cost - best.cost >= doubtMargin)
            continue;
        // Two readings that make the same test of the lines (a line written twice, either one passed over) are one.
        const auto textOf = [&](const Alignment &reading, int slot) {
            const int line = reading.lineOf[size_t(slot)];
            return line < 0 ? QString() : lines[size_t(line)].text.trimmed();
        };
        bool same = true;
        for (int slot = 0; slot < itemCount && same; ++slot)
            same = textOf(best, slot) == textOf(other, slot);
        if (same)
            continue;
        const std::vector<int> otherRead = itemsOfLines(other, lines.size());
        int first = -1;
        int last = -1;
        for (size_t at = 0; at < lines.size(); ++at) {
            if (read[at] != otherRead[at]) {
                first = first < 0 ? int(at) : first;
                last = int(at);
            }
        }
        const bool told = std::any_of(found.begin(), found.end(),
                                      [&](const Doubt &d) { return first <= d.lastLine && last >= d.firstLine; });
        if (first >= 0 && !told)
            found.push_back({question, first, last, other});
    }
    return found;
}

} // namespace Checker
