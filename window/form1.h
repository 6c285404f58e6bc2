#pragma once

#include "examiner.h"

#include <QList>
#include <QWidget>

#include <array>
#include <exception>

class OptionButton;
class OptionGroup;
class PlainTextLabel;
class QLabel;
class QPushButton;

// The program's one window. Its controls stand at fixed places, as designed
// in twips, and only ever change their captions and visibility:
//
//   title screen:  Label1 = the title, Command1 "Начать", Image1
//   a question:    Label1 = the question, Option1..4, Command2 "Ответить"
//   answered:      the same, with Command1 "Дальше" in place of Command2
//   the result:    Label1 = the count of right answers, Label2 = the grade, Image2
//
// Load and the two Click handlers drive the examiner. A failure in Load
// propagates to the caller; a failure in a Click handler cannot cross the event
// loop, so it hides the window, signals failed() and waits in failure() to be
// reported.
//
// Presses pass through eventFilter: Enter presses the focused button as Space
// does, and the further clicks of a double click or a burst of clicks, which
// would land on the button that has just taken the first one's place, are dropped.
//
// To a screen reader the window is named by the test's title, the options are
// a form named by the question, which Option1 brings the focus into when a
// question appears, and on the result screen the focus goes to the grade,
// labelled by the count of right answers; so each screen is heard whole as it
// appears.
//
// Those that drive the window as a pupil would, the checker drawing each screen
// and the tests, ask it what it shows through view(), question() and
// cutTexts(), and press its button with press(); its controls are its own.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    // The screens, in the order a run shows them; Question and Answered for each question.
    enum class View { Title, Question, Answered, Result };

    // The quiz reads its test file from the working folder; the checker and
    // the editor draw screens from bytes they have read.
    explicit Form1(TestSource source = TestSource(TestFile::fileName), QWidget *parent = nullptr);

    // The look the window is designed for; call before any widget is made.
    static void setUpApplication();

    // Runs once, before the window is first shown.
    void Load();

    std::exception_ptr failure() const { return m_failure; }

    // What is on show. A failure leaves the window hidden and half changed:
    // ask failure() first.
    View view() const;
    // The question on screen, from 1; 0 on the title and the result screens.
    int question() const;
    // The texts from the file that the screen draws cut even at the smallest
    // size, as parts of question(), the title being the Text of question 0.
    QList<TestLayout::Part> cutTexts() const;

    // Presses the button on screen, Start, Answer or Next, as a pupil would,
    // with whatever option is chosen; a failure ends up in failure() as from a
    // click, and then nothing happens any more. Nothing on the result screen,
    // where no button is left.
    void press();

signals:
    void failed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void Command1_Click();
    void Command2_Click();
    void guarded(void (Form1::*handler)());
    void clearOptions();

    Examiner m_examiner;
    PlainTextLabel *Label1 = nullptr;
    QPushButton *Command1 = nullptr;
    std::array<OptionButton *, 4> m_options{}; // Option1 to Option4
    OptionGroup *m_optionGroup = nullptr;
    PlainTextLabel *Label2 = nullptr;
    QPushButton *Command2 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    std::exception_ptr m_failure;
    bool m_inHandler = false;
    // The button that the further presses of a burst of them land on, and the
    // time of the burst's last press by the event's clock.
    QObject *m_burstLandsOn = nullptr;
    quint64 m_lastPressTime = 0;
};
