#pragma once

#include "failure.h"
#include "testfile.h"

#include <QString>

#include <optional>

// The test file's layout, in the order a run reads it: the title, then for
// each question its text, its four options and the number of its right option.
// The title and the keys are read as fields, so that a comma ends them; the
// question and option texts as whole lines. The examiner reads the file this
// way, and the checker reads it through the same calls, so that what it tells
// a teacher is what a run will see.
namespace TestLayout {

constexpr int questionCount = 10;
constexpr int optionCount = 4;

// The items of one question, in reading order; the title is the text of question 0.
enum Part { Text, Option1, Option2, Option3, Option4, Key };
constexpr int partCount = Key + 1;

constexpr int itemCount = 1 + questionCount * partCount;

constexpr bool isField(int question, int part)
{
    return question == 0 || part == Key;
}

// Reads the item that comes next in the file, as a run reads it. A file that
// ends before it fails as any read past its end does, saying which item is missing.
inline QString readItem(TestFile &file, int question, int part)
{
    if (file.atEnd())
        throw Failure::missingItem(file.name(), question, part);
    return isField(question, part) ? file.ReadField() : file.ReadLine();
}

// The option a key names, when it can score at all: exactly one of the digits
// 1 to 4, nothing trimmed or folded ("01", "1." or " 1" name none).
inline std::optional<int> keyOption(const QString &key)
{
    const int digit = key.size() == 1 ? key[0].unicode() - u'0' : 0;
    if (digit >= 1 && digit <= optionCount)
        return digit;
    return std::nullopt;
}

// A field in double quotes ends at the next one, and the format has no escape
// for a double quote inside: what can stand in its place is a pair of « and »,
// the first double quote becoming «, the next », and so on.
inline QString quotesAsGuillemets(const QString &text)
{
    QString result = text;
    bool open = false;
    for (QChar &c : result) {
        if (c == u'"') {
            c = open ? u'»' : u'«';
            open = !open;
        }
    }
    return result;
}

} // namespace TestLayout
