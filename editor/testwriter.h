#pragma once

#include "testtext.h"
#include "textdecoder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Writes a test so that the quiz reads back every text exactly as typed, or
// tells, before anything is written, what it could not keep and what it
// writes instead. The file stays one a teacher can read and edit in Notepad:
// one item a line, the title and the keys as fields, quoted only where a field
// needs it (a comma, blanks at either end, a leading double quote).
//
// The encoding is Windows-1251 with CR LF, what every version of the quiz and
// every Notepad reads, when every character fits and the quiz would take the
// bytes for Windows-1251; UTF-8 with a byte-order mark otherwise.
namespace Editor {

// A text that could not be written as typed.
struct Change
{
    enum class Kind {
        QuotesAsGuillemets, // a field that must be quoted held double quotes: they become « and »
        LineBreaksJoined,   // a text held line breaks: each run of them became one blank
        TooLong,            // longer than the quiz keeps: cut to TestFile::longestKept characters
        BrokenCharacter,    // half of a character (a lone UTF-16 surrogate), which no encoding holds: written as U+FFFD
    };
    Kind kind;
    Item item;
    QString typed;
    QString written; // what the quiz will read instead
};

struct Written
{
    QByteArray bytes;
    TextDecoder::Encoding encoding = TextDecoder::Encoding::Windows1251; // Windows1251 or Utf8
    // When UTF-8: the characters that have no place in Windows-1251, each once, in order of
    // appearance; empty when the bytes alone decided (Windows-1251 bytes the quiz would take for another encoding).
    QString outside1251;
    std::vector<Change> changes; // in reading order
    QStringList read;            // what the quiz reads of each item, in reading order
};

// Never fails: whatever the texts, the result is a file the quiz reads in full.
Written write(const Test &test);

// Whether the quiz's own reader, given bytes, reads each item of written as it meant.
bool readsBackAsWritten(const QByteArray &bytes, const Written &written);

// The text as a single-line field keeps it: each run of line breaks (CR, LF,
// and the other Unicode line and paragraph separators) becomes one blank. For
// the form, so that what is pasted into a field is what will be written.
QString singleLine(const QString &text);

} // namespace Editor
