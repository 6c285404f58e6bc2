#include "checker.h"

#include "failure.h"
#include "testfile.h"
#include "testlayout.h"

#include <algorithm>

namespace Checker {

namespace {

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

// "the text of question 3", "option 2 of question 3", ...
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

// The press that makes the quiz read the item.
QString pressFor(int question, int part)
{
    if (question == 0)
        return QStringLiteral("программа не откроется");
    if (part == Key)
        return QStringLiteral("программа остановится при нажатии «Ответить» на вопросе %1").arg(question);
    if (question == 1)
        return QStringLiteral("программа остановится при нажатии «Начать»");
    return QStringLiteral("программа остановится при нажатии «Дальше» после вопроса %1").arg(question - 1);
}

bool isKey(const QString &value)
{
    return keyOption(value).has_value();
}

const Item *find(const std::vector<Item> &items, int question, int part)
{
    const auto it = std::find_if(items.begin(), items.end(),
                                 [&](const Item &i) { return i.question == question && i.part == part; });
    return it == items.end() ? nullptr : &*it;
}

// A bad key often means a line missing or extra earlier in the same question:
// then an option, or the next question's text, is a lone digit.
void findShift(Report &report)
{
    for (int q = 1; q <= questionCount; ++q) {
        const Item *key = find(report.items, q, Key);
        if (!key || isKey(key->value))
            continue;
        for (int part = Option4; part >= Option1; --part) {
            const Item *option = find(report.items, q, part);
            if (option && isKey(option->value)) {
                report.findings.push_back({Kind::ShiftBegins, option->line, QStringLiteral(
                    "похоже, в вопросе %1 (строки %2–%3) не хватает строки: вариант %4 — «%5» — похож на номер "
                    "ответа. С вопроса %1 все пункты сдвинуты на одно место раньше; допишите недостающую строку "
                    "(у каждого вопроса: текст, четыре варианта, номер ответа)")
                    .arg(q).arg(find(report.items, q, Text)->line).arg(option->line).arg(part).arg(option->value)});
                return;
            }
        }
        const Item *next = find(report.items, q + 1, Text);
        if (next && isKey(next->value)) {
            report.findings.push_back({Kind::ShiftBegins, key->line, QStringLiteral(
                "похоже, в вопросе %1 лишняя строка: номер ответа прочитан из строки %2, а следующая строка — "
                "«%3» — похожа на номер ответа. С вопроса %1 все пункты сдвинуты на одно место позже; "
                "уберите лишнюю строку").arg(q).arg(key->line).arg(next->value)});
            return;
        }
    }
}

void readAll(TestFile &file, Report &report)
{
    const auto read = [&](int question, int part) {
        const bool field = isField(question, part);
        const qint64 line = file.line();
        const QString value = readItem(file, question, part);
        report.items.push_back({question, part, value, line});
        if (field && file.lastEnd() == TestFile::End::Comma) {
            report.findings.push_back({Kind::CommaEnded, line, question == 0
                ? QStringLiteral("запятая закончила заголовок: остаток строки стал текстом вопроса 1, и все "
                                 "следующие пункты сдвинулись на одно место. Заключите заголовок в двойные "
                                 "кавычки: \"%1, …\"").arg(value)
                : QStringLiteral("запятая закончила номер ответа вопроса %1: остаток строки стал следующим "
                                 "пунктом, и все следующие пункты сдвинулись на одно место. Оставьте в строке "
                                 "только цифру").arg(question)});
        }
        if (part == Key && !isKey(value)) {
            report.findings.push_back({Kind::BadKey, line, QStringLiteral(
                "номер ответа вопроса %1 — «%2» — не 1, 2, 3 или 4: за этот вопрос нельзя получить балл. "
                "Напишите в строке одну цифру от 1 до 4").arg(question).arg(value)});
        }
    };

    int question = 0;
    int part = 0;
    try {
        read(0, Text);
        for (question = 1; question <= questionCount; ++question) {
            for (part = Text; part <= Key; ++part)
                read(question, part);
        }
    } catch (const Failure &failure) {
        if (failure.kind() != Failure::Kind::PastEnd)
            throw;
        report.findings.push_back({Kind::EndsEarly, file.line(), QStringLiteral(
            "файл кончился раньше теста: нет пункта «%1», %2. Всего нужна 61 строка: заголовок и по шесть "
            "строк на каждый из десяти вопросов").arg(itemName(question, part), pressFor(question, part))});
        return;
    }
    // Whatever follows the last key is never read; blank lines there do no harm.
    const qint64 line = file.line();
    while (!file.atEnd()) {
        if (!file.ReadLine().trimmed().isEmpty()) {
            report.findings.push_back({Kind::TextAfterEnd, line, QStringLiteral(
                "этот и следующие строки программа не читает: тест кончается номером ответа вопроса 10")});
            return;
        }
    }
}

QString shown(const QString &value)
{
    QString text = value.left(200);
    text.replace(u'\n', QChar(0x240A)); // a lone LF, made visible
    return value.size() > 200 ? text + QChar(0x2026) : text;
}

} // namespace

int Report::exitStatus() const
{
    const bool problem = std::any_of(findings.begin(), findings.end(),
                                     [](const Finding &f) { return f.kind != Kind::TextAfterEnd; });
    return problem || !complete() ? 1 : 0;
}

Report check(const QString &path)
{
    Report report;
    TestFile file;
    file.Open(path);
    report.encoding = encodingName(file.encoding());
    readAll(file, report);
    const auto lfOnly = std::find_if(report.items.begin(), report.items.end(),
                                     [](const Item &i) { return i.value.contains(u'\n'); });
    if (lfOnly != report.items.end()) {
        report.findings.push_back({Kind::LfLineEnds, lfOnly->line, QStringLiteral(
            "строки файла кончаются одним символом LF, без CR: программа видит их как одну строку. "
            "Сохраните файл с концами строк Windows (CR LF), например в Блокноте")});
    }
    findShift(report);
    std::stable_sort(report.findings.begin(), report.findings.end(),
                     [](const Finding &a, const Finding &b) { return a.line < b.line; });
    return report;
}

QString format(const QString &path, const Report &report)
{
    QString out = QStringLiteral("Файл «%1», кодировка %2.\n").arg(path, report.encoding);
    for (const Item &item : report.items) {
        if (item.question == 0)
            out += QStringLiteral("\nЗаставка\n  строка %1: %2\n").arg(item.line).arg(shown(item.value));
        else if (item.part == Text)
            out += QStringLiteral("\nВопрос %1\n  строка %2: %3\n").arg(item.question).arg(item.line).arg(shown(item.value));
        else if (item.part == Key)
            out += QStringLiteral("  строка %1: правильный ответ: %2\n").arg(item.line).arg(shown(item.value));
        else
            out += QStringLiteral("  строка %1:   %2) %3\n").arg(item.line).arg(item.part).arg(shown(item.value));
    }
    if (!report.findings.empty()) {
        out += QStringLiteral("\nЗамечания\n");
        for (const Finding &finding : report.findings)
            out += QStringLiteral("  строка %1: %2.\n").arg(finding.line).arg(finding.text);
    }
    out += report.exitStatus() == 0 ? QStringLiteral("\nТест в порядке: все десять вопросов на месте, и за каждый можно получить балл.\n")
                                    : QStringLiteral("\nВ тесте есть ошибки: исправьте их до урока.\n");
    return out;
}

} // namespace Checker
