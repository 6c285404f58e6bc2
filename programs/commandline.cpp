/*
 * Turns the arguments of the teacher's programs into a CommandLine, and holds words they print in
 * answer. testcheck and teacherWindow each add their own option to a parser and hand it to parse,
 * which adds the common ones and reads the arguments. When parse returns false it has set ask to
 * something other than Run, and the program's own option is left unread.
 */
#include "commandline.h"

#include "wording.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

// Options every program takes; descriptions are Qt's to keep, the help is ours.
struct Common
{
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("справка")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("версия")};
};

// Reads the arguments (the program's name first); the rest is the caller's.
bool parse(QCommandLineParser &parser, const Common &common, const QStringList &arguments, CommandLine &line)
{
    // Makes -edit mean --edit; Qt's default would take it as the four short options e, d, i and t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(common.help);
    parser.addOption(common.version);
    if (!parser.parse(arguments)) {
        line.ask = CommandLine::Ask::Wrong;
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty()) {
            line.wrong = QStringLiteral("после «--mend» нужно имя файла для исправленной копии.");
            return false;
        }
        // As it was written, dashes and all.
        QString written = unknown.first();
        for (const QString &argument : arguments.mid(1)) {
            // For «--foo=1» Qt reports only «foo», so an argument loses its value and leading
            // dashes before the comparison, and the message then names «--foo».
            if (argument.startsWith(u'-') && argument.section(u'=', 0, 0).remove(QRegularExpression(QStringLiteral("^-+"))) == written) {
                written = argument.section(u'=', 0, 0);
                break;
            }
        }
        line.wrong = QStringLiteral("неизвестный параметр «%1».").arg(written);
        return false;
    }
    // Help wins over version, and both win over the count of files: --help with two files still
    // prints the help.
    if (parser.isSet(common.help)) {
        line.ask = CommandLine::Ask::Help;
        return false;
    }
    if (parser.isSet(common.version)) {
        line.ask = CommandLine::Ask::Version;
        return false;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        line.ask = CommandLine::Ask::Wrong;
        line.wrong = QStringLiteral("файл можно назвать только один, а названо %1.").arg(QString::number(files.size()));
        return false;
    }
    // With no file named, value(0) gives an empty string instead of reading past the end of the
    // list.
    line.file = files.value(0);
    return true;
}

} // namespace

CommandLine CommandLine::testcheck(const QStringList &arguments)
{
    CommandLine line;
    QCommandLineParser parser;
    const Common common;
    const QCommandLineOption mend(QStringLiteral("mend"), QStringLiteral("исправленная копия"), QStringLiteral("КОПИЯ"));
    // Must be added before the arguments are parsed, or --mend would be reported as unknown.
    parser.addOption(mend);
    if (parse(parser, common, arguments, line))
        line.copy = parser.value(mend);
    return line;
}

CommandLine CommandLine::teacherWindow(const QStringList &arguments)
{
    CommandLine line;
    QCommandLineParser parser;
    const Common common;
    const QCommandLineOption edit(QStringLiteral("edit"), QStringLiteral("редактор теста"));
    parser.addOption(edit);
    if (parse(parser, common, arguments, line))
        line.edit = parser.isSet(edit);
    return line;
}

QString testcheckHelp()
{
    return Checker::usage();
}

QString teacherWindowHelp()
{
    return QStringLiteral(
        "Использование: testcheck-window [--edit] [ФАЙЛ]\n"
        "Открывает окно «Проверка теста»: что увидит ученик на каждом экране и что исправить\n"
        "в файле до урока. Без ФАЙЛА — файл «тестирование.txt» в текущей папке, если он там есть.\n"
        "С --edit открывает «Редактор теста» на ФАЙЛЕ; если такого файла ещё нет, тест будет\n"
        "сохранён под этим именем.\n"
        "  -h, --help     эта справка\n"
        "  -v, --version  версия программы\n");
}

QString versionLine(const QString &program)
{
    // Both places are filled in one pass, so a %2 inside the program's name would stay as it is.
    return QStringLiteral("%1 %2\n").arg(program, QStringLiteral(TESTIROVANIE_VERSION));
}
