#include "errorreport.h"
#include "form1.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// What Qt says while it starts, held back until it is clear whether a window
// can open at all.
struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> held;

// Qt ends a start without a display, or without a platform plugin that can
// open a window, with qFatal: English text, then abort() and a core dump. The
// pupil or the teacher gets one Russian line instead, and status 1.
void holdWhileStarting(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fputs("Не удаётся открыть окно программы: экран недоступен (проверьте переменную DISPLAY)\n", stderr);
        std::_Exit(1);
    }
    held.push_back({type, QByteArray(context.category), text});
}

QtMessageHandler passOn = nullptr;

// Qt's AT-SPI bridge (Qt 6.8) warns of each kind of event a screen reader asks
// for that it has no name for: Orca 48 asks to hear of windows destroyed, and
// each start with Orca prints 'Subscription string not handled:
// "Window:Destroy:"'. What a screen reader asks for is not the program's to
// change, and the bridge has no switch for it; only that warning is kept quiet.
void quietAboutSubscriptions(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && qstrcmp(context.category, "qt.accessibility.atspi") == 0
        && text.startsWith(QLatin1String("Subscription string not handled:")))
        return;
    passOn(type, context, text);
}

#ifdef Q_OS_UNIX
bool steered = false;
QByteArray savedTmpdir;
bool tmpdirWasSet = false;
#endif

// The program writes nothing and leaves nothing running, and a start outside a
// desktop session must not change that.
void startWithoutTraces()
{
#ifdef Q_OS_UNIX
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const bool runtimeUsable = !runtime.isEmpty() && QFileInfo(runtime).isDir();
    // Without a bus address libdbus autolaunches one: dbus-launch and a daemon
    // that outlive the program, files under ~/.dbus and a socket in the
    // temporary folder (and a long wait where HOME cannot be written). A bus
    // in the runtime folder ($XDG_RUNTIME_DIR/bus) libdbus finds by itself, so
    // that one is left to it. libdbus has no switch for autolaunch but the
    // address: one of a type it does not know fails at once, and Qt goes on
    // without a bus, as it does when a bus refuses it.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
        && !(runtimeUsable && QFileInfo(runtime + QStringLiteral("/bus")).exists()))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // Qt 6.4 looks for a flatpak marker in the runtime folder while it starts,
    // and where there is no runtime folder it makes $TMPDIR/runtime-$USER.
    // While it starts, the temporary folder is one where nothing can be made.
    if (!runtimeUsable) {
        steered = true;
        tmpdirWasSet = qEnvironmentVariableIsSet("TMPDIR");
        savedTmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", "/dev/null");
    }
#endif
}

void started()
{
#ifdef Q_OS_UNIX
    if (steered) {
        if (tmpdirWasSet)
            qputenv("TMPDIR", savedTmpdir);
        else
            qunsetenv("TMPDIR");
        // What Qt said of the runtime folder it could not make is of our making.
        std::erase_if(held, [](const HeldMessage &m) { return m.text.startsWith(QLatin1String("QStandardPaths:")); });
    }
#endif
    for (const HeldMessage &m : held)
        qt_message_output(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.constData()), m.text);
    held.clear();
}

} // namespace

// The one place where a failure is reported: a modal message naming it, and
// the program ends with status 1. When Load fails, the window never appears.
// A failure in a Click handler ends the event loop and waits in form.failure().
int main(int argc, char *argv[])
{
    startWithoutTraces();
    passOn = qInstallMessageHandler(holdWhileStarting);
    QApplication app(argc, argv);
    qInstallMessageHandler(quietAboutSubscriptions);
    started();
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
