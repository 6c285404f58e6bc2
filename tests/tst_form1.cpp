#include "failure.h"
#include "form1.h"
#include "optionbutton.h"

#include "fixturedir.h"
#include "textfit.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleHints>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QTextOption>
#include <QToolTip>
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

// The text of the tooltip on screen, as the reader reads it.
QString tooltipText()
{
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    return shown.toPlainText();
}

// What labels the control for a screen reader, which reads it out first.
QString labelOf(QWidget *widget)
{
    QStringList labels;
    for (const auto &[label, relation] : QAccessible::queryAccessibleInterface(widget)->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    return labels.join(u'|');
}

// Where the focus goes, in order: a screen reader announces each control the
// focus comes to, even on its way elsewhere. Nothing records "none".
class FocusChanges
{
public:
    FocusChanges()
    {
        QObject::connect(qApp, &QApplication::focusChanged, &m_context, [this](QWidget *, QWidget *now) {
            m_names << (now ? now->objectName() : u"none"_s);
        });
    }
    QString take() { return std::exchange(m_names, {}).join(u' '); }

private:
    QObject m_context;
    QStringList m_names;
};

// The text drawn as a control draws it, at that font, in a box of that size.
QImage drawn(const QString &text, const QFont &font, const QSize &box, Qt::Alignment alignment, const QWidget *control)
{
    const qreal scale = control->devicePixelRatioF();
    QImage image(box * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(control->palette().color(QPalette::Window));
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(control->palette().color(QPalette::WindowText));
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.drawText(QRectF(QPointF(), box), text, option);
    return image;
}

// How a control shows a text in its box: the pixel size it is drawn at (0 when
// no size matches what is on screen), and whether all of it is there: drawn
// from the top of a box as wide and ten times as tall, it leaves the rows
// below the box's height blank.
struct Shown
{
    int pixelSize = 0;
    bool whole = false;
};

Shown shownIn(QWidget *control, const QRect &box, const QString &text, Qt::Alignment alignment)
{
    const QImage screen = control->grab(box).toImage().convertToFormat(QImage::Format_RGB32);
    QFont font = control->font();
    for (int size = font.pixelSize(); size > 0; --size) {
        font.setPixelSize(size);
        if (drawn(text, font, box.size(), alignment, control) != screen)
            continue;
        const Qt::Alignment top = (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
        const QImage tall = drawn(text, font, QSize(box.width(), box.height() * 10), top, control);
        const int boxBottom = qCeil(box.height() * tall.devicePixelRatio());
        const QImage below = tall.copy(0, boxBottom, tall.width(), tall.height() - boxBottom);
        QImage blank(below.size(), QImage::Format_RGB32);
        blank.fill(control->palette().color(QPalette::Window));
        return {size, below == blank};
    }
    return {};
}

// Where an option's caption is drawn: beside the circle, as the style places it.
QRect captionBox(QAbstractButton *option)
{
    QStyleOptionButton style;
    style.initFrom(option);
    style.text = option->text();
    return option->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, option);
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

// A window loaded and shown, as main() does, on a test file of the given lines or bytes.
class Run
{
public:
    explicit Run(const QStringList &lines) : Run(windows1251(crlfLines(lines))) {}
    explicit Run(const QByteArray &testFile) : dir(testFile)
    {
        form.Load();
        form.show();
    }
    FixtureDir dir;
    Form1 form;
};

// The dark pixels of an image, cropped to where they are: what a text's
// drawing leaves, wherever in its box it stands.
QImage ink(const QImage &image)
{
    QImage mask(image.size(), QImage::Format_Mono);
    mask.fill(0);
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).lightness() < 80) {
                mask.setPixel(x, y, 1);
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return mask.copy(box);
}

// How many pixels two ink images differ in; -1 when their sizes differ.
int inkDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int differ = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            differ += a.pixelIndex(x, y) != b.pixelIndex(x, y);
    }
    return differ;
}

// Where a control draws its caption, in the window's coordinates.
QRect captionBox(QWidget *control)
{
    QStyleOptionButton option;
    option.initFrom(control);
    QRect box = control->rect();
    if (qobject_cast<QRadioButton *>(control))
        box = control->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, control);
    else if (qobject_cast<QPushButton *>(control))
        box = control->style()->subElementRect(QStyle::SE_PushButtonContents, &option, control);
    return box.translated(control->pos());
}

// Where a run is, as the window tells it: "Title 0", "Question 3", "Answered 3", "Result 0".
QString stepOf(const Form1 &form)
{
    static const QStringList views{u"Title"_s, u"Question"_s, u"Answered"_s, u"Result"_s};
    return views[int(form.view())] + u' ' + QString::number(form.question());
}

// The texts the window says it cuts on the screen it shows, with the step: "Question 3: Option2".
QString cutOn(const Form1 &form)
{
    static const QStringList parts{u"Text"_s, u"Option1"_s, u"Option2"_s, u"Option3"_s, u"Option4"_s, u"Key"_s};
    QStringList names;
    for (const TestLayout::Part part : form.cutTexts())
        names << parts[part];
    return names.isEmpty() ? QString() : stepOf(form) + u": "_s + names.join(u' ');
}

// A test file of that name in a folder of the test's own, not the working one.
QString fileIn(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A mouse click on the control as the platform gives it, at a time of the
// test's choosing by the events' clock, so that Qt itself tells a double click.
void clickAt(const Form1 &form, QWidget *control, quint64 time)
{
    QWindow *window = form.windowHandle();
    const QPoint local = control->mapTo(&form, control->rect().center());
    const QPoint global = window->mapToGlobal(local);
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, time);
    qt_handleMouseEvent(window, local, global, {}, Qt::LeftButton, QEvent::MouseButtonRelease, {}, time);
}

