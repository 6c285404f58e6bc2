// The teacher's program at a desktop. «Проверка теста», the checker in a
// window, opens the file it is given (the desktop's «Открыть с помощью»), or
// the test file in the current folder, or waits for one to be opened or
// dropped. With --edit it starts with «Редактор теста» instead, on the file it
// is given, or the test file in the current folder; a file named that is not
// there yet (the Start menu's entry names the shared folder's test, which a
// teacher may have removed) is a new test to be saved under that name. The
// checker's «Изменить в редакторе» opens its file in an editor, and what the
// editor saves over it is checked again.
#include "checkwindow.h"
#include "commandline.h"
#include "editorwindow.h"
#include "errorreport.h"
#include "form1.h"
#include "guard.h"
#include "programstart.h"
#include "testfile.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>

namespace {

EditorWindow *newEditor()
{
    auto *editor = new EditorWindow;
    editor->setAttribute(Qt::WA_DeleteOnClose);
    return editor;
}

// What a window of ours could not do, in the program's one error box, and the program goes on.
void report(std::exception_ptr failure)
{
    ErrorReport box(failure);
    box.exec();
}

// The help and the version: on the terminal, or where a program of the
// Windows desktop has none, in a box.
int answer(const QString &text, int status)
{
#ifdef Q_OS_WIN
    QMessageBox box(status == 0 ? QMessageBox::Information : QMessageBox::Warning, QStringLiteral("testcheck-window"),
                    text);
    box.setTextFormat(Qt::PlainText);
    box.exec();
#else
    std::fputs(text.toUtf8().constData(), status == 0 ? stdout : stderr);
#endif
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    ProgramStart start(Program::TeacherWindow);
    QApplication app(argc, argv);
    start.finish();
    Form1::setUpApplication(); // the screens look as the quiz draws them
    const CommandLine line = CommandLine::teacherWindow(QCoreApplication::arguments());
    switch (line.ask) {
    case CommandLine::Ask::Help:
        return answer(teacherWindowHelp(), 0);
    case CommandLine::Ask::Version:
        return answer(versionLine(QStringLiteral("testcheck-window")), 0);
    case CommandLine::Ask::Wrong:
        return answer(QStringLiteral("testcheck-window: %1\n\n").arg(line.wrong) + teacherWindowHelp(), 2);
    case CommandLine::Ask::Run:
        break;
    }

    if (line.edit) {
        EditorWindow *editor = newEditor();
        const QString path = line.file.isEmpty() ? TestFile::fileName : line.file;
        if (QFileInfo::exists(path))
            editor->open(path);
        else if (!line.file.isEmpty())
            editor->startNewFile(path);
        editor->show();
        return app.exec();
    }

    CheckWindow window;
    QObject::connect(&window, &CheckWindow::editRequested, &window, [&window](const QString &path) {
        guarded(
            [&] {
                EditorWindow *editor = newEditor();
                editor->open(path);
                QObject::connect(editor, &EditorWindow::saved, &window, [&window, path](const QString &saved) {
                    guarded(
                        [&] {
                            if (QFileInfo(saved) == QFileInfo(path))
                                window.open(saved);
                        },
                        report);
                });
                editor->show();
            },
            report);
    });
    if (!line.file.isEmpty())
        window.open(line.file);
    else
        window.openIn(QDir::current());
    window.show();
    return app.exec();
}
