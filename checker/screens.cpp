#include "screens.h"

#include "errorreport.h"
#include "form1.h"

#include <algorithm>

Screens drawScreens(const QString &path)
{
    Screens screens;
    Form1 form(path);
    try {
        form.Load();
    } catch (...) {
        screens.stop = ErrorReport::messageFor(std::current_exception());
        return screens;
    }
    // Shown, so that pictures decode and the view is laid out, but never on screen.
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.show();
    const auto drawn = [&] {
        screens.images << form.grab().toImage();
        for (const TestLayout::Part part : form.cutTexts())
            screens.cut.append({form.question(), part});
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
        screens.stop = ErrorReport::messageFor(form.failure());
    return screens;
}

void noteCutTexts(Checker::Report &report, const Screens &screens)
{
    for (const auto &[question, part] : screens.cut) {
        const auto item = std::find_if(report.items.begin(), report.items.end(), [&](const Checker::Item &i) {
            return i.question == question && i.part == part;
        });
        QString what = Checker::itemName(question, part);
        what[0] = what[0].toUpper();
        report.findings.push_back({Checker::Finding::Kind::NotFullyVisible, item == report.items.end() ? 0 : item->line,
                                   what + QStringLiteral(" не поместится на экране целиком даже мелким шрифтом: ученик "
                                                         "увидит только его начало, а в конце многоточие. Сократите его.")});
    }
}
