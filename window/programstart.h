#pragma once

#include "runningmark.h"

// What each of our programs does around making its QApplication, so that it
// starts the same on any desktop, or on none: it prints nothing but its own
// words, writes nothing and leaves nothing running, and Qt's own texts (file
// dialogs, context menus, the buttons of a message box) are Russian like ours.
//
//   ProgramStart start(Program::Quiz);   // before the QApplication
//   QApplication app(argc, argv);
//   start.finish();               // right after it
//
// Where no window can open (no display, no platform plugin), Qt would end
// with English text, abort() and a core dump: the program prints one Russian
// line and ends with status 1 instead. On Windows the program is marked
// running (runningmark.h) until it ends.
class ProgramStart
{
public:
    explicit ProgramStart(Program program);
    ProgramStart(const ProgramStart &) = delete;
    ProgramStart &operator=(const ProgramStart &) = delete;

    void finish();
};
