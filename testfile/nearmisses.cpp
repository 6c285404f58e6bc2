/*
 * Recognises, in a folder's listing, names that come close to the test file's name and records
 * where each one departs from it. Each name is peeled from both ends, blanks and extensions first,
 * and what remains must match the base name once look-alike letters are mapped, or be its
 * transliteration. Anything else, the exact name included, yields nothing. Positions always count
 * from the start of the untrimmed name, so the queries by kind can cut the text straight out of
 * it.
 */
#include "nearmisses.h"

#include "testfile.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

using Kind = NearMiss::Difference::Kind;

// The Latin letters a Cyrillic keyboard layout is easily confused with.
QChar cyrillicLookAlike(QChar c)
{
    // The two strings pair up by index, so they must keep equal length and order.
    static const QString latin = QStringLiteral("aeopcxyAEOPCXYTHKMB");
    static const QString cyrillic = QStringLiteral("аеорсхуАЕОРСХУТНКМВ");
    const qsizetype at = latin.indexOf(c);
    return at < 0 ? c : cyrillic[at];
}

// How many blanks stand in name right before end, not reaching back past begin.
qsizetype blanksBefore(const QString &name, qsizetype begin, qsizetype end)
{
    qsizetype count = 0;
    while (end - count > begin && name[end - count - 1].isSpace())
        ++count;
    return count;
}

std::optional<NearMiss> asNearMiss(const QString &name)
{
    static const QString base = QFileInfo(TestFile::fileName).completeBaseName();
    static const QString transliterated = QStringLiteral("testirovanie");
    static const QString extension = QStringLiteral(".txt");
    if (name.compare(TestFile::fileName, fileNameCase) == 0)
        return std::nullopt;
    NearMiss miss{name, {}};
    const auto differ = [&miss](Kind kind, qsizetype at, qsizetype length) {
        miss.differences.push_back({kind, at, length});
    };

    // Blanks first, then each ".txt" from the end: what is left between is the name itself.
    qsizetype begin = 0;
    while (begin < name.size() && name[begin].isSpace())
        ++begin;
    // A name of blanks alone leaves begin at its end, so this counts none twice.
    const qsizetype trailing = blanksBefore(name, begin, name.size());
    qsizetype end = name.size() - trailing;
    if (begin > 0)
        differ(Kind::Blank, 0, begin);
    std::vector<qsizetype> extensions;
    while (QStringView(name).sliced(begin, end - begin).endsWith(extension, Qt::CaseInsensitive)) {
        end -= extension.size();
        extensions.push_back(end);
        if (QStringView(name).sliced(end, extension.size()).compare(extension, fileNameCase) != 0)
            differ(Kind::ExtensionCase, end, extension.size());
        if (const qsizetype blanks = blanksBefore(name, begin, end)) {
            end -= blanks;
            differ(Kind::Blank, end, blanks);
        }
    }
    if (extensions.empty())
        differ(Kind::NoExtension, end, 0);
    // For "тестирование.txt.txt" extensions holds 16, then 12: only 16 is reported, as the last
    // entry is the one that belongs.
    for (size_t i = 0; i + 1 < extensions.size(); ++i) // the first ".txt" is found last
        differ(Kind::ExtensionTwice, extensions[i], extension.size());
    if (trailing > 0)
        differ(Kind::Blank, name.size() - trailing, trailing);

    const QString written = name.sliced(begin, end - begin);
    // Tested before the mapping, which would turn its "e", "o" and "a" Cyrillic and match neither
    // name.
    if (written.compare(transliterated, Qt::CaseInsensitive) == 0) {
        differ(Kind::Transliterated, begin, written.size());
    } else {
        QString mapped;
        for (const QChar c : written)
            mapped += cyrillicLookAlike(c);
        // Equal length also keeps base[i] below in range.
        if (mapped.size() != base.size() || mapped.compare(base, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        // One letter can give two differences: a Latin "O" for "о" is a LatinLetter and, where
        // case counts, a Capital.
        for (qsizetype i = 0; i < mapped.size(); ++i) {
            if (mapped[i] != written[i])
                differ(Kind::LatinLetter, begin + i, 1);
            if (mapped[i] != base[i] && fileNameCase == Qt::CaseSensitive) // equal but for case
                differ(Kind::Capital, begin + i, 1);
        }
    }
    // Extensions were recorded from the back and letters last. Stability keeps NoExtension ahead
    // of trailing blanks that start at the same place.
    std::stable_sort(miss.differences.begin(), miss.differences.end(),
                     [](const NearMiss::Difference &x, const NearMiss::Difference &y) { return x.at < y.at; });
    return miss;
}

} // namespace

std::vector<NearMiss::Difference> NearMiss::all(Difference::Kind kind) const
{
    std::vector<Difference> found;
    std::copy_if(differences.begin(), differences.end(), std::back_inserter(found),
                 [kind](const Difference &d) { return d.kind == kind; });
    return found;
}

QStringList NearMiss::written(Difference::Kind kind) const
{
    QStringList texts;
    for (const Difference &d : all(kind)) {
        // NoExtension covers nothing, so it gives one empty text.
        const QString text = name.mid(d.at, d.length);
        if (!texts.contains(text))
            texts << text;
    }
    return texts;
}

std::vector<NearMiss> nearMisses(const QDir &folder)
{
    std::vector<NearMiss> misses;
    // Folders are not listed, whatever their name.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        if (const std::optional<NearMiss> miss = asNearMiss(name))
            misses.push_back(*miss);
    }
    return misses;
}
