#pragma once

#include <QString>
#include <QStringList>

// What the teacher's programs are told on their command lines, read by
// QCommandLineParser, and the words they answer with: the help, the version,
// and what is wrong with a command line they cannot follow. The quiz itself
// takes no arguments.
struct CommandLine
{
    enum class Ask {
        Run,     // check (or edit) the file
        Help,    // print the help and end with status 0
        Version, // print the version and end with status 0
        Wrong,   // print what is wrong, then the help, and end with status 2
    };
    Ask ask = Ask::Run;
    QString file;  // the file named; empty for the test file in the current folder
    QString copy;  // testcheck --mend: where the mended copy goes
    bool edit = false; // testcheck-window --edit
    QString wrong; // what is wrong, in Russian, when ask is Wrong

    // testcheck [--mend КОПИЯ] [ФАЙЛ]
    static CommandLine testcheck(const QStringList &arguments);
    // testcheck-window [--edit] [ФАЙЛ]
    static CommandLine teacherWindow(const QStringList &arguments);
};

// What each program prints for --help and --version.
QString testcheckHelp();
QString teacherWindowHelp();
QString versionLine(const QString &program);
