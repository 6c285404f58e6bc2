#include "textdecoder.h"

#include "windows1251.h"

#include <algorithm>

namespace {

constexpr auto decoderFlags = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

// Where an incomplete UTF-8 sequence at the end of bytes begins, or bytes.size().
qsizetype completeUtf8Length(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype i = size - 1; i >= 0 && i >= size - 4; --i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if ((b & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for its lead
        const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return i + length > size ? i : size;
    }
    return size;
}

// Whole UTF-16 code units, and never a high surrogate without its partner.
qsizetype completeUtf16Length(QByteArrayView bytes, bool bigEndian)
{
    qsizetype size = bytes.size() & ~qsizetype(1);
    if (size >= 2) {
        const auto high = static_cast<unsigned char>(bytes[size - (bigEndian ? 2 : 1)]);
        if (high >= 0xD8 && high <= 0xDB)
            size -= 2;
    }
    return size;
}

// The first byte of bytes that is one of stops, or -1.
qsizetype firstByteOf(QByteArrayView bytes, QStringView stops)
{
    qsizetype first = -1;
    for (const QChar stop : stops) {
        const QByteArrayView searched = first < 0 ? bytes : bytes.first(first);
        const qsizetype at = searched.indexOf(char(stop.unicode()));
        if (at >= 0)
            first = at;
    }
    return first;
}

// The first whole UTF-16 code unit of bytes (aligned at its start) that is one
// of stops, as a byte offset, or -1.
qsizetype firstUnitOf(QByteArrayView bytes, QStringView stops, bool bigEndian)
{
    qsizetype first = -1;
    for (const QChar stop : stops) {
        const char low = char(stop.unicode());
        const QByteArrayView searched = first < 0 ? bytes : bytes.first(first);
        for (qsizetype from = 0;;) {
            const qsizetype at = searched.indexOf(low, from);
            if (at < 0)
                break;
            const qsizetype unit = bigEndian ? at - 1 : at;
            const qsizetype high = bigEndian ? at - 1 : at + 1;
            if (unit >= 0 && unit % 2 == 0 && high < bytes.size() && bytes[high] == 0) {
                first = unit;
                break;
            }
            from = at + 1;
        }
    }
    return first;
}

} // namespace

void TextDecoder::replaceLoneSurrogates(QString &text)
{
    QChar *const begin = text.data();
    QChar *const end = begin + text.size();
    for (QChar *c = begin; c != end; ++c) {
        if (c->isHighSurrogate() && c + 1 != end && c[1].isLowSurrogate())
            ++c;
        else if (c->isSurrogate())
            *c = QChar::ReplacementCharacter;
    }
}

TextDecoder::TextDecoder(QByteArray &firstBlock)
{
    QStringConverter::Encoding qtEncoding = QStringConverter::Utf8;
    qsizetype markLength = 0;
    if (firstBlock.startsWith("\xEF\xBB\xBF")) {
        m_encoding = Encoding::Utf8;
        markLength = 3;
    } else if (firstBlock.startsWith("\xFF\xFE")) {
        m_encoding = Encoding::Utf16LE;
        qtEncoding = QStringConverter::Utf16LE;
        markLength = 2;
    } else if (firstBlock.startsWith("\xFE\xFF")) {
        m_encoding = Encoding::Utf16BE;
        qtEncoding = QStringConverter::Utf16BE;
        markLength = 2;
    } else {
        const QByteArrayView whole(firstBlock.constData(), completeUtf8Length(firstBlock));
        const bool nonAscii = std::any_of(whole.begin(), whole.end(), [](char c) { return c & 0x80; });
        m_encoding = nonAscii && whole.isValidUtf8() ? Encoding::Utf8 : Encoding::Windows1251;
    }
    firstBlock.remove(0, markLength);
    if (m_encoding != Encoding::Windows1251)
        m_decoder = QStringDecoder(qtEncoding, decoderFlags);
}

qsizetype TextDecoder::completeLength(QByteArrayView bytes) const
{
    switch (m_encoding) {
    case Encoding::Windows1251:
        return bytes.size();
    case Encoding::Utf8:
        return completeUtf8Length(bytes);
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        return completeUtf16Length(bytes, m_encoding == Encoding::Utf16BE);
    }
    Q_UNREACHABLE();
}

QString TextDecoder::decode(QByteArrayView block, bool atEnd)
{
    m_pending.append(block);
    const qsizetype length = atEnd ? m_pending.size() : completeLength(m_pending);
    const bool utf16 = m_encoding == Encoding::Utf16LE || m_encoding == Encoding::Utf16BE;
    const bool strayByte = utf16 && length % 2; // only at the end of the file
    const QByteArrayView whole(m_pending.constData(), length - strayByte);
    QString text = m_encoding == Encoding::Windows1251 ? decodeWindows1251(whole) : m_decoder.decode(whole);
    if (utf16)
        replaceLoneSurrogates(text);
    if (strayByte)
        text += QChar::ReplacementCharacter; // as a cut UTF-8 sequence shows
    m_pending.remove(0, length);
    return text;
}

bool TextDecoder::skipUntil(QByteArrayView block, QStringView stops, bool atEnd, qint64 &lineFeeds)
{
    qsizetype at = -1;
    if (m_encoding == Encoding::Utf16LE || m_encoding == Encoding::Utf16BE) {
        // Code units count from the start of the text, so a byte carried over
        // from the last block pairs with the first of this one.
        const bool bigEndian = m_encoding == Encoding::Utf16BE;
        m_pending.append(block);
        at = firstUnitOf(m_pending, stops, bigEndian);
        const qsizetype passed = at >= 0 ? at : m_pending.size() & ~qsizetype(1);
        for (qsizetype unit = 0; unit + 1 < passed; unit += 2)
            lineFeeds += m_pending[unit + bigEndian] == '\n' && m_pending[unit + !bigEndian] == 0;
        if (at >= 0)
            m_pending.remove(0, at);
        else if (atEnd)
            m_pending.clear();
        else
            m_pending.remove(0, m_pending.size() & ~qsizetype(1));
        return at >= 0;
    }
    // What an unfinished sequence held back belongs to the characters passed over.
    at = firstByteOf(block, stops);
    lineFeeds += (at >= 0 ? block.first(at) : block).count('\n'); // no byte of a longer character is an LF
    m_pending = at >= 0 ? block.sliced(at).toByteArray() : QByteArray();
    return at >= 0;
}
