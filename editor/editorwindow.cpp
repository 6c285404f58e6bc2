#include "editorwindow.h"

#include "alignment.h"
#include "beforesaving.h"
#include "design.h"
#include "editorwords.h"
#include "failure.h"
#include "guard.h"
#include "preview.h"
#include "saving.h"
#include "statusline.h"
#include "testfile.h"
#include "wording.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <mutex>

using namespace TestLayout;

namespace {

// How long typing may pause before the pupil's screen is drawn again: long
// enough to take in a held key's repeats and a quick typist's next key in one
// drawing, short enough that the screen seems to follow the typing.
constexpr int redrawDelayMs = 40;
// A file that takes longer than this to open shows how far it has come.
constexpr int progressDelayMs = 150;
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

// The end of what the quiz keeps of a text too long for it, to find the place by.
QString keptEnd(const QString &text)
{
    QString kept = text.left(TestFile::longestKept);
    if (!kept.isEmpty() && kept.back().isHighSurrogate())
        kept.chop(1);
    constexpr qsizetype shown = 20;
    qsizetype from = std::max<qsizetype>(kept.size() - shown, 0);
    if (from > 0 && kept[from].isLowSurrogate())
        ++from;
    return QChar(0x2026) + kept.mid(from);
}

} // namespace

// A field of the form. Its own undo gives way to the window's, which knows
// every page: Ctrl+Z and the context menu's «Отменить» undo the last change
// wherever it was made.
class FieldEdit : public QLineEdit
{
public:
    FieldEdit(QAction *undo, QAction *redo)
        : m_undo(undo)
        , m_redo(redo)
    {
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
                event->ignore(); // to the window's own
                return event->type() == QEvent::KeyPress;
            }
        }
        return QLineEdit::event(event);
    }

    void contextMenuEvent(QContextMenuEvent *event) override
    {
        QMenu *menu = createStandardContextMenu();
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            if (action->objectName() == QLatin1String("edit-undo")) {
                menu->insertAction(action, m_undo);
                menu->removeAction(action);
            } else if (action->objectName() == QLatin1String("edit-redo")) {
                menu->insertAction(action, m_redo);
                menu->removeAction(action);
            }
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }

private:
    QAction *m_undo;
    QAction *m_redo;
};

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

// A text changed in a field. Typing into one field, key after key, is one change to undo.
class EditorWindow::TextCommand : public QUndoCommand
{
public:
    TextCommand(EditorWindow *window, Item item, const QString &before, const QString &after, int run)
        : m_window(window)
        , m_item(item)
        , m_before(before)
        , m_after(after)
        , m_run(run)
    {
    }

    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const TextCommand *>(other);
        if (next->m_item != m_item || next->m_run != m_run)
            return false;
        m_after = next->m_after;
        return true;
    }
    void undo() override { apply(m_before); }
    void redo() override
    {
        // Pushed as the teacher types: the field holds the text already, and the keyboard stays in it.
        if (std::exchange(m_typed, false))
            m_window->setText(m_item, m_after);
        else
            apply(m_after);
    }

private:
    void apply(const QString &text)
    {
        m_window->setText(m_item, text);
        m_window->goTo(m_item);
    }

    EditorWindow *m_window;
    Item m_item;
    QString m_before;
    QString m_after;
    int m_run;
    bool m_typed = true;
};

// The right option of a question chosen, or none.
class EditorWindow::KeyCommand : public QUndoCommand
{
public:
    KeyCommand(EditorWindow *window, int question, int before, int after)
        : m_window(window)
        , m_question(question)
        , m_before(before)
        , m_after(after)
    {
    }

    void undo() override { apply(m_before); }
    void redo() override
    {
        // Pushed as the teacher chooses: the keyboard stays where it is.
        if (std::exchange(m_chosen, false))
            m_window->setKey(m_question, m_after);
        else
            apply(m_after);
    }

private:
    void apply(int key)
    {
        m_window->setKey(m_question, key);
        m_window->goTo(Item::key(m_question));
    }

    EditorWindow *m_window;
    int m_question;
    int m_before;
    int m_after;
    bool m_chosen = true;
};

