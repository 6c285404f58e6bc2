#pragma once

#include "checker.h"
#include "mending.h"

#include <QString>
#include <QStringList>

// Everything the checker tells a teacher, in Russian, in one place: the
// findings, the verdict, the summary, the listing of what the quiz reads, and
// what testcheck and the window say around them. The diagnosis hands over
// data only; nothing here decides what is wrong with a file.
namespace Checker {

// A count and its noun in the form Russian gives it: plural(5, u"строка", u"строки", u"строк") is "5 строк".
QString plural(qint64 n, QStringView one, QStringView few, QStringView many);

// "строка 5", "строки 5–7".
QString lineRange(qint64 first, qint64 last);
// The first words of a long text, enough to find it by.
QString beginning(const QString &text);

// What a finding says, alone (findingwords.cpp).
QString sentence(const Finding &finding, const Report &report);
// How the first cause that moves the items moves them, and what comes of it.
QString shiftSentence(const Shift &shift);
// Where the quiz stops, for the summary: «Сейчас программа закроется …».
QString stopSentence(Item stop);

// What each finding of the report says, in the report's order, with what the first of its kind brings.
QStringList sentences(const Report &report);

// What the checker says of the file: the verdict, the causes one at a time, the notes.
QString summary(const Report &report);

// The report as the checker prints it: the verdict, the causes one at a time,
// the notes, then what the quiz reads line by line.
QString format(const QString &path, const Report &report);

// The name of the mended copy of a file named base.txt: the nth one that was tried.
QString mendedCopyName(const QString &base, int n);

// What came of mending the file the report is of: a copy written, or why not.
QString mendOutcome(MendResult result, const QString &copy, const Report &report);

// When the file is not the one the quiz opens, what to rename it to; else nothing.
QString nameNote(const Report &report);

// What to tell a teacher when the test file is not in folder: the files there
// that were meant to be it, and what to rename them to.
QString missingFileMessage(const QDir &folder);

// testcheck's help.
QString usage();

// The window's words: its heading, and under it what summary says less the
// heading, and what «Исправить» will mend.
QString heading(const Report &report);
QString windowSummary(const Report &report);
enum class Caption {
    WindowTitle, OpenButton, MendButton, EditButton, OpenDialogTitle, OpenDialogFilter,
    CannotReadHeading, CheckFailedHeading, OpenHint,
};
QString caption(Caption which);
QString fileCaption(const QString &path);
// The caption over screen n as the quiz shows it: the title screen, a question with its key, the result.
QString screenCaption(const Report &report, int screen);
QString stopCaption(const QString &message);
// Where the screens stop because the file goes on past what was read.
QString unreadCaption();

} // namespace Checker
