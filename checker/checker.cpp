#include "checker.h"

#include "alignment.h"

#include "failure.h"
#include "nearmisses.h"

#include <QFileInfo>

#include <algorithm>
#include <map>

namespace Checker {

namespace {

using Kind = Finding::Kind;
using namespace TestLayout;

// ---- Findings

// How a cause moves what follows it, said once, at the first cause.
enum class Shift { None, Later, Earlier };

struct Cause
{
    Finding finding;
    Shift shift = Shift::None;
};

// What the cause moves: the first item the quiz then reads out of place, and
// where it reads every item in its place again, as when a comma in a line it
// reads as a key makes two items of one line.
Finding::Shift shiftOf(const Cause &cause, const Report &report, const std::optional<Alignment> &layout)
{
    Finding::Shift shift{.later = cause.shift == Shift::Later};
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
Finding badKey(const Item &key, const QString &lineText)
{
    Finding finding{.kind = Kind::BadKey, .line = key.line, .question = key.question, .part = Key,
                    .value = key.value, .written = lineText};
    // What a teacher cannot tell from what the quiz takes: the invisible, and digits of other scripts («３», «٣»).
    for (const QChar c : lineText) {
        if ((isInvisible(c) || (c.isDigit() && c.unicode() > 0x7F)) && !finding.characters.contains(c))
            finding.characters += c;
    }
    if (const std::optional<int> meant = meantOption(key.value)) {
        finding.mended = QString::number(*meant);
        finding.edits.push_back(replace(key.line, finding.mended));
    }
    return finding;
}

// The option of question q marked as the right one, if exactly one is.
std::optional<int> starred(const std::vector<Line> &lines, const Alignment &a, int question)
{
    std::optional<int> found;
    for (int part = Option1; part <= Option4; ++part) {
        const int at = a.lineOf[1 + (question - 1) * partCount + part];
        if (at < 0)
            return std::nullopt;
        if (isMarked(lines[at].text)) {
            if (found)
                return std::nullopt;
            found = part;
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

// Where a question lacks missing lines, one of its lines that holds as many
// Tabs between texts is most likely those lines joined; a key joined to its
// option ends in the key. The Tabs become line ends.
std::optional<Finding> joinedByTab(const std::vector<Line> &lines, const Alignment &a, int question, int missing,
                                   int part)
{
    for (int slot = 1 + (question - 1) * partCount + Key - 1; slot >= 1 + (question - 1) * partCount; --slot) {
        if (a.lineOf[slot] < 0)
            continue;
        const QString &text = lines[a.lineOf[slot]].text;
        const QStringList pieces = text.trimmed().split(u'\t');
        if (pieces.size() != missing + 1
            || std::any_of(pieces.begin(), pieces.end(), [](const QString &p) { return p.trimmed().isEmpty(); })
            || (part == Key && shapeOf(pieces.back()) != Shape::Key))
            continue;
        const qint64 line = a.lineOf[slot] + 1;
        Finding f{.kind = Kind::JoinedByTab, .line = line, .question = question, .part = part, .written = text,
                  .characters = QStringLiteral("\t"), .count = missing};
        f.edits.push_back(replace(line, pieces.front().trimmed()));
        for (qsizetype i = 1; i < pieces.size(); ++i)
            f.edits.push_back({Edit::Action::Insert, line + 1, pieces[i].trimmed()});
        return f;
    }
    return std::nullopt;
}

std::optional<Item> itemAtLine(const Report &report, qint64 line)
{
    const auto read = std::find_if(report.items.begin(), report.items.end(),
                                   [line](const Item &i) { return i.line <= line && line <= i.lastLine; });
    return read == report.items.end() ? std::nullopt : std::optional<Item>(*read);
}

// The causes in how the lines are laid out, each at its own line.
void explainLayout(const std::vector<Line> &lines, const Alignment &a, const Report &report,
                   std::vector<Cause> &causes)
{
    const auto lineOf = [&](int slot) { return qint64(a.lineOf[slot]) + 1; }; // 0 when missing
    const auto slotOf = [](int question, int part) { return question == 0 ? 0 : 1 + (question - 1) * partCount + part; };

    std::map<int, int> extraIn; // extra lines in each question
    std::optional<Finding> headings; // all of them one cause: the teacher's habit
    for (const auto &[at, before] : a.extra) {
        const qint64 line = at + 1;
        const QString text = lines[at].text;
        if (shapeOf(text) == Shape::Heading) {
            if (!headings)
                headings = Finding{.kind = Kind::Headings, .line = line, .question = questionOf(before),
                                   .value = text.trimmed(), .readAs = itemAtLine(report, line)};
            else
                headings->lines.push_back(line);
            headings->count += 1;
            headings->edits.push_back({Edit::Action::Remove, line, {}});
            continue;
        }
        if (shapeOf(text) == Shape::Blank) {
            // What the quiz makes of it is what the reading says, shifted or not.
            causes.push_back({{.kind = Kind::BlankLine, .line = line, .question = questionOf(before),
                               .part = partOf(before), .readAs = itemAtLine(report, line),
                               .edits = {{Edit::Action::Remove, line, {}}}}, Shift::Later});
            continue;
        }
        if (before == 0) {
            causes.push_back({{.kind = Kind::ExtraLine, .line = line, .value = text}, Shift::Later});
            continue;
        }
        // Which of a question's lines is the extra one only the teacher knows: the
        // lines around it are told, and the key that ends them.
        const int q = questionOf(before);
        extraIn[q] += 1;
    }
    if (headings)
        causes.push_back({*headings, Shift::Later});
    for (const auto &[q, count] : extraIn) {
        const qint64 from = lineOf(q == 1 ? 0 : slotOf(q - 1, Key));
        int last = slotOf(q, Key);
        while (last < itemCount && a.lineOf[last] < 0)
            ++last;
        const qint64 to = last < itemCount ? lineOf(last) : qint64(lines.size());
        causes.push_back({{.kind = Kind::ExtraLine, .line = to, .question = q, .from = from, .to = to, .count = count},
                          Shift::Later});
    }

    // Keys missing from most questions are one cause: the test was written without them.
    std::vector<int> keyless;
    for (int q = 1; q <= questionCount; ++q) {
        if (a.keyless && a.lineOf[slotOf(q, Option4)] >= 0)
            keyless.push_back(q);
    }
    if (!keyless.empty()) {
        const int first = keyless.front();
        Finding f{.kind = Kind::MissingKeys, .line = lineOf(slotOf(first, Option4)) + 1, .question = first,
                  .part = Key};
        for (const int q : keyless) {
            if (const std::optional<int> star = starred(lines, a, q)) {
                const int optionLine = a.lineOf[slotOf(q, *star)];
                const qint64 after = lineOf(slotOf(q, Option4));
                f.characters = markOf(lines[optionLine].text);
                f.edits.push_back(replace(optionLine + 1, withoutMark(lines[optionLine].text)));
                f.edits.push_back({Edit::Action::Insert, after + 1, QString::number(*star)});
                f.marks.push_back({q, *star, after});
            }
        }
        causes.push_back({f, Shift::Earlier});
    }

    for (int slot = 0; slot < itemCount - a.ended; ++slot) {
        if (a.lineOf[slot] >= 0)
            continue;
        const int q = questionOf(slot);
        if (slot == 0) {
            causes.push_back({{.kind = Kind::MissingTitle, .line = 1,
                               .value = lines.empty() ? QString() : lines[0].text}, Shift::Earlier});
            continue;
        }
        if (isKeySlot(slot)) {
            if (a.keyless)
                continue;
            if (std::optional<Finding> joined = joinedByTab(lines, a, q, 1, Key)) {
                causes.push_back({*joined, Shift::Earlier});
                continue;
            }
            const qint64 after = lineOf(slotOf(q, Option4));
            Finding f{.kind = Kind::MissingKey, .line = after + 1, .question = q, .part = Key, .from = after};
            if (const std::optional<int> star = starred(lines, a, q)) {
                const int optionLine = a.lineOf[slotOf(q, *star)];
                f.edits.push_back(replace(optionLine + 1, withoutMark(lines[optionLine].text)));
                f.edits.push_back({Edit::Action::Insert, after + 1, QString::number(*star)});
            }
            causes.push_back({f, Shift::Earlier});
            continue;
        }
        // A question's text or an option: which one only the teacher knows.
        int next = slot;
        while (next < itemCount && a.lineOf[next] < 0)
            ++next;
        const qint64 textLine = lineOf(slotOf(q, Text));
        const qint64 keyLine = lineOf(slotOf(q, Key));
        const qint64 line = next < itemCount ? qint64(a.lineOf[next]) + 1 : qint64(lines.size()) + 1;
        const bool known = keyLine > 0 && textLine > 0;
        if (std::optional<Finding> joined = joinedByTab(lines, a, q, next - slot, partOf(slot));
            joined && next < itemCount && questionOf(next) == q) {
            causes.push_back({*joined, Shift::Earlier});
            slot = next - 1;
            continue;
        }
        causes.push_back({{.kind = Kind::MissingLine, .line = keyLine > 0 ? keyLine : line, .question = q,
                           .part = partOf(slot), .from = known ? textLine : 0, .to = known ? keyLine : 0,
                           .count = known ? int(keyLine - textLine + 1) : 0}, Shift::Earlier});
        while (slot + 1 < next)
            ++slot; // several lines missing together are one cause
    }

    if (lines.empty()) {
        causes.push_back({{.kind = Kind::EmptyFile, .line = 1}});
    } else if (a.ended > 0 && report.stop) {
        causes.push_back({{.kind = Kind::EndsEarly, .line = qint64(lines.size()) + 1, .question = report.stop->question,
                           .part = report.stop->part}});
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
        causes.push_back({{.kind = Kind::LineEnds, .line = 1, .edits = {{Edit::Action::LineEnds, 1, {}}}}});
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
        causes.push_back({{.kind = Kind::SomeLineEnds, .line = a, .from = a, .to = b, .readAs = itemAtLine(report, a),
                           .edits = {{Edit::Action::LineEnds, a, {}}}}, Shift::Earlier});
        i = last;
    }
    return false;
}

void readAll(TestFile &file, Report &report)
{
    int question = 0;
    int part = Text;
    const auto read = [&] {
        const qint64 line = file.line();
        QString value = readItem(file, question, part);
        const qint64 after = file.line();
        const TestFile::End end = file.lastEnd();
        report.items.push_back({question, part, std::move(value), line,
                                end == TestFile::End::LineEnd ? after - 1 : after, end});
    };
    try {
        read();
        for (question = 1; question <= questionCount; ++question) {
            for (part = Text; part <= Key; ++part)
                read();
        }
    } catch (const Failure &failure) {
        if (failure.kind() == Failure::Kind::NotReadWhole) {
            report.readWhole = false;
            return;
        }
        if (failure.kind() != Failure::Kind::PastEnd)
            throw;
        report.stop = Report::Stop{question, part};
    }
}

// The items the quiz reads where the teacher meant them, up to the first that
// is not: their own faults. Past that point what the quiz reads is moved, and
// only the cause of the move is worth telling.
void explainInStep(const std::vector<Line> &lines, const Alignment &a, const Report &report,
                   std::vector<Cause> &causes, std::vector<Finding> &notes)
{
    for (size_t i = 0; i < report.items.size(); ++i) {
        const Item &item = report.items[i];
        if (a.lineOf[i] < 0 || item.line != a.lineOf[i] + 1 || item.lastLine != item.line) {
            // A departure of the lines before it, or a line end inside it, has been told already.
            bool laidOut = true;
            for (size_t j = 0; j <= i; ++j)
                laidOut = laidOut && a.lineOf[j] == int(j);
            const bool explained = !laidOut || std::any_of(causes.begin(), causes.end(), [&](const Cause &c) {
                return c.finding.kind == Kind::SomeLineEnds && c.finding.line <= item.lastLine;
            });
            if (!explained) {
                causes.push_back({{.kind = Kind::OutOfStep, .line = item.line, .question = item.question,
                                   .part = item.part}, Shift::Later});
            }
            return;
        }
        const QString lineText = lines[a.lineOf[i]].text;
        const std::optional<Item> next = i + 1 < report.items.size() ? std::optional<Item>(report.items[i + 1])
                                                                     : std::nullopt;
        if (item.question == 0) {
            const QString mended = mendedTitle(lineText);
            if (item.end == TestFile::End::Comma) {
                causes.push_back({{.kind = Kind::CommaEnded, .line = item.line, .value = item.value,
                                   .written = lineText, .mended = mended, .readAs = next,
                                   .edits = {replace(item.line, mended)}}, Shift::Later});
                return;
            }
            if (item.value.isEmpty()) {
                notes.push_back({.kind = Kind::BlankTitle, .line = item.line});
            } else if (const QString t = lineText.trimmed(); t.startsWith(u'"') && t.indexOf(u'"', 1) > 0
                       && !t.mid(t.indexOf(u'"', 1) + 1).trimmed().isEmpty()) {
                notes.push_back({.kind = Kind::TitleCut, .line = item.line, .value = item.value, .written = lineText,
                                 .mended = mended, .edits = {replace(item.line, mended)}});
            }
            continue;
        }
        if (item.part == Key) {
            const bool scores = keyOption(item.value).has_value();
            if (item.end == TestFile::End::Comma) {
                const std::optional<int> digit = scores ? keyOption(item.value) : meantOption(item.value);
                Finding f{.kind = Kind::CommaEnded, .line = item.line, .question = item.question, .part = Key,
                          .value = item.value, .written = lineText, .readAs = next};
                if (digit) {
                    f.mended = QString::number(*digit);
                    f.edits.push_back(replace(item.line, f.mended));
                }
                if (item.question == questionCount) {
                    if (scores) {
                        f.kind = Kind::CommaInLastKey;
                        f.readAs.reset();
                        notes.push_back(f);
                        continue;
                    }
                } else {
                    causes.push_back({f, Shift::Later});
                    return;
                }
            }
            if (!scores) {
                causes.push_back({badKey(item, lineText)});
            } else if (const Item &right = report.items[i - Key + *keyOption(item.value)]; isBlank(right.value)) {
                // Not a mere blank option: the pupil is to choose a button with nothing on it.
                std::erase_if(notes, [&](const Finding &f) { return f.kind == Kind::BlankText && f.line == right.line; });
                causes.push_back({{.kind = Kind::RightOptionBlank, .line = right.line, .question = right.question,
                                   .part = right.part, .from = item.line}});
            }
            continue;
        }
        if (isBlank(item.value))
            notes.push_back({.kind = Kind::BlankText, .line = item.line, .question = item.question, .part = item.part});
    }
}

// The file's name, when it is not the one the quiz opens, and what makes it
// another name where the quiz's name is meant.
std::optional<Report::OtherName> otherName(const QString &path)
{
    const QFileInfo info(path);
    if (info.fileName().compare(TestFile::fileName, fileNameCase) == 0)
        return std::nullopt;
    Report::OtherName other{info.fileName(), std::nullopt};
    for (const NearMiss &miss : nearMisses(info.absoluteDir())) {
        if (miss.name == info.fileName())
            other.nearMiss = miss;
    }
    return other;
}

} // namespace

int Report::scoringKeys() const
{
    return int(std::count_if(items.begin(), items.end(),
                             [](const Item &i) { return i.part == Key && i.question > 0 && keyOption(i.value); }));
}

int Report::exitStatus() const
{
    const bool cause = std::any_of(findings.begin(), findings.end(), [](const Finding &f) { return !f.isNote(); });
    return cause || !complete() || scoringKeys() < questionCount ? 1 : 0;
}

Report check(const FileBytes &bytes)
{
    Report report;
    TestFile file;
    file.Open(TestSource(bytes));
    report.encoding = file.encoding();
    report.otherName = otherName(bytes.name);
    readAll(file, report);

    const std::vector<Line> lines = editorText(bytes).lines;
    std::vector<Cause> causes;
    std::vector<Finding> notes;
    std::optional<Alignment> layout;
    if (!explainLineEnds(lines, report, causes)) {
        const Alignment &a = layout.emplace(align(lines));
        explainLayout(lines, a, report, causes);
        std::stable_sort(causes.begin(), causes.end(),
                         [](const Cause &x, const Cause &y) { return x.finding.line < y.finding.line; });
        explainInStep(lines, a, report, causes, notes);
        const bool shifted = std::any_of(causes.begin(), causes.end(), [](const Cause &c) { return c.shift != Shift::None; });
        if (!shifted) {
            for (int at = a.testEnd; at < int(lines.size()); ++at) {
                if (!isBlank(lines[at].text)) {
                    notes.push_back({.kind = Kind::TextAfterEnd, .line = at + 1});
                    break;
                }
            }
        }
    }
    if (!report.readWhole)
        causes.push_back({{.kind = Kind::TooLong, .line = qint64(std::max<size_t>(lines.size(), 1))}});
    std::stable_sort(causes.begin(), causes.end(),
                     [](const Cause &x, const Cause &y) { return x.finding.line < y.finding.line; });
    bool told = false;
    for (Cause &cause : causes) {
        if (cause.shift != Shift::None && !told) {
            cause.finding.shift = shiftOf(cause, report, layout);
            told = true;
        }
        report.findings.push_back(std::move(cause.finding));
    }
    std::stable_sort(notes.begin(), notes.end(), [](const Finding &x, const Finding &y) { return x.line < y.line; });
    report.findings.insert(report.findings.end(), notes.begin(), notes.end());
    return report;
}


} // namespace Checker
