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
struct Reading
{
    FileBytes file;
    Checker::Report report;
};

Reading meantReading(const FileBytes &file, const Checker::Report &report)
{
    constexpr int rounds = 2;
    FileBytes current = file;
    Checker::Report reading = report;
    for (int round = 0; round < rounds; ++round) {
        const std::vector<Checker::Edit> edits = meantEdits(reading);
        if (edits.empty())
            break;
        std::optional<QByteArray> bytes = Checker::mendedBytes(current, edits);
        if (!bytes)
            break;
        current.bytes = std::move(*bytes);
        reading = Checker::check(current);
    }
    return {current, reading};
}

// What the teacher meant by each item, as far as the checker can tell: the
// line it reads as that item, as the quiz reads it where the quiz reads it
// there too; nothing where no line is meant as it. Without such a reading, what the quiz reads.
std::vector<QString> meantValues(const Reading &meant)
{
    std::vector<QString> values(static_cast<size_t>(TestLayout::itemCount));
    const std::vector<Checker::ReadItem> &read = meant.report.items;
    if (!meant.report.meantLines) {
        for (const Checker::ReadItem &item : read)
            values[size_t(item.item.index())] = item.value;
        return values;
    }
    const std::vector<Checker::Line> lines = Checker::editorText(meant.file).lines;
    for (size_t slot = 0; slot < values.size(); ++slot) {
        const qint64 line = (*meant.report.meantLines)[slot];
        if (line <= 0 || line > qint64(lines.size()))
            continue;
        const bool readThere = slot < read.size() && read[slot].line == line && read[slot].lastLine == line;
        values[slot] = readThere ? read[slot].value : lines[size_t(line - 1)].text;
    }
    return values;
}

// The questions whose fields the checker cannot be sure of (0: the title).
std::vector<int> doubtedQuestions(const Checker::Report &report)
{
    std::vector<int> questions;
    for (const Checker::Finding &f : report.findings) {
        if (const auto *two = f.as<Checker::Finding::TwoReadings>()) {
            for (const Checker::Finding::TwoReadings::Reading &r : two->lines) {
                for (const std::optional<Item> &item : {r.first, r.second}) {
                    if (item)
                        questions.push_back(item->question());
                }
            }
            for (const std::vector<Item> *missing : {&two->firstMissing, &two->secondMissing}) {
                for (const Item &item : *missing)
                    questions.push_back(item.question());
            }
        } else if (f.is<Checker::Finding::MissingLine>() || f.is<Checker::Finding::ExtraLines>()) {
            questions.push_back(f.about().question());
        }
    }
    return questions;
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
    const Reading meant = meantReading(file, opened.report);
    const std::vector<QString> values = meantValues(meant);
    for (size_t slot = 0; slot < values.size(); ++slot) {
        const Item item = Item::at(int(slot));
        QString value = values[slot];
        // A key the checker could not mend still names an option when the teacher's meaning is plain.
        if (item.isKey() && !TestLayout::keyOption(value)) {
            const std::optional<int> option = Checker::meantOption(value);
            value = option ? QString::number(*option) : QString();
        }
        opened.test.setText(item, value);
    }
    const std::vector<Checker::ReadItem> &read = opened.report.items;
    const std::vector<int> doubted = doubtedQuestions(meant.report);
    for (size_t i = 0; i < values.size(); ++i) {
        const Item item = Item::at(int(i));
        const QString held = opened.test.text(item);
        const bool sure = std::find(doubted.begin(), doubted.end(), item.question()) == doubted.end();
        if (i >= read.size()) {
            if (i < meant.report.items.size() || !held.isEmpty())
                opened.meant.push_back({item, {}, false, sure});
        } else if (read[i].value != held) {
            opened.meant.push_back({item, read[i].value, true, sure});
        }
    }
    return opened;
}

} // namespace Editor
