#include "screens.h"

#include "errorreport.h"
#include "failure.h"
#include "form1.h"
#include "testfile.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The quiz reads its file from the current folder: the file is put under the
// quiz's name into a folder of its own, made current while the screens are
// drawn. Where links are followed it is linked, so that a huge file is not copied.
class QuizFolder
{
public:
    explicit QuizFolder(const QString &path)
        : m_previous(QDir::currentPath())
    {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        const QString name = m_dir.filePath(TestFile::fileName);
#ifdef Q_OS_UNIX
        const bool placed = QFile::link(absolute, name);
#else
        const bool placed = QFile::copy(absolute, name);
#endif
        m_ready = m_dir.isValid() && placed && QDir::setCurrent(m_dir.path());
    }
    ~QuizFolder() { QDir::setCurrent(m_previous); }
    bool ready() const { return m_ready; }

private:
    QTemporaryDir m_dir;
    QString m_previous;
    bool m_ready = false;
};

} // namespace

Screens drawScreens(const QString &path)
{
    Screens screens;
    const QuizFolder folder(path);
    Form1 form;
    try {
        if (!folder.ready()) {
            TestFile file;
            file.Open(path); // fails, naming what fails
            throw Failure(Failure::Kind::CannotRead, path);
        }
        form.Load();
    } catch (...) {
        screens.stop = ErrorReport::messageFor(std::current_exception());
        return screens;
    }
    // Shown, so that pictures decode and the view is laid out, but never on screen.
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.show();
    screens.images << form.grab().toImage();
    auto *start = form.findChild<QAbstractButton *>(QStringLiteral("Command1"));
    auto *answer = form.findChild<QAbstractButton *>(QStringLiteral("Command2"));
    while (!start->isHidden()) {
        start->click();
        if (!form.failure())
            screens.images << form.grab().toImage();
        if (!form.failure() && !answer->isHidden())
            answer->click();
        if (form.failure()) {
            screens.stop = ErrorReport::messageFor(form.failure());
            break;
        }
    }
    return screens;
}
