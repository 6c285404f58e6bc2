#pragma once

#include <QString>

#include <optional>

// The test file's layout, in the order a run reads it: the title, then for
// each question its text, its four options and the number of its right option
// (item.h names each; readItem in testfile.h reads it).
namespace TestLayout {

constexpr int questionCount = 10;
constexpr int optionCount = 4;

// The items of one question, in reading order; the title is the text of question 0.
enum Part { Text, Option1, Option2, Option3, Option4, Key };
constexpr int partCount = Key + 1;

constexpr int itemCount = 1 + questionCount * partCount;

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
