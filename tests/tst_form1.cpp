#include "failure.h"
#include "form1.h"

#include "testdir.h"

#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QStringList controlNames{u"Label1"_s, u"Command1"_s, u"Option1"_s, u"Option2"_s, u"Option3"_s,
                               u"Option4"_s, u"Label2"_s, u"Command2"_s, u"Image1"_s, u"Image2"_s};

const QColor windowGrey(0xE0, 0xE0, 0xE0);
const QColor faceGrey(0xC0, 0xC0, 0xC0);

template<class Control = QWidget>
Control *control(const Form1 &form, const QString &name)
{
    auto *widget = form.findChild<Control *>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

QAbstractButton *option(const Form1 &form, int n)
{
    return control<QAbstractButton>(form, u"Option"_s + QString::number(n));
}

// The controls on screen, in the order of controlNames.
QString shown(const Form1 &form)
{
    QStringList names;
    for (const QString &name : controlNames) {
        if (!control(form, name)->isHidden())
            names << name;
    }
    return names.join(u' ');
}

QString caption(const Form1 &form, const QString &name)
{
    if (auto *label = form.findChild<QLabel *>(name))
        return label->text();
    return control<QAbstractButton>(form, name)->text();
}

// How much black a line of Cyrillic in that font puts on white.
int ink(const QFont &font)
{
    QImage image(600, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(4, 40, u"Сколько битов в одном байте?"_s);
    painter.end();
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            sum += 255 - qGray(image.pixel(x, y));
    }
    return int(sum / 255);
}

int checkedOption(const Form1 &form)
{
    int checked = 0;
    for (int n = 1; n <= 4; ++n) {
        if (option(form, n)->isChecked())
            checked = checked ? -1 : n;
    }
    return checked;
}

void click(const Form1 &form, const QString &name)
{
    QTest::mouseClick(control(form, name), Qt::LeftButton);
}

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// The window as the screen shows it, one pixel per logical pixel sampled.
struct Screen
{
    explicit Screen(Form1 &form) : image(form.grab().toImage()), scale(image.devicePixelRatio()) {}
    QColor at(int x, int y) const { return image.pixelColor(QPoint(x, y) * scale); }

    // How far the box's pixels are, on average, from the picture stretched into it.
    double distanceFrom(const QRect &box, const QString &name) const
    {
        const QString file = u":/pictures/"_s + name + (scale > 1 ? u"@2x.jpg"_s : u".jpg"_s);
        const QImage expected = QImage(file).scaled(box.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double sum = 0;
        int samples = 0;
        for (int y = 2; y < box.height() - 2; y += 7) {
            for (int x = 2; x < box.width() - 2; x += 7) {
                const QColor a = at(box.x() + x, box.y() + y);
                const QColor b = expected.pixelColor(QPoint(x, y) * scale);
                sum += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
                ++samples;
            }
        }
        return sum / samples / 3;
    }

    QImage image;
    int scale;
};

// Runs a whole test on a file with the given keys.
class Run
{
public:
    explicit Run(const QStringList &lines) : Run(windows1251(crlfLines(lines))) {}
    explicit Run(const QByteArray &testFile) : dir(testFile)
    {
        form.show();
        form.Load();
    }
    TestDir dir;
    Form1 form;
};

} // namespace

class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Form1::setUpApplication(); }

    void controlsAsCreated_data();
    void controlsAsCreated();
    void windowAsCreated();
    void titleScreen();
    void wholeTest_data();
    void wholeTest();
    void selectionAfterAnswerCountsNothing_data();
    void selectionAfterAnswerCountsNothing();
    void optionBoxTakesClicksAnywhere();
    void textsShownAsWritten();
    void trickyTexts_data();
    void trickyTexts();
    void accessibleNames();
    void keyboardOrder();
    void keyboardAlone();
    void colours();
    void pictures();
    void picturesDecodeAtTheirSizes();
    void shortFileFailsAtThePress_data();
    void shortFileFailsAtThePress();
    void loadFailsWithoutFile();
};

