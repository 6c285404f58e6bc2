#include "preview.h"

#include "errorreport.h"
#include "form1.h"

#include <QFile>
#include <QTemporaryDir>

Preview drawPreview(const QByteArray &bytes, int page)
{
    Preview preview;
    try {
        // Under the quiz's own name, so that the screens are those of the real file.
        const QTemporaryDir dir;
        const QString path = dir.filePath(TestFile::fileName);
        QFile file(path);
        if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw Failure(Failure::Kind::CannotRead, path, Failure::Reason::InputOutput);
        file.close();

        Form1 form(path);
        form.Load();
        // Shown, so that pictures decode and the view is laid out, but never on screen.
        form.setAttribute(Qt::WA_DontShowOnScreen);
        form.show();
        while (!form.failure() && form.question() < page) {
            form.press(); // Start, Answer or Next
            if (!form.failure() && form.view() == Form1::View::Answered)
                form.press();
        }
        if (form.failure())
            std::rethrow_exception(form.failure());
        preview.image = form.grab().toImage();
        preview.cut = form.cutTexts();
    } catch (...) {
        preview = Preview();
        preview.failure = ErrorReport::messageFor(std::current_exception());
    }
    return preview;
}
