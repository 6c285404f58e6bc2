#include "checker.h"

#include "alignment.h"

#include "failure.h"
#include "mending.h"
#include "nearmisses.h"

#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>

namespace Checker {

bool Finding::isNote() const
{
    return std::visit([](const auto &k) { return k.weight == Weight::Note; }, kind);
}

bool Finding::aboutTheFile() const
{
    return std::visit([](const auto &k) { return k.aboutTheFile; }, kind);
}

Item Finding::about() const
{
    return std::visit([](const auto &k) { return k.about(); }, kind);
}

namespace {

using namespace TestLayout;

// ---- Findings

// How a cause moves what follows it, said once, at the first cause.
enum class Moves { Nothing, Later, Earlier };

struct Cause
{
    Finding finding;
    Moves moves = Moves::Nothing;
};

// What the cause moves: the first item the quiz then reads out of place, and
// where it reads every item in its place again, as when a comma in a line it
// reads as a key makes two items of one line.
Shift shiftOf(const Cause &cause, const Report &report, const std::optional<Alignment> &layout)
{
    Shift shift{.later = cause.moves == Moves::Later};
    if (!layout)
        return shift;
    const auto inPlace = [&](size_t i) { return report.items[i].line == layout->lineOf[i] + 1; };
    for (size_t i = 0; i < report.items.size(); ++i) {
        if (report.items[i].line > cause.finding.line && !inPlace(i)) {
            shift.example = report.items[i];
            size_t back = report.items.size();
            while (back > i + 1 && inPlace(back - 1))
                --back;
            if (back < report.items.size())
                shift.backInStep = report.items[back].line;
            break;
        }
    }
    return shift;
}

// A title line the quiz reads whole: ASCII double quotes inside become «»,
// and the whole is put in double quotes when it holds a comma. Quotes around
// the whole line are the teacher's own for its comma, not a name inside it.
QString mendedTitle(const QString &line)
{
    QString written = line.trimmed();
    if (written.size() > 1 && written.startsWith(u'"') && written.endsWith(u'"'))
        written = written.mid(1, written.size() - 2);
    QString title = TestLayout::quotesAsGuillemets(written);
    if (written.count(u'"') % 2 != 0) // a quote never closed: it was meant as none
        title.remove(title.lastIndexOf(u'«'), 1);
    title = title.trimmed();
    return title.contains(u',') ? u'"' + title + u'"' : title;
}

Edit replace(qint64 line, const QString &text)
{
    return {Edit::Action::Replace, line, text};
}

// Why a key the quiz reads in step cannot score, and what to write instead.
Finding badKey(const ReadItem &key, const QString &lineText)
{
    Finding::BadKey bad{.question = key.item.question(), .value = key.value, .written = lineText, .mended = {},
                        .characters = {}};
    // What a teacher cannot tell from what the quiz takes: the invisible, and digits of other scripts («３», «٣»).
    for (const QChar c : lineText) {
        if ((isInvisible(c) || (c.isDigit() && c.unicode() > 0x7F)) && !bad.characters.contains(c))
            bad.characters += c;
    }
    std::vector<Edit> edits;
    if (const std::optional<int> meant = meantOption(key.value)) {
        bad.mended = QString::number(*meant);
        edits.push_back(replace(key.line, bad.mended));
    }
    return {bad, key.line, edits};
}

// What a line that opens with double quotes holds after they close, which
// the quiz passes over; empty for any other line.
QString afterTheQuotes(const QString &line)
{
    const QString t = line.trimmed();
    const qsizetype close = t.startsWith(u'"') ? t.indexOf(u'"', 1) : -1;
    return close > 0 ? t.mid(close + 1).trimmed() : QString();
}

// The line index of an item in the layout, -1 when it is missing.
int lineIndexOf(const Alignment &a, Item item)
{
    return a.lineOf[size_t(item.index())];
}

// The option of question q marked as the right one, if exactly one is.
std::optional<int> starred(const std::vector<Line> &lines, const Alignment &a, int question)
{
    std::optional<int> found;
    for (int option = 1; option <= optionCount; ++option) {
        const int at = lineIndexOf(a, Item::option(question, option));
        if (at < 0)
            return std::nullopt;
        if (isMarked(lines[size_t(at)].text)) {
            if (found)
                return std::nullopt;
            found = option;
        }
    }
    return found;
}

QChar markOf(const QString &text)
{
    const QString t = text.trimmed();
    return t.startsWith(u'*') || t.endsWith(u'*') ? u'*' : u'+';
}

QString withoutMark(const QString &text)
{
    const QChar mark = markOf(text);
    QString t = text.trimmed();
    while (t.startsWith(mark))
        t.remove(0, 1);
    while (t.endsWith(mark))
        t.chop(1);
    return t.trimmed();
}

// The edits that take a question's mark off its right option and put its key after option 4.
std::vector<Edit> keyFromMark(const std::vector<Line> &lines, const Alignment &a, int question, int option)
{
    const int optionLine = lineIndexOf(a, Item::option(question, option));
    const qint64 after = lineIndexOf(a, Item::option(question, optionCount)) + 1;
    return {replace(optionLine + 1, withoutMark(lines[size_t(optionLine)].text)),
            {Edit::Action::Insert, after + 1, QString::number(option)}};
}

// Where a question lacks missing lines, one of its lines that holds as many
// Tabs between texts is most likely those lines joined; a key joined to its
// option ends in the key. The Tabs become line ends.
std::optional<Finding> joinedByTab(const std::vector<Line> &lines, const Alignment &a, Item first, int missing)
{
    const int question = first.question();
    for (int slot = Item::option(question, optionCount).index(); slot >= Item::text(question).index(); --slot) {
        const int at = a.lineOf[size_t(slot)];
        if (at < 0)
            continue;
        const QString &text = lines[size_t(at)].text;
        const QStringList pieces = text.trimmed().split(u'\t');
        if (pieces.size() != missing + 1
            || std::any_of(pieces.begin(), pieces.end(), [](const QString &p) { return p.trimmed().isEmpty(); })
            || (first.isKey() && shapeOf(pieces.back()) != Shape::Key))
            continue;
        const qint64 line = at + 1;
        std::vector<Edit> edits{replace(line, pieces.front().trimmed())};
        for (qsizetype i = 1; i < pieces.size(); ++i)
            edits.push_back({Edit::Action::Insert, line + 1, pieces[i].trimmed()});
        return Finding{Finding::JoinedByTab{.missing = first, .written = text, .count = missing}, line, edits};
    }
    return std::nullopt;
}

std::optional<ReadItem> itemAtLine(const Report &report, qint64 line)
{
    const auto read = std::find_if(report.items.begin(), report.items.end(),
                                   [line](const ReadItem &i) { return i.line <= line && line <= i.lastLine; });
    return read == report.items.end() ? std::nullopt : std::optional<ReadItem>(*read);
}

// ---- The layout's departures, each at its own line

// The lines of the explanation and what it is of: the file's lines, how they
// match the items, and what the quiz reads.
struct Layout
{
    const std::vector<Line> &lines;
    const Alignment &a;
    const Report &report;

