// What the editor's window costs a teacher: from a key typed into a field to
// the pupil's screen beside the form drawn anew, the pause it waits for more
// keys included; one drawing of a page alone; and the window from nothing to
// its first frame on the example test, against the quiz's window drawn the
// same way, side by side in one run.
#include "editorwindow.h"
#include "form1.h"
#include "preview.h"
#include "testwriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

QString examplePath()
{
    return QStringLiteral(TESTIROVANIE_EXAMPLE);
}

// Runs the event loop until the editor has drawn its preview, or a second has gone.
void untilDrawn(EditorWindow &window)
{
    QEventLoop loop;
    QObject::connect(&window, &EditorWindow::previewDrawn, &loop, &QEventLoop::quit);
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_KeyToPreview(benchmark::State &state)
{
    EditorWindow window;
    window.open(examplePath());
    window.show();
    QCoreApplication::processEvents();
    QLineEdit *title = nullptr;
    for (QLineEdit *field : window.findChildren<QLineEdit *>())
        if (field->isVisible())
            title = field;
    if (!title) {
        state.SkipWithError("no field on show");
        return;
    }
    title->setFocus();
    int drawn = 0;
    QObject::connect(&window, &EditorWindow::previewDrawn, [&drawn] { ++drawn; });
    for (auto _ : state) {
        const int before = drawn;
        QElapsedTimer typed;
        typed.start();
        QTest::keyClick(title, Qt::Key_A);
        untilDrawn(window);
        if (drawn == before) {
            state.SkipWithError("the preview was not drawn within a second");
            return;
        }
        state.SetIterationTime(double(typed.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_KeyToPreview)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DrawPreviewPage(benchmark::State &state)
{
    EditorWindow window;
    window.open(examplePath());
    const QByteArray bytes = Editor::write(window.test()).bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(drawPreview(bytes, int(state.range(0))));
}
BENCHMARK(BM_DrawPreviewPage)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

// From nothing to a window drawn: made, the example opened, shown and painted.
void BM_EditorWindowUp(benchmark::State &state)
{
    for (auto _ : state) {
        EditorWindow window;
        window.open(examplePath());
        window.show();
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(BM_EditorWindowUp)->Unit(benchmark::kMillisecond);

void BM_QuizWindowUp(benchmark::State &state)
{
    for (auto _ : state) {
        Form1 form{TestSource(examplePath())};
        form.Load();
        form.show();
        benchmark::DoNotOptimize(form.grab());
    }
}
BENCHMARK(BM_QuizWindowUp)->Unit(benchmark::kMillisecond);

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
