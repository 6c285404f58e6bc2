/*
 * Words an item of a test in Russian, either by name or as the thing a file lacks.
 */
#include "item.h"

QString Item::name() const
{
    if (isTitle())
        return QStringLiteral("заголовок теста");
    if (isKey())
        return QStringLiteral("номер правильного ответа вопроса %1").arg(question());
    // Each arg() fills the lowest marker left, so the option must come before the question.
    if (isOption())
        return QStringLiteral("вариант %1 вопроса %2").arg(option()).arg(question());
    return QStringLiteral("текст вопроса %1").arg(question());
}

QString Item::missing() const
{
    // Tested first, or the title would come out as question 0.
    if (isTitle())
        return QStringLiteral("в файле нет даже заголовка");
    if (isKey())
        return QStringLiteral("нет номера ответа вопроса %1").arg(question());
    if (isOption())
        return QStringLiteral("нет варианта %1 вопроса %2").arg(option()).arg(question());
    return QStringLiteral("нет вопроса %1").arg(question());
}
