#pragma once

#include "alignment.h"
#include "checker.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// Makes the mends the checker found without the teacher's words, on the
// file's lines as an editor numbers them, and writes the result as the quiz
// reads it as written: UTF-8 with a byte-order mark, every line ended by CR LF.
namespace Checker {

// The edits of the report's findings that come with a mend.
std::vector<Edit> mends(const Report &report);
// The code page the file is to be read in first, when an edit says so.
std::optional<CodePage> reencoding(const std::vector<Edit> &edits);

// A line of the file with the edits made: its text, and the line of the file
// it is, unchanged (0 for a line an edit put in or changed), or the edit, by
// its place among the edits, that wrote it (-1 for none).
struct MendedLine
{
    QString text;
    qint64 from;
    int edit = -1;
};
std::vector<MendedLine> mendedLines(const std::vector<Line> &lines, const std::vector<Edit> &edits);

// The lines with the edits made, in the file's format. Each edit names a line
// as it was before any edit, so the order of the edits matters only among
// those inserted before the same line.
QByteArray mendedText(const std::vector<Line> &lines, const std::vector<Edit> &edits);
// The file with the edits made, read first in the code page they name; nothing
// for a file far longer than any test, which is not read whole.
std::optional<QByteArray> mendedBytes(const FileBytes &file, const std::vector<Edit> &edits);

enum class MendResult {
    Written,
    NothingToMend, // no finding has a mend
    TooLong,       // far longer than a test: not read whole, so not mended
    SameFile,      // the copy would be written over the file itself
};

// Writes the file's bytes to copy with every mend of the report on them made,
// as carefully as the editor saves (saving.h). Throws Failure when the copy
// cannot be written (kind CannotSave).
MendResult writeMendedCopy(const FileBytes &file, const Report &report, const QString &copy);

} // namespace Checker