// A file read in the background, and what came of it: the bytes and the form
// made from them, a failure, or nothing when the teacher stopped it.
struct EditorWindow::Opening
{
    struct State
    {
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
        std::atomic<qint64> read{0};
        std::atomic<qint64> size{0};
        std::mutex lock;
        std::optional<FileBytes> file;
        std::optional<Editor::Opened> opened;
        std::exception_ptr failure;
        bool stopped = false;
    };

    std::shared_ptr<State> state = std::make_shared<State>();
    std::unique_ptr<QThread> thread;
    QTimer *poll = nullptr;
    bool hadFocus = false; // the form had the keyboard, which it gets back once the file is in

    ~Opening()
    {
        state->stop = true;
        if (thread)
            thread->wait();
        // Gone once control is back in the event loop: it may be its own timeout that ends the opening.
        if (poll) {
            poll->stop();
            poll->deleteLater();
        }
    }
};

EditorWindow::EditorWindow(QWidget *parent)
    : QWidget(parent)
{
    resize(QSize(1180, 640).boundedTo(screen()->availableSize()));
    auto *layout = new QVBoxLayout(this);
    m_undo = new QUndoStack(this);
    connect(m_undo, &QUndoStack::indexChanged, this, [this] { guarded([&] { updateTitle(); }); });
    buildMenu();

    m_file = wrapped();
    layout->addWidget(m_file);
    m_message = new StatusLine;
    layout->addWidget(m_message);

    m_openingRow = new QWidget;
    auto *openingLayout = new QHBoxLayout(m_openingRow);
    openingLayout->setContentsMargins(0, 0, 0, 0);
    openingLayout->addWidget(new QLabel(Editor::caption(Editor::Caption::OpeningProgress)));
    m_openingProgress = new QProgressBar;
    m_openingProgress->setAccessibleName(Editor::caption(Editor::Caption::OpeningProgress));
    openingLayout->addWidget(m_openingProgress, 1);
    auto *stopOpening = new QPushButton(Editor::caption(Editor::Caption::CancelOpening));
    connect(stopOpening, &QPushButton::clicked, this, [this] {
        guarded([&] {
            if (m_opening)
                m_opening->state->stop = true;
        });
    });
    openingLayout->addWidget(stopOpening);
    m_openingRow->hide();
    layout->addWidget(m_openingRow);

    m_confirmAll = new QPushButton(Editor::caption(Editor::Caption::ConfirmAllButton));
    m_confirmAll->hide();
    connect(m_confirmAll, &QPushButton::clicked, this, [this] { guarded([&] { confirmAll(); }); });
    layout->addWidget(m_confirmAll, 0, Qt::AlignLeft);

    m_body = new QWidget;
    auto *body = new QHBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body, 1);

    auto *pagesColumn = new QVBoxLayout;
    auto *pagesLabel = new QLabel(Editor::caption(Editor::Caption::PagesLabel));
    m_pages = new QListWidget;
    m_pages->setAccessibleName(QString(Editor::caption(Editor::Caption::PagesLabel)).remove(u'&'));
    pagesLabel->setBuddy(m_pages);
    // Wide enough for the longest name without a scroll bar.
    m_pages->setFixedWidth(m_pages->fontMetrics().horizontalAdvance(Editor::pageName(questionCount + 10, true))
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

    m_form = new QStackedWidget;
    m_form->setMinimumWidth(m_form->fontMetrics().averageCharWidth() * fieldColumns);
    auto *titlePage = new QWidget;
    auto *titleLayout = new QVBoxLayout(titlePage);
    auto *titleLabel = new QLabel(Editor::caption(Editor::Caption::TitleLabel));
    m_title = makeField(-1);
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
    m_extraNote = wrapped(Editor::extraPageNote());
    m_extraNote->hide();
    questionLayout->addWidget(m_extraNote);
    for (int part = Text; part <= Option4; ++part) {
        auto *label = new QLabel(part == Text ? Editor::caption(Editor::Caption::QuestionLabel)
                                              : Editor::optionLabel(part));
        m_fields[part] = makeField(part);
        label->setBuddy(m_fields[part]);
        questionLayout->addWidget(label);
        if (part == Text) {
            questionLayout->addWidget(m_fields[part]);
        } else {
            auto *line = new QHBoxLayout;
            auto *radio = new QRadioButton(Editor::caption(Editor::Caption::KeyRadio));
            radio->setAccessibleName(Editor::keyRadioName(part));
            // One of the four, as chooseKey keeps them, but in no group: Qt's Tab stops at only one
            // button of a group, and each option's own is read, and reached, after its text.
            radio->setAutoExclusive(false);
            m_keys[part - Option1] = radio;
            connect(radio, &QRadioButton::clicked, this, [this, part] { guarded([&] { chooseKey(part); }); });
            line->addWidget(m_fields[part], 1);
            line->addWidget(radio);
            questionLayout->addLayout(line);
        }
        m_rows[part] = noteRow(questionLayout, part);
    }
    m_clearKey = new QPushButton(Editor::caption(Editor::Caption::ClearKeyButton));
    connect(m_clearKey, &QPushButton::clicked, this, [this] { guarded([&] { chooseKey(0); }); });
    questionLayout->addWidget(m_clearKey, 0, Qt::AlignLeft);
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
    QWidget::setTabOrder(previous, m_clearKey);

    m_redraw = new QTimer(this);
    m_redraw->setSingleShot(true);
    m_redraw->setInterval(redrawDelayMs);

    connect(m_pages, &QListWidget::currentRowChanged, this, [this](int row) { guarded([&] { showPage(row); }); });
    connect(m_redraw, &QTimer::timeout, this, [this] { guarded([&] { redrawPreview(); }); });
    // From page to page without leaving the keyboard, into the page's first field.
    const auto turn = [this](QKeySequence keys, int by) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, by] {
            guarded([&] {
                m_pages->setCurrentRow(std::clamp(m_page + by, 0, pageCount() - 1));
                (m_page == 0 ? static_cast<QWidget *>(m_title) : m_fields[Text])->setFocus(Qt::ShortcutFocusReason);
            });
        });
    };
    turn(QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1);
    turn(QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1);

    startNew(QDir::currentPath());
    m_title->setFocus();
}

