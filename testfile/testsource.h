#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <variant>

// Where a test is read from. The quiz reads its file by its path as the run
// goes, a block at a time, whatever its size. The checker and the editor
// judge a file by its bytes, read once and in one go, as far as any test can
// reach: the findings, the screens drawn and the fields of the form all come
// from those same bytes, so a file that changes meanwhile is never judged in
// two versions, and nothing is written anywhere to draw a screen.

// The bytes of a file as a judgement reads them: from its start, at most longest.
struct FileBytes
{
    // A test is a few kilobytes; a file far longer is read no further.
    static constexpr qint64 longest = 4 * 1024 * 1024;

    QString name;     // the file's path, as messages name it
    QByteArray bytes;
    bool whole = true; // false when the file goes on past longest

    // Says how far reading has come, of how much; false stops it.
    using Progress = std::function<bool(qint64 read, qint64 size)>;
    // What read() throws when progress stops it.
    struct Stopped
    {
    };

    // The one opening of the file at path for a judgement. Only a regular file
    // is read (a link to one will do). Throws Failure, or Stopped.
    static FileBytes read(const QString &path, const Progress &progress = {});
};

// What a run of the quiz reads: the file at a path, or bytes read already.
class TestSource
{
public:
    explicit TestSource(const QString &path) : m_from(path) {}
    explicit TestSource(FileBytes bytes) : m_from(std::move(bytes)) {}

    // The file's name, as messages give it.
    QString name() const;
    // The bytes, when they were read already; else none: the file is read by its path.
    const FileBytes *bytes() const { return std::get_if<FileBytes>(&m_from); }

private:
    std::variant<QString, FileBytes> m_from;
};

// What tells one version of a file from another.
struct FileIdentity
{
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds, or milliseconds where that is all there is
    quint64 device = 0;  // where the name leads; 0 where the system does not say
    quint64 inode = 0;
    bool operator==(const FileIdentity &) const = default;
};

// Opens the regular file at path for reading into file, never waiting on a
// FIFO or a device put in its place. Throws Failure: FileNotFound, with the
// near misses of the quiz's name in its folder, or CannotRead with the reason.
void openRegularFile(QFile &file, const QString &path);

// The open file as it is now, and whether its name still leads to it: none
// when the name leads nowhere.
FileIdentity identityOf(const QFile &file, const QString &path);
