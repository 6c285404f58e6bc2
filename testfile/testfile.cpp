#include "testfile.h"

#include "failure.h"
#include "testsource.h"

#include <algorithm>

namespace {

// Where the first of stops is in text, or text.size().
qsizetype firstOf(QStringView text, QStringView stops)
{
    qsizetype first = text.size();
    for (const QChar stop : stops) {
        const qsizetype at = text.first(first).indexOf(stop);
        if (at >= 0)
            first = at;
    }
    return first;
}

} // namespace

const QString TestFile::fileName = QStringLiteral("тестирование.txt");

void TestFile::Open(const TestSource &source)
{
    m_name = source.name();
    if (const FileBytes *read = source.bytes()) {
        m_bytes.setData(read->bytes);
        m_bytes.open(QIODevice::ReadOnly);
        m_device = &m_bytes;
        m_whole = read->whole;
        m_opened = {read->bytes.size(), 0, 0, 0};
    } else {
        openRegularFile(m_file, m_name);
        m_opened = identityOf(m_file, m_name);
    }
    start();
}

void TestFile::start()
{
    // The first block decides the encoding.
    QByteArray block = readBlock();
    m_decoder.emplace(block);
    m_buffer = m_decoder->decode(block, m_fileEnded);
}

QByteArray TestFile::readBlock()
{
    // A file read whole in the first block is never looked at again; bytes read already cannot change.
    if (m_device == &m_file && m_bytesRead > 0 && identityOf(m_file, m_name) != m_opened)
        throw Failure(Failure::Kind::ChangedDuringTest, m_name);
    QByteArray block = m_device->read(blockSize);
    if (m_device == &m_file && m_file.error() != QFileDevice::NoError)
        throw Failure(Failure::Kind::CannotRead, m_name, Failure::Reason::ReadError);
    m_bytesRead += block.size();
    // A short read of a regular file is its end; the size confirms it.
    m_fileEnded = block.isEmpty() || (block.size() < blockSize && m_bytesRead >= m_opened.size);
    return block;
}

// Makes sure at least one unread character is in the buffer, reading and
// decoding further blocks as needed; false at the end of the file.
bool TestFile::available()
{
    while (m_pos >= m_buffer.size()) {
        if (m_fileEnded && !m_whole)
            throw Failure(Failure::Kind::NotReadWhole, m_name);
        if (m_fileEnded)
            return false;
        const QByteArray block = readBlock();
        m_buffer = m_decoder->decode(block, m_fileEnded);
        m_pos = 0;
    }
    return true;
}

void TestFile::requireMore()
{
    if (!available())
        throw Failure(Failure::Kind::PastEnd, m_name);
}

// Consumes characters up to, not including, the first of stops or the end of
// the file, and keeps the first longestKept of them.
QString TestFile::takeUntil(QStringView stops)
{
    QString value;
    while (available()) {
        const QStringView rest = QStringView(m_buffer).sliced(m_pos);
        const qsizetype length = firstOf(rest, stops);
        const qsizetype room = longestKept - value.size();
        if (length > room) {
            value += rest.first(room);
            m_line += rest.first(room).count(u'\n');
            m_pos += room;
            if (!value.isEmpty() && value.back().isHighSurrogate())
                value.chop(1); // half a character shows as none
            skipUntil(stops);
            break;
        }
        value += rest.first(length);
        m_line += rest.first(length).count(u'\n'); // a lone LF is inside the value, yet editors start a line there
        m_pos += length;
        if (length < rest.size())
            break;
    }
    return value;
}

// Consumes characters up to, not including, the first of stops or the end of
// the file, keeping none: later blocks are searched as bytes, never decoded.
void TestFile::skipUntil(QStringView stops)
{
    const QStringView rest = QStringView(m_buffer).sliced(m_pos);
    const qsizetype length = firstOf(rest, stops);
    m_line += rest.first(length).count(u'\n');
    m_pos += length;
    if (m_pos < m_buffer.size())
        return;
    m_buffer.clear();
    m_pos = 0;
    while (!m_fileEnded) {
        const QByteArray block = readBlock();
        if (m_decoder->skipUntil(block, stops, m_fileEnded, m_line)) {
            m_buffer = m_decoder->decode({}, m_fileEnded);
            return;
        }
    }
}

void TestFile::endLine()
{
    m_lastEnd = End::FileEnd;
    if (available() && m_buffer[m_pos] == u'\r') {
        ++m_pos;
        if (available() && m_buffer[m_pos] == u'\n')
            ++m_pos;
        ++m_line;
        m_lastEnd = End::LineEnd;
    }
}

void TestFile::endField()
{
    if (available() && m_buffer[m_pos] == u',') {
        ++m_pos;
        m_lastEnd = End::Comma;
    } else {
        endLine();
    }
}

QString TestFile::ReadLine()
{
    requireMore();
    QString value = takeUntil(u"\r");
    endLine();
    return value;
}

QString TestFile::ReadField()
{
    requireMore();
    while (available() && isBlank(m_buffer[m_pos]))
        ++m_pos;
    if (available() && m_buffer[m_pos] == u'"') {
        ++m_pos;
        QString value = takeUntil(u"\"\r");
        if (available() && m_buffer[m_pos] == u'"') {
            ++m_pos;
            skipUntil(u",\r"); // whatever follows the closing quote is dropped
        }
        endField();
        return value;
    }
    QString value = takeUntil(u",\r");
    endField();
    while (!value.isEmpty() && isBlank(value.back()))
        value.chop(1);
    return value;
}

QString readItem(TestFile &file, Item item)
{
    if (file.atEnd())
        throw Failure::missingItem(file.name(), item);
    return item.isField() ? file.ReadField() : file.ReadLine();
}
