#pragma once

#include <QString>

#include <ostream>

// Lets GoogleTest show QStrings in its failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
