#pragma once

#include <QString>

#include <cstdio>

// Writes text to standard output or error so that a teacher reads its Cyrillic
// letters: as UTF-8 into files and pipes, and into a Windows console, whose
// code page is seldom UTF-8, as UTF-16 through the console itself.
void writeText(std::FILE *stream, const QString &text);