// A tap of a finger on the control, at the time it is made: Qt makes a mouse
// click of it, as it does of a whiteboard's touch.
void tap(const Form1 &form, QWidget *control)
{
    static QPointingDevice *const screen = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    QWindow *window = form.windowHandle();
    const QPoint at = control->mapTo(&form, control->rect().center());
    QTest::touchEvent(window, screen).press(0, at, window);
    QTest::touchEvent(window, screen).release(0, at, window);
}

// The question on screen and the caption of the button shown: "Вопрос 1, Ответить".
QString questionAndButton(const Form1 &form)
{
    const auto *next = control<QPushButton>(form, u"Command1"_s);
    const auto *answer = control<QPushButton>(form, u"Command2"_s);
    return caption(form, u"Label1"_s) + u", "_s + (next->isVisible() ? next : answer)->text();
}

// The same after so many presses of the buttons from the title screen.
QString afterPresses(int presses)
{
    return presses % 2 ? u"Вопрос %1, Ответить"_s.arg(presses / 2 + 1) : u"Вопрос %1, Дальше"_s.arg(presses / 2);
}

// Presses the buttons so many times from the title screen, with no mouse.
void pressButtons(const Form1 &form, int presses)
{
    for (int n = 0; n < presses; ++n)
        control<QPushButton>(form, n % 2 ? u"Command2"_s : u"Command1"_s)->click();
}

// The system's double-click interval, set for as long as the object lives.
class DoubleClickInterval
{
public:
    explicit DoubleClickInterval(int ms) : m_before(QGuiApplication::styleHints()->mouseDoubleClickInterval())
    {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(ms);
    }
    ~DoubleClickInterval() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(m_before); }
    DoubleClickInterval(const DoubleClickInterval &) = delete;
    DoubleClickInterval &operator=(const DoubleClickInterval &) = delete;

private:
    int m_before;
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
    void drawnAsWritten_data();
    void drawnAsWritten();
    void longTextsSeenWhole_data();
    void longTextsSeenWhole();
    void accessibleNames();
    void keyboardOrder();
    void keyboardAlone_data();
    void keyboardAlone();
    void heldEnterPressesOnce();
    void secondClickOfADoubleClick_data();
    void secondClickOfADoubleClick();
    void burstOfClicks_data();
    void burstOfClicks();
    void burstsThroughTheWholeTest();
    void tapsAsClicks_data();
    void tapsAsClicks();
    void arrowsChoose_data();
    void arrowsChoose();
    void screenReaderHearsEachScreen();
    void colours();
    void pictures();
    void picturesDecodeAtTheirSizes();
    void shortFileFailsAtThePress_data();
    void shortFileFailsAtThePress();
    void loadFailsWithoutFile();
    void pressedThroughAFileElsewhere();
    void cutTextsOfEachScreen_data();
    void cutTextsOfEachScreen();
    void pressFailsAtTheStepThatReadsPastTheEnd_data();
    void pressFailsAtTheStepThatReadsPastTheEnd();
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
    Run run(quizLines(QStringList(10, u"1"_s)));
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
    Run run(quizLines({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"1"_s, u"2"_s}));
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
    Run run(quizLines(QStringList(10, u"1"_s)));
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
    Run run(quizLines(QStringList(10, u"1"_s)));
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
    QStringList lines = quizLines(QStringList(10, u"1"_s));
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
    QTest::newRow("longer than any box can show") << huge << huge.left(TestFile::longestKept);
}

// The same text as title (quoted, as it may hold commas), question and every
// option: each control holds it as written.
void TestForm1::trickyTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QStringList lines = quizLines(QStringList(10, u"1"_s));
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

void TestForm1::drawnAsWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("presses"); // of Start and Answer, before the control shows the text
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    const int centred = Qt::AlignCenter;
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const QString ampersand = u"Том & Джерри && Co"_s;
    const QString markup = u"<b>жирный</b> &amp; <i>x</i>"_s;
    QTest::newRow("title, ampersand") << u"Label1"_s << 0 << ampersand << int(Qt::AlignHCenter | Qt::AlignTop);
    QTest::newRow("title, markup") << u"Label1"_s << 0 << markup << int(Qt::AlignHCenter | Qt::AlignTop);
    QTest::newRow("title, long word") << u"Label1"_s << 0 << u"Ш"_s.repeated(30) << int(Qt::AlignHCenter | Qt::AlignTop);
    QTest::newRow("question, long word") << u"Label1"_s << 1 << u"Вопрос: "_s + u"Щ"_s.repeated(28) << int(Qt::AlignHCenter | Qt::AlignTop);
    QTest::newRow("option, ampersand") << u"Option1"_s << 1 << ampersand << left;
    QTest::newRow("option, markup") << u"Option2"_s << 1 << markup << left;
    QTest::newRow("option, long word") << u"Option3"_s << 1 << u"Ж"_s.repeated(40) << left;
    QTest::newRow("Start") << u"Command1"_s << 0 << u"Начать"_s << centred;
    QTest::newRow("Answer") << u"Command2"_s << 1 << u"Ответить"_s << centred;
    QTest::newRow("Next") << u"Command1"_s << 2 << u"Дальше"_s << centred;
}

