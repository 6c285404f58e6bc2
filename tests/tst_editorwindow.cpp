#include "editorwindow.h"
#include "examiner.h"
#include "form1.h"

#include "editorharness.h"
#include "fixturedir.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <variant>

using namespace Qt::StringLiterals;

namespace {

QStringList keys()
{
    return {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"1"_s, u"2"_s};
}

const QString backup = u"тестирование (резервная копия).txt"_s;

} // namespace

class TestEditorWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Form1::setUpApplication(); }

    void typedTestIsReadBackAsTypedAndScores();
    void unsavedChangesAreAskedAbout();
    void questionsWithoutRightOptionAreAskedAbout();
    void replacingAFileKeepsItsBackup();
    void fileChangedOnDiskIsNotOverwrittenUnasked();
    void failedOpenLosesNothing();
    void previewMarksACutText();
    void pastedLineBreaksAreJoined();
    void tabGoesAsThePageReads();
    void meantFieldsAreConfirmedOrEdited();
};

// A whole test typed key by key, saved under another name first refused, then
// read back by the quiz's own reader: every text as typed, and the right answers score.
void TestEditorWindow::typedTestIsReadBackAsTypedAndScores()
{
    FixtureDir dir;
    AnsweredEditor window;
    window.show();
    const QString title = u"Информатика, 7 \"А\" класс"_s;
    type(window, u"Заголовок теста"_s, title);
    for (int q = 1; q <= 10; ++q) {
        goToPage(window, q);
        type(window, u"Текст вопроса"_s, u"Вопрос %1: что, \"где\", когда?"_s.arg(q));
        for (int k = 1; k <= 4; ++k)
            type(window, u"Вариант %1"_s.arg(k), u"\"Ответ\" %1.%2, да"_s.arg(q).arg(k));
        QRadioButton *right = rightOption(window, keys()[q - 1].toInt());
        QVERIFY(right);
        QTest::mouseClick(right, Qt::LeftButton);
        QVERIFY(right->isChecked());
    }
    QVERIFY(window.isWindowModified());

    const QString other = dir.path() + u"/тест.txt"_s;
    const QString path = dir.path() + u"/тестирование.txt"_s;
    window.savePaths = {other, path};
    // Quotes inside a field that must be quoted cannot be written: the teacher is told, before anything is written.
    window.answers = {u"Выбрать другое имя"_s, u"Сохранить так"_s};
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window)); // a shortcut goes to the active window alone
    QTest::keySequence(&window, QKeySequence::Save);
    // A shortcut shows its button pressed for a moment before it clicks it.
    QTRY_COMPARE(window.suggested.size(), 2);
    QCOMPARE(window.suggested[0], dir.path() + u"/тестирование.txt"_s); // a new test goes by default where it was started
    QCOMPARE(window.suggested[1], other);
    QCOMPARE(window.asked.size(), 2);
    QVERIFY2(window.asked[0].contains(u"читает только файл «тестирование.txt»"_s), qPrintable(window.asked[0]));
    QVERIFY2(window.asked[1].contains(u"заголовок теста: набрано «%1», программа прочтёт «Информатика, 7 «А» класс»"_s.arg(title)),
             qPrintable(window.asked[1]));
    QVERIFY(!QFileInfo::exists(other));
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!window.isWindowModified());
    QCOMPARE(window.windowTitle(), u"Редактор теста — тестирование.txt[*]"_s);
    QVERIFY(windowSays(window, u"Windows-1251"_s));

    Examiner examiner{TestSource(path)};
    QCOMPARE(examiner.Begin(), u"Информатика, 7 «А» класс"_s);
    for (int q = 1; q <= 10; ++q) {
        const auto question = std::get<Question>(examiner.Advance());
        QCOMPARE(question.text, u"Вопрос %1: что, \"где\", когда?"_s.arg(q));
        for (int k = 1; k <= 4; ++k)
            QCOMPARE(question.options[size_t(k - 1)], u"\"Ответ\" %1.%2, да"_s.arg(q).arg(k));
        examiner.CheckAnswer(keys()[q - 1].toInt());
    }
    const auto result = std::get<Result>(examiner.Advance());
    QCOMPARE(result.correctCount, 10);
    QCOMPARE(result.grade, 5);
}