    qint64 lineOf(Item item) const { return qint64(lineIndexOf(a, item)) + 1; } // 0 when missing
};

// Lines no item takes: headings before questions (all of them one cause, the
// teacher's habit), blank lines, a line before the title, and lines too many
// in a question, of which only the teacher knows which is the extra one.
void extraLines(const Layout &l, std::vector<Cause> &causes)
{
    std::map<int, int> extraIn; // extra lines in each question
    std::optional<Finding> headings;
    for (const auto &[at, beforeIndex] : l.a.extra) {
        const qint64 line = at + 1;
        const Item before = Item::at(beforeIndex);
        const QString text = l.lines[size_t(at)].text;
        if (shapeOf(text) == Shape::Heading) {
            if (!headings)
                headings = Finding{Finding::Headings{.question = before.question(), .text = text.trimmed(), .others = {},
                                                     .readAs = itemAtLine(l.report, line)},
                                   line};
            else
                std::get<Finding::Headings>(headings->kind).others.push_back(line);
            headings->edits.push_back({Edit::Action::Remove, line, {}});
            continue;
        }
        if (shapeOf(text) == Shape::Blank) {
            // What the quiz makes of it is what the reading says, shifted or not.
            causes.push_back({{Finding::BlankLine{.before = before, .readAs = itemAtLine(l.report, line)}, line,
                               {{Edit::Action::Remove, line, {}}}},
                              Moves::Later});
            continue;
        }
        if (before.isTitle()) {
            causes.push_back({{Finding::LineBeforeTitle{.text = text}, line}, Moves::Later});
            continue;
        }
        extraIn[before.question()] += 1;
    }
    if (headings)
        causes.push_back({*headings, Moves::Later});
    for (const auto &[q, count] : extraIn) {
        // The lines around the extra one are told, and the key that ends them.
        const qint64 from = l.lineOf(q == 1 ? Item::title() : Item::key(q - 1));
        int last = Item::key(q).index();
        while (last < itemCount && l.a.lineOf[size_t(last)] < 0)
            ++last;
        const qint64 to = last < itemCount ? l.lineOf(Item::at(last)) : qint64(l.lines.size());
        causes.push_back({{Finding::ExtraLines{.question = q, .from = from, .to = to, .count = count}, to},
                          Moves::Later});
    }
}

// Keys missing from most questions are one cause: the test was written
// without them, the right options marked some other way, maybe.
void keylessTest(const Layout &l, std::vector<Cause> &causes)
{
    std::vector<int> keyless;
    for (int q = 1; q <= questionCount; ++q) {
        if (l.a.keyless && lineIndexOf(l.a, Item::option(q, optionCount)) >= 0)
            keyless.push_back(q);
    }
    if (keyless.empty())
        return;
    const int first = keyless.front();
    Finding::MissingKeys missing{.question = first, .mark = {}, .marks = {}};
    std::vector<Edit> edits;
    for (const int q : keyless) {
        if (const std::optional<int> star = starred(l.lines, l.a, q)) {
            const int optionLine = lineIndexOf(l.a, Item::option(q, *star));
            missing.mark = markOf(l.lines[size_t(optionLine)].text);
            const std::vector<Edit> mend = keyFromMark(l.lines, l.a, q, *star);
            edits.insert(edits.end(), mend.begin(), mend.end());
            const qint64 after = l.lineOf(Item::option(q, optionCount));
            missing.marks.push_back({q, *star, after,
                                     after < qint64(l.lines.size()) ? std::optional(l.lines[size_t(after)].text) : std::nullopt});
        }
    }
    causes.push_back({{missing, l.lineOf(Item::option(first, optionCount)) + 1, edits}, Moves::Earlier});
}

// Items no line takes: the title, a key (joined to its option by a Tab,
// maybe), a question's text or an option (which one, only the teacher knows).
void missingItems(const Layout &l, std::vector<Cause> &causes)
{
    for (int slot = 0; slot < itemCount - l.a.ended; ++slot) {
        if (l.a.lineOf[size_t(slot)] >= 0)
            continue;
        const Item item = Item::at(slot);
        const int q = item.question();
        if (item.isTitle()) {
            causes.push_back({{Finding::MissingTitle{.firstLine = l.lines.empty() ? QString() : l.lines[0].text}, 1},
                              Moves::Earlier});
            continue;
        }
        if (item.isKey()) {
            if (l.a.keyless)
                continue;
            if (std::optional<Finding> joined = joinedByTab(l.lines, l.a, item, 1)) {
                causes.push_back({*joined, Moves::Earlier});
                continue;
            }
            const qint64 after = l.lineOf(Item::option(q, optionCount));
            Finding::MissingKey missing{.question = q, .after = after};
            std::vector<Edit> edits;
            if (const std::optional<int> star = starred(l.lines, l.a, q)) {
                edits = keyFromMark(l.lines, l.a, q, *star);
                missing.marked = *star;
                missing.mark = markOf(l.lines[size_t(lineIndexOf(l.a, Item::option(q, *star)))].text);
            }
            causes.push_back({{missing, after + 1, edits}, Moves::Earlier});
            continue;
        }
        int next = slot;
        while (next < itemCount && l.a.lineOf[size_t(next)] < 0)
            ++next;
        const qint64 textLine = l.lineOf(Item::text(q));
        const qint64 keyLine = l.lineOf(Item::key(q));
        const qint64 line = next < itemCount ? l.lineOf(Item::at(next)) : qint64(l.lines.size()) + 1;
        const bool known = keyLine > 0 && textLine > 0;
        if (std::optional<Finding> joined = joinedByTab(l.lines, l.a, item, next - slot);
            joined && next < itemCount && Item::at(next).question() == q) {
            causes.push_back({*joined, Moves::Earlier});
            slot = next - 1;
            continue;
        }
        causes.push_back({{Finding::MissingLine{.missing = item, .from = known ? textLine : 0,
                                                .to = known ? keyLine : 0,
                                                .count = known ? int(keyLine - textLine + 1) : 0},
                           keyLine > 0 ? keyLine : line},
                          Moves::Earlier});
        slot = next - 1; // several lines missing together are one cause
    }
}

// An empty file, or one that ends before the test does.
void fileEnd(const Layout &l, std::vector<Cause> &causes)
{
    if (l.lines.empty())
        causes.push_back({{Finding::EmptyFile{}, 1}});
    else if (l.a.ended > 0 && l.report.stop)
        causes.push_back({{Finding::EndsEarly{.missing = *l.report.stop}, qint64(l.lines.size()) + 1}});
}

// The causes in how the lines are laid out, each at its own line.
void explainLayout(const Layout &l, std::vector<Cause> &causes)
{
    extraLines(l, causes);
    keylessTest(l, causes);
    missingItems(l, causes);
    fileEnd(l, causes);
}

// Where another reading of the lines fits them nearly as well, what the
// findings there say is a guess: the lines are told with both readings
// instead, and nothing among them is mended.
void tellDoubts(const std::vector<Line> &lines, const Alignment &a, std::vector<Cause> &causes)
{
    const auto itemAt = [](const Alignment &reading, int line) -> std::optional<Item> {
        const auto at = std::find(reading.lineOf.begin(), reading.lineOf.end(), line);
        return at == reading.lineOf.end() ? std::nullopt : std::optional(Item::at(int(at - reading.lineOf.begin())));
    };
    for (const Doubt &doubt : doubts(lines, a)) {
        Finding::TwoReadings two{.question = doubt.question, .from = doubt.firstLine + 1, .to = doubt.lastLine + 1, .lines = {},
                                 .firstMissing = {}, .secondMissing = {}};
        std::vector<int> questions{doubt.question};
        for (int at = doubt.firstLine; at <= doubt.lastLine; ++at) {
            two.lines.push_back({lines[size_t(at)].text, itemAt(a, at), itemAt(doubt.other, at)});
            for (const std::optional<Item> &item : {two.lines.back().first, two.lines.back().second}) {
                if (item)
                    questions.push_back(item->question());
            }
        }
        const auto missingIn = [&](const Alignment &reading) {
            std::vector<Item> missing;
            for (int slot = 0; slot < itemCount - reading.ended; ++slot) {
                const Item item = Item::at(slot);
                if (reading.lineOf[size_t(slot)] < 0 && !(reading.keyless && item.isKey())
                    && std::find(questions.begin(), questions.end(), item.question()) != questions.end())
                    missing.push_back(item);
            }
            return missing;
        };
        two.firstMissing = missingIn(a);
        two.secondMissing = missingIn(doubt.other);
        // What the best reading says of these lines and of their questions,
        // unless it comes with a mend: a Tab where a line is missing, a star
        // where a key is, tell the one reading from the other.
        const auto inside = [&](const Cause &c) {
            return !c.finding.aboutTheFile()
                   && ((c.finding.line >= two.from && c.finding.line <= two.to + 1)
                       || std::find(questions.begin(), questions.end(), c.finding.about().question()) != questions.end());
        };
        if (std::any_of(causes.begin(), causes.end(), [&](const Cause &c) { return inside(c) && !c.finding.edits.empty(); }))
            continue;
        Moves moves = Moves::Nothing;
        std::erase_if(causes, [&](const Cause &c) {
            if (inside(c) && moves == Moves::Nothing)
                moves = c.moves;
            return inside(c);
        });
        causes.push_back({{two, two.from}, moves});
    }
}

// Runs of lines ended by a lone LF: the quiz reads each run and the line after it as one.
bool explainLineEnds(const std::vector<Line> &lines, const Report &report, std::vector<Cause> &causes)
{
    const bool anyCr = std::any_of(lines.begin(), lines.end(), [](const Line &l) { return l.end == Line::End::Cr; });
    const bool anyLf = std::any_of(lines.begin(), lines.end(), [](const Line &l) { return l.end == Line::End::Lf; });
    if (!anyLf)
        return false;
    if (!anyCr) {
        causes.push_back({{Finding::LineEnds{}, 1, {{Edit::Action::LineEnds, 1, {}}}}});
        return true;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].end != Line::End::Lf)
            continue;
        size_t last = i;
        while (last + 1 < lines.size() && lines[last + 1].end == Line::End::Lf)
            ++last;
        const qint64 a = qint64(i) + 1;
        const qint64 b = qint64(last) + 1;
        causes.push_back({{Finding::SomeLineEnds{.from = a, .to = b, .readAs = itemAtLine(report, a)}, a,
                           {{Edit::Action::LineEnds, a, {}}}},
                          Moves::Earlier});
        i = last;
    }
    return false;
}

