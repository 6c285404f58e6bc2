#include "optionbutton.h"

#include "plaintextlabel.h"
#include "textfit.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>

namespace {

// What Qt's own radio button tells a screen reader, inside the options' group.
class AccessibleOption : public QAccessibleWidget
{
public:
    explicit AccessibleOption(OptionButton *option)
        : QAccessibleWidget(option, QAccessible::RadioButton)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? option()->caption() : QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = option()->isChecked();
        return state;
    }

    QAccessibleInterface *parent() const override
    {
        if (auto *group = qobject_cast<OptionGroup *>(option()->group()))
            return QAccessible::queryAccessibleInterface(group);
        return QAccessibleWidget::parent();
    }

    QStringList actionNames() const override { return QStringList(pressAction()) + QAccessibleWidget::actionNames(); }

    void doAction(const QString &name) override
    {
        if (name == pressAction())
            option()->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    OptionButton *option() const { return static_cast<OptionButton *>(widget()); }
};

// The group of options between the window and its options, named by the
// question. A form, not a grouping: AT-SPI makes a grouping a panel, and Orca 48
// reads a named panel around radio buttons as their group's name before every
// option the arrows come to (Qt cannot tell it which buttons belong together).
// A form's name Orca reads once, as the focus comes into it.
class AccessibleOptionGroup : public QAccessibleObject
{
public:
    explicit AccessibleOptionGroup(OptionGroup *group)
        : QAccessibleObject(group)
    {
    }

    QAccessible::Role role() const override { return QAccessible::Form; }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? group()->question() : QString();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = std::none_of(buttons().cbegin(), buttons().cend(), [](const QAbstractButton *button) {
            return button->isVisible();
        });
        return state;
    }

    QRect rect() const override
    {
        QRect all;
        for (int i = 0; i < childCount(); ++i)
            all |= child(i)->rect();
        return all;
    }

    QWindow *window() const override
    {
        const QWidget *holder = holderWidget();
        return holder ? holder->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(holderWidget());
    }

    int childCount() const override { return buttons().size(); }

    QAccessibleInterface *child(int index) const override
    {
        return QAccessible::queryAccessibleInterface(buttons().value(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? buttons().indexOf(qobject_cast<QAbstractButton *>(child->object())) : -1;
    }

private:
    OptionGroup *group() const { return static_cast<OptionGroup *>(object()); }
    QList<QAbstractButton *> buttons() const { return group()->buttons(); }
    // The widget the options are in, which has the group among its children.
    QWidget *holderWidget() const { return buttons().isEmpty() ? nullptr : buttons().first()->parentWidget(); }
};

QAccessibleInterface *accessibleOption(const QString &className, QObject *object)
{
    if (className == QLatin1String(OptionButton::staticMetaObject.className()) && object->isWidgetType())
        return new AccessibleOption(static_cast<OptionButton *>(object));
    if (className == QLatin1String(OptionGroup::staticMetaObject.className()))
        return new AccessibleOptionGroup(static_cast<OptionGroup *>(object));
    return nullptr;
}

} // namespace

OptionButton::OptionButton(const QString &caption, QWidget *parent)
    : QRadioButton(parent)
{
    setCaption(caption);
}

void OptionButton::setUpAccessibility()
{
    QAccessible::installFactory(accessibleOption);
}

void OptionButton::setCaption(const QString &caption)
{
    m_caption = caption;
    // The button's own text must not make a keyboard shortcut of an '&'.
    setText(QString(caption).replace(u'&', QStringLiteral("&&")));
}

bool OptionButton::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QRadioButton::event(event);
    showCutText(this, m_caption, !showsWhole(), static_cast<QHelpEvent *>(event)->pos());
    return true;
}

void OptionButton::focusInEvent(QFocusEvent *event)
{
    QRadioButton::focusInEvent(event);
    // Once the focus has settled: a tooltip hides at any change of focus.
    QMetaObject::invokeMethod(this, [this] {
        if (hasFocus() && !showsWhole())
            showCutText(this, m_caption, true, captionBox().bottomLeft());
    }, Qt::QueuedConnection);
}

void OptionButton::focusOutEvent(QFocusEvent *event)
{
    QRadioButton::focusOutEvent(event);
    QToolTip::hideText();
}

bool OptionButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void OptionButton::keyPressEvent(QKeyEvent *event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    default:
        break;
    }
    const QList<QAbstractButton *> options = group() ? group()->buttons() : QList<QAbstractButton *>();
    if (!step || !options.contains(this)) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    // As in every desktop's radio group, where Qt's arrows would only move the
    // focus while nothing is chosen: they go round the options and choose the
    // one they come to, before the focus announces it.
    const qsizetype count = options.size();
    for (qsizetype i = options.indexOf(this), n = 1; n < count; ++n) {
        QAbstractButton *next = options[(i + step * n + count * n) % count];
        if (next->isVisible() && next->isEnabled()) {
            next->click();
            next->setFocus(Qt::TabFocusReason); // a key moved it: drawn as keyboard focus
            return;
        }
    }
}

QRect OptionButton::captionBox() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
}

bool OptionButton::showsWhole() const
{
    return TextFit(m_caption, font(), captionBox().size(), captionAlignment, devicePixelRatioF()).whole();
}

void OptionButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear(); // the style draws the circle and focus; the caption is drawn below
    painter.drawControl(QStyle::CE_RadioButton, option);

    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    drawPlainText(painter, captionBox(), m_caption, captionAlignment);
}

void OptionGroup::setQuestion(const QString &question)
{
    m_question = question;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}
