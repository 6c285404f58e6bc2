#include "plaintextlabel.h"

#include "textfit.h"

#include <QHelpEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>
#include <QToolTip>

void drawPlainText(QPainter &painter, const QRect &box, const QString &text, Qt::Alignment alignment)
{
    const TextFit fit(painter, text, box.size(), alignment);
    QFont font = painter.font();
    font.setPixelSize(fit.pixelSize());
    painter.setFont(font);
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.drawText(QRectF(box), fit.shown(), option);
}

void showCutText(QWidget *widget, const QString &text, bool cut, const QPoint &at)
{
    if (cut) // wrapped to the screen, and never taken for markup
        QToolTip::showText(widget->mapToGlobal(at), Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal), widget);
    else
        QToolTip::hideText();
}

bool PlainTextLabel::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QLabel::event(event);
    showCutText(this, text(), !showsWhole(), static_cast<QHelpEvent *>(event)->pos());
    return true;
}

void PlainTextLabel::focusInEvent(QFocusEvent *event)
{
    // Past QLabel's, which makes a text control to select the text in: this
    // label has nothing to select, and the control's text events reach Qt's
    // AT-SPI bridge for a label that offers screen readers no text interface
    // ("Received text event for invalid interface").
    QFrame::focusInEvent(event);
}

void PlainTextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawPlainText(painter, contentsRect(), text(), alignment());
}

bool PlainTextLabel::showsWhole() const
{
    return TextFit(text(), font(), contentsRect().size(), alignment(), devicePixelRatioF()).whole();
}