void readAll(TestFile &file, Report &report)
{
    int index = 0;
    try {
        for (; index < itemCount; ++index) {
            const Item item = Item::at(index);
            const qint64 line = file.line();
            QString value = readItem(file, item);
            const qint64 after = file.line();
            const TestFile::End end = file.lastEnd();
            report.items.push_back({item, std::move(value), line, end == TestFile::End::LineEnd ? after - 1 : after, end});
        }
    } catch (const Failure &failure) {
        if (failure.kind() == Failure::Kind::NotReadWhole) {
            report.readWhole = false;
            return;
        }
        if (failure.kind() != Failure::Kind::PastEnd)
            throw;
        report.stop = Item::at(index);
    }
}

// A comma ends the title or a key before the line does; the mend keeps the
// title whole, or leaves the key its digit when that is plain.
Cause commaEnded(const ReadItem &item, const QString &lineText, const std::optional<ReadItem> &next)
{
    Finding::CommaEnded comma{.item = item.item, .value = item.value, .written = lineText, .mended = {},
                              .readAs = next};
    std::vector<Edit> edits;
    if (item.item.isTitle()) {
        comma.mended = mendedTitle(lineText);
        edits.push_back(replace(item.line, comma.mended));
    } else if (const std::optional<int> digit = keyOption(item.value) ? keyOption(item.value) : meantOption(item.value)) {
        comma.mended = QString::number(*digit);
        edits.push_back(replace(item.line, comma.mended));
    }
    return {{comma, item.line, edits}, Moves::Later};
}

