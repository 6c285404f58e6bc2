#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The program's one kind of failure. It is thrown where the failure happens and
// travels up untouched to the single place that reports it to the user.
class Failure : public std::exception
{
public:
    enum class Kind {
        FileNotFound,   // no file of that name
        CannotRead,     // it is there, but is a directory, forbidden or unreadable
        PastEnd,        // a read found the end of the file
    };

    Failure(Kind kind, const QString &fileName);

    Kind kind() const noexcept { return m_kind; }
    // A Russian sentence naming the failure and the file.
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    Kind m_kind;
    QString m_message;
    QByteArray m_utf8;
};
