/*
 * Maps a question number and a part onto the field that holds it, so that callers can walk the
 * test in file order without knowing its layout.
 */
#include "testtext.h"

namespace Editor {

QString Test::text(int question, int part) const
{
    if (question == 0)
        return title;
    // Question 1 sits at index 0; the caller must keep question within 0 to questionCount.
    const Question &q = questions[size_t(question - 1)];
    if (part == TestLayout::Key)
        return q.key == 0 ? QString() : QString::number(q.key);
    return part == TestLayout::Text ? q.text : q.options[size_t(part - TestLayout::Option1)];
}

void Test::setText(int question, int part, const QString &text)
{
    if (question == 0) {
        title = text;
        return;
    }
    Question &q = questions[size_t(question - 1)];
    if (part == TestLayout::Key)
        q.key = TestLayout::keyOption(text).value_or(0);
    else if (part == TestLayout::Text)
        q.text = text;
    else
        q.options[size_t(part - TestLayout::Option1)] = text;
}

} // namespace Editor