// The items the quiz reads where the teacher meant them, up to the first that
// is not: their own faults. Past that point what the quiz reads is moved, and
// only the cause of the move is worth telling.
void explainInStep(const std::vector<Line> &lines, const Alignment &a, const Report &report,
                   std::vector<Cause> &causes, std::vector<Finding> &notes)
{
    for (size_t i = 0; i < report.items.size(); ++i) {
        const ReadItem &item = report.items[i];
        if (a.lineOf[i] < 0 || item.line != a.lineOf[i] + 1 || item.lastLine != item.line) {
            // A departure of the lines before it, or a line end inside it, has been told already.
            bool laidOut = true;
            for (size_t j = 0; j <= i; ++j)
                laidOut = laidOut && a.lineOf[j] == int(j);
            const bool explained = !laidOut || std::any_of(causes.begin(), causes.end(), [&](const Cause &c) {
                return c.finding.is<Finding::SomeLineEnds>() && c.finding.line <= item.lastLine;
            });
            if (!explained)
                causes.push_back({{Finding::OutOfStep{.item = item.item}, item.line}, Moves::Later});
            return;
        }
        const QString lineText = lines[size_t(a.lineOf[i])].text;
        const std::optional<ReadItem> next = i + 1 < report.items.size() ? std::optional<ReadItem>(report.items[i + 1])
                                                                         : std::nullopt;
        if (item.item.isTitle()) {
            if (item.end == TestFile::End::Comma) {
                causes.push_back(commaEnded(item, lineText, next));
                return;
            }
            if (item.value.isEmpty()) {
                notes.push_back({Finding::BlankTitle{}, item.line});
            } else if (const QString rest = afterTheQuotes(lineText); !rest.isEmpty()) {
                const QString mended = mendedTitle(lineText);
                causes.push_back({{Finding::QuotedCut{.item = item.item, .value = item.value, .rest = rest, .mended = mended},
                                   item.line, {replace(item.line, mended)}}});
            }
            continue;
        }
        if (item.item.isKey()) {
            const bool scores = keyOption(item.value).has_value();
            if (item.end == TestFile::End::Comma) {
                Cause comma = commaEnded(item, lineText, next);
                if (item.item.question() != questionCount) {
                    causes.push_back(comma);
                    return;
                }
                if (scores) {
                    const auto &ended = std::get<Finding::CommaEnded>(comma.finding.kind);
                    notes.push_back({Finding::CommaInLastKey{.value = ended.value, .mended = ended.mended}, item.line,
                                     comma.finding.edits});
                    continue;
                }
            }
            if (const QString rest = afterTheQuotes(lineText); scores && !rest.isEmpty()) {
                causes.push_back({{Finding::QuotedCut{.item = item.item, .value = item.value, .rest = rest,
                                                      .mended = item.value},
                                   item.line, {replace(item.line, item.value)}}});
                continue;
            }
            if (!scores) {
                causes.push_back({badKey(item, lineText)});
            } else if (const ReadItem &right = report.items[i - Key + size_t(*keyOption(item.value))];
                       isBlank(right.value)) {
                // Not a mere blank option: the pupil is to choose a button with nothing on it.
                std::erase_if(notes, [&](const Finding &f) { return f.is<Finding::BlankText>() && f.line == right.line; });
                causes.push_back({{Finding::RightOptionBlank{.option = right.item, .keyLine = item.line}, right.line}});
            }
            continue;
        }
        if (isBlank(item.value))
            notes.push_back({Finding::BlankText{.item = item.item}, item.line});
    }
}