// What a control draws is its caption as written, in its own font and box:
// the same ink as the text drawn there as plain text, wrapped at word
// boundaries or, in a word too long for the box, anywhere.
void TestForm1::drawnAsWritten()
{
    QFETCH(QString, name);
    QFETCH(int, presses);
    QFETCH(QString, text);
    QFETCH(int, alignment);
    QStringList lines = quizLines(QStringList(10, u"1"_s));
    lines[0] = u'"' + text + u'"';
    for (int line = 1; line <= 5; ++line)
        lines[line] = text;
    Run run(crlfLines(lines).toUtf8());
    for (int press = 0; press < presses; ++press)
        click(run.form, press % 2 ? u"Command2"_s : u"Command1"_s);
    QWidget *widget = control(run.form, name);
    QVERIFY(widget->isVisible());

    // The expected drawing: the control with no caption, and the text drawn on it.
    const QRect box = captionBox(widget);
    const auto boxOf = [&box](const Screen &screen) {
        QImage image = screen.image.copy(QRect(box.topLeft() * screen.scale, box.size() * screen.scale));
        image.setDevicePixelRatio(screen.scale);
        return image;
    };
    const Screen screen(run.form);
    const QImage drawn = boxOf(screen);
    if (auto *option = qobject_cast<OptionButton *>(widget))
        option->setCaption({});
    else if (auto *label = qobject_cast<QLabel *>(widget))
        label->clear();
    else
        qobject_cast<QPushButton *>(widget)->setText({});
    QImage expected = boxOf(Screen(run.form));
    {
        // A text too long for the box at the designed size is drawn smaller, yet as written.
        const TextFit fit(text, widget->font(), box.size(), Qt::Alignment(alignment), screen.scale);
        QVERIFY(fit.whole());
        QFont font = widget->font();
        font.setPixelSize(fit.pixelSize());
        QPainter painter(&expected);
        painter.setFont(font);
        painter.setPen(Qt::black);
        QTextOption option{Qt::Alignment(alignment)};
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        painter.drawText(QRectF(QPointF(0, 0), QSizeF(box.size())), text, option);
    }
    const QImage drawnInk = ink(drawn);
    const QImage expectedInk = ink(expected);
    QVERIFY2(!expectedInk.isNull(), "the expected text leaves no ink");
    const int difference = inkDifference(drawnInk, expectedInk);
    QVERIFY2(difference >= 0 && difference <= expectedInk.width() * expectedInk.height() / 50,
             qPrintable(u"drawn %1×%2, expected %3×%4, %5 pixels differ"_s.arg(drawnInk.width()).arg(drawnInk.height())
                            .arg(expectedInk.width()).arg(expectedInk.height()).arg(difference)));
}

void TestForm1::longTextsSeenWhole_data()
{
    QTest::addColumn<QString>("where"); // title, question or option
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("size"); // designed, smaller or cut
    const QString question = u"Ученик записал число, прибавил к нему семь, умножил сумму на три, вычел "
                             u"одиннадцать и разделил результат пополам; у него получилось двадцать. Какое "
                             u"число он записал сначала? Подумайте, прежде чем ответить, и проверьте себя "
                             u"ещё раз, подставив найденное число."_s.left(250);
    const QString option = u"Пять: семь плюс пять будет двенадцать, умноженное на три даёт тридцать шесть, "
                           u"без одиннадцати двадцать пять, пополам не двадцать ни разу, и всё"_s.left(140);
    const QString word = u"Электрокардиографический"_s; // 24 letters
    QTest::newRow("question of 250 characters") << u"question"_s << question << u"smaller"_s;
    QTest::newRow("question: one long word") << u"question"_s << word.repeated(5) << u"smaller"_s;
    QTest::newRow("question: many short words") << u"question"_s << u"да и нет, "_s.repeated(25) << u"smaller"_s;
    QTest::newRow("question that fits") << u"question"_s << u"Сколько битов в одном байте?"_s << u"designed"_s;
    QTest::newRow("question too long for any size") << u"question"_s << question.repeated(4) << u"cut"_s;
    QTest::newRow("option of 140 characters") << u"option"_s << option << u"designed"_s;
    QTest::newRow("option of 200 characters") << u"option"_s << (option + u" "_s + question).left(200) << u"smaller"_s;
    QTest::newRow("option: one long word") << u"option"_s << word.repeated(8) << u"smaller"_s;
    QTest::newRow("option: many short words") << u"option"_s << u"да и нет, "_s.repeated(22) << u"smaller"_s;
    QTest::newRow("option that fits") << u"option"_s << u"Клавиатура"_s << u"designed"_s;
    QTest::newRow("option too long for any size") << u"option"_s << option.repeated(3) << u"cut"_s;
    QTest::newRow("title of 200 characters") << u"title"_s << question.left(200) << u"smaller"_s;
    QTest::newRow("title that fits") << u"title"_s << u"Тест по информатике"_s << u"designed"_s;
}

