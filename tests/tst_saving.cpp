/*
 * Checks what saving leaves on disk, both when it succeeds and when it is stopped. Two data-driven
 * tests bring about a failure, through the editor window or through the checker's mended copy, and
 * compare a snapshot of the folder taken before the attempt with one taken after it. The other
 * tests call the saving functions directly in a temporary folder and look at bytes, permissions,
 * links and leftover files. The full and read-only disks come from outside through environment
 * variables, and rows that need them are skipped where these are unset.
 */
#include "editorharness.h"
#include "failure.h"
#include "form1.h"
#include "mending.h"
#include "saving.h"

#include "fixturedir.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The two small disks the tests get from small_disks.sh, where they can be made:
// a tmpfs filled to its last block and one mounted read-only.
QString fullDisk()
{
    // Empty when the variable is unset, which the tests take as the sign to skip.
    return qEnvironmentVariable("TESTIROVANIE_FULL_DISK");
}

QString readOnlyDisk()
{
    return qEnvironmentVariable("TESTIROVANIE_READ_ONLY_DISK");
}

// The names in a folder and their bytes: what a failed save must leave as it was.
QMap<QString, QByteArray> folderContents(const QString &folder)
{
    QMap<QString, QByteArray> found;
    const QDir dir(folder);
    // System is needed to list a FIFO, and Hidden to catch a dot-named temporary file.
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QFileInfo info(dir.filePath(name));
        // Opening a FIFO to read could block, so whatever is not a regular file is recorded by
        // name alone, as is "filler". A change in the bytes of such an entry would not show in the
        // comparison.
        found[name] = info.isFile() && name != u"filler"_s ? contents(info.filePath()) : QByteArray("(not read)");
    }
    return found;
}

QString example()
{
    return QStringLiteral(TESTIROVANIE_EXAMPLE);
}

} // namespace

class TestSaving : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this once, before the first test, so the application is set up before an editor
    // window is made.
    void initTestCase() { Form1::setUpApplication(); }
    void editorSaveFailsLeavingAllAsItWas_data();
    void editorSaveFailsLeavingAllAsItWas();
    void mendedCopyFailsLeavingAllAsItWas_data();
    void mendedCopyFailsLeavingAllAsItWas();
    void replaceKeepsPermissionsAndLinks();
    void unreadableBackIsNeverPutInPlace();
    void backupIsWholeAndNeverReadOnly();
};

void TestSaving::editorSaveFailsLeavingAllAsItWas_data()
{
    // An empty "why" marks the row where the teacher backs out at the second question, so no
    // failure message is expected. The answers must match the questions in number as well as
    // order: a full disk takes three (replace, go on without a backup, cancel at the failure), a
    // FIFO just one.
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("why");     // the words the teacher reads
    QTest::addColumn<QStringList>("answers"); // the questions' answers, in order
    const QString replace = u"Заменить"_s;
    const QString withoutBackup = u"Сохранить без копии"_s;
    const QString cancel = u"Отмена"_s;
    QTest::newRow("a full disk") << u"full"_s << u"на диске нет места"_s << QStringList{replace, withoutBackup, cancel};
    QTest::newRow("a full disk, no backup wanted") << u"full"_s << QString() << QStringList{replace, cancel};
    QTest::newRow("a read-only disk") << u"read-only"_s << u"диск защищён от записи"_s
                                      << QStringList{replace, withoutBackup, cancel};
    QTest::newRow("a FIFO in its place") << u"fifo"_s << u"это не обычный файл, а канал"_s << QStringList{cancel};
    QTest::newRow("a folder in its place") << u"folder"_s << u"это папка, а не файл"_s << QStringList{cancel};
    QTest::newRow("its folder removed") << u"removed"_s << u"папки, где он должен лежать, нет"_s << QStringList{cancel};
}