EditorWindow::~EditorWindow()
{
    m_opening.reset();
    // The history goes while this window still is one: emptied as it goes, it tells of it.
    m_undo->blockSignals(true);
    delete m_undo;
}

// «Файл» and «Правка», with the keys a teacher knows, spelt out: Qt's standard
// «Save As» has no key on Windows nor in an X session without a desktop; and
// the file's four as buttons too, in a row under the menu.
void EditorWindow::buildMenu()
{
    auto *bar = new QMenuBar(this);
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->setMenuBar(bar);
    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    QMenu *file = bar->addMenu(Editor::caption(Editor::Caption::FileMenu));
    const auto add = [this](QMenu *menu, Editor::Caption caption, QList<QKeySequence> keys, auto handler) {
        QAction *action = menu->addAction(Editor::caption(caption));
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    for (QAction *action : {add(file, Editor::Caption::NewButton, {QKeySequence(Qt::CTRL | Qt::Key_N)}, [this] { chooseNew(); }),
                            add(file, Editor::Caption::OpenButton, {QKeySequence(Qt::CTRL | Qt::Key_O)}, [this] { chooseFile(); }),
                            add(file, Editor::Caption::SaveButton, {QKeySequence(Qt::CTRL | Qt::Key_S)}, [this] { save(); }),
                            add(file, Editor::Caption::SaveAsButton, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
                                [this] { saveAs(); })}) {
        auto *button = new QPushButton(action->text());
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        buttons->addWidget(button);
    }
    buttons->addStretch();

    QMenu *edit = bar->addMenu(Editor::caption(Editor::Caption::EditMenu));
    QAction *undo = add(edit, Editor::Caption::UndoAction, {QKeySequence(Qt::CTRL | Qt::Key_Z)},
                        [this] { guarded([&] { m_undo->undo(); }); });
    QAction *redo = add(edit, Editor::Caption::RedoAction,
                        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                        [this] { guarded([&] { m_undo->redo(); }); });
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(m_undo, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    m_undoAction = undo;
    m_redoAction = redo;
}

FieldEdit *EditorWindow::makeField(int part)
{
    auto *edit = new FieldEdit(m_undoAction, m_redoAction);
    const QString label = part == -1     ? Editor::caption(Editor::Caption::TitleLabel)
                        : part == Text ? Editor::caption(Editor::Caption::QuestionLabel)
                                       : Editor::optionLabel(part);
    edit->setAccessibleName(QString(label).remove(u'&'));
    connect(edit, &QLineEdit::textEdited, this, [this, edit, part](const QString &typed) {
        guarded([&] {
            // What is pasted with line breaks is joined as it will be written, the cursor where the pasted text ends.
            QString text = Editor::singleLine(typed);
            if (text != typed) {
                const qsizetype cursor = Editor::singleLine(typed.left(edit->cursorPosition())).size();
                edit->setText(text);
                edit->setCursorPosition(int(std::min(cursor, text.size())));
            }
            this->typed(part == -1 ? Item::title() : Item::of(m_page, part), text);
        });
    });
    // Leaving a field ends a run of typing: what comes next is undone apart.
    edit->installEventFilter(this);
    return edit;
}

bool EditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched->isWidgetType()
        && (watched == m_title || std::find(m_fields.begin(), m_fields.end(), watched) != m_fields.end()))
        ++m_typing;
    return QWidget::eventFilter(watched, event);
}

