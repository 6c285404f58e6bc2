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
    }
    Q_UNREACHABLE();
}

} // namespace

Failure::Failure(Kind kind, const QString &fileName)
    : m_kind(kind)
    , m_message(describe(kind) + QStringLiteral(": ") + fileName)
    , m_utf8(m_message.toUtf8())
{
}
