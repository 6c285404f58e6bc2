#pragma once

#include "editorwindow.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

// The editor's window as its tests drive it: as a teacher would, through
// what the window shows.

// The editor with the teacher's answers given in advance: the questions it
// asks are kept, in order, and answered with the button named next; the file
// dialogs return the paths given. The warnings before a save are one
// question, one warning a line, answered «Сохранить так», «Отмена» or
// «Перейти: words» (to the first warning that says them); the last ones are
// kept in warnings. A file it opens is open once open() returns.
class AnsweredEditor : public EditorWindow
{
public:
    QStringList asked;
    QStringList answers; // the button to press, by its caption
    QStringList savePaths;
    QStringList suggested;
    QStringList warnings;

    void open(const QString &path)
    {
        EditorWindow::open(path);
        QTRY_VERIFY_WITH_TIMEOUT(!isOpening(), 30000);
    }

protected:
    int askBeforeSaving(const QStringList &told) override
    {
        warnings = told;
        asked << told.join(u'\n');
        if (answers.isEmpty())
            return cancelSaving;
        const QString answer = answers.takeFirst();
        if (answer == u"Сохранить так"_s)
            return saveAnyway;
        if (answer.startsWith(u"Перейти: "_s)) {
            for (qsizetype n = 0; n < told.size(); ++n)
                if (told[n].contains(answer.mid(9)))
                    return int(n);
        }
        return cancelSaving;
    }
    int ask(const QString &text, const QStringList &buttons) override
    {
        asked << text;
        if (answers.isEmpty())
            return -1; // closed unanswered: a question the test did not expect
        return int(buttons.indexOf(answers.takeFirst()));
    }
    QString openPath(const QString &) override { return {}; }
    QString savePath(const QString &suggestedPath) override
    {
        suggested << suggestedPath;
        return savePaths.isEmpty() ? QString() : savePaths.takeFirst();
    }
};

// The widgets as a teacher finds them: a field by the label that names it, on the page on show.
inline QWidget *labelled(const QWidget &window, const QString &label)
{
    for (const QLabel *l : window.findChildren<QLabel *>())
        if (QString(l->text()).remove(u'&') == label && l->isVisibleTo(&window) && l->buddy())
            return l->buddy();
    return nullptr;
}

inline QLineEdit *field(const QWidget &window, const QString &label)
{
    return qobject_cast<QLineEdit *>(labelled(window, label));
}

inline QRadioButton *rightOption(const QWidget &window, int option)
{
    for (QRadioButton *radio : window.findChildren<QRadioButton *>())
        if (radio->accessibleName() == u"Вариант %1 — правильный ответ"_s.arg(option) && radio->isVisibleTo(&window))
            return radio;
    return nullptr;
}

inline QPushButton *button(const QWidget &window, const QString &caption)
{
    for (QPushButton *b : window.findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

inline QListWidget *pages(const QWidget &window)
{
    return qobject_cast<QListWidget *>(labelled(window, u"Страницы теста"_s));
}

inline void goToPage(const QWidget &window, int page)
{
    QListWidget *list = pages(window);
    QVERIFY(list);
    const QRect item = list->visualItemRect(list->item(page));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    QCOMPARE(list->currentRow(), page);
}

// Key by key, as a keyboard types them: QTest::keyClicks takes Latin-1 alone.
inline void typeInto(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// On the clipboard, read back: under Wine the clipboard of a session just begun
// may drop what is put on it in its first moments.
inline void putOnClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    for (QDeadlineTimer deadline(10000); clipboard->text() != text && !deadline.hasExpired();) {
        clipboard->setText(text);
        QTest::qWait(50);
    }
    QCOMPARE(clipboard->text(), text);
}

inline void type(const QWidget &window, const QString &label, const QString &text)
{
    QLineEdit *edit = field(window, label);
    QVERIFY2(edit, qPrintable(label));
    typeInto(edit, text);
}

inline bool windowSays(const QWidget &window, const QString &part)
{
    const QList<QLabel *> labels = window.findChildren<QLabel *>();
    return std::any_of(labels.begin(), labels.end(), [&](const QLabel *l) { return l->text().contains(part); });
}

inline QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

