#pragma once

#include <QLabel>

// A line that tells what has just happened (a test saved, a save that
// failed) and that a screen reader reads out as it is told, wherever the
// keyboard's focus is: to AT-SPI and UIA it is a notification, which comes
// into view anew with each message. Qt 6.4 has no event for an announcement.
class StatusLine : public QLabel
{
    Q_OBJECT

public:
    explicit StatusLine(QWidget *parent = nullptr);

    // Shows the message, and has it read out.
    void announce(const QString &message);
    // Shows it without a word: what was there already when the window opened.
    void tell(const QString &message);
    void clear();
};
