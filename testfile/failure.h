#pragma once

#include "item.h"
#include "nearmisses.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <vector>

// Words as Russian lists them, for every program's wording: "2", "2 и 7",
// "1, 2 и 7"; quoted, each in «»: "«e»", "«e» и «o»".
QString listed(const QStringList &items);
QString quoted(const QStringList &texts);
// The longest beginning of text of at most length code units that ends
// between two characters as a reader sees them: never half of an emoji, nor a
// letter without its accent.
QString wholeCharacters(const QString &text, qsizetype length);

// The program's one kind of failure. It is thrown where the failure happens and
// travels up untouched to the single place that reports it to the user. It
// holds what failed as data; message() is the one place that words it.
class Failure : public std::exception
{
public:
    enum class Kind {
        FileNotFound,      // no file of that name
        CannotRead,        // it is there, but is no regular file, is forbidden or unreadable
        PastEnd,           // a read found the end of the file
        ChangedDuringTest, // the file is not the one that was opened: two versions would mix
        NotReadWhole,      // the file goes on past what a judgement reads of it (FileBytes::longest)
        CannotSave,        // a file could not be written; the old one is as it was
        CannotBackUp,      // the backup of a file could not be made; the file is as it was
        OutOfMemory,       // never thrown by the reader: what the report says of std::bad_alloc
        Unexpected,        // never thrown by the reader: what it says of any other exception
    };

    // Why a file cannot be read, where the kind alone does not say it.
    enum class Reason {
        None,
        Folder,             // the name is a folder's
        Pipe,               // not a regular file but a FIFO,
        Device,             // a device,
        Socket,             // a socket,
        NotRegular,         // or something else
        NoPermission,       // no right to read it
        NoFolderAccess,     // no right to search the folder it is in
        NoPermissionOrBusy, // Windows does not tell the two apart
        LinkLoop,           // its links lead round in a circle
        BadPath,            // a part of the path is no folder, or the path is too long
        InputOutput,        // the disk failed as the file was opened
        ReadError,          // or as it was read
        NoResources,        // the system ran out of files or memory
        SystemError,        // any other error of the system, by its number
        // Why a file cannot be written:
        NoSpace,            // the disk is full
        NoWritePermission,  // no right to write into its folder
        ReadOnlyMedium,     // the disk or stick takes no writing
        ReadOnlyFile,       // the file itself is marked read-only
        FolderGone,         // its folder is not there (removed, renamed, the stick pulled out)
        MediumGone,         // the disk failed or went away as it was written
        Busy,               // another program holds it
        ReadBackDiffers,    // what was read back is not what was written
    };

    Failure(Kind kind, const QString &fileName, Reason reason = Reason::None, int systemError = 0);
    // No file of that name in folder, where the near misses are what a teacher
    // most likely meant (see nearMisses()).
    static Failure notFound(const QString &fileName, const QString &folder, std::vector<NearMiss> nearMisses);
    // The file ends before an item of the test: a PastEnd failure that names the item.
    static Failure missingItem(const QString &fileName, Item item);

    Kind kind() const noexcept { return m_kind; }
    // Why, in Russian, for example "нет прав на чтение"; empty where the kind says it all.
    QString reason() const;
    // A Russian sentence naming the failure and the file, and the reason if any.
    QString message() const;
    // What ended a program or a handler, in the same words: a Failure says
    // what failed itself; anything else (out of memory, an exception nobody
    // expected) gets a sentence of its own that names the test file, never an
    // exception's English text.
    static QString messageFor(std::exception_ptr failure);
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    Kind m_kind;
    QString m_fileName;
    Reason m_reason = Reason::None;
    int m_systemError = 0;
    QString m_folder;
    std::vector<NearMiss> m_nearMisses;
    std::optional<Item> m_missing; // when one is named
    QByteArray m_utf8;
};
