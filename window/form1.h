#pragma once

#include "examiner.h"

#include <QWidget>

#include <array>
#include <exception>

class OptionButton;
class OptionGroup;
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
// To a screen reader the window is named by the test's title, the options are
// a form named by the question, which Option1 brings the focus into when a
// question appears, and on the result screen the focus goes to the grade,
// labelled by the count of right answers; so each screen is heard whole as it
// appears.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);

    // The look the window is designed for; call before any widget is made.
    static void setUpApplication();

    // Runs once, before the window is first shown.
    void Load();

    std::exception_ptr failure() const { return m_failure; }

signals:
    void failed();

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void Command1_Click();
    void Command2_Click();
    void guarded(void (Form1::*handler)());
    void clearOptions();

    Examiner m_examiner;
    QLabel *Label1 = nullptr;
    QPushButton *Command1 = nullptr;
    std::array<OptionButton *, 4> m_options{}; // Option1 to Option4
    OptionGroup *m_optionGroup = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Command2 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    std::exception_ptr m_failure;
    bool m_inHandler = false;
};
