#include "editorwindow.h"
#include "examiner.h"
#include "form1.h"

#include "editorharness.h"
#include "fixturedir.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <functional>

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
    void unsureFieldsAreAskedOneByOne();
    void warningsBeforeSavingTakeTheTeacherThere_data();
    void warningsBeforeSavingTakeTheTeacherThere();
    void questionsAfterTheTenthAreShownAndLeftOut();
    void oneUndoForTheWholeTest();
    void rightAnswerCanBeCleared();
    void keysForSaveAndSaveAs();
    void controlsAreNamedOnce();
    void mnemonicsTakeTheKeyboardToTheirFields();
    void pageIsMarkedForANoteOnItsText_data();
    void pageIsMarkedForANoteOnItsText();
    void newFileNamedBeforeItIsThere();
    void savedIsSeenAndHeard();
    void statusKeepsCharactersWhole();
    void hugeFileOpensBehindAWindowAtWork();
    void documentIsNotOpenedAsATest();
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

    // Pasted in the middle: the cursor stands where the pasted text ends, not at the end of the field.
    text->setCursorPosition(int(u"Начало: "_s.size()));
    QTest::keySequence(text, QKeySequence::Paste);
    typeInto(text, u"и "_s);
    QCOMPARE(text->text(), u"Начало: первая вторая третья и первая вторая третья конец"_s);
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

// An option missing in question 1, where the file could as well be read as
// one without a title: question 1's page asks, with the file's lines, the
// questions after it are in their places, and «Верно везде» is offered only
// once the teacher has answered for what the checker only guesses.
void TestEditorWindow::unsureFieldsAreAskedOneByOne()
{
    QStringList lines{u"Тест по математике"_s};
    for (int n = 1; n <= TestLayout::questionCount; ++n) {
        lines << u"Сколько будет %1 + %1?"_s.arg(n);
        for (int k = 1; k <= TestLayout::optionCount; ++k)
            lines << QString::number(2 * n + k - 2);
        lines << u"3"_s;
    }
    const QStringList meant = lines;
    lines.removeAt(3); // question 1's second option
    FixtureDir dir(windows1251(crlfLines(lines)));
    AnsweredEditor window;
    window.open(u"тестирование.txt"_s);
    window.show();
    QCOMPARE(field(window, u"Заголовок теста"_s)->text(), meant[0]);
    QVERIFY2(pages(window)->item(1)->text().contains(u"проверьте"_s), qPrintable(pages(window)->item(1)->text()));
    QPushButton *all = button(window, u"Верно везде, где «проверьте»"_s);
    QVERIFY(all && !all->isVisibleTo(&window));
    goToPage(window, 1);
    QLineEdit *text = field(window, u"Текст вопроса"_s);
    QCOMPARE(text->text(), meant[1]);
    QVERIFY2(text->accessibleDescription().contains(u"не могу точно сказать"_s), qPrintable(text->accessibleDescription()));
    QVERIFY2(text->accessibleDescription().contains(u"«Тест по математике»: заголовок теста или текст вопроса 1"_s),
             qPrintable(text->accessibleDescription()));
    // Which option is missing only the teacher knows: the first is left empty, and not surely.
    QLineEdit *option = field(window, u"Вариант 1"_s);
    QVERIFY(option->text().isEmpty());
    QVERIFY2(option->accessibleDescription().startsWith(u"Не уверен"_s), qPrintable(option->accessibleDescription()));
    for (QPushButton *b : window.findChildren<QPushButton *>())
        if (b->text() == u"Верно"_s && b->isVisibleTo(&window))
            QTest::mouseClick(b, Qt::LeftButton);
    // Question 2 is in its place: what the quiz reads there now is another line, and the note says so surely.
    goToPage(window, 2);
    QLineEdit *second = field(window, u"Текст вопроса"_s);
    QCOMPARE(second->text(), meant[7]);
    QVERIFY2(second->accessibleDescription().startsWith(u"Проверьте: в файле прочитано"_s),
             qPrintable(second->accessibleDescription()));
    QVERIFY(all->isVisibleTo(&window));
}

