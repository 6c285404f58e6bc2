#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A file that a teacher meant to be the test file, under a name the quiz will
// not open: Windows hides the extension, so "тестирование.txt" typed into a
// save box becomes "тестирование.txt.txt"; a capital letter, a blank or a
// Latin letter that looks Cyrillic (е, а, о, р, с, х, у, Т, Н, К, М, В) makes
// another name, and so does the program's own name, "testirovanie".
struct NearMiss
{
    // One thing that makes the name another: the characters of name it covers,
    // from at on. Look-alike names read the same, so only this tells them apart.
    struct Difference
    {
        enum class Kind {
            Transliterated, // the name before ".txt" in Latin letters: "testirovanie"
            LatinLetter,    // one Latin letter that looks Cyrillic: the "o" of "тестирoвание"
            Capital,        // one capital letter before ".txt": the "Т" of "Тестирование"
            Blank,          // blanks at the start, before ".txt" or at the end
            ExtensionCase,  // ".TXT"
            ExtensionTwice, // each ".txt" after the first
            NoExtension,    // no ".txt": covers nothing, at the end of the name
        };
        Kind kind;
        qsizetype at;
        qsizetype length;

        friend bool operator==(const Difference &, const Difference &) = default;
    };

    QString name;
    std::vector<Difference> differences; // in the order they stand in name

    // The differences of one kind, in the order they stand.
    std::vector<Difference> all(Difference::Kind kind) const;
    // Each character those differences cover, once, in the order they stand: "o", "e".
    QStringList written(Difference::Kind kind) const;

    // What makes it another name, in the teacher's words: in a few, for the
    // pupil's message («латинская «о» в имени, нет .txt»), and in full, with
    // where each letter stands, for the checker. One account of the
    // differences gives both.
    QString briefly() const;
    QString explained() const;
    // Only capitals make it another name: on Windows it is the test file still, on Linux not.
    bool caseOnly() const;

    friend bool operator==(const NearMiss &, const NearMiss &) = default;
};

// How names of files compare: on Windows, names that differ only in case are one file.
#ifdef Q_OS_WIN
inline constexpr Qt::CaseSensitivity fileNameCase = Qt::CaseInsensitive;
#else
inline constexpr Qt::CaseSensitivity fileNameCase = Qt::CaseSensitive;
#endif

// The near misses of TestFile::fileName in folder, by name. Only worth asking
// when the file itself is missing there. Where case makes no other name, no
// case is a difference.
std::vector<NearMiss> nearMisses(const QDir &folder);
// What makes name another name than TestFile::fileName, where it is a near
// miss of it, names comparing as sensitivity says; else nothing.
std::optional<NearMiss> asNearMiss(const QString &name, Qt::CaseSensitivity sensitivity = fileNameCase);
