#include "errorreport.h"
#include "failure.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <new>
#include <stdexcept>

using namespace Qt::StringLiterals;

class TestErrorReport : public QObject
{
    Q_OBJECT

private slots:
    void messages_data();
    void messages();
    void oneModalAlertWithOneButton();
    void inputAsItAppearsDoesNotCloseIt_data();
    void inputAsItAppearsDoesNotCloseIt();
    void keyHeldDownDoesNotCloseIt_data();
    void keyHeldDownDoesNotCloseIt();
    void keysQueuedWhileLockedDoNotCloseIt_data();
    void keysQueuedWhileLockedDoNotCloseIt();
    void takesTheKeyboardBack();
};

void TestErrorReport::messages_data()
{
    QTest::addColumn<std::exception_ptr>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("a failure of the file")
        << std::make_exception_ptr(Failure(Failure::Kind::CannotRead, u"тестирование.txt"_s, Failure::Reason::NoPermission))
        << u"Не удаётся прочитать файл: тестирование.txt (нет прав на чтение)"_s;
    QTest::newRow("out of memory") << std::make_exception_ptr(std::bad_alloc())
                                   << u"Не хватает памяти, чтобы провести тест по файлу: тестирование.txt"_s;
    QTest::newRow("anything else") << std::make_exception_ptr(std::runtime_error("vector::_M_range_check"))
                                   << u"Непредвиденная ошибка при чтении файла: тестирование.txt"_s;
    QTest::newRow("not even an exception") << std::make_exception_ptr(42)
                                           << u"Непредвиденная ошибка при чтении файла: тестирование.txt"_s;
}

// Whatever ends the program, the pupil reads Russian that names the file.
void TestErrorReport::messages()
{
    QFETCH(std::exception_ptr, failure);
    QFETCH(QString, message);
    QCOMPARE(Failure::messageFor(failure), message);
    ErrorReport report(failure);
    QCOMPARE(report.text(), message);
}

void TestErrorReport::oneModalAlertWithOneButton()
{
    ErrorReport report(std::make_exception_ptr(std::bad_alloc()));
    QCOMPARE(report.windowTitle(), u"Ошибка"_s);
    QCOMPARE(report.icon(), QMessageBox::Critical);
    QCOMPARE(report.buttons().size(), 1);
    QCOMPARE(report.standardButton(report.buttons().first()), QMessageBox::Ok);
    QCOMPARE(report.buttons().first()->text(), u"\u041E\u041A"_s); // «ОК» in Cyrillic letters
    report.open();
    QVERIFY(report.isModal());
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&report);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::AlertMessage);
    // What a screen reader says: the title, then the sentence.
    QCOMPARE(face->text(QAccessible::Name), u"Ошибка"_s);
    QCOMPARE(face->text(QAccessible::Value), report.text());
}

void TestErrorReport::inputAsItAppearsDoesNotCloseIt_data()
{
    QTest::addColumn<int>("input"); // 0: Return, 1: Space, 2: a click on OK, 3: Escape
    QTest::newRow("Return") << 0;
    QTest::newRow("Space") << 1;
    QTest::newRow("click") << 2;
    QTest::newRow("Escape") << 3;
}

// The same input closes the box once the button takes it.
void TestErrorReport::inputAsItAppearsDoesNotCloseIt()
{
    QFETCH(int, input);
    ErrorReport report(std::make_exception_ptr(std::bad_alloc()));
    QAbstractButton *ok = report.button(QMessageBox::Ok);
    const auto give = [&] {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &report;
        switch (input) {
        case 0:
            QTest::keyClick(target, Qt::Key_Return);
            break;
        case 1:
            QTest::keyClick(target, Qt::Key_Space);
            break;
        case 2:
            QTest::mouseClick(ok, Qt::LeftButton);
            break;
        default:
            QTest::keyClick(target, Qt::Key_Escape);
        }
    };
    report.open();
    QVERIFY(QTest::qWaitForWindowExposed(&report));
    give();
    give();
    QVERIFY(report.isVisible());
    QVERIFY(!ok->isEnabled());

    QTRY_VERIFY_WITH_TIMEOUT(ok->isEnabled(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), ok, 5000);
    give();
    QVERIFY(!report.isVisible());
    QCOMPARE(report.result(), int(QMessageBox::Ok));
}

