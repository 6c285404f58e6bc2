#include "optionbutton.h"

#include "plaintextlabel.h"
#include "textfit.h"

#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolTip>

namespace {

// What Qt's own radio button tells a screen reader, and the question label as
// the label of the option: a label's buddy would do that too, but would make a
// shortcut of an '&' in the question.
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

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        auto relations = QAccessibleWidget::relations(match);
        if ((match & QAccessible::Label) && option()->questionLabel()) {
            if (QAccessibleInterface *label = QAccessible::queryAccessibleInterface(option()->questionLabel()))
                relations.append({label, QAccessible::Label});
        }
        return relations;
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

QAccessibleInterface *accessibleOption(const QString &className, QObject *object)
{
    if (className == QLatin1String(OptionButton::staticMetaObject.className()) && object->isWidgetType())
        return new AccessibleOption(static_cast<OptionButton *>(object));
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
