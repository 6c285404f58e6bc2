#include "statusline.h"

#include <QAccessibleWidget>

namespace {

class AccessibleStatusLine : public QAccessibleWidget
{
public:
    explicit AccessibleStatusLine(QWidget *line)
        : QAccessibleWidget(line, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *accessibleStatusLine(const QString &className, QObject *object)
{
    if (className == QLatin1String(StatusLine::staticMetaObject.className()) && object->isWidgetType())
        return new AccessibleStatusLine(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

StatusLine::StatusLine(QWidget *parent)
    : QLabel(parent)
{
    static const bool accessible = (QAccessible::installFactory(accessibleStatusLine), true);
    Q_UNUSED(accessible);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    // Not by the keyboard: Tab would stop on it, and a screen reader reads it as it comes.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    hide();
}

void StatusLine::announce(const QString &message)
{
    // Into view anew: a notification that appears is what a screen reader reads out.
    hide();
    setText(message);
    show();
}

void StatusLine::tell(const QString &message)
{
    setText(message);
    setVisible(!message.isEmpty());
}

void StatusLine::clear()
{
    tell(QString());
}
