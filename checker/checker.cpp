#include "checker.h"

#include "alignment.h"

#include "failure.h"
#include "nearmisses.h"

#include "textdecoder.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>

namespace Checker {

namespace {

using namespace Qt::StringLiterals;

using Kind = Finding::Kind;
using namespace TestLayout;

QString encodingName(TextDecoder::Encoding encoding)
{
    switch (encoding) {
    case TextDecoder::Encoding::Windows1251:
        return QStringLiteral("Windows-1251");
    case TextDecoder::Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextDecoder::Encoding::Utf16LE:
        return QStringLiteral("UTF-16 LE");
    case TextDecoder::Encoding::Utf16BE:
        return QStringLiteral("UTF-16 BE");
    }
    Q_UNREACHABLE();
}


// What the quiz does when it cannot read the item.
QString stopFor(const Report::Stop &stop)
{
    const QString message = QStringLiteral("с сообщением «Чтение за концом файла»");
    if (stop.question == 0)
        return QStringLiteral("программа не откроется: сразу покажет сообщение «Чтение за концом файла» и закроется");
    if (stop.part == Key)
        return QStringLiteral("программа закроется %1 при нажатии «Ответить» на вопросе %2")
            .arg(message).arg(stop.question);
    if (stop.question == 1)
        return QStringLiteral("программа закроется %1 при нажатии «Начать»").arg(message);
    return QStringLiteral("программа закроется %1 при нажатии «Дальше» после вопроса %2")
        .arg(message).arg(stop.question - 1);
}


// ---- Findings

// How a cause moves what follows it, said once, at the first cause.
enum class Shift { None, Later, Earlier };

struct Cause
{
    Finding finding;
    Shift shift = Shift::None;
};

// What the first shift does, shown on the first line the quiz then reads out of place.
QString shiftSentence(const Cause &cause, const Report &report, const std::optional<Alignment> &layout)
{
    const QString what = QStringLiteral("\nС этого места все следующие пункты сдвинулись: ");
    const QString so = QStringLiteral(" Поэтому вопросы покажутся не с теми вариантами, а ответы не засчитаются.");
    for (size_t i = 0; layout && i < report.items.size(); ++i) {
        const Item &item = report.items[i];
        if (item.line > cause.finding.line && item.line != layout->lineOf[i] + 1) {
            const QString value = item.value.size() <= 60 && !item.value.contains(u'\n')
                ? QStringLiteral(" («%1»)").arg(item.value) : QString();
            return what + QStringLiteral("например, строку %1%2 программа прочтёт как %3, и так до конца.")
                .arg(item.line).arg(value, itemName(item.question, item.part)) + so;
        }
    }
    return what + (cause.shift == Shift::Later
        ? QStringLiteral("каждую следующую строку программа прочтёт как следующий по порядку пункт (текст вопроса — "
                         "как вариант 1, вариант 4 — как номер ответа и так далее).")
        : QStringLiteral("каждую следующую строку программа прочтёт как предыдущий по порядку пункт (номер ответа — "
                         "как вариант 4, текст следующего вопроса — как номер ответа и так далее).")) + so;
}

const QString saveWithWindowsLineEnds = QStringLiteral(
    " Сохраните файл заново так, как сохраняют в Windows: "
    "в Блокноте Windows выделите весь текст (Ctrl+A), скопируйте его (Ctrl+C), создайте новый файл "
    "(«Файл → Создать»), вставьте текст (Ctrl+V) и сохраните под именем тестирование.txt («Файл → Сохранить "
    "как», кодировка «UTF-8») — просто сохранить этот же файл мало: Блокнот оставляет концы строк "
    "такими, какими они были (внизу окна он пишет «Unix (LF)», а нужно «Windows (CRLF)»); "
    "в LibreOffice Writer — «Файл → Сохранить как», тип файла «Текст — выбор кодировки (.txt)», а в окне "
    "параметров кодировка «Юникод (UTF-8)», а для разрывов абзацев — «CR & LF»; "
    "в Word — «Файл → Сохранить как», тип «Обычный текст (.txt)», а в окне «Преобразование файла» "
    "кодировка «Юникод (UTF-8)» и «Завершать строки: CR/LF»");

// "3 строки", "5 строк".
QString lineCount(qint64 n)
{
    const qint64 last = n % 10;
    const bool teen = n % 100 >= 11 && n % 100 <= 14;
    const char *word = teen || last == 0 || last >= 5 ? "строк" : last == 1 ? "строка" : "строки";
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(word));
}

QString lineRange(qint64 first, qint64 last)
{
    return first == last ? QStringLiteral("строка %1").arg(first) : QStringLiteral("строки %1–%2").arg(first).arg(last);
}

// A title line the quiz reads whole: ASCII double quotes inside become «»,
// and the whole is put in double quotes when it holds a comma.
QString mendedTitle(const QString &line)
{
    QString title;
    bool open = false;
    for (const QChar c : line.trimmed()) {
        if (c == u'"') {
            title += open ? u'»' : u'«';
            open = !open;
        } else {
            title += c;
        }
    }
    if (open) // a quote never closed: it was meant as none
        title.remove(title.lastIndexOf(u'«'), 1);
    title = title.trimmed();
    return title.contains(u',') ? u'"' + title + u'"' : title;
}

Edit replace(qint64 line, const QString &text)
{
    return {Edit::Action::Replace, line, text};
}

// Why a key the quiz reads in step cannot score, and what to write instead.
Finding badKey(const Item &key, const QString &lineText)
{
    const std::optional<int> meant = meantOption(key.value);
    QString why;
    QStringList invisible;
    for (const QChar c : lineText) {
        const QString name = invisibleName(c);
        if (!name.isEmpty() && !invisible.contains(name))
            invisible << name;
    }
    if (key.value.isEmpty())
        why = QStringLiteral("в строке ничего нет");
    else if (!invisible.isEmpty())
        why = QStringLiteral("кроме «%1», в строке есть невидимый знак: %2").arg(withoutInvisible(key.value).trimmed(),
                                                                               invisible.join(QStringLiteral(", ")));
    else if (meant && withoutInvisible(key.value).trimmed().size() == 1 && key.value.trimmed()[0].isLetter())
        why = QStringLiteral("«%1» — буква, а нужна цифра").arg(key.value);
    else
        why = QStringLiteral("«%1» — не одна цифра от 1 до 4").arg(key.value);
    Finding finding{Kind::BadKey, key.line, QStringLiteral(
        "номер ответа вопроса %1 программа не поймёт: %2. За этот вопрос нельзя будет получить балл. ")
        .arg(key.question).arg(why)};
    if (meant) {
        finding.text += QStringLiteral("Напишите в строке %1 только «%2»%3.").arg(key.line).arg(*meant)
            .arg(invisible.isEmpty() ? QString() : QStringLiteral(": сотрите строку целиком и наберите цифру заново"));
        finding.edits.push_back(replace(key.line, QString::number(*meant)));
    } else {
        finding.text += QStringLiteral("Напишите в строке %1 номер правильного варианта — одну цифру от 1 до 4.")
            .arg(key.line);
    }
    return finding;
}

// The option of question q marked as the right one, if exactly one is.
std::optional<int> starred(const std::vector<Line> &lines, const Alignment &a, int question)
{
    std::optional<int> found;
    for (int part = Option1; part <= Option4; ++part) {
        const int at = a.lineOf[1 + (question - 1) * partCount + part];
        if (at < 0)
            return std::nullopt;
        if (isMarked(lines[at].text)) {
            if (found)
                return std::nullopt;
            found = part;
        }
    }
    return found;
}

QChar markOf(const QString &text)
{
    const QString t = text.trimmed();
    return t.startsWith(u'*') || t.endsWith(u'*') ? u'*' : u'+';
}

QString withoutMark(const QString &text)
{
    const QChar mark = markOf(text);
    QString t = text.trimmed();
    while (t.startsWith(mark))
        t.remove(0, 1);
    while (t.endsWith(mark))
        t.chop(1);
    return t.trimmed();
}

// The causes in how the lines are laid out, each at its own line.
void explainLayout(const std::vector<Line> &lines, const Alignment &a, const Report &report,
                   std::vector<Cause> &causes)
{
    const auto lineOf = [&](int slot) { return qint64(a.lineOf[slot]) + 1; }; // 0 when missing
    const auto slotOf = [](int question, int part) { return question == 0 ? 0 : 1 + (question - 1) * partCount + part; };

    std::map<int, int> extraIn; // extra lines in each question
    for (const auto &[at, before] : a.extra) {
        const qint64 line = at + 1;
        const QString text = lines[at].text;
        if (shapeOf(text) == Shape::Blank) {
            // What the quiz makes of it is what the reading says, shifted or not.
            const auto read = std::find_if(report.items.begin(), report.items.end(),
                                           [line](const Item &i) { return i.line == line; });
            Finding f{Kind::BlankLine, line, QStringLiteral("пустая строка, а пустых строк в тесте быть не должно%1. "
                "Удалите её.").arg(read == report.items.end() ? QString()
                    : QStringLiteral(": программа прочтёт её как %1").arg(itemName(read->question, read->part)))};
            if (before == 0)
                f.text = QStringLiteral("первая строка пустая, а с первой строки программа берёт заголовок: на "
                                        "заставке не будет ничего. Удалите эту строку, чтобы заголовок стал первой.");
            f.edits.push_back({Edit::Action::Remove, line, {}});
            causes.push_back({f, Shift::Later});
            continue;
        }
        if (before == 0) {
            causes.push_back({{Kind::ExtraLine, line, QStringLiteral(
                "лишняя строка в начале файла: первой строкой должен быть заголовок теста, а программа покажет на "
                "заставке «%1». Уберите эту строку, если заголовок — следующая.").arg(text)}, Shift::Later});
            continue;
        }
        // Which of a question's lines is the extra one only the teacher knows: the
        // lines around it are told, and the key that ends them.
        const int q = questionOf(before);
        extraIn[q] += 1;
    }
    for (const auto &[q, count] : extraIn) {
        const qint64 from = lineOf(q == 1 ? 0 : slotOf(q - 1, Key));
        int last = slotOf(q, Key);
        while (last < itemCount && a.lineOf[last] < 0)
            ++last;
        const qint64 to = last < itemCount ? lineOf(last) : qint64(lines.size());
        causes.push_back({{Kind::ExtraLine, to, QStringLiteral(
            "в вопросе %1 на %2 больше, чем нужно: между %3 (строка %4) и номером ответа вопроса %1 (строка %5) "
            "должно быть ровно пять строк — текст вопроса и четыре варианта. Найдите и уберите лишнее.")
            .arg(q).arg(count == 1 ? QStringLiteral("одну строку") : lineCount(count))
            .arg(q == 1 ? QStringLiteral("заголовком") : QStringLiteral("номером ответа вопроса %1").arg(q - 1))
            .arg(from).arg(to)}, Shift::Later});
    }

    // Keys missing from most questions are one cause: the test was written without them.
    std::vector<int> keyless;
    for (int q = 1; q <= questionCount; ++q) {
        if (a.keyless && a.lineOf[slotOf(q, Option4)] >= 0)
            keyless.push_back(q);
    }
    const bool noKeys = !keyless.empty();
    if (noKeys) {
        const int first = keyless.front();
        Finding f{Kind::MissingKeys, lineOf(slotOf(first, Option4)) + 1, QStringLiteral(
            "в файле нет строк с номерами правильных ответов: после четырёх вариантов каждого вопроса должна идти "
            "строка с одной цифрой от 1 до 4 — номером правильного варианта.")};
        QStringList marked;
        QChar mark;
        for (const int q : keyless) {
            if (const std::optional<int> star = starred(lines, a, q)) {
                const int optionLine = a.lineOf[slotOf(q, *star)];
                mark = markOf(lines[optionLine].text);
                f.edits.push_back(replace(optionLine + 1, withoutMark(lines[optionLine].text)));
                f.edits.push_back({Edit::Action::Insert, lineOf(slotOf(q, Option4)) + 1, QString::number(*star)});
                marked << QStringLiteral("в вопросе %1 — «%2» после строки %3").arg(q).arg(*star).arg(lineOf(slotOf(q, Option4)));
            }
        }
        if (!marked.isEmpty()) {
            f.text += QStringLiteral(" Правильные варианты отмечены знаком «%1»: программа его не понимает и "
                                     "покажет ученику как часть варианта. Уберите эти знаки и допишите номера: ")
                .arg(mark) + marked.join(QStringLiteral("; ")) + u'.';
        } else {
            f.text += QStringLiteral(" Допишите такую строку после вариантов каждого вопроса.");
        }
        causes.push_back({f, Shift::Earlier});
    }

    for (int slot = 0; slot < itemCount - a.ended; ++slot) {
        if (a.lineOf[slot] >= 0)
            continue;
        const int q = questionOf(slot);
        if (slot == 0) {
            const QString first = lines.empty() ? QString() : lines[0].text;
            causes.push_back({{Kind::MissingTitle, 1, QStringLiteral(
                "в файле нет заголовка: первая строка — «%1» — уже текст вопроса 1, а программа покажет её на "
                "заставке как заголовок. Допишите первой строкой название теста.").arg(first)}, Shift::Earlier});
            continue;
        }
        if (isKeySlot(slot)) {
            if (a.keyless)
                continue;
            const qint64 after = lineOf(slotOf(q, Option4));
            Finding f{Kind::MissingKey, after + 1, QStringLiteral(
                "у вопроса %1 нет строки с номером правильного ответа: после варианта 4 (строка %2) сразу идёт "
                "следующий вопрос. Допишите после строки %2 строку с одной цифрой от 1 до 4.").arg(q).arg(after)};
            if (const std::optional<int> star = starred(lines, a, q)) {
                const int optionLine = a.lineOf[slotOf(q, *star)];
                f.edits.push_back(replace(optionLine + 1, withoutMark(lines[optionLine].text)));
                f.edits.push_back({Edit::Action::Insert, after + 1, QString::number(*star)});
            }
            causes.push_back({f, Shift::Earlier});
            continue;
        }
        // A question's text or an option: which one only the teacher knows.
        int next = slot;
        while (next < itemCount && a.lineOf[next] < 0)
            ++next;
        const qint64 textLine = lineOf(slotOf(q, Text));
        const qint64 keyLine = lineOf(slotOf(q, Key));
        const qint64 line = next < itemCount ? qint64(a.lineOf[next]) + 1 : qint64(lines.size()) + 1;
        QString text = keyLine > 0 && textLine > 0
            ? QStringLiteral("в вопросе %1 не хватает строки: от текста вопроса (строка %2) до номера ответа "
                             "(строка %3) только %4, а нужно шесть — текст, четыре варианта и номер ответа. "
                             "Допишите недостающее.").arg(q).arg(textLine).arg(keyLine).arg(lineCount(keyLine - textLine + 1))
            : QStringLiteral("в вопросе %1 не хватает строки: у каждого вопроса шесть строк — текст, четыре "
                             "варианта и номер ответа. Допишите недостающую строку.").arg(q);
        causes.push_back({{Kind::MissingLine, keyLine > 0 ? keyLine : line, text}, Shift::Earlier});
        while (slot + 1 < next)
            ++slot; // several lines missing together are one cause
    }

    if (lines.empty()) {
        causes.push_back({{Kind::EndsEarly, 1, QStringLiteral("файл пустой: программа сразу покажет сообщение «Чтение "
            "за концом файла» и закроется. Напишите в нём тест — 61 строку: заголовок и по шесть строк на каждый из "
            "десяти вопросов.")}});
    } else if (a.ended > 0 && report.stop) {
        const qint64 line = qint64(lines.size()) + 1;
        causes.push_back({{Kind::EndsEarly, line, QStringLiteral(
            "файл кончился раньше теста: нет пункта «%1» — %2. Всего нужна 61 строка: заголовок и по шесть строк "
            "на каждый из десяти вопросов.").arg(itemName(report.stop->question, report.stop->part),
                                                   stopFor(*report.stop))}});
    }
}

// Runs of lines ended by a lone LF: the quiz reads each run and the line after it as one.
bool explainLineEnds(const std::vector<Line> &lines, const Report &report, std::vector<Cause> &causes)
{
    const bool anyCr = std::any_of(lines.begin(), lines.end(), [](const Line &l) { return l.end == Line::End::Cr; });
    const bool anyLf = std::any_of(lines.begin(), lines.end(), [](const Line &l) { return l.end == Line::End::Lf; });
    if (!anyLf)
        return false;
    if (!anyCr) {
        causes.push_back({{Kind::LineEnds, 1, QStringLiteral(
            "строки в файле разделены не так, как нужно программе: так их разделяют в Linux и macOS (и так "
            "сохраняет LibreOffice тип «Текст (.txt)» в Linux). Программа прочтёт весь файл как одну строку: "
            "на заставке окажется весь текст файла подряд (или его начало, до первой запятой)%1.")
            .arg(report.stop ? u", а "_s + stopFor(*report.stop) : QString()) + saveWithWindowsLineEnds + u'.',
            {{Edit::Action::LineEnds, 1, {}}}}});
        return true;
    }
    bool first = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].end != Line::End::Lf)
            continue;
        size_t last = i;
        while (last + 1 < lines.size() && lines[last + 1].end == Line::End::Lf)
            ++last;
        const qint64 a = qint64(i) + 1;
        const qint64 b = qint64(last) + 1;
        const auto item = std::find_if(report.items.begin(), report.items.end(),
                                       [a](const Item &it) { return it.line <= a && a <= it.lastLine; });
        QString text = QStringLiteral("%1 кончаются не так, как остальные (их, видно, вставили из другой "
                                      "программы): %2 программа прочтёт как одну строку")
            .arg(a == b ? QStringLiteral("строка %1 кончается").arg(a) : lineRange(a, b))
            .arg(lineRange(a, b + 1));
        if (a == b)
            text.replace(QStringLiteral("кончается не так, как остальные (их"), QStringLiteral("кончается не так, как остальные (её"));
        if (item != report.items.end())
            text += QStringLiteral(" — %1").arg(itemName(item->question, item->part));
        text += u'.';
        if (first)
            text += saveWithWindowsLineEnds + u'.';
        first = false;
        causes.push_back({{Kind::LineEnds, a, text, {{Edit::Action::LineEnds, a, {}}}}, Shift::Earlier});
        i = last;
    }
    return false;
}