namespace {

// A whole test opened in a window, the file as the quiz would take it: every key chosen.
void openWhole(AnsweredEditor &window, const FixtureDir &dir, const std::function<void(QStringList &)> &edit = {})
{
    QStringList lines = quizLines(keys());
    if (edit)
        edit(lines);
    dir.write(windows1251(crlfLines(lines)));
    window.open(dir.path() + u"/тестирование.txt"_s);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window)); // keys and the focus go to the active window alone
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

} // namespace

void TestEditorWindow::warningsBeforeSavingTakeTheTeacherThere_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("label"); // the field to change and where the teacher is taken; empty: the right answer
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");
    QTest::newRow("right answer on an empty option") << 3 << u"Вариант 3"_s << QString()
                                                     << u"правильный ответ — вариант 3, а он пустой"_s;
    QTest::newRow("two options alike") << 4 << u"Вариант 3"_s << u"Ответ 4.1"_s
                                       << u"В вопросе 4 варианты 1 и 3 одинаковые — «Ответ 4.1»"_s;
    QTest::newRow("a text too long") << 6 << u"Вариант 2"_s << QString(5000, u'ж')
                                     << u"программа читает не больше 4096 знаков"_s;
    QTest::newRow("an empty title") << 0 << u"Заголовок теста"_s << QString() << u"Заголовок пустой"_s;
    QTest::newRow("an empty question") << 2 << u"Текст вопроса"_s << QString() << u"Нет текста вопроса 2"_s;
}

// What would trouble the pupil is told before anything is written, at its field:
// «Перейти» goes there and writes nothing; «Сохранить так» writes.
void TestEditorWindow::warningsBeforeSavingTakeTheTeacherThere()
{
    QFETCH(int, page);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(QString, warning);
    FixtureDir dir;
    AnsweredEditor window;
    openWhole(window, dir);
    const QByteArray before = contents(u"тестирование.txt"_s);
    goToPage(window, page);
    QLineEdit *edit = field(window, label);
    QVERIFY(edit);
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        typeInto(edit, text);
    if (text.size() > TestFile::longestKept) // told at once, how much of it the quiz reads
        QVERIFY(windowSays(window, u"Здесь 5000 знаков, а программа прочтёт только первые 4096"_s));
    goToPage(window, page == 0 ? 1 : 0);

    window.answers = {u"Перейти: "_s + warning};
    window.savePaths = {dir.path() + u"/тестирование.txt"_s};
    QVERIFY(!window.save());
    QVERIFY2(window.warnings.filter(warning).size() == 1, qPrintable(window.warnings.join(u'\n')));
    QCOMPARE(contents(u"тестирование.txt"_s), before);
    QCOMPARE(pages(window)->currentRow(), page);
    QCOMPARE(focused(), edit);

    window.answers = {u"Сохранить так"_s, u"Заменить"_s};
    QVERIFY(window.save());
    QVERIFY(contents(u"тестирование.txt"_s) != before);
}

// A file with an eleventh question: the window shows it, says the quiz never
// reads it, and the saved file holds ten, as told before saving.
void TestEditorWindow::questionsAfterTheTenthAreShownAndLeftOut()
{
    FixtureDir dir;
    AnsweredEditor window;
    openWhole(window, dir, [](QStringList &l) {
        l << u"Вопрос 11"_s << u"Ответ 11.1"_s << u"Ответ 11.2"_s << u"Ответ 11.3"_s << u"Ответ 11.4"_s << u"2"_s;
    });
    QCOMPARE(pages(window)->count(), 12);
    QCOMPARE(pages(window)->item(11)->text(), u"Вопрос 11 — не читается"_s);
    goToPage(window, 11);
    QCOMPARE(field(window, u"Текст вопроса"_s)->text(), u"Вопрос 11"_s);
    QCOMPARE(field(window, u"Вариант 2"_s)->text(), u"Ответ 11.2"_s);
    QVERIFY(field(window, u"Вариант 2"_s)->isReadOnly());
    QVERIFY(windowSays(window, u"программа его не читает"_s));
    QVERIFY(window.isWindowModified()); // saved, the file will be another

    window.answers = {u"Сохранить так"_s, u"Заменить"_s};
    QVERIFY(window.save());
    QVERIFY2(window.asked[0].contains(u"после десятого вопроса был ещё один"_s), qPrintable(window.asked[0]));
    const QByteArray saved = contents(u"тестирование.txt"_s);
    QCOMPARE(saved, windows1251(crlfLines(quizLines(keys()))));
}

