#include "filekind.h"

#include "windows1251.h"

#include <QRegularExpression>

#include <cmath>

namespace Checker {

namespace {

bool startsWith(const QByteArray &bytes, QByteArrayView start)
{
    return bytes.startsWith(start);
}

// What a ZIP archive holds, by the names of its files and the ODF mimetype stored first.
Format zipFormat(const QByteArray &bytes)
{
    if (bytes.contains("mimetypeapplication/vnd.oasis.opendocument.text"))
        return Format::OpenDocumentText;
    if (bytes.contains("mimetypeapplication/vnd.oasis.opendocument.spreadsheet"))
        return Format::OpenDocumentSheet;
    if (bytes.contains("mimetypeapplication/vnd.oasis.opendocument"))
        return Format::OtherOfficeZip;
    if (bytes.contains("word/"))
        return Format::WordDocument;
    if (bytes.contains("xl/"))
        return Format::ExcelWorkbook;
    if (bytes.contains("ppt/") || bytes.contains("[Content_Types].xml"))
        return Format::OtherOfficeZip;
    return Format::Zip;
}

// Word and Excel 97–2003 name their main stream in UTF-16.
Format oldOfficeFormat(const QByteArray &bytes)
{
    const auto utf16 = [](const char *name) {
        QByteArray wide;
        for (const char *c = name; *c; ++c)
            wide += QByteArray(1, *c) + '\0';
        return wide;
    };
    if (bytes.contains(utf16("WordDocument")))
        return Format::OldWordDocument;
    if (bytes.contains(utf16("Workbook")) || bytes.contains(utf16("Book")))
        return Format::OldExcelWorkbook;
    return Format::OldOffice;
}

bool isImage(const QByteArray &bytes)
{
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n") || startsWith(bytes, "\xFF\xD8\xFF") || startsWith(bytes, "GIF87a")
        || startsWith(bytes, "GIF89a") || startsWith(bytes, "II*\0") || startsWith(bytes, "MM\0*"))
        return true;
    if (startsWith(bytes, "RIFF") && bytes.mid(8, 4) == "WEBP")
        return true;
    // A bitmap: "BM", then its own size, then a header of one of the sizes Windows writes.
    if (startsWith(bytes, "BM") && bytes.size() >= 18) {
        const auto byte = [&](int at) { return quint32(static_cast<unsigned char>(bytes[at])); };
        const quint32 header = byte(14) | byte(15) << 8 | byte(16) << 16 | byte(17) << 24;
        return header == 12 || header == 40 || header == 56 || header == 108 || header == 124;
    }
    return false;
}

// Markup at the start, past a byte-order mark and blanks.
Format markupFormat(const QByteArray &bytes)
{
    QByteArray start = bytes.left(4096);
    if (start.startsWith("\xEF\xBB\xBF"))
        start.remove(0, 3);
    start = start.trimmed().toLower();
    static const QByteArrayView html[] = {"<!doctype html", "<html", "<head", "<body", "<meta", "<!-- saved from"};
    for (const QByteArrayView tag : html) {
        if (start.startsWith(tag))
            return Format::WebPage;
    }
    if (start.startsWith("<?xml"))
        return start.contains("<html") ? Format::WebPage : Format::Xml;
    return Format::Text;
}

bool isUtf16(const QByteArray &bytes)
{
    return startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xFE\xFF");
}

// Russian letters by how often they come in text, in thousandths.
struct Frequency
{
    char16_t letter;
    double perMille;
};
constexpr Frequency russian[] = {
    {u'о', 109.7}, {u'е', 84.5}, {u'а', 80.1}, {u'и', 73.5}, {u'н', 67.0}, {u'т', 62.6}, {u'с', 54.7},
    {u'р', 47.3},  {u'в', 45.4}, {u'л', 44.0}, {u'к', 34.9}, {u'м', 32.1}, {u'д', 29.8}, {u'п', 28.1},
    {u'у', 26.2},  {u'я', 20.1}, {u'ы', 19.0}, {u'ь', 17.4}, {u'г', 17.0}, {u'з', 16.5}, {u'б', 15.9},
    {u'ч', 14.4},  {u'й', 12.1}, {u'х', 9.7},  {u'ж', 9.4},  {u'ш', 7.3},  {u'ю', 6.4},  {u'ц', 4.8},
    {u'щ', 3.6},   {u'э', 3.2},  {u'ф', 2.6},  {u'ъ', 0.4},  {u'ё', 0.4},
};
// What anything else beyond ASCII is worth: a sign, a box-drawing piece, a letter of another script.
constexpr double otherCharacter = 0.02;
// A capital straight after a small letter inside a word, as in «тЕСТ»: what wrong code pages make.
constexpr double capitalInsideWord = 0.5;

// How much like Russian the text is: the sum, over its characters beyond
// ASCII, of the log of how often each comes in Russian text. What tells one
// code page from another is the sum: the letters a wrong page garbles may be
// few (Mac Cyrillic and Windows-1251 differ in the capitals alone), yet in a
// test they are many.
struct Likeness
{
    double total = 0;
    qsizetype characters = 0;
};

Likeness russianLikeness(const QString &text)
{
    static const auto logOf = [] {
        std::array<double, 0x460 - 0x400> logs{};
        logs.fill(std::log(otherCharacter / 1000));
        for (const Frequency &f : russian)
            logs[size_t(f.letter - 0x400)] = std::log(f.perMille / 1000);
        return logs;
    }();
    Likeness likeness;
    QChar previous;
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            previous = c;
            continue;
        }
        ++likeness.characters;
        const char16_t lower = c.toLower().unicode();
        likeness.total += lower >= 0x400 && lower < 0x460 ? logOf[size_t(lower - 0x400)] : std::log(otherCharacter / 1000);
        if (c.isUpper() && previous.isLower())
            likeness.total += std::log(capitalInsideWord);
        previous = c;
    }
    return likeness;
}

