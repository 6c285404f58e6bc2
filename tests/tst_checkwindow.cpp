#include "checker.h"
#include "checkwindow.h"
#include "screens.h"
#include "form1.h"

#include "fixturedir.h"

#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QtTest>

#include <exception>
#include <new>
#include <stdexcept>

using namespace Qt::StringLiterals;

// QTest keeps column values by metatype, and the failure rows hold exceptions. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

// A label that is not found gives an empty string, so a comparison with expected text fails with a
// message instead of crashing on a null pointer.
QString textOf(const CheckWindow &window, const QString &name)
{
    auto *label = window.findChild<QLabel *>(name);
    return label ? label->text() : QString();
}

// The order is that of the object tree, and the tests rely on it: index 0 is the title, 1 to 10
// the questions, 11 the result.
QStringList captions(const CheckWindow &window)
{
    QStringList texts;
    for (const QLabel *label : window.findChildren<QLabel *>(u"screenCaption"_s))
        texts << label->text();
    return texts;
}

// Indexes match those of captions(). The images keep the pixmap's device pixel ratio, so their
// size is in physical pixels.
QList<QImage> screens(const CheckWindow &window)
{
    QList<QImage> images;
    for (const QLabel *label : window.findChildren<QLabel *>(u"screen"_s))
        images << label->pixmap().toImage();
    return images;
}

// A window whose check fails as no reading of a file does.
class FailingCheckWindow : public CheckWindow
{
public:
    // The pointer must hold an exception: rethrowing a null one is undefined.
    explicit FailingCheckWindow(std::exception_ptr failure) : m_failure(failure) {}

protected:
    Checker::Report checkFile(const FileBytes &) const override { std::rethrow_exception(m_failure); }

private:
    std::exception_ptr m_failure;
};

// Sends both events straight to the window, enter first as in a real drag. sendEvent returns after
// the handler has run, so the events and their data can live on the stack and the caller can look
// at the result at once.
void drop(CheckWindow &window, const QString &path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    // A failure here leaves this helper alone: the drop is not sent, the test is marked failed,
    // and the caller goes on.
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &dropped);
}

// One key for each of the ten questions, running 1 to 4 round and round, so question 3 has key 3
// and question 5 has key 1.
QStringList keys()
{
    return {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"1"_s, u"2"_s};
}

} // namespace

class TestCheckWindow : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this once before the first test, so the application is set up before a window is
    // made.
    void initTestCase() { Form1::setUpApplication(); }

    void readyTestShowsEveryScreen();
    void shortTestShowsWhereTheQuizStops();
    void mendWritesACopyBesideTheFileAndOpensIt();
    void mendLeavesWhatOnlyTheTeacherKnows();
    void missingFileNamesTheNearMiss();
    void droppedFileIsChecked();
    void editorIsAskedForTheOpenFile();
    void cutTextsAreNoted();
    void officeFilesAreNamed_data();
    void officeFilesAreNamed();
    void everyFailureIsSaidAsTheQuizSaysIt_data();
    void everyFailureIsSaidAsTheQuizSaysIt();
};

void TestCheckWindow::readyTestShowsEveryScreen()
{
    FixtureDir dir(windows1251(crlfLines(quizLines(keys()))));
    CheckWindow window;
    window.open(u"тестирование.txt"_s);
    QCOMPARE(textOf(window, u"verdict"_s), u"Тест готов к уроку"_s);
    QVERIFY(textOf(window, u"causes"_s).startsWith(u"Тест в порядке"_s));
    // The window is not shown in this test, so isVisible() would be false for every child;
    // isHidden() tells whether the button itself was hidden.
    QVERIFY(window.findChild<QPushButton *>(u"mend"_s)->isHidden());

    const QStringList texts = captions(window);
    // The title, ten questions and the result.
    QCOMPARE(texts.size(), 12);
    QCOMPARE(texts.first(), u"Заставка"_s);
    QCOMPARE(texts[3], u"Вопрос 3 — правильный ответ: 3 — Ответ 3.3"_s);
    QCOMPARE(texts.last(), u"Результат"_s);
    // The screens are the quiz's own window: its size, and different for each question.
    const QList<QImage> images = screens(window);
    QCOMPARE(images.size(), 12);
    // Dividing by the pixel ratio gives the logical size, the same on a scaled display.
    QCOMPARE(images[1].size() / images[1].devicePixelRatio(), QSize(656, 438));
    QVERIFY(images[1] != images[2]);
    QVERIFY(images[11] != images[10]);
}

