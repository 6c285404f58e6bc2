#pragma once

#include "checker.h"
#include "testtext.h"

#include <QString>

#include <vector>

// Reads a test file into the editor: item by item as the quiz reads it, and,
// where the checker can tell what the teacher meant (a shifted file, a comma
// in the title, keys like «3.»), what was meant instead, each such field
// marked for the teacher to confirm.
namespace Editor {

// A field the form holds as the teacher meant it rather than as the quiz reads it now.
struct Meant
{
    Item item;
    QString read; // what the quiz reads there now; empty where it reads nothing
    bool readAtAll; // false where the file ends before the item
    // False where the checker cannot tell what was meant: a line missing or
    // too many in the question, which one only the teacher knows, or lines
    // that read two ways. Such a field is for the teacher to confirm alone.
    bool sure = true;
};

struct Opened
{
    Test test;
    Checker::Report report;   // the file as it is, as the checker finds it: its causes and notes
    std::vector<Meant> meant; // in reading order
    // What the file holds after its tenth question, which the quiz never
    // reads: its lines taken six by six as more questions, at most maxExtra.
    std::vector<Question> extra;
    static constexpr int maxExtra = 20;
};

// The form from the bytes read of a file.
Opened open(const FileBytes &file);

} // namespace Editor
