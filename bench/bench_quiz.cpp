// What a press costs, repaint included: a whole test pressed through Form1,
// against the same widget updates made directly with texts already in memory;
// how fast TestFile reads items from a large file; and how fast it passes over
// a field far longer than it keeps, against reading the same file and nothing
// else (the floor the disk and the page cache set).
#include "examiner.h"
#include "form1.h"
#include "optionbutton.h"
#include "testfile.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

QString examplePath()
{
    return QStringLiteral(TESTIROVANIE_EXAMPLE);
}

// The example test, made current in a directory of its own.
class ExampleDir
{
public:
    ExampleDir()
    {
        QDir::setCurrent(m_dir.path());
        QFile::copy(examplePath(), TestFile::fileName);
    }

private:
    QTemporaryDir m_dir;
};

// One test run in a fresh window; press() presses whichever button is on screen
// and lets the window repaint, until the result is shown.
class Presses
{
public:
    Presses()
    {
        m_form.Load();
        m_form.show();
        QCoreApplication::processEvents();
        m_command1 = m_form.findChild<QPushButton *>(QStringLiteral("Command1"));
        m_command2 = m_form.findChild<QPushButton *>(QStringLiteral("Command2"));
    }
    Form1 &form() { return m_form; }
    bool finished() const { return m_command1->isHidden() && m_command2->isHidden(); }
    void press()
    {
        QTest::mouseClick(m_command1->isHidden() ? m_command2 : m_command1, Qt::LeftButton);
        QCoreApplication::processEvents(); // the repaint
    }

private:
    Form1 m_form;
    QPushButton *m_command1;
    QPushButton *m_command2;
};

template<class Run>
void pressThrough(benchmark::State &state)
{
    ExampleDir dir;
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

// The same window, its buttons rewired to make the same changes Form1's
// handlers make, from texts read beforehand: no examiner, no file. Form1's
// own handlers cannot run without the examiner, whose cost is what this sets apart.
class WidgetsOnly : public Presses
{
public:
    WidgetsOnly()
    {
        Examiner examiner;
        examiner.Begin();
        for (Question &question : m_questions) {
            question = std::get<Question>(examiner.Advance());
            examiner.CheckAnswer({});
        }
        m_result = std::get<Result>(examiner.Advance());

        Form1 &f = form();
        const auto child = [&f](const char *name) { return f.findChild<QWidget *>(QLatin1String(name)); };
        auto *label1 = qobject_cast<QLabel *>(child("Label1"));
        auto *label2 = qobject_cast<QLabel *>(child("Label2"));
        auto *command1 = qobject_cast<QPushButton *>(child("Command1"));
        auto *command2 = qobject_cast<QPushButton *>(child("Command2"));
        QWidget *image1 = child("Image1");
        QWidget *image2 = child("Image2");
        auto *group = f.findChild<QButtonGroup *>();
        std::array<OptionButton *, 4> options;
        for (int n = 0; n < 4; ++n)
            options[n] = qobject_cast<OptionButton *>(child(("Option" + std::to_string(n + 1)).c_str()));
        QObject::disconnect(command1, &QPushButton::clicked, nullptr, nullptr);
        QObject::disconnect(command2, &QPushButton::clicked, nullptr, nullptr);

        QObject::connect(command1, &QPushButton::clicked, command1, [=, this] {
            command1->hide();
            command2->show();
            image1->hide();
            command1->setText(QStringLiteral("Дальше"));
            for (OptionButton *option : options)
                option->show();
            group->setExclusive(false);
            for (OptionButton *option : options)
                option->setChecked(false);
            group->setExclusive(true);
            if (m_next < int(m_questions.size())) {
                const Question &q = m_questions[m_next++];
                label1->setText(q.text);
                for (int n = 0; n < 4; ++n)
                    options[n]->setCaption(q.options[n]);
                options[0]->setFocus();
                return;
            }
            for (OptionButton *option : options)
                option->hide();
            label1->setText(m_result.ResultText);
            command1->hide();
            command2->hide();
            label2->show();
            image2->show();
            label2->setText(m_result.GradeText);
        });
        QObject::connect(command2, &QPushButton::clicked, command2, [=] {
            benchmark::DoNotOptimize(group->checkedId());
            command2->hide();
            command1->show();
            command1->setFocus();
        });
    }

private:
    std::array<Question, Examiner::QuestionCount> m_questions;
    Result m_result;
    int m_next = 0;
};

void BM_PressWidgetsOnly(benchmark::State &state)
{
    pressThrough<WidgetsOnly>(state);
}
BENCHMARK(BM_PressWidgetsOnly);

// Items read per second from a large file: five lines and a field at a time.
void BM_ReadItems(benchmark::State &state)
{
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    constexpr int questions = 20'000;
    {
        QFile file(TestFile::fileName);
        file.open(QIODevice::WriteOnly);
        QStringEncoder encode("windows-1251");
        const QByteArray block = encode(QStringLiteral(
            "Сколько битов в одном байте, если считать по-школьному?\r\n2\r\n4\r\n8\r\n16\r\n3\r\n"));
        for (int n = 0; n < questions; ++n)
            file.write(block);
    }
    for (auto _ : state) {
        TestFile file;
        file.Open();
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
        file.Open(path);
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