void EditorWindow::open(const QString &path)
{
    guarded([&] {
        m_opening.reset(); // one file at a time: the last asked for
        m_opening = std::make_unique<Opening>();
        const std::shared_ptr<Opening::State> state = m_opening->state;
        m_opening->thread.reset(QThread::create([state, path] {
            try {
                FileBytes file = FileBytes::read(path, [&state](qint64 read, qint64 size) {
                    state->read = read;
                    state->size = size;
                    return !state->stop;
                });
                Editor::Opened opened = Editor::open(file);
                const std::scoped_lock lock(state->lock);
                state->file = std::move(file);
                state->opened = std::move(opened);
            } catch (const FileBytes::Stopped &) {
                const std::scoped_lock lock(state->lock);
                state->stopped = true;
            } catch (...) {
                const std::scoped_lock lock(state->lock);
                state->failure = std::current_exception();
            }
            state->done = true;
        }));
        // The checker's matching of lines and Qt's regular expressions want more than a thread's default.
        m_opening->thread->setStackSize(8 * 1024 * 1024);
        m_opening->thread->start();
        // The form waits for the file, and the keyboard for the form.
        QWidget *focus = QApplication::focusWidget();
        m_opening->hadFocus = !focus || focus == this || m_body->isAncestorOf(focus);
        m_body->setEnabled(false);
        m_opening->poll = new QTimer(this);
        QElapsedTimer since;
        since.start();
        connect(m_opening->poll, &QTimer::timeout, this, [this, since] {
            guarded([&] {
                const Opening::State &state = *m_opening->state;
                if (state.done) {
                    openingDone();
                    return;
                }
                if (since.elapsed() >= progressDelayMs) {
                    m_openingRow->show();
                    m_openingProgress->setMaximum(int(std::min(state.size.load(), FileBytes::longest) / 1024));
                    m_openingProgress->setValue(int(state.read.load() / 1024));
                }
            });
        });
        m_opening->poll->start(20);
    });
}

bool EditorWindow::isOpening() const
{
    return m_opening != nullptr;
}

void EditorWindow::openingDone()
{
    const std::unique_ptr<Opening> done = std::move(m_opening);
    done->thread->wait();
    m_openingRow->hide();
    m_body->setEnabled(true);
    Opening::State &state = *done->state;
    if (state.failure)
        showFailure(state.failure);
    else if (!state.stopped) {
        const Checker::Report &report = state.opened->report;
        // A document or a picture is no test to fill the form with, nor to write over.
        if (!report.findings.empty() && report.findings.front().is<Checker::Finding::NotText>())
            m_message->announce(Editor::notATestMessage(state.file->name, Checker::sentences(report)));
        else
            load(*state.file, std::move(*state.opened));
    }
    if (done->hadFocus)
        (m_page == 0 ? static_cast<QWidget *>(m_title) : m_fields[Text])->setFocus(Qt::OtherFocusReason);
    emit opened();
}

