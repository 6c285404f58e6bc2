#include "programstart.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#ifdef Q_OS_UNIX
#include <clocale>
#include <langinfo.h>
#endif

namespace {

// What Qt says while it starts, held back until it is clear whether a window
// can open at all, and which of it is of our own making.
struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> held;
QtMessageHandler previousHandler = nullptr;

void holdWhileStarting(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fputs("Не удаётся открыть окно программы: экран недоступен (проверьте переменную DISPLAY)\n", stderr);
        std::_Exit(1);
    }
    held.push_back({type, QByteArray(context.category), text});
}

// Qt's AT-SPI bridge (Qt 6.8) warns, at every use with a screen reader, of
// what is not the program's to change, and has no switch for it:
// - each kind of event a screen reader asks for that it has no name for
//   (Orca 48 asks to hear of windows destroyed: 'Subscription string not
//   handled: "Window:Destroy:"');
// - each change to a label's text that a mouse can select: the label's text
//   is sent as a text event, and a label gives its text as its name, not
//   through a text interface (the name's change is what a screen reader hears);
// - each question a screen reader asks of a widget already gone (a closed
//   message box, a page's labels redone), which it asks again and again.
// And a static Qt without ICU (the portable Linux build) sorts with the C
// library's collation, and says, each time a file dialog sorts its files,
// that this one cannot put "file10" after "file9".
// Only those warnings are kept quiet.
void quietAboutQt(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    struct Routine
    {
        const char *category;
        QLatin1String start;
    };
    static const Routine routine[] = {
        {"qt.accessibility.atspi", QLatin1String("Subscription string not handled:")},
        {"qt.accessibility.atspi", QLatin1String("Received text event for invalid interface.")},
        {"qt.accessibility.atspi", QLatin1String("Could not find accessible on path:")},
        {"default", QLatin1String("Numeric mode unsupported in the posix collation implementation")},
    };
    if (type == QtWarningMsg && std::any_of(std::begin(routine), std::end(routine), [&](const Routine &r) {
            return qstrcmp(context.category, r.category) == 0 && text.startsWith(r.start);
        }))
        return;
    previousHandler(type, context, text);
}

#ifdef Q_OS_UNIX
bool steered = false;
QByteArray savedTmpdir;
bool tmpdirWasSet = false;

// Qt works in UTF-8 whatever the locale, and says so in four lines of English
// where the environment names none in UTF-8 (no LANG, or LANG=C). Only the
// character set is chosen here; the rest of the locale stays as it was.
void chooseUtf8()
{
    std::setlocale(LC_ALL, "");
    if (qstrcmp(nl_langinfo(CODESET), "UTF-8") == 0)
        return;
    qputenv(qEnvironmentVariableIsEmpty("LC_ALL") ? "LC_CTYPE" : "LC_ALL", "C.UTF-8");
    std::setlocale(LC_ALL, "");
}

// The programs write nothing and leave nothing running, and a start outside
// a desktop session must not change that.
void startWithoutTraces()
{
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
}

void restoreTmpdir()
{
    if (!steered)
        return;
    if (tmpdirWasSet)
        qputenv("TMPDIR", savedTmpdir);
    else
        qunsetenv("TMPDIR");
    // What Qt said of the runtime folder it could not make is of our making.
    std::erase_if(held, [](const HeldMessage &m) { return m.text.startsWith(QLatin1String("QStandardPaths:")); });
}
#endif

// Qt's own texts in Russian. A static Qt (Windows, the portable Linux build)
// has no translations folder: there the catalogue is built into the program.
void loadQtTranslation()
{
#ifdef TESTIROVANIE_QT_TEXTS_BUILT_IN
    const QString folder = QStringLiteral(":/translations");
#else
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_ru"), folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator; // an English file dialog, then, and nothing worse
}

} // namespace

ProgramStart::ProgramStart(Program program)
{
#ifdef Q_OS_WIN
    // Held, never closed: Windows closes it as the program ends. Already
    // there (the program open twice, or by another user), the one there serves.
    CreateMutexW(nullptr, FALSE, runningMark(program));
#else
    (void)program;
#endif
#ifdef Q_OS_UNIX
    chooseUtf8();
    startWithoutTraces();
#endif
    previousHandler = qInstallMessageHandler(holdWhileStarting);
}

void ProgramStart::finish()
{
    qInstallMessageHandler(quietAboutQt);
#ifdef Q_OS_UNIX
    restoreTmpdir();
#endif
    for (const HeldMessage &m : held)
        qt_message_output(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.constData()), m.text);
    held.clear();
    loadQtTranslation();
}
