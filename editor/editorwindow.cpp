#include "editorwindow.h"

#include "alignment.h"
#include "design.h"
#include "editorwords.h"
#include "failure.h"
#include "guard.h"
#include "preview.h"
#include "saving.h"
#include "testfile.h"
#include "wording.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace TestLayout;

namespace {

// How long typing may pause before the pupil's screen is drawn again: long
// enough to take in a held key's repeats and a quick typist's next key in one
// drawing, short enough that the screen seems to follow the typing.
constexpr int redrawDelayMs = 40;
// The form's fields are at least this many average characters wide, whatever room the preview takes.
constexpr int fieldColumns = 32;

QLabel *wrapped(const QString &text = {})
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Not by the keyboard: Tab would stop on it, and a screen reader says nothing there.
    // The notes reach a screen reader as the descriptions of their fields.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

bool samePath(const QString &a, const QString &b)
{
    return !a.isEmpty() && !b.isEmpty() && QFileInfo(a) == QFileInfo(b);
}

} // namespace

// The pupil's screen, as large as the room beside the form allows, never larger than the quiz draws it.
class PagePicture : public QWidget
{
public:
    PagePicture()
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setMinimumWidth(designed.width() / 3);
    }

    void setImage(const QImage &image)
    {
        m_image = image;
        update();
    }

    QSize sizeHint() const override { return designed; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * designed.height() / designed.width(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QSize size = designed.scaled(this->size(), Qt::KeepAspectRatio).boundedTo(designed);
        const QRect box(QPoint(0, 0), size);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        if (!m_image.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(box.adjusted(1, 1, -1, -1), m_image);
        }
    }

private:
    static constexpr QSize designed = Design::window;
    QImage m_image;
};

