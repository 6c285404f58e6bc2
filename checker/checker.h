#pragma once

#include "codepages.h"
#include "filekind.h"
#include "item.h"
#include "nearmisses.h"
#include "testfile.h"
#include "testlayout.h"
#include "testsource.h"
#include "textdecoder.h"

#include <QDir>
#include <QString>

#include <array>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// Reads a test file exactly as the quiz does, item by item, and tells what a
// pupil will see and what will go wrong: the checker a teacher runs before
// the lesson. The reading itself is TestFile's, through readItem; nothing
// here decides what the quiz reads. To explain a reading it compares the
// items with the file's lines as an editor shows them.
//
// What it finds is data: a finding of one kind, holding only what that kind
// means, at a line. wording.h turns it into the teacher's words, and
// mending.h makes the mends that need no words of the teacher.
namespace Checker {

// One item as the quiz will read it.
struct ReadItem
{
    Item item;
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
        Reencode, // the file read in codePage, which it was written in, before any other edit
    };
    Action action;
    qint64 line;
    QString text;
    CodePage codePage = CodePage::Koi8R;
};

// How a cause moves what the quiz reads after it: told once, at the first cause that does.
struct Shift
{
    bool later;                           // each line read as the next item (true) or as the one before
    std::optional<ReadItem> example = {}; // the first item then read out of place
    qint64 backInStep = 0;                // the line from which every item is read in place again; 0: none is
};

// Whether the test goes wrong until a finding is mended (a cause), or works, not quite as meant (a note).
enum class Weight { Cause, Note };

