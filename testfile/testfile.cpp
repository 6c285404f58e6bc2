#include "testfile.h"

#include "failure.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr qint64 blockSize = 64 * 1024;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

const QString TestFile::fileName = QStringLiteral("тестирование.txt");

void TestFile::Open(const QString &path)
{
    m_name = path;
    const QFileInfo info(path);
    if (!info.exists())
        throw Failure(Failure::Kind::FileNotFound, m_name);
    m_file.setFileName(path);
    if (info.isDir() || !m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Failure(Failure::Kind::CannotRead, m_name);
    // The first block decides the encoding.
    QByteArray block = readBlock();
    m_decoder.emplace(block);
    m_buffer = m_decoder->decode(block, m_fileEnded);
}

QByteArray TestFile::readBlock()
{
    QByteArray block = m_file.read(blockSize);
    if (m_file.error() != QFileDevice::NoError)
        throw Failure(Failure::Kind::CannotRead, m_name);
    m_fileEnded = block.isEmpty();
    return block;
}

// Makes sure at least one unread character is in the buffer, reading and
// decoding further blocks as needed; false at the end of the file.
bool TestFile::available()
{
    while (m_pos >= m_buffer.size()) {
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

// Consumes characters up to, not including, the first of stops or the end of the file.
QString TestFile::takeUntil(QStringView stops)
{
    QString value;
    while (available()) {
        const QStringView rest = QStringView(m_buffer).sliced(m_pos);
        const auto stop = std::find_if(rest.begin(), rest.end(), [stops](QChar c) { return stops.contains(c); });
        const qsizetype length = stop - rest.begin();
        value += rest.first(length);
        m_line += rest.first(length).count(u'\n'); // a lone LF is inside the value, yet editors start a line there
        m_pos += length;
        if (stop != rest.end())
            break;
    }
    return value;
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
            takeUntil(u",\r"); // whatever follows the closing quote is dropped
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
