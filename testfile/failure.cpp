#include "failure.h"

#include "testlayout.h"

namespace {

QString describe(Failure::Kind kind)
{
    switch (kind) {
    case Failure::Kind::FileNotFound:
        return QStringLiteral("Файл не найден");
    case Failure::Kind::CannotRead:
        return QStringLiteral("Не удаётся прочитать файл");
    case Failure::Kind::PastEnd:
        return QStringLiteral("Чтение за концом файла");
    case Failure::Kind::ChangedDuringTest:
        return QStringLiteral("Файл изменился во время теста");
    case Failure::Kind::OutOfMemory:
        return QStringLiteral("Не хватает памяти, чтобы провести тест по файлу");
    case Failure::Kind::Unexpected:
        return QStringLiteral("Непредвиденная ошибка при чтении файла");
    }
    Q_UNREACHABLE();
}

// What is missing when the file ends before the item, in the pupil's words.
QString missing(int question, int part)
{
    if (question == 0)
        return QStringLiteral("в файле нет даже заголовка");
    if (part == TestLayout::Text)
        return QStringLiteral("нет вопроса %1").arg(question);
    if (part == TestLayout::Key)
        return QStringLiteral("нет номера ответа вопроса %1").arg(question);
    return QStringLiteral("нет варианта %1 вопроса %2").arg(part).arg(question);
}

} // namespace

Failure::Failure(Kind kind, const QString &fileName, const QString &reason)
    : m_kind(kind)
    , m_reason(reason)
    , m_message(describe(kind) + QStringLiteral(": ") + fileName
                + (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + u')'))
    , m_utf8(m_message.toUtf8())
{
}

Failure Failure::missingItem(const QString &fileName, int question, int part)
{
    // The pupil can only show the message to the teacher; the teacher's checker tells why.
    return Failure(Kind::PastEnd, fileName,
                   missing(question, part) + QStringLiteral("; почему — покажет окно «Проверка теста»"));
}
