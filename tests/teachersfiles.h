/*
 * Makes faulty test files in memory and plays them through the real quiz, so that a checker's
 * verdict can be compared with the score a pupil would get. The example's lines are read once per
 * text made, changed by an edit, joined with the line ends asked for, and turned into bytes by
 * saved. The answers come from the checker's report on the meant file and are then given to the
 * quiz running on the written one, matched by text and not by number. The edits name lines by
 * their place in a list, so the rows hold only while the example keeps its layout and its words.
 */
#pragma once

#include "checker.h"
#include "examiner.h"
#include "failure.h"

#include "fixturedir.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <ostream>
#include <vector>

// The teachers' files: each row is a test file as a teacher wrote it and the
// file they meant, both made from the example test (whose options are often
// numbers). The checker's tests and the editor's open each of them.

// The example's lines, as the quiz reads them.
inline QStringList exampleLines()
{
    FixtureDir dir;
    QStringList lines;
    for (const Checker::ReadItem &item : Checker::check(FileBytes::read(QStringLiteral(TESTIROVANIE_EXAMPLE))).items)
        lines << item.value;
    return lines;
}

using Change = std::function<void(QStringList &)>;

// The example's lines changed by edit, each ended as end says.
inline std::function<QString()> example(Change edit, std::function<QString(const QStringList &)> end = crlfLines)
{
    // Both functions are captured by value, because the text is made later, when a test calls the
    // result. Nothing is read while the rows are being built, and each call starts from fresh
    // lines, so one edit can't leak into another row.
    return [edit, end] {
        QStringList lines = exampleLines();
        // An empty function, such as none, means no change; calling it would throw
        // std::bad_function_call.
        if (edit)
            edit(lines);
        // The ends are added after the edit, so an end function that counts lines counts those of
        // the changed text.
        return end(lines);
    };
}

inline QString lfLines(const QStringList &lines)
{
    // join puts LF only between lines, so the last line needs its own.
    return lines.join(u'\n') + u'\n';
}

// Lines 20 to 25 pasted from another editor: ended by LF alone.
inline QString lfInLines20To25(const QStringList &lines)
{
    using namespace Qt::StringLiterals;
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i)
        text += lines[i] + (i + 1 >= 20 && i + 1 <= 25 ? u"\n"_s : u"\r\n"_s);
    return text;
}

// Question 7 with options that look like keys.
inline void numbersAsOptions(QStringList &l)
{
    // The options of question 7 are l[38] to l[41], since 2 + 6 * 6 = 38. They become 4, 5, 6 and
    // 7, so the first of them could pass for a key; the real key, l[42], stays as it was.
    for (int k = 0; k < 4; ++k)
        l[38 + k] = QString::number(4 + k);
}

// The test written without key lines, the right option starred in the first
// of every two questions, then in the rest, up to starred questions.
inline Change starredWithoutKeys(int starred)
{
    return [starred](QStringList &l) {
        using namespace Qt::StringLiterals;
        QStringList out{l[0]};
        for (int q = 0; q < 10; ++q) {
            // The key has to be read here, as its line is not copied to out. It counts options
            // from 1, like k below.
            const int key = l[6 + 6 * q].toInt();
            // Ranks the questions 1, 3, 5, 7, 9 and then 2, 4, 6, 8, 10, and stars those ranked
            // below starred. With 5, only the odd questions get a star; with 9, question 10 (q =
            // 9, rank 5 + 4 = 9) is the one left without.
            const bool star = (q % 2 == 0 ? q / 2 : 5 + q / 2) < starred;
            out << l[1 + 6 * q];
            for (int k = 1; k <= 4; ++k)
                out << (star && k == key ? u"*"_s : QString()) + l[1 + 6 * q + k];
        }
        // Replaced only now, since the loop reads the old lines by their old places.
        l = out;
    };
}

// A kind of finding as the tables name it: its place among the kinds.
template<class K>
inline constexpr size_t kindOf = Checker::kindIndex<K>();

