#include "picture.h"

#include <QAccessibleWidget>

namespace {

// A picture is a graphic to a screen reader from the start: as a label without
// a pixmap, one not yet shown would be static text.
QAccessibleInterface *accessiblePicture(const QString &className, QObject *object)
{
    if (className == QLatin1String(Picture::staticMetaObject.className()) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

Picture::Picture(const QString &name, QWidget *parent)
    : QLabel(parent)
    , m_name(name)
{
    setScaledContents(true); // smoothly, at the screen's own resolution
}

void Picture::setUpAccessibility()
{
    QAccessible::installFactory(accessiblePicture);
}

void Picture::showEvent(QShowEvent *event)
{
    if (pixmap().isNull()) {
        const bool dense = devicePixelRatioF() > 1;
        setPixmap(QPixmap(QStringLiteral(":/pictures/") + m_name + (dense ? QStringLiteral("@2x.jpg") : QStringLiteral(".jpg"))));
    }
    QLabel::showEvent(event);
}
