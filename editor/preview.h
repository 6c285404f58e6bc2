#pragma once

#include "testlayout.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// A page of the test as the pupil will see it, drawn by the quiz's own window
// from the bytes the editor would write: the title screen (page 0) or the
// question of that number as it appears.
struct Preview
{
    QImage image;
    QList<TestLayout::Part> cut; // the texts drawn cut even at the smallest size
    QString failure;             // when the page cannot be drawn: the quiz's message, and no image
};

Preview drawPreview(const QByteArray &bytes, int page);
