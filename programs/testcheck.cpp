// testcheck: shows a teacher, before the lesson, what the quiz will make of a
// test file, and what in it will go wrong.
#include "checker.h"
#include "commandline.h"
#include "console.h"
#include "failure.h"
#include "form1.h"
#include "mending.h"
#include "programstart.h"
#include "screens.h"
#include "testfile.h"
#include "testsource.h"
#include "wording.h"

#include <QApplication>
#include <QFileInfo>

#include <exception>

int main(int argc, char *argv[])
{
    // The quiz's own window, never shown, tells which texts it would cut: no
    // display is needed (Windows has no display to miss).
#ifndef Q_OS_WIN
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    ProgramStart start(Program::Testcheck);
    QApplication app(argc, argv);
    start.finish();
    Form1::setUpApplication();
    const CommandLine line = CommandLine::testcheck(QCoreApplication::arguments());
    switch (line.ask) {
    case CommandLine::Ask::Help:
        writeText(stdout, testcheckHelp());
        return 0;
    case CommandLine::Ask::Version:
        writeText(stdout, versionLine(QStringLiteral("testcheck")));
        return 0;
    case CommandLine::Ask::Wrong:
        writeText(stderr, QStringLiteral("testcheck: %1\n\n").arg(line.wrong) + testcheckHelp());
        return 2;
    case CommandLine::Ask::Run:
        break;
    }
    const QString copy = line.copy;
    const QString path = line.file.isEmpty() ? TestFile::fileName : line.file;
    try {
        const FileBytes file = FileBytes::read(path);
        Checker::Report report = Checker::check(file);
        noteCutTexts(report, drawScreens(file));
        writeText(stdout, Checker::format(path, report));
        if (copy.isEmpty())
            return report.exitStatus();
        // The copy is checked as the file was, and what is still wrong with it said.
        const Checker::MendResult result = Checker::writeMendedCopy(file, report, copy);
        writeText(stdout, u'\n' + Checker::mendOutcome(result, copy, report) + u'\n');
        if (result != Checker::MendResult::Written)
            return result == Checker::MendResult::NothingToMend ? report.exitStatus() : 2;
        const FileBytes mendedFile = FileBytes::read(copy);
        Checker::Report mended = Checker::check(mendedFile);
        noteCutTexts(mended, drawScreens(mendedFile));
        writeText(stdout, Checker::summary(mended));
        return mended.exitStatus();
    } catch (const Failure &failure) {
        // The quiz's own name missing: the teacher most likely saved it under a near miss.
        if (failure.kind() == Failure::Kind::FileNotFound && QFileInfo(path).fileName() == TestFile::fileName)
            writeText(stderr, Checker::missingFileMessage(QFileInfo(path).absoluteDir()));
        else
            writeText(stderr, failure.message() + u'\n');
        return 2;
    } catch (...) {
        writeText(stderr, Failure::messageFor(std::current_exception()) + u'\n');
        return 2;
    }
}
