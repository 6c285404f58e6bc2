#include "optionbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void OptionButton::setCaption(const QString &caption)
{
    // Doubled, every '&' shows as itself and none makes a keyboard shortcut;
    // screen readers get the caption undoubled.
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
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_RadioButton, option);

    option.text = caption;
    const QRect textRect = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
    painter.drawItemText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                         option.palette, isEnabled(), caption, QPalette::WindowText);
}
