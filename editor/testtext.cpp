/*
 * Reads and writes a test's fields by Item, so callers can go through all items in one loop.
 */
#include "testtext.h"

namespace Editor {

QString Test::text(Item item) const
{
    if (item.isTitle())
        return title;
    // Questions and options count from 1, the arrays from 0: question 3 is questions[2].
    const Question &q = questions[size_t(item.question() - 1)];
    if (item.isKey())
        return q.key == 0 ? QString() : QString::number(q.key);
    return item.isOption() ? q.options[size_t(item.option() - 1)] : q.text;
}

void Test::setText(Item item, const QString &text)
{
    if (item.isTitle()) {
        title = text;
        return;
    }
    Question &q = questions[size_t(item.question() - 1)];
    if (item.isKey())
        q.key = TestLayout::keyOption(text).value_or(0);
    else if (item.isOption())
        q.options[size_t(item.option() - 1)] = text;
    else
        q.text = text;
}

} // namespace Editor