// Closing, «Новый тест» and «Открыть…» with changes unsaved ask first; «Отмена» keeps all as it was.
void TestEditorWindow::unsavedChangesAreAskedAbout()
{
    FixtureDir dir;
    AnsweredEditor window;
    window.show();
    QVERIFY(window.close()); // nothing typed: nothing asked
    QVERIFY(window.asked.isEmpty());

    window.show();
    type(window, u"Заголовок теста"_s, u"Черновик"_s);
    window.answers = {u"Отмена"_s};
    QTest::mouseClick(button(window, u"Новый тест"_s), Qt::LeftButton);
    QCOMPARE(window.test().title, u"Черновик"_s);
    window.answers = {u"Отмена"_s};
    QTest::mouseClick(button(window, u"Открыть…"_s), Qt::LeftButton);
    QCOMPARE(window.test().title, u"Черновик"_s);
    window.answers = {u"Отмена"_s};
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QCOMPARE(window.asked, QStringList(3, u"Сохранить изменения?"_s));

    window.answers = {u"Не сохранять"_s};
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void TestEditorWindow::questionsWithoutRightOptionAreAskedAbout()
{
    FixtureDir dir(windows1251(crlfLines(quizLines(keys()))));
    const QByteArray before = contents(u"тестирование.txt"_s);
    AnsweredEditor window;
    window.open(u"тестирование.txt"_s);
    window.show();
    goToPage(window, 3);
    type(window, u"Вариант 3"_s, u" и ещё"_s); // notes and marks go with editing, the key stays
    QVERIFY(rightOption(window, 3)->isChecked());
    const auto test = window.test();
    QCOMPARE(test.questions[2].key, 3);
    QCOMPARE(test.questions[2].options[2], u"Ответ 3.3 и ещё"_s);

    AnsweredEditor keyless;
    keyless.show();
    type(keyless, u"Заголовок теста"_s, u"Без ответов"_s);
    goToPage(keyless, 5);
    type(keyless, u"Текст вопроса"_s, u"Вопрос"_s);
    QVERIFY(pages(keyless)->item(5)->text().contains(u"проверьте"_s));
    QVERIFY(!pages(keyless)->item(6)->text().contains(u"проверьте"_s)); // not yet written is not wrong
    keyless.savePaths = {dir.path() + u"/тестирование.txt"_s};
    keyless.answers = {u"Отмена"_s};
    QVERIFY(!keyless.save());
    QCOMPARE(keyless.asked.size(), 1);
    QVERIFY2(keyless.asked[0].contains(u"Не выбран правильный ответ в вопросах 1, 2, 3, 4, 5, 6, 7, 8, 9 и 10: "
                                       u"за них балл не получит никто."_s), qPrintable(keyless.asked[0]));
    QCOMPARE(contents(u"тестирование.txt"_s), before);
}

// The first save over a file the window did not write asks, and keeps the old bytes beside it;
// later saves of its own go unasked and keep that backup.
void TestEditorWindow::replacingAFileKeepsItsBackup()
{
    FixtureDir dir(windows1251(crlfLines(quizLines(keys()))));
    const QByteArray old = contents(u"тестирование.txt"_s);
    dir.write("an older backup", backup);
    AnsweredEditor window;
    window.open(u"тестирование.txt"_s);
    window.show();
    QVERIFY(!window.isWindowModified());
    type(window, u"Заголовок теста"_s, u" по информатике"_s);
    QVERIFY(window.isWindowModified());

    window.answers = {u"Отмена"_s};
    QVERIFY(!window.save());
    QCOMPARE(contents(u"тестирование.txt"_s), old);
    QCOMPARE(contents(backup), QByteArray("an older backup"));
    window.answers = {u"Заменить"_s};
    QVERIFY(window.save());
    QCOMPARE(window.asked.size(), 2);
    QVERIFY2(window.asked[1].contains(u"уже есть"_s) && window.asked[1].contains(backup), qPrintable(window.asked[1]));
    QCOMPARE(contents(backup), old);
    QVERIFY(windowSays(window, u"сохранён рядом как «%1»"_s.arg(backup)));
    QCOMPARE(Examiner(TestSource(u"тестирование.txt"_s)).Begin(), u"Тест по информатике"_s);

    type(window, u"Заголовок теста"_s, u"!"_s);
    QVERIFY(window.save());
    QCOMPARE(window.asked.size(), 2);
    QCOMPARE(contents(backup), old);
    QCOMPARE(Examiner(TestSource(u"тестирование.txt"_s)).Begin(), u"Тест по информатике!"_s);
}

void TestEditorWindow::fileChangedOnDiskIsNotOverwrittenUnasked()
{
    FixtureDir dir;
    AnsweredEditor window;
    window.show();
    type(window, u"Заголовок теста"_s, u"Наш"_s);
    for (int q = 1; q <= 10; ++q) {
        goToPage(window, q);
        QTest::mouseClick(rightOption(window, 1), Qt::LeftButton);
    }
    window.savePaths = {dir.path() + u"/тестирование.txt"_s};
    window.answers = {u"Сохранить так"_s}; // the questions and options left empty
    QVERIFY(window.save());
    QCOMPARE(window.asked.size(), 1);
    window.asked.clear();

    // Another program saves the file meanwhile: as long, so that only its content tells.
    QByteArray theirs = contents(u"тестирование.txt"_s);
    theirs.replace("\xcd\xe0\xf8", "\xc8\xf5"); // «Наш» → «Их»
    theirs.prepend(" ");
    dir.write(theirs);
    goToPage(window, 0);
    type(window, u"Заголовок теста"_s, u" тест"_s);
    window.answers = {u"Сохранить так"_s, u"Отмена"_s};
    QVERIFY(!window.save());
    QCOMPARE(window.asked.size(), 2);
    QVERIFY2(window.asked[1].contains(u"изменили в другой программе"_s), qPrintable(window.asked[1]));
    QCOMPARE(contents(u"тестирование.txt"_s), theirs);
    window.answers = {u"Сохранить так"_s, u"Заменить"_s};
    QVERIFY(window.save());
    QCOMPARE(contents(backup), theirs);
    QCOMPARE(Examiner(TestSource(u"тестирование.txt"_s)).Begin(), u"Наш тест"_s);
}

void TestEditorWindow::failedOpenLosesNothing()
{
    FixtureDir dir;
    AnsweredEditor window;
    window.show();
    type(window, u"Заголовок теста"_s, u"Черновик"_s);
    window.open(u"тестирование.txt"_s);
    QVERIFY(windowSays(window, u"тестирование.txt"_s));
    QCOMPARE(window.test().title, u"Черновик"_s);
    QVERIFY(window.isWindowModified());
    QCOMPARE(field(window, u"Заголовок теста"_s)->text(), u"Черновик"_s);
}

// A text the quiz cuts even at its smallest size is marked beside its field,
// under the picture and in the list of pages, once the preview is drawn again.
void TestEditorWindow::previewMarksACutText()
{
    FixtureDir dir(windows1251(crlfLines(quizLines(keys()))));
    AnsweredEditor window;
    window.open(u"тестирование.txt"_s);
    window.show();
    goToPage(window, 2);
    QLineEdit *option = field(window, u"Вариант 3"_s);
    QVERIFY(option->accessibleDescription().isEmpty());
    putOnClipboard(u"очень длинный вариант "_s.repeated(40));
    option->setFocus();
    option->selectAll();
    QTest::keySequence(option, QKeySequence::Paste);
    // The preview is drawn again on a timer once typing pauses: a bounded wait for it.
    QTRY_VERIFY_WITH_TIMEOUT(option->accessibleDescription().contains(u"будет обрезан"_s), 10000);
    QVERIFY(windowSays(window, u"Обрезано на экране: вариант 3 вопроса 2."_s));
    QVERIFY(pages(window)->item(2)->text().contains(u"проверьте"_s));
    QVERIFY(field(window, u"Вариант 2"_s)->accessibleDescription().isEmpty());

    option->selectAll();
    typeInto(option, u"короткий"_s);
    QTRY_VERIFY_WITH_TIMEOUT(option->accessibleDescription().isEmpty(), 10000);
    QVERIFY(!pages(window)->item(2)->text().contains(u"проверьте"_s));
}

void TestEditorWindow::pastedLineBreaksAreJoined()
{
    FixtureDir dir;
    AnsweredEditor window;
    window.show();
    goToPage(window, 1);
    QLineEdit *text = field(window, u"Текст вопроса"_s);
    typeInto(text, u"Начало: "_s);
    putOnClipboard(u"первая\nвторая\r\n\r\nтретья\u2029"_s);
    text->setFocus();
    QTest::keySequence(text, QKeySequence::Paste);
    typeInto(text, u"конец"_s);
    QCOMPARE(text->text(), u"Начало: первая вторая третья конец"_s);
    QCOMPARE(window.test().questions[0].text, u"Начало: первая вторая третья конец"_s);
}

// Each option, then its «правильный ответ», whichever option is the right one; Ctrl+PgDown turns the page.
void TestEditorWindow::tabGoesAsThePageReads()
{
    FixtureDir dir;
    AnsweredEditor window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window)); // the keyboard goes to the active window alone
    QCOMPARE(QApplication::focusWidget(), field(window, u"Заголовок теста"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(pages(window)->currentRow(), 1);
    QTest::mouseClick(rightOption(window, 3), Qt::LeftButton);
    QTest::mouseClick(rightOption(window, 3), Qt::LeftButton); // a second click leaves it the right one
    QCOMPARE(window.test().questions[0].key, 3);
    QVERIFY(rightOption(window, 3)->isChecked());

    QList<QWidget *> expected{field(window, u"Текст вопроса"_s)};
    for (int k = 1; k <= 4; ++k)
        expected << field(window, u"Вариант %1"_s.arg(k)) << rightOption(window, k);
    pages(window)->setFocus();
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(window.test().questions[0].key, 4);
    QCOMPARE(rightOption(window, 3)->isChecked(), false);

    // Round the whole window, Tab stops only where there is something to type or press:
    // a screen reader says nothing at a note or at the frame around the form.
    for (int page : {0, 1}) {
        goToPage(window, page);
        QWidget *first = QApplication::focusWidget();
        for (int stop = 0; stop < 30; ++stop) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *at = QApplication::focusWidget();
            QVERIFY2(qobject_cast<QLineEdit *>(at) || qobject_cast<QAbstractButton *>(at) || at == pages(window),
                     at ? at->metaObject()->className() : "nothing");
            if (at == first)
                break;
        }
    }
}

