#pragma once

#include "testfile.h"
#include "testlayout.h"

#include <QDir>
#include <QString>

#include <optional>
#include <vector>

// Reads a test file exactly as the quiz does, item by item, and tells what a
// pupil will see and what will go wrong: the checker a teacher runs before
// the lesson. The reading itself is TestFile's, through TestLayout::readItem;
// nothing here decides what the quiz reads. To explain a reading it compares
// the items with the file's lines as an editor shows them.
namespace Checker {

// One item as the quiz will read it.
struct Item
{
    int question;    // 0 for the title
    int part;        // a TestLayout::Part: the title or question text, an option, the key
    QString value;
    qint64 line;     // where it starts, as an editor counts lines
    qint64 lastLine; // where it ends: later than line when lone LFs are inside it
    TestFile::End end;
};

// A change that mends the file, on its lines as an editor numbers them.
struct Edit
{
    enum class Action {
        Replace,  // line becomes text
        Remove,   // line goes
        Insert,   // text becomes a new line before line
        LineEnds, // every line end becomes the one the quiz needs, as a Windows editor saves it
    };
    Action action;
    qint64 line;
    QString text;
};

struct Finding
{
    enum class Kind {
        // Causes: the test goes wrong until they are mended.
        LineEnds,     // lines ended by a lone LF: the quiz takes them for one line
        BlankLine,    // a blank line among the test's lines
        ExtraLine,    // a line too many
        MissingLine,  // a question's text or an option missing
        MissingTitle, // the first line is already question 1
        MissingKey,   // a question without its key line
        MissingKeys,  // no key lines at all (the right options marked some other way)
        CommaEnded,   // a comma ended the title or a key before the line's end
        BadKey,       // a key that is not exactly 1, 2, 3 or 4: that question never scores
        EndsEarly,    // the file ends before the test: the quiz stops with a message
        OutOfStep,    // items read out of place for a reason not named above
        // Notes: the test works, but not quite as meant.
        TitleCut,        // double quotes make the title screen show only part of the line
        BlankTitle,      // nothing on the title screen but the picture
        BlankText,       // a question or an option with no text
        CommaInLastKey,  // harmless: nothing after the last key is read
        TextAfterEnd,    // never read
        NotFullyVisible, // a text the window cannot show whole (left for the window's own fitting)
    };
    Finding(Kind kind, qint64 line, QString text, std::vector<Edit> edits = {})
        : kind(kind), line(line), text(std::move(text)), edits(std::move(edits))
    {
    }

    Kind kind;
    qint64 line;
    QString text;             // in Russian, with how to mend it
    std::vector<Edit> edits;  // a mend made without the teacher's words; empty when only they know them
    bool shifts = false;      // every later item moved

    bool isNote() const { return kind >= Kind::TitleCut; } // the kinds listed under Notes
};

struct Report
{
    // Where the quiz stops with «Чтение за концом файла»: the item it could not read.
    struct Stop
    {
        int question;
        int part;
    };

    QString encoding;
    std::vector<Item> items;
    std::vector<Finding> findings; // the causes, the first one first; then the notes
    std::optional<Stop> stop;
    QString nameNote;              // when the file is not the one the quiz opens

    bool complete() const { return items.size() == TestLayout::itemCount; }
    // How many keys can score at all, as the quiz reads them.
    int scoringKeys() const;
    // 0 when the test is complete and every key can score (notes allowed), 1 otherwise.
    int exitStatus() const;
};

// An item in words: "заголовок теста", "текст вопроса 3", "вариант 2 вопроса 3"...
QString itemName(int question, int part);

// Throws Failure when the file cannot be opened or read at all.
Report check(const QString &path);

// What the checker says of the file: the verdict, the causes one at a time, the notes.
QString summary(const Report &report);

// The report as the checker prints it: the verdict, the causes one at a time,
// the notes, then what the quiz reads line by line.
QString format(const QString &path, const Report &report);

// The file's text as its editor shows it, every line ended as Windows ends
// lines, in UTF-8 with a byte-order mark, which the quiz reads as written: the
// mended copy for a file whose line ends the quiz cannot read. Empty when the
// file cannot be read.
QByteArray withWindowsLineEnds(const QString &path);

// What to tell a teacher when the test file is not in folder: the files there
// that were meant to be it, and what to rename them to.
QString missingFileMessage(const QDir &folder);

} // namespace Checker