// The file's name, when it is not the one the quiz opens, and what makes it
// another name where the quiz's name is meant.
std::optional<Report::OtherName> otherName(const QString &path)
{
    const QFileInfo info(path);
    // The name as the folder holds it: where case makes no other name, the file opened may be written otherwise.
    QString name = info.fileName();
    if (fileNameCase == Qt::CaseInsensitive) {
        for (const QString &held : info.absoluteDir().entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (held.compare(name, Qt::CaseInsensitive) == 0)
                name = held;
        }
    }
    // Where only case makes it another name, the quiz on Windows opens it, and on Linux does not.
    if (name == TestFile::fileName)
        return std::nullopt;
    return Report::OtherName{name, asNearMiss(name, Qt::CaseSensitive)};
}

Report checkAt(const FileBytes &bytes, int depth);
// A mend shows what it hid, which may be hiding more: so far and no further.
constexpr int deepest = 2;

// A slip of the whole file that one mend undoes line for line (its code page,
// its line ends) hides what else is wrong: that is what is wrong with the file
// so mended, whose lines are the same, so that one reading tells it all.
void tellTheRest(const FileBytes &bytes, const Edit &wholeFile, std::vector<Finding> &findings)
{
    FileBytes mended = bytes;
    mended.bytes = mendedText(editorText(bytes, reencoding({wholeFile})).lines, {wholeFile});
    const Report rest = check(mended);
    findings.insert(findings.end(), rest.findings.begin(), rest.findings.end());
}

QStringList texts(const std::vector<Line> &lines)
{
    QStringList t;
    for (const Line &line : lines)
        t << line.text;
    return t;
}

// The edits that make each line of the file the lines given for it: none
// when they are the line itself, else the first in its place and the others
// after it; a line given none goes.
std::vector<Edit> editsMaking(const std::vector<Line> &lines, const std::vector<QStringList> &asLines)
{
    std::vector<Edit> edits;
    for (size_t i = 0; i < lines.size(); ++i) {
        const qint64 line = qint64(i) + 1;
        const QStringList &to = asLines[i];
        if (to.isEmpty()) {
            edits.push_back({Edit::Action::Remove, line, {}});
            continue;
        }
        if (to == QStringList{lines[i].text})
            continue;
        edits.push_back(replace(line, to.front()));
        for (qsizetype k = 1; k < to.size(); ++k)
            edits.push_back({Edit::Action::Insert, line + 1, to[k]});
    }
    return edits;
}

// The edit that makes the file's line the first of the lines given for it, or takes it away.
Edit headEdit(const std::vector<QStringList> &asLines, qint64 line)
{
    const QStringList &to = asLines[size_t(line - 1)];
    return to.isEmpty() ? Edit{Edit::Action::Remove, line, {}} : replace(line, to.front());
}

// Lines that are each several once written as the test needs them (a
// table's rows, a question's options on one line) hide what else is wrong:
// what is wrong with the test so written is told at the lines it comes from,
// and its mends are made in the writing. The report's first finding makes the
// whole of it; every other that mends carries the edit of its own line, the
// same as the first makes, so that it is told as mended. Lines a finding tells
// of the reading of that test (what the quiz reads there, how it is moved)
// are of no line of the file: left out.
void tellTheRestOf(const FileBytes &bytes, const std::vector<Line> &lines, std::vector<QStringList> asLines,
                   Report &report)
{
    std::vector<qint64> rowOf; // the file's line each line of the test written comes from
    std::vector<Line> written;
    for (size_t i = 0; i < asLines.size(); ++i) {
        for (const QString &cell : asLines[i]) {
            rowOf.push_back(qint64(i) + 1);
            written.push_back({cell, Line::End::Cr});
        }
    }
    FileBytes copy = bytes;
    copy.bytes = mendedText(lines, editsMaking(lines, asLines));
    const Report rest = check(copy);
    const auto origin = [&](qint64 line) {
        if (line >= 1 && line <= qint64(rowOf.size()))
            return rowOf[size_t(line - 1)];
        return line < 1 ? qint64(1) : qint64(lines.size()) + 1;
    };
    // The rest's mends made on the test written, each line of it kept with the row it comes from.
    const std::vector<Edit> restEdits = mends(rest);
    if (!restEdits.empty()) {
        for (QStringList &to : asLines)
            to.clear();
        for (const MendedLine &line : mendedLines(written, restEdits)) {
            const qint64 at = line.from > 0 ? line.from : std::min(restEdits[size_t(line.edit)].line, qint64(written.size()));
            asLines[size_t(origin(at) - 1)] << line.text;
        }
    }
    report.findings.front().edits = editsMaking(lines, asLines);
    for (size_t i = 1; i < report.findings.size(); ++i)
        report.findings[i].edits = {headEdit(asLines, report.findings[i].line)};
    for (Finding f : rest.findings) {
        f.line = origin(f.line);
        f.shift.reset();
        std::visit([&]<class K>(K &kind) {
            if constexpr (requires { kind.from; kind.to; }) {
                if (kind.from > 0) {
                    kind.from = origin(kind.from);
                    kind.to = origin(kind.to);
                }
            }
            if constexpr (requires { kind.readAs; })
                kind.readAs.reset();
            if constexpr (std::is_same_v<K, Finding::MissingKey>)
                kind.after = origin(kind.after);
            if constexpr (std::is_same_v<K, Finding::RightOptionBlank>)
                kind.keyLine = origin(kind.keyLine);
            if constexpr (std::is_same_v<K, Finding::MissingKeys>) {
                for (Finding::MissingKeys::Mark &mark : kind.marks)
                    mark.after = origin(mark.after);
            }
            if constexpr (std::is_same_v<K, Finding::Headings>) {
                for (qint64 &other : kind.others)
                    other = origin(other);
            }
        }, f.kind);
        if (!f.edits.empty())
            f.edits = {headEdit(asLines, std::min(f.line, qint64(lines.size())))};
        report.findings.push_back(std::move(f));
    }
    report.hiddenCauses = rest.hiddenCauses;
}

