#pragma once

#include <QLabel>

class QPainter;

// Draws a text from the test file as written: never markup, never a shortcut
// marker; fitted to the box as TextFit says, starting from the painter's font.
void drawPlainText(QPainter &painter, const QRect &box, const QString &text, Qt::Alignment alignment);

// The whole of a text that its box cuts even at the smallest size, as a
// tooltip beside that point of the widget; nothing where the box shows it all.
void showCutText(QWidget *widget, const QString &text, bool cut, const QPoint &at);

// A label that shows its text that way, and on hover the whole of a text it cuts.
class PlainTextLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    // Whether the text is drawn whole, if smaller, rather than cut.
    bool showsWhole() const;

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
