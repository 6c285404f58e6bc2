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
        FileNotFound,      // no file of that name
        CannotRead,        // it is there, but is no regular file, is forbidden or unreadable
        PastEnd,           // a read found the end of the file
        ChangedDuringTest, // the file is not the one that was opened: two versions would mix
        OutOfMemory,       // never thrown by the reader: what the report says of std::bad_alloc
        Unexpected,        // never thrown by the reader: what it says of any other exception
    };

    // reason, when given, says in Russian why, for example "нет прав на чтение".
    Failure(Kind kind, const QString &fileName, const QString &reason = QString());
    // The file ends before an item of the test: question and TestLayout::Part,
    // the title being the text of question 0. A PastEnd failure that names the item.
    static Failure missingItem(const QString &fileName, int question, int part);

    Kind kind() const noexcept { return m_kind; }
    QString reason() const { return m_reason; }
    // A Russian sentence naming the failure and the file, and the reason if any.
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    Kind m_kind;
    QString m_reason;
    QString m_message;
    QByteArray m_utf8;
};
