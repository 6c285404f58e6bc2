#include "errorreport.h"
#include "form1.h"
#include "programstart.h"

#include <QApplication>

// The one place where a failure is reported: a modal message naming it, and
// the program ends with status 1. When Load fails, the window never appears.
// A failure in a Click handler ends the event loop and waits in form.failure().
int main(int argc, char *argv[])
{
    ProgramStart start(Program::Quiz);
    QApplication app(argc, argv);
    start.finish();
    Form1::setUpApplication();
    try {
        Form1 form;
        QObject::connect(&form, &Form1::failed, &app, &QCoreApplication::quit);
        form.Load();
        form.show();
        app.exec();
        if (form.failure())
            std::rethrow_exception(form.failure());
    } catch (...) {
        ErrorReport report(std::current_exception());
        report.exec();
        return 1;
    }
    return 0;
}