void readAll(TestFile &file, Report &report)
{
    int question = 0;
    int part = Text;
    const auto read = [&] {
        const qint64 line = file.line();
        QString value = readItem(file, question, part);
        const qint64 after = file.line();
        const TestFile::End end = file.lastEnd();
        report.items.push_back({question, part, std::move(value), line,
                                end == TestFile::End::LineEnd ? after - 1 : after, end});
    };
    try {
        read();
        for (question = 1; question <= questionCount; ++question) {
            for (part = Text; part <= Key; ++part)
                read();
        }
    } catch (const Failure &failure) {
        if (failure.kind() != Failure::Kind::PastEnd)
            throw;
        report.stop = Report::Stop{question, part};
    }
}

// The items the quiz reads where the teacher meant them, up to the first that
// is not: their own faults. Past that point what the quiz reads is moved, and
// only the cause of the move is worth telling.
void explainInStep(const std::vector<Line> &lines, const Alignment &a, const Report &report,
                   std::vector<Cause> &causes, std::vector<Finding> &notes)
{
    for (size_t i = 0; i < report.items.size(); ++i) {
        const Item &item = report.items[i];
        if (a.lineOf[i] < 0 || item.line != a.lineOf[i] + 1 || item.lastLine != item.line) {
            // A departure of the lines before it, or a line end inside it, has been told already.
            bool laidOut = true;
            for (size_t j = 0; j <= i; ++j)
                laidOut = laidOut && a.lineOf[j] == int(j);
            const bool explained = !laidOut || std::any_of(causes.begin(), causes.end(), [&](const Cause &c) {
                return c.finding.kind == Kind::LineEnds && c.finding.line <= item.lastLine;
            });
            if (!explained) {
                causes.push_back({{Kind::OutOfStep, item.line, QStringLiteral(
                    "отсюда программа читает пункты не на своих местах: %1 она берёт из строки %2. Проверьте, что "
                    "у каждого вопроса ровно шесть строк и что номер ответа — одна цифра в своей строке.")
                    .arg(itemName(item.question, item.part)).arg(item.line)}, Shift::Later});
            }
            return;
        }
        const QString lineText = lines[a.lineOf[i]].text;
        const Item *next = i + 1 < report.items.size() ? &report.items[i + 1] : nullptr;
        const QString rest = next ? QStringLiteral(", а остаток строки — «%1» — программа прочтёт как %2")
                                        .arg(next->value, itemName(next->question, next->part))
                                  : QString();
        if (item.question == 0) {
            const QString mended = mendedTitle(lineText);
            const bool quotes = lineText.contains(u'"');
            if (item.end == TestFile::End::Comma) {
                causes.push_back({{Kind::CommaEnded, item.line, QStringLiteral(
                    "запятая кончает заголовок: на заставке будет только «%1»%2. Заключите заголовок в двойные "
                    "кавычки%3, тогда запятая останется в нём:\n    %4").arg(item.value, rest,
                    quotes ? QStringLiteral(", а кавычки внутри него замените на «ёлочки»") : QString(), mended),
                    {replace(item.line, mended)}}, Shift::Later});
                return;
            }
            if (item.value.isEmpty()) {
                notes.push_back({Kind::BlankTitle, item.line, QStringLiteral(
                    "заголовок пустой: на заставке будет только картинка. Напишите в строке 1 название теста.")});
            } else if (const QString t = lineText.trimmed(); t.startsWith(u'"') && t.indexOf(u'"', 1) > 0
                       && !t.mid(t.indexOf(u'"', 1) + 1).trimmed().isEmpty()) {
                notes.push_back({Kind::TitleCut, item.line, QStringLiteral(
                    "на заставке будет только «%1»: строка начинается с кавычки, и заголовком программа считает "
                    "только текст до следующей кавычки. Замените кавычки «ёлочками»:\n    %2").arg(item.value, mended),
                    {replace(item.line, mended)}});
            }
            continue;
        }
        if (item.part == Key) {
            const bool scores = keyOption(item.value).has_value();
            if (item.end == TestFile::End::Comma) {
                const std::optional<int> digit = scores ? keyOption(item.value) : meantOption(item.value);
                const QString keep = digit ? QStringLiteral("только «%1»").arg(*digit)
                                           : QStringLiteral("только номер правильного варианта — одну цифру от 1 до 4");
                std::vector<Edit> edits;
                if (digit)
                    edits.push_back(replace(item.line, QString::number(*digit)));
                if (item.question == questionCount) {
                    if (scores) {
                        notes.push_back({Kind::CommaInLastKey, item.line, QStringLiteral(
                            "после номера ответа вопроса 10 — «%1» — стоит запятая: всё, что за ней, программа не "
                            "читает, и тест это не портит. Для порядка оставьте в строке %2.").arg(item.value, keep),
                            edits});
                        continue;
                    }
                } else {
                    causes.push_back({{Kind::CommaEnded, item.line, QStringLiteral(
                        "после номера ответа вопроса %1 стоит запятая: номером ответа станет «%2»%3. Оставьте "
                        "в строке %4.").arg(item.question).arg(item.value, rest, keep), edits}, Shift::Later});
                    return;
                }
            }
            if (!scores)
                causes.push_back({badKey(item, lineText)});
            continue;
        }
        if (isBlank(item.value)) {
            notes.push_back({Kind::BlankText, item.line, QStringLiteral("%1 пустой: ученик увидит %2 без текста.")
                .arg(item.part == Text ? QStringLiteral("текст вопроса %1").arg(item.question)
                                       : QStringLiteral("вариант %1 вопроса %2").arg(item.part).arg(item.question),
                     item.part == Text ? QStringLiteral("вопрос") : QStringLiteral("кнопку"))});
        }
    }
}

