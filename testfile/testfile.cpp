#include "testfile.h"

#include "failure.h"
#include "nearmisses.h"

#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// No file at path: where the quiz looked, and what a teacher most likely meant there.
Failure notFound(const QString &path)
{
    const QFileInfo info(path);
    return Failure::notFound(path, info.absolutePath(), info.fileName() == TestFile::fileName
                                                            ? nearMisses(info.absoluteDir()) : std::vector<NearMiss>());
}

#ifdef Q_OS_UNIX

Failure::Reason notRegular(mode_t mode)
{
    if (S_ISDIR(mode))
        return Failure::Reason::Folder;
    if (S_ISFIFO(mode))
        return Failure::Reason::Pipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Failure::Reason::Device;
    if (S_ISSOCK(mode))
        return Failure::Reason::Socket;
    return Failure::Reason::NotRegular;
}

// The file could not be found out (stat) or opened: why.
Failure cannotRead(const QString &path, int error, bool opening)
{
    using Reason = Failure::Reason;
    switch (error) {
    case EACCES:
    case EPERM:
        return Failure(Failure::Kind::CannotRead, path, opening ? Reason::NoPermission : Reason::NoFolderAccess);
    case ELOOP:
        return Failure(Failure::Kind::CannotRead, path, Reason::LinkLoop);
    case ENOTDIR:
    case ENAMETOOLONG:
        return Failure(Failure::Kind::CannotRead, path, Reason::BadPath);
    case EIO:
        return Failure(Failure::Kind::CannotRead, path, Reason::InputOutput);
    case EMFILE:
    case ENFILE:
    case ENOMEM:
        return Failure(Failure::Kind::CannotRead, path, Reason::NoResources);
    default:
        return Failure(Failure::Kind::CannotRead, path, Reason::SystemError, error);
    }
}

qint64 nanoseconds(const struct timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

#ifdef Q_OS_DARWIN
#define TESTIROVANIE_MTIME st_mtimespec
#else
#define TESTIROVANIE_MTIME st_mtim
#endif

#endif // Q_OS_UNIX

} // namespace

const QString TestFile::fileName = QStringLiteral("тестирование.txt");

void TestFile::Open(const QString &path)
{
    m_name = path;
    openRegularFile();
    m_opened = identityNow();
    start();
}

void TestFile::Open(QIODevice &device, const QString &name)
{
    m_name = name;
    m_device = &device;
    m_opened = {device.size() - device.pos(), 0, 0, 0};
    start();
}

void TestFile::start()
{
    // The first block decides the encoding.
    QByteArray block = readBlock();
    m_decoder.emplace(block);
    m_buffer = m_decoder->decode(block, m_fileEnded);
}

#ifdef Q_OS_UNIX

void TestFile::openRegularFile()
{
    const QByteArray native = QFile::encodeName(m_name);
    struct stat found = {};
    if (::stat(native.constData(), &found) != 0) {
        // Only when the name leads nowhere is the file not there: a folder that
        // may not be searched hides a file that may well exist.
        if (errno == ENOENT)
            throw notFound(m_name);
        throw cannotRead(m_name, errno, false);
    }
    if (!S_ISREG(found.st_mode))
        throw Failure(Failure::Kind::CannotRead, m_name, notRegular(found.st_mode));
    // Without O_NONBLOCK a FIFO put in the file's place since the check would
    // hold open() until some writer came, which may be never.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw cannotRead(m_name, errno, true);
    struct stat opened = {};
    const bool statted = ::fstat(fd, &opened) == 0;
    const int error = errno;
    const int flags = ::fcntl(fd, F_GETFL);
    if (!statted || !S_ISREG(opened.st_mode) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        ::close(fd);
        throw statted ? Failure(Failure::Kind::CannotRead, m_name, notRegular(opened.st_mode))
                      : cannotRead(m_name, error, true);
    }
    if (!m_file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw cannotRead(m_name, EIO, true);
    }
}

TestFile::Identity TestFile::identityNow() const
{
    // The size and time of the open file show a change in place; the name's
    // device and inode show another file saved in its place.
    struct stat current = {};
    struct stat named = {};
    if (::fstat(m_file.handle(), &current) != 0)
        throw cannotRead(m_name, errno, false);
    if (::stat(QFile::encodeName(m_name).constData(), &named) != 0)
        return {}; // gone, or no longer reachable: not the file that was opened
    return {qint64(current.st_size), nanoseconds(current.TESTIROVANIE_MTIME), quint64(named.st_dev),
            quint64(named.st_ino)};
}

#else

void TestFile::openRegularFile()
{
    const QFileInfo info(m_name);
    if (!info.exists())
        throw notFound(m_name);
    if (info.isDir())
        throw Failure(Failure::Kind::CannotRead, m_name, Failure::Reason::Folder);
    if (!info.isFile())
        throw Failure(Failure::Kind::CannotRead, m_name, Failure::Reason::NotRegular);
    m_file.setFileName(m_name);
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Failure(Failure::Kind::CannotRead, m_name, Failure::Reason::NoPermissionOrBusy);
}

TestFile::Identity TestFile::identityNow() const
{
    QFileInfo info(m_name);
    info.setCaching(false);
    if (!info.exists())
        return {};
    return {m_file.size(), m_file.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch(), 0, 0};
}

#endif

QByteArray TestFile::readBlock()
{
    // A file read whole in the first block is never looked at again; bytes read already cannot change.
    if (m_device == &m_file && m_bytesRead > 0 && identityNow() != m_opened)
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
