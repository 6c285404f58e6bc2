/*
 * Paints a push button as one flat fill with a thin frame, leaving only the label to the style.
 */
#include "flatbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void FlatButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);

    const QColor face = palette().color(QPalette::Button);
    const bool keyboardFocus = (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
    painter.fillRect(rect(), isDown() ? face.darker(115) : face);
    painter.setPen(keyboardFocus ? palette().color(QPalette::Highlight) : face.darker(175));
    // A one-pixel outline reaches one pixel beyond the given width and height; unshrunk, its right
    // and bottom edges would be clipped.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (keyboardFocus)
        painter.drawRect(rect().adjusted(1, 1, -2, -2));

    option.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}