// Whatever stops a save, the old file stays byte for byte, nothing is left
// beside it, the form keeps what was typed, and the teacher reads why, in
// Russian, with «Сохранить как…» offered.
void TestSaving::editorSaveFailsLeavingAllAsItWas()
{
    QFETCH(QString, place);
    QFETCH(QString, why);
    QFETCH(QStringList, answers);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    QString folder = scratch.path();
    AnsweredEditor window;
    if (place == u"full"_s || place == u"read-only"_s) {
        folder = place == u"full"_s ? fullDisk() : readOnlyDisk();
        if (folder.isEmpty())
            QSKIP("no small disks here: run through small_disks.sh");
        window.open(QDir(folder).filePath(u"тестирование.txt"_s));
    } else if (place == u"removed"_s) {
        folder = scratch.filePath(u"урок"_s);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(example(), QDir(folder).filePath(u"тестирование.txt"_s)));
        window.open(QDir(folder).filePath(u"тестирование.txt"_s));
    } else {
#ifndef Q_OS_UNIX
        if (place == u"fifo"_s)
            QSKIP("no FIFOs here");
#else
        if (place == u"fifo"_s)
            QCOMPARE(::mkfifo(QFile::encodeName(scratch.filePath(u"тестирование.txt"_s)).constData(), 0644), 0);
#endif
        if (place == u"folder"_s)
            QVERIFY(QDir(folder).mkdir(u"тестирование.txt"_s));
        // A FIFO or a folder cannot be opened as a test, so the window starts a new one and is
        // given the blocked path as the place to save.
        window.startNew(folder);
        window.savePaths << QDir(folder).filePath(u"тестирование.txt"_s);
    }
    // No failure may be showing yet, or the last check could find words that did not come from
    // this save.
    QVERIFY(!windowSays(window, u"Не удаётся"_s));
    goToPage(window, 0);
    QLineEdit *title = field(window, u"Заголовок теста"_s);
    QVERIFY(title);
    title->selectAll();
    typeInto(title, u"Новый заголовок"_s);
    // Taken after the typing and just before the save, so that the save alone can account for a
    // difference.
    const QMap<QString, QByteArray> before = folderContents(folder);
    if (place == u"removed"_s)
        QVERIFY(QDir(folder).removeRecursively());

    window.answers = answers;
    QVERIFY(!window.save());

    // An answer left over means that a question the row expects was not asked.
    QVERIFY2(window.answers.isEmpty(), qPrintable(window.asked.join(u"\n"_s)));
    // With the folder gone there is nothing to compare; the save must not have made it anew.
    if (place == u"removed"_s)
        QVERIFY(!QFileInfo::exists(folder));
    else
        QCOMPARE(folderContents(folder), before);
    QCOMPARE(window.test().title, u"Новый заголовок"_s);
    if (why.isEmpty())
        return; // declined before anything was written
    const QString failed = window.asked.last();
    QVERIFY2(failed.contains(why) && failed.contains(u"тестирование.txt"_s) && failed.contains(u"Сохранить как"_s),
             qPrintable(failed));
    QVERIFY(windowSays(window, why));
}

void TestSaving::mendedCopyFailsLeavingAllAsItWas_data()
{
    QTest::addColumn<QString>("disk");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("why");
    QTest::newRow("a full disk") << fullDisk() << u"исправленный.txt"_s << u"на диске нет места"_s;
    QTest::newRow("a full disk, over an older copy") << fullDisk() << u"копия.txt"_s << u"на диске нет места"_s;
    QTest::newRow("a read-only disk") << readOnlyDisk() << u"исправленный.txt"_s << u"диск защищён от записи"_s;
}

// The checker's mended copy is written as carefully, in the window and by testcheck --mend.
void TestSaving::mendedCopyFailsLeavingAllAsItWas()
{
    QFETCH(QString, disk);
    QFETCH(QString, copy);
    QFETCH(QString, why);
    if (disk.isEmpty())
        QSKIP("no small disks here: run through small_disks.sh");
    const QDir dir(disk);
    const QString faulty = dir.filePath(u"с ошибкой.txt"_s);
    const QMap<QString, QByteArray> before = folderContents(disk);
    try {
        const FileBytes file = FileBytes::read(faulty);
        Checker::writeMendedCopy(file, Checker::check(file), dir.filePath(copy));
        // Reached when nothing was thrown, which would mean the disk was not really full or
        // read-only.
        QFAIL("the copy was written");
    } catch (const Failure &failure) {
        QCOMPARE(failure.kind(), Failure::Kind::CannotSave);
        QVERIFY2(failure.message().contains(why), qPrintable(failure.message()));
    }
    QCOMPARE(folderContents(disk), before);

    // The command-line half runs just where the variable names the program; without it the row
    // passes on the half above.
    const QString testcheck = qEnvironmentVariable("TESTIROVANIE_TESTCHECK");
    if (testcheck.isEmpty())
        return;
    QProcess run;
    run.start(testcheck, {u"--mend"_s, dir.filePath(copy), faulty});
    QVERIFY(run.waitForFinished(60000));
    // Both streams are joined, so the test does not depend on which of them carries the message.
    const QString said = QString::fromUtf8(run.readAllStandardOutput() + run.readAllStandardError());
    QCOMPARE(run.exitCode(), 2);
    QVERIFY2(said.contains(why) && !said.contains(u"Исправленная копия сохранена"_s), qPrintable(said));
    QCOMPARE(folderContents(disk), before);
}