// A question's options written on one line, parted by semicolons, bars or
// slashes: its four parts, when there are exactly four with text, the line
// before is the question's text, just after the title or a key, and the line
// after is the key, followed by the next question's text or nothing.
struct OneLineOptions
{
    std::vector<Finding> findings;
    std::vector<QStringList> asLines;
};

std::optional<OneLineOptions> optionsOnOneLine(const std::vector<Line> &lines)
{
    if (std::any_of(lines.begin(), lines.end(), [](const Line &l) { return l.end == Line::End::Lf; }))
        return std::nullopt; // read otherwise than the lines show: that first
    const auto shape = [&](qsizetype at) {
        const Shape of = at >= 0 && at < qsizetype(lines.size()) ? shapeOf(lines[size_t(at)].text) : Shape::Blank;
        return of == Shape::Question ? Shape::Text : of; // a question's text, with its question mark or without
    };
    OneLineOptions found;
    int added = 0; // lines the splits before have put in
    for (qsizetype at = 2; at + 1 < qsizetype(lines.size()); ++at) {
        const QString &text = lines[size_t(at)].text;
        const bool fits = shape(at - 1) == Shape::Text && shape(at + 1) == Shape::Key
                          && (at == 2 || shape(at - 2) == Shape::Key)
                          && (at + 2 == qsizetype(lines.size()) || shape(at + 2) == Shape::Text);
        if (!fits)
            continue;
        for (const QString &separator : {QStringLiteral(";"), QStringLiteral("|"), QStringLiteral(" / ")}) {
            QStringList parts = text.split(separator);
            for (QString &part : parts)
                part = part.trimmed();
            if (parts.size() != optionCount
                || std::any_of(parts.begin(), parts.end(), [](const QString &p) { return p.isEmpty(); }))
                continue;
            if (found.asLines.empty()) {
                for (const Line &line : lines)
                    found.asLines.push_back({line.text});
            }
            found.asLines[size_t(at)] = parts;
            const int question = int((at + added - 1) / (optionCount + 2)) + 1;
            found.findings.push_back({Finding::OptionsOnOneLine{.question = question, .written = text,
                                                                .separator = separator.trimmed(), .options = parts},
                                      at + 1});
            added += optionCount - 1;
            break;
        }
    }
    if (found.findings.empty())
        return std::nullopt;
    return found;
}

// A finding on the file with the mends made, told at the lines of the file
// they came from (origin: a line of the mended file to the file's, 0 for one a
// mend put in or changed, which is the mend's own affair); placeEdit does the
// same for its edits. What it says the quiz then reads is of a reading after
// the mends, not of the file: left out. False when it cannot be placed so.
bool placeInTheFile(Finding &f, const std::function<qint64(qint64)> &origin,
                    const std::function<bool(Edit &)> &placeEdit)
{
    bool placed = true;
    const auto place = [&](qint64 &line) { placed = placed && (line = origin(line)) > 0; };
    place(f.line);
    std::vector<Edit> edits;
    for (Edit edit : f.edits) {
        if (!placed)
            break;
        placed = placeEdit(edit);
        if (placed && edit.line > 0)
            edits.push_back(edit);
    }
    f.edits = std::move(edits);
    f.shift.reset();
    std::visit([&]<class K>(K &kind) {
        if constexpr (std::is_same_v<K, Finding::MissingLine> || std::is_same_v<K, Finding::ExtraLines>) {
            if (kind.from > 0) {
                place(kind.from);
                place(kind.to);
            }
        } else if constexpr (std::is_same_v<K, Finding::TwoReadings>) {
            const qint64 lines = kind.to - kind.from;
            place(kind.from);
            place(kind.to);
            placed = placed && kind.to - kind.from == lines; // no mend's line among them
        } else if constexpr (std::is_same_v<K, Finding::MissingKey>) {
            place(kind.after);
        } else if constexpr (std::is_same_v<K, Finding::RightOptionBlank>) {
            place(kind.keyLine);
        } else if constexpr (std::is_same_v<K, Finding::BlankLine> || std::is_same_v<K, Finding::CommaEnded>) {
            kind.readAs.reset();
        } else if constexpr (!(std::is_same_v<K, Finding::BadKey> || std::is_same_v<K, Finding::BlankText>
                               || std::is_same_v<K, Finding::NotFullyVisible> || std::is_same_v<K, Finding::JoinedByTab>
                               || std::is_same_v<K, Finding::EndsEarly>
                               || std::is_same_v<K, Finding::QuotedCut> || std::is_same_v<K, Finding::BlankTitle>
                               || std::is_same_v<K, Finding::CommaInLastKey>)) {
            placed = false; // it tells lines of the reading after the mends
        }
    }, f.kind);
    return placed;
}

