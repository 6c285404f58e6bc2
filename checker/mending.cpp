/*
 * Turns the edits carried by a report's findings into the bytes of a corrected copy. The edits are
 * gathered into one list, the file is read as lines in the code page that list asks for, and the
 * edits are applied by original line number before the text is encoded. An edit is known by its
 * place in the list, so MendedLine::edit makes sense only beside the same list that was applied.
 */
#include "mending.h"

#include "saving.h"

#include <QFileInfo>

#include <map>

namespace Checker {

std::vector<Edit> mends(const Report &report)
{
    std::vector<Edit> edits;
    for (const Finding &finding : report.findings)
        edits.insert(edits.end(), finding.edits.begin(), finding.edits.end());
    return edits;
}

std::optional<CodePage> reencoding(const std::vector<Edit> &edits)
{
    // The first edit that asks for a code page decides; later ones are not looked at.
    for (const Edit &edit : edits) {
        if (edit.action == Edit::Action::Reencode)
            return edit.codePage;
    }
    return std::nullopt;
}

// Every line is ended by CR LF, so an edit of the line ends asks nothing more.
std::vector<MendedLine> mendedLines(const std::vector<Line> &lines, const std::vector<Edit> &edits)
{
    // What all edits of one line come to. Insertions add up, the last replacement wins, and a
    // removal beats a replacement whatever their order.
    struct Plan
    {
        // Optional, so that replacing a line by an empty one differs from not replacing it.
        std::optional<QString> text; // replaced by
        int replacedBy = -1;
        bool removed = false;
        QStringList before;          // lines inserted before it
        // Runs parallel to before: insertedBy[i] is the edit that gave before[i], so the two must
        // grow together.
        std::vector<int> insertedBy;
    };
    std::map<qint64, Plan> plans; // by line; the line after the last takes what is inserted at the end
    for (size_t i = 0; i < edits.size(); ++i) {
        const Edit &edit = edits[i];
        Plan &plan = plans[edit.line];
        switch (edit.action) {
        case Edit::Action::Replace:
            plan.text = edit.text;
            plan.replacedBy = int(i);
            break;
        case Edit::Action::Remove:
            plan.removed = true;
            break;
        case Edit::Action::Insert:
            plan.before << edit.text;
            plan.insertedBy.push_back(int(i));
            break;
        case Edit::Action::LineEnds:
        case Edit::Action::Reencode:
            break;
        }
    }
    std::vector<MendedLine> mended;
    for (qint64 n = 1; n <= qint64(lines.size()) + 1; ++n) {
        const auto plan = plans.find(n);
        if (plan != plans.end()) {
            for (qsizetype i = 0; i < plan->second.before.size(); ++i)
                mended.push_back({plan->second.before[i], 0, plan->second.insertedBy[size_t(i)]});
        }
        // Comes after the insertions, so text put in before a removed line is kept. It also keeps
        // the number past the end from indexing lines below.
        if (n > qint64(lines.size()) || (plan != plans.end() && plan->second.removed))
            continue;
        if (plan != plans.end() && plan->second.text)
            mended.push_back({*plan->second.text, 0, plan->second.replacedBy});
        else
            mended.push_back({lines[size_t(n - 1)].text, n});
    }
    return mended;
}

QByteArray mendedText(const std::vector<Line> &lines, const std::vector<Edit> &edits)
{
    QString text;
    for (const MendedLine &line : mendedLines(lines, edits))
        text += line.text + QStringLiteral("\r\n");
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

std::optional<QByteArray> mendedBytes(const FileBytes &file, const std::vector<Edit> &edits)
{
    const EditorText text = editorText(file, reencoding(edits));
    if (!text.whole)
        return std::nullopt;
    return mendedText(text.lines, edits);
}

MendResult writeMendedCopy(const FileBytes &file, const Report &report, const QString &copy)
{
    const QFileInfo original(file.name);
    const QFileInfo target(copy);
    // The canonical path sees through symbolic links but is empty for a file that does not exist,
    // so it is compared only when the target is there. The absolute paths catch the plain case
    // without that.
    if (original.absoluteFilePath() == target.absoluteFilePath()
        || (target.exists() && original.canonicalFilePath() == target.canonicalFilePath()))
        return MendResult::SameFile;
    const std::vector<Edit> edits = mends(report);
    if (edits.empty())
        return MendResult::NothingToMend;
    const std::optional<QByteArray> bytes = mendedBytes(file, edits);
    if (!bytes)
        return MendResult::TooLong;
    Saving::replace(copy, *bytes);
    return MendResult::Written;
}

} // namespace Checker
