#include "optionbutton.h"

#include "plaintextlabel.h"

#include <QStyleOptionButton>
#include <QStylePainter>

OptionButton::OptionButton(const QString &caption, QWidget *parent)
    : QRadioButton(parent)
{
    setCaption(caption);
}

void OptionButton::setCaption(const QString &caption)
{
    m_caption = caption;
    // The button's own text, which screen readers get undoubled, must not
    // make a keyboard shortcut of an '&'.
    setText(QString(caption).replace(u'&', QStringLiteral("&&")));
}

bool OptionButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void OptionButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear(); // the style draws the circle and focus; the caption is drawn below
    painter.drawControl(QStyle::CE_RadioButton, option);

    option.text = text();
    const QRect textRect = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    drawPlainText(painter, textRect, m_caption, Qt::AlignLeft | Qt::AlignVCenter);
}
