#pragma once

#include <QMessageBox>

#include <chrono>
#include <exception>

// The program's single error report: one modal box with the critical icon, one
// button «ОК» and a Russian sentence that names the failure and the test file;
// screen readers announce it as an alert. Keys and clicks already on their way
// when it appears (a pupil typing ahead, the second click of a double click)
// must not close it unread, so its button takes input only after a moment, and
// a key held down since then does not close it until pressed again. It takes
// the keyboard wherever the last click went.
class ErrorReport : public QMessageBox
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds inputDelay{500};

    explicit ErrorReport(std::exception_ptr failure, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void takeInput();

    bool m_waiting = false;
    // The key last let go, and when by the event's clock.
    int m_releasedKey = 0;
    quint64 m_releaseTime = 0;
};
