#include "form1.h"

#include "design.h"
#include "flatbutton.h"
#include "guard.h"
#include "optionbutton.h"
#include "picture.h"
#include "plaintextlabel.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyleHints>

namespace {

template<class Control>
Control *place(Control *control, const char *name, QRect geometry)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    return control;
}

PlainTextLabel *makeLabel(QWidget *parent, const char *name, QRect geometry, int pixelSize, Qt::Alignment alignment)
{
    auto *label = place(new PlainTextLabel(QLatin1String(name), parent), name, geometry);
    label->setFont(Design::captionFont(pixelSize));
    label->setAlignment(alignment | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText); // what screen readers get is never markup either
    label->setAutoFillBackground(true);
    return label;
}

QPushButton *makeButton(QPushButton *button, const char *name, QRect geometry)
{
    place(button, name, geometry);
    button->setText(QLatin1String(name));
    button->setFont(Design::captionFont(Design::controlSize));
    button->setAutoDefault(false);
    return button;
}

QLabel *makePicture(QWidget *parent, const char *name, QRect geometry, const QString &file, const QString &description)
{
    auto *picture = place(new Picture(file, parent), name, geometry);
    picture->setAccessibleName(description);
    return picture;
}

// To a screen reader the window is a window, not a filler inside one: Orca 48
// reads a named filler around radio buttons as their group's name, before
// every option. Among its children the options' group stands in place of the
// options, which give the group as their parent.
class AccessibleForm1 : public QAccessibleWidget
{
public:
    explicit AccessibleForm1(QWidget *form)
        : QAccessibleWidget(form, QAccessible::Window)
    {
    }

    int childCount() const override { return children().size(); }

