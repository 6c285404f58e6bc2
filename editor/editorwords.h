#pragma once

#include "beforesaving.h"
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
    FileMenu, EditMenu, UndoAction, RedoAction, ClearKeyButton, GoThere, BeforeSavingTitle, CancelOpening,
    OpeningProgress,
};
QString caption(Caption which);

// The window's caption: the file's name, or that the test is new.
QString windowTitle(const QString &path);
// The page in the list: «Заголовок», «Вопрос 3», marked when something on it
// needs a look; a question after the tenth, which the quiz never reads, says so.
QString pageName(int page, bool marked);
// Option n's label, and its radio button's name to a screen reader.
QString optionLabel(int option);
QString keyRadioName(int option);

// The notes beside a field.
QString findingNote(const QString &sentence);
// A text longer than the quiz keeps: how much of it it reads, and up to where.
QString tooLongNote(qsizetype length, const QString &end);
// An extra question's page: the quiz never reads it.
QString extraPageNote();
// A confirm button's name to a screen reader, by the field it confirms.
QString confirmName(Item item);
// The button that leaves a question without a right option, to a screen reader.
QString clearKeyName(int question);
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
// A file left unopened, being no text (a document, a picture), by the checker's sentences on it.
QString notATestMessage(const QString &path, const QStringList &sentences);
// A new test for a file that is not there yet.
QString newFileMessage(const QString &path);

// Before writing: what the teacher is told, one warning a line, and above them.
QString warningText(const Warning &warning);
QString beforeSavingQuestion();
QString replaceQuestion(const QString &path, const QString &backup);
QString changedOnDiskQuestion(const QString &path, const QString &backup);
QString otherNameQuestion(const QString &name);
QString unsavedQuestion();

// The backup of a file named base.txt, kept beside it.
QString backupName(const QString &base);

} // namespace Editor
