/*
 * Runs one file at a time through check, drawing and display. The button, a drop, a caller's path
 * and a freshly written mended copy all end in showFile, which replaces the path, bytes and report
 * that a later mend works from. That work runs inside guarded, so an exception becomes text
 * through showFailure instead of leaving the handler. The column of screens always ends in a
 * stretch, and the code that fills or empties it counts on that last item.
 */
#include "checkwindow.h"

#include "checker.h"
#include "failure.h"
#include "guard.h"
#include "mending.h"
#include "screens.h"
#include "testfile.h"
#include "testlayout.h"
#include "wording.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Gives a path only for exactly one local file. Two files at once, or a web address, give an empty
// string, which both drag handlers take as a refusal.
QString localFile(const QMimeData *data)
{
    const QList<QUrl> urls = data->urls();
    return urls.size() == 1 && urls[0].isLocalFile() ? urls[0].toLocalFile() : QString();
}

QLabel *wrapped(const QString &text = {})
{
    auto *label = new QLabel(text);
    // QLabel guesses the format by default, so a file's text holding something like <b> could be
    // shown as markup instead of as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

} // namespace

CheckWindow::CheckWindow(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(Checker::caption(Checker::Caption::WindowTitle));
    setAcceptDrops(true);
    resize(760, 820);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_file = wrapped(Checker::caption(Checker::Caption::OpenHint));
    auto *openButton = new QPushButton(Checker::caption(Checker::Caption::OpenButton));
    m_edit = new QPushButton(Checker::caption(Checker::Caption::EditButton));
    m_edit->hide();
    top->addWidget(m_file, 1);
    top->addWidget(m_edit);
    top->addWidget(openButton);
    layout->addLayout(top);

    m_verdict = wrapped();
    m_verdict->setObjectName(QStringLiteral("verdict"));
    QFont big = m_verdict->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_verdict->setFont(big);
    layout->addWidget(m_verdict);
    m_causes = wrapped();
    m_causes->setObjectName(QStringLiteral("causes"));
    layout->addWidget(m_causes);
    m_mend = new QPushButton(Checker::caption(Checker::Caption::MendButton));
    m_mend->setObjectName(QStringLiteral("mend"));
    m_mend->hide();
    layout->addWidget(m_mend, 0, Qt::AlignLeft);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto *screens = new QWidget;
    m_screens = new QVBoxLayout(screens);
    // This stretch stays the last item for the window's whole life. It keeps the screens at the
    // top, and new ones go in just before it.
    m_screens->addStretch();
    scroll->setWidget(screens);
    layout->addWidget(scroll, 1);

    connect(openButton, &QPushButton::clicked, this, &CheckWindow::chooseFile);
    connect(m_mend, &QPushButton::clicked, this, &CheckWindow::mend);
    connect(m_edit, &QPushButton::clicked, this, [this] { guarded([&] { emit editRequested(m_path); }); });
}

void CheckWindow::open(const QString &path)
{
    guarded([&] { showFile(path); });
}

// When only near misses exist, the exact name is still passed on. If reading it then fails as
// FileNotFound, showFailure words the message from the folder.
void CheckWindow::openIn(const QDir &folder)
{
    const QString path = folder.filePath(TestFile::fileName);
    if (QFileInfo::exists(path) || !nearMisses(folder).empty())
        open(path);
}

void CheckWindow::mend()
{
    guarded([&] {
        const QFileInfo original(m_path);
        QString copy;
        // An empty copy forces the first pass with n = 1. If the first two names are taken, the
        // third pass ends the loop with n = 3. The link test is needed because exists follows
        // links and answers false for one whose target is gone.
        for (int n = 1; copy.isEmpty() || QFileInfo::exists(copy) || QFileInfo(copy).isSymLink(); ++n)
            copy = original.dir().filePath(Checker::mendedCopyName(original.completeBaseName(), n));
        Checker::MendResult result;
        try {
            result = Checker::writeMendedCopy(m_bytes, m_report, copy);
        } catch (const Failure &failure) {
            // Any other kind goes on to guarded, whose handler clears the screens and replaces the
            // verdict.
            if (failure.kind() != Failure::Kind::CannotSave)
                throw;
            // The report stays: only the copy is missing.
            m_causes->setText(m_causes->text() + QStringLiteral("\n\n") + failure.message());
            return;
        }
        if (result != Checker::MendResult::Written) {
            m_causes->setText(m_causes->text() + QStringLiteral("\n\n") + Checker::mendOutcome(result, copy, m_report));
            return;
        }
        // showFile overwrites the causes and m_report, so the outcome can be put in front only
        // afterwards.
        showFile(copy);
        m_causes->setText(Checker::mendOutcome(result, copy, {}) + QStringLiteral("\n") + m_causes->text());
    });
}

