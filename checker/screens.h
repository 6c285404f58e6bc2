#pragma once

#include "checker.h"

#include <QImage>
#include <QList>
#include <QString>


// The screens a pupil will see for a test file, drawn by the quiz's own window
// as a run shows them: the title screen, each question as it appears, and the
// result, answered with no option chosen. A run that stops ends the list, and
// stop holds the message the quiz shows then, naming the file by path.
struct Screens
{
    QList<QImage> images;
    QString stop;
    // The file goes on past the bytes read, where the screens stop too, with no message of the quiz's.
    bool unread = false;
    // The texts the window cuts, too long for their boxes even at the smallest size.
    QList<Item> cut;
};

// The bytes of a file of any name, read as the quiz reads "тестирование.txt".
Screens drawScreens(const FileBytes &file);

// Adds to the report's causes each text the screens show cut, unless what the
// quiz reads is moved or joined: then the report's cause explains the cut.
void noteCutTexts(Checker::Report &report, const Screens &screens);
