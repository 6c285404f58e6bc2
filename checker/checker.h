#pragma once

#include "testlayout.h"

#include <QString>

#include <vector>

// Reads a test file exactly as the quiz does, item by item, and tells what a
// pupil will see and what will go wrong: the checker a teacher runs before
// the lesson. The reading itself is TestFile's; nothing here parses the file.
namespace Checker {

// One item as the quiz will read it.
struct Item
{
    int question;  // 0 for the title
    int part;      // a TestLayout::Part: the title or question text, an option, the key
    QString value;
    qint64 line;   // where it starts
};

struct Finding
{
    enum class Kind {
        BadKey,        // a key that is not exactly 1, 2, 3 or 4: that question never scores
        CommaEnded,    // a comma ended the title or a key: every later item moves one place
        LfLineEnds,    // lines end in LF alone: the quiz sees one line
        ShiftBegins,   // a line missing or extra inside a question
        EndsEarly,     // the quiz stops with a message at some press
        TextAfterEnd,  // never read (a note, not a problem)
    };
    Kind kind;
    qint64 line;
    QString text; // in Russian, with how to mend it
};

struct Report
{
    QString encoding;
    std::vector<Item> items;
    std::vector<Finding> findings;

    bool complete() const { return items.size() == TestLayout::itemCount; }
    // 0 when the test is complete and every key can score, 1 otherwise.
    int exitStatus() const;
};

// Throws Failure when the file cannot be opened or read at all.
Report check(const QString &path);

// The report as the checker prints it.
QString format(const QString &path, const Report &report);

} // namespace Checker
