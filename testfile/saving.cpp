#include "saving.h"

#include "failure.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Saving {

namespace {

using Reason = Failure::Reason;

constexpr qint64 blockSize = 64 * 1024;

// A failure of the system, by its own number: errno, or GetLastError on Windows.
struct SystemFailure
{
    int code;
};

#ifdef Q_OS_WIN

using Handle = HANDLE;
const Handle noHandle = INVALID_HANDLE_VALUE;

int lastError()
{
    return int(GetLastError());
}

const wchar_t *native(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

Reason reasonFor(int error)
{
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return Reason::NoSpace;
    case ERROR_ACCESS_DENIED:
        return Reason::NoWritePermission;
    case ERROR_WRITE_PROTECT:
        return Reason::ReadOnlyMedium;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_DIRECTORY:
        return Reason::FolderGone;
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_NETNAME_DELETED:
    case ERROR_BAD_NETPATH:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_GEN_FAILURE:
    case ERROR_CRC:
        return Reason::MediumGone;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return Reason::Busy;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_NAME:
        return Reason::BadPath;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_TOO_MANY_OPEN_FILES:
        return Reason::NoResources;
    default:
        return Reason::SystemError;
    }
}

#else

using Handle = int;
const Handle noHandle = -1;

int lastError()
{
    return errno;
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

Reason reasonFor(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return Reason::NoSpace;
    case EACCES:
    case EPERM:
        return Reason::NoWritePermission;
    case EROFS:
        return Reason::ReadOnlyMedium;
    case ENOENT:
    case ENOTDIR:
        return Reason::FolderGone;
    case EIO:
    case ENODEV:
    case ENXIO:
    case ESTALE:
        return Reason::MediumGone;
    case EBUSY:
    case ETXTBSY:
        return Reason::Busy;
    case ENAMETOOLONG:
    case ELOOP:
        return Reason::BadPath;
    case EMFILE:
    case ENFILE:
    case ENOMEM:
        return Reason::NoResources;
    default:
        return Reason::SystemError;
    }
}

#endif

// One open file, by the system's own calls, so that each failure keeps the
// system's number, which tells a full disk from a removed one. Closed when it
// goes, if close() was not called; close() tells whether the bytes got there.
class NativeFile
{
public:
    NativeFile() = default;
    NativeFile(const NativeFile &) = delete;
    NativeFile &operator=(const NativeFile &) = delete;
    ~NativeFile()
    {
        if (m_handle != noHandle) {
#ifdef Q_OS_WIN
            CloseHandle(m_handle);
#else
            ::close(m_handle);
#endif
        }
    }

