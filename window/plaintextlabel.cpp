#include "plaintextlabel.h"

#include "textfit.h"

#include <QPainter>
#include <QTextOption>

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

void PlainTextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawPlainText(painter, contentsRect(), text(), alignment());
}

bool PlainTextLabel::showsWhole() const
{
    return TextFit(text(), font(), contentsRect().size(), alignment(), devicePixelRatioF()).whole();
}