void EditorWindow::startNew(const QString &folder)
{
    guarded([&] {
        m_test = {};
        m_extra.clear();
        m_saved = m_test;
        m_path.clear();
        m_folder = folder;
        m_writtenPath.clear();
        m_disk = {};
        m_notes.clear();
        m_cut.clear();
        m_undo->clear();
        m_file->setText(Editor::fileLine({}, nullptr));
        m_message->clear();
        updatePages();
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
        m_message->tell(Editor::newFileMessage(m_path));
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

// The warnings in a list, one a line; Enter on one, or «Перейти», takes the teacher to its field.
int EditorWindow::askBeforeSaving(const QStringList &warnings)
{
    QDialog dialog(this);
    dialog.setWindowTitle(Editor::caption(Editor::Caption::BeforeSavingTitle));
    auto *layout = new QVBoxLayout(&dialog);
    QLabel *question = wrapped(Editor::beforeSavingQuestion());
    layout->addWidget(question);
    auto *list = new QListWidget;
    list->setWordWrap(true);
    list->addItems(warnings);
    list->setCurrentRow(0);
    list->setAccessibleName(Editor::caption(Editor::Caption::BeforeSavingTitle));
    list->setAccessibleDescription(Editor::beforeSavingQuestion());
    layout->addWidget(list, 1);
    auto *buttons = new QDialogButtonBox;
    QPushButton *goThere = buttons->addButton(Editor::caption(Editor::Caption::GoThere), QDialogButtonBox::ActionRole);
    QPushButton *anyway = buttons->addButton(Editor::caption(Editor::Caption::SaveAnyway), QDialogButtonBox::AcceptRole);
    buttons->addButton(Editor::caption(Editor::Caption::Cancel), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    goThere->setDefault(true);
    int answer = cancelSaving;
    connect(goThere, &QPushButton::clicked, &dialog, [&] {
        answer = list->currentRow();
        dialog.done(QDialog::Accepted);
    });
    connect(list, &QListWidget::itemActivated, &dialog, [&] {
        answer = list->currentRow();
        dialog.done(QDialog::Accepted);
    });
    connect(anyway, &QPushButton::clicked, &dialog, [&] {
        answer = saveAnyway;
        dialog.done(QDialog::Accepted);
    });
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(dialog.sizeHint().expandedTo(QSize(560, 320)));
    list->setFocus();
    dialog.exec();
    return answer;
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
        m_message->announce(Failure::messageFor(failure));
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
            open(path);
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

// What to see to before the file is written; false when the teacher would rather not write it yet.
bool EditorWindow::warnedBeforeSaving(const Editor::Written &written)
{
    const std::vector<Editor::Warning> warnings = Editor::warningsBeforeSaving(m_test, written, int(m_extra.size()));
    if (warnings.empty())
        return true;
    QStringList texts;
    for (const Editor::Warning &warning : warnings)
        texts << Editor::warningText(warning);
    const int answer = askBeforeSaving(texts);
    if (answer == saveAnyway)
        return true;
    if (answer >= 0 && answer < int(warnings.size()) && warnings[size_t(answer)].at)
        goTo(*warnings[size_t(answer)].at);
    return false;
}

bool EditorWindow::saveTo(const QString &path)
{
    // Refused before any question: a FIFO in its place, a folder gone.
    try {
        Saving::checkTarget(path);
    } catch (const Failure &failure) {
        return saveFailed(failure, false);
    }
    const Editor::Written written = Editor::write(m_test);
    if (!warnedBeforeSaving(written))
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
    m_message->announce(Editor::savedMessage(m_path, backup));
    updateTitle();
    emit saved(m_path);
    return true;
}

// The form keeps every text, and the old file, if any, is as it was: said, with «Сохранить как…» offered.
bool EditorWindow::saveFailed(const Failure &failure, bool replacing)
{
    const QString said = Editor::saveFailedMessage(failure.message(), replacing);
    m_message->announce(said);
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

void EditorWindow::load(const FileBytes &file, Editor::Opened opened)
{
    m_test = std::move(opened.test);
    m_extra = std::move(opened.extra);
    // A field read other than as meant, or questions past the tenth that will not be written, already change the file.
    m_saved = opened.meant.empty() && m_extra.empty() ? std::optional(m_test) : std::nullopt;
    m_path = QFileInfo(file.name).absoluteFilePath();
    m_writtenPath.clear();
    m_disk = diskState(m_path, file);
    m_notes.clear();
    m_cut.clear();
    m_undo->clear();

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
        note.sure = meant.sure;
    }

    m_file->setText(Editor::fileLine(m_path, nullptr));
    m_message->tell(Editor::openedNotes(fileWide));
    updatePages();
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

int EditorWindow::pageCount() const
{
    return 1 + questionCount + int(m_extra.size());
}

bool EditorWindow::isExtraPage(int page) const
{
    return page > questionCount;
}

void EditorWindow::showPage(int page)
{
    if (page < 0 || page >= pageCount())
        return;
    if (page != m_page)
        ++m_typing;
    m_page = page;
    m_form->setAccessibleName(Editor::pageName(page, false)); // a screen reader says which page a field is on
    m_loading = true;
    if (page == 0) {
        m_form->setCurrentIndex(0);
        m_title->setText(m_test.title);
    } else {
        const bool extra = isExtraPage(page);
        const Editor::Question &q = extra ? m_extra[size_t(page - questionCount - 1)] : m_test.questions[size_t(page - 1)];
        m_form->setCurrentIndex(1);
        m_questionHeading->setText(Editor::pageName(page, false));
        m_extraNote->setVisible(extra);
        m_fields[Text]->setText(q.text);
        for (int option = 1; option <= optionCount; ++option)
            m_fields[option]->setText(q.options[size_t(option - 1)]);
        // What the quiz never reads is shown to be copied from, not to be edited.
        for (int part = Text; part <= Option4; ++part)
            m_fields[part]->setReadOnly(extra);
        for (QRadioButton *radio : m_keys)
            radio->setEnabled(!extra);
        showKey();
    }
    m_loading = false;
    updateNotes();
    updatePages();
    redrawPreview();
}

// The page of the item on show, and the keyboard in its field.
void EditorWindow::goTo(Item item)
{
    if (m_pages->currentRow() != item.question())
        m_pages->setCurrentRow(item.question());
    QWidget *field = item.isTitle() ? static_cast<QWidget *>(m_title)
        : item.isKey()             ? static_cast<QWidget *>(m_keys[size_t(std::max(m_test.questions[size_t(item.question() - 1)].key, 1) - 1)])
                                   : m_fields[item.part()];
    field->setFocus(Qt::OtherFocusReason);
}

void EditorWindow::typed(Item item, const QString &text)
{
    if (m_loading || isExtraPage(m_page))
        return;
    m_undo->push(new TextCommand(this, item, m_test.text(item), text, m_typing));
}

void EditorWindow::setText(Item item, const QString &text)
{
    m_test.setText(item, text);
    if (item.question() == m_page && !item.isKey()) {
        QLineEdit *field = item.isTitle() ? m_title : m_fields[item.part()];
        if (field->text() != text) {
            const QScopedValueRollback loading(m_loading, true);
            field->setText(text);
        }
    }
    m_notes.erase(item);
    updateNotes();
    updatePages();
    updateTitle();
    m_redraw->start();
}

void EditorWindow::chooseKey(int option)
{
    if (m_loading || m_page == 0 || isExtraPage(m_page))
        return;
    const int before = m_test.questions[size_t(m_page - 1)].key;
    if (option == before) {
        // The one right option: a second click leaves it chosen, and confirms it as the teacher's.
        m_notes.erase(Item::key(m_page));
        showKey();
        updateNotes();
        updatePages();
        return;
    }
    m_undo->push(new KeyCommand(this, m_page, before, option));
}

void EditorWindow::setKey(int question, int key)
{
    m_test.questions[size_t(question - 1)].key = key;
    if (question == m_page)
        showKey();
    m_notes.erase(Item::key(question));
    updateNotes();
    updatePages();
    updateTitle();
    m_redraw->start();
}

void EditorWindow::showKey()
{
    const int key = isExtraPage(m_page) ? 0 : m_test.questions[size_t(m_page - 1)].key;
    for (int option = 1; option <= optionCount; ++option)
        m_keys[size_t(option - 1)]->setChecked(option == key);
    m_clearKey->setEnabled(key != 0);
    m_clearKey->setVisible(!isExtraPage(m_page));
    m_clearKey->setAccessibleName(Editor::clearKeyName(m_page));
}

void EditorWindow::confirm(int part)
{
    m_notes.erase(m_page == 0 || part < 0 ? Item::title() : Item::of(m_page, part));
    updateNotes();
    updatePages();
}

void EditorWindow::confirmAll()
{
    std::erase_if(m_notes, [](const auto &note) { return note.second.confirm && note.second.sure; });
    updateNotes();
    updatePages();
}

void EditorWindow::updateNotes()
{
    const QList<int> cut = m_cut.count(m_page) ? m_cut.at(m_page) : QList<int>();
    const bool extra = isExtraPage(m_page);
    const auto show = [&](FieldRow &row, QWidget *field, int part) {
        QStringList texts;
        bool confirmable = false;
        const Item item = Item::of(extra ? 0 : m_page, part);
        if (const auto note = m_notes.find(item); !extra && note != m_notes.end()) {
            texts << note->second.text;
            confirmable = note->second.confirm;
        }
        if (!extra && part != Key) {
            const QString text = m_test.text(item);
            if (text.size() > TestFile::longestKept)
                texts << Editor::tooLongNote(text.size(), keptEnd(text));
        }
        if (cut.contains(part))
            texts << Editor::cutNote();
        if (part == Key && !extra && m_page > 0 && m_test.questions[size_t(m_page - 1)].key == 0)
            texts << Editor::noKeyNote();
        const QString text = texts.join(u'\n');
        row.note->setText(text);
        row.note->setVisible(!text.isEmpty());
        row.confirm->setVisible(confirmable);
        row.confirm->setAccessibleName(Editor::confirmName(item));
        field->setAccessibleDescription(text);
    };
    if (m_page == 0) {
        show(m_titleRow, m_title, Text);
        return;
    }
    for (int part = Text; part <= Option4; ++part)
        show(m_rows[part], m_fields[part], part);
    // The note about the right option is told once, by the button of the one chosen, or else by the first.
    const int key = extra ? 0 : m_test.questions[size_t(m_page - 1)].key;
    for (QRadioButton *radio : m_keys)
        radio->setAccessibleDescription(QString());
    show(m_rows[Key], m_keys[size_t(std::max(key, 1) - 1)], Key);
}

bool EditorWindow::pageMarked(int page) const
{
    if (isExtraPage(page))
        return false;
    const auto first = m_notes.lower_bound(Item::of(page, Text));
    if (first != m_notes.end() && first->first.question() == page)
        return true;
    if (m_cut.count(page) && !m_cut.at(page).isEmpty())
        return true;
    if (page == 0)
        return m_test.title.size() > TestFile::longestKept;
    // An untouched page is not yet written, rather than wrong.
    const Editor::Question &q = m_test.questions[size_t(page - 1)];
    const bool tooLong = q.text.size() > TestFile::longestKept
        || std::any_of(q.options.begin(), q.options.end(), [](const QString &o) { return o.size() > TestFile::longestKept; });
    return tooLong || (q.key == 0 && q != Editor::Question{});
}

void EditorWindow::updatePages()
{
    const QSignalBlocker quiet(m_pages); // renaming is no choice of a page
    while (m_pages->count() > pageCount())
        delete m_pages->takeItem(m_pages->count() - 1);
    while (m_pages->count() < pageCount())
        m_pages->addItem(QString());
    for (int page = 0; page < pageCount(); ++page)
        m_pages->item(page)->setText(Editor::pageName(page, pageMarked(page)));
    // Offered once what the checker only guesses is the teacher's word.
    const auto toConfirm = [this](bool sure) {
        return std::count_if(m_notes.begin(), m_notes.end(),
                             [sure](const auto &note) { return note.second.confirm && note.second.sure == sure; });
    };
    m_confirmAll->setVisible(toConfirm(true) > 1 && toConfirm(false) == 0);
}

void EditorWindow::updateTitle()
{
    setWindowTitle(Editor::windowTitle(m_path));
    setWindowModified(!m_saved || *m_saved != m_test);
}

void EditorWindow::redrawPreview()
{
    m_redraw->stop();
    if (isExtraPage(m_page)) {
        m_preview->setImage({});
        m_previewNote->setText(Editor::extraPageNote());
        emit previewDrawn(m_page);
        return;
    }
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
