#pragma once

#include <QRadioButton>

class QLabel;

// An option button as pupils know it from desktop programs: a click anywhere
// in its box selects it, an arrow key selects the option it moves to, and a
// long caption wraps inside the box. The caption is shown exactly as written:
// an '&' is a character, not a shortcut marker. A caption that the box cuts
// even at the smallest size is shown whole as a tooltip, on hover and while
// the option has the keyboard focus.
class OptionButton : public QRadioButton
{
    Q_OBJECT

public:
    explicit OptionButton(const QString &caption, QWidget *parent);

    // Makes option buttons radio buttons to screen readers, named by their
    // captions as written; once, before any is made.
    static void setUpAccessibility();

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }

    // The label a screen reader reads out before this option when the focus
    // comes to it: what the option answers. None by default.
    void setQuestionLabel(QLabel *label) { m_questionLabel = label; }
    QLabel *questionLabel() const { return m_questionLabel; }

    // Whether the caption is drawn whole, if smaller, rather than cut.
    bool showsWhole() const;

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr Qt::Alignment captionAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Where the caption is drawn: beside the circle, to the box's end.
    QRect captionBox() const;

    QString m_caption;
    QLabel *m_questionLabel = nullptr;
};
