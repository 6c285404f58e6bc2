#pragma once

#include "opening.h"
#include "testwriter.h"

#include <QString>
#include <QStringList>

#include <vector>

// Everything the editor's window tells a teacher, in Russian, in one place:
// its captions, the notes beside the fields, the questions it asks before it
// writes, and what it says of a file once written. The window hands over data
// only; the checker's own words name the items and list them.
namespace Editor {

enum class Caption {
    NewButton, OpenButton, SaveButton, SaveAsButton,
    TitleLabel, PagesLabel, QuestionLabel, KeyRadio, ConfirmButton, ConfirmAllButton,
    SaveAnyway, Cancel, Replace, Save, DontSave, GoBack, SaveWithoutBackup,
    QuestionTitle, OpenDialogTitle, SaveDialogTitle, DialogFilter,
    NoFileYet, PreviewLabel,
};
QString caption(Caption which);

// The window's caption: the file's name, or that the test is new.
QString windowTitle(const QString &path);
// The page in the list: «Заголовок», «Вопрос 3», marked when something on it needs a look.
QString pageName(int page, bool marked);
// Option n's label, and its radio button's name to a screen reader.
QString optionLabel(int option);
QString keyRadioName(int option);

// The notes beside a field.
QString findingNote(const QString &sentence);
QString meantNote(const Meant &meant);
QString cutNote();
QString noKeyNote();
// Under the preview: the page and what it draws cut.
QString previewCaption(int page, const std::vector<int> &cutParts);

// The file line: where the test is, and after a save how it is written and why.
QString fileLine(const QString &path, const Written *written);
// After a save: where the old file was kept, if one was.
QString savedMessage(const QString &path, const QString &backup);
// A save that failed, by the failure's own message (which names the file and
// why); replacing tells whether a file was there to replace.
QString saveFailedMessage(const QString &failure, bool replacing);
QString noBackupQuestion(const QString &failure);
QString openedNotes(const QStringList &fileWide);
// A new test for a file that is not there yet.
QString newFileMessage(const QString &path);

// The questions asked before writing.
QString changesQuestion(const std::vector<Change> &changes);
QString noKeyQuestion(const std::vector<int> &questions);
QString replaceQuestion(const QString &path, const QString &backup);
QString changedOnDiskQuestion(const QString &path, const QString &backup);
QString otherNameQuestion(const QString &name);
QString unsavedQuestion();

// The backup of a file named base.txt, kept beside it.
QString backupName(const QString &base);

} // namespace Editor
