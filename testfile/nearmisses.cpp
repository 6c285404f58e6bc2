#include "nearmisses.h"

#include "testfile.h"

#include <QFileInfo>

#include <optional>

namespace {

// The Latin letters a Cyrillic keyboard layout is easily confused with.
QChar cyrillicLookAlike(QChar c)
{
    static const QString latin = QStringLiteral("aeopcxyAEOPCXYTHKMB");
    static const QString cyrillic = QStringLiteral("аеорсхуАЕОРСХУТНКМВ");
    const qsizetype at = latin.indexOf(c);
    return at < 0 ? c : cyrillic[at];
}

std::optional<NearMiss> asNearMiss(const QString &name)
{
    static const QString base = QFileInfo(TestFile::fileName).completeBaseName();
    static const QString extension = QStringLiteral(".txt");
    NearMiss miss{name};
    QString rest = name.trimmed();
    miss.blanks = rest.size() != name.size();
    int extensions = 0;
    while (rest.endsWith(extension, Qt::CaseInsensitive)) {
        miss.otherCase |= !rest.endsWith(extension);
        rest.chop(extension.size());
        rest = rest.trimmed();
        ++extensions;
    }
    QString mapped;
    for (const QChar c : std::as_const(rest))
        mapped += cyrillicLookAlike(c);
    miss.latinLetters = mapped != rest;
    if (mapped.compare(base, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    miss.otherCase |= mapped != base;
    miss.noExtension = extensions == 0;
    miss.extensionTwice = extensions > 1;
    if (name == TestFile::fileName)
        return std::nullopt;
    return miss;
}

} // namespace

std::vector<NearMiss> nearMisses(const QDir &folder)
{
    std::vector<NearMiss> misses;
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        if (const std::optional<NearMiss> miss = asNearMiss(name))
            misses.push_back(*miss);
    }
    return misses;
}
