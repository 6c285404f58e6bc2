#include "errorreport.h"

#include "failure.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>


ErrorReport::ErrorReport(std::exception_ptr failure, QWidget *parent)
    : QMessageBox(QMessageBox::Critical, QStringLiteral("Ошибка"), Failure::messageFor(failure), QMessageBox::Ok, parent)
{
    QAbstractButton *ok = button(QMessageBox::Ok);
    ok->setText(QStringLiteral("ОК")); // in Cyrillic letters, as a Russian Windows writes it
    ok->setEnabled(false);
    ok->installEventFilter(this);
    // Selectable text, which the style would give the message, is a text control
    // whose text events reach Qt's AT-SPI bridge for a label with no text
    // interface ("Received text event for invalid interface").
    setTextInteractionFlags(Qt::NoTextInteraction);
}

bool ErrorReport::eventFilter(QObject *watched, QEvent *event)
{
    // A key that repeats has been held down since before the button took input,
    // or it would have closed the box at its first press. X repeats a held key
    // as a release and a press of the same time; Qt tells them from a real
    // press by looking at what comes next, which on a busy machine may not have
    // arrived yet, so a press at the very time its key was let go is one too.
    if (event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        m_releasedKey = key->key();
        m_releaseTime = key->timestamp();
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->isAutoRepeat() || (key->key() == m_releasedKey && key->timestamp() == m_releaseTime))
            return true;
    }
    return QMessageBox::eventFilter(watched, event);
}

void ErrorReport::showEvent(QShowEvent *event)
{
    QMessageBox::showEvent(event);
    // The window that had the keyboard is gone: the box takes it, in front.
    activateWindow();
    raise();
    if (!m_waiting && !button(QMessageBox::Ok)->isEnabled()) {
        m_waiting = true;
        QTimer::singleShot(inputDelay, this, &ErrorReport::takeInput);
    }
}

void ErrorReport::takeInput()
{
    // Whatever came in meanwhile and is still queued reaches a button that
    // ignores it; only then does the button take input.
    QCoreApplication::processEvents();
    QAbstractButton *ok = button(QMessageBox::Ok);
    ok->setEnabled(true);
    setDefaultButton(QMessageBox::Ok);
    ok->setFocus();
    // Once more, where the platform lets it: a click meanwhile (the second of
    // a double click, where the window was) may have given it to the desktop.
    activateWindow();
}