void TestSaving::replaceKeepsPermissionsAndLinks()
{
    FixtureDir dir;
    const QString path = QDir(dir.path()).filePath(u"тестирование.txt"_s);
    dir.write("old");
#ifdef Q_OS_UNIX
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
#endif
    Saving::replace(path, "new");
    QCOMPARE(contents(path), QByteArray("new"));
#ifdef Q_OS_UNIX
    // For example, the owner sees 0x6640 for this file (owner read and write, the same again as
    // "user", group read); masked with 0x7077 it is 0x6040, the three flags expected.
    const QFileDevice::Permissions ownerGroupOther(0x7077); // less the "user" flags, which tell the same of whoever asks
    QCOMPARE(QFile::permissions(path) & ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // A link is followed: the file it leads to takes the new bytes, and it stays a link.
    const QString link = QDir(dir.path()).filePath(u"ссылка.txt"_s);
    QVERIFY(QFile::link(path, link));
    Saving::replace(link, "through the link");
    // Renaming a new file over the link itself would fail here, and the file it leads to would
    // keep its old bytes.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(contents(path), QByteArray("through the link"));
    // A link to a device is no file to write over, and nothing is opened there.
    const QString device = QDir(dir.path()).filePath(u"устройство.txt"_s);
    QVERIFY(QFile::link(u"/dev/zero"_s, device));
    QVERIFY_THROWS_EXCEPTION(Failure, Saving::replace(device, "x"));
#endif
    // Equal counts with and without Hidden mean that no dot-named file was left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), QDir(dir.path()).entryList(QDir::Files).size());
}

// What reads back other than meant never takes the old file's place.
void TestSaving::unreadableBackIsNeverPutInPlace()
{
    FixtureDir dir("old");
    const QString path = QDir(dir.path()).filePath(u"тестирование.txt"_s);
    try {
        // The callback throws whatever bytes it is handed, standing in for a mismatch that a
        // working disk would not produce.
        Saving::replace(path, "new", [&](const QByteArray &) {
            throw Failure(Failure::Kind::CannotSave, path, Failure::Reason::ReadBackDiffers);
        });
        QFAIL("saved");
    } catch (const Failure &failure) {
        QVERIFY(failure.message().contains(u"прочитанное с диска не совпало с записанным"_s));
    }
    QCOMPARE(contents(path), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"тестирование.txt"_s});
}

// The backup holds the file whole, and the teacher can delete or replace it.
void TestSaving::backupIsWholeAndNeverReadOnly()
{
    FixtureDir dir;
    const QString path = QDir(dir.path()).filePath(u"тестирование.txt"_s);
    const QString backup = QDir(dir.path()).filePath(u"тестирование (резервная копия).txt"_s);
    // Counting upwards makes each stretch differ from the others, so a lost, repeated or swapped
    // block would show. The loop ends after 53051, at 307202 bytes, just past the 307200 asked
    // for.
    QByteArray large;
    for (int n = 0; large.size() < 300 * 1024; ++n)
        large += QByteArray::number(n) + ' ';
    dir.write(large);
    dir.write("an older backup", u"тестирование (резервная копия).txt"_s);
    // Both files start read-only: a backup that took over the permissions of its source would be
    // read-only too, and the older backup must be replaced although it is write-protected.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(QFile::setPermissions(backup, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    Saving::backUp(path, backup);
    QCOMPARE(contents(backup), large);
    QVERIFY(QFile::permissions(backup) & QFile::WriteOwner);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // Made writable again for the folder's removal, since Windows refuses to delete a read-only
    // file.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
}

QTEST_MAIN(TestSaving)
#include "tst_saving.moc"