void TestForm1::controlsAsCreated_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("pixelSize"); // 0: a picture, no caption and no font
    QTest::addColumn<bool>("shown");

    QTest::newRow("Label1") << QRect(72, 24, 497, 73) << 24 << true;
    QTest::newRow("Option1") << QRect(96, 104, 409, 49) << 13 << false;
    QTest::newRow("Option2") << QRect(96, 160, 409, 57) << 13 << false;
    QTest::newRow("Option3") << QRect(96, 224, 409, 57) << 13 << false;
    QTest::newRow("Option4") << QRect(96, 288, 409, 57) << 13 << false;
    QTest::newRow("Command1") << QRect(432, 344, 209, 73) << 13 << true;
    QTest::newRow("Command2") << QRect(432, 344, 209, 73) << 13 << true;
    QTest::newRow("Label2") << QRect(424, 136, 209, 49) << 16 << true;
    QTest::newRow("Image1") << QRect(24, 152, 345, 257) << 0 << true;
    QTest::newRow("Image2") << QRect(32, 136, 337, 265) << 0 << true;
}

void TestForm1::controlsAsCreated()
{
    QFETCH(QRect, geometry);
    QFETCH(int, pixelSize);
    QFETCH(bool, shown);
    const QString name = QString::fromLatin1(QTest::currentDataTag());

    Form1 form;
    QWidget *widget = control(form, name);
    QCOMPARE(widget->parentWidget(), &form);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(!widget->isHidden(), shown);
    if (pixelSize == 0)
        return; // the pictures' pixels are checked on screen
    QCOMPARE(caption(form, name), name);
    const QFont font = widget->font();
#ifdef Q_OS_WIN
    // Windows' own bitmap "MS Sans Serif" would come out at 20 px for 24.
    QCOMPARE(font.families().value(0), u"Microsoft Sans Serif"_s);
#else
    QCOMPARE(font.families().value(0), u"MS Sans Serif"_s);
#endif
    QCOMPARE(font.pixelSize(), pixelSize);
    QCOMPARE(font.weight(), QFont::Bold);
    // And the face in use keeps both, bold drawn heavier than regular.
    const QFontInfo used(font);
    QCOMPARE(used.pixelSize(), pixelSize);
    QVERIFY2(used.bold(), qPrintable(used.family()));
    QFont regular = font;
    regular.setWeight(QFont::Normal);
    const int boldInk = ink(font), regularInk = ink(regular);
    QVERIFY2(boldInk > regularInk * 11 / 10,
             qPrintable(u"%1: bold %2, regular %3"_s.arg(used.family()).arg(boldInk).arg(regularInk)));
    QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
    QVERIFY2(QFontMetrics(font).inFont(u'Ж'), "the face in use has no Cyrillic letters");
    if (name == u"Label1"_s) {
        // The longest result line fits on one line, as with the designed face.
        const int width = QFontMetrics(font).horizontalAdvance(u"Количество правильных ответов = 10"_s);
        QVERIFY2(width <= geometry.width(), qPrintable(QString::number(width)));
    }
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, name == u"Label1"_s ? Qt::AlignHCenter : Qt::AlignLeft);
}

void TestForm1::windowAsCreated()
{
    Form1 form;
    QCOMPARE(form.windowTitle(), u"Form1"_s);
    QCOMPARE(form.size(), QSize(656, 438));
    QVERIFY(!form.windowIcon().isNull());
    QCOMPARE(form.windowIcon().availableSizes(), (QList<QSize>{{16, 16}, {32, 32}}));
    QCOMPARE(checkedOption(form), 0);
    QVERIFY(!control<QPushButton>(form, u"Command1"_s)->isDefault());
    QVERIFY(!control<QPushButton>(form, u"Command2"_s)->isDefault());

    // Resizing lays nothing out again.
    form.show();
    form.resize(900, 700);
    QCOMPARE(control(form, u"Command1"_s)->geometry(), QRect(432, 344, 209, 73));
    form.resize(300, 200);
    QCOMPARE(control(form, u"Option4"_s)->geometry(), QRect(96, 288, 409, 57));
}

void TestForm1::titleScreen()
{
    Run run(testLines(QStringList(10, u"1"_s)));
    QCOMPARE(shown(run.form), u"Label1 Command1 Image1"_s);
    QCOMPARE(caption(run.form, u"Label1"_s), u"Тест"_s);
    QCOMPARE(caption(run.form, u"Command1"_s), u"Начать"_s);
    QCOMPARE(caption(run.form, u"Command2"_s), u"Ответить"_s);
    QCOMPARE(run.form.windowTitle(), u"Form1"_s);
}

