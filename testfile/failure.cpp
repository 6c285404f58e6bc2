#include "failure.h"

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

} // namespace

Failure::Failure(Kind kind, const QString &fileName, const QString &reason)
    : m_kind(kind)
    , m_reason(reason)
    , m_message(describe(kind) + QStringLiteral(": ") + fileName
                + (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + u')'))
    , m_utf8(m_message.toUtf8())
{
}