// A text too long for its box at the designed size is drawn smaller, all of
// it, at no less than TextFit's smallest size; only a text that does not fit
// even then is cut, with an ellipsis. The window's own drawing is checked
// against drawings at every size, and the checker's question answered alike.
void TestForm1::longTextsSeenWhole()
{
    QFETCH(QString, where);
    QFETCH(QString, text);
    QFETCH(QString, size);
    QStringList lines = quizLines(QStringList(10, u"1"_s));
    if (where == u"title"_s)
        lines[0] = u'"' + text + u'"';
    else if (where == u"question"_s)
        lines[1] = text;
    else
        lines[2] = lines[3] = lines[4] = lines[5] = text;
    Run run(lines);
    if (where != u"title"_s)
        click(run.form, u"Command1"_s);

    QList<std::pair<QWidget *, QRect>> boxes;
    if (where == u"option"_s) {
        for (int n = 1; n <= 4; ++n)
            boxes.append({option(run.form, n), captionBox(option(run.form, n))});
    } else {
        QWidget *label = control(run.form, u"Label1"_s);
        boxes.append({label, label->rect()});
    }
    for (const auto &[widget, box] : boxes) {
        const Qt::Alignment alignment = where == u"option"_s ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignHCenter | Qt::AlignTop;
        const TextFit fit(text, widget->font(), box.size(), alignment, widget->devicePixelRatioF());
        const Shown shown = shownIn(widget, box, fit.shown(), alignment);
        QVERIFY2(shown.pixelSize, qPrintable(widget->objectName() + u" shows none of the sizes"_s));
        QVERIFY2(shown.whole, qPrintable(widget->objectName()));
        QCOMPARE(shown.pixelSize, fit.pixelSize()); // what the checker is told is what the pupil sees
        if (size == u"designed"_s) {
            QCOMPARE(shown.pixelSize, widget->font().pixelSize());
            QCOMPARE(fit.shown(), text);
        } else if (size == u"smaller"_s) {
            QVERIFY(shown.pixelSize < widget->font().pixelSize());
            QVERIFY(shown.pixelSize >= TextFit::smallestPixelSize);
            QCOMPARE(fit.shown(), text);
        } else {
            QCOMPARE(shown.pixelSize, TextFit::smallestPixelSize);
            QVERIFY(!fit.whole());
            QVERIFY(fit.shown().endsWith(QChar(0x2026)));
            QVERIFY(text.startsWith(fit.shown().chopped(1)));
            QVERIFY(fit.shown().size() > 100);
        }
        QCOMPARE(fit.whole(), size != u"cut"_s);

        // What is cut can still be read whole, on hover. The last row's tooltip may
        // still be up: Qt hides one a moment after being told to.
        if (size != u"cut"_s)
            QTRY_VERIFY(!QToolTip::isVisible());
        QHelpEvent hover(QEvent::ToolTip, box.center(), widget->mapToGlobal(box.center()));
        QApplication::sendEvent(widget, &hover);
        QCOMPARE(QToolTip::isVisible(), size == u"cut"_s);
        if (size == u"cut"_s)
            QCOMPARE(tooltipText(), text);
        QToolTip::hideText();
    }
    QCOMPARE(accessibleName(boxes[0].first), text); // heard whole however it is drawn

#ifndef Q_OS_WIN
    // Under Wine the tooltip shown for the keyboard's focus sometimes hides at
    // once (seen at one scale and not at the other, run to run); the focus
    // path is the same code everywhere, and is asked here where it holds still.
    if (where == u"option"_s) {
        // And an option that the keyboard comes to, without a mouse.
        QVERIFY(QTest::qWaitForWindowActive(&run.form));
        // The tooltip waits for the focus to settle, and Windows fades it in.
        option(run.form, 2)->setFocus(Qt::TabFocusReason);
        if (size == u"cut"_s) {
            QTRY_VERIFY(QToolTip::isVisible());
            QCOMPARE(tooltipText(), text);
        } else {
            QTest::qWait(200); // as long as a cut text's tooltip takes at most to come
            QVERIFY(!QToolTip::isVisible());
        }
        control(run.form, u"Command2"_s)->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!QToolTip::isVisible());
    }
#endif
}

void TestForm1::accessibleNames()
{
    Run run(quizLines(QStringList(10, u"1"_s)));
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

void TestForm1::keyboardAlone_data()
{
    QTest::addColumn<int>("pressKey");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers();
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

// A pupil who uses no mouse: Space or Enter presses the focused button, the
// arrow keys choose between options and Space chooses too, and the focus is
// always where the next key is needed and visible there. It goes there
// straight, so that a screen reader announces nothing on the way. Enter on an
// option does nothing: no button is the window's default.
void TestForm1::keyboardAlone()
{
    QFETCH(int, pressKey);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    const QList<int> keys{1, 2, 3, 4, 1, 2, 3, 4, 1, 2};
    QStringList keyLines;
    for (int key : keys)
        keyLines << QString::number(key);
    Run run(quizLines(keyLines));
    run.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&run.form));
    QWidget *command1 = control(run.form, u"Command1"_s);
    QTest::keyClick(&run.form, Qt::Key_Tab); // from nowhere to Start
    QCOMPARE(QApplication::focusWidget(), command1);
    FocusChanges focus;
    const QColor highlight = command1->palette().color(QPalette::Highlight);
    QCOMPARE(Screen(run.form).at(432, 380), highlight);
    const auto pressFocused = [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key(pressKey), modifiers); };

    for (int key : keys) {
        pressFocused(); // Start or Next
        QCOMPARE(QApplication::focusWidget(), option(run.form, 1));
        QCOMPARE(focus.take(), u"Option1"_s);
        const QString question = shown(run.form);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(checkedOption(run.form), 0);
        QCOMPARE(shown(run.form), question);
        QCOMPARE(focus.take(), QString());
        if (key == 1)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        for (int k = 2; k <= key; ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCOMPARE(checkedOption(run.form), k);
            QCOMPARE(focus.take(), u"Option"_s + QString::number(k));
        }
        QCOMPARE(checkedOption(run.form), key);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control(run.form, u"Command2"_s));
        QCOMPARE(focus.take(), u"Command2"_s);
        pressFocused(); // Answer
        QCOMPARE(QApplication::focusWidget(), command1);
        QCOMPARE(focus.take(), u"Command1"_s); // never the hidden Command2's neighbours
        QCOMPARE(Screen(run.form).at(432, 380), highlight);
    }
    pressFocused();
    QCOMPARE(caption(run.form, u"Label1"_s), u"Количество правильных ответов = 10"_s);
    QCOMPARE(focus.take(), u"Label2"_s);
    // No key does anything more, and the focus stays on the result.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Tab, Qt::Key_Down, Qt::Key_Return}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCOMPARE(QApplication::focusWidget(), control(run.form, u"Label2"_s));
    }
    QCOMPARE(shown(run.form), u"Label1 Label2 Image2"_s);
    QCOMPARE(caption(run.form, u"Label1"_s), u"Количество правильных ответов = 10"_s);
    QVERIFY(!run.form.failure());
}

