#include "testwriter.h"

#include "failure.h"
#include "testfile.h"
#include "windows1251.h"

namespace Editor {

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n': case u'\v': case u'\f': case u'\r': case 0x0085: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

// How an item is written on its line, and what the quiz reads back from it.
struct Placed
{
    QString line;
    QString read;
};

// A field is quoted only where it must be: for a comma, for blanks at either
// end, which an unquoted field loses, and for a leading double quote, which
// would start a quoted field. Inside quotes a double quote cannot be written.
Placed field(const QString &value)
{
    const bool quoted = value.contains(u',')
        || (!value.isEmpty() && (TestFile::isBlank(value.front()) || TestFile::isBlank(value.back()) || value.front() == u'"'));
    if (!quoted)
        return {value, value};
    const QString inside = TestLayout::quotesAsGuillemets(value);
    return {u'"' + inside + u'"', inside};
}

// At most what a read keeps, never half of a surrogate pair.
QString kept(const QString &text)
{
    if (text.size() <= TestFile::longestKept)
        return text;
    qsizetype length = TestFile::longestKept;
    if (text[length - 1].isHighSurrogate())
        --length;
    return text.left(length);
}

} // namespace

QString singleLine(const QString &text)
{
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i])) {
            line += text[i];
            continue;
        }
        while (i + 1 < text.size() && isLineBreak(text[i + 1]))
            ++i;
        line += u' ';
    }
    return line;
}

Written write(const Test &test)
{
    Written result;
    QString text;
    for (int index = 0; index < TestLayout::itemCount; ++index) {
        const Item item = Item::at(index);
        const QString typed = test.text(item);
        const QString joined = singleLine(typed);
        // Half a character no encoding can hold: what the quiz's decoding makes of it.
        QString repaired = joined;
        TextDecoder::replaceLoneSurrogates(repaired);
        const QString cut = kept(repaired);
        const Placed placed = item.isField() ? field(cut) : Placed{cut, cut};
        const QString &line = placed.line;
        const QString &read = placed.read;
        const auto change = [&](Change::Kind kind) { result.changes.push_back({kind, item, typed, read}); };
        if (joined != typed)
            change(Change::Kind::LineBreaksJoined);
        if (repaired != joined)
            change(Change::Kind::BrokenCharacter);
        if (cut != repaired)
            change(Change::Kind::TooLong);
        if (read != cut)
            change(Change::Kind::QuotesAsGuillemets);
        text += line + QStringLiteral("\r\n");
        result.read << read;
    }

    QByteArray encoded;
    encoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const std::optional<char> byte = windows1251Byte(text[i])) {
            encoded += *byte;
            continue;
        }
        // An emoji is two code units, and two emoji can share one of them: named whole, or a half goes missing.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QStringView character = QStringView(text).sliced(i, pair ? 2 : 1);
        if (!result.outside1251.contains(character))
            result.outside1251 += character;
        i += pair;
    }
    // Without a byte-order mark the quiz guesses the encoding from the first
    // block: Windows-1251 letters can look like a mark («яю», «п»ї») or like
    // UTF-8 («РџСЂРёРІРµС‚»), and then only UTF-8 with its mark reads right.
    if (result.outside1251.isEmpty()) {
        QByteArray first = encoded.left(TestFile::blockSize);
        if (TextDecoder(first).encoding() == TextDecoder::Encoding::Windows1251) {
            result.bytes = encoded;
            result.encoding = TextDecoder::Encoding::Windows1251;
            return result;
        }
    }
    result.bytes = QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    result.encoding = TextDecoder::Encoding::Utf8;
    return result;
}

bool readsBackAsWritten(const QByteArray &bytes, const Written &written)
{
    TestFile file;
    try {
        file.Open(TestSource(FileBytes{TestFile::fileName, bytes}));
        if (written.read.size() != TestLayout::itemCount)
            return false;
        for (int index = 0; index < TestLayout::itemCount; ++index) {
            if (readItem(file, Item::at(index)) != written.read[index])
                return false;
        }
        return true;
    } catch (const Failure &) {
        return false;
    }
}

} // namespace Editor
