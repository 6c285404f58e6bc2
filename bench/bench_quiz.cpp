// What a press costs, repaint included: a whole test pressed through Form1,
// against the same widget updates made directly with texts already in memory;
// how fast TestFile reads items from a large file; and how fast it passes over
// a field far longer than it keeps, against reading the same file and nothing
// else (the floor the disk and the page cache set).
#include "design.h"
#include "examiner.h"
#include "flatbutton.h"
#include "form1.h"
#include "optionbutton.h"
#include "picture.h"
#include "plaintextlabel.h"
#include "testfile.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

QString examplePath()
{
    return QStringLiteral(TESTIROVANIE_EXAMPLE);
}

// One test run in a fresh window on the example; press() presses whichever
// button is on screen and lets the window repaint, until the result is shown.
class Presses
{
public:
    Presses() : m_form(TestSource(examplePath()))
    {
        m_form.Load();
        m_form.show();
        QCoreApplication::processEvents();
    }
    bool finished() const { return m_form.view() == Form1::View::Result; }
    void press()
    {
        m_form.press();
        QCoreApplication::processEvents(); // the repaint
    }
    QImage screen() { return m_form.grab().toImage(); }

private:
    Form1 m_form;
};

template<class Run>
void pressThrough(benchmark::State &state)
{
    std::unique_ptr<Run> run;
    for (auto _ : state) {
        if (!run || run->finished()) {
            state.PauseTiming();
            run.reset();
            run = std::make_unique<Run>();
            state.ResumeTiming();
        }
        run->press();
    }
}

void BM_PressWithExaminer(benchmark::State &state)
{
    pressThrough<Presses>(state);
}
BENCHMARK(BM_PressWithExaminer);

// Form1's controls, of the same classes, at the same places, in the same faces
// and colours, changed as Form1's handlers change them, from texts read
// beforehand: no examiner, no file. Form1 cannot run its handlers without the
// examiner, whose cost is what this sets apart. It is timed only once it has
// drawn every screen as Form1 does (sameScreens below).
class WidgetsOnly
{
public:
    WidgetsOnly()
    {
        Examiner examiner{TestSource(examplePath())};
        const QString title = examiner.Begin();
        for (Question &question : m_questions) {
            question = std::get<Question>(examiner.Advance());
            examiner.CheckAnswer({});
        }
        m_result = std::get<Result>(examiner.Advance());

        QPalette palette = m_window.palette();
        palette.setColor(QPalette::Window, Design::background());
        m_window.setPalette(palette);
        m_window.setAutoFillBackground(true);
        m_window.resize(Design::window);
        m_label1 = label(Design::label1, Design::titleSize, Qt::AlignHCenter);
        m_command1 = button(new FlatButton(&m_window));
        QPalette face = m_command1->palette();
        face.setColor(QPalette::Button, Design::buttonFace());
        m_command1->setPalette(face);
        for (int n = 0; n < 4; ++n) {
            auto *option = new OptionButton(QStringLiteral("Option%1").arg(n + 1), &m_window);
            option->setGeometry(Design::options[size_t(n)]);
            option->setFont(Design::captionFont(Design::controlSize));
            option->setBackgroundRole(QPalette::Window);
            option->setAutoFillBackground(true);
            option->hide();
            m_group.addButton(option, n + 1);
            m_options[n] = option;
        }
        m_label2 = label(Design::label2, Design::gradeSize, Qt::AlignLeft);
        m_command2 = button(new QPushButton(&m_window));
        m_command1->raise();
        m_image1 = new Picture(QStringLiteral("picture1"), &m_window);
        m_image1->setGeometry(Design::image1);
        m_image2 = new Picture(QStringLiteral("picture2"), &m_window);
        m_image2->setGeometry(Design::image2);

        // As Load leaves the window.
        m_image2->hide();
        m_label1->setText(title);
        m_label2->hide();
        m_command1->setText(QStringLiteral("Начать"));
        m_command2->hide();
        m_command2->setText(QStringLiteral("Ответить"));
        m_window.show();
        QCoreApplication::processEvents();
    }
    bool finished() const { return m_command1->isHidden() && m_command2->isHidden(); }
    void press()
    {
        if (!m_command1->isHidden())
            startOrNext();
        else
            answer();
        QCoreApplication::processEvents(); // the repaint
    }
    QImage screen() { return m_window.grab().toImage(); }

private:
    QLabel *label(const QRect &geometry, int pixelSize, Qt::Alignment alignment)
    {
        auto *label = new PlainTextLabel(&m_window);
        label->setGeometry(geometry);
        label->setFont(Design::captionFont(pixelSize));
        label->setAlignment(alignment | Qt::AlignTop);
        label->setTextFormat(Qt::PlainText);
        label->setAutoFillBackground(true);
        return label;
    }
    QPushButton *button(QPushButton *button)
    {
        button->setGeometry(Design::command);
        button->setFont(Design::captionFont(Design::controlSize));
        button->setAutoDefault(false);
        return button;
    }

