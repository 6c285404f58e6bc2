#include "screens.h"

#include "errorreport.h"
#include "failure.h"
#include "form1.h"
#include "optionbutton.h"
#include "plaintextlabel.h"
#include "testlayout.h"
#include "testfile.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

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
    const auto *label1 = form.findChild<PlainTextLabel *>(QStringLiteral("Label1"));
    // What the screen of the question shows cut, the title's screen being question 0.
    const auto drawn = [&](int question) {
        screens.images << form.grab().toImage();
        if (question > TestLayout::questionCount)
            return; // the result: the quiz's own words
        if (!label1->showsWhole())
            screens.cut.append({question, TestLayout::Text});
        for (int n = 1; n <= TestLayout::optionCount && question > 0; ++n) {
            if (!form.findChild<OptionButton *>(QStringLiteral("Option%1").arg(n))->showsWhole())
                screens.cut.append({question, n});
        }
    };
    drawn(0);
    auto *start = form.findChild<QAbstractButton *>(QStringLiteral("Command1"));
    auto *answer = form.findChild<QAbstractButton *>(QStringLiteral("Command2"));
    while (!start->isHidden()) {
        start->click();
        if (!form.failure())
            drawn(int(screens.images.size()));
        if (!form.failure() && !answer->isHidden())
            answer->click();
        if (form.failure()) {
            screens.stop = ErrorReport::messageFor(form.failure());
            break;
        }
    }
    return screens;
}

void noteCutTexts(Checker::Report &report, const Screens &screens)
{
    // Texts the quiz reads out of place, or lines it reads as one, are not the
    // teacher's texts: the cause the report gives is what to mend.
    const bool moved = std::any_of(report.findings.begin(), report.findings.end(), [](const Checker::Finding &f) {
        return f.shift || f.kind == Checker::Finding::Kind::LineEnds || f.kind == Checker::Finding::Kind::SomeLineEnds;
    });
    if (moved)
        return;
    for (const auto &[question, part] : screens.cut) {
        const auto item = std::find_if(report.items.begin(), report.items.end(), [&](const Checker::Item &i) {
            return i.question == question && i.part == part;
        });
        const Checker::Finding cut{.kind = Checker::Finding::Kind::NotFullyVisible,
                                   .line = item == report.items.end() ? 0 : item->line,
                                   .question = question, .part = part,
                                   .value = item == report.items.end() ? QString() : item->value};
        // Among the causes, in the order of their lines.
        const auto at = std::find_if(report.findings.begin(), report.findings.end(),
                                     [&](const Checker::Finding &f) { return f.isNote() || f.line > cut.line; });
        report.findings.insert(at, cut);
    }
}
