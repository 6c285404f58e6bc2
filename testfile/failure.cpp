/*
 * Turns a failure held as data into the Russian sentence the user reads. describe() words the
 * kind, because() or notFoundReason() the cause, and message() joins both to the file name. The
 * text what() returns is a UTF-8 copy of that sentence taken at construction, so a factory that
 * adds data afterwards must take the copy again. messageFor() gives exceptions of other types the
 * same form, and helpers for lists, quotes and cutting text serve the wording.
 */
#include "failure.h"

#include "testfile.h"
#include "testsource.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <new>

namespace {

QString describe(Failure::Kind kind)
{
    // There is no default on purpose of the switch alone: a kind added to the enum needs its case
    // here, for running past the switch is undefined behaviour.
    switch (kind) {
    case Failure::Kind::FileNotFound:
        return QStringLiteral("Файл не найден");
    case Failure::Kind::CannotRead:
        return QStringLiteral("Не удаётся прочитать файл");
    case Failure::Kind::PastEnd:
        return QStringLiteral("Чтение за концом файла");
    case Failure::Kind::ChangedDuringTest:
        return QStringLiteral("Файл изменился во время теста");
    case Failure::Kind::NotReadWhole:
        // The division drops any remainder, so a limit that is no whole number of MiB would be
        // worded too low.
        return QStringLiteral("Файл длиннее %1 МиБ: дальше проверка его не читает").arg(FileBytes::longest / (1024 * 1024));
    case Failure::Kind::CannotSave:
        return QStringLiteral("Не удаётся сохранить файл");
    case Failure::Kind::CannotBackUp:
        return QStringLiteral("Не удаётся сохранить резервную копию");
    case Failure::Kind::OutOfMemory:
        return QStringLiteral("Не хватает памяти, чтобы провести тест по файлу");
    case Failure::Kind::Unexpected:
        return QStringLiteral("Непредвиденная ошибка при чтении файла");
    }
    Q_UNREACHABLE();
}

// These phrases go into brackets after the file name, so they start in lower case and have no full
// stop. None gives an empty string, by which message() knows to leave the brackets out.
// systemError matters to SystemError alone.
QString because(Failure::Reason reason, int systemError)
{
    using Reason = Failure::Reason;
    switch (reason) {
    case Reason::None:
        return {};
    case Reason::Folder:
        return QStringLiteral("это папка, а не файл");
    case Reason::Pipe:
        return QStringLiteral("это не обычный файл, а канал");
    case Reason::Device:
        return QStringLiteral("это не обычный файл, а устройство");
    case Reason::Socket:
        return QStringLiteral("это не обычный файл, а сокет");
    case Reason::NotRegular:
        return QStringLiteral("это не обычный файл");
    case Reason::NoPermission:
        return QStringLiteral("нет прав на чтение");
    case Reason::NoFolderAccess:
        return QStringLiteral("нет доступа к папке, в которой он лежит");
    case Reason::NoPermissionOrBusy:
        return QStringLiteral("нет прав на чтение, или файл занят");
    case Reason::LinkLoop:
        return QStringLiteral("ссылки на него ведут по кругу");
    case Reason::BadPath:
        return QStringLiteral("путь к нему неверен");
    case Reason::InputOutput:
        return QStringLiteral("ошибка ввода-вывода");
    case Reason::ReadError:
        return QStringLiteral("ошибка чтения с диска");
    case Reason::NoResources:
        return QStringLiteral("системе не хватает ресурсов");
    case Reason::SystemError:
        return QStringLiteral("системная ошибка %1").arg(systemError);
    case Reason::NoSpace:
        return QStringLiteral("на диске нет места");
    case Reason::NoWritePermission:
        return QStringLiteral("нет прав на запись в эту папку");
    case Reason::ReadOnlyMedium:
        return QStringLiteral("диск защищён от записи");
    case Reason::ReadOnlyFile:
        return QStringLiteral("файл защищён от записи");
    case Reason::FolderGone:
        return QStringLiteral("папки, где он должен лежать, нет: её удалили или переименовали, или отключили диск");
    case Reason::MediumGone:
        return QStringLiteral("диск или флешка, куда он записывался, отключены или неисправны");
    case Reason::Busy:
        return QStringLiteral("файл занят другой программой");
    case Reason::ReadBackDiffers:
        return QStringLiteral("прочитанное с диска не совпало с записанным");
    }
    Q_UNREACHABLE();
}

// Where the quiz looked for the file, and the files a teacher most likely meant, if any are there.
QString notFoundReason(const QString &folder, const std::vector<NearMiss> &nearMisses)
{
    // The folder and the names are put in by separate arg() calls on separate strings, so a "%1"
    // in a folder's name is not taken for a marker later.
    QString reason = QStringLiteral("программа ищет его в папке «%1»").arg(QDir::toNativeSeparators(folder));
    QStringList names;
    for (const NearMiss &miss : nearMisses)
        names << QStringLiteral("«%1» (%2)").arg(miss.name, miss.briefly());
    // With no near miss the sentence ends after the folder; one name and several need different
    // Russian wording.
    if (names.size() == 1)
        reason += QStringLiteral("; там есть похожий файл %1 — переименуйте его в «%2»").arg(names.front(), TestFile::fileName);
    else if (names.size() > 1)
        reason += QStringLiteral("; там есть похожие файлы %1 — переименуйте нужный в «%2»").arg(listed(names), TestFile::fileName);
    return reason;
}

} // namespace

