#include "testsource.h"

#include "failure.h"
#include "nearmisses.h"
#include "testfile.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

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

QString TestSource::name() const
{
    return bytes() ? bytes()->name : std::get<QString>(m_from);
}

FileBytes FileBytes::read(const QString &path, const Progress &progress)
{
    QFile file;
    openRegularFile(file, path);
    FileBytes read{path, {}, true};
    const qint64 size = file.size();
    // A block at a time, so that a slow disk shows its progress and can be stopped.
    while (read.bytes.size() < longest) {
        if (progress && !progress(read.bytes.size(), size))
            throw Stopped();
        const QByteArray block = file.read(std::min<qint64>(TestFile::blockSize, longest - read.bytes.size()));
        if (file.error() != QFileDevice::NoError)
            throw Failure(Failure::Kind::CannotRead, path, Failure::Reason::ReadError);
        if (block.isEmpty())
            return read;
        read.bytes += block;
    }
    char more = 0;
    read.whole = file.read(&more, 1) == 0;
    if (file.error() != QFileDevice::NoError)
        throw Failure(Failure::Kind::CannotRead, path, Failure::Reason::ReadError);
    return read;
}

#ifdef Q_OS_UNIX

void openRegularFile(QFile &file, const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat found = {};
    if (::stat(native.constData(), &found) != 0) {
        // Only when the name leads nowhere is the file not there: a folder that
        // may not be searched hides a file that may well exist.
        if (errno == ENOENT)
            throw notFound(path);
        throw cannotRead(path, errno, false);
    }
    if (!S_ISREG(found.st_mode))
        throw Failure(Failure::Kind::CannotRead, path, notRegular(found.st_mode));
    // Without O_NONBLOCK a FIFO put in the file's place since the check would
    // hold open() until some writer came, which may be never.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw cannotRead(path, errno, true);
    struct stat opened = {};
    const bool statted = ::fstat(fd, &opened) == 0;
    const int error = errno;
    const int flags = ::fcntl(fd, F_GETFL);
    if (!statted || !S_ISREG(opened.st_mode) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        ::close(fd);
        throw statted ? Failure(Failure::Kind::CannotRead, path, notRegular(opened.st_mode))
                      : cannotRead(path, error, true);
    }
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw cannotRead(path, EIO, true);
    }
}

FileIdentity identityOf(const QFile &file, const QString &path)
{
    // The size and time of the open file show a change in place; the name's
    // device and inode show another file saved in its place.
    struct stat current = {};
    struct stat named = {};
    if (::fstat(file.handle(), &current) != 0)
        throw cannotRead(path, errno, false);
    if (::stat(QFile::encodeName(path).constData(), &named) != 0)
        return {}; // gone, or no longer reachable: not the file that was opened
    return {qint64(current.st_size), nanoseconds(current.TESTIROVANIE_MTIME), quint64(named.st_dev),
            quint64(named.st_ino)};
}

#else

void openRegularFile(QFile &file, const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw notFound(path);
    if (info.isDir())
        throw Failure(Failure::Kind::CannotRead, path, Failure::Reason::Folder);
    if (!info.isFile())
        throw Failure(Failure::Kind::CannotRead, path, Failure::Reason::NotRegular);
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Failure(Failure::Kind::CannotRead, path, Failure::Reason::NoPermissionOrBusy);
}

FileIdentity identityOf(const QFile &file, const QString &path)
{
    QFileInfo info(path);
    info.setCaching(false);
    if (!info.exists())
        return {};
    return {file.size(), file.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch(), 0, 0};
}

#endif

