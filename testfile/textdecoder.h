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

private:
    qsizetype completeLength(QByteArrayView bytes) const;

    Encoding m_encoding = Encoding::Windows1251;
    QStringDecoder m_decoder;
    QByteArray m_pending;
};