// Enter held down on Answer repeats; the button is pressed once, as the key
// is let go, and Next, which takes the focus, not at all.
void TestForm1::heldEnterPressesOnce()
{
    Run run(quizLines(QStringList(10, u"1"_s)));
    run.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&run.form));
    control<QPushButton>(run.form, u"Command1"_s)->click();
    control(run.form, u"Command2"_s)->setFocus(Qt::TabFocusReason);
    const QString question = shown(run.form);
    const auto key = [](QEvent::Type type, bool repeat) {
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, u"\r"_s, repeat);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    key(QEvent::KeyPress, false);
    for (int n = 0; n < 5; ++n) { // a repeat comes as a release and a press, as X11 sends it
        key(QEvent::KeyRelease, true);
        key(QEvent::KeyPress, true);
    }
    QCOMPARE(shown(run.form), question);
    key(QEvent::KeyRelease, false);
    QCOMPARE(shown(run.form), u"Label1 Command1 Option1 Option2 Option3 Option4"_s);
    QCOMPARE(caption(run.form, u"Label1"_s), u"Вопрос 1"_s);
    QCOMPARE(QApplication::focusWidget(), control(run.form, u"Command1"_s));
}

void TestForm1::secondClickOfADoubleClick_data()
{
    QTest::addColumn<int>("pressed"); // presses of the buttons before: 0 on Start, 1 Answer, 2 Next
    QTest::addColumn<QString>("between"); // what comes between the first click and the last
    QTest::addColumn<int>("gap"); // ms from the first click to the last
    QTest::addColumn<bool>("counted"); // whether the last is a press of the button it lands on

    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    QTest::newRow("Start, a double click") << 0 << QString() << 60 << false;
    QTest::newRow("Start, to the interval's last millisecond") << 0 << QString() << interval - 1 << false;
    QTest::newRow("Start, the interval apart") << 0 << QString() << interval << true;
    QTest::newRow("Start, a triple click") << 0 << u"a click"_s << 120 << false;
    QTest::newRow("Start, an option, Answer") << 0 << u"an option"_s << 120 << true;
    QTest::newRow("Answer, a double click") << 1 << QString() << 60 << false;
    QTest::newRow("Answer, the interval apart") << 1 << QString() << interval << true;
    QTest::newRow("Answer, then Next by Space") << 1 << u"Space for the last"_s << 0 << true;
    QTest::newRow("Next, a double click") << 2 << QString() << 60 << false;
    QTest::newRow("Next, long apart") << 2 << QString() << 3 * interval << true;
}

// The box of Start, Answer and Next clicked twice: the second click of a
// double click on one button, which lands on the one that has just taken its
// place, presses nothing; two clicks further apart press both. The clicks
// reach the window as the platform gives them, at times chosen here, so Qt
// itself tells a double click.
void TestForm1::secondClickOfADoubleClick()
{
    QFETCH(int, pressed);
    QFETCH(QString, between);
    QFETCH(int, gap);
    QFETCH(bool, counted);
    Run run(quizLines(QStringList(10, u"1"_s)));
    run.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&run.form));
    pressButtons(run.form, pressed);
    QWidget *box = control(run.form, u"Command1"_s); // Command2 stands in the same box
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    const int first = QTest::lastMouseTimestamp + 10 * interval; // the test's mouse clock goes on
    QTest::lastMouseTimestamp = first + 10 * interval;

    clickAt(run.form, box, first);
    QCOMPARE(questionAndButton(run.form), afterPresses(pressed + 1));
    int presses = pressed + 1;
    if (between == u"a click"_s) {
        clickAt(run.form, box, first + gap / 2);
    } else if (between == u"an option"_s) {
        clickAt(run.form, option(run.form, 1), first + gap / 2);
        QCOMPARE(checkedOption(run.form), 1);
    }
    if (between == u"Space for the last"_s)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    else
        clickAt(run.form, box, first + gap);
    presses += counted;
    QCOMPARE(questionAndButton(run.form), afterPresses(presses));

    // A click well after both counts: nothing was left half pressed.
    clickAt(run.form, box, first + gap + 2 * interval);
    QCOMPARE(questionAndButton(run.form), afterPresses(presses + 1));
    QVERIFY(!run.form.failure());
}

void TestForm1::burstOfClicks_data()
{
    QTest::addColumn<int>("pressed"); // presses of the buttons before: 0 on Start, 1 Answer, 2 Next
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("spacing"); // ms between one click and the next
    QTest::addColumn<bool>("option"); // whether an option is picked at once after the burst, then Answer clicked

    const char *const buttons[] = {"Start", "Answer", "Next"};
    for (int pressed : {0, 1, 2}) {
        for (int clicks : {3, 4}) {
            for (int spacing : {100, 200, 300})
                QTest::addRow("%s, %d clicks %d ms apart", buttons[pressed], clicks, spacing)
                    << pressed << clicks << spacing << false;
        }
    }
    QTest::newRow("Start, 4 clicks, an option and Answer at once") << 0 << 4 << 150 << true;
    QTest::newRow("Next, 3 clicks, an option and Answer at once") << 2 << 3 << 250 << true;
}

