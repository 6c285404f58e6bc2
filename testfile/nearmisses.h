#pragma once

#include <QDir>
#include <QString>

#include <vector>

// A file that a teacher meant to be the test file, under a name the quiz will
// not open: Windows hides the extension, so "тестирование.txt" typed into a
// save box becomes "тестирование.txt.txt"; a capital letter or a Latin letter
// that looks Cyrillic (е, а, о, р, с, х, у, Т, Н, К, М, В) makes another name.
struct NearMiss
{
    QString name;
    bool extensionTwice = false;   // "тестирование.txt.txt"
    bool noExtension = false;      // "тестирование"
    bool otherCase = false;        // "Тестирование.txt", "тестирование.TXT"
    bool latinLetters = false;     // a Latin "е" or "о" in the name
    bool blanks = false;           // blanks before or after the name
};

// The near misses of TestFile::fileName in folder, by name. Only worth asking
// when the file itself is missing there.
std::vector<NearMiss> nearMisses(const QDir &folder);
