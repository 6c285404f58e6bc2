#pragma once

#include <QByteArrayView>
#include <QString>

// Decodes Windows-1251 (Cyrillic) text. Kept here rather than asked of Qt,
// because Qt finds this code page only through ICU, which many builds lack.
QString decodeWindows1251(QByteArrayView bytes);
