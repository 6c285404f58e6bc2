#pragma once

#include "opening.h"
#include "testtext.h"
#include "testwriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QWidget>

#include <array>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class Failure;
class FieldEdit;
class PagePicture;
class QAction;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;
class QUndoStack;
class StatusLine;

// «Редактор теста»: the teacher types the test into a form, page by page, and
// sees each page beside it as the pupil will, drawn by the quiz's own window
// from the bytes that would be written. It writes the file so that the quiz
// reads back what was typed, and says before writing whatever it cannot keep
// and whatever will trouble the pupil, each at its field. It never overwrites
// a file it did not write itself, or one changed since, without asking, and
// then keeps the old one beside it; a save that fails leaves the old file as
// it was and the form as typed. Every change is undone and redone across
// pages. A file opens in the background, the window at work meanwhile.
// Whatever fails in any of its handlers is said in the window and crosses no
// event loop.
class EditorWindow : public QWidget
{
    Q_OBJECT

public:
    explicit EditorWindow(QWidget *parent = nullptr);
    ~EditorWindow() override;

    // The test of the file, in place of the one in the window, which is left
    // as it was if the file cannot be read; read in the background: opened()
    // tells when it is done.
    void open(const QString &path);
    bool isOpening() const;
    // A new test, to be saved by default as folder's test file.
    void startNew(const QString &folder);
    // A new test, to be saved as the file at path, which is not there yet.
    void startNewFile(const QString &path);
    // «Сохранить»: false when nothing was written (cancelled, or it failed).
    bool save();
    bool saveAs();

    const Editor::Test &test() const { return m_test; }
    QString path() const { return m_path; }

    // What askBeforeSaving answers besides a warning to go to.
    static constexpr int saveAnyway = -1;
    static constexpr int cancelSaving = -2;

signals:
    void saved(const QString &path);
    // A file asked for is in the window, or could not be: opening is over.
    void opened();
    // The pupil's screen beside the form is drawn anew, for that page.
    void previewDrawn(int page);

protected:
    // A question to the teacher: the text and the buttons, the first being the
    // default; the answer is the index of the button chosen, or -1 when the box
    // was closed. A test answers it itself.
    virtual int ask(const QString &text, const QStringList &buttons);
    // Before writing, the warnings, each one line: saveAnyway, cancelSaving,
    // or the index of the warning whose field the teacher goes to.
    virtual int askBeforeSaving(const QStringList &warnings);
    // The file dialogs; an empty path when the teacher cancels.
    virtual QString openPath(const QString &folder);
    virtual QString savePath(const QString &suggested);

    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class TextCommand;
    class KeyCommand;
    struct Opening;

    // What tells one version of a file from another: the editor overwrites only the version it knows.
    struct DiskState
    {
        qint64 size = -1;
        QDateTime modified;
        QByteArray hash;
        bool operator==(const DiskState &) const = default;
    };
    struct Note
    {
        QString text;
        bool confirm = false; // a meant field, which «Верно» confirms as it is
        bool sure = true;     // what the checker is sure was meant: «Верно везде» confirms those only
    };
    // Under a field: its note and, for a field to confirm, «Верно».
    struct FieldRow
    {
        QLabel *note = nullptr;
        QPushButton *confirm = nullptr;
    };

    template<class Work>
    void guarded(Work &&work) noexcept;
    void showFailure(std::exception_ptr failure) noexcept;
    void buildMenu();
    FieldEdit *makeField(int part);

    void chooseNew();
    void chooseFile();
    bool saveToChosen();
    bool saveTo(const QString &path);
    bool saveFailed(const Failure &failure, bool replacing);
    bool warnedBeforeSaving(const Editor::Written &written);
    bool keepChanges();
    void openingDone();
    void load(const FileBytes &file, Editor::Opened opened);
    // The file as it is on the disk now, and as it was when those bytes of it were read.
    static DiskState diskState(const QString &path);
    static DiskState diskState(const QString &path, const FileBytes &read);

    int pageCount() const;
    bool isExtraPage(int page) const;
    void showPage(int page);
    void goTo(Item item);
    void typed(Item item, const QString &text);
    void setText(Item item, const QString &text);
    void chooseKey(int option);
    void setKey(int question, int key);
    void showKey();
    void confirm(int part);
    void confirmAll();
    void updateNotes();
    void updatePages();
    void updateTitle();
    bool pageMarked(int page) const;
    void redrawPreview();

    Editor::Test m_test;
    std::vector<Editor::Question> m_extra; // the questions after the tenth in the opened file, never written
    std::optional<Editor::Test> m_saved; // what the file holds; none when the form already differs from it
    QString m_path;        // the file the test belongs to; empty for a new one
    QString m_folder;      // where a new test is saved by default
    QString m_writtenPath; // the file this window last wrote
    DiskState m_disk;      // the file as this window last read or wrote it
    std::map<Item, Note> m_notes;
    std::map<int, QList<int>> m_cut; // by page: the parts the preview last drew cut
    int m_page = 0;
    int m_typing = 0;      // edits in one field, one after another, undo as one: a new run begins with each field
    bool m_loading = false;
    std::unique_ptr<Opening> m_opening; // the file being read in the background

    QUndoStack *m_undo = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    QLabel *m_file = nullptr;
    StatusLine *m_message = nullptr;
    QWidget *m_openingRow = nullptr;
    QProgressBar *m_openingProgress = nullptr;
    QPushButton *m_confirmAll = nullptr; // for a file read out of step, where every later field is to confirm
    QWidget *m_body = nullptr;
    QListWidget *m_pages = nullptr;
    QStackedWidget *m_form = nullptr;
    FieldEdit *m_title = nullptr;
    FieldRow m_titleRow;
    QLabel *m_questionHeading = nullptr;
    QLabel *m_extraNote = nullptr;
    std::array<FieldEdit *, TestLayout::partCount> m_fields{}; // Text and the options; none for the Key
    std::array<FieldRow, TestLayout::partCount> m_rows{};
    std::array<QRadioButton *, TestLayout::optionCount> m_keys{};
    QPushButton *m_clearKey = nullptr;
    PagePicture *m_preview = nullptr;
    QLabel *m_previewNote = nullptr;
    QTimer *m_redraw = nullptr;
};