EditorWindow::EditorWindow(QWidget *parent)
    : QWidget(parent)
{
    resize(QSize(1180, 640).boundedTo(screen()->availableSize()));
    auto *layout = new QVBoxLayout(this);

    auto *buttons = new QHBoxLayout;
    auto *newButton = new QPushButton(Editor::caption(Editor::Caption::NewButton));
    auto *openButton = new QPushButton(Editor::caption(Editor::Caption::OpenButton));
    auto *saveButton = new QPushButton(Editor::caption(Editor::Caption::SaveButton));
    auto *saveAsButton = new QPushButton(Editor::caption(Editor::Caption::SaveAsButton));
    newButton->setShortcut(QKeySequence::New);
    openButton->setShortcut(QKeySequence::Open);
    saveButton->setShortcut(QKeySequence::Save);
    saveAsButton->setShortcut(QKeySequence::SaveAs);
    for (QPushButton *button : {newButton, openButton, saveButton, saveAsButton})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);
    m_file = wrapped();
    layout->addWidget(m_file);
    m_message = wrapped();
    m_message->hide();
    layout->addWidget(m_message);
    m_confirmAll = new QPushButton(Editor::caption(Editor::Caption::ConfirmAllButton));
    m_confirmAll->hide();
    connect(m_confirmAll, &QPushButton::clicked, this, [this] { guarded([&] { confirmAll(); }); });
    layout->addWidget(m_confirmAll, 0, Qt::AlignLeft);

    auto *body = new QHBoxLayout;
    layout->addLayout(body, 1);

    auto *pagesColumn = new QVBoxLayout;
    auto *pagesLabel = new QLabel(Editor::caption(Editor::Caption::PagesLabel));
    m_pages = new QListWidget;
    pagesLabel->setBuddy(m_pages);
    for (int page = 0; page <= questionCount; ++page)
        m_pages->addItem(Editor::pageName(page, false));
    // Wide enough for the longest name, marked, without a scroll bar.
    m_pages->setFixedWidth(m_pages->fontMetrics().horizontalAdvance(Editor::pageName(questionCount, true))
                           + m_pages->fontMetrics().averageCharWidth() * 4 + m_pages->frameWidth() * 2);
    m_pages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pagesColumn->addWidget(pagesLabel);
    pagesColumn->addWidget(m_pages, 1);
    body->addLayout(pagesColumn);

    // Under a field, a note and, for a field the teacher is to confirm, «Верно».
    const auto noteRow = [this](QVBoxLayout *into, int part) {
        FieldRow row;
        auto *line = new QVBoxLayout;
        row.note = wrapped();
        QPalette palette = row.note->palette();
        palette.setColor(QPalette::WindowText, QColor(0xa0, 0x30, 0x00));
        row.note->setPalette(palette);
        row.note->hide();
        row.confirm = new QPushButton(Editor::caption(Editor::Caption::ConfirmButton));
        row.confirm->hide();
        connect(row.confirm, &QPushButton::clicked, this, [this, part] { guarded([&] { confirm(part); }); });
        line->addWidget(row.note);
        line->addWidget(row.confirm, 0, Qt::AlignLeft);
        into->addLayout(line);
        return row;
    };
    const auto field = [this](int part) {
        auto *edit = new QLineEdit;
        edit->setMaxLength(int(TestFile::longestKept));
        connect(edit, &QLineEdit::textEdited, this, [this, edit, part](const QString &typed) {
            guarded([&] {
                // What is pasted with line breaks is joined as it will be written.
                QString text = Editor::singleLine(typed);
                if (text != typed) {
                    const qsizetype cursor = Editor::singleLine(typed.left(edit->cursorPosition())).size();
                    edit->setText(text);
                    edit->setCursorPosition(int(std::min(cursor, text.size())));
                }
                edited(part == -1 ? Item::title() : Item::of(m_page, part), text);
            });
        });
        return edit;
    };

    m_form = new QStackedWidget;
    m_form->setMinimumWidth(m_form->fontMetrics().averageCharWidth() * fieldColumns);
    auto *titlePage = new QWidget;
    auto *titleLayout = new QVBoxLayout(titlePage);
    auto *titleLabel = new QLabel(Editor::caption(Editor::Caption::TitleLabel));
    m_title = field(-1);
    titleLabel->setBuddy(m_title);
    titleLayout->addWidget(titleLabel);
    titleLayout->addWidget(m_title);
    m_titleRow = noteRow(titleLayout, -1);
    titleLayout->addStretch();
    m_form->addWidget(titlePage);

    auto *questionPage = new QWidget;
    auto *questionLayout = new QVBoxLayout(questionPage);
    m_questionHeading = new QLabel;
    QFont bold = m_questionHeading->font();
    bold.setBold(true);
    m_questionHeading->setFont(bold);
    questionLayout->addWidget(m_questionHeading);
    for (int part = Text; part <= Option4; ++part) {
        auto *label = new QLabel(part == Text ? Editor::caption(Editor::Caption::QuestionLabel)
                                              : Editor::optionLabel(part));
        m_fields[part] = field(part);
        label->setBuddy(m_fields[part]);
        questionLayout->addWidget(label);
        if (part == Text) {
            questionLayout->addWidget(m_fields[part]);
        } else {
            auto *line = new QHBoxLayout;
            auto *radio = new QRadioButton(Editor::caption(Editor::Caption::KeyRadio));
            radio->setAccessibleName(Editor::keyRadioName(part));
            // One of the four, as keyChosen keeps them, but in no group: Qt's Tab stops at only one
            // button of a group, and each option's own is read, and reached, after its text.
            radio->setAutoExclusive(false);
            m_keys[part - Option1] = radio;
            connect(radio, &QRadioButton::clicked, this, [this, part] { guarded([&] { keyChosen(part); }); });
            line->addWidget(m_fields[part], 1);
            line->addWidget(radio);
            questionLayout->addLayout(line);
        }
        m_rows[part] = noteRow(questionLayout, part);
    }
    m_rows[Key] = noteRow(questionLayout, Key);
    questionLayout->addStretch();
    m_form->addWidget(questionPage);
    // A page with many notes may be taller than a small screen.
    auto *formScroll = new QScrollArea;
    formScroll->setWidgetResizable(true);
    formScroll->setFrameShape(QFrame::NoFrame);
    formScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    formScroll->setFocusPolicy(Qt::NoFocus); // Tab goes from field to field, never to the frame around them
    formScroll->setWidget(m_form);
    body->addWidget(formScroll, 1);

    auto *previewColumn = new QVBoxLayout;
    previewColumn->addWidget(new QLabel(Editor::caption(Editor::Caption::PreviewLabel)));
    m_preview = new PagePicture;
    m_preview->setAccessibleName(Editor::caption(Editor::Caption::PreviewLabel));
    previewColumn->addWidget(m_preview);
    m_previewNote = wrapped();
    previewColumn->addWidget(m_previewNote);
    previewColumn->addStretch();
    body->addLayout(previewColumn, 1);

    // As the page reads: the title, or the question, each option, then whether it is the right one.
    QWidget::setTabOrder(m_pages, m_title);
    QWidget *previous = m_title;
    for (int part = Text; part <= Option4; ++part) {
        QWidget::setTabOrder(previous, m_fields[part]);
        previous = m_fields[part];
        if (part != Text) {
            QWidget::setTabOrder(previous, m_keys[part - Option1]);
            previous = m_keys[part - Option1];
        }
    }

    m_redraw = new QTimer(this);
    m_redraw->setSingleShot(true);
    m_redraw->setInterval(redrawDelayMs);

    connect(newButton, &QPushButton::clicked, this, &EditorWindow::chooseNew);
    connect(openButton, &QPushButton::clicked, this, &EditorWindow::chooseFile);
    connect(saveButton, &QPushButton::clicked, this, &EditorWindow::save);
    connect(saveAsButton, &QPushButton::clicked, this, &EditorWindow::saveAs);
    connect(m_pages, &QListWidget::currentRowChanged, this, [this](int row) { guarded([&] { showPage(row); }); });
    connect(m_redraw, &QTimer::timeout, this, [this] { guarded([&] { redrawPreview(); }); });
    // From page to page without leaving the keyboard, into the page's first field.
    const auto turn = [this](QKeySequence keys, int by) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, by] {
            guarded([&] {
                m_pages->setCurrentRow(std::clamp(m_page + by, 0, int(questionCount)));
                (m_page == 0 ? m_title : m_fields[Text])->setFocus(Qt::ShortcutFocusReason);
            });
        });
    };
    turn(QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1);
    turn(QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1);

    startNew(QDir::currentPath());
    m_title->setFocus();
}