// A pupil who clicks on and on: the first click presses the button, and the
// rest of the burst, each click soon after the one before, lands on the button
// that took its place and presses nothing, however long the burst lasts. An
// option picked ends the burst, and a click after a pause presses as ever.
void TestForm1::burstOfClicks()
{
    QFETCH(int, pressed);
    QFETCH(int, clicks);
    QFETCH(int, spacing);
    QFETCH(bool, option);
    const int interval = 500; // Windows' own; the burst lasts longer than that
    const DoubleClickInterval windows(interval);
    Run run(quizLines(QStringList(10, u"1"_s)));
    run.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&run.form));
    pressButtons(run.form, pressed);
    QWidget *box = control(run.form, u"Command1"_s);
    const quint64 first = QTest::lastMouseTimestamp + 10 * interval;
    QTest::lastMouseTimestamp = first + 100 * interval;

    quint64 last = first;
    for (int n = 0; n < clicks; ++n) {
        last = first + quint64(n * spacing);
        clickAt(run.form, box, last);
        QCOMPARE(questionAndButton(run.form), afterPresses(pressed + 1));
    }
    if (option) {
        clickAt(run.form, ::option(run.form, 1), last + 50);
        clickAt(run.form, box, last + 100);
        QCOMPARE(questionAndButton(run.form), afterPresses(pressed + 2));
        QCOMPARE(checkedOption(run.form), 1);
    } else {
        clickAt(run.form, box, last + interval);
        QCOMPARE(questionAndButton(run.form), afterPresses(pressed + 2));
    }
    QVERIFY(!run.form.failure());
}

// Every Start, Answer and Next clicked four times in a burst, every right
// option picked: ten right answers.
void TestForm1::burstsThroughTheWholeTest()
{
    const int interval = 500;
    const DoubleClickInterval windows(interval);
    Run run(quizLines({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"1"_s, u"2"_s}));
    run.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&run.form));
    QWidget *box = control(run.form, u"Command1"_s);
    quint64 time = QTest::lastMouseTimestamp + 10 * interval;
    const auto burst = [&] {
        time += 2 * interval;
        for (int n = 0; n < 4; ++n)
            clickAt(run.form, box, time += 200);
    };
    for (int n = 1; n <= 10; ++n) {
        burst();
        QCOMPARE(questionAndButton(run.form), afterPresses(2 * n - 1));
        clickAt(run.form, option(run.form, (n - 1) % 4 + 1), time += 100);
        burst();
        QCOMPARE(questionAndButton(run.form), afterPresses(2 * n));
    }
    burst();
    QTest::lastMouseTimestamp = time + 10 * interval;
    QCOMPARE(shown(run.form), u"Label1 Label2 Image2"_s);
    QCOMPARE(caption(run.form, u"Label1"_s), u"Количество правильных ответов = 10"_s);
    QCOMPARE(caption(run.form, u"Label2"_s), u"Ваша оценка 5"_s);
}

void TestForm1::tapsAsClicks_data()
{
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("taps");
    QTest::addColumn<int>("spacing");
    QTest::newRow("Start, a double tap") << 0 << 2 << 0;
    // Longer than the interval, each tap well within it of the one before.
    QTest::newRow("Start, 4 taps 400 ms apart") << 0 << 4 << 400;
    QTest::newRow("Answer, 5 taps 300 ms apart") << 1 << 5 << 300;
    QTest::newRow("Next, 4 taps 400 ms apart") << 2 << 4 << 400;
}

// Taps on a touch screen or a whiteboard come as clicks, at the times they
// are made: a burst of them presses once, a tap after a pause presses again.
// The interval is long here, so that a busy machine cannot stretch the taps
// out of it; waited out, it is a pause.
void TestForm1::tapsAsClicks()
{
    QFETCH(int, pressed);
    QFETCH(int, taps);
    QFETCH(int, spacing);
    const int interval = 1000;
    const DoubleClickInterval slow(interval);
    Run run(quizLines(QStringList(10, u"1"_s)));
    run.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&run.form));
    pressButtons(run.form, pressed);
    QWidget *box = control(run.form, u"Command1"_s);
    QTest::qWait(interval); // from whatever came before
    QElapsedTimer sinceLast;
    qint64 longestGap = 0;
    for (int n = 0; n < taps; ++n) {
        if (n) {
            QTest::qWait(spacing);
            longestGap = qMax(longestGap, sinceLast.elapsed());
        }
        sinceLast.start();
        tap(run.form, box);
        QCOMPARE(questionAndButton(run.form), afterPresses(pressed + 1));
    }
    if (longestGap >= interval)
        QSKIP("the machine took the interval between two taps: they were no burst");
    QTest::qWait(interval + 100);
    tap(run.form, box);
    QCOMPARE(questionAndButton(run.form), afterPresses(pressed + 2));
    QVERIFY(!run.form.failure());
}

void TestForm1::arrowsChoose_data()
{
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("checked"); // before the key; 0 for none
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("focusedAfter");
    QTest::addColumn<int>("checkedAfter");
    QTest::newRow("Down, none chosen") << 1 << 0 << int(Qt::Key_Down) << 2 << 2;
    QTest::newRow("Up, none chosen") << 3 << 0 << int(Qt::Key_Up) << 2 << 2;
    QTest::newRow("Right, none chosen") << 2 << 0 << int(Qt::Key_Right) << 3 << 3;
    QTest::newRow("Left, none chosen") << 2 << 0 << int(Qt::Key_Left) << 1 << 1;
    QTest::newRow("Up at the top goes round") << 1 << 0 << int(Qt::Key_Up) << 4 << 4;
    QTest::newRow("Down at the bottom goes round") << 4 << 2 << int(Qt::Key_Down) << 1 << 1;
    QTest::newRow("Down from the chosen") << 1 << 1 << int(Qt::Key_Down) << 2 << 2;
    QTest::newRow("Down, another chosen") << 1 << 4 << int(Qt::Key_Down) << 2 << 2;
    QTest::newRow("Space") << 3 << 0 << int(Qt::Key_Space) << 3 << 3;
    QTest::newRow("Space on the chosen") << 3 << 3 << int(Qt::Key_Space) << 3 << 3;
}

