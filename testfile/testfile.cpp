#include "testfile.h"

#include "failure.h"
#include "nearmisses.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr qint64 blockSize = 64 * 1024;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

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

// "«e»", "«e» и «o»", "«e», «c» и «o»".
QString listed(const QStringList &items)
{
    return items.size() < 2 ? items.join(QString())
                            : items.first(items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" и ") + items.last();
}

// A near miss and what makes it another name: a name with a Latin letter reads
// just like the right one, so what differs is said, short enough for the box.
QString named(const NearMiss &miss)
{
    using Kind = NearMiss::Difference::Kind;
    static const size_t baseLetters = size_t(QFileInfo(TestFile::fileName).completeBaseName().size());
    const auto quoted = [&miss](Kind kind) {
        QStringList texts;
        for (const QString &text : miss.written(kind))
            texts << QStringLiteral("«%1»").arg(text);
        return listed(texts);
    };
    QStringList words;
    if (!miss.all(Kind::Transliterated).empty())
        words << QStringLiteral("имя латиницей");
    if (const size_t latin = miss.all(Kind::LatinLetter).size())
        words << (latin == 1 ? QStringLiteral("латинская %1 в имени") : QStringLiteral("латинские %1 в имени"))
                     .arg(quoted(Kind::LatinLetter));
    if (const size_t capitals = miss.all(Kind::Capital).size())
        words << (capitals == baseLetters ? QStringLiteral("имя заглавными буквами")
                  : (capitals == 1 ? QStringLiteral("заглавная %1") : QStringLiteral("заглавные %1")).arg(quoted(Kind::Capital)));
    for (const NearMiss::Difference &blank : miss.all(Kind::Blank)) {
        const QString where = blank.at == 0 ? QStringLiteral("в начале")
            : blank.at + blank.length == miss.name.size() ? QStringLiteral("в конце") : QStringLiteral("перед .txt");
        words << (blank.length == 1 ? QStringLiteral("пробел %1") : QStringLiteral("пробелы %1")).arg(where);
    }
    if (!miss.all(Kind::ExtensionCase).empty())
        words << QStringLiteral("%1 заглавными").arg(quoted(Kind::ExtensionCase));
    if (const size_t extra = miss.all(Kind::ExtensionTwice).size())
        words << (extra == 1 ? QStringLiteral(".txt два раза") : QStringLiteral(".txt несколько раз"));
    if (!miss.all(Kind::NoExtension).empty())
        words << QStringLiteral("нет .txt");
    return QStringLiteral("«%1» (%2)").arg(miss.name, words.join(QStringLiteral(", ")));
}

// Where the quiz looked for the file, and the files a teacher most likely meant, if any are there.
QString notFoundReason(const QString &path)
{
    const QFileInfo info(path);
    QString reason = QStringLiteral("программа ищет его в папке «%1»").arg(QDir::toNativeSeparators(info.absolutePath()));
    const std::vector<NearMiss> near = info.fileName() == TestFile::fileName ? nearMisses(info.absoluteDir())
                                                                             : std::vector<NearMiss>();
    QStringList names;
    for (const NearMiss &miss : near)
        names << named(miss);
    if (names.size() == 1)
        reason += QStringLiteral("; там есть похожий файл %1 — переименуйте его в «%2»").arg(names.front(), TestFile::fileName);
    else if (names.size() > 1)
        reason += QStringLiteral("; там есть похожие файлы %1 — переименуйте нужный в «%2»").arg(listed(names), TestFile::fileName);
    return reason;
}

#ifdef Q_OS_UNIX

QString notRegular(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("это папка, а не файл");
    if (S_ISFIFO(mode))
        return QStringLiteral("это не обычный файл, а канал");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("это не обычный файл, а устройство");
    if (S_ISSOCK(mode))
        return QStringLiteral("это не обычный файл, а сокет");
    return QStringLiteral("это не обычный файл");
}

// Why the file could not be found out (stat) or opened, in the pupil's words.
QString reasonFor(int error, bool opening)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return opening ? QStringLiteral("нет прав на чтение")
                       : QStringLiteral("нет доступа к папке, в которой он лежит");
    case ELOOP:
        return QStringLiteral("ссылки на него ведут по кругу");
    case ENOTDIR:
    case ENAMETOOLONG:
        return QStringLiteral("путь к нему неверен");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    case EMFILE:
    case ENFILE:
    case ENOMEM:
        return QStringLiteral("системе не хватает ресурсов");
    default:
        return QStringLiteral("системная ошибка %1").arg(error);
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
            throw Failure(Failure::Kind::FileNotFound, m_name, notFoundReason(m_name));
        throw Failure(Failure::Kind::CannotRead, m_name, reasonFor(errno, false));
    }
    if (!S_ISREG(found.st_mode))
        throw Failure(Failure::Kind::CannotRead, m_name, notRegular(found.st_mode));
    // Without O_NONBLOCK a FIFO put in the file's place since the check would
    // hold open() until some writer came, which may be never.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw Failure(Failure::Kind::CannotRead, m_name, reasonFor(errno, true));
    struct stat opened = {};
    const bool statted = ::fstat(fd, &opened) == 0;
    const int error = errno;
    const int flags = ::fcntl(fd, F_GETFL);
    if (!statted || !S_ISREG(opened.st_mode) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        ::close(fd);
        throw Failure(Failure::Kind::CannotRead, m_name,
                      statted ? notRegular(opened.st_mode) : reasonFor(error, true));
    }
    if (!m_file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw Failure(Failure::Kind::CannotRead, m_name, reasonFor(EIO, true));
    }
}

TestFile::Identity TestFile::identityNow() const
{
    // The size and time of the open file show a change in place; the name's
    // device and inode show another file saved in its place.
    struct stat current = {};
    struct stat named = {};
    if (::fstat(m_file.handle(), &current) != 0)
        throw Failure(Failure::Kind::CannotRead, m_name, reasonFor(errno, false));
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
        throw Failure(Failure::Kind::FileNotFound, m_name, notFoundReason(m_name));
    if (info.isDir())
        throw Failure(Failure::Kind::CannotRead, m_name, QStringLiteral("это папка, а не файл"));
    if (!info.isFile())
        throw Failure(Failure::Kind::CannotRead, m_name, QStringLiteral("это не обычный файл"));
    m_file.setFileName(m_name);
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Failure(Failure::Kind::CannotRead, m_name, QStringLiteral("нет прав на чтение, или файл занят"));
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
    // A file read whole in the first block is never looked at again.
    if (m_bytesRead > 0 && identityNow() != m_opened)
        throw Failure(Failure::Kind::ChangedDuringTest, m_name);
    QByteArray block = m_file.read(blockSize);
    if (m_file.error() != QFileDevice::NoError)
        throw Failure(Failure::Kind::CannotRead, m_name, QStringLiteral("ошибка чтения с диска"));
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
