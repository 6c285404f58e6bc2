#pragma once

#include <QByteArray>
#include <QStringDecoder>

// Turns the test file's bytes into text, block by block. The encoding is decided
// once, from the first block: a byte-order mark decides; without one the text is
// UTF-8 when that block is valid UTF-8 with at least one non-ASCII character,
// and Windows-1251 otherwise. A block is never decoded cut inside a character:
// an incomplete tail waits for the next block, or for the end of the file.
class TextDecoder
{
public:
    enum class Encoding { Windows1251, Utf8, Utf16LE, Utf16BE };

    // Decides the encoding from the first block and drops its byte-order mark.
    explicit TextDecoder(QByteArray &firstBlock);

    Encoding encoding() const noexcept { return m_encoding; }

    // Decodes the next block; with atEnd, whatever incomplete tail is left too.
    QString decode(QByteArrayView block, bool atEnd);

    // Passes over the next block without decoding it, up to the first character
    // that is one of stops (all of them ASCII): true when one was found, and then
    // the bytes from it on wait for the next decode. Gives the same position as
    // decoding and searching would: in UTF-8 an ASCII byte is always a character
    // of its own, even after a broken sequence. With atEnd and no stop, nothing
    // of the field is left to decode. Adds the lone LFs passed over to lineFeeds:
    // they end no read, but editors start a line at each.
    bool skipUntil(QByteArrayView block, QStringView stops, bool atEnd, qint64 &lineFeeds);

    // A surrogate without its partner, which Qt's UTF-16 decoder hands on as it
    // is (no character, and invalid text to a screen reader), as U+FFFD, which
    // a broken UTF-8 sequence becomes too.
    static void replaceLoneSurrogates(QString &text);

private:
    qsizetype completeLength(QByteArrayView bytes) const;

    Encoding m_encoding = Encoding::Windows1251;
    QStringDecoder m_decoder;
    QByteArray m_pending;
};