void TestErrorReport::keyHeldDownDoesNotCloseIt_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("pairs"); // X11 repeats a held key as a release and a press; Windows as presses alone
    for (bool pairs : {true, false}) {
        const char *how = pairs ? "as X11 repeats it" : "as Windows repeats it";
        QTest::addRow("Return, %s", how) << int(Qt::Key_Return) << Qt::KeyboardModifiers() << pairs;
        QTest::addRow("keypad Enter, %s", how) << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                                << pairs;
        QTest::addRow("Space, %s", how) << int(Qt::Key_Space) << Qt::KeyboardModifiers() << pairs;
        QTest::addRow("Escape, %s", how) << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << pairs;
    }
}

// A key pressed as the box appears and held down repeats once the button
// takes input; it closes the box only let go and pressed again.
void TestErrorReport::keyHeldDownDoesNotCloseIt()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, pairs);
    ErrorReport report(std::make_exception_ptr(std::bad_alloc()));
    quint64 time = 1000; // the events' own clock, in milliseconds
    const auto send = [&](QEvent::Type type, bool repeat) { // to where the box's keys go once it has them
        QKeyEvent event(type, key, modifiers, QString(), repeat);
        event.setTimestamp(time);
        QApplication::sendEvent(report.focusWidget() ? report.focusWidget() : &report, &event);
    };
    report.open();
    QVERIFY(QTest::qWaitForWindowExposed(&report));
    send(QEvent::KeyPress, false);
    QTRY_VERIFY_WITH_TIMEOUT(report.button(QMessageBox::Ok)->isEnabled(), 5000);
    for (int n = 0; n < 5; ++n) {
        time += 40;
        if (pairs)
            send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    for (int n = 0; n < 3 && pairs; ++n) { // and so, unmarked, when Qt cannot tell it yet on a busy machine
        time += 40;
        send(QEvent::KeyRelease, false);
        send(QEvent::KeyPress, false);
    }
    time += 40;
    send(QEvent::KeyRelease, false);
    QVERIFY(report.isVisible());
    time += 150;
    send(QEvent::KeyPress, false);
    send(QEvent::KeyRelease, false);
    QVERIFY(!report.isVisible());
}

void TestErrorReport::keysQueuedWhileLockedDoNotCloseIt_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

// A slow computer, or a pupil typing ahead: keys pressed while the button
// takes no input, still waiting to be handled when its time comes, reach it
// before it takes input, and do not close the box. Here the keys are typed
// just before the box's moment, and the program is busy past it, so that both
// come due together; a key pressed afterwards closes it.
void TestErrorReport::keysQueuedWhileLockedDoNotCloseIt()
{
    QFETCH(int, key);
    ErrorReport report(std::make_exception_ptr(std::bad_alloc()));
    const auto type = [&report, key] { // a key press and release, handled when the program comes to it
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QMetaObject::invokeMethod(
                &report,
                [&report, key, type] {
                    QKeyEvent event(type, key, Qt::NoModifier, key == Qt::Key_Space ? u" "_s : QString());
                    QApplication::sendEvent(report.focusWidget() ? report.focusWidget() : &report, &event);
                },
                Qt::QueuedConnection);
        }
    };
    QTimer typing; // due just before the box's own timer, which starts as it is shown
    typing.setSingleShot(true);
    typing.setTimerType(Qt::PreciseTimer);
    connect(&typing, &QTimer::timeout, &report, type);
    typing.start(ErrorReport::inputDelay);
    report.open();
    QThread::msleep(std::chrono::milliseconds(ErrorReport::inputDelay).count() + 300); // busy
    QTRY_VERIFY_WITH_TIMEOUT(report.button(QMessageBox::Ok)->isEnabled(), 5000);
    QVERIFY(!typing.isActive());
    QTest::qWait(100);
    QVERIFY(report.isVisible());
    type();
    QTRY_VERIFY_WITH_TIMEOUT(!report.isVisible(), 5000);
}

// The box takes the keyboard as it appears, and once more as its button
// takes input: a click meanwhile (the second of a double click, where the
// window was) may have given it to another window, the desktop say.
void TestErrorReport::takesTheKeyboardBack()
{
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    ErrorReport report(std::make_exception_ptr(std::bad_alloc()));
    report.open();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &report, 5000);
    QVERIFY(!report.button(QMessageBox::Ok)->isEnabled());
    elsewhere.activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &elsewhere, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(report.button(QMessageBox::Ok)->isEnabled(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &report, 5000);
    QCOMPARE(QApplication::focusWidget(), report.button(QMessageBox::Ok));
}

QTEST_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