void EditorWindow::open(const QString &path)
{
    guarded([&] { load(FileBytes::read(path)); });
}

void EditorWindow::startNew(const QString &folder)
{
    guarded([&] {
        m_test = {};
        m_saved = m_test;
        m_path.clear();
        m_folder = folder;
        m_writtenPath.clear();
        m_disk = {};
        m_notes.clear();
        m_cut.clear();
        m_file->setText(Editor::fileLine({}, nullptr));
        m_message->hide();
        m_pages->setCurrentRow(0);
        showPage(0);
        updateTitle();
    });
}

void EditorWindow::startNewFile(const QString &path)
{
    guarded([&] {
        const QFileInfo file(path);
        startNew(file.absolutePath());
        m_path = file.absoluteFilePath();
        m_file->setText(Editor::fileLine(m_path, nullptr));
        m_message->setText(Editor::newFileMessage(m_path));
        m_message->show();
        updateTitle();
    });
}

bool EditorWindow::save()
{
    bool done = false;
    guarded([&] { done = m_path.isEmpty() ? saveToChosen() : saveTo(m_path); });
    return done;
}

bool EditorWindow::saveAs()
{
    bool done = false;
    guarded([&] { done = saveToChosen(); });
    return done;
}

int EditorWindow::ask(const QString &text, const QStringList &buttons)
{
    QMessageBox box(QMessageBox::Question, Editor::caption(Editor::Caption::QuestionTitle), text, QMessageBox::NoButton,
                    this);
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton *> made;
    for (const QString &caption : buttons)
        made << box.addButton(caption, made.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
    box.setDefaultButton(qobject_cast<QPushButton *>(made.first()));
    box.setEscapeButton(made.last());
    box.exec();
    return int(made.indexOf(box.clickedButton()));
}

QString EditorWindow::openPath(const QString &folder)
{
    return QFileDialog::getOpenFileName(this, Editor::caption(Editor::Caption::OpenDialogTitle), folder,
                                        Editor::caption(Editor::Caption::DialogFilter));
}

QString EditorWindow::savePath(const QString &suggested)
{
    // The editor asks itself before it replaces a file, and keeps the old one.
    return QFileDialog::getSaveFileName(this, Editor::caption(Editor::Caption::SaveDialogTitle), suggested,
                                        Editor::caption(Editor::Caption::DialogFilter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    bool close = false;
    guarded([&] { close = keepChanges(); });
    event->setAccepted(close);
}

// Whatever fails in a handler is said in the window and goes no further:
// nothing may cross the event loop.
template<class Work>
void EditorWindow::guarded(Work &&work) noexcept
{
    ::guarded(std::forward<Work>(work), [this](std::exception_ptr failure) { showFailure(failure); });
}

void EditorWindow::showFailure(std::exception_ptr failure) noexcept
{
    try {
        m_message->setText(Failure::messageFor(failure));
        m_message->show();
    } catch (...) {
        // Too little memory even to say so: the window stays as it was.
    }
}

void EditorWindow::chooseNew()
{
    guarded([&] {
        if (keepChanges())
            startNew(m_path.isEmpty() ? m_folder : QFileInfo(m_path).path());
    });
}

void EditorWindow::chooseFile()
{
    guarded([&] {
        if (!keepChanges())
            return;
        const QString path = openPath(m_path.isEmpty() ? m_folder : QFileInfo(m_path).path());
        if (!path.isEmpty())
            load(FileBytes::read(path));
    });
}

bool EditorWindow::saveToChosen()
{
    QString suggested = QDir(m_path.isEmpty() ? m_folder : QFileInfo(m_path).path()).filePath(TestFile::fileName);
    for (;;) {
        const QString path = savePath(suggested);
        if (path.isEmpty())
            return false;
        const QString name = QFileInfo(path).fileName();
        if (name == TestFile::fileName)
            return saveTo(path);
        const int answer = ask(Editor::otherNameQuestion(name), {Editor::caption(Editor::Caption::SaveAnyway),
                                                                 Editor::caption(Editor::Caption::GoBack)});
        if (answer == 0)
            return saveTo(path);
        if (answer < 0)
            return false;
        suggested = path;
    }
}

bool EditorWindow::saveTo(const QString &path)
{
    // Refused before any question: a FIFO in its place, a folder gone.
    try {
        Saving::checkTarget(path);
    } catch (const Failure &failure) {
        return saveFailed(failure, false);
    }
    const QStringList saveOrCancel{Editor::caption(Editor::Caption::SaveAnyway), Editor::caption(Editor::Caption::Cancel)};
    const Editor::Written written = Editor::write(m_test);
    if (!written.changes.empty() && ask(Editor::changesQuestion(written.changes), saveOrCancel) != 0)
        return false;
    std::vector<int> keyless;
    for (int q = 1; q <= questionCount; ++q)
        if (m_test.questions[size_t(q - 1)].key == 0)
            keyless.push_back(q);
    if (!keyless.empty() && ask(Editor::noKeyQuestion(keyless), saveOrCancel) != 0)
        return false;

    const QFileInfo target(path);
    QString backup;
    if (target.exists() || target.isSymLink()) {
        backup = target.dir().filePath(Editor::backupName(target.completeBaseName()));
        const QStringList replaceOrCancel{Editor::caption(Editor::Caption::Replace),
                                          Editor::caption(Editor::Caption::Cancel)};
        if (!samePath(path, m_writtenPath)) {
            if (ask(Editor::replaceQuestion(target.absoluteFilePath(), backup), replaceOrCancel) != 0)
                return false;
        } else if (diskState(path) != m_disk) {
            if (ask(Editor::changedOnDiskQuestion(target.absoluteFilePath(), backup), replaceOrCancel) != 0)
                return false;
        } else {
            backup.clear(); // the window's own last save: nothing else to keep
        }
    }
    try {
        if (!backup.isEmpty()) {
            try {
                Saving::backUp(path, backup);
            } catch (const Failure &failure) {
                if (failure.kind() != Failure::Kind::CannotBackUp)
                    throw;
                if (ask(Editor::noBackupQuestion(failure.message()),
                        {Editor::caption(Editor::Caption::SaveWithoutBackup), Editor::caption(Editor::Caption::Cancel)}) != 0)
                    return false;
                backup.clear();
            }
        }
        // What is on the disk is read as the quiz will read it before it takes the old file's place.
        Saving::replace(path, written.bytes, [&](const QByteArray &readBack) {
            if (!Editor::readsBackAsWritten(readBack, written))
                throw Failure(Failure::Kind::CannotSave, path, Failure::Reason::ReadBackDiffers);
        });
    } catch (const Failure &failure) {
        if (failure.kind() != Failure::Kind::CannotSave)
            throw;
        return saveFailed(failure, target.exists());
    }
    m_path = target.absoluteFilePath();
    m_writtenPath = m_path;
    m_disk = diskState(m_path);
    m_saved = m_test;
    m_file->setText(Editor::fileLine(m_path, &written));
    m_message->setText(Editor::savedMessage(m_path, backup));
    m_message->show();
    updateTitle();
    emit saved(m_path);
    return true;
}

// The form keeps every text, and the old file, if any, is as it was: said, with «Сохранить как…» offered.
bool EditorWindow::saveFailed(const Failure &failure, bool replacing)
{
    const QString said = Editor::saveFailedMessage(failure.message(), replacing);
    m_message->setText(said);
    m_message->show();
    if (ask(said, {Editor::caption(Editor::Caption::SaveAsButton), Editor::caption(Editor::Caption::Cancel)}) == 0)
        return saveToChosen();
    return false;
}

// Asks about unsaved changes: true when the window may go on and leave them.
bool EditorWindow::keepChanges()
{
    if (m_saved && *m_saved == m_test)
        return true;
    const int answer = ask(Editor::unsavedQuestion(), {Editor::caption(Editor::Caption::Save),
                                                       Editor::caption(Editor::Caption::DontSave),
                                                       Editor::caption(Editor::Caption::Cancel)});
    if (answer == 0)
        return m_path.isEmpty() ? saveToChosen() : saveTo(m_path);
    return answer == 1;
}

void EditorWindow::load(const FileBytes &file)
{
    Editor::Opened opened = Editor::open(file);
    m_test = std::move(opened.test);
    // A field read other than as meant is already a change to the file.
    m_saved = opened.meant.empty() ? std::optional(m_test) : std::nullopt;
    m_path = QFileInfo(file.name).absoluteFilePath();
    m_writtenPath.clear();
    m_disk = diskState(m_path, file);
    m_notes.clear();
    m_cut.clear();

    const QStringList said = Checker::sentences(opened.report);
    QStringList fileWide;
    for (size_t i = 0; i < opened.report.findings.size(); ++i) {
        const Checker::Finding &f = opened.report.findings[i];
        if (f.aboutTheFile()) {
            fileWide << said[qsizetype(i)];
            continue;
        }
        Note &note = m_notes[f.about()];
        note.text += (note.text.isEmpty() ? QString() : QStringLiteral("\n")) + Editor::findingNote(said[qsizetype(i)]);
    }
    for (const Editor::Meant &meant : opened.meant) {
        Note &note = m_notes[meant.item];
        note.text = Editor::meantNote(meant) + (note.text.isEmpty() ? QString() : QStringLiteral("\n") + note.text);
        note.confirm = true;
    }

    m_file->setText(Editor::fileLine(m_path, nullptr));
    m_message->setText(Editor::openedNotes(fileWide));
    m_message->setVisible(!fileWide.isEmpty());
    m_pages->setCurrentRow(0);
    showPage(0);
    updateTitle();
}

EditorWindow::DiskState EditorWindow::diskState(const QString &path)
{
    // Never opened unless it is a regular file: a FIFO would hold the window.
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    try {
        return diskState(path, FileBytes::read(path));
    } catch (const Failure &) {
        return {};
    }
}

EditorWindow::DiskState EditorWindow::diskState(const QString &path, const FileBytes &read)
{
    const QFileInfo info(path);
    return {info.size(), info.lastModified(), QCryptographicHash::hash(read.bytes, QCryptographicHash::Sha256)};
}

void EditorWindow::showPage(int page)
{
    if (page < 0)
        return;
    m_page = page;
    m_form->setAccessibleName(Editor::pageName(page, false)); // a screen reader says which page a field is on
    m_loading = true;
    if (page == 0) {
        m_form->setCurrentIndex(0);
        m_title->setText(m_test.title);
    } else {
        const Editor::Question &q = m_test.questions[size_t(page - 1)];
        m_form->setCurrentIndex(1);
        m_questionHeading->setText(Editor::pageName(page, false));
        m_fields[Text]->setText(q.text);
        for (int option = 1; option <= optionCount; ++option)
            m_fields[option]->setText(q.options[size_t(option - 1)]);
        showKey();
    }
    m_loading = false;
    updateNotes();
    updatePages();
    redrawPreview();
}

void EditorWindow::edited(Item item, const QString &text)
{
    if (m_loading)
        return;
    m_test.setText(item, text);
    m_notes.erase(item);
    updateNotes();
    updatePages();
    updateTitle();
    m_redraw->start();
}

void EditorWindow::keyChosen(int option)
{
    if (m_loading || m_page == 0)
        return;
    m_test.questions[size_t(m_page - 1)].key = option;
    showKey(); // the one right option: a second click leaves it chosen
    m_notes.erase(Item::key(m_page));
    updateNotes();
    updatePages();
    updateTitle();
    m_redraw->start();
}

void EditorWindow::showKey()
{
    const int key = m_test.questions[size_t(m_page - 1)].key;
    for (int option = 1; option <= optionCount; ++option)
        m_keys[option - 1]->setChecked(option == key);
}

void EditorWindow::confirm(int part)
{
    m_notes.erase(m_page == 0 || part < 0 ? Item::title() : Item::of(m_page, part));
    updateNotes();
    updatePages();
}

void EditorWindow::confirmAll()
{
    std::erase_if(m_notes, [](const auto &note) { return note.second.confirm; });
    updateNotes();
    updatePages();
}

void EditorWindow::updateNotes()
{
    const QList<int> cut = m_cut.count(m_page) ? m_cut.at(m_page) : QList<int>();
    const auto show = [&](FieldRow &row, std::initializer_list<QWidget *> fields, int part) {
        QStringList texts;
        bool confirmable = false;
        if (const auto note = m_notes.find(Item::of(m_page, part)); note != m_notes.end()) {
            texts << note->second.text;
            confirmable = note->second.confirm;
        }
        if (cut.contains(part))
            texts << Editor::cutNote();
        if (part == Key && m_page > 0 && m_test.questions[size_t(m_page - 1)].key == 0)
            texts << Editor::noKeyNote();
        const QString text = texts.join(u'\n');
        row.note->setText(text);
        row.note->setVisible(!text.isEmpty());
        row.confirm->setVisible(confirmable);
        for (QWidget *field : fields)
            field->setAccessibleDescription(text);
    };
    if (m_page == 0) {
        show(m_titleRow, {m_title}, Text);
        return;
    }
    for (int part = Text; part <= Option4; ++part)
        show(m_rows[part], {m_fields[part]}, part);
    show(m_rows[Key], {m_keys[0], m_keys[1], m_keys[2], m_keys[3]}, Key);
}

bool EditorWindow::pageMarked(int page) const
{
    const auto first = m_notes.lower_bound(Item::of(page, Text));
    if (first != m_notes.end() && first->first.question() == page)
        return true;
    if (m_cut.count(page) && !m_cut.at(page).isEmpty())
        return true;
    if (page == 0)
        return false;
    // An untouched page is not yet written, rather than wrong.
    const Editor::Question &q = m_test.questions[size_t(page - 1)];
    return q.key == 0 && q != Editor::Question{};
}

void EditorWindow::updatePages()
{
    for (int page = 0; page <= questionCount; ++page)
        m_pages->item(page)->setText(Editor::pageName(page, pageMarked(page)));
    m_confirmAll->setVisible(std::count_if(m_notes.begin(), m_notes.end(),
                                           [](const auto &note) { return note.second.confirm; }) > 1);
}

void EditorWindow::updateTitle()
{
    setWindowTitle(Editor::windowTitle(m_path));
    setWindowModified(!m_saved || *m_saved != m_test);
}

void EditorWindow::redrawPreview()
{
    m_redraw->stop();
    const Preview preview = drawPreview(Editor::write(m_test).bytes, m_page);
    QList<int> cut;
    for (const TestLayout::Part part : preview.cut)
        cut << part;
    m_cut[m_page] = cut;
    m_preview->setImage(preview.image);
    emit previewDrawn(m_page);
    m_previewNote->setText(preview.image.isNull()
                               ? preview.failure
                               : Editor::previewCaption(m_page, std::vector<int>(cut.begin(), cut.end())));
    updateNotes();
    updatePages();
}
