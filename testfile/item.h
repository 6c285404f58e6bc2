#pragma once

#include "testlayout.h"

#include <QString>

#include <compare>

// One item of a test, by its place in the order the quiz reads them: the
// title, then for each question its text, its four options and its key.
// Whatever speaks of an item (a failure, a finding, a field of the editor)
// names it by this type, and item.cpp alone words it.
class Item
{
public:
    static constexpr Item title() { return Item(0); }
    // The title is the Text of question 0; part is a TestLayout::Part.
    static constexpr Item of(int question, int part)
    {
        return Item(question == 0 ? 0 : 1 + (question - 1) * TestLayout::partCount + part);
    }
    static constexpr Item text(int question) { return of(question, TestLayout::Text); }
    static constexpr Item option(int question, int option) { return of(question, TestLayout::Option1 + option - 1); }
    static constexpr Item key(int question) { return of(question, TestLayout::Key); }
    // By its place in the reading order, from 0 to TestLayout::itemCount - 1.
    static constexpr Item at(int index) { return Item(index); }

    constexpr int index() const { return m_index; }
    // 0 for the title.
    constexpr int question() const { return m_index == 0 ? 0 : (m_index - 1) / TestLayout::partCount + 1; }
    // The title's is Text.
    constexpr int part() const { return m_index == 0 ? TestLayout::Text : (m_index - 1) % TestLayout::partCount; }
    constexpr bool isTitle() const { return m_index == 0; }
    constexpr bool isKey() const { return !isTitle() && part() == TestLayout::Key; }
    constexpr bool isOption() const { return !isTitle() && part() >= TestLayout::Option1 && part() <= TestLayout::Option4; }
    // 1 to 4 for an option, 0 for anything else.
    constexpr int option() const { return isOption() ? part() - TestLayout::Option1 + 1 : 0; }
    // Read as a field, which a comma ends: the title and the keys; the rest as whole lines.
    constexpr bool isField() const { return isTitle() || isKey(); }

    constexpr auto operator<=>(const Item &) const = default;

    // «заголовок теста», «текст вопроса 3», «вариант 2 вопроса 3», «номер правильного ответа вопроса 3».
    QString name() const;
    // What a pupil's message says when the file ends before it: «нет варианта 2 вопроса 3».
    QString missing() const;

private:
    constexpr explicit Item(int index) : m_index(index) {}

    int m_index;
};