// Fewer characters beyond ASCII than this are too few to tell a code page by.
constexpr qsizetype enoughCharacters = 40;
// How much likelier, in nats over the whole text, another code page must make
// it: the right page makes a test tens of times that likelier, a wrong one far less likely.
constexpr double plainlyLikelier = 25.0;

// The first few words of the text with letters beyond ASCII, as decode reads them.
QStringList firstWords(const QByteArray &bytes, QString (*decode)(CodePage, QByteArrayView), CodePage page,
                       const std::vector<qsizetype> &starts, const std::vector<qsizetype> &ends)
{
    QStringList words;
    for (size_t i = 0; i < starts.size(); ++i)
        words << (decode ? decode(page, QByteArrayView(bytes).sliced(starts[i], ends[i] - starts[i]))
                         : decodeWindows1251(QByteArrayView(bytes).sliced(starts[i], ends[i] - starts[i])));
    return words;
}

} // namespace

Format formatOf(const QByteArray &bytes)
{
    if (startsWith(bytes, "PK\x03\x04"))
        return zipFormat(bytes);
    if (startsWith(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return oldOfficeFormat(bytes);
    if (startsWith(bytes, "{\\rtf"))
        return Format::Rtf;
    if (startsWith(bytes, "%PDF-"))
        return Format::Pdf;
    if (isImage(bytes))
        return Format::Image;
    if (const Format markup = markupFormat(bytes); markup != Format::Text)
        return markup;
    if (!isUtf16(bytes) && bytes.contains('\0'))
        return Format::Binary;
    return Format::Text;
}

std::optional<OtherCodePage> otherCodePage(const QByteArray &bytes)
{
    const Likeness asRead = russianLikeness(decodeWindows1251(bytes));
    if (asRead.characters < enoughCharacters)
        return std::nullopt;
    std::optional<CodePage> best;
    double bestLikeness = asRead.total + plainlyLikelier;
    for (const CodePage page : otherCyrillicCodePages) {
        const Likeness likeness = russianLikeness(decodeCodePage(page, bytes));
        if (likeness.total > bestLikeness) {
            best = page;
            bestLikeness = likeness.total;
        }
    }
    if (!best)
        return std::nullopt;
    // Three words with letters beyond ASCII: runs of bytes between blanks and line ends.
    std::vector<qsizetype> starts;
    std::vector<qsizetype> ends;
    for (qsizetype i = 0; i < bytes.size() && starts.size() < 3;) {
        while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\t'))
            ++i;
        const qsizetype start = i;
        bool beyondAscii = false;
        while (i < bytes.size() && bytes[i] != ' ' && bytes[i] != '\r' && bytes[i] != '\n' && bytes[i] != '\t') {
            beyondAscii = beyondAscii || static_cast<unsigned char>(bytes[i]) >= 0x80;
            ++i;
        }
        if (beyondAscii && i - start <= 30) {
            starts.push_back(start);
            ends.push_back(i);
        }
    }
    return OtherCodePage{*best, firstWords(bytes, nullptr, *best, starts, ends),
                         firstWords(bytes, decodeCodePage, *best, starts, ends)};
}

namespace {

// The cells of a row as a spreadsheet writes it, blanks around each trimmed
// and empty ones at the end dropped (a short row is padded with separators).
// A cell opening with a double quote runs to the one that closes it, "" inside
// standing for one; none when a quote never closes on the line.
std::optional<QStringList> cellsOf(const QString &row, QChar separator)
{
    QStringList cells;
    qsizetype i = 0;
    for (;;) {
        QString cell;
        if (i < row.size() && row[i] == u'"') {
            bool closed = false;
            for (++i; i < row.size(); ++i) {
                if (row[i] != u'"') {
                    cell += row[i];
                } else if (i + 1 < row.size() && row[i + 1] == u'"') {
                    cell += u'"';
                    ++i;
                } else {
                    closed = true;
                    ++i;
                    break;
                }
            }
            if (!closed)
                return std::nullopt;
        }
        while (i < row.size() && row[i] != separator)
            cell += row[i++];
        cells << cell.trimmed();
        if (i >= row.size())
            break;
        ++i;
    }
    while (!cells.isEmpty() && cells.back().isEmpty())
        cells.removeLast();
    return cells;
}

bool isKeyCell(const QString &cell)
{
    return cell.size() == 1 && cell[0] >= u'1' && cell[0] <= u'4';
}

constexpr int questionCells = 6; // the text, four options, the key

bool isQuestionRow(const QStringList &cells)
{
    return cells.size() == questionCells && !cells.front().isEmpty() && isKeyCell(cells.back());
}

// A table of the separator: its rows, and whether every one is plain.
std::optional<Table> tableBy(const QStringList &lines, QChar separator)
{
    Table table{.separator = separator, .asLines = {}};
    std::vector<QStringList> asLines(size_t(lines.size()));
    int rows = 0;         // rows with any cell
    bool plain = true;    // every row a question, the title, the header or blank
    bool before = true;   // no question row yet
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<QStringList> cells = cellsOf(lines[i], separator);
        if (!cells) {
            ++rows;
            plain = false;
            continue;
        }
        if (cells->isEmpty())
            continue;
        const bool first = rows++ == 0;
        if (isQuestionRow(*cells)) {
            ++table.questions;
            before = false;
            asLines[size_t(i)] = *cells;
        } else if (first && cells->size() == 1) {
            table.title = i + 1;
            asLines[size_t(i)] = *cells;
        } else if (before && table.header == 0 && cells->size() >= 2 && !isKeyCell(cells->back())) {
            table.header = i + 1;
        } else {
            plain = false;
        }
    }
    // Most rows hold a question: the title's and the header's aside, two of three at least.
    const int others = rows - table.questions - (table.title > 0) - (table.header > 0);
    if (table.questions < 3 || table.questions < 2 * others)
        return std::nullopt;
    if (plain)
        table.asLines = std::move(asLines);
    return table;
}

} // namespace

std::optional<Table> tableOf(const QStringList &lines)
{
    std::optional<Table> best;
    for (const QChar separator : {u'\t', u';', u','}) {
        std::optional<Table> table = tableBy(lines, separator);
        if (table && (!best || table->questions > best->questions))
            best = std::move(table);
    }
    return best;
}

} // namespace Checker
