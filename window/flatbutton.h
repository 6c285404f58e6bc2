#pragma once

#include <QPushButton>

// A push button with a flat face in its palette's Button colour, where the
// style would shade that colour into a gradient. Label and keyboard focus
// are drawn by the style as on any other button.
class FlatButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};
