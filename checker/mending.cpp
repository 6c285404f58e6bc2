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
    for (const Edit &edit : edits) {
        if (edit.action == Edit::Action::Reencode)
            return edit.codePage;
    }
    return std::nullopt;
}

// Every line is ended by CR LF, so an edit of the line ends asks nothing more.
QByteArray mendedText(const std::vector<Line> &lines, const std::vector<Edit> &edits)
{
    struct Plan
    {
        std::optional<QString> text; // replaced by
        bool removed = false;
        QStringList before;          // lines inserted before it
    };
    std::map<qint64, Plan> plans; // by line; the line after the last takes what is inserted at the end
    for (const Edit &edit : edits) {
        Plan &plan = plans[edit.line];
        switch (edit.action) {
        case Edit::Action::Replace:
            plan.text = edit.text;
            break;
        case Edit::Action::Remove:
            plan.removed = true;
            break;
        case Edit::Action::Insert:
            plan.before << edit.text;
            break;
        case Edit::Action::LineEnds:
        case Edit::Action::Reencode:
            break;
        }
    }
    QString text;
    const auto add = [&](const QString &line) { text += line + QStringLiteral("\r\n"); };
    for (qint64 n = 1; n <= qint64(lines.size()) + 1; ++n) {
        const auto plan = plans.find(n);
        if (plan != plans.end()) {
            for (const QString &inserted : std::as_const(plan->second.before))
                add(inserted);
        }
        if (n > qint64(lines.size()) || (plan != plans.end() && plan->second.removed))
            continue;
        add(plan != plans.end() && plan->second.text ? *plan->second.text : lines[size_t(n - 1)].text);
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

MendResult writeMendedCopy(const FileBytes &file, const Report &report, const QString &copy)
{
    const QFileInfo original(file.name);
    const QFileInfo target(copy);
    if (original.absoluteFilePath() == target.absoluteFilePath()
        || (target.exists() && original.canonicalFilePath() == target.canonicalFilePath()))
        return MendResult::SameFile;
    const std::vector<Edit> edits = mends(report);
    if (edits.empty())
        return MendResult::NothingToMend;
    const EditorText text = editorText(file, reencoding(edits));
    if (!text.whole)
        return MendResult::TooLong;
    Saving::replace(copy, mendedText(text.lines, edits));
    return MendResult::Written;
}

} // namespace Checker