void TestCheckWindow::shortTestShowsWhereTheQuizStops()
{
    // Thirty lines are indexes 0 to 29. Question 5 starts at 1 + 4 * 6 = 25, so its text and four
    // options are there and its key, index 30, is missing.
    FixtureDir dir(windows1251(crlfLines(quizLines(keys()).first(30))));
    CheckWindow window;
    window.open(u"тестирование.txt"_s);
    QCOMPARE(textOf(window, u"verdict"_s), u"В тесте есть ошибки"_s);
    // Under the heading, what happens now, not the heading again.
    QVERIFY2(textOf(window, u"causes"_s).startsWith(u"Сейчас программа закроется с сообщением «Чтение за концом файла» "
                                                    u"при нажатии «Ответить» на вопросе 5"_s),
             qPrintable(textOf(window, u"causes"_s)));
    // The title and questions 1 to 5; the quiz stops at the Answer press of question 5.
    QCOMPARE(captions(window).size(), 6);
    // Kept in a variable so that begin and end belong to the same list.
    const QList<QLabel *> labels = window.findChildren<QLabel *>();
    QVERIFY(std::any_of(labels.begin(), labels.end(),
                        [](const QLabel *l) { return l->text().contains(u"Чтение за концом файла"_s); }));
}

// A file that cannot be opened reads as empty, so comparing with known non-empty bytes also proves
// that the file is there.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// «Исправить» writes the copy beside the file under a name no file has, makes
// every mend there, opens the copy checked again, and leaves every other file as it was.
void TestCheckWindow::mendWritesACopyBesideTheFileAndOpensIt()
{
    QStringList lines = quizLines(keys());
    lines[6] = u"1."_s;
    lines.insert(13, QString());
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i)
        text += lines[i] + (i + 1 == 40 || i + 1 == 41 ? u"\n"_s : u"\r\n"_s); // pasted from another editor
    const QByteArray written = windows1251(text);
    FixtureDir dir(written);
    dir.write("an earlier copy", u"тестирование (исправленный).txt"_s);
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);

    CheckWindow window;
    window.open(u"тестирование.txt"_s);
    QCOMPARE(textOf(window, u"verdict"_s), u"В тесте есть ошибки"_s);
    QVERIFY2(textOf(window, u"causes"_s).endsWith(u"Кнопка «Исправить» сохранит рядом с файлом копию, где всё это "
                                                  u"исправлено; сам файл не изменится."_s),
             qPrintable(textOf(window, u"causes"_s)));
    auto *mend = window.findChild<QPushButton *>(u"mend"_s);
    QVERIFY(!mend->isHidden());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before); // nothing written by checking

    QTest::mouseClick(mend, Qt::LeftButton);
    const QString copy = dir.path() + u"/тестирование (исправленный 2).txt"_s;
    QCOMPARE(textOf(window, u"verdict"_s), u"Тест готов к уроку"_s);
    QVERIFY2(textOf(window, u"causes"_s).startsWith(u"Исправленная копия сохранена в файл «%1», сам файл не изменился."_s
                                                         .arg(QDir::toNativeSeparators(copy))),
             qPrintable(textOf(window, u"causes"_s)));
    QCOMPARE(captions(window).size(), 12);
    QVERIFY(mend->isHidden());
    const Checker::Report mended = Checker::check(FileBytes::read(copy));
    QVERIFY(mended.findings.empty());
    QCOMPARE(mended.exitStatus(), 0);
    QCOMPARE(mended.items.size(), size_t(61));
    QCOMPARE(mended.items[6].value, u"1"_s);
    QCOMPARE(mended.items[13].value, u"Вопрос 3"_s);
    QCOMPARE(contents(dir.path() + u"/тестирование.txt"_s), written);
    QCOMPARE(contents(dir.path() + u"/тестирование (исправленный).txt"_s), QByteArray("an earlier copy"));
}