// What is wrong with the file: one kind, holding what that kind means, at a line.
// Each kind says its weight, whether it is about the file as a whole rather
// than one of its items (the editor writes every file anew, so it tells those
// once, not beside a field), and which item it is about. A new kind is a type
// here, its sentence in wording.cpp and its row in the wording's test.
struct Finding
{
    // No text file at all but a document, a spreadsheet, an archive, a picture: the quiz reads nonsense.
    struct NotText
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = true;
        Format format;
        Item about() const { return Item::title(); }
    };
    // Text in another Cyrillic code page: the quiz shows every Russian letter as another.
    struct OtherCodePage
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = true;
        CodePage page;
        QStringList read;  // a few words, as the quiz reads them
        QStringList meant; // and as they were written
        Item about() const { return Item::title(); }
    };
    // A table saved from a spreadsheet, one question a row, its cells parted
    // by separator: the quiz reads each row as one item. The title alone in a
    // row, a row naming the columns, where there are.
    struct Table
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = true;
        QChar separator;
        int questions;
        bool title;
        bool header;
        Item about() const { return Item::title(); }
    };
    // Every line ended by a lone LF: the quiz takes the file for one line.
    struct LineEnds
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = true;
        Item about() const { return Item::title(); }
    };
    // Lines from..to ended by a lone LF: the quiz takes them and the next for one, readAs.
    struct SomeLineEnds
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = true;
        qint64 from;
        qint64 to;
        std::optional<ReadItem> readAs;
        Item about() const { return Item::title(); }
    };
    // Headings before questions: the first, text, before question's text, the others at lines.
    struct Headings
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = false;
        int question;
        QString text;
        std::vector<qint64> others;
        std::optional<ReadItem> readAs; // what the quiz makes of the first
        Item about() const { return Item::text(question); }
    };
    // A blank line before an item, and what the quiz makes of it.
    struct BlankLine
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = false;
        Item before;
        std::optional<ReadItem> readAs;
        Item about() const { return before; }
    };
    // A line before the title, text, which the title screen shows instead.
    struct LineBeforeTitle
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = false;
        QString text;
        Item about() const { return Item::title(); }
    };
    // count lines too many in a question, somewhere between the key before it, at from, and its own, at to.
    struct ExtraLines
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = false;
        int question;
        qint64 from;
        qint64 to;
        int count;
        Item about() const { return Item::text(question); }
    };
    // A line, written, holding count Tabs where its question lacks as many lines, the first of them missing.
    struct JoinedByTab
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = false;
        Item missing;
        QString written;
        int count;
        Item about() const { return missing; }
    };
    // The four options of question written on one line, parted by separator:
    // the quiz reads the line as option 1, and the lines after it out of place.
    struct OptionsOnOneLine
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = false;
        int question;
        QString written;
        QString separator;
        QStringList options;
        Item about() const { return Item::option(question, 1); }
    };
    // A question's text or an option missing; from, to: the question's text and key lines, with count lines, when known.
    struct MissingLine
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = false;
        Item missing;
        qint64 from = 0;
        qint64 to = 0;
        int count = 0;
        Item about() const { return missing; }
    };
    // The first line, firstLine, is already question 1.
    struct MissingTitle
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = false;
        QString firstLine;
        Item about() const { return Item::title(); }
    };
    // A question without its key line, after its option 4 at line after; its right option, when it is marked, and how.
    struct MissingKey
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = false;
        int question;
        qint64 after;
        int marked = 0;
        QString mark = {};
        Item about() const { return Item::key(question); }
    };
    // No key lines at all, from question on; where the right options are marked, the marks.
    struct MissingKeys
    {
        // A right option marked in a question without its key line, the line
        // the key goes after, and the text of the line it goes before, to find
        // the place by once the keys before it are in: none at the file's end.
        struct Mark
        {
            int question;
            int option;
            qint64 after;
            std::optional<QString> before = std::nullopt;
        };
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = true;
        int question;
        QString mark; // the character the options are marked with
        std::vector<Mark> marks;
        Item about() const { return Item::key(question); }
    };
    // A comma ended the title or a key, read as value, before the line's end; the rest is read as readAs.
    struct CommaEnded
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = false;
        Item item;
        QString value;
        QString written;
        QString mended; // the line as it should be, when that needs no words of the teacher
        std::optional<ReadItem> readAs;
        Item about() const { return item; }
    };
    // A key, value, that is not exactly 1, 2, 3 or 4: it never scores.
    struct BadKey
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = false;
        int question;
        QString value;
        QString written;
        QString mended;     // the digit meant, when it is plain
        QString characters; // what a teacher cannot tell by eye: invisible ones, digits of other scripts
        Item about() const { return Item::key(question); }
    };
    // An option with no text, which the key at keyLine names.
    struct RightOptionBlank
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = false;
        Item option;
        qint64 keyLine;
        Item about() const { return option; }
    };
    // Nothing in the file.
    struct EmptyFile
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = true;
        Item about() const { return Item::title(); }
    };
    // The file goes on past the bytes read (FileBytes::longest): no test is that long.
    struct TooLong
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = true;
        Item about() const { return Item::title(); }
    };
    // The file ends before the item: the quiz stops with a message.
    struct EndsEarly
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = false;
        Item missing;
        Item about() const { return missing; }
    };
    // The item read out of place for a reason not named above.
    struct OutOfStep
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = false;
        Item item;
        Item about() const { return item; }
    };
    // Lines from to to that can be read two ways, nearly as well: as the
    // reading the rest of the findings follow, and as another. Which the
    // teacher meant, only they know, so nothing there is mended.
    struct TwoReadings
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = false;
        struct Reading
        {
            QString text;
            std::optional<Item> first;  // what the line is meant as in the one reading; none: no item
            std::optional<Item> second; // and in the other
        };
        int question; // where the one reading departs from a test and the other does not; 0: the title
        qint64 from;
        qint64 to;
        std::vector<Reading> lines; // from's first
        std::vector<Item> firstMissing;  // what no line is meant as there, in the one reading
        std::vector<Item> secondMissing; // and in the other
        Item about() const { return question == 0 ? Item::title() : Item::text(question); }
    };
    // The item's text, value, which the window cuts even at its smallest size.
    struct NotFullyVisible
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = false;
        Item item;
        QString value;
        Item about() const { return item; }
    };
    // A title or key that opens with double quotes and goes on after they
    // close: the quiz takes value, inside them, and passes over the rest.
    struct QuotedCut
    {
        static constexpr Weight weight = Weight::Cause;
        static constexpr bool aboutTheFile = false;
        Item item;
        QString value;
        QString rest;
        QString mended;
        Item about() const { return item; }
    };
    // Nothing on the title screen but the picture.
    struct BlankTitle
    {
        static constexpr Weight weight = Weight::Note;
        static constexpr bool aboutTheFile = false;
        Item about() const { return Item::title(); }
    };
    // A question or an option with no text.
    struct BlankText
    {
        static constexpr Weight weight = Weight::Note;
        static constexpr bool aboutTheFile = false;
        Item item;
        Item about() const { return item; }
    };
    // Harmless: nothing after the last key, value, is read.
    struct CommaInLastKey
    {
        static constexpr Weight weight = Weight::Note;
        static constexpr bool aboutTheFile = false;
        QString value;
        QString mended;
        Item about() const { return Item::key(TestLayout::questionCount); }
    };
    // Lines after the last key, never read.
    struct TextAfterEnd
    {
        static constexpr Weight weight = Weight::Note;
        static constexpr bool aboutTheFile = true;
        Item about() const { return Item::title(); }
    };

    using Kind = std::variant<NotText, OtherCodePage, Table, LineEnds, SomeLineEnds, Headings, BlankLine, LineBeforeTitle, ExtraLines, JoinedByTab,
                              OptionsOnOneLine,
                              MissingLine, MissingTitle, MissingKey, MissingKeys, CommaEnded, BadKey, RightOptionBlank,
                              EmptyFile, TooLong, EndsEarly, OutOfStep, TwoReadings, NotFullyVisible, QuotedCut, BlankTitle,
                              BlankText, CommaInLastKey, TextAfterEnd>;

    Kind kind;
    qint64 line;                     // where it is, as an editor counts lines
    std::vector<Edit> edits = {};    // a mend made without the teacher's words; empty when only they know them
    std::optional<Shift> shift = {}; // every later item moved

    template<class K>
    bool is() const
    {
        return std::holds_alternative<K>(kind);
    }
    template<class K>
    const K *as() const
    {
        return std::get_if<K>(&kind);
    }
    bool isNote() const;
    bool aboutTheFile() const;
    Item about() const;
};

