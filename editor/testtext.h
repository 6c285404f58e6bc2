#pragma once

#include "item.h"
#include "testlayout.h"

#include <QString>

#include <array>

// A test as the teacher types it into the editor: the texts exactly as they
// should reach the pupil's screen, and the right option of each question.
namespace Editor {

struct Question
{
    QString text;
    std::array<QString, TestLayout::optionCount> options;
    int key = 0; // the right option, 1 to 4; 0 while none is chosen
    bool operator==(const Question &) const = default;
};

struct Test
{
    QString title;
    std::array<Question, TestLayout::questionCount> questions;
    bool operator==(const Test &) const = default;

    // The text of an item; a key's is its digit, or empty.
    QString text(Item item) const;
    // Sets the text of an item; a key takes "1" to "4", anything else leaves no key chosen.
    void setText(Item item, const QString &text);
};

} // namespace Editor
