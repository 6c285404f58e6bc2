#include "errorreport.h"

#include "failure.h"
#include "testfile.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QTimer>

#include <new>

ErrorReport::ErrorReport(std::exception_ptr failure, QWidget *parent)
    : QMessageBox(QMessageBox::Critical, QStringLiteral("Ошибка"), messageFor(failure), QMessageBox::Ok, parent)
{
    button(QMessageBox::Ok)->setEnabled(false);
    // Selectable text, which the style would give the message, is a text control
    // whose text events reach Qt's AT-SPI bridge for a label with no text
    // interface ("Received text event for invalid interface").
    setTextInteractionFlags(Qt::NoTextInteraction);
}

QString ErrorReport::messageFor(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Failure &known) {
        return known.message();
    } catch (const std::bad_alloc &) {
        return Failure(Failure::Kind::OutOfMemory, TestFile::fileName).message();
    } catch (...) {
        return Failure(Failure::Kind::Unexpected, TestFile::fileName).message();
    }
}

void ErrorReport::showEvent(QShowEvent *event)
{
    QMessageBox::showEvent(event);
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
}