    QAccessibleInterface *child(int index) const override
    {
        return QAccessible::queryAccessibleInterface(children().value(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? children().indexOf(child->object()) : -1;
    }

private:
    QList<QObject *> children() const
    {
        QList<QObject *> children;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QObject *child = QAccessibleWidget::child(i)->object();
            const auto *option = qobject_cast<OptionButton *>(child);
            if (option && option->group())
                child = option->group();
            if (!children.contains(child))
                children.append(child);
        }
        return children;
    }
};

QAccessibleInterface *accessibleForm1(const QString &className, QObject *object)
{
    if (className == QLatin1String(Form1::staticMetaObject.className()) && object->isWidgetType())
        return new AccessibleForm1(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

Form1::Form1(TestSource source, QWidget *parent)
    : QWidget(parent)
    , m_examiner(std::move(source))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    // From pixmaps: a file name would make Qt look through its icon engine plugins first.
    QIcon icon;
    icon.addPixmap(QPixmap(QStringLiteral(":/pictures/icon16.png")));
    icon.addPixmap(QPixmap(QStringLiteral(":/pictures/icon32.png")));
    setWindowIcon(icon);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Design::background());
    setPalette(palette);
    setAutoFillBackground(true);
    resize(Design::window);

    // Made in the keyboard order: Command1, the options, Command2.
    Label1 = makeLabel(this, "Label1", Design::label1, Design::titleSize, Qt::AlignHCenter);
    Command1 = makeButton(new FlatButton(this), "Command1", Design::command);
    QPalette face = Command1->palette();
    face.setColor(QPalette::Button, Design::buttonFace());
    Command1->setPalette(face);
    m_optionGroup = new OptionGroup(this);
    for (int n = 1; n <= 4; ++n) {
        const QByteArray name = "Option" + QByteArray::number(n);
        auto *option = place(new OptionButton(QString::fromLatin1(name), this), name.constData(), Design::options[size_t(n - 1)]);
        option->setFont(Design::captionFont(Design::controlSize));
        option->setBackgroundRole(QPalette::Window); // a button would fill with the Button colour
        option->setAutoFillBackground(true);
        option->hide();
        m_optionGroup->addButton(option, n);
        m_options[n - 1] = option;
    }
    Label2 = makeLabel(this, "Label2", Design::label2, Design::gradeSize, Qt::AlignLeft);
    Command2 = makeButton(new QPushButton(this), "Command2", Design::command);
    Command1->raise(); // both buttons draw the pixel row they share with Option4
    Image1 = makePicture(this, "Image1", Design::image1, QStringLiteral("picture1"),
                         QStringLiteral("Ноутбук на столе"));
    Image2 = makePicture(this, "Image2", Design::image2, QStringLiteral("picture2"),
                         QStringLiteral("Ноутбук и кружка на столе"));

    connect(Command1, &QPushButton::clicked, this, [this] { guarded(&Form1::Command1_Click); });
    connect(Command2, &QPushButton::clicked, this, [this] { guarded(&Form1::Command2_Click); });
    for (QWidget *control : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        control->installEventFilter(this);
}

void Form1::setUpApplication()
{
    // Fusion paints the palette's colours as they are, on every platform.
    QApplication::setStyle(QStringLiteral("Fusion"));
#ifdef Q_OS_WIN
    // Elsewhere than on the screens, which name their fonts, Qt writes in
    // Windows' message font: Segoe UI on Windows, where Wine gives its Tahoma
    // or, in some locales, a serif face. The teacher's windows and every
    // message box are written in the screens' own faces, at the system's size.
    QFont font = QApplication::font();
    font.setFamilies(Design::faces());
    QApplication::setFont(font);
#endif
    Picture::setUpAccessibility();
    OptionButton::setUpAccessibility();
    QAccessible::installFactory(accessibleForm1);
}

void Form1::Load()
{
    const QString title = m_examiner.Begin();
    setAccessibleName(title); // the caption stays Form1
    Image2->hide();
    Label1->setText(title);
    Label2->hide();
    Command1->setText(QStringLiteral("Начать"));
    Command2->hide();
    Command2->setText(QStringLiteral("Ответить"));
}

void Form1::Command1_Click()
{
    Command1->hide();
    Command2->show();
    Image1->hide();
    Command1->setText(QStringLiteral("Дальше"));
    for (OptionButton *option : m_options)
        option->show();
    clearOptions();

    const auto step = m_examiner.Advance();
    if (const auto *question = std::get_if<Question>(&step)) {
        Label1->setText(question->text);
        m_optionGroup->setQuestion(question->text);
        for (int n = 0; n < 4; ++n)
            m_options[n]->setCaption(question->options[n]);
        m_options[0]->setFocus(); // so that the arrow keys choose at once
        return;
    }
    const auto &result = std::get<Result>(step);
    for (OptionButton *option : m_options)
        option->hide();
    Label1->setText(result.ResultText);
    Command1->hide();
    Command2->hide();
    Label2->show();
    Image2->show();
    Label2->setText(result.GradeText);
    // No button is left: the focus goes to the grade, which a screen reader reads
    // after its label, the count. Our own text, so the buddy makes no shortcut.
    Label1->setBuddy(Label2);
    Label2->setFocus();
}

void Form1::Command2_Click()
{
    const int checked = m_optionGroup->checkedId();
    m_examiner.CheckAnswer(checked > 0 ? OptionNumber(checked) : std::nullopt);
    Command2->hide();
    Command1->show();
    Command1->setFocus();
}

Form1::View Form1::view() const
{
    if (!Image1->isHidden())
        return View::Title;
    if (!Command2->isHidden())
        return View::Question;
    if (!Command1->isHidden())
        return View::Answered;
    return View::Result;
}

int Form1::question() const
{
    const View shown = view();
    return shown == View::Question || shown == View::Answered ? m_examiner.questionNumber() : 0;
}

QList<TestLayout::Part> Form1::cutTexts() const
{
    QList<TestLayout::Part> cut;
    const View shown = view();
    if (shown == View::Result)
        return cut; // the quiz's own words, which fit
    if (!Label1->showsWhole())
        cut << TestLayout::Text;
    for (int n = 0; n < TestLayout::optionCount && shown != View::Title; ++n) {
        if (!m_options[n]->showsWhole())
            cut << TestLayout::Part(TestLayout::Option1 + n);
    }
    return cut;
}

void Form1::press()
{
    switch (view()) {
    case View::Title:
    case View::Answered:
        guarded(&Form1::Command1_Click);
        break;
    case View::Question:
        guarded(&Form1::Command2_Click);
        break;
    case View::Result:
        break;
    }
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    const bool button = watched == Command1 || watched == Command2;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: { // Qt gives the second press of a double click as this alone
        // Start and Answer, Answer and Next take turns in the same box: the
        // second click of a double click on one lands on the other, which the
        // first has just put there, and would answer a question unseen or skip
        // past an answer; so would the third and fourth of a pupil who clicks
        // on and on, or taps again and again a whiteboard that seems not to
        // take it. A press of the button that has just taken the place of the
        // one pressed is dropped while the presses keep coming, each within the
        // double-click interval of the one before, counted or not; the first
        // after a pause counts. A press elsewhere (an option) ends the burst.
        // The events' own times are compared, not when they are handled, which
        // a busy moment can bunch together. Only the mouse's (a tap comes as
        // one): a key goes to the focus, which after Start and Next is on the
        // options and after Answer on Next, just shown and read out; so a key
        // never presses a button the pupil has not seen, and a quick pupil's
        // keys all count.
        const auto *press = static_cast<QMouseEvent *>(event);
        const quint64 interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        const bool burst = press->timestamp() - m_lastPressTime < interval;
        m_lastPressTime = press->timestamp();
        if (!button) {
            m_burstLandsOn = nullptr;
            break;
        }
        if (burst && watched == m_burstLandsOn)
            return true;
        m_burstLandsOn = watched == Command1 ? Command2 : Command1;
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Qt's push buttons take Enter only as a dialog's default button, and
        // this window has none. Enter works as Space does: the button goes down
        // on the press and is pressed on the release, once, however long the
        // key is held and repeats.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!button || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
            break;
        QKeyEvent space(key->type(), Qt::Key_Space, key->modifiers() & ~Qt::KeypadModifier, QStringLiteral(" "),
                        key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(watched, &space);
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool Form1::focusNextPrevChild(bool next)
{
    // Hiding the focused button hands the focus on to the next control, which a
    // screen reader then announces. While a handler changes the screen the focus
    // stays put instead; each handler ends by placing it where the next key is needed.
    if (m_inHandler)
        return true;
    return QWidget::focusNextPrevChild(next);
}

void Form1::clearOptions()
{
    // An exclusive group always keeps one button checked; let go of it for a moment.
    m_optionGroup->setExclusive(false);
    for (OptionButton *option : m_options)
        option->setChecked(false);
    m_optionGroup->setExclusive(true);
}

void Form1::guarded(void (Form1::*handler)())
{
    if (m_failure)
        return;
    const QScopedValueRollback inHandler(m_inHandler, true);
    ::guarded([&] { (this->*handler)(); },
              [this](std::exception_ptr failure) {
                  m_failure = failure;
                  hide();
                  emit failed();
              });
}
