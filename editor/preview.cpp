#include "preview.h"

#include "failure.h"
#include "form1.h"


Preview drawPreview(const QByteArray &bytes, int page)
{
    Preview preview;
    try {
        // Under the quiz's own name, as the quiz's messages name the file.
        Form1 form{TestSource(FileBytes{TestFile::fileName, bytes})};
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
        preview.failure = Failure::messageFor(std::current_exception());
    }
    return preview;
}