Checker::Report CheckWindow::checkFile(const FileBytes &file) const
{
    return Checker::check(file);
}

void CheckWindow::dragEnterEvent(QDragEnterEvent *event)
{
    guarded([&] {
        // Qt sends no drop for a drag that was not accepted on entry.
        if (!localFile(event->mimeData()).isEmpty())
            event->acceptProposedAction();
    });
}

void CheckWindow::dropEvent(QDropEvent *event)
{
    guarded([&] {
        const QString path = localFile(event->mimeData());
        if (!path.isEmpty()) {
            event->acceptProposedAction();
            showFile(path);
        }
    });
}

// Whatever fails in a handler is said in the window, in the quiz's words, and
// goes no further: nothing may cross the event loop.
template<class Work>
void CheckWindow::guarded(Work &&work) noexcept
{
    ::guarded(std::forward<Work>(work), [this](std::exception_ptr failure) { showFailure(failure); });
}

// The failure may have come halfway through showFile, with m_path already naming the new file
// while m_bytes or m_report still belong to the last one. Hiding both buttons keeps that mixture
// from being mended or edited.
void CheckWindow::showFailure(std::exception_ptr failure) noexcept
{
    try {
        clearScreens();
        m_mend->hide();
        m_edit->hide();
        try {
            std::rethrow_exception(failure);
        } catch (const Failure &known) {
            m_verdict->setText(Checker::caption(Checker::Caption::CannotReadHeading));
            m_causes->setText(known.kind() == Failure::Kind::FileNotFound
                                  ? Checker::missingFileMessage(QFileInfo(m_path).absoluteDir()) : known.message());
            return;
        } catch (...) {
        }
        m_verdict->setText(Checker::caption(Checker::Caption::CheckFailedHeading));
        m_causes->setText(Failure::messageFor(failure));
    } catch (...) {
        // Too little memory even to say so: the window stays as it was.
    }
}

void CheckWindow::showFile(const QString &path)
{
    // Set before the read, because showFailure takes the folder for its missing-file message from
    // here.
    m_path = QFileInfo(path).absoluteFilePath();
    clearScreens();
    m_mend->hide();
    m_file->setText(Checker::fileCaption(m_path));
    m_bytes = FileBytes::read(path);
    Checker::Report report = checkFile(m_bytes);
    const Screens screens = drawScreens(m_bytes);
    // Comes before the report is stored and worded, so that the verdict, the causes and a later
    // mend all rest on the same report.
    noteCutTexts(report, screens);
    m_report = report;
    m_verdict->setText(Checker::heading(report));
    m_causes->setText(Checker::windowSummary(report));
    m_mend->setVisible(!Checker::mends(report).empty());
    m_edit->show();

    for (qsizetype n = 0; n < screens.images.size(); ++n)
        addScreen(Checker::screenCaption(report, int(n)), screens.images[n]);
    if (!screens.stop.isEmpty())
        m_screens->insertWidget(m_screens->count() - 1, wrapped(Checker::stopCaption(screens.stop)));
    if (screens.unread)
        m_screens->insertWidget(m_screens->count() - 1, wrapped(Checker::unreadCaption()));
}

void CheckWindow::chooseFile()
{
    guarded([&] {
        // A cancelled dialog returns an empty path and leaves the window as it was.
        const QString path = QFileDialog::getOpenFileName(this, Checker::caption(Checker::Caption::OpenDialogTitle),
                                                          m_path.isEmpty() ? QDir::homePath() : QFileInfo(m_path).path(),
                                                          Checker::caption(Checker::Caption::OpenDialogFilter));
        if (!path.isEmpty())
            showFile(path);
    });
}

void CheckWindow::clearScreens()
{
    // Stops at one item, the stretch. takeAt only detaches an item from the layout, so the widget
    // and its item are each deleted here, the widget first because it is reached through the item.
    while (m_screens->count() > 1) {
        QLayoutItem *item = m_screens->takeAt(0);
        delete item->widget();
        delete item;
    }
}

void CheckWindow::addScreen(const QString &caption, const QImage &image)
{
    auto *title = wrapped(caption);
    title->setObjectName(QStringLiteral("screenCaption"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *picture = new QLabel;
    picture->setObjectName(QStringLiteral("screen"));
    picture->setPixmap(QPixmap::fromImage(image));
    picture->setAccessibleName(caption);
    // The index is worked out anew for each insertion. With the stretch alone, the title goes to 0
    // and the picture to 1, which leaves the stretch at 2.
    m_screens->insertWidget(m_screens->count() - 1, title);
    m_screens->insertWidget(m_screens->count() - 1, picture);
}