// The place of a kind among Finding::Kind's, for tables of them.
template<class K>
constexpr size_t kindIndex()
{
    return []<size_t... n>(std::index_sequence<n...>) {
        return ((std::is_same_v<K, std::variant_alternative_t<n, Finding::Kind>> ? n : 0) + ...);
    }(std::make_index_sequence<std::variant_size_v<Finding::Kind>>());
}

struct Report
{
    TextDecoder::Encoding encoding = TextDecoder::Encoding::Windows1251;
    std::vector<ReadItem> items;
    std::vector<Finding> findings; // the causes, the first one first; then the notes
    // Where the quiz stops with «Чтение за концом файла»: the item it could not read.
    std::optional<Item> stop;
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
    // The line each item is meant on, as the checker reads the teacher's
    // lines (by Item::index(); 0 where no line is meant as it), when it read
    // them so: not for a document, a table or a file read otherwise than its lines show.
    std::optional<std::array<qint64, TestLayout::itemCount>> meantLines;
    // Causes that the mends of the findings would uncover past a shift, which
    // cannot be told at this file's lines: the file is to be checked again once mended.
    int hiddenCauses = 0;

    bool complete() const { return items.size() == TestLayout::itemCount; }
    // How many keys can score at all, as the quiz reads them.
    int scoringKeys() const;
    // 0 when the test is complete and every key can score (notes allowed), 1 otherwise.
    int exitStatus() const;
};

// What the quiz makes of the bytes read of a file.
Report check(const FileBytes &bytes);

} // namespace Checker
