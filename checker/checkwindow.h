#pragma once

#include "checker.h"

#include <QDir>
#include <QWidget>

#include <exception>

class QLabel;
class QPushButton;
class QVBoxLayout;

// «Проверка теста»: the teacher's checker in a window. It shows the verdict
// first, then what will go wrong, one cause at a time, then every screen as
// the pupil will see it, drawn by the quiz's own window, with the key of each
// question beside it. A file is opened from the button, from the command line
// (the desktop's «Открыть с помощью») or by dropping it on the window. Where
// a mend needs no words of the teacher, «Исправить» writes a copy beside the
// file with every such mend made, under a name no file has yet, and opens the
// copy, checked again; nothing else is ever written. Whatever fails in any of
// its handlers is said in the window, as the quiz would say it, and crosses no
// event loop.
class CheckWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CheckWindow(QWidget *parent = nullptr);

    void open(const QString &path);
    // The test file of folder, as the quiz opens it; where the folder holds it
    // only under a name not quite its own, that is said. Else the window waits for a file.
    void openIn(const QDir &folder);
    // «Исправить»: the mended copy of the open file, beside it, then opened.
    void mend();

signals:
    // «Изменить в редакторе»: the open file, to be edited. The editor stands above the checker, so the checker only asks.
    void editRequested(const QString &path);

protected:
    // What the checker finds in the file's bytes; a test stands in a check that fails.
    virtual Checker::Report checkFile(const FileBytes &file) const;

    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    template<class Work>
    void guarded(Work &&work) noexcept;
    void showFailure(std::exception_ptr failure) noexcept;
    void showFile(const QString &path);
    void chooseFile();
    void clearScreens();
    void addScreen(const QString &caption, const QImage &image);

    QString m_path;
    FileBytes m_bytes;      // the open file as it was read, which a mend mends
    Checker::Report m_report;
    QLabel *m_file = nullptr;
    QLabel *m_verdict = nullptr;
    QLabel *m_causes = nullptr;
    QPushButton *m_mend = nullptr;
    QPushButton *m_edit = nullptr;
    QVBoxLayout *m_screens = nullptr;
};