// One row for the parameterized tests. The first finding on written is held against kind, line,
// words and ofKind, while meant shows which lines were right, so that no finding or mend may point
// at them, and which answers the pupil knows.
struct TeacherFile
{
    const char *name;
    std::function<QString()> written;
    std::function<QString()> meant;
    // Compared with the index of the finding's variant, so it must come from kindOf and not be a
    // number written by hand.
    size_t kind;      // of the first finding: kindOf<Finding::…>
    qint64 line;      // of the first finding
    QString words;    // part of what it says
    // 0 also where there are only notes. The checker's test expects a score of 10 exactly when
    // this is 0, except for texts cut on the screen or by quotes, which the quiz still scores.
    int exitStatus;
    // When true, the mended copy must come out without findings, read the same as meant and score
    // 10. When false, the checker's test stops before mending.
    bool mendable;    // every finding comes with a mend that needs no words of the teacher
    int ofKind = 1;   // findings of that kind
};

// GoogleTest finds this by the argument's type and shows the row's name instead of the bytes of
// the struct.
inline void PrintTo(const TeacherFile &c, std::ostream *out)
{
    *out << c.name;
}

// As a teacher's editor saves text: in Windows-1251 where that holds every
// character («３» it does not), else in UTF-8.
inline QByteArray saved(const QString &text)
{
    // windows1251 throws when a character has no place in that code page, and then the whole text
    // is saved as UTF-8, without a mark. Non-breaking spaces and soft hyphens do exist in
    // Windows-1251, so the rows with those stay in it.
    try {
        return windows1251(text);
    } catch (const std::runtime_error &) {
        return text.toUtf8();
    }
}

// The right option of each question as the teacher meant it, by its text.
inline QStringList rightAnswers(const Checker::Report &meant)
{
    QStringList answers;
    for (const Checker::ReadItem &key : meant.items) {
        // One answer for each key, in the order of the questions, so that the list can be walked
        // in step with the quiz.
        if (!key.item.isKey())
            continue;
        // Looks for the option of the same question whose number the key gives. With the key 3 in
        // question 1 that is the third option, l[4] of the example.
        const auto right = std::find_if(meant.items.begin(), meant.items.end(), [&](const Checker::ReadItem &i) {
            return i.item.question() == key.item.question() && i.item.option() > 0
                && i.item.option() == TestLayout::keyOption(key.value);
        });
        // A key that names no option still adds an empty string; leaving it out would give every
        // later question the answer of the one after it.
        answers << (right == meant.items.end() ? QString() : right->value);
    }
    return answers;
}

// A run of the quiz where the pupil knows every answer the teacher meant and
// chooses, on each question, the option that shows it (none where none does):
// the number of right answers, or -1 when the quiz stops.
inline int quizScore(const QByteArray &bytes, const QStringList &answers)
{
    // The examiner is given no path and finds the test through the folder set up here, so dir is
    // declared first and outlives it.
    FixtureDir dir(bytes);
    Examiner examiner;
    try {
        examiner.Begin();
        // Begin comes first, then one Advance and one CheckAnswer for each question, and a last
        // Advance for the result. answers must therefore have an entry for every question: with
        // fewer, the last Advance would give a Question and std::get would throw.
        for (const QString &answer : answers) {
            const Question question = std::get<Question>(examiner.Advance());
            // Searching by text lets the pupil find the right answer even where a fault has moved
            // the options; the score then shows whether the key still agrees. Of two equal texts
            // the first is taken.
            const auto shown = std::find(question.options.begin(), question.options.end(), answer);
            // The empty answer is tested first, because it would otherwise match an option left
            // blank. The place found counts from 0 and options from 1, so the third one shown is
            // chosen as 3.
            examiner.CheckAnswer(answer.isEmpty() || shown == question.options.end()
                                     ? OptionNumber() : OptionNumber(int(shown - question.options.begin()) + 1));
        }
        return std::get<Result>(examiner.Advance()).correctCount;
    } catch (const Failure &) {
        // Told apart from 0, which is a run that reached its result with no right answer.
        return -1;
    }
}

// An empty function, which example takes as no edit: example(none) gives the example as it is, the
// file meant in most rows.
inline const Change none;

