#include "opening.h"

#include "alignment.h"
#include "mending.h"

#include <QTemporaryFile>

namespace Editor {

namespace {

// The file read as it would be with every mend the checker can make without
// the teacher's words: what the teacher meant, as far as the checker can tell.
Checker::Report meantReading(const QString &path, const Checker::Report &report)
{
    const std::vector<Checker::Edit> edits = Checker::mends(report);
    if (edits.empty())
        return report;
    const Checker::EditorText text = Checker::editorText(path);
    if (!text.whole)
        return report;
    const QByteArray mended = Checker::mendedText(text.lines, edits);
    QTemporaryFile file;
    if (!file.open() || file.write(mended) != mended.size() || !file.flush())
        return report;
    return Checker::check(file.fileName());
}

} // namespace

Opened open(const QString &path)
{
    Opened opened{.test = {}, .report = Checker::check(path), .meant = {}};
    const Checker::Report meant = meantReading(path, opened.report);
    for (const Checker::Item &item : meant.items) {
        QString value = item.value;
        // A key the checker could not mend still names an option when the teacher's meaning is plain.
        if (item.part == TestLayout::Key && !TestLayout::keyOption(value))
            value = Checker::meantOption(value) ? QString::number(*Checker::meantOption(value)) : QString();
        opened.test.setText(item.question, item.part, value);
    }
    const std::vector<Checker::Item> &read = opened.report.items;
    for (size_t i = 0; i < meant.items.size(); ++i) {
        const Checker::Item &item = meant.items[i];
        const QString held = opened.test.text(item.question, item.part);
        if (i >= read.size())
            opened.meant.push_back({item.question, item.part, {}, false});
        else if (read[i].value != held)
            opened.meant.push_back({item.question, item.part, read[i].value, true});
    }
    return opened;
}

} // namespace Editor