// What only the teacher knows, the window says so and leaves: the copy mends the rest.
void TestCheckWindow::mendLeavesWhatOnlyTheTeacherKnows()
{
    QStringList lines = quizLines(keys());
    lines[6] = u"1."_s;
    lines.removeAt(27); // an option of question 5
    FixtureDir dir(windows1251(crlfLines(lines)));
    CheckWindow window;
    window.open(u"тестирование.txt"_s);
    QVERIFY2(textOf(window, u"causes"_s).contains(u"где исправлено всё, кроме причины 2: это исправить можете только вы"_s),
             qPrintable(textOf(window, u"causes"_s)));
    QTest::mouseClick(window.findChild<QPushButton *>(u"mend"_s), Qt::LeftButton);
    const Checker::Report mended = Checker::check(FileBytes::read(dir.path() + u"/тестирование (исправленный).txt"_s));
    QCOMPARE(mended.items[6].value, u"1"_s);
    QCOMPARE(mended.findings.size(), size_t(1));
    QVERIFY(mended.findings[0].is<Checker::Finding::MissingLine>());
    QCOMPARE(textOf(window, u"verdict"_s), u"В тесте есть ошибки"_s);
    QVERIFY(textOf(window, u"causes"_s).endsWith(u"Это исправить можете только вы: программа не знает, что вы хотели "
                                                 u"написать."_s));
}

// Opened in a folder that holds the test only under a near miss of its name,
// the window says so at once; in a folder without either, it waits for a file.
void TestCheckWindow::missingFileNamesTheNearMiss()
{
    FixtureDir dir;
    {
        CheckWindow waiting;
        const QString before = textOf(waiting, u"causes"_s);
        waiting.openIn(QDir(dir.path()));
        QCOMPARE(textOf(waiting, u"causes"_s), before);
        QVERIFY(textOf(waiting, u"verdict"_s).isEmpty());
    }
    dir.write(windows1251(crlfLines(quizLines(keys()))), u"тестирование.txt.txt"_s);
    CheckWindow window;
    window.openIn(QDir(dir.path()));
    QCOMPARE(textOf(window, u"verdict"_s), u"Файл не прочитать"_s);
    QVERIFY2(textOf(window, u"causes"_s).contains(u"«тестирование.txt.txt» — "_s), qPrintable(textOf(window, u"causes"_s)));
    QVERIFY(captions(window).isEmpty());
}

void TestCheckWindow::droppedFileIsChecked()
{
    FixtureDir dir(windows1251(crlfLines(quizLines(keys()))));
    CheckWindow window;
    drop(window, dir.path() + u"/тестирование.txt"_s);
    QCOMPARE(textOf(window, u"verdict"_s), u"Тест готов к уроку"_s);
    QCOMPARE(captions(window).size(), 12);
}

// «Изменить в редакторе» only asks for the editor, which stands above the checker, with the file open.
void TestCheckWindow::editorIsAskedForTheOpenFile()
{
    FixtureDir dir;
    // Finds the button by its caption. The cast on the last return gives both returns one type,
    // which a lambda needs to deduce its own.
    const auto editButton = [](const CheckWindow &window) {
        for (QPushButton *button : window.findChildren<QPushButton *>())
            if (button->text() == u"Изменить в редакторе"_s)
                return button;
        return static_cast<QPushButton *>(nullptr);
    };
    CheckWindow window;
    // Set up before the click, as a spy records only what is emitted after it is made.
    QSignalSpy requests(&window, &CheckWindow::editRequested);
    window.open(u"тестирование.txt"_s); // not there yet: nothing to edit
    QVERIFY(editButton(window)->isHidden());
    // A test cut short can still be edited: the button depends on the file being readable, not on
    // the verdict.
    dir.write(windows1251(crlfLines(quizLines(keys()).first(30))));
    window.open(u"тестирование.txt"_s);
    QVERIFY(!editButton(window)->isHidden());
    QTest::mouseClick(editButton(window), Qt::LeftButton);
    QCOMPARE(requests.size(), 1);
    // Opened by a relative name, the file is asked for by its full path.
    QCOMPARE(requests[0][0].toString(), dir.path() + u"/тестирование.txt"_s);
}

// The quiz's own window says which texts it cuts: a 250-character question and
// 140-character options are drawn smaller but whole; far longer ones are cut,
// and a test with a cut text is not ready.
void TestCheckWindow::cutTextsAreNoted()
{
    QStringList lines = quizLines(keys());
    lines[1] = u"Длинный вопрос, "_s.repeated(16).left(250);
    for (int line = 2; line <= 5; ++line)
        lines[line] = u"длинный вариант "_s.repeated(9).left(140);
    lines[7] = u"Очень длинный вопрос "_s.repeated(30);
    lines[10] = u"очень длинный вариант "_s.repeated(15);
    FixtureDir dir(crlfLines(lines).toUtf8());
    Checker::Report report = Checker::check(FileBytes::read(u"тестирование.txt"_s));
    noteCutTexts(report, drawScreens(FileBytes::read(u"тестирование.txt"_s)));
    QList<qint64> cutLines;
    for (const Checker::Finding &finding : report.findings) {
        if (finding.is<Checker::Finding::NotFullyVisible>())
            cutLines << finding.line;
    }
    QCOMPARE(cutLines, (QList<qint64>{8, 11})); // question 2's text and its option 3
    QCOMPARE(report.exitStatus(), 1); // the pupil would read only their beginnings: not ready for the lesson

    CheckWindow window;
    window.open(u"тестирование.txt"_s);
    QCOMPARE(textOf(window, u"verdict"_s), u"В тесте есть ошибки"_s);
    QVERIFY2(textOf(window, u"causes"_s).contains(u"1. Строка 8: текст вопроса 2 («Очень длинный вопрос Очень длинный…») не поместится "
                                                             u"на экране целиком"_s),
             qPrintable(textOf(window, u"causes"_s)));
}

