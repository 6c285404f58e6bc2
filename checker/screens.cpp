#include "screens.h"

#include "failure.h"
#include "form1.h"

#include <algorithm>

namespace {

// Where the screens stop: with the quiz's message, or where the bytes read end.
void stopWith(Screens &screens, std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Failure &known) {
        if (known.kind() == Failure::Kind::NotReadWhole) {
            screens.unread = true;
            return;
        }
    } catch (...) {
    }
    screens.stop = Failure::messageFor(failure);
}

} // namespace

Screens drawScreens(const FileBytes &file)
{
    Screens screens;
    Form1 form{TestSource(file)};
    try {
        form.Load();
    } catch (...) {
        stopWith(screens, std::current_exception());
        return screens;
    }
    // Shown, so that pictures decode and the view is laid out, but never on screen.
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.show();
    const auto drawn = [&] {
        screens.images << form.grab().toImage();
        for (const TestLayout::Part part : form.cutTexts())
            screens.cut.append(Item::of(form.question(), part));
    };
    drawn();
    while (!form.failure() && form.view() != Form1::View::Result) {
        form.press(); // Start or Next
        if (form.failure())
            break;
        drawn();
        if (form.view() == Form1::View::Question)
            form.press(); // Answer, with no option chosen
    }
    if (form.failure())
        stopWith(screens, form.failure());
    return screens;
}

void noteCutTexts(Checker::Report &report, const Screens &screens)
{
    // Texts the quiz reads out of place, lines it reads as one, a file that is
    // no text or in the wrong code page: not the teacher's texts, and the
    // cause the report gives is what to mend; nor the rows of a table.
    const bool moved = std::any_of(report.findings.begin(), report.findings.end(), [](const Checker::Finding &f) {
        return f.shift || f.is<Checker::Finding::LineEnds>() || f.is<Checker::Finding::SomeLineEnds>()
            || f.is<Checker::Finding::NotText>() || f.is<Checker::Finding::OtherCodePage>()
            || f.is<Checker::Finding::Table>();
    });
    if (moved)
        return;
    for (const Item item : screens.cut) {
        const auto read = std::find_if(report.items.begin(), report.items.end(),
                                       [&](const Checker::ReadItem &i) { return i.item == item; });
        const bool found = read != report.items.end();
        const Checker::Finding cut{Checker::Finding::NotFullyVisible{.item = item, .value = found ? read->value : QString()},
                                   found ? read->line : 0};
        // Among the causes, in the order of their lines.
        const auto at = std::find_if(report.findings.begin(), report.findings.end(),
                                     [&](const Checker::Finding &f) { return f.isNote() || f.line > cut.line; });
        report.findings.insert(at, cut);
    }
}
