#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Writing a file so that its old version is never lost: the editor's save,
// the checker's mended copy and the backup of a file about to be replaced.
//
// Nothing is opened before the target is known to be a regular file or not
// there yet: a FIFO, a device or a socket could block or swallow the bytes.
// The new bytes go to a file of their own beside the target; every write, the
// sync to the disk and the close are checked, the file is read back and
// compared with what was meant, and only then does it take the target's place,
// in one rename. Whatever fails on the way, the target is left byte for byte
// as it was, the file beside it is removed, and a Failure (kind CannotSave)
// says why: no space, no permission, a read-only disk, the folder gone, the
// disk or stick removed.
namespace Saving {

// Throws, when what was read back is not what was meant, a Failure of kind CannotSave.
using ReadBack = std::function<void(const QByteArray &readBack)>;

// Throws, as replace() would at once, when nothing can be saved at path: a
// folder, a FIFO, a device or a socket stands there, or its folder is gone.
// Opens nothing. For a window to refuse before it asks its questions.
void checkTarget(const QString &path);

// Puts bytes in place of the file at path, or makes it. A link is followed:
// the file it leads to is replaced, the link stays. The new file takes the
// old one's permissions. check, when given, judges the bytes read back from
// the disk besides their comparison with bytes: the editor reads them as the
// quiz will. Throws Failure.
void replace(const QString &path, const QByteArray &bytes, const ReadBack &check = {});

// Keeps a copy of the file at path as backup, made the same careful way and
// never read-only: an older backup is replaced only once the new one is whole.
// Throws Failure, of kind CannotBackUp, naming the backup.
void backUp(const QString &path, const QString &backup);

} // namespace Saving
