#include "errorreport.h"
#include "failure.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QKeyEvent>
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
    QCOMPARE(ErrorReport::messageFor(failure), message);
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
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers();
    QTest::newRow("Escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers();
}

// A key pressed as the box appears and held down repeats once the button
// takes input; it closes the box only let go and pressed again.
void TestErrorReport::keyHeldDownDoesNotCloseIt()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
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
    for (int n = 0; n < 5; ++n) { // a repeat comes as a release and a press of one time, as X11 sends it
        time += 40;
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    for (int n = 0; n < 3; ++n) { // and so, unmarked, when Qt cannot tell it yet on a busy machine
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
