#pragma once

#include <QButtonGroup>
#include <QRadioButton>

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
    // captions as written, inside their OptionGroup; once, before any is made.
    static void setUpAccessibility();

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }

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
};

// The options of one question. To a screen reader they are a form named by the
// question: it reads the question when the focus comes into the form, and then
// each option alone as the arrows choose it.
class OptionGroup : public QButtonGroup
{
    Q_OBJECT

public:
    using QButtonGroup::QButtonGroup;

    void setQuestion(const QString &question);
    QString question() const { return m_question; }

private:
    QString m_question;
};
