#include "plaintextlabel.h"

#include <QPainter>
#include <QTextOption>

void drawPlainText(QPainter &painter, const QRect &box, const QString &text, Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    if ((alignment & Qt::AlignVCenter) && painter.boundingRect(QRectF(box), text, option).height() > box.height())
        option.setAlignment((alignment & ~Qt::AlignVertical_Mask) | Qt::AlignTop);
    painter.drawText(QRectF(box), text, option);
}

void PlainTextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawPlainText(painter, contentsRect(), text(), alignment());
}