void TestForm1::wholeTest_data()
{
    QTest::addColumn<QList<int>>("answers"); // the option clicked for each question, 0 for none
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("grade");

    // The keys are 1, 2, 3, 4, 1, 2, 3, 4, 1, 2.
    QTest::newRow("all right") << QList<int>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2} << u"10"_s << u"5"_s;
    QTest::newRow("nothing selected") << QList<int>(10, 0) << u"0"_s << u"2"_s;
    QTest::newRow("seven right") << QList<int>{1, 2, 3, 4, 1, 2, 3, 0, 2, 1} << u"7"_s << u"4"_s;
    QTest::newRow("five right") << QList<int>{1, 0, 3, 0, 1, 0, 3, 0, 1, 0} << u"5"_s << u"3"_s;
    QTest::newRow("four right") << QList<int>{4, 2, 3, 4, 1, 3, 2, 1, 4, 3} << u"4"_s << u"2"_s;
}

void TestForm1::wholeTest()
{
    QFETCH(QList<int>, answers);
    QFETCH(QString, result);
    QFETCH(QString, grade);
    Run run(testLines({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"1"_s, u"2"_s}));
    const Form1 &form = run.form;

    for (int n = 1; n <= 10; ++n) {
        click(form, u"Command1"_s);
        QCOMPARE(shown(form), u"Label1 Option1 Option2 Option3 Option4 Command2"_s);
        QCOMPARE(caption(form, u"Label1"_s), QString(u"Вопрос %1"_s).arg(n));
        for (int k = 1; k <= 4; ++k)
            QCOMPARE(caption(form, QString(u"Option%1"_s).arg(k)), QString(u"Ответ %1.%2"_s).arg(n).arg(k));
        QCOMPARE(checkedOption(form), 0);
        QCOMPARE(caption(form, u"Command2"_s), u"Ответить"_s);

        if (answers[n - 1])
            QTest::mouseClick(option(form, answers[n - 1]), Qt::LeftButton);
        click(form, u"Command2"_s);
        QCOMPARE(shown(form), u"Label1 Command1 Option1 Option2 Option3 Option4"_s);
        QCOMPARE(caption(form, u"Command1"_s), u"Дальше"_s);
        QCOMPARE(checkedOption(form), answers[n - 1]);
        QCOMPARE(form.windowTitle(), u"Form1"_s);
    }
    click(form, u"Command1"_s);
    QCOMPARE(shown(form), u"Label1 Label2 Image2"_s);
    QCOMPARE(caption(form, u"Label1"_s), u"Количество правильных ответов = "_s + result);
    QCOMPARE(caption(form, u"Label2"_s), u"Ваша оценка "_s + grade);
    QCOMPARE(form.windowTitle(), u"Form1"_s);
    QVERIFY(!form.failure());
}

void TestForm1::selectionAfterAnswerCountsNothing_data()
{
    QTest::addColumn<int>("answered");
    QTest::addColumn<int>("changedTo");
    QTest::addColumn<QString>("result");
    QTest::newRow("right, then wrong") << 1 << 2 << u"1"_s;
    QTest::newRow("wrong, then right") << 2 << 1 << u"0"_s;
    QTest::newRow("none, then right") << 0 << 1 << u"0"_s;
}

void TestForm1::selectionAfterAnswerCountsNothing()
{
    QFETCH(int, answered);
    QFETCH(int, changedTo);
    QFETCH(QString, result);
    Run run(testLines(QStringList(10, u"1"_s)));
    click(run.form, u"Command1"_s);
    if (answered)
        QTest::mouseClick(option(run.form, answered), Qt::LeftButton);
    click(run.form, u"Command2"_s);
    QTest::mouseClick(option(run.form, changedTo), Qt::LeftButton);
    QCOMPARE(checkedOption(run.form), changedTo);
    for (int n = 2; n <= 10; ++n) {
        click(run.form, u"Command1"_s);
        QCOMPARE(checkedOption(run.form), 0);
        click(run.form, u"Command2"_s);
    }
    click(run.form, u"Command1"_s);
    QCOMPARE(caption(run.form, u"Label1"_s), u"Количество правильных ответов = "_s + result);
}

void TestForm1::optionBoxTakesClicksAnywhere()
{
    Run run(testLines(QStringList(10, u"1"_s)));
    click(run.form, u"Command1"_s);
    for (int n : {2, 4, 1}) {
        // Far to the right of the short caption, and near the box's bottom edge.
        QAbstractButton *box = option(run.form, n);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, box->height() - 3));
        QCOMPARE(checkedOption(run.form), n);
    }
}

