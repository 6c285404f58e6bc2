#pragma once

#include <QLabel>

class QPainter;

// Draws a text from the test file as written: never markup, never a shortcut
// marker; fitted to the box as TextFit says, starting from the painter's font.
void drawPlainText(QPainter &painter, const QRect &box, const QString &text, Qt::Alignment alignment);

// A label that shows its text that way.
class PlainTextLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    // Whether the text is drawn whole, if smaller, rather than cut.
    bool showsWhole() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
