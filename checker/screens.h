#pragma once

#include <QImage>
#include <QList>
#include <QString>

// The screens a pupil will see for a test file, drawn by the quiz's own window
// as a run shows them: the title screen, each question as it appears, and the
// result, answered with no option chosen. A run that stops ends the list, and
// stop holds the message the quiz shows then.
struct Screens
{
    QList<QImage> images;
    QString stop;
};

// The file may have any name: it is read as the quiz reads "тестирование.txt".
Screens drawScreens(const QString &path);