// Ctrl+Z undoes the last change wherever it was made, page by page back, a
// right answer chosen included, and Ctrl+Y makes it again; the keys reach the
// window's history even from a field, whose own undo gives way.
void TestEditorWindow::oneUndoForTheWholeTest()
{
    FixtureDir dir;
    AnsweredEditor window;
    openWhole(window, dir);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    goToPage(window, 1);
    field(window, u"Текст вопроса"_s)->setFocus();
    field(window, u"Текст вопроса"_s)->end(false);
    typeInto(field(window, u"Текст вопроса"_s), u" и ещё"_s);
    goToPage(window, 2);
    QTest::mouseClick(rightOption(window, 4), Qt::LeftButton);
    goToPage(window, 5);
    QLineEdit *option1 = field(window, u"Вариант 1"_s);
    option1->setFocus();
    option1->end(false);
    typeInto(option1, u"!"_s);
    QCOMPARE(window.test().questions[4].options[0], u"Ответ 5.1!"_s);
    QVERIFY(window.isWindowModified());

    const auto keys = [&](QKeySequence::StandardKey which) { QTest::keySequence(focused(), which); };
    keys(QKeySequence::Undo);
    QCOMPARE(window.test().questions[4].options[0], u"Ответ 5.1"_s);
    QCOMPARE(field(window, u"Вариант 1"_s)->text(), u"Ответ 5.1"_s);
    keys(QKeySequence::Undo);
    QCOMPARE(pages(window)->currentRow(), 2);
    QCOMPARE(window.test().questions[1].key, 2);
    QVERIFY(rightOption(window, 2)->isChecked());
    keys(QKeySequence::Undo);
    QCOMPARE(pages(window)->currentRow(), 1);
    QCOMPARE(field(window, u"Текст вопроса"_s)->text(), u"Вопрос 1"_s);
    QVERIFY(!window.isWindowModified()); // all undone: the file as it is

    QTest::keyClick(focused(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(window.test().questions[0].text, u"Вопрос 1 и ещё"_s);
    QTest::keyClick(focused(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(window.test().questions[1].key, 4);
    QCOMPARE(pages(window)->currentRow(), 2);
    QVERIFY(rightOption(window, 4)->isChecked());
    QVERIFY(window.isWindowModified());
}

void TestEditorWindow::rightAnswerCanBeCleared()
{
    FixtureDir dir;
    AnsweredEditor window;
    openWhole(window, dir);
    goToPage(window, 3);
    QPushButton *clear = button(window, u"Снять выбор правильного ответа"_s);
    QVERIFY(clear && clear->isEnabled());
    QTest::mouseClick(clear, Qt::LeftButton);
    QCOMPARE(window.test().questions[2].key, 0);
    for (int k = 1; k <= 4; ++k)
        QVERIFY(!rightOption(window, k)->isChecked());
    QVERIFY(!clear->isEnabled());
    QVERIFY(windowSays(window, u"Правильный ответ не выбран"_s));
    QTest::keySequence(&window, QKeySequence::Undo);
    QCOMPARE(window.test().questions[2].key, 3);
    QVERIFY(rightOption(window, 3)->isChecked());
}

// Ctrl+S saves, Ctrl+Shift+S asks where, on every platform.
void TestEditorWindow::keysForSaveAndSaveAs()
{
    FixtureDir dir;
    AnsweredEditor window;
    openWhole(window, dir);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QString copy = dir.path() + u"/копия/тестирование.txt"_s;
    QVERIFY(QDir().mkpath(dir.path() + u"/копия"_s));
    window.savePaths = {copy};
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(window.suggested.size(), 1);
    QCOMPARE(contents(copy), contents(u"тестирование.txt"_s));
    QCOMPARE(window.path(), QFileInfo(copy).absoluteFilePath());
    goToPage(window, 1);
    typeInto(field(window, u"Текст вопроса"_s), u"!"_s);
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(!window.isWindowModified());
    QVERIFY(contents(copy) != contents(u"тестирование.txt"_s));
    QCOMPARE(window.suggested.size(), 1); // saved where it was, unasked
}

// Every control the keyboard reaches has a name of its own, and the note on
// the right answer is told by one control, not by each of the four.
void TestEditorWindow::controlsAreNamedOnce()
{
    FixtureDir dir;
    AnsweredEditor window;
    openWhole(window, dir, [](QStringList &l) { l[6] = u"3."_s; });
    for (int page : {0, 1}) {
        goToPage(window, page);
        QStringList names;
        for (QWidget *w : window.findChildren<QWidget *>()) {
            if (!w->isVisibleTo(&window) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
                continue;
            const QString name = QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
            QVERIFY2(!name.isEmpty(), w->metaObject()->className());
            names << name;
        }
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        QVERIFY(names.contains(u"Страницы теста"_s));
    }
    int told = 0;
    for (int k = 1; k <= 4; ++k)
        told += rightOption(window, k)->accessibleDescription().contains(u"«3.»"_s);
    QCOMPARE(told, 1);
    QVERIFY(rightOption(window, 3)->accessibleDescription().contains(u"«3.»"_s)); // the one chosen
}

// Alt with a label's underlined letter takes the keyboard to its field.
void TestEditorWindow::mnemonicsTakeTheKeyboardToTheirFields()
{
    FixtureDir dir;
    AnsweredEditor window;
    openWhole(window, dir);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    goToPage(window, 2);
    const auto alt = [&](char16_t letter) {
        QTest::sendKeyEvent(QTest::Click, &window, Qt::Key(QChar(letter).toUpper().unicode()), QString(QChar(letter)),
                            Qt::AltModifier);
    };
    alt(u'т');
    QCOMPARE(focused(), field(window, u"Текст вопроса"_s));
    QTest::keyClick(&window, Qt::Key_3, Qt::AltModifier);
    QCOMPARE(focused(), field(window, u"Вариант 3"_s));
    alt(u'с');
    QCOMPARE(focused(), pages(window));
}

void TestEditorWindow::pageIsMarkedForANoteOnItsText_data()
{
    QTest::addColumn<int>("line");   // from 1
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("page");
    QTest::newRow("a note on the title alone") << 1 << u"\"Тест\" по информатике"_s << 0;
    QTest::newRow("a note on a question's text alone") << 14 << QString() << 3;
}

// A page whose one note is on its title or its question's text is marked too.
void TestEditorWindow::pageIsMarkedForANoteOnItsText()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    QFETCH(int, page);
    FixtureDir dir;
    AnsweredEditor window;
    openWhole(window, dir, [&](QStringList &l) { l[line - 1] = text; });
    for (int p = 0; p <= 10; ++p)
        QCOMPARE(pages(window)->item(p)->text().contains(u"проверьте"_s), p == page);
}

// --edit with a file that is not there yet: an empty form that saves as that file, and says so.
void TestEditorWindow::newFileNamedBeforeItIsThere()
{
    FixtureDir dir;
    AnsweredEditor window;
    const QString path = dir.path() + u"/7а/тестирование.txt"_s;
    QVERIFY(QDir().mkpath(dir.path() + u"/7а"_s));
    window.startNewFile(path);
    window.show();
    QCOMPARE(window.path(), QFileInfo(path).absoluteFilePath());
    QVERIFY(windowSays(window, u"ещё нет: это новый тест"_s));
    QVERIFY(window.windowTitle().contains(u"тестирование.txt"_s));
    type(window, u"Заголовок теста"_s, u"Новый"_s);
    window.answers = {u"Сохранить так"_s};
    QVERIFY(window.save());
    QVERIFY(window.suggested.isEmpty()); // no dialog: the name was given
    QCOMPARE(Examiner(TestSource(path)).Begin(), u"Новый"_s);
}

// The outcome of a save is a notification: seen in the window, and read out by
// a screen reader wherever the keyboard is.
void TestEditorWindow::savedIsSeenAndHeard()
{
    FixtureDir dir;
    AnsweredEditor window;
    openWhole(window, dir);
    window.answers = {u"Заменить"_s};
    QVERIFY(window.save());
    QLabel *status = nullptr;
    for (QLabel *l : window.findChildren<QLabel *>())
        if (l->text().startsWith(u"Тест сохранён."_s) && l->isVisibleTo(&window))
            status = l;
    QVERIFY(status);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(status);
    QCOMPARE(face->role(), QAccessible::Notification);
    QCOMPARE(face->text(QAccessible::Name), status->text());
}

// An emoji is one character in what the window says of a save.
void TestEditorWindow::statusKeepsCharactersWhole()
{
    FixtureDir dir;
    AnsweredEditor window;
    openWhole(window, dir);
    goToPage(window, 1);
    // One key event for the emoji, as a keyboard or an input method gives it.
    QTest::sendKeyEvent(QTest::Click, field(window, u"Текст вопроса"_s), Qt::Key_unknown, u" 😀"_s, Qt::NoModifier);
    QCOMPARE(window.test().questions[0].text, u"Вопрос 1 😀"_s);
    window.answers = {u"Заменить"_s};
    QVERIFY(window.save());
    QVERIFY(windowSays(window, u"знака «😀»"_s));
    for (QLabel *l : window.findChildren<QLabel *>())
        QVERIFY(l->text().isValidUtf16());
}

// A file of 2 GB: the window is at work from the start, the reading behind
// it; what is read of it is bounded and said to be no test.
void TestEditorWindow::hugeFileOpensBehindAWindowAtWork()
{
    FixtureDir dir;
    {
        QFile huge(dir.path() + u"/тестирование.txt"_s);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(qint64(2) << 30)); // sparse where the file system allows
    }
    AnsweredEditor window;
    window.show();
    window.EditorWindow::open(dir.path() + u"/тестирование.txt"_s);
    QVERIFY(window.isOpening()); // open() is back before the file is read: the window goes on
    QTRY_VERIFY_WITH_TIMEOUT(!window.isOpening(), 30000);
    QVERIFY(windowSays(window, u"Файл длиннее 4 МиБ"_s));
    QVERIFY(windowSays(window, u"не открыт: в файле есть нулевые байты"_s));
}

// A Word document under the test's name is said to be one, and neither fills
// the form nor is written over: the test open before stays as it was.
void TestEditorWindow::documentIsNotOpenedAsATest()
{
    FixtureDir dir;
    AnsweredEditor window;
    openWhole(window, dir);
    const Editor::Test before = window.test();
    QFile document(QStringLiteral(TESTIROVANIE_OFFICE_FILES "/word.docx"));
    QVERIFY(document.open(QIODevice::ReadOnly));
    dir.write(document.readAll(), u"документ.txt"_s);
    window.open(dir.path() + u"/документ.txt"_s);
    QVERIFY(windowSays(window, u"документ.txt» не открыт: это документ Word (.docx)"_s));
    QCOMPARE(window.test(), before);
    QVERIFY(window.windowTitle().contains(u"тестирование.txt"_s));
}

// QTEST_MAIN's, but that on Windows the process ends without its static
// destructors once the tests have run and said so: after a run of many
// windows, one of static Qt's plugin loaders waits at exit for a lock of the
// MinGW runtime's thread-local keys that nothing holds any more (seen under
// Wine, with this tree of a session ago too; the programs themselves exit).
int main(int argc, char *argv[])
{
    int status = 0;
    {
        QApplication app(argc, argv);
        app.setAttribute(Qt::AA_Use96Dpi, true);
        TestEditorWindow tests;
        QTEST_SET_MAIN_SOURCE_PATH
        status = QTest::qExec(&tests, argc, argv);
    }
#ifdef Q_OS_WIN
    std::fflush(nullptr);
    std::_Exit(status);
#endif
    return status;
}

#include "tst_editorwindow.moc"