// Out of memory or anything nobody expected, from the button's open or a drop:
// the window says it in the quiz's words, and nothing leaves the handler.
void TestCheckWindow::everyFailureIsSaidAsTheQuizSaysIt_data()
{
    QTest::addColumn<std::exception_ptr>("failure");
    QTest::addColumn<QString>("said");
    QTest::newRow("out of memory") << std::make_exception_ptr(std::bad_alloc())
                                   << u"Не хватает памяти, чтобы провести тест по файлу: тестирование.txt"_s;
    QTest::newRow("unexpected") << std::make_exception_ptr(std::runtime_error("boom"))
                                << u"Непредвиденная ошибка при чтении файла: тестирование.txt"_s;
}

// Runs once for each row of the data function.
void TestCheckWindow::everyFailureIsSaidAsTheQuizSaysIt()
{
    QFETCH(std::exception_ptr, failure);
    QFETCH(QString, said);
    // The file itself is in order, so the failure can come from the thrown exception alone.
    FixtureDir dir(windows1251(crlfLines(quizLines(keys()))));
    FailingCheckWindow window(failure);
    window.open(u"тестирование.txt"_s);
    QCOMPARE(textOf(window, u"verdict"_s), u"Файл не проверить"_s);
    QCOMPARE(textOf(window, u"causes"_s), said);
    QVERIFY(captions(window).isEmpty());

    // A fresh window, so the text cannot be left over from the open above. The drop gives a full
    // path, yet the message is the same and names the file without its folder.
    FailingCheckWindow dropped(failure);
    drop(dropped, dir.path() + u"/тестирование.txt"_s);
    QCOMPARE(textOf(dropped, u"causes"_s), said);
}

void TestCheckWindow::officeFilesAreNamed_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("mendable");
    QTest::newRow("docx") << u"word.docx"_s << u"это документ Word (.docx), а не текстовый файл"_s << false;
    QTest::newRow("rtf") << u"wordpad.rtf"_s << u"это файл RTF"_s << false;
    QTest::newRow("KOI8-R") << u"koi8-r.txt"_s << u"файл записан в кодировке KOI8-R"_s << true;
    QTest::newRow("Excel's Unicode text") << u"excel-unicode-text.txt"_s
                                          << u"это таблица, сохранённая из Excel или LibreOffice Calc как текст"_s << true;
}

// A document is named for what it is, with nothing to mend; a text in another
// code page, or a spreadsheet's rows saved as text, is mended into a copy that is ready.
void TestCheckWindow::officeFilesAreNamed()
{
    QFETCH(QString, file);
    QFETCH(QString, said);
    QFETCH(bool, mendable);
    QFile source(QStringLiteral(TESTIROVANIE_OFFICE_FILES "/") + file);
    QVERIFY(source.open(QIODevice::ReadOnly));
    FixtureDir dir(source.readAll());
    CheckWindow window;
    window.open(u"тестирование.txt"_s);
    QCOMPARE(textOf(window, u"verdict"_s), u"В тесте есть ошибки"_s);
    QVERIFY2(textOf(window, u"causes"_s).contains(said), qPrintable(textOf(window, u"causes"_s)));
    auto *mend = window.findChild<QPushButton *>(u"mend"_s);
    QCOMPARE(mend->isHidden(), !mendable);
    if (!mendable)
        return;
    QTest::mouseClick(mend, Qt::LeftButton);
    QCOMPARE(textOf(window, u"verdict"_s), u"Тест готов к уроку"_s);
}

// Makes the QApplication that widgets need before running the tests. The moc output is included
// after it because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestCheckWindow)
#include "tst_checkwindow.moc"