QString listed(const QStringList &items)
{
    // Fewer than two items have no "и": an empty list gives an empty string and never reaches
    // last(), which needs an item. Three items "1", "2", "7" give "1, 2" + " и " + "7".
    return items.size() < 2 ? items.join(QString())
                            : items.first(items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" и ") + items.last();
}

QString wholeCharacters(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    // The cut moves back to a boundary when length falls inside a character. For "ab" and an emoji
    // of two code units, length 3 is in the middle of the emoji, so the end becomes 2 and "ab" is
    // left.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    characters.setPosition(length);
    const qsizetype end = characters.isAtBoundary() ? length : characters.toPreviousBoundary();
    // toPreviousBoundary() gives -1 when it finds none, and left() takes a negative count as the
    // whole string; the max makes that an empty text instead.
    return text.left(std::max<qsizetype>(end, 0));
}

QString quoted(const QStringList &texts)
{
    QStringList said;
    for (const QString &text : texts)
        said << QStringLiteral("«%1»").arg(text);
    return listed(said);
}

// message() reads the other members, so m_utf8 must stay the last one declared in the class:
// members are initialised in the order of declaration, not of this list.
Failure::Failure(Kind kind, const QString &fileName, Reason reason, int systemError)
    : m_kind(kind)
    , m_fileName(fileName)
    , m_reason(reason)
    , m_systemError(systemError)
    , m_utf8(message().toUtf8())
{
}

Failure Failure::notFound(const QString &fileName, const QString &folder, std::vector<NearMiss> nearMisses)
{
    Failure failure(Kind::FileNotFound, fileName);
    failure.m_folder = folder;
    failure.m_nearMisses = std::move(nearMisses);
    // The constructor made its copy before folder and near misses were set; without this line
    // what() would lack the reason that message() gives.
    failure.m_utf8 = failure.message().toUtf8();
    return failure;
}

Failure Failure::missingItem(const QString &fileName, Item item)
{
    Failure failure(Kind::PastEnd, fileName);
    failure.m_missing = item;
    // Taken again for the same cause as in notFound(): the item was not yet known to the
    // constructor.
    failure.m_utf8 = failure.message().toUtf8();
    return failure;
}

QString Failure::reason() const
{
    // A FileNotFound made by the plain constructor has no folder and falls through to because(),
    // as does a PastEnd that names no item.
    if (m_kind == Kind::FileNotFound && !m_folder.isEmpty())
        return notFoundReason(m_folder, m_nearMisses);
    // The pupil can only show the message to the teacher; the teacher's checker tells why.
    if (m_kind == Kind::PastEnd && m_missing)
        return QStringLiteral("%1; почему — покажет окно «Проверка теста»").arg(m_missing->missing());
    return because(m_reason, m_systemError);
}

QString Failure::messageFor(std::exception_ptr failure)
{
    try {
        // Throwing it again is how its type is found out. The pointer must hold an exception:
        // rethrowing a null one is undefined.
        std::rethrow_exception(failure);
    } catch (const Failure &known) {
        return known.message();
    } catch (const std::bad_alloc &) {
        return Failure(Kind::OutOfMemory, TestFile::fileName).message();
    } catch (...) {
        return Failure(Kind::Unexpected, TestFile::fileName).message();
    }
}

QString Failure::message() const
{
    const QString why = reason();
    // Joined with + rather than arg(), so a "%1" in the file name stays as it is. Example: "Не
    // удаётся прочитать файл: a.txt (нет прав на чтение)".
    return describe(m_kind) + QStringLiteral(": ") + m_fileName + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + u')');
}
