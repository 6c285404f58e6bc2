/*
 * Shrinks a text pixel by pixel until it fits its box, then, if the smallest size is still too
 * big, binary-searches for a beginning to show with an ellipsis. Both steps measure through the
 * painter, whose font changes with each trial.
 */
#include "textfit.h"

#include <QImage>
#include <QPainter>
#include <QTextOption>

namespace {

QTextOption wrapping(Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Measured by the painter as it will draw, so that what fits here is drawn whole.
bool fits(QPainter &painter, int pixelSize, const QString &text, const QSize &box, Qt::Alignment alignment)
{
    // Leaves the trial font set on the painter; the constructor puts the designed one back.
    QFont font = painter.font();
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    const QSizeF needed = painter.boundingRect(QRectF(QPointF(), box), text, wrapping(alignment)).size();
    return needed.height() <= box.height() && needed.width() <= box.width();
}

} // namespace

TextFit::TextFit(QPainter &painter, const QString &text, const QSize &box, Qt::Alignment alignment)
{
    const QFont designed = painter.font();
    // Needs a font sized in pixels: pixelSize() is -1 for one set in points.
    m_pixelSize = designed.pixelSize();
    m_shown = text;
    while (!(m_whole = fits(painter, m_pixelSize, text, box, alignment)) && m_pixelSize > smallestPixelSize)
        --m_pixelSize;
    if (!m_whole) {
        // The longest beginning that fits with the ellipsis after it.
        const QString ellipsis(QChar(0x2026));
        qsizetype shortest = 0, longest = text.size();
        while (shortest < longest) {
            // Rounded up so the search ends: with 0 and 1 left it tries 1, where rounding down
            // would retry 0 forever.
            const qsizetype middle = (shortest + longest + 1) / 2;
            if (fits(painter, m_pixelSize, text.left(middle).trimmed() + ellipsis, box, alignment))
                shortest = middle;
            else
                longest = middle - 1;
        }
        // If no beginning fits, shortest stays 0 and the ellipsis stands alone.
        m_shown = text.left(shortest).trimmed() + ellipsis;
    }
    painter.setFont(designed);
}

TextFit::TextFit(const QString &text, const QFont &font, const QSize &box, Qt::Alignment alignment, qreal devicePixelRatio)
{
    // Nothing is drawn on this pixel; it only gives the painter a device scale to measure with.
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    device.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&device);
    painter.setFont(font);
    *this = TextFit(painter, text, box, alignment);
}
