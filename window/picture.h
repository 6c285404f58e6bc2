#pragma once

#include <QLabel>

// One of the pictures built into the program, stretched to fill its box. It is
// decoded when first shown, not before: the result screen's picture costs
// nothing until the result is on screen. Screens scaled beyond 100 % get the
// picture drawn at twice the size.
class Picture : public QLabel
{
    Q_OBJECT

public:
    // name: the picture's file in the resources, without ".jpg".
    Picture(const QString &name, QWidget *parent);

    // Makes every picture a graphic to screen readers; once, before any is made.
    static void setUpAccessibility();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_name;
};