inline std::vector<TeacherFile> teachersFiles()
{
    using namespace Qt::StringLiterals;
    using F = Checker::Finding;
    return {
        TeacherFile{"KeyWithFullStop", example([](QStringList &l) { l[6] = u"3."_s; }), example(none),
                    kindOf<F::BadKey>, 7, u"Напишите в строке 7 только «3»"_s, 1, true},
        TeacherFile{"KeysWithFullStopsAndNumbersAsOptions",
                    example([](QStringList &l) { numbersAsOptions(l); for (int q = 0; q < 10; ++q) l[6 + 6 * q] += u'.'; }),
                    example(numbersAsOptions), kindOf<F::BadKey>, 7, u"«3.»"_s, 1, true, 10},
        TeacherFile{"KeysAsLetters",
                    example([](QStringList &l) { numbersAsOptions(l); for (int q = 0; q < 10; ++q) l[6 + 6 * q] = QString(u"абвг"_s[l[6 + 6 * q].toInt() - 1]); }),
                    example(numbersAsOptions), kindOf<F::BadKey>, 7, u"«в» — буква"_s, 1, true, 10},
        TeacherFile{"KeyBlank", example([](QStringList &l) { l[12] = u""_s; }), example(none),
                    kindOf<F::BadKey>, 13, u"в строке ничего нет"_s, 1, false},
        TeacherFile{"KeyNotADigit", example([](QStringList &l) { l[18] = u"5"_s; }), example(none),
                    kindOf<F::BadKey>, 19, u"«5»"_s, 1, false},
        TeacherFile{"KeyFullWidth", example([](QStringList &l) { l[6] = u"３"_s; }), example(none),
                    kindOf<F::BadKey>, 7, u"«３» — широкая цифра"_s, 1, true},
        TeacherFile{"KeyInArabicDigits", example([](QStringList &l) { l[6] = u"٣"_s; }), example(none),
                    kindOf<F::BadKey>, 7, u"«٣» — арабская цифра"_s, 1, true},
        TeacherFile{"KeyWithNonBreakingSpace", example([](QStringList &l) { l[6] = u"3\u00A0"_s; }), example(none),
                    kindOf<F::BadKey>, 7, u"неразрывный пробел"_s, 1, true},
        TeacherFile{"KeyWithSoftHyphen", example([](QStringList &l) { l[12] = u"\u00AD2"_s; }), example(none),
                    kindOf<F::BadKey>, 13, u"мягкий перенос"_s, 1, true},
        TeacherFile{"QuotedKeyWithTab", example([](QStringList &l) { l[18] = u"\"1\t\""_s; }), example(none),
                    kindOf<F::BadKey>, 19, u"табуляция"_s, 1, true},
        TeacherFile{"CommaInTitle", example([](QStringList &l) { l[0] = u"Тест по географии, 6 класс"_s; }),
                    example([](QStringList &l) { l[0] = u"\"Тест по географии, 6 класс\""_s; }),
                    kindOf<F::CommaEnded>, 1, u"\n    \"Тест по географии, 6 класс\""_s, 1, true},
        TeacherFile{"CommaInTitleWithQuotes", example([](QStringList &l) { l[0] = u"Тест \"Природа России\", 6 класс"_s; }),
                    example([](QStringList &l) { l[0] = u"\"Тест «Природа России», 6 класс\""_s; }),
                    kindOf<F::CommaEnded>, 1, u"\"Тест «Природа России», 6 класс\""_s, 1, true},
        TeacherFile{"QuotesInsideAQuotedTitle",
                    example([](QStringList &l) { l[0] = u"\"Тест \"Природа России\", 6 класс\""_s; }),
                    example([](QStringList &l) { l[0] = u"\"Тест «Природа России», 6 класс\""_s; }),
                    kindOf<F::CommaEnded>, 1, u"\n    \"Тест «Природа России», 6 класс\""_s, 1, true},
        TeacherFile{"QuotedNameOpensTitle", example([](QStringList &l) { l[0] = u"\"Природа России\" — тест для 6 класса"_s; }),
                    example([](QStringList &l) { l[0] = u"«Природа России» — тест для 6 класса"_s; }),
                    kindOf<F::QuotedCut>, 1, u"на заставке будет только «Природа России»"_s, 1, true},
        TeacherFile{"QuotedKeyThenAWord", example([](QStringList &l) { l[6] = u"\"3\" — верно"_s; }), example(none),
                    kindOf<F::QuotedCut>, 7, u"номер правильного ответа вопроса 1 записан в кавычках, а после них ещё «— верно»"_s, 1, true},
        TeacherFile{"CommaInKeyLine", example([](QStringList &l) { l[18] = u"1, потому что браузер"_s; }), example(none),
                    kindOf<F::CommaEnded>, 19, u"Оставьте в строке только «1»"_s, 1, true},
        TeacherFile{"CommaInLastKey", example([](QStringList &l) { l[60] = u"3, потому что"_s; }), example(none),
                    kindOf<F::CommaInLastKey>, 61, u"тест это не портит"_s, 0, true},
        TeacherFile{"OptionMissing", example([](QStringList &l) { l.removeAt(21); }), example(none),
                    kindOf<F::MissingLine>, 24, u"в вопросе 4 не хватает строки"_s, 1, false},
        TeacherFile{"TwoOptionsJoinedByATab",
                    example([](QStringList &l) { l[45] += u"\t"_s + l[46]; l.removeAt(46); }), example(none),
                    kindOf<F::JoinedByTab>, 46, u"между «Оперативная память» и «Процессор» стоит табуляция, а в вопросе 8 не хватает строки"_s, 1, true},
        TeacherFile{"KeyJoinedToOption4ByATab",
                    example([](QStringList &l) { l[47] += u"\t"_s + l[48]; l.removeAt(48); }), example(none),
                    kindOf<F::JoinedByTab>, 48, u"у вопроса 8 нет строки с номером правильного ответа"_s, 1, true},
        TeacherFile{"ThreeOptionsJoinedByTabs",
                    example([](QStringList &l) { l[45] += u"\t"_s + l[46] + u"\t"_s + l[47]; l.remove(46, 2); }), example(none),
                    kindOf<F::JoinedByTab>, 46, u"здесь стоят 2 табуляции — между «Оперативная память», «Процессор», «Видеокарта», а в вопросе 8 не хватает 2 строк"_s, 1, true},
        TeacherFile{"OptionMissingAndALaterCommaPutsItBackInStep",
                    example([](QStringList &l) { l[31] = u"Что из перечисленного, по-вашему, является операционной системой?"_s; l.removeAt(9); }),
                    example([](QStringList &l) { l[31] = u"Что из перечисленного, по-вашему, является операционной системой?"_s; }),
                    kindOf<F::MissingLine>, 12, u"и так до строки 31; дальше программа снова читает пункты на своих местах."_s, 1, false},
        TeacherFile{"OptionExtra", example([](QStringList &l) { l.insert(22, u"Семь"_s); }), example(none),
                    kindOf<F::ExtraLines>, 26, u"в вопросе 4 на одну строку больше"_s, 1, false},
        TeacherFile{"TwoOptionsMissing", example([](QStringList &l) { l.remove(21, 2); }), example(none),
                    kindOf<F::MissingLine>, 23, u"только 4 строки"_s, 1, false},
        TeacherFile{"StrayLineBetweenQuestions", example([](QStringList &l) { l.insert(31, u"Часть 2"_s); }), example(none),
                    kindOf<F::ExtraLines>, 38, u"между номером ответа вопроса 5 (строка 31) и номером ответа вопроса 6 (строка 38)"_s, 1, false},
        TeacherFile{"KeyLineMissing", example([](QStringList &l) { l.removeAt(24); }), example(none),
                    kindOf<F::MissingKey>, 25, u"у вопроса 4 нет строки с номером"_s, 1, false},
        TeacherFile{"BlankLineAfterLine13", example([](QStringList &l) { l.insert(13, u""_s); }), example(none),
                    kindOf<F::BlankLine>, 14, u"программа прочтёт её как текст вопроса 3"_s, 1, true},
        TeacherFile{"BlankLinesBetweenQuestions",
                    example([](QStringList &l) { for (int q = 9; q >= 1; --q) l.insert(1 + 6 * q, u""_s); }), example(none),
                    kindOf<F::BlankLine>, 8, u"пустых строк в тесте быть не должно"_s, 1, true, 9},
        TeacherFile{"BlankFirstLine", example([](QStringList &l) { l.prepend(u""_s); }), example(none),
                    kindOf<F::BlankLine>, 1, u"первая строка пустая"_s, 1, true},
        TeacherFile{"TitleBlank", example([](QStringList &l) { l[0] = u""_s; }), example(none),
                    kindOf<F::BlankTitle>, 1, u"на заставке будет только картинка"_s, 0, false},
        TeacherFile{"OptionBlank", example([](QStringList &l) { l[3] = u""_s; }), example(none),
                    kindOf<F::BlankText>, 4, u"вариант 2 вопроса 1 пустой"_s, 0, false},
        TeacherFile{"RightOptionBlank", example([](QStringList &l) { l[14] = u""_s; }), example(none),
                    kindOf<F::RightOptionBlank>, 15, u"номер ответа в строке 19 указывает как раз на него: правильным ответом будет пустая кнопка"_s,
                    1, false},
        TeacherFile{"TitleForgotten", example([](QStringList &l) { l.removeFirst(); }), example(none),
                    kindOf<F::MissingTitle>, 1, u"в файле нет заголовка"_s, 1, false},
        TeacherFile{"RightOptionsStarredNoKeys", example(starredWithoutKeys(10)), example(none),
                    kindOf<F::MissingKeys>, 7, u"в вопросе 10 — «3» в конце файла, после строки 51."_s, 1, true},
        // Keyless even where the stars are only in some questions: then only their keys can be mended.
        TeacherFile{"RightOptionsStarredInFiveQuestionsNoKeys", example(starredWithoutKeys(5)), example(none),
                    kindOf<F::MissingKeys>, 7, u"в вопросе 9 — «2» перед строкой 47 («Что такое алгоритм?»)"_s, 1, false},
        TeacherFile{"RightOptionsStarredInNineQuestionsNoKeys", example(starredWithoutKeys(9)), example(none),
                    kindOf<F::MissingKeys>, 7, u"в вопросе 9 — «2» перед строкой 47 («Что такое алгоритм?»)"_s, 1, false},
        TeacherFile{"LfLineEnds", example(none, lfLines), example(none),
                    kindOf<F::LineEnds>, 1, u"«CR & LF»"_s, 1, true},
        TeacherFile{"LfInLines20To25", example(none, lfInLines20To25), example(none),
                    kindOf<F::SomeLineEnds>, 20, u"строки 20–26 программа прочтёт как одну строку"_s, 1, true},
        TeacherFile{"EndsBeforeAKey", example([](QStringList &l) { l = l.first(30); }), example(none),
                    kindOf<F::EndsEarly>, 31, u"«Ответить» на вопросе 5"_s, 1, false},
        TeacherFile{"EndsInsideOptions", example([](QStringList &l) { l = l.first(15); }), example(none),
                    kindOf<F::EndsEarly>, 16, u"вариант 2 вопроса 3"_s, 1, false},
        TeacherFile{"EmptyAfterTitle", example([](QStringList &l) { l = l.first(1); }), example(none),
                    kindOf<F::EndsEarly>, 2, u"«Начать»"_s, 1, false},
        TeacherFile{"EmptyFile", [] { return QString(); }, example(none),
                    kindOf<F::EmptyFile>, 1, u"файл пустой"_s, 1, false},
        TeacherFile{"HeadingBeforeEachQuestion",
                    example([](QStringList &l) { for (int q = 10; q >= 1; --q) l.insert(1 + 6 * (q - 1), u"Вопрос %1"_s.arg(q)); }),
                    example(none), kindOf<F::Headings>, 2, u"перед вопросами стоят заголовки: «Вопрос 1» здесь и ещё в строках 9, 16"_s,
                    1, true},
        TeacherFile{"TextCutEvenAtTheSmallestSize",
                    example([](QStringList &l) { l[7] = u"Какое устройство служит для ввода текста? "_s.repeated(20); }),
                    example(none), kindOf<F::NotFullyVisible>, 8,
                    u"текст вопроса 2 («Какое устройство служит для ввода…») не поместится на экране целиком"_s, 1, false},
        TeacherFile{"TextAfterTheLastKey", example([](QStringList &l) { l << u""_s << u"Вопрос 11"_s; }), example(none),
                    kindOf<F::TextAfterEnd>, 63, u"не читает"_s, 0, false}
    };
}
