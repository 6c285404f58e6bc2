#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// Decodes Windows-1251 (Cyrillic) text. Kept here rather than asked of Qt,
// because Qt finds this code page only through ICU, which many builds lack.
QString decodeWindows1251(QByteArrayView bytes);

// The byte of c in the code page, or none where the code page has no such character.
std::optional<char> windows1251Byte(QChar c);