    void startOrNext()
    {
        m_command1->hide();
        m_command2->show();
        m_image1->hide();
        m_command1->setText(QStringLiteral("Дальше"));
        for (OptionButton *option : m_options)
            option->show();
        m_group.setExclusive(false);
        for (OptionButton *option : m_options)
            option->setChecked(false);
        m_group.setExclusive(true);
        if (m_next < int(m_questions.size())) {
            const Question &q = m_questions[m_next++];
            m_label1->setText(q.text);
            for (int n = 0; n < 4; ++n)
                m_options[n]->setCaption(q.options[n]);
            m_options[0]->setFocus();
            return;
        }
        for (OptionButton *option : m_options)
            option->hide();
        m_label1->setText(m_result.ResultText);
        m_command1->hide();
        m_command2->hide();
        m_label2->show();
        m_image2->show();
        m_label2->setText(m_result.GradeText);
        m_label2->setFocus();
    }
    void answer()
    {
        benchmark::DoNotOptimize(m_group.checkedId());
        m_command2->hide();
        m_command1->show();
        m_command1->setFocus();
    }

    std::array<Question, Examiner::QuestionCount> m_questions;
    Result m_result;
    int m_next = 0;
    QWidget m_window;
    QButtonGroup m_group;
    QLabel *m_label1;
    QPushButton *m_command1;
    std::array<OptionButton *, 4> m_options;
    QLabel *m_label2;
    QPushButton *m_command2;
    QWidget *m_image1;
    QWidget *m_image2;
};

// Whether the two draw the same screens, press by press: else the floor is
// not Form1's, and the ratio would say nothing.
bool sameScreens()
{
    Presses form;
    WidgetsOnly floor;
    for (;;) {
        if (form.screen() != floor.screen())
            return false;
        if (form.finished() || floor.finished())
            return form.finished() && floor.finished();
        form.press();
        floor.press();
    }
}

void BM_PressWidgetsOnly(benchmark::State &state)
{
    if (!sameScreens()) {
        state.SkipWithError("the widgets alone do not draw Form1's screens");
        return;
    }
    pressThrough<WidgetsOnly>(state);
}
BENCHMARK(BM_PressWidgetsOnly);

// Items read per second from a large file: five lines and a field at a time.
void BM_ReadItems(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(TestFile::fileName);
    constexpr int questions = 20'000;
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QStringEncoder encode("windows-1251");
        const QByteArray block = encode(QStringLiteral(
            "Сколько битов в одном байте, если считать по-школьному?\r\n2\r\n4\r\n8\r\n16\r\n3\r\n"));
        for (int n = 0; n < questions; ++n)
            file.write(block);
    }
    for (auto _ : state) {
        TestFile file;
        file.Open(TestSource(path));
        for (int n = 0; n < questions; ++n) {
            for (int line = 0; line < 5; ++line)
                benchmark::DoNotOptimize(file.ReadLine());
            benchmark::DoNotOptimize(file.ReadField());
        }
    }
    state.SetItemsProcessed(state.iterations() * questions * 6);
}
BENCHMARK(BM_ReadItems)->Unit(benchmark::kMillisecond);

// Files of one huge title and then a line, made once: 0, a gibibyte of NUL
// bytes in a sparse file; 1, 256 MiB of Windows-1251 letters; 2, the same
// letters in UTF-16. A title is read as a field, so two delimiters are looked for.
QString hugeField(int kind)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge%1.txt").arg(kind));
    if (!QFile::exists(path)) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        if (kind == 0) {
            file.resize(qint64(1) << 30);
            file.seek(file.size());
            file.write("\r\nend\r\n");
        } else {
            QStringEncoder encode = kind == 1 ? QStringEncoder("windows-1251") : QStringEncoder(QStringConverter::Utf16LE);
            const QByteArray chunk = encode(QStringLiteral("буквы").repeated(64 * 1024 / 5));
            if (kind == 2)
                file.write("\xFF\xFE");
            while (file.size() < 256 * 1024 * 1024)
                file.write(chunk);
            file.write(encode(QStringLiteral("\r\nend\r\n")));
        }
        file.close();
        // Read once, so the page cache holds it for every side alike: the first
        // read of a sparse file also fills the cache with zeroed pages.
        file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        while (!file.read(64 * 1024).isEmpty()) {
        }
    }
    return path;
}

void BM_PassOverHugeField(benchmark::State &state)
{
    const QString path = hugeField(int(state.range(0)));
    for (auto _ : state) {
        TestFile file;
        file.Open(TestSource(path));
        benchmark::DoNotOptimize(file.ReadField());
        if (file.ReadLine() != QLatin1String("end"))
            state.SkipWithError("the line after the field was not read");
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_PassOverHugeField)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The floor: the same file read in the same 64 KiB blocks, and nothing done with them.
void BM_ReadFileOnly(benchmark::State &state)
{
    const QString path = hugeField(int(state.range(0)));
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        while (!file.read(64 * 1024).isEmpty()) {
        }
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_ReadFileOnly)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Form1::setUpApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