QString shown(const QString &value)
{
    QString text = value.left(200);
    text.replace(u'\n', QChar(0x21B5)); // where an editor starts a new line, made visible
    return value.size() > 200 ? text + QChar(0x2026) : text;
}

// "2", "2 и 7", "1, 2 и 7".
QString listed(const QStringList &items)
{
    return items.size() < 2 ? items.join(QString())
                            : items.first(items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" и ") + items.last();
}

// "«e»", "«e» и «o»", "«e», «c» и «o»".
QString quoted(const QStringList &texts)
{
    QStringList said;
    for (const QString &text : texts)
        said << QStringLiteral("«%1»").arg(text);
    return listed(said);
}

// Why the quiz will not take a near miss for its file. A look-alike name reads
// just like the right one, so every difference is said, and where it is.
QString whyNot(const NearMiss &miss)
{
    using Kind = NearMiss::Difference::Kind;
    static const size_t baseLetters = size_t(QFileInfo(TestFile::fileName).completeBaseName().size());
    const std::vector<NearMiss::Difference> blanks = miss.all(Kind::Blank);
    const qsizetype firstLetter = !blanks.empty() && blanks.front().at == 0 ? blanks.front().length : 0;
    // Which letters, and where they stand among the name's own when they are few to look for.
    const auto letters = [&](Kind kind, const QString &one, const QString &several) {
        const std::vector<NearMiss::Difference> found = miss.all(kind);
        QStringList places;
        for (const NearMiss::Difference &d : found)
            places << QString::number(d.at - firstLetter + 1);
        const QString where = found.size() == 1 ? QStringLiteral(" (%1-я буква)").arg(places.front())
            : found.size() <= 3 ? QStringLiteral(" (буквы %1)").arg(listed(places)) : QString();
        return (found.size() == 1 ? one : several).arg(quoted(miss.written(kind)), where);
    };

    QStringList reasons;
    if (!miss.all(Kind::Transliterated).empty())
        reasons << QStringLiteral("имя написано латиницей, а нужно русскими буквами");
    if (!miss.all(Kind::LatinLetter).empty())
        reasons << letters(Kind::LatinLetter,
                           QStringLiteral("в имени латинская %1%2: на вид она как русская, но это другая буква"),
                           QStringLiteral("в имени латинские %1%2: на вид они как русские, но это другие буквы"));
    if (miss.all(Kind::Capital).size() == baseLetters)
        reasons << QStringLiteral("имя написано заглавными буквами, а нужны только строчные");
    else if (!miss.all(Kind::Capital).empty())
        reasons << letters(Kind::Capital, QStringLiteral("в имени заглавная %1%2, а нужны только строчные"),
                           QStringLiteral("в имени заглавные %1%2, а нужны только строчные"));
    for (const NearMiss::Difference &blank : blanks) {
        const QString where = blank.at == 0 ? QStringLiteral("в начале имени")
            : blank.at + blank.length == miss.name.size() ? QStringLiteral("в конце имени") : QStringLiteral("перед «.txt»");
        reasons << (blank.length == 1 ? QStringLiteral("лишний пробел %1") : QStringLiteral("лишние пробелы %1")).arg(where);
    }
    if (const QStringList written = miss.written(Kind::ExtensionCase); !written.isEmpty())
        reasons << (written.size() == 1 ? QStringLiteral("окончание %1 написано заглавными буквами, а нужно «.txt»")
                                        : QStringLiteral("окончания %1 написаны заглавными буквами, а нужно «.txt»"))
            .arg(quoted(written));
    if (const size_t extra = miss.all(Kind::ExtensionTwice).size())
        reasons << QStringLiteral("«.txt» в имени %1: Windows прячет окончание «.txt», и его дописали ещё раз")
            .arg(extra == 1 ? QStringLiteral("два раза") : QStringLiteral("несколько раз"));
    if (!miss.all(Kind::NoExtension).empty())
        reasons << QStringLiteral("в имени нет окончания «.txt»");
    return reasons.join(QStringLiteral("; "));
}

