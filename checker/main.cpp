// testcheck: shows a teacher, before the lesson, what the quiz will make of a
// test file, and what in it will go wrong.
#include "checker.h"
#include "testfile.h"

#include <QCoreApplication>
#include <QTextStream>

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
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        out << QString::fromUtf8(usage);
        return 0;
    }
    if (arguments.size() > 1 || (arguments.size() == 1 && arguments[0].startsWith(u'-'))) {
        err << QString::fromUtf8(usage);
        return 2;
    }
    const QString path = arguments.value(0, TestFile::fileName);
    try {
        const Checker::Report report = Checker::check(path);
        out << Checker::format(path, report);
        return report.exitStatus();
    } catch (const std::exception &failure) {
        err << QString::fromUtf8(failure.what()) << '\n';
        return 2;
    }
}
