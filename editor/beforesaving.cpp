/*
 * Gathers what the teacher is told before a save, from the writer's changes and the test's own
 * fields, into a multimap keyed by field, so that checks may run in any order and still come out
 * in reading order.
 */
#include "beforesaving.h"

#include "alignment.h"

#include <map>

namespace Editor {

std::vector<Warning> warningsBeforeSaving(const Test &test, const Written &written, int extraQuestions)
{
    // By field, in reading order; those of one field in the order they are found.
    std::multimap<Item, Warning> byField;
    // Dereferences the warning's place, so one without a field must not come through here.
    const auto add = [&](Warning warning) { byField.emplace(*warning.at, std::move(warning)); };
    for (const Change &change : written.changes)
        add({Warning::Changed{change}, change.item});
    if (Checker::isBlank(test.title))
        add({Warning::BlankTitle{}, Item::title()});
    Warning::BlankQuestions blank;
    Warning::NoKeys keyless;
    for (int q = 1; q <= TestLayout::questionCount; ++q) {
        const Question &question = test.questions[size_t(q - 1)];
        if (Checker::isBlank(question.text))
            blank.questions.push_back(q);
        for (int first = 1; first <= TestLayout::optionCount; ++first) {
            const QString text = question.options[size_t(first - 1)].trimmed();
            // Blank options are skipped: two empty ones are not reported as alike.
            for (int second = first + 1; second <= TestLayout::optionCount && !Checker::isBlank(text); ++second) {
                if (question.options[size_t(second - 1)].trimmed() == text) {
                    add({Warning::SameOptions{q, first, second, text}, Item::option(q, second)});
                    // One warning per earlier option: with 1, 2 and 3 alike, the pairs 1–2 and 2–3
                    // are told, not 1–3.
                    break;
                }
            }
        }
        // Tested first, since key 0 would index option -1 below.
        if (question.key == 0)
            keyless.questions.push_back(q);
        else if (Checker::isBlank(question.options[size_t(question.key - 1)]))
            add({Warning::RightOptionBlank{q, question.key}, Item::option(q, question.key)});
    }
    if (!blank.questions.empty())
        add({blank, Item::text(blank.questions.front())});
    if (!keyless.questions.empty())
        add({keyless, Item::key(keyless.questions.front())});
    std::vector<Warning> warnings;
    for (auto &[item, warning] : byField)
        warnings.push_back(std::move(warning));
    // Belongs to no field, so it is appended after the sorted ones.
    if (extraQuestions > 0)
        warnings.push_back({Warning::ExtraQuestions{extraQuestions}, std::nullopt});
    return warnings;
}

} // namespace Editor