void TestForm1::arrowsChoose()
{
    QFETCH(int, focused);
    QFETCH(int, checked);
    QFETCH(int, key);
    QFETCH(int, focusedAfter);
    QFETCH(int, checkedAfter);
    Run run(quizLines(QStringList(10, u"1"_s)));
    run.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&run.form));
    click(run.form, u"Command1"_s);
    if (checked)
        option(run.form, checked)->click();
    option(run.form, focused)->setFocus();
    QTest::keyClick(option(run.form, focused), Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), option(run.form, focusedAfter));
    QCOMPARE(checkedOption(run.form), checkedAfter);
}

// What a screen reader finds as each screen appears: the title names the
// window, whose caption stays Form1; the options are a form named by the
// question, which the focus comes into at its first option; and the count of
// right answers labels the grade, which has the focus on the result screen.
void TestForm1::screenReaderHearsEachScreen()
{
    QStringList lines = quizLines(QStringList(10, u"1"_s));
    lines[0] = u"Тест & проверка"_s;
    lines[1] = u"Что такое &&?"_s;
    Run run(lines);
    QCOMPARE(run.form.windowTitle(), u"Form1"_s);
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&run.form);
    QCOMPARE(window->role(), QAccessible::Window); // Orca 48 reads a filler's name before every option in it
    QCOMPARE(window->text(QAccessible::Name), u"Тест & проверка"_s);

    click(run.form, u"Command1"_s);
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(option(run.form, 1))->parent();
    QVERIFY(group && group->object() != &run.form);
    QCOMPARE(group->role(), QAccessible::Form); // a grouping, Orca 48 reads before every option too
    QCOMPARE(group->text(QAccessible::Name), u"Что такое &&?"_s);
    QVERIFY(!group->state().invisible);
    QCOMPARE(group->parent()->object(), &run.form);
    QCOMPARE(window->child(window->indexOfChild(group))->object(), group->object());
    QCOMPARE(group->childCount(), 4);
    QRect options;
    for (int n = 1; n <= 4; ++n) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(option(run.form, n));
        QCOMPARE(face->parent()->object(), group->object());
        QCOMPARE(group->child(group->indexOfChild(face))->object(), option(run.form, n));
        QCOMPARE(window->indexOfChild(face), -1); // each option once in the tree, inside its group
        QCOMPARE(labelOf(option(run.form, n)), QString()); // the question is the group's, read once
        options |= face->rect();
    }
    QCOMPARE(group->rect(), options);
    QCOMPARE(labelOf(control(run.form, u"Command2"_s)), QString());
    QCOMPARE(caption(run.form, u"Label1"_s), u"Что такое &&?"_s);
    QVERIFY(control<QLabel>(run.form, u"Label1"_s)->buddy() == nullptr); // no shortcut from the file's '&'
    QTest::keyClick(&run.form, Qt::Key_Question, Qt::AltModifier);
    QCOMPARE(checkedOption(run.form), 0);

    QAccessibleInterface *first = QAccessible::queryAccessibleInterface(option(run.form, 1));
    QCOMPARE(first->role(), QAccessible::RadioButton);
    QVERIFY(first->state().checkable && !first->state().checked);
    QVERIFY(first->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(checkedOption(run.form), 1);
    QVERIFY(first->state().checked);

    click(run.form, u"Command2"_s);
    QCOMPARE(labelOf(control(run.form, u"Command1"_s)), QString()); // Next is not the question's
    for (int n = 2; n <= 10; ++n) {
        click(run.form, u"Command1"_s);
        QCOMPARE(group->text(QAccessible::Name), QString(u"Вопрос %1"_s).arg(n));
        click(run.form, u"Command2"_s);
    }
    click(run.form, u"Command1"_s);
    QVERIFY(group->state().invisible);
    QWidget *grade = control(run.form, u"Label2"_s);
    QCOMPARE(run.form.focusWidget(), grade);
    QCOMPARE(accessibleName(grade), u"Ваша оценка 2"_s);
    QCOMPARE(labelOf(grade), u"Количество правильных ответов = 1"_s);
}

void TestForm1::colours()
{
    Run run(quizLines(QStringList(10, u"1"_s)));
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
    Run run(quizLines(QStringList(10, u"1"_s)));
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
    Run run(quizLines(QStringList(10, u"1"_s)).first(lines));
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
    FixtureDir dir;
    Form1 form;
    QVERIFY_THROWS_EXCEPTION(Failure, form.Load());
}