// When the file is not the one the quiz opens, what to rename it to.
QString renameAdvice(const QString &path)
{
    const QFileInfo info(path);
    if (info.fileName().compare(TestFile::fileName, fileNameCase) == 0)
        return {};
    QString why;
    for (const NearMiss &miss : nearMisses(info.absoluteDir())) {
        if (miss.name == info.fileName())
            why = QStringLiteral(" — %1").arg(whyNot(miss));
    }
    return QStringLiteral("Программа «Тестирование» открывает только файл «%1» в той папке, из которой её "
                          "запустили, а этот файл называется «%2»%3. Перед уроком переименуйте его в «%1».")
        .arg(TestFile::fileName, info.fileName(), why);
}

} // namespace

QString itemName(int question, int part)
{
    if (question == 0)
        return QStringLiteral("заголовок теста");
    if (part == Text)
        return QStringLiteral("текст вопроса %1").arg(question);
    if (part == Key)
        return QStringLiteral("номер правильного ответа вопроса %1").arg(question);
    return QStringLiteral("вариант %1 вопроса %2").arg(part).arg(question);
}

int Report::scoringKeys() const
{
    return int(std::count_if(items.begin(), items.end(),
                             [](const Item &i) { return i.part == Key && i.question > 0 && keyOption(i.value); }));
}

