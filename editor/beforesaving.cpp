#include "beforesaving.h"

#include "alignment.h"

namespace Editor {

std::vector<Warning> warningsBeforeSaving(const Test &test, const Written &written, int extraQuestions)
{
    std::vector<Warning> warnings;
    for (const Change &change : written.changes)
        warnings.push_back({Warning::Changed{change}, change.item});
    if (Checker::isBlank(test.title))
        warnings.push_back({Warning::BlankTitle{}, Item::title()});
    Warning::BlankQuestions blank;
    Warning::NoKeys keyless;
    for (int q = 1; q <= TestLayout::questionCount; ++q) {
        const Question &question = test.questions[size_t(q - 1)];
        if (Checker::isBlank(question.text))
            blank.questions.push_back(q);
        for (int first = 1; first <= TestLayout::optionCount; ++first) {
            const QString text = question.options[size_t(first - 1)].trimmed();
            for (int second = first + 1; second <= TestLayout::optionCount && !Checker::isBlank(text); ++second) {
                if (question.options[size_t(second - 1)].trimmed() == text) {
                    warnings.push_back({Warning::SameOptions{q, first, second, text}, Item::option(q, second)});
                    break;
                }
            }
        }
        if (question.key == 0)
            keyless.questions.push_back(q);
        else if (Checker::isBlank(question.options[size_t(question.key - 1)]))
            warnings.push_back({Warning::RightOptionBlank{q, question.key}, Item::option(q, question.key)});
    }
    if (!blank.questions.empty())
        warnings.push_back({blank, Item::text(blank.questions.front())});
    if (!keyless.questions.empty())
        warnings.push_back({keyless, Item::key(keyless.questions.front())});
    std::stable_sort(warnings.begin(), warnings.end(),
                     [](const Warning &a, const Warning &b) { return a.at < b.at; });
    if (extraQuestions > 0)
        warnings.push_back({Warning::ExtraQuestions{extraQuestions}, std::nullopt});
    return warnings;
}

} // namespace Editor
