#include "picture.h"

Picture::Picture(const QString &name, QWidget *parent)
    : QLabel(parent)
    , m_name(name)
{
    setScaledContents(true); // smoothly, at the screen's own resolution
}

void Picture::showEvent(QShowEvent *event)
{
    if (pixmap().isNull()) {
        const bool dense = devicePixelRatioF() > 1;
        setPixmap(QPixmap(QStringLiteral(":/pictures/") + m_name + (dense ? QStringLiteral("@2x.jpg") : QStringLiteral(".jpg"))));
    }
    QLabel::showEvent(event);
}