void TestForm1::textsShownAsWritten()
{
    QStringList lines = testLines(QStringList(10, u"1"_s));
    lines[0] = u"<b></b>"_s;
    lines[2] = u"Tom && Jerry"_s;
    lines[3] = u"&Alt"_s;
    Run run(lines);

    // As markup the title would be empty; as plain text it shows its seven characters.
    QCOMPARE(caption(run.form, u"Label1"_s), u"<b></b>"_s);
    const QRect title = control(run.form, u"Label1"_s)->geometry();
    const Screen screen(run.form);
    bool ink = false;
    for (int y = title.top(); y <= title.bottom() && !ink; ++y) {
        for (int x = title.left(); x <= title.right() && !ink; ++x)
            ink = screen.at(x, y).lightness() < 100;
    }
    QVERIFY2(ink, "the title shows nothing");

    click(run.form, u"Command1"_s);
    QCOMPARE(accessibleName(option(run.form, 1)), u"Tom && Jerry"_s);
    QCOMPARE(accessibleName(option(run.form, 2)), u"&Alt"_s);
    QVERIFY(option(run.form, 2)->shortcut().isEmpty());
    QTest::keyClick(&run.form, Qt::Key_A, Qt::AltModifier);
    QCOMPARE(checkedOption(run.form), 0);
}

void TestForm1::trickyTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown"); // what the controls hold: the text, or its beginning
    const auto row = [](const char *name, const QString &text) { QTest::newRow(name) << text << text; };
    row("markup", u"<b>bold</b> <i>x</i>"_s);
    row("image tag", u"<img src=file:///etc/passwd>"_s);
    row("doubled ampersand", u"&&"_s);
    row("shortcut marker", u"&Alt"_s);
    row("long word", u"Оченьдлинноеслово"_s.repeated(30));
    row("right to left", u"שלום עולם"_s);
    row("combining marks", u"й\u0306 e\u0301 ё"_s);
    row("emoji", u"😀 👍🏽"_s);
    row("NUL and control characters", QString(u"а\0б\u0098в"_s));
    const QString huge = u"слово "_s.repeated(20'000);
    QTest::newRow("longer than any box can show") << huge << huge.left(4096);
}

// The same text as title (quoted, as it may hold commas), question and every
// option: each control holds it as written.
void TestForm1::trickyTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QStringList lines = testLines(QStringList(10, u"1"_s));
    for (int line = 1; line <= 5; ++line)
        lines[line] = text;
    lines[0] = u'"' + text + u'"';
    Run run(crlfLines(lines).toUtf8());
    const Form1 &form = run.form;
    QCOMPARE(accessibleName(control(form, u"Label1"_s)), shown);
    click(form, u"Command1"_s);
    QCOMPARE(accessibleName(control(form, u"Label1"_s)), shown);
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(accessibleName(option(form, n)), shown);
    click(form, u"Command2"_s);
    click(form, u"Command1"_s);
    QCOMPARE(caption(form, u"Label1"_s), u"Вопрос 2"_s); // still in step
}

void TestForm1::accessibleNames()
{
    Run run(testLines(QStringList(10, u"1"_s)));
    QCOMPARE(accessibleName(control(run.form, u"Label1"_s)), u"Тест"_s);
    QCOMPARE(accessibleName(control(run.form, u"Command1"_s)), u"Начать"_s);
    for (const QString &picture : {u"Image1"_s, u"Image2"_s}) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control(run.form, picture));
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Graphic);
        QVERIFY(face->text(QAccessible::Name).contains(u"Ноутбук"_s));
    }
    click(run.form, u"Command1"_s);
    QCOMPARE(accessibleName(control(run.form, u"Label1"_s)), u"Вопрос 1"_s);
    QCOMPARE(accessibleName(option(run.form, 3)), u"Ответ 1.3"_s);
    QCOMPARE(accessibleName(control(run.form, u"Command2"_s)), u"Ответить"_s);
}

void TestForm1::keyboardOrder()
{
    Form1 form;
    QStringList order;
    for (QWidget *w = form.nextInFocusChain(); w != &form; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            order << w->objectName();
    }
    QCOMPARE(order.join(u' '), u"Command1 Option1 Option2 Option3 Option4 Command2"_s);
}

