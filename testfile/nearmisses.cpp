/*
 * Finds files whose names miss the quiz's file name by a slip of typing, and words each slip in
 * Russian. asNearMiss() peels blanks and ".txt" endings off a name, compares the rest with the
 * expected base and records the differences by place; nearMisses() does so for a whole folder.
 * account() turns the record into short and full phrases, of which briefly() and explained() each
 * join one sort. Places count from the start of the whole name, leading blanks included, and
 * account() relies on their being sorted.
 */
#include "nearmisses.h"

#include "failure.h"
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
    // The two strings pair up by index, so a letter added to one needs its partner at the same
    // place in the other. A character not listed comes back unchanged.
    static const QString latin = QStringLiteral("aeopcxyAEOPCXYTHKMB");
    static const QString cyrillic = QStringLiteral("аеорсхуАЕОРСХУТНКМВ");
    const qsizetype at = latin.indexOf(c);
    return at < 0 ? c : cyrillic[at];
}

// How many blanks stand in name right before end, not reaching back past begin.
qsizetype blanksBefore(const QString &name, qsizetype begin, qsizetype end)
{
    // The bound at begin keeps a name of nothing but blanks from having them counted twice, at the
    // start and at the end.
    qsizetype count = 0;
    while (end - count > begin && name[end - count - 1].isSpace())
        ++count;
    return count;
}

} // namespace

std::optional<NearMiss> asNearMiss(const QString &name, Qt::CaseSensitivity sensitivity)
{
    static const QString base = QFileInfo(TestFile::fileName).completeBaseName();
    static const QString transliterated = QStringLiteral("testirovanie");
    static const QString extension = QStringLiteral(".txt");
    // The right name is no near miss of itself; where case does not count, neither is the same
    // name in other capitals.
    if (name.compare(TestFile::fileName, sensitivity) == 0)
        return std::nullopt;
    NearMiss miss{name, {}};
    const auto differ = [&miss](Kind kind, qsizetype at, qsizetype length) {
        miss.differences.push_back({kind, at, length});
    };

    // Blanks first, then each ".txt" from the end: what is left between is the name itself.
    qsizetype begin = 0;
    while (begin < name.size() && name[begin].isSpace())
        ++begin;
    const qsizetype trailing = blanksBefore(name, begin, name.size());
    qsizetype end = name.size() - trailing;
    if (begin > 0)
        differ(Kind::Blank, 0, begin);
    std::vector<qsizetype> extensions;
    // Example: "тестирование.txt .txt" has 21 characters. The first round moves end to 17 and
    // notes it, then to 16 past the blank; the second moves it to 12 and notes that. What is left
    // is the name's 12 letters, and extensions holds 17 and 12.
    while (QStringView(name).sliced(begin, end - begin).endsWith(extension, Qt::CaseInsensitive)) {
        end -= extension.size();
        extensions.push_back(end);
        // The loop takes an ending in any case, so that ".TXT" is peeled off too; it is recorded
        // as a difference where case counts.
        if (QStringView(name).sliced(end, extension.size()).compare(extension, sensitivity) != 0)
            differ(Kind::ExtensionCase, end, extension.size());
        if (const qsizetype blanks = blanksBefore(name, begin, end)) {
            end -= blanks;
            differ(Kind::Blank, end, blanks);
        }
    }
    if (extensions.empty())
        differ(Kind::NoExtension, end, 0);
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an empty
    // vector. In the example above 17 is recorded as the extra ending and 12 is passed over.
    for (size_t i = 0; i + 1 < extensions.size(); ++i) // the first ".txt" is found last
        differ(Kind::ExtensionTwice, extensions[i], extension.size());
    if (trailing > 0)
        differ(Kind::Blank, name.size() - trailing, trailing);

    // Blanks inside the name are not peeled off, so a name with a gap between its letters fails
    // the comparison below and is no near miss.
    const QString written = name.sliced(begin, end - begin);
    if (written.compare(transliterated, Qt::CaseInsensitive) == 0) {
        differ(Kind::Transliterated, begin, written.size());
    } else {
        QString mapped;
        for (const QChar c : written)
            mapped += cyrillicLookAlike(c);
        // The equal sizes also make base[i] valid in the loop below.
        if (mapped.size() != base.size() || mapped.compare(base, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        // One letter can give two differences at the same place: the Latin "T" of "Tестирование"
        // maps to a Cyrillic "Т", which differs from the written letter, and from the base's small
        // "т" as well.
        for (qsizetype i = 0; i < mapped.size(); ++i) {
            if (mapped[i] != written[i])
                differ(Kind::LatinLetter, begin + i, 1);
            if (mapped[i] != base[i] && sensitivity == Qt::CaseSensitive) // equal but for case
                differ(Kind::Capital, begin + i, 1);
        }
    }
    // The endings were found from the back and the letters after them, so the list is out of
    // order. A stable sort keeps differences at one place as they were added: for "тестирование"
    // with a blank after it, NoExtension and Blank both stand at 12, in that order.
    std::stable_sort(miss.differences.begin(), miss.differences.end(),
                     [](const NearMiss::Difference &x, const NearMiss::Difference &y) { return x.at < y.at; });
    return miss;
}

bool NearMiss::caseOnly() const
{
    // An empty list counts as true as well.
    return std::all_of(differences.begin(), differences.end(), [](const Difference &d) {
        return d.kind == Kind::Capital || d.kind == Kind::ExtensionCase;
    });
}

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
    // A text that occurs twice is listed once, so this list can be shorter than all(): two Latin
    // "e" give one entry here and two differences there. Whoever needs the number must ask all().
    for (const Difference &d : all(kind)) {
        const QString text = name.mid(d.at, d.length);
        if (!texts.contains(text))
            texts << text;
    }
    return texts;
}

std::vector<NearMiss> nearMisses(const QDir &folder)
{
    std::vector<NearMiss> misses;
    // Folders are left out, hidden and system files are not. A folder that does not exist or
    // cannot be listed gives no names, and so no near misses.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        if (const std::optional<NearMiss> miss = asNearMiss(name))
            misses.push_back(*miss);
    }
    return misses;
}

