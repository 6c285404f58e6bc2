#pragma once

#include "nearmisses.h"
#include "testfile.h"
#include "testlayout.h"
#include "testsource.h"
#include "textdecoder.h"

#include <QDir>
#include <QString>

#include <optional>
#include <vector>

// Reads a test file exactly as the quiz does, item by item, and tells what a
// pupil will see and what will go wrong: the checker a teacher runs before
// the lesson. The reading itself is TestFile's, through TestLayout::readItem;
// nothing here decides what the quiz reads. To explain a reading it compares
// the items with the file's lines as an editor shows them.
//
// What it finds is data: a kind, a line, the item and the values that tell
// it. wording.h turns that into the teacher's words, and mending.h makes the
// mends that need no words of the teacher.
namespace Checker {

// One item as the quiz will read it.
struct Item
{
    int question;    // 0 for the title
    int part;        // a TestLayout::Part: the title or question text, an option, the key
    QString value = {};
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

// What is wrong with the file, as data: its kind, where it is, the item it is
// about and the values that tell it, each kind using the values its comment
// names. A new kind is an entry here and its sentence in wording.cpp.
struct Finding
{
    enum class Kind {
        // Causes: the test goes wrong until they are mended.
        LineEnds,         // every line ended by a lone LF: the quiz takes the file for one line
        SomeLineEnds,     // lines from..to ended by a lone LF: the quiz takes them and the next for one (readAs)
        Headings,         // count headings before questions: value at line, the others at lines
        BlankLine,        // a blank line before the item (readAs what the quiz makes of it)
        ExtraLine,        // before the title: value; in a question: count lines too many between from and to
        JoinedByTab,      // a line, written, holding count Tabs where the question lacks as many lines (part)
        MissingLine,      // a question's text or an option missing; from, to: its text and key lines when known
        MissingTitle,     // the first line, value, is already question 1
        MissingKey,       // a question without its key line; from: its option 4
        MissingKeys,      // no key lines at all, the right options marked with characters (marks)
        CommaEnded,       // a comma ended the title or a key, value, before the line's end (readAs the rest)
        BadKey,           // a key, value, that is not exactly 1, 2, 3 or 4 (characters to name): it never scores
        RightOptionBlank, // the item, an option with no text, is the one the key at line from names
        EmptyFile,        // nothing in the file
        TooLong,          // the file goes on past the bytes read (FileBytes::longest), at line: no test is that long
        EndsEarly,        // the file ends before the item: the quiz stops with a message
        OutOfStep,        // the item read out of place for a reason not named above
        NotFullyVisible,  // the item's text the window cuts even at its smallest size
        // Notes: the test works, but not quite as meant.
        TitleCut,         // double quotes make the title screen show only value
        BlankTitle,       // nothing on the title screen but the picture
        BlankText,        // the item, a question or an option, has no text
        CommaInLastKey,   // harmless: nothing after the last key, value, is read
        TextAfterEnd,     // never read
    };

    // How a cause moves what the quiz reads after it: told once, at the first cause that does.
    struct Shift
    {
        bool later;                       // each line read as the next item (true) or as the one before
        std::optional<Item> example = {}; // the first item then read out of place
        qint64 backInStep = 0;            // the line from which every item is read in place again; 0: none is
    };

    // A right option marked in a question without its key line, and the line the key goes after.
    struct Mark
    {
        int question;
        int option;
        qint64 after;
    };

    Kind kind;
    qint64 line;                     // where it is, as an editor counts lines
    int question = 0;                // the item it is about: the title is question 0
    int part = TestLayout::Text;
    QString value = {};              // what the quiz reads there
    QString written = {};            // the line as the teacher wrote it
    QString mended = {};             // the line as it should be, when that needs no words of the teacher
    QString characters = {};         // the characters to name: invisible ones, digits of other scripts, a mark
    qint64 from = 0;                 // lines the finding tells of
    qint64 to = 0;
    std::vector<qint64> lines = {};
    int count = 0;
    std::optional<Item> readAs = {}; // what the quiz makes of the line instead
    std::vector<Mark> marks = {};
    std::vector<Edit> edits = {};    // a mend made without the teacher's words; empty when only they know them
    std::optional<Shift> shift = {}; // every later item moved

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

    TextDecoder::Encoding encoding = TextDecoder::Encoding::Windows1251;
    std::vector<Item> items;
    std::vector<Finding> findings; // the causes, the first one first; then the notes
    std::optional<Stop> stop;
    // When the file is not the one the quiz opens: its name, and what makes it
    // another name where it is a near miss of the quiz's.
    struct OtherName
    {
        QString name;
        std::optional<NearMiss> nearMiss;
    };
    std::optional<OtherName> otherName;

    // False when the reading went past the bytes read of a file far longer than any test.
    bool readWhole = true;

    bool complete() const { return items.size() == TestLayout::itemCount; }
    // How many keys can score at all, as the quiz reads them.
    int scoringKeys() const;
    // 0 when the test is complete and every key can score (notes allowed), 1 otherwise.
    int exitStatus() const;
};

// What the quiz makes of the bytes read of a file.
Report check(const FileBytes &bytes);

} // namespace Checker