// The file checked again with the report's mends made shows what they leave:
// past a shift the quiz reads every line out of place, and what is wrong there
// is hidden until the shift is mended; a mend may make plain what the teacher
// meant by a line (a right option starred, once the line it was joined to is
// split). What that check finds is told too, at the lines of the file, or it
// takes the place of the same finding here when it comes with a mend where
// this has none: up to the first line of a shift no mend undoes (shifts, the
// lines of those, in order). Lines the file can be read two ways at, which
// with the mends made read one way only, are told as the mended file reads
// them. With every shift mended, what cannot be told so is counted as hidden.
void tellWhatTheMendsShow(const FileBytes &bytes, const std::vector<Line> &lines, Report &report,
                          std::vector<qint64> shifts, int depth)
{
    const std::vector<Edit> edits = mends(report);
    std::vector<std::pair<size_t, size_t>> editOf; // each edit's finding, and its place among that one's edits
    for (size_t i = 0; i < report.findings.size(); ++i) {
        for (size_t j = 0; j < report.findings[i].edits.size(); ++j)
            editOf.emplace_back(i, j);
    }
    const std::vector<MendedLine> mended = mendedLines(lines, edits);
    FileBytes copy = bytes;
    copy.bytes = mendedText(lines, edits);
    const Report rest = checkAt(copy, depth + 1);
    const auto origin = [&](qint64 line) -> qint64 {
        if (line == qint64(mended.size()) + 1)
            return qint64(lines.size()) + 1; // after the last line
        return line >= 1 && line <= qint64(mended.size()) ? mended[size_t(line - 1)].from : 0;
    };
    // An edit of a line a mend wrote changes what that mend writes; one before
    // such a line goes before the line the mend was at.
    std::vector<std::pair<int, QString>> rewrites;
    const auto placeEdit = [&](Edit &edit) {
        if (edit.line == qint64(mended.size()) + 1 || (edit.line >= 1 && mended[size_t(edit.line - 1)].from > 0)) {
            edit.line = origin(edit.line);
            return true;
        }
        if (edit.line < 1 || edit.line > qint64(mended.size()))
            return false;
        const int by = mended[size_t(edit.line - 1)].edit;
        if (by < 0)
            return false;
        const Edit &writer = edits[size_t(by)];
        if (edit.action == Edit::Action::Replace) {
            rewrites.emplace_back(by, edit.text);
            edit.line = 0; // made by the rewrite
            return true;
        }
        if (edit.action == Edit::Action::Insert && writer.action == Edit::Action::Replace) {
            edit.line = writer.line;
            return true;
        }
        return false;
    };
    std::optional<Shift> resolvedShift;
    std::erase_if(report.findings, [&](const Finding &f) {
        const auto *two = f.as<Finding::TwoReadings>();
        if (!two)
            return false;
        const bool stillInDoubt = std::any_of(rest.findings.begin(), rest.findings.end(), [&](const Finding &r) {
            const auto *again = r.as<Finding::TwoReadings>();
            return again && origin(again->to) >= two->from && origin(again->from) <= two->to;
        });
        if (stillInDoubt)
            return false;
        std::erase(shifts, f.line);
        if (f.shift)
            resolvedShift = f.shift;
        return true;
    });
    const qint64 inStepUntil = shifts.empty() ? std::numeric_limits<qint64>::max() : shifts.front();
    const bool shiftsMended = shifts.empty();
    if (shiftsMended)
        report.hiddenCauses = rest.hiddenCauses;
    std::vector<Finding> adopted;
    for (Finding f : rest.findings) {
        const size_t rewritten = rewrites.size();
        if (!placeInTheFile(f, origin, placeEdit)) {
            rewrites.resize(rewritten);
            if (shiftsMended && !f.isNote())
                ++report.hiddenCauses;
            continue;
        }
        const auto told = std::find_if(report.findings.begin(), report.findings.end(), [&](const Finding &g) {
            return g.line == f.line && g.kind.index() == f.kind.index();
        });
        if (told != report.findings.end() && told->edits.empty() && (!f.edits.empty() || rewrites.size() > rewritten)) {
            f.shift = told->shift;
            *told = std::move(f);
        } else if (told == report.findings.end() && f.line < inStepUntil) {
            adopted.push_back(std::move(f));
        } else {
            rewrites.resize(rewritten);
        }
    }
    for (const auto &[by, text] : rewrites)
        report.findings[editOf[size_t(by)].first].edits[editOf[size_t(by)].second].text = text;
    std::vector<Finding> causes;
    std::vector<Finding> notes;
    for (Finding &f : report.findings)
        (f.isNote() ? notes : causes).push_back(std::move(f));
    for (Finding &f : adopted)
        (f.isNote() ? notes : causes).push_back(std::move(f));
    const auto byLine = [](const Finding &x, const Finding &y) { return x.line < y.line; };
    std::stable_sort(causes.begin(), causes.end(), byLine);
    std::stable_sort(notes.begin(), notes.end(), byLine);
    // The shift a resolved doubt told is the first cause's now.
    if (resolvedShift && !causes.empty() && std::none_of(causes.begin(), causes.end(), [](const Finding &f) { return f.shift; }))
        causes.front().shift = resolvedShift;
    report.findings = std::move(causes);
    report.findings.insert(report.findings.end(), notes.begin(), notes.end());
}

} // namespace

