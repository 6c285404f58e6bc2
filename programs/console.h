#pragma once

#include <QString>
#include <QStringView>

#include <cstdio>

// Writes text to standard output or error so that a teacher reads its Cyrillic
// letters: as UTF-8 into files and pipes, and into a Windows console, whose
// code page is seldom UTF-8, as UTF-16 through the console itself. Whatever
// the file it quotes holds, the terminal only shows it (terminalText).
void writeText(std::FILE *stream, const QString &text);

// Text with every character that would steer a terminal instead of showing
// written out as it is named in C: control characters (\x1b, \t, \r; the
// line breaks our own texts are made of stay), C1 controls (\u0085), those
// that turn the rest of a line around (\u202e), and a half of a character
// without its other half (\ud800).
QString terminalText(QStringView text);