int Report::exitStatus() const
{
    const bool cause = std::any_of(findings.begin(), findings.end(), [](const Finding &f) { return !f.isNote(); });
    return cause || !complete() || scoringKeys() < questionCount ? 1 : 0;
}

Report check(const QString &path)
{
    Report report;
    TestFile file;
    file.Open(path);
    report.encoding = encodingName(file.encoding());
    report.nameNote = renameAdvice(path);
    readAll(file, report);

    const std::vector<Line> lines = editorLines(path);
    std::vector<Cause> causes;
    std::vector<Finding> notes;
    std::optional<Alignment> layout;
    if (!explainLineEnds(lines, report, causes)) {
        const Alignment &a = layout.emplace(align(lines));
        explainLayout(lines, a, report, causes);
        std::stable_sort(causes.begin(), causes.end(),
                         [](const Cause &x, const Cause &y) { return x.finding.line < y.finding.line; });
        explainInStep(lines, a, report, causes, notes);
        const bool shifted = std::any_of(causes.begin(), causes.end(), [](const Cause &c) { return c.shift != Shift::None; });
        if (!shifted) {
            for (int at = a.testEnd; at < int(lines.size()); ++at) {
                if (!isBlank(lines[at].text)) {
                    notes.push_back({Kind::TextAfterEnd, at + 1, QStringLiteral(
                        "эту и следующие строки программа не читает: тест кончается номером ответа вопроса 10.")});
                    break;
                }
            }
        }
    }
    std::stable_sort(causes.begin(), causes.end(),
                     [](const Cause &x, const Cause &y) { return x.finding.line < y.finding.line; });
    bool told = false;
    for (Cause &cause : causes) {
        if (cause.shift != Shift::None && !told) {
            cause.finding.shifts = true;
            cause.finding.text += shiftSentence(cause, report, layout);
            told = true;
        }
        report.findings.push_back(std::move(cause.finding));
    }
    std::stable_sort(notes.begin(), notes.end(), [](const Finding &x, const Finding &y) { return x.line < y.line; });
    report.findings.insert(report.findings.end(), notes.begin(), notes.end());
    return report;
}

