#pragma once

#include "testtext.h"
#include "testwriter.h"

#include <optional>
#include <variant>
#include <vector>

// What the teacher is told before a test is written, each at the field it is
// about, so that the window can take them there: what the writer cannot keep
// as typed, and what will trouble the pupil though it can be written.
namespace Editor {

struct Warning
{
    // A text written otherwise than typed (testwriter.h tells how).
    struct Changed
    {
        Change change;
    };
    // Questions with no right option chosen: nobody scores them.
    struct NoKeys
    {
        std::vector<int> questions;
    };
    // The right option has no text: the pupil is to choose an empty button.
    struct RightOptionBlank
    {
        int question;
        int option;
    };
    // Two options of a question alike: the pupil cannot tell them apart.
    struct SameOptions
    {
        int question;
        int first;
        int second;
        QString text;
    };
    // Nothing on the title screen but the picture.
    struct BlankTitle
    {
    };
    // Questions with no text.
    struct BlankQuestions
    {
        std::vector<int> questions;
    };
    // Questions the opened file held after the tenth: never read, and not written.
    struct ExtraQuestions
    {
        int count;
    };

    std::variant<Changed, NoKeys, RightOptionBlank, SameOptions, BlankTitle, BlankQuestions, ExtraQuestions> kind;
    // Where the teacher goes to see to it; none for the extra questions, which are no field of the test.
    std::optional<Item> at;
};

// In reading order; the questions without text and those without a right
// option each one warning, at the first of them, and the extra questions last.
std::vector<Warning> warningsBeforeSaving(const Test &test, const Written &written, int extraQuestions);

} // namespace Editor
