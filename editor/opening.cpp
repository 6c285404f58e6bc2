#include "opening.h"

#include "alignment.h"
#include "mending.h"

#include <algorithm>

namespace Editor {

namespace {

// The mends the checker makes without the teacher's words, and an empty key
// line where a question has none: its digit is the teacher's to choose, but
// every item after it is then read in its place.
std::vector<Checker::Edit> meantEdits(const Checker::Report &report)
{
    std::vector<Checker::Edit> edits = Checker::mends(report);
    for (const Checker::Finding &f : report.findings) {
        if (f.is<Checker::Finding::MissingKey>() && f.edits.empty())
            edits.push_back({Checker::Edit::Action::Insert, f.line, QString()});
    }
    return edits;
}

// The file read as it would be with those mends made: what the teacher meant,
// as far as the checker can tell. One round of mends can show the next: keys
// put in where the right options were starred leave each question without a
// star a missing key of its own.
Checker::Report meantReading(const FileBytes &file, const Checker::Report &report)
{
    constexpr int rounds = 2;
    FileBytes current = file;
    Checker::Report reading = report;
    for (int round = 0; round < rounds; ++round) {
        const std::vector<Checker::Edit> edits = meantEdits(reading);
        if (edits.empty())
            break;
        const Checker::EditorText text = Checker::editorText(current, Checker::reencoding(edits));
        if (!text.whole)
            break;
        current.bytes = Checker::mendedText(text.lines, edits);
        reading = Checker::check(current);
    }
    return reading;
}

// The lines after the test, from the first the checker says the quiz never
// reads, six by six as questions are written: text, four options, key.
std::vector<Question> extraQuestions(const FileBytes &file, const Checker::Report &report)
{
    const auto after = std::find_if(report.findings.begin(), report.findings.end(),
                                    [](const Checker::Finding &f) { return f.is<Checker::Finding::TextAfterEnd>(); });
    if (after == report.findings.end())
        return {};
    const std::vector<Checker::Line> lines = Checker::editorText(file).lines;
    QStringList texts;
    for (size_t i = size_t(after->line - 1); i < lines.size(); ++i) {
        if (!Checker::isBlank(lines[i].text))
            texts << lines[i].text;
    }
    std::vector<Question> extra;
    for (qsizetype at = 0; at < texts.size() && int(extra.size()) < Opened::maxExtra; at += TestLayout::partCount) {
        Question q;
        q.text = texts.value(at);
        for (int k = 0; k < TestLayout::optionCount; ++k)
            q.options[size_t(k)] = texts.value(at + 1 + k);
        q.key = TestLayout::keyOption(texts.value(at + TestLayout::Key).trimmed()).value_or(0);
        extra.push_back(q);
    }
    return extra;
}

} // namespace

Opened open(const FileBytes &file)
{
    Opened opened{.test = {}, .report = Checker::check(file), .meant = {}, .extra = {}};
    opened.extra = extraQuestions(file, opened.report);
    const Checker::Report meant = meantReading(file, opened.report);
    for (const Checker::ReadItem &item : meant.items) {
        QString value = item.value;
        // A key the checker could not mend still names an option when the teacher's meaning is plain.
        if (item.item.isKey() && !TestLayout::keyOption(value)) {
            const std::optional<int> option = Checker::meantOption(value);
            value = option ? QString::number(*option) : QString();
        }
        opened.test.setText(item.item, value);
    }
    const std::vector<Checker::ReadItem> &read = opened.report.items;
    for (size_t i = 0; i < meant.items.size(); ++i) {
        const Item item = meant.items[i].item;
        const QString held = opened.test.text(item);
        if (i >= read.size())
            opened.meant.push_back({item, {}, false});
        else if (read[i].value != held)
            opened.meant.push_back({item, read[i].value, true});
    }
    return opened;
}

} // namespace Editor