QByteArray withWindowsLineEnds(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    TextDecoder decoder(bytes);
    QString text = decoder.decode(bytes, true);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return "\xEF\xBB\xBF" + text.toUtf8();
}

QString summary(const Report &report)
{
    QString out;
    const bool anyCause = std::any_of(report.findings.begin(), report.findings.end(), [](const Finding &f) { return !f.isNote(); });
    const bool anyNote = std::any_of(report.findings.begin(), report.findings.end(), [](const Finding &f) { return f.isNote(); });

    if (report.exitStatus() == 0) {
        out += QStringLiteral("Тест в порядке: все десять вопросов на месте, и за каждый можно получить балл.\n");
    } else {
        out += QStringLiteral("В тесте есть ошибки: исправьте их до урока.\n");
        if (report.stop)
            out += QStringLiteral("Сейчас %1%2.\n").arg(stopFor(*report.stop), report.stop->question == 0 ? QString()
                                                       : QStringLiteral(", и результата ученик не увидит"));
        else if (report.scoringKeys() < questionCount)
            out += QStringLiteral("Сейчас балл можно получить только за %1 из 10 вопросов.\n").arg(report.scoringKeys());
    }
    if (!report.nameNote.isEmpty()) {
        out += report.exitStatus() == 0 ? QStringLiteral("Но п") + report.nameNote.mid(1) : report.nameNote;
        out += u'\n';
    }
    if (anyCause) {
        out += QStringLiteral("\nЧто исправить, по порядку:\n");
        int n = 0;
        for (const Finding &finding : report.findings) {
            if (!finding.isNote())
                out += QStringLiteral("%1. Строка %2: %3\n").arg(++n).arg(finding.line).arg(QString(finding.text).replace(u'\n', QStringLiteral("\n   ")));
        }
        out += QStringLiteral("Исправив, проверьте файл ещё раз.\n");
    }
    if (anyNote) {
        out += QStringLiteral("\nЗамечания (тест работает и с ними):\n");
        for (const Finding &finding : report.findings) {
            if (finding.isNote())
                out += QStringLiteral("— строка %1: %2\n").arg(finding.line).arg(QString(finding.text).replace(u'\n', QStringLiteral("\n  ")));
        }
    }
    return out;
}