namespace {

// Each difference of a near miss, in the order they stand, in a few words and in full.
struct Said
{
    QString briefly;
    QString fully;
};

// Gives one entry for each kind of difference present, except that each run of blanks gets its
// own. The singular or plural wording follows the number of differences.
std::vector<Said> account(const NearMiss &miss)
{
    static const size_t baseLetters = size_t(QFileInfo(TestFile::fileName).completeBaseName().size());
    const std::vector<NearMiss::Difference> blanks = miss.all(Kind::Blank);
    // A leading blank can be looked for at the front because the differences are sorted. With two
    // blanks before the name, its first letter stands at 2 and is counted as 2 - 2 + 1 = 1, the
    // first letter.
    const qsizetype firstLetter = !blanks.empty() && blanks.front().at == 0 ? blanks.front().length : 0;
    // Which letters, and where they stand among the name's own when they are few to look for.
    const auto letters = [&](Kind kind, const QString &one, const QString &several) {
        const std::vector<NearMiss::Difference> found = miss.all(kind);
        QStringList places;
        for (const NearMiss::Difference &d : found)
            places << QString::number(d.at - firstLetter + 1);
        // One place gives "(1-я буква)", two or three are listed, and more are left out. The space
        // before the bracket belongs to this text, so nothing is left over when it is empty.
        // Callers make sure that something was found.
        const QString where = found.size() == 1 ? QStringLiteral(" (%1-я буква)").arg(places.front())
            : found.size() <= 3 ? QStringLiteral(" (буквы %1)").arg(listed(places)) : QString();
        return (found.size() == 1 ? one : several).arg(quoted(miss.written(kind)), where);
    };

    std::vector<Said> said;
    if (!miss.all(Kind::Transliterated).empty())
        said.push_back({QStringLiteral("имя латиницей"), QStringLiteral("имя написано латиницей, а нужно русскими буквами")});
    if (const size_t latin = miss.all(Kind::LatinLetter).size())
        said.push_back({(latin == 1 ? QStringLiteral("латинская %1 в имени") : QStringLiteral("латинские %1 в имени"))
                            .arg(quoted(miss.written(Kind::LatinLetter))),
                        letters(Kind::LatinLetter,
                                QStringLiteral("в имени латинская %1%2: на вид она как русская, но это другая буква"),
                                QStringLiteral("в имени латинские %1%2: на вид они как русские, но это другие буквы"))});
    if (const size_t capitals = miss.all(Kind::Capital).size()) {
        // As many capitals as the base has letters means that the whole name is in capitals, so
        // listing them is spared. Latin look-alikes count too, since Capital is judged after
        // mapping.
        if (capitals == baseLetters)
            said.push_back({QStringLiteral("имя заглавными буквами"),
                            QStringLiteral("имя написано заглавными буквами, а нужны только строчные")});
        else
            said.push_back({(capitals == 1 ? QStringLiteral("заглавная %1") : QStringLiteral("заглавные %1"))
                                .arg(quoted(miss.written(Kind::Capital))),
                            letters(Kind::Capital, QStringLiteral("в имени заглавная %1%2, а нужны только строчные"),
                                    QStringLiteral("в имени заглавные %1%2, а нужны только строчные"))});
    }
    for (const NearMiss::Difference &blank : blanks) {
        const bool one = blank.length == 1;
        if (blank.at == 0)
            said.push_back({one ? QStringLiteral("пробел в начале") : QStringLiteral("пробелы в начале"),
                            one ? QStringLiteral("лишний пробел в начале имени") : QStringLiteral("лишние пробелы в начале имени")});
        else if (blank.at + blank.length == miss.name.size())
            said.push_back({one ? QStringLiteral("пробел в конце") : QStringLiteral("пробелы в конце"),
                            one ? QStringLiteral("лишний пробел в конце имени") : QStringLiteral("лишние пробелы в конце имени")});
        else
            said.push_back({one ? QStringLiteral("пробел перед .txt") : QStringLiteral("пробелы перед .txt"),
                            one ? QStringLiteral("лишний пробел перед «.txt»") : QStringLiteral("лишние пробелы перед «.txt»")});
    }
    // Distinct spellings are counted here, not endings: ".TXT.TXT" gives one text and the
    // singular.
    if (const QStringList written = miss.written(Kind::ExtensionCase); !written.isEmpty())
        said.push_back({QStringLiteral("%1 заглавными").arg(quoted(written)),
                        (written.size() == 1 ? QStringLiteral("окончание %1 написано заглавными буквами, а нужно «.txt»")
                                             : QStringLiteral("окончания %1 написаны заглавными буквами, а нужно «.txt»"))
                            .arg(quoted(written))});
    // The first ".txt" is not in this count, so one extra means two in all.
    if (const size_t extra = miss.all(Kind::ExtensionTwice).size())
        said.push_back({extra == 1 ? QStringLiteral(".txt два раза") : QStringLiteral(".txt несколько раз"),
                        extra == 1 ? QStringLiteral("«.txt» в имени два раза: Windows прячет окончание «.txt», и его дописали ещё раз")
                                   : QStringLiteral("«.txt» в имени несколько раз: Windows прячет окончание «.txt», и его дописали ещё раз")});
    if (!miss.all(Kind::NoExtension).empty())
        said.push_back({QStringLiteral("нет .txt"), QStringLiteral("в имени нет окончания «.txt»")});
    return said;
}

} // namespace

QString NearMiss::briefly() const
{
    QStringList words;
    for (const Said &said : account(*this))
        words << said.briefly;
    return words.join(QStringLiteral(", "));
}

QString NearMiss::explained() const
{
    QStringList reasons;
    for (const Said &said : account(*this))
        reasons << said.fully;
    // Joined by semicolons, since the full phrases have commas of their own.
    return reasons.join(QStringLiteral("; "));
}