int Report::scoringKeys() const
{
    return int(std::count_if(items.begin(), items.end(),
                             [](const ReadItem &i) { return i.item.isKey() && keyOption(i.value); }));
}

int Report::exitStatus() const
{
    const bool cause = std::any_of(findings.begin(), findings.end(), [](const Finding &f) { return !f.isNote(); });
    return cause || !complete() || scoringKeys() < questionCount ? 1 : 0;
}

namespace {

Report checkAt(const FileBytes &bytes, int depth)
{
    Report report;
    TestFile file;
    file.Open(TestSource(bytes));
    report.encoding = file.encoding();
    report.otherName = otherName(bytes.name);
    readAll(file, report);

    // What the file is comes first: a document or a text in another code page
    // makes nonsense of every line, and no advice on its lines could mend it.
    const std::vector<Line> lines = editorText(bytes).lines;
    const qint64 lastLine = qint64(std::max<size_t>(lines.size(), 1));
    const std::optional<Checker::OtherCodePage> other =
        report.encoding == TextDecoder::Encoding::Windows1251 ? otherCodePage(bytes.bytes) : std::nullopt;
    if (const Format format = formatOf(bytes.bytes); format != Format::Text) {
        report.findings.push_back({Finding::NotText{format}, 1});
    } else if (other) {
        Edit reencode{Edit::Action::Reencode, 1, {}};
        reencode.codePage = other->page;
        report.findings.push_back({Finding::OtherCodePage{other->page, other->read, other->meant}, 1, {reencode}});
    } else if (std::optional<Table> table = tableOf(texts(lines))) {
        report.findings.push_back({Finding::Table{.separator = table->separator, .questions = table->questions,
                                                  .title = table->title > 0, .header = table->header > 0},
                                   1});
        if (report.readWhole && !table->asLines.empty())
            tellTheRestOf(bytes, lines, std::move(table->asLines), report);
        else if (!report.readWhole)
            report.findings.push_back({Finding::TooLong{}, lastLine});
        return report;
    }
    if (!report.findings.empty()) {
        if (!report.readWhole)
            report.findings.push_back({Finding::TooLong{}, lastLine});
        else if (!report.findings.front().edits.empty())
            tellTheRest(bytes, report.findings.front().edits.front(), report.findings);
        return report;
    }

    if (std::optional<OneLineOptions> options = report.readWhole ? optionsOnOneLine(lines) : std::nullopt) {
        report.findings = std::move(options->findings);
        tellTheRestOf(bytes, lines, std::move(options->asLines), report);
        return report;
    }

    std::vector<Cause> causes;
    std::vector<Finding> notes;
    std::optional<Alignment> layout;
    if (!explainLineEnds(lines, report, causes)) {
        const Alignment &a = layout.emplace(align(lines));
        auto &meant = report.meantLines.emplace();
        for (size_t slot = 0; slot < meant.size(); ++slot)
            meant[slot] = a.lineOf[slot] + 1;
        explainLayout({lines, a, report}, causes);
        std::stable_sort(causes.begin(), causes.end(),
                         [](const Cause &x, const Cause &y) { return x.finding.line < y.finding.line; });
        explainInStep(lines, a, report, causes, notes);
        tellDoubts(lines, a, causes);
        std::stable_sort(causes.begin(), causes.end(),
                         [](const Cause &x, const Cause &y) { return x.finding.line < y.finding.line; });
        const bool shifted = std::any_of(causes.begin(), causes.end(), [](const Cause &c) { return c.moves != Moves::Nothing; });
        if (!shifted) {
            for (int at = a.testEnd; at < int(lines.size()); ++at) {
                if (!isBlank(lines[size_t(at)].text)) {
                    notes.push_back({Finding::TextAfterEnd{}, at + 1});
                    break;
                }
            }
        }
    }
    if (!report.readWhole)
        causes.push_back({{Finding::TooLong{}, lastLine}});
    std::stable_sort(causes.begin(), causes.end(),
                     [](const Cause &x, const Cause &y) { return x.finding.line < y.finding.line; });
    bool told = false;
    std::vector<qint64> shifts; // the causes that move what the quiz reads, unmended
    for (Cause &cause : causes) {
        if (cause.moves != Moves::Nothing && !told) {
            cause.finding.shift = shiftOf(cause, report, layout);
            told = true;
        }
        if (cause.moves != Moves::Nothing && cause.finding.edits.empty())
            shifts.push_back(cause.finding.line);
        report.findings.push_back(std::move(cause.finding));
    }
    std::stable_sort(notes.begin(), notes.end(), [](const Finding &x, const Finding &y) { return x.line < y.line; });
    report.findings.insert(report.findings.end(), notes.begin(), notes.end());
    if (report.readWhole && report.findings.size() == 1 && report.findings.front().is<Finding::LineEnds>())
        tellTheRest(bytes, report.findings.front().edits.front(), report.findings);
    else if (report.readWhole && depth < deepest && !mends(report).empty()
             && std::none_of(report.findings.begin(), report.findings.end(),
                             [](const Finding &f) { return f.is<Finding::MissingKeys>(); })) // which tells every key
        tellWhatTheMendsShow(bytes, lines, report, shifts, depth);
    return report;
}

} // namespace

Report check(const FileBytes &bytes)
{
    return checkAt(bytes, 0);
}

} // namespace Checker
