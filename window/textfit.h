#pragma once

#include <QFont>
#include <QSize>
#include <QString>

class QPainter;

// How a text from the test file is drawn in its box, wrapped at word
// boundaries or, inside a word wider than the box, anywhere: at the designed
// size when the whole text fits there, else at the largest smaller size at
// which it fits, down to smallestPixelSize, the smallest that stays readable.
// Below that the text is drawn at that size and cut where the box ends, with
// an ellipsis, so that the cut shows.
class TextFit
{
public:
    static constexpr int smallestPixelSize = 10;

    // As the painter draws it in a box of that size, starting from its font.
    TextFit(QPainter &painter, const QString &text, const QSize &box, Qt::Alignment alignment);

    // As it is drawn in a box of that size on a screen of that scale, with no
    // window: what the teachers' checker asks to tell whether a text will be
    // seen whole.
    TextFit(const QString &text, const QFont &font, const QSize &box, Qt::Alignment alignment,
            qreal devicePixelRatio = 1);

    int pixelSize() const { return m_pixelSize; }
    bool whole() const { return m_whole; }
    // What is drawn at pixelSize(): the text, or its beginning and an ellipsis.
    QString shown() const { return m_shown; }

private:
    int m_pixelSize = 0;
    bool m_whole = false;
    QString m_shown;
};
