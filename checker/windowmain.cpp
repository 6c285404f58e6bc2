// «Проверка теста»: the checker in a window, for a teacher at a desktop. It
// opens the file it is given (the desktop's «Открыть с помощью»), or the test
// file in the current folder, or waits for one to be opened or dropped.
#include "checkwindow.h"
#include "form1.h"
#include "programstart.h"
#include "testfile.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char *argv[])
{
    ProgramStart start;
    QApplication app(argc, argv);
    start.finish();
    Form1::setUpApplication(); // the screens look as the quiz draws them
    CheckWindow window;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (!arguments.isEmpty())
        window.open(arguments[0]);
    else if (QFileInfo::exists(TestFile::fileName))
        window.open(TestFile::fileName);
    window.show();
    return app.exec();
}