    // A new file, never one that is there already.
    void createNew(const QString &path)
    {
#ifdef Q_OS_WIN
        m_handle = CreateFileW(native(path), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
#else
        m_handle = ::open(native(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
#endif
        if (m_handle == noHandle)
            throw SystemFailure{lastError()};
    }

    // A regular file, for reading; without waiting on a FIFO or a device put in its place.
    void openForReading(const QString &path)
    {
#ifdef Q_OS_WIN
        m_handle = CreateFileW(native(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_handle == noHandle)
            throw SystemFailure{lastError()};
        if (GetFileType(m_handle) != FILE_TYPE_DISK)
            throw SystemFailure{ERROR_INVALID_FUNCTION};
#else
        m_handle = ::open(native(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (m_handle == noHandle)
            throw SystemFailure{lastError()};
        struct stat opened = {};
        if (::fstat(m_handle, &opened) != 0)
            throw SystemFailure{lastError()};
        if (!S_ISREG(opened.st_mode))
            throw SystemFailure{EINVAL};
        const int flags = ::fcntl(m_handle, F_GETFL);
        if (flags < 0 || ::fcntl(m_handle, F_SETFL, flags & ~O_NONBLOCK) < 0)
            throw SystemFailure{lastError()};
#endif
    }

    void write(const char *data, qint64 size)
    {
        while (size > 0) {
#ifdef Q_OS_WIN
            DWORD written = 0;
            const DWORD chunk = DWORD(std::min<qint64>(size, blockSize));
            if (!WriteFile(m_handle, data, chunk, &written, nullptr))
                throw SystemFailure{lastError()};
            if (written == 0)
                throw SystemFailure{ERROR_DISK_FULL};
#else
            const ssize_t written = ::write(m_handle, data, size_t(std::min<qint64>(size, blockSize)));
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                throw SystemFailure{lastError()};
            if (written == 0)
                throw SystemFailure{ENOSPC};
#endif
            data += written;
            size -= qint64(written);
        }
    }

    // Up to size bytes; 0 at the end of the file.
    qint64 read(char *data, qint64 size)
    {
        for (;;) {
#ifdef Q_OS_WIN
            DWORD got = 0;
            if (!ReadFile(m_handle, data, DWORD(std::min<qint64>(size, blockSize)), &got, nullptr))
                throw SystemFailure{lastError()};
            return qint64(got);
#else
            const ssize_t got = ::read(m_handle, data, size_t(std::min<qint64>(size, blockSize)));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw SystemFailure{lastError()};
            return qint64(got);
#endif
        }
    }

    // The bytes on the disk itself, not only in the system's memory.
    void sync()
    {
#ifdef Q_OS_WIN
        if (!FlushFileBuffers(m_handle))
            throw SystemFailure{lastError()};
#else
        if (::fsync(m_handle) != 0)
            throw SystemFailure{lastError()};
#endif
    }

    // The permissions of the file at path, which the new one takes in its place.
    void takePermissionsOf(const QString &path)
    {
#ifdef Q_OS_WIN
        Q_UNUSED(path); // a file's rights on Windows belong to its folder's
#else
        struct stat old = {};
        if (::stat(native(path).constData(), &old) == 0 && ::fchmod(m_handle, old.st_mode & 07777) != 0)
            throw SystemFailure{lastError()};
#endif
    }

    void close()
    {
        const Handle handle = std::exchange(m_handle, noHandle);
#ifdef Q_OS_WIN
        if (!CloseHandle(handle))
            throw SystemFailure{lastError()};
#else
        if (::close(handle) != 0 && errno != EINTR)
            throw SystemFailure{lastError()};
#endif
    }

private:
    Handle m_handle = noHandle;
};

// What stands at a path before anything is opened there.
enum class Found { Nothing, RegularFile, ReadOnlyFile };

// Throws a Failure of kind, naming named, for what no file can be written
// over, or for a path that leads nowhere.
Found look(const QString &path, Failure::Kind kind, const QString &named)
{
#ifdef Q_OS_WIN
    const DWORD attributes = GetFileAttributesW(native(path));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const int error = lastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return Found::Nothing;
        throw Failure(kind, named, reasonFor(error), error);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        throw Failure(kind, named, Reason::Folder);
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        throw Failure(kind, named, Reason::Device);
    return attributes & FILE_ATTRIBUTE_READONLY ? Found::ReadOnlyFile : Found::RegularFile;
#else
    struct stat found = {};
    if (::stat(native(path).constData(), &found) != 0) {
        const int error = lastError();
        if (error == ENOENT) {
            // No file there: but is there a folder for one?
            struct stat folder = {};
            if (::stat(native(QFileInfo(path).absolutePath()).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode))
                throw Failure(kind, named, Reason::FolderGone);
            return Found::Nothing;
        }
        throw Failure(kind, named, reasonFor(error), error);
    }
    if (S_ISDIR(found.st_mode))
        throw Failure(kind, named, Reason::Folder);
    if (S_ISFIFO(found.st_mode))
        throw Failure(kind, named, Reason::Pipe);
    if (S_ISCHR(found.st_mode) || S_ISBLK(found.st_mode))
        throw Failure(kind, named, Reason::Device);
    if (S_ISSOCK(found.st_mode))
        throw Failure(kind, named, Reason::Socket);
    if (!S_ISREG(found.st_mode))
        throw Failure(kind, named, Reason::NotRegular);
    return ::access(native(path).constData(), W_OK) == 0 || errno != EACCES ? Found::RegularFile : Found::ReadOnlyFile;
#endif
}

// Where a link leads, when path is one: the file to replace, so that the link stays.
QString followed(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? QFileInfo(info.symLinkTarget()).absoluteFilePath() : target;
}

// A name beside path that no file has, for the new bytes until they take its place.
QString siblingOf(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral(".%1.%2").arg(info.fileName()).arg(
        QRandomGenerator::global()->generate() & 0xFFFFFF, 6, 16, QLatin1Char('0')));
}

void removeFile(const QString &path) noexcept
{
#ifdef Q_OS_WIN
    DeleteFileW(native(path));
#else
    ::unlink(native(path).constData());
#endif
}

// The file at from takes the place of the one at to, in one step.
void rename(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    if (!MoveFileExW(native(from), native(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw SystemFailure{lastError()};
#else
    if (::rename(native(from).constData(), native(to).constData()) != 0)
        throw SystemFailure{lastError()};
#endif
}

// Makes the file beside target by write(file), reads it back through check,
// and puts it in target's place; removes it again when anything fails. With
// keepPermissions it takes those of the file it replaces.
template<class Write, class Check>
void writeBeside(const QString &target, Failure::Kind kind, const QString &named, bool keepPermissions, Write &&write,
                 Check &&check)
{
    QString sibling;
    NativeFile file;
    try {
        for (int attempt = 0;; ++attempt) {
            sibling = siblingOf(target);
            try {
                file.createNew(sibling);
                break;
            } catch (const SystemFailure &failure) {
#ifdef Q_OS_WIN
                const bool taken = failure.code == ERROR_FILE_EXISTS || failure.code == ERROR_ALREADY_EXISTS;
#else
                const bool taken = failure.code == EEXIST;
#endif
                sibling.clear();
                if (!taken || attempt == 100)
                    throw;
            }
        }
        write(file);
        if (keepPermissions)
            file.takePermissionsOf(target);
        file.sync();
        file.close();
        NativeFile written;
        written.openForReading(sibling);
        check(written);
        written.close();
        rename(sibling, target);
    } catch (const SystemFailure &failure) {
        if (!sibling.isEmpty())
            removeFile(sibling);
        throw Failure(kind, named, reasonFor(failure.code), failure.code);
    } catch (...) {
        if (!sibling.isEmpty())
            removeFile(sibling);
        throw;
    }
}

} // namespace

void checkTarget(const QString &path)
{
    look(followed(path), Failure::Kind::CannotSave, path);
}

void replace(const QString &path, const QByteArray &bytes, const ReadBack &check)
{
    const QString target = followed(path);
    if (look(target, Failure::Kind::CannotSave, path) == Found::ReadOnlyFile)
        throw Failure(Failure::Kind::CannotSave, path, Reason::ReadOnlyFile);
    writeBeside(
        target, Failure::Kind::CannotSave, path, true,
        [&](NativeFile &file) { file.write(bytes.constData(), bytes.size()); },
        [&](NativeFile &written) {
            QByteArray readBack;
            QByteArray block(blockSize, Qt::Uninitialized);
            while (const qint64 got = written.read(block.data(), block.size())) {
                readBack.append(block.constData(), got);
                if (readBack.size() > bytes.size())
                    break;
            }
            if (readBack != bytes)
                throw Failure(Failure::Kind::CannotSave, path, Reason::ReadBackDiffers);
            if (check)
                check(readBack);
        });
}

void backUp(const QString &path, const QString &backup)
{
    const Failure::Kind kind = Failure::Kind::CannotBackUp;
    if (look(path, kind, backup) == Found::Nothing)
        return; // nothing there to keep
    const QString target = followed(backup);
    if (look(target, kind, backup) == Found::ReadOnlyFile) {
        // A backup is ours to replace, and an older version of this program left them read-only.
#ifdef Q_OS_WIN
        SetFileAttributesW(native(target), FILE_ATTRIBUTE_NORMAL);
#endif
    }
    QByteArray block(blockSize, Qt::Uninitialized);
    QByteArray other(blockSize, Qt::Uninitialized);
    writeBeside(
        target, kind, backup, false,
        [&](NativeFile &file) {
            NativeFile original;
            original.openForReading(path);
            while (const qint64 got = original.read(block.data(), block.size()))
                file.write(block.constData(), got);
            original.close();
        },
        [&](NativeFile &written) {
            // The copy against the file once more, a block at a time: it may be large.
            NativeFile original;
            original.openForReading(path);
            for (;;) {
                const qint64 got = original.read(block.data(), block.size());
                qint64 copied = 0;
                while (copied < got) {
                    const qint64 more = written.read(other.data() + copied, got - copied);
                    if (more == 0)
                        break;
                    copied += more;
                }
                if (copied != got || QByteArrayView(block).first(got) != QByteArrayView(other).first(got))
                    throw Failure(kind, backup, Reason::ReadBackDiffers);
                if (got == 0) {
                    if (written.read(other.data(), 1) != 0)
                        throw Failure(kind, backup, Reason::ReadBackDiffers);
                    break;
                }
            }
            original.close();
        });
}

} // namespace Saving
