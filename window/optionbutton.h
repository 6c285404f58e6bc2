#pragma once

#include <QRadioButton>

// An option button as pupils know it from desktop programs: a click anywhere
// in its box selects it, and a long caption wraps inside the box. The caption
// is shown exactly as written: an '&' is a character, not a shortcut marker.
class OptionButton : public QRadioButton
{
    Q_OBJECT

public:
    explicit OptionButton(const QString &caption, QWidget *parent);

    void setCaption(const QString &caption);

protected:
    bool hitButton(const QPoint &pos) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
};
