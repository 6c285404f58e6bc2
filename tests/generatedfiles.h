#pragma once

#include "codepages.h"
#include "windows1251.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

// Test files no one wrote by hand: a random well-formed test, then one to
// three of the slips teachers make on it, chosen by a seed. Each file comes
// with the test that was meant, so a run can tell whether what the checker
// says of it, and its mend, are right.
namespace Generated {

// One step of a run of the generator: the same seed makes the same file on
// every machine (mt19937's numbers are fixed; nothing else random is used).
class Random
{
public:
    explicit Random(std::uint32_t seed) : m_engine(seed) {}
    int below(int n) { return int(m_engine() % std::uint32_t(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template<class T>
    const T &pick(const std::vector<T> &from) { return from[size_t(below(int(from.size())))]; }

private:
    std::mt19937 m_engine;
};

enum class Encoding { Windows1251, Utf8, Utf8WithMark, Utf16LE };

struct File
{
    QStringList meant;   // the test's 61 lines as the teacher meant them
    QStringList answers; // the right option's text in each question
    QByteArray bytes;    // what the teacher saved
    QStringList slips;   // what was done to it, for a failure's message
    bool wholeFile = false; // saved in another code page, with other line ends, as a document or a table
};

inline const std::vector<QString> &words()
{
    static const std::vector<QString> w{
        QStringLiteral("природа"), QStringLiteral("река"), QStringLiteral("лес"), QStringLiteral("город"),
        QStringLiteral("столица"), QStringLiteral("планета"), QStringLiteral("число"), QStringLiteral("слово"),
        QStringLiteral("растение"), QStringLiteral("животное"), QStringLiteral("озеро"), QStringLiteral("море"),
        QStringLiteral("гора"), QStringLiteral("страна"), QStringLiteral("дерево"), QStringLiteral("птица"),
        QStringLiteral("память"), QStringLiteral("процессор"), QStringLiteral("клавиатура"), QStringLiteral("монитор"),
        QStringLiteral("глагол"), QStringLiteral("существительное"), QStringLiteral("прилагательное"),
        QStringLiteral("дробь"), QStringLiteral("угол"), QStringLiteral("треугольник"), QStringLiteral("квадрат"),
        QStringLiteral("вода"), QStringLiteral("воздух"), QStringLiteral("металл"), QStringLiteral("год"),
        QStringLiteral("век"), QStringLiteral("война"), QStringLiteral("царь"), QStringLiteral("поэт"),
        QStringLiteral("роман"), QStringLiteral("рассказ"), QStringLiteral("север"), QStringLiteral("юг"),
        QStringLiteral("восток"), QStringLiteral("запад"), QStringLiteral("Волга"), QStringLiteral("Байкал"),
        QStringLiteral("Москва"), QStringLiteral("Пушкин"), QStringLiteral("Толстой"), QStringLiteral("Земля"),
        QStringLiteral("Марс"), QStringLiteral("клетка"), QStringLiteral("ядро"), QStringLiteral("корень"),
        QStringLiteral("лист"), QStringLiteral("стебель"), QStringLiteral("цветок"), QStringLiteral("семя"),
    };
    return w;
}

inline QString phrase(Random &r, int fewest, int most)
{
    const int count = fewest + r.below(most - fewest + 1);
    QStringList p;
    for (int i = 0; i < count; ++i)
        p << r.pick(words());
    QString text = p.join(u' ');
    text[0] = text[0].toUpper();
    return text;
}

// A well-formed test: a title, ten questions of four different options each
// (now and then numbers, as in arithmetic), and a key from 1 to 4.
inline File wellFormed(Random &r)
{
    File f;
    const std::vector<QString> titles{QStringLiteral("Тест по теме «%1»"), QStringLiteral("%1"),
                                      QStringLiteral("Итоговый тест: %1"), QStringLiteral("Контрольная работа %1")};
    f.meant << r.pick(titles).arg(phrase(r, 1, 3));
    for (int q = 0; q < 10; ++q) {
        f.meant << phrase(r, 2, 7) + (r.chance(80) ? QStringLiteral("?") : QString());
        QStringList options;
        const int kind = r.below(100);
        while (options.size() < 4) {
            const QString option = kind < 5    ? QString::number(1 + r.below(4))   // 1 to 4, like keys
                                   : kind < 25 ? QString::number(r.below(2000)) // a number
                                               : phrase(r, 1, 3);
            if (!options.contains(option))
                options << option;
        }
        f.meant << options << QString::number(1 + r.below(4));
    }
    return f;
}

// The bytes of a text in a code page, by its own decoding table turned around.
inline QByteArray encoded(const QString &text, const std::function<QString(QByteArrayView)> &decode)
{
    QHash<QChar, char> table;
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QString c = decode(QByteArrayView(&byte, 1));
        if (c.size() == 1 && !table.contains(c[0]))
            table.insert(c[0], byte);
    }
    QByteArray bytes;
    for (const QChar c : text)
        bytes += table.value(c, '?');
    return bytes;
}

inline QByteArray encoded(const QString &text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Windows1251:
        return encoded(text, decodeWindows1251);
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf8WithMark:
        return "\xEF\xBB\xBF" + text.toUtf8();
    case Encoding::Utf16LE: {
        QByteArray bytes("\xFF\xFE");
        for (const QChar c : text) {
            bytes += char(c.unicode() & 0xFF);
            bytes += char(c.unicode() >> 8);
        }
        return bytes;
    }
    }
    return {};
}

// The slips, each on the lines of the file as the teacher's editor shows them.
// Whole-file slips (line ends, code page, a document's format) are made when
// the lines are saved.
struct Saving
{
    Encoding encoding = Encoding::Windows1251;
    QString lineEnd = QStringLiteral("\r\n");
    std::optional<CodePage> codePage;
    enum class Wrap { None, Html, Rtf } wrap = Wrap::None;
    // Typed in a spreadsheet, one question a row, and saved as its text:
    // the title alone in a row (padded with Tabs, maybe), maybe a row naming the columns.
    struct Table
    {
        bool padded;
        bool header;
    };
    std::optional<Table> table;
};

inline void slip(Random &r, QStringList &l, QStringList &meant, Saving &s, QStringList &said)
{
    const auto line = [&] { return r.below(int(l.size())); };
    const auto questionStart = [&](int q) { return 1 + 6 * q; }; // where question q (from 0) was meant to begin
    switch (r.below(18)) {
    case 0: {
        const int at = line();
        said << QStringLiteral("line %1 deleted").arg(at + 1);
        l.removeAt(at);
        break;
    }
    case 1: {
        const int at = line();
        said << QStringLiteral("line %1 doubled").arg(at + 1);
        l.insert(at, l[at]);
        break;
    }
    case 2: {
        const int at = line();
        const qsizetype blank = l[at].indexOf(u' ', l[at].size() / 2);
        if (blank <= 0)
            break;
        said << QStringLiteral("line %1 split").arg(at + 1);
        l.insert(at + 1, l[at].mid(blank + 1));
        l[at] = l[at].left(blank);
        break;
    }
    case 3:
    case 4: {
        const int at = line();
        if (at + 1 >= l.size())
            break;
        const bool tab = r.chance(50);
        said << QStringLiteral("lines %1 and %2 joined by %3").arg(at + 1).arg(at + 2).arg(tab ? u"a Tab" : u"a blank");
        l[at] += (tab ? QStringLiteral("\t") : QStringLiteral(" ")) + l[at + 1];
        l.removeAt(at + 1);
        break;
    }
    case 5: {
        // A key line swapped with the line before or after it: two options
        // swapped make another test, which no one could tell from the meant.
        if (l.size() != 61)
            break;
        const int key = questionStart(r.below(10)) + 5;
        const int other = key + 1 < l.size() && r.chance(50) ? key + 1 : key - 1;
        said << QStringLiteral("lines %1 and %2 swapped").arg(std::min(key, other) + 1).arg(std::max(key, other) + 1);
        l.swapItemsAt(key, other);
        break;
    }
    case 6: {
        // The keys as a list at the end instead of after each question.
        if (l.size() != 61)
            break;
        said << QStringLiteral("keys listed at the end");
        QStringList keys;
        for (int q = 9; q >= 0; --q)
            keys.prepend(l.takeAt(questionStart(q) + 5));
        l << QString() << QStringLiteral("Ответы: ") + keys.join(QStringLiteral(", "));
        break;
    }
    case 7: {
        if (l.size() != 61)
            break;
        const bool all = r.chance(50);
        said << (all ? QStringLiteral("headings before every question") : QStringLiteral("a heading"));
        for (int q = 9; q >= 0; --q) {
            if (all || q == 3)
                l.insert(questionStart(q), QStringLiteral("Вопрос %1").arg(q + 1));
        }
        break;
    }
    case 8: {
        const int at = line();
        said << QStringLiteral("blank line before line %1").arg(at + 1);
        l.insert(at, QString());
        break;
    }
    case 9: {
        const int at = line();
        said << QStringLiteral("line %1 indented").arg(at + 1);
        l[at].prepend(r.chance(50) ? QStringLiteral("    ") : QStringLiteral("\t"));
        break;
    }
    case 10:
        s.codePage = otherCyrillicCodePages[size_t(r.below(4))];
        said << QStringLiteral("saved in code page %1").arg(int(*s.codePage));
        break;
    case 11:
        s.wrap = r.chance(50) ? Saving::Wrap::Html : Saving::Wrap::Rtf;
        said << QStringLiteral("saved as a document");
        break;
    case 12:
        s.lineEnd = QStringLiteral("\n");
        said << QStringLiteral("lines ended by LF");
        break;
    case 13: {
        // The right option starred, its key line gone.
        if (l.size() != 61)
            break;
        const int q = r.below(10);
        const int key = l[questionStart(q) + 5].toInt();
        if (key < 1 || key > 4) // an earlier slip moved the key
            break;
        said << QStringLiteral("question %1 starred").arg(q + 1);
        l[questionStart(q) + key].prepend(u'*');
        l.removeAt(questionStart(q) + 5);
        break;
    }
    case 14: {
        if (l.size() != 61)
            break;
        const int q = r.below(10);
        QString &key = l[questionStart(q) + 5];
        if (key.toInt() < 1 || key.toInt() > 4)
            break;
        said << QStringLiteral("key %1 written otherwise").arg(q + 1);
        key = r.chance(50) ? key + u'.' : QString(QStringLiteral("абвг")[key.toInt() - 1]);
        break;
    }
    case 15: {
        // A text the teacher meant with a comma in it: the title, a question or an option.
        if (l != meant)
            break;
        const int at = line();
        if (at % 6 == 0 && at > 0)
            break;
        said << QStringLiteral("comma in line %1").arg(at + 1);
        l[at] += QStringLiteral(", и так далее");
        meant[at] = l[at];
        break;
    }
    case 16: {
        s.encoding = Encoding(r.below(4));
        said << QStringLiteral("encoding %1").arg(int(s.encoding));
        break;
    }
    case 17:
        s.table = Saving::Table{.padded = r.chance(50), .header = r.chance(50)};
        said << QStringLiteral("saved as a table%1%2")
                    .arg(s.table->padded ? QStringLiteral(", the title's row padded") : QString(),
                         s.table->header ? QStringLiteral(", with a header row") : QString());
        break;
    }
}

// Six lines a row from the second on, as the teacher typed them in cells.
inline QStringList tableRows(const QStringList &lines, const Saving::Table &table)
{
    QStringList rows;
    if (!lines.isEmpty())
        rows << lines[0] + (table.padded ? QStringLiteral("\t\t\t\t\t") : QString());
    if (table.header)
        rows << QStringLiteral("Вопрос\tВариант 1\tВариант 2\tВариант 3\tВариант 4\tОтвет");
    for (qsizetype at = 1; at < lines.size(); at += 6)
        rows << lines.mid(at, 6).join(u'\t');
    return rows;
}

inline QByteArray saved(const QStringList &lines, const Saving &s)
{
    QString text;
    switch (s.wrap) {
    case Saving::Wrap::None:
        for (const QString &line : s.table ? tableRows(lines, *s.table) : lines)
            text += line + s.lineEnd;
        break;
    case Saving::Wrap::Html:
        text = QStringLiteral("<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\"></head><body>\r\n");
        for (const QString &line : lines)
            text += QStringLiteral("<p>") + line + QStringLiteral("</p>\r\n");
        text += QStringLiteral("</body></html>\r\n");
        return text.toUtf8();
    case Saving::Wrap::Rtf:
        text = QStringLiteral("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Calibri;}}\r\n");
        for (const QString &line : lines)
            text += line + QStringLiteral("\\par\r\n");
        text += u'}';
        return encoded(text, Encoding::Windows1251);
    }
    if (s.codePage)
        return encoded(text, [&](QByteArrayView b) { return decodeCodePage(*s.codePage, b); });
    return encoded(text, s.encoding);
}

// File number n of the run of seed: 1 to 3 slips on a test of its own.
inline File damaged(std::uint32_t seed, int n)
{
    Random r(seed * 1000003u + std::uint32_t(n));
    File f = wellFormed(r);
    QStringList lines = f.meant;
    Saving saving;
    const int slips = 1 + r.below(3);
    for (int i = 0; i < slips; ++i)
        slip(r, lines, f.meant, saving, f.slips);
    f.bytes = saved(lines, saving);
    f.wholeFile = saving.codePage || saving.wrap != Saving::Wrap::None || saving.lineEnd != QStringLiteral("\r\n")
                  || saving.table;
    for (int q = 0; q < 10; ++q)
        f.answers << f.meant[1 + 6 * q + f.meant[6 + 6 * q].toInt()];
    return f;
}

} // namespace Generated
