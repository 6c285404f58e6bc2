// The teacher's program at a desktop. «Проверка теста», the checker in a
// window, opens the file it is given (the desktop's «Открыть с помощью»), or
// the test file in the current folder, or waits for one to be opened or
// dropped. With --edit it starts with «Редактор теста» instead, on the file it
// is given, or the test file in the current folder, or a new test to be saved
// in the folder of the file named, or in the current one. The checker's «Изменить в редакторе» opens its file in an editor.
#include "checkwindow.h"
#include "editorwindow.h"
#include "form1.h"
#include "programstart.h"
#include "testfile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

EditorWindow *newEditor()
{
    auto *editor = new EditorWindow;
    editor->setAttribute(Qt::WA_DeleteOnClose);
    return editor;
}

} // namespace

int main(int argc, char *argv[])
{
    ProgramStart start;
    QApplication app(argc, argv);
    start.finish();
    Form1::setUpApplication(); // the screens look as the quiz draws them
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (!arguments.isEmpty() && arguments[0] == QLatin1String("--edit")) {
        arguments.removeFirst();
        EditorWindow *editor = newEditor();
        // A file named but not there (the Start menu's entry names the shared folder's) is
        // a new test to be saved in its folder.
        const QString path = arguments.isEmpty() ? TestFile::fileName : arguments[0];
        if (QFileInfo::exists(path))
            editor->open(path);
        else if (!arguments.isEmpty())
            editor->startNew(QFileInfo(path).absolutePath());
        editor->show();
        return app.exec();
    }

    CheckWindow window;
    QObject::connect(&window, &CheckWindow::editRequested, &window, [&window](const QString &path) {
        EditorWindow *editor = newEditor();
        editor->open(path);
        // What the editor saves over the checked file is checked again.
        QObject::connect(editor, &EditorWindow::saved, &window, [&window, path](const QString &saved) {
            if (QFileInfo(saved) == QFileInfo(path))
                window.open(saved);
        });
        editor->show();
    });
    if (!arguments.isEmpty())
        window.open(arguments[0]);
    else if (QFileInfo::exists(TestFile::fileName))
        window.open(TestFile::fileName);
    window.show();
    return app.exec();
}
