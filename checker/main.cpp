// testcheck: shows a teacher, before the lesson, what the quiz will make of a
// test file, and what in it will go wrong.
#include "checker.h"
#include "console.h"
#include "testfile.h"

#include <QCoreApplication>

#include <exception>

namespace {

const char usage[] =
    "Использование: testcheck [ФАЙЛ]\n"
    "Проверяет файл теста (по умолчанию «тестирование.txt» в текущей папке) и показывает,\n"
    "что увидит ученик: заголовок, каждый вопрос с вариантами и номер правильного ответа,\n"
    "с номерами строк, а затем ошибки и как их исправить.\n"
    "Код выхода: 0 — тест в порядке, 1 — найдены ошибки, 2 — файл не прочитать.\n";

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The program's own name comes first in the list and is dropped, so arguments[0] below is the
    // first word typed.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // Help is looked for before the arguments are counted, so it wins even among too many of them
    // and exits with 0.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        writeText(stdout, QString::fromUtf8(usage));
        return 0;
    }
    if (arguments.size() > 1 || (arguments.size() == 1 && arguments[0].startsWith(u'-'))) {
        writeText(stderr, QString::fromUtf8(usage));
        return 2;
    }
    const QString path = arguments.value(0, TestFile::FileName);
    // The report is made and worded in full before standard output gets anything but the usage, so
    // when check() throws, only the message on standard error and exit code 2 are seen.
    try {
        const Checker::Report report = Checker::check(path);
        writeText(stdout, Checker::format(path, report));
        return report.exitStatus();
    } catch (const std::exception &failure) {
        writeText(stderr, QString::fromUtf8(failure.what()) + u'\n');
        return 2;
    }
}
