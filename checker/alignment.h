#pragma once

#include "codepages.h"
#include "testlayout.h"
#include "testsource.h"

#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

// The file's lines as an editor shows them, and which of them the teacher
// meant as which item of the test: what the checker compares the quiz's
// reading with, to tell the true cause of what goes wrong.
namespace Checker {

// One line as an editor shows it. LF, CR LF and a lone CR each end a line,
// though the quiz ends a line only at the last two.
struct Line
{
    enum class End { Lf, Cr, None }; // Cr: CR LF or a lone CR, the ends the quiz reads
    QString text;
    End end;
};

// The lines of the bytes read of a file, all of them unless the file is far
// longer than any test: then only its beginning, and whole is false.
struct EditorText
{
    std::vector<Line> lines;
    bool whole = true;
};
// Read as the quiz reads them, or in the code page given, which it was written in.
EditorText editorText(const FileBytes &file, std::optional<CodePage> page = std::nullopt);

// A character a teacher cannot see in an editor.
bool isInvisible(QChar c);
QString withoutInvisible(const QString &text);
// Nothing in the line but blanks and invisible characters.
bool isBlank(const QString &text);
// The option a teacher meant by a key line that cannot score as it is.
std::optional<int> meantOption(const QString &text);
// A right option marked the way teachers do when they write no key lines: "*Байкал", "Байкал +".
bool isMarked(const QString &line);

// What a line looks like, to tell which item it was meant as.
enum class Shape { Blank, Key, KeyLike, Number, Heading, Question, Text }; // Question: text ending in «?»
Shape shapeOf(const QString &text);

// The lines matched to the test's items with the fewest and cheapest departures.
struct Alignment
{
    std::array<int, TestLayout::itemCount> lineOf; // by Item::index(): the line index of each item, or -1 when missing
    std::vector<std::pair<int, int>> extra; // (line index, the Item::index() it comes before) for lines no item takes
    int ended = 0;   // items missing at the end of the file
    int testEnd = 0; // the line index after the last item's line
    bool keyless = false; // matched as a test written without key lines
    bool headed = false;  // matched as a test whose questions are headed («Вопрос 1»)
    int cost = 0;
};

Alignment align(const std::vector<Line> &lines);

// Where the best reading of the lines is not sure: another reading, without
// the departures the best makes in one question, fits the lines nearly as
// well. firstLine and lastLine (line indexes) bound the lines the two read differently.
struct Doubt
{
    int question; // the one whose departures the other reading does without; 0: the title's
    int firstLine;
    int lastLine;
    Alignment other;
};
std::vector<Doubt> doubts(const std::vector<Line> &lines, const Alignment &best);

} // namespace Checker