// A title a comma cut: the form holds it whole, as meant, for the teacher to confirm;
// «Верно» or an edit takes the note away, and the test is a change to the file until saved.
void TestEditorWindow::meantFieldsAreConfirmedOrEdited()
{
    QStringList lines = quizLines(keys());
    lines[0] = u"Тест, по информатике"_s;
    FixtureDir dir(windows1251(crlfLines(lines)));
    AnsweredEditor window;
    window.open(u"тестирование.txt"_s);
    window.show();
    QVERIFY(window.isWindowModified());
    QLineEdit *title = field(window, u"Заголовок теста"_s);
    QCOMPARE(title->text(), u"Тест, по информатике"_s);
    QVERIFY2(title->accessibleDescription().startsWith(u"Проверьте: в файле прочитано «Тест»"_s),
             qPrintable(title->accessibleDescription()));
    QPushButton *confirm = nullptr;
    for (QPushButton *b : window.findChildren<QPushButton *>())
        if (b->text() == u"Верно"_s && b->isVisibleTo(&window))
            confirm = b;
    QVERIFY(confirm);
    QTest::mouseClick(confirm, Qt::LeftButton);
    QVERIFY(!title->accessibleDescription().contains(u"Проверьте"_s));
    QVERIFY(confirm->isHidden());
    // Read out of step, every later field is to confirm too: one press confirms them all.
    QPushButton *all = button(window, u"Верно везде, где «проверьте»"_s);
    QVERIFY(all && all->isVisibleTo(&window));
    QVERIFY(pages(window)->item(10)->text().contains(u"проверьте"_s));
    QTest::mouseClick(all, Qt::LeftButton);
    for (int page = 0; page < pages(window)->count(); ++page)
        QVERIFY2(!pages(window)->item(page)->text().contains(u"проверьте"_s), qPrintable(pages(window)->item(page)->text()));
    QVERIFY(all->isHidden());

    QStringList keyed = quizLines(keys());
    keyed[12] = u"2."_s; // question 2's key
    dir.write(windows1251(crlfLines(keyed)));
    window.open(u"тестирование.txt"_s);
    goToPage(window, 2);
    QRadioButton *right = rightOption(window, 2);
    QVERIFY(right->isChecked());
    QVERIFY2(right->accessibleDescription().contains(u"«2.»"_s), qPrintable(right->accessibleDescription()));
    QTest::mouseClick(right, Qt::LeftButton); // chosen again: confirmed by editing
    QVERIFY(right->isChecked());
    QVERIFY(right->accessibleDescription().isEmpty());
}

QTEST_MAIN(TestEditorWindow)
#include "tst_editorwindow.moc"