// A pupil who uses no mouse: Space presses the focused button, the arrow keys
// move between options, and the focus is always where the next key is needed
// and visible there.
void TestForm1::keyboardAlone()
{
    Run run(testLines(QStringList(10, u"2"_s)));
    run.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&run.form));
    QWidget *command1 = control(run.form, u"Command1"_s);
    QTest::keyClick(&run.form, Qt::Key_Tab); // from nowhere to Start
    QCOMPARE(QApplication::focusWidget(), command1);
    const QColor highlight = command1->palette().color(QPalette::Highlight);
    QCOMPARE(Screen(run.form).at(432, 380), highlight);

    for (int n = 1; n <= 10; ++n) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); // Start or Next
        QCOMPARE(QApplication::focusWidget(), option(run.form, 1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(checkedOption(run.form), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control(run.form, u"Command2"_s));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); // Answer
        QCOMPARE(QApplication::focusWidget(), command1);
        QCOMPARE(Screen(run.form).at(432, 380), highlight);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(caption(run.form, u"Label1"_s), u"Количество правильных ответов = 10"_s);
}

void TestForm1::colours()
{
    Run run(testLines(QStringList(10, u"1"_s)));
    {
        const Screen screen(run.form);
        QCOMPARE(screen.at(3, 3), windowGrey);     // the window
        QCOMPARE(screen.at(74, 26), windowGrey);   // Label1, clear of the title
        // Command1's face is flat all over, clear of its caption, inside its border.
        for (const QPoint p : {QPoint(436, 348), QPoint(637, 348), QPoint(436, 413), QPoint(637, 413), QPoint(460, 380)})
            QCOMPARE(screen.at(p.x(), p.y()), faceGrey);
        QVERIFY(screen.at(432, 380).lightness() < faceGrey.lightness()); // its border
    }
    click(run.form, u"Command1"_s);
    const Screen screen(run.form);
    for (const QPoint p : {QPoint(98, 106), QPoint(500, 150), QPoint(450, 190), QPoint(450, 250), QPoint(450, 320)})
        QCOMPARE(screen.at(p.x(), p.y()), windowGrey); // the option boxes
    QVERIFY(screen.at(536, 350) != faceGrey);          // Command2 keeps the style's face
}

void TestForm1::pictures()
{
    Run run(testLines(QStringList(10, u"1"_s)));
    const QRect image1 = control(run.form, u"Image1"_s)->geometry();
    QVERIFY(Screen(run.form).distanceFrom(image1, u"picture1"_s) < 4);
    for (int n = 1; n <= 10; ++n) {
        click(run.form, u"Command1"_s);
        click(run.form, u"Command2"_s);
    }
    click(run.form, u"Command1"_s);
    const Screen screen(run.form);
    const QRect image2 = control(run.form, u"Image2"_s)->geometry();
    QVERIFY(screen.distanceFrom(image2, u"picture2"_s) < 4);
    QVERIFY(screen.distanceFrom(image2, u"picture1"_s) > 20); // the check can tell them apart
}

void TestForm1::picturesDecodeAtTheirSizes()
{
    QCOMPARE(QImage(u":/pictures/picture1.jpg"_s).size(), QSize(300, 328));
    QCOMPARE(QImage(u":/pictures/picture2.jpg"_s).size(), QSize(576, 450));
    QCOMPARE(QImage(u":/pictures/picture1@2x.jpg"_s).size(), QSize(600, 656));
    QCOMPARE(QImage(u":/pictures/picture2@2x.jpg"_s).size(), QSize(1152, 900));
}

void TestForm1::shortFileFailsAtThePress_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("presses"); // presses of Start/Next and Answer that succeed
    QTest::newRow("title only") << 1 << 0;
    QTest::newRow("question 1 without options") << 3 << 0;
    QTest::newRow("question 1 without key") << 6 << 1;
    QTest::newRow("ends after key 1") << 7 << 2;
    QTest::newRow("ends before key 10") << 60 << 19;
}

void TestForm1::shortFileFailsAtThePress()
{
    QFETCH(int, lines);
    QFETCH(int, presses);
    Run run(testLines(QStringList(10, u"1"_s)).first(lines));
    for (int press = 0; press < presses; ++press)
        click(run.form, press % 2 ? u"Command2"_s : u"Command1"_s);
    QVERIFY(!run.form.failure());
    QVERIFY(run.form.isVisible());

    click(run.form, presses % 2 ? u"Command2"_s : u"Command1"_s);
    QVERIFY(run.form.failure());
    QVERIFY(!run.form.isVisible());
    try {
        std::rethrow_exception(run.form.failure());
    } catch (const Failure &failure) {
        QCOMPARE(failure.kind(), Failure::Kind::PastEnd);
    }
}

void TestForm1::loadFailsWithoutFile()
{
    TestDir dir;
    Form1 form;
    QVERIFY_THROWS_EXCEPTION(Failure, form.Load());
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
