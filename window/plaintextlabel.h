#pragma once

#include <QLabel>

class QPainter;

// Draws a text from the test file as written: never markup, never a shortcut
// marker; wrapped at word boundaries, or anywhere inside a word too long for
// the box. A text taller than the box shows its beginning.
void drawPlainText(QPainter &painter, const QRect &box, const QString &text, Qt::Alignment alignment);

// A label that shows its text that way.
class PlainTextLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
};