QString format(const QString &path, const Report &report)
{
    QString out = QStringLiteral("Файл «%1», кодировка %2.\n\n").arg(path, report.encoding) + summary(report);
    out += QStringLiteral("\nЧто прочитает программа, строка за строкой:\n");
    for (const Item &item : report.items) {
        const QString where = item.lastLine > item.line ? QStringLiteral("строки %1–%2").arg(item.line).arg(item.lastLine)
                                                        : QStringLiteral("строка %1").arg(item.line);
        if (item.question == 0)
            out += QStringLiteral("\nЗаставка\n  %1: %2\n").arg(where, shown(item.value));
        else if (item.part == Text)
            out += QStringLiteral("\nВопрос %1\n  %2: %3\n").arg(item.question).arg(where, shown(item.value));
        else if (item.part == Key)
            out += QStringLiteral("  %1: правильный ответ: %2\n").arg(where, shown(item.value));
        else
            out += QStringLiteral("  %1:   %2) %3\n").arg(where).arg(item.part).arg(shown(item.value));
    }
    if (report.stop)
        out += QStringLiteral("\nДальше файл кончился: нет пункта «%1».\n").arg(itemName(report.stop->question, report.stop->part));
    return out;
}

QString missingFileMessage(const QDir &folder)
{
    QString out = QStringLiteral("В папке «%1» нет файла «%2».").arg(QDir::toNativeSeparators(folder.absolutePath()),
                                                                    TestFile::fileName);
    const std::vector<NearMiss> misses = nearMisses(folder);
    if (misses.empty())
        return out + QStringLiteral(" Программа ищет его только в той папке, из которой её запустили, и только под "
                                    "этим именем: строчными русскими буквами, с окончанием «.txt».\n");
    out += misses.size() == 1 ? QStringLiteral(" Похоже, тест сохранён под другим именем:")
                              : QStringLiteral(" Похоже, тест сохранён под другим именем — одним из этих:");
    for (const NearMiss &miss : misses)
        out += QStringLiteral("\n  «%1» — %2.").arg(miss.name, whyNot(miss));
    return out + QStringLiteral("\nПереименуйте нужный файл в «%1» и проверьте его ещё раз.\n").arg(TestFile::fileName);
}

} // namespace Checker