// A window made for a file in another folder reads that file, not the working
// folder's, and press() takes the steps a pupil takes, scoring what is chosen.
void TestForm1::pressedThroughAFileElsewhere()
{
    FixtureDir here(windows1251(crlfLines(quizLines(QStringList(10, u"1"_s)))));
    QTemporaryDir elsewhere;
    QStringList lines = quizLines(QStringList(10, u"2"_s));
    lines[0] = u"Контрольная"_s;
    Form1 form{TestSource(fileIn(elsewhere, u"контрольная.txt"_s, windows1251(crlfLines(lines))))};
    form.Load();
    form.show();

    QStringList expected{u"Title 0: Контрольная"_s};
    for (int n = 1; n <= 10; ++n)
        expected << u"Question %1: Вопрос %1"_s.arg(n) << u"Answered %1: Вопрос %1"_s.arg(n);
    expected << u"Result 0: Количество правильных ответов = 1"_s;
    QStringList steps{stepOf(form) + u": "_s + caption(form, u"Label1"_s)};
    // Bounded: a press that took no step would otherwise go on for ever.
    for (int press = 0; press < expected.size() && form.view() != Form1::View::Result; ++press) {
        if (stepOf(form) == u"Question 1"_s)
            QTest::mouseClick(option(form, 2), Qt::LeftButton); // the right option, by this file's key
        form.press();
        steps << stepOf(form) + u": "_s + caption(form, u"Label1"_s);
    }
    QCOMPARE(steps, expected);
    form.press(); // no button is left
    QCOMPARE(stepOf(form), u"Result 0"_s);
    QVERIFY(!form.failure());

    // Missing there, it is missing, though the working folder holds one of that name.
    Form1 missing{TestSource(elsewhere.filePath(u"тестирование.txt"_s))};
    try {
        missing.Load();
        QFAIL("a missing file was read");
    } catch (const Failure &failure) {
        QCOMPARE(failure.kind(), Failure::Kind::FileNotFound);
        QVERIFY2(failure.message().contains(elsewhere.path()), qPrintable(failure.message()));
    }
}

void TestForm1::cutTextsOfEachScreen_data()
{
    QTest::addColumn<QList<int>>("lines"); // which lines of the file hold the text
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cut"); // the steps that say so, and what they cut

    const QString tooLong = u"слово "_s.repeated(300);
    QTest::newRow("title") << QList<int>{0} << u'"' + tooLong + u'"' << QStringList{u"Title 0: Text"_s};
    QTest::newRow("question 3") << QList<int>{13} << tooLong
                                << QStringList{u"Question 3: Text"_s, u"Answered 3: Text"_s};
    QTest::newRow("option 2 of question 3") << QList<int>{15} << tooLong
                                            << QStringList{u"Question 3: Option2"_s, u"Answered 3: Option2"_s};
    QTest::newRow("every option of question 10")
        << QList<int>{56, 57, 58, 59} << tooLong
        << QStringList{u"Question 10: Option1 Option2 Option3 Option4"_s, u"Answered 10: Option1 Option2 Option3 Option4"_s};
    // Drawn smaller, but whole.
    QTest::newRow("a long question that fits") << QList<int>{1} << u"да и нет, "_s.repeated(25) << QStringList{};
}

// Which texts the window says it cuts, step by step: only those of the screen
// on show, for the item they belong to.
void TestForm1::cutTextsOfEachScreen()
{
    QFETCH(QList<int>, lines);
    QFETCH(QString, text);
    QFETCH(QStringList, cut);
    QStringList file = quizLines(QStringList(10, u"1"_s));
    for (int line : lines)
        file[line] = text;
    QTemporaryDir dir;
    Form1 form{TestSource(fileIn(dir, u"длинные.txt"_s, crlfLines(file).toUtf8()))};
    form.Load();
    form.show();

    QStringList said;
    for (int press = 0; press <= 21; ++press) {
        if (const QString c = cutOn(form); !c.isEmpty())
            said << c;
        form.press();
    }
    QCOMPARE(stepOf(form), u"Result 0"_s);
    QCOMPARE(said, cut);
    QVERIFY(!form.failure());
}

void TestForm1::pressFailsAtTheStepThatReadsPastTheEnd_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("step"); // where the press fails
    QTest::addColumn<QString>("missing");
    QTest::newRow("title only") << 1 << u"Title 0"_s << u"нет вопроса 1"_s;
    QTest::newRow("question 1 without options") << 3 << u"Title 0"_s << u"нет варианта 2 вопроса 1"_s;
    QTest::newRow("question 1 without key") << 6 << u"Question 1"_s << u"нет номера ответа вопроса 1"_s;
    QTest::newRow("ends after key 1") << 7 << u"Answered 1"_s << u"нет вопроса 2"_s;
    QTest::newRow("ends before key 10") << 60 << u"Question 10"_s << u"нет номера ответа вопроса 10"_s;
}

// A short file given by its path fails at the press that needs the missing
// item, through failure() as a click's failure does, naming that file.
void TestForm1::pressFailsAtTheStepThatReadsPastTheEnd()
{
    QFETCH(int, lines);
    QFETCH(QString, step);
    QFETCH(QString, missing);
    QTemporaryDir dir;
    const QString path = fileIn(dir, u"короткий.txt"_s, windows1251(crlfLines(quizLines(QStringList(10, u"1"_s)).first(lines))));
    Form1 form{TestSource(path)};
    form.Load();
    form.show();

    QString before;
    for (int press = 0; press <= 21 && !form.failure(); ++press) {
        before = stepOf(form);
        form.press();
    }
    QVERIFY(form.failure());
    QCOMPARE(before, step);
    QVERIFY(!form.isVisible());
    const std::exception_ptr failure = form.failure();
    form.press(); // nothing more happens
    QCOMPARE(form.failure(), failure);
    try {
        std::rethrow_exception(failure);
    } catch (const Failure &failure) {
        QCOMPARE(failure.kind(), Failure::Kind::PastEnd);
        QVERIFY2(failure.reason().startsWith(missing + u';'), qPrintable(failure.reason()));
        QVERIFY2(failure.message().contains(path), qPrintable(failure.message()));
    }
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
