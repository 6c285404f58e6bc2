#include "wording.h"

#include "failure.h"
#include "nearmisses.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace Checker {

namespace {

using Kind = Finding::Kind;
using namespace TestLayout;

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
QString renameAdvice(const Report::OtherName &other)
{
    const QString why = other.nearMiss ? QStringLiteral(" — %1").arg(whyNot(*other.nearMiss)) : QString();
    return QStringLiteral("Программа «Тестирование» открывает только файл «%1» в той папке, из которой её "
                          "запустили, а этот файл называется «%2»%3. Перед уроком переименуйте его в «%1».")
        .arg(TestFile::fileName, other.name, why);
}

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

QString lineRange(qint64 first, qint64 last)
{
    return first == last ? QStringLiteral("строка %1").arg(first) : QStringLiteral("строки %1–%2").arg(first).arg(last);
}

// Characters a teacher cannot see in an editor, by name.
QString characterName(QChar c)
{
    switch (c.unicode()) {
    case 0x00A0:
        return QStringLiteral("неразрывный пробел");
    case 0x00AD:
        return QStringLiteral("мягкий перенос");
    case 0x0009:
        return QStringLiteral("табуляция");
    }
    return QStringLiteral("пробел нулевой ширины");
}

// A digit that looks like one of the keyboard's, yet is another character.
QString digitName(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0xFF10 && u <= 0xFF19)
        return QStringLiteral("широкая цифра (такие пишут японская и китайская раскладки клавиатуры)");
    if ((u >= 0x0660 && u <= 0x0669) || (u >= 0x06F0 && u <= 0x06F9))
        return QStringLiteral("арабская цифра");
    if (u >= 0x0966 && u <= 0x096F)
        return QStringLiteral("цифра деванагари");
    return QStringLiteral("цифра другого письма (знак U+%1)").arg(QString::number(u, 16).toUpper().rightJustified(4, u'0'));
}

// What the quiz does when it cannot read the item.
QString stopFor(int question, int part)
{
    const QString message = QStringLiteral("с сообщением «Чтение за концом файла»");
    if (question == 0)
        return QStringLiteral("программа не откроется: сразу покажет сообщение «Чтение за концом файла» и закроется");
    if (part == Key)
        return QStringLiteral("программа закроется %1 при нажатии «Ответить» на вопросе %2").arg(message).arg(question);
    if (question == 1)
        return QStringLiteral("программа закроется %1 при нажатии «Начать»").arg(message);
    return QStringLiteral("программа закроется %1 при нажатии «Дальше» после вопроса %2").arg(message).arg(question - 1);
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
    "кодировка «Юникод (UTF-8)» и «Завершать строки: CR/LF».");

// What is left of a key line once it is mended.
QString keyToKeep(const Finding &f)
{
    return f.mended.isEmpty() ? QStringLiteral("только номер правильного варианта — одну цифру от 1 до 4")
                              : QStringLiteral("только «%1»").arg(f.mended);
}

// ", а остаток строки — «…» — программа прочтёт как …", when the quiz reads on in that line.
QString rest(const Finding &f)
{
    if (!f.readAs)
        return {};
    return QStringLiteral(", а остаток строки — «%1» — программа прочтёт как %2")
        .arg(f.readAs->value, itemName(f.readAs->question, f.readAs->part));
}

// The first words of a long text, enough to find it by.
QString beginning(const QString &text)
{
    if (text.size() <= 40)
        return text;
    const qsizetype blank = text.left(41).lastIndexOf(u' ');
    return text.left(blank > 20 ? blank : 40).trimmed() + QChar(0x2026);
}

QString badKey(const Finding &f)
{
    QStringList invisible;
    QStringList digits;
    for (const QChar c : f.characters) {
        QStringList &names = c.isDigit() ? digits : invisible;
        const QString name = c.isDigit() ? QStringLiteral("«%1» — %2").arg(c).arg(digitName(c)) : characterName(c);
        if (!names.contains(name))
            names << name;
    }
    QString why;
    if (f.value.isEmpty()) {
        why = QStringLiteral("в строке ничего нет");
    } else if (!invisible.isEmpty()) {
        QString visible = f.value;
        visible.removeIf([&](QChar c) { return f.characters.contains(c) && !c.isDigit(); });
        why = QStringLiteral("кроме «%1», в строке есть невидимый знак: %2").arg(visible.trimmed(), invisible.join(u", "));
    } else if (!digits.isEmpty()) {
        why = digits.join(u"; ") + QStringLiteral(", а нужна обычная цифра");
    } else if (!f.mended.isEmpty() && f.value.trimmed().size() == 1 && f.value.trimmed()[0].isLetter()) {
        why = QStringLiteral("«%1» — буква, а нужна цифра").arg(f.value);
    } else {
        why = QStringLiteral("«%1» — не одна цифра от 1 до 4").arg(f.value);
    }
    const QString mend = f.mended.isEmpty()
        ? QStringLiteral("Напишите в строке %1 номер правильного варианта — одну цифру от 1 до 4.").arg(f.line)
        : QStringLiteral("Напишите в строке %1 только «%2»%3.").arg(f.line).arg(f.mended,
              f.characters.isEmpty() ? QString() : QStringLiteral(": сотрите строку целиком и наберите цифру заново"));
    return QStringLiteral("номер ответа вопроса %1 программа не поймёт: %2. За этот вопрос нельзя будет получить "
                          "балл. %3").arg(f.question).arg(why, mend);
}

// What the first shift does, shown on the first line the quiz then reads out of place.
QString shiftSentence(const Finding::Shift &shift)
{
    const QString what = QStringLiteral("\nС этого места все следующие пункты сдвинулись: ");
    const QString so = QStringLiteral(" Поэтому вопросы покажутся не с теми вариантами, а ответы не засчитаются.");
    if (const std::optional<Item> &item = shift.example) {
        const QString value = item->value.size() <= 60 && !item->value.contains(u'\n')
            ? QStringLiteral(" («%1»)").arg(item->value) : QString();
        return what + QStringLiteral("например, строку %1%2 программа прочтёт как %3, %4")
            .arg(item->line).arg(value, itemName(item->question, item->part),
                 shift.backInStep == 0 ? QStringLiteral("и так до конца.")
                     : QStringLiteral("и так до строки %1; дальше программа снова читает пункты на своих местах.")
                           .arg(shift.backInStep)) + so;
    }
    return what + (shift.later
        ? QStringLiteral("каждую следующую строку программа прочтёт как следующий по порядку пункт (текст вопроса — "
                         "как вариант 1, вариант 4 — как номер ответа и так далее).")
        : QStringLiteral("каждую следующую строку программа прочтёт как предыдущий по порядку пункт (номер ответа — "
                         "как вариант 4, текст следующего вопроса — как номер ответа и так далее).")) + so;
}

// One sentence for each kind of finding.
QString sentence(const Finding &f, const Report &report)
{
    switch (f.kind) {
    case Kind::LineEnds:
        return QStringLiteral("строки в файле разделены не так, как нужно программе: так их разделяют в Linux и "
            "macOS (и так сохраняет LibreOffice тип «Текст (.txt)» в Linux). Программа прочтёт весь файл как одну "
            "строку: на заставке окажется весь текст файла подряд (или его начало, до первой запятой)%1.")
            .arg(report.stop ? QStringLiteral(", а ") + stopFor(report.stop->question, report.stop->part) : QString());
    case Kind::SomeLineEnds:
        return (f.from == f.to
            ? QStringLiteral("строка %1 кончается не так, как остальные (её, видно, вставили из другой программы)").arg(f.from)
            : QStringLiteral("%1 кончаются не так, как остальные (их, видно, вставили из другой программы)")
                  .arg(lineRange(f.from, f.to)))
            + QStringLiteral(": %1 программа прочтёт как одну строку%2.").arg(lineRange(f.from, f.to + 1),
                f.readAs ? QStringLiteral(" — ") + itemName(f.readAs->question, f.readAs->part) : QString());
    case Kind::Headings: {
        const QString readAs = f.readAs ? itemName(f.readAs->question, f.readAs->part) : itemName(f.question, Text);
        if (f.lines.empty())
            return QStringLiteral("перед вопросом %1 стоит заголовок «%2»: программа не знает заголовков вопросов и "
                                  "прочтёт его как %3. Уберите эту строку.")
                .arg(f.question).arg(f.value, readAs);
        QStringList others;
        for (const qint64 line : f.lines)
            others << QString::number(line);
        return QStringLiteral("перед вопросами стоят заголовки: «%1» здесь и ещё в строках %2. Программа не знает "
                              "заголовков вопросов и прочтёт «%1» как %3. Уберите все эти строки, а заголовок теста в "
                              "строке 1 оставьте.")
            .arg(f.value, others.join(u", "), readAs);
    }
    case Kind::BlankLine:
        if (f.question == 0)
            return QStringLiteral("первая строка пустая, а с первой строки программа берёт заголовок: на заставке не "
                                  "будет ничего. Удалите эту строку, чтобы заголовок стал первой.");
        return QStringLiteral("пустая строка, а пустых строк в тесте быть не должно%1. Удалите её.")
            .arg(f.readAs ? QStringLiteral(": программа прочтёт её как ") + itemName(f.readAs->question, f.readAs->part)
                          : QString());
    case Kind::ExtraLine:
        if (f.question == 0)
            return QStringLiteral("лишняя строка в начале файла: первой строкой должен быть заголовок теста, а "
                                  "программа покажет на заставке «%1». Уберите эту строку, если заголовок — следующая.")
                .arg(f.value);
        return QStringLiteral("в вопросе %1 на %2 больше, чем нужно: между %3 (строка %4) и номером ответа вопроса %1 "
                              "(строка %5) должно быть ровно пять строк — текст вопроса и четыре варианта. Найдите и "
                              "уберите лишнее.")
            .arg(f.question)
            .arg(f.count == 1 ? QStringLiteral("одну строку") : plural(f.count, u"строку", u"строки", u"строк"),
                 f.question == 1 ? QStringLiteral("заголовком") : QStringLiteral("номером ответа вопроса %1").arg(f.question - 1))
            .arg(f.from).arg(f.to);
    case Kind::JoinedByTab: {
        const QStringList pieces = f.written.trimmed().split(u'\t');
        const QString lacking = f.part == Key
            ? QStringLiteral("у вопроса %1 нет строки с номером правильного ответа").arg(f.question)
            : QStringLiteral("в вопросе %1 не хватает %2").arg(f.question)
                  .arg(f.count == 1 ? QStringLiteral("строки") : plural(f.count, u"строки", u"строк", u"строк"));
        if (f.count == 1)
            return QStringLiteral("между «%1» и «%2» стоит табуляция, а %3: похоже, это две строки, слитые в одну. "
                                  "Разделите строку на две там, где табуляция.")
                .arg(pieces.front().trimmed(), pieces.back().trimmed(), lacking);
        QStringList quoted;
        for (const QString &piece : pieces)
            quoted << QStringLiteral("«%1»").arg(piece.trimmed());
        return QStringLiteral("здесь стоят %1 — между %2, а %3: похоже, это %4, слитые в одну. Разделите строку там, "
                              "где табуляции.")
            .arg(plural(f.count, u"табуляция", u"табуляции", u"табуляций"), quoted.join(u", "), lacking,
                 plural(f.count + 1, u"строка", u"строки", u"строк"));
    }
    case Kind::MissingLine:
        if (f.from > 0)
            return QStringLiteral("в вопросе %1 не хватает строки: от текста вопроса (строка %2) до номера ответа "
                                  "(строка %3) только %4, а нужно шесть — текст, четыре варианта и номер ответа. "
                                  "Допишите недостающее.")
                .arg(f.question).arg(f.from).arg(f.to).arg(plural(f.count, u"строка", u"строки", u"строк"));
        return QStringLiteral("в вопросе %1 не хватает строки: у каждого вопроса шесть строк — текст, четыре варианта и "
                              "номер ответа. Допишите недостающую строку.").arg(f.question);
    case Kind::MissingTitle:
        return QStringLiteral("в файле нет заголовка: первая строка — «%1» — уже текст вопроса 1, а программа покажет её "
                              "на заставке как заголовок. Допишите первой строкой название теста.").arg(f.value);
    case Kind::MissingKey:
        return QStringLiteral("у вопроса %1 нет строки с номером правильного ответа: после варианта 4 (строка %2) сразу "
                              "идёт следующий вопрос. Допишите после строки %2 строку с одной цифрой от 1 до 4.")
            .arg(f.question).arg(f.from);
    case Kind::MissingKeys: {
        const QString missing = QStringLiteral("в файле нет строк с номерами правильных ответов: после четырёх вариантов "
            "каждого вопроса должна идти строка с одной цифрой от 1 до 4 — номером правильного варианта.");
        if (f.marks.empty())
            return missing + QStringLiteral(" Допишите такую строку после вариантов каждого вопроса.");
        QStringList marked;
        for (const Finding::Mark &mark : f.marks)
            marked << QStringLiteral("в вопросе %1 — «%2» после строки %3").arg(mark.question).arg(mark.option).arg(mark.after);
        return missing + QStringLiteral(" Правильные варианты отмечены знаком «%1»: программа его не понимает и покажет "
                                        "ученику как часть варианта. Уберите эти знаки и допишите номера: %2.")
            .arg(f.characters, marked.join(u"; "));
    }
    case Kind::CommaEnded:
        if (f.question == 0 && f.written.trimmed().startsWith(u'"'))
            return QStringLiteral("кавычка внутри заголовка закрывает его раньше времени: на заставке будет только "
                                  "«%1»%2. Кавычки внутри заголовка замените на «ёлочки», а двойные оставьте только по "
                                  "краям:\n    %3").arg(f.value, rest(f), f.mended);
        if (f.question == 0)
            return QStringLiteral("запятая кончает заголовок: на заставке будет только «%1»%2. Заключите заголовок в "
                                  "двойные кавычки%3, тогда запятая останется в нём:\n    %4")
                .arg(f.value, rest(f),
                     f.written.contains(u'"') ? QStringLiteral(", а кавычки внутри него замените на «ёлочки»") : QString(),
                     f.mended);
        return QStringLiteral("после номера ответа вопроса %1 стоит запятая: номером ответа станет «%2»%3. Оставьте в "
                              "строке %4.").arg(f.question).arg(f.value, rest(f), keyToKeep(f));
    case Kind::BadKey:
        return badKey(f);
    case Kind::RightOptionBlank:
        return QStringLiteral("%1 пустой, а номер ответа в строке %2 указывает как раз на него: правильным ответом будет "
                              "пустая кнопка. Напишите текст варианта в этой строке или исправьте номер ответа.")
            .arg(itemName(f.question, f.part)).arg(f.from);
    case Kind::EmptyFile:
        return QStringLiteral("файл пустой: программа сразу покажет сообщение «Чтение за концом файла» и закроется. "
                              "Напишите в нём тест — 61 строку: заголовок и по шесть строк на каждый из десяти вопросов.");
    case Kind::TooLong:
        return QStringLiteral("файл длиннее %1 МиБ, а тест занимает несколько килобайт: дальше этого места проверка "
                              "файл не читает, и что покажет программа, сказать нельзя. Проверьте, тот ли это файл.")
            .arg(FileBytes::longest / (1024 * 1024));
    case Kind::EndsEarly:
        return QStringLiteral("файл кончился раньше теста: нет пункта «%1» — %2. Всего нужна 61 строка: заголовок и по "
                              "шесть строк на каждый из десяти вопросов.")
            .arg(itemName(f.question, f.part), stopFor(f.question, f.part));
    case Kind::OutOfStep:
        return QStringLiteral("отсюда программа читает пункты не на своих местах: %1 она берёт из строки %2. Проверьте, "
                              "что у каждого вопроса ровно шесть строк и что номер ответа — одна цифра в своей строке.")
            .arg(itemName(f.question, f.part)).arg(f.line);
    case Kind::TitleCut:
        return QStringLiteral("на заставке будет только «%1»: строка начинается с кавычки, и заголовком программа считает "
                              "только текст до следующей кавычки. Замените кавычки «ёлочками»:\n    %2")
            .arg(f.value, f.mended);
    case Kind::BlankTitle:
        return QStringLiteral("заголовок пустой: на заставке будет только картинка. Напишите в строке 1 название теста.");
    case Kind::BlankText:
        return QStringLiteral("%1 пустой: ученик увидит %2 без текста.")
            .arg(itemName(f.question, f.part), f.part == Text ? QStringLiteral("вопрос") : QStringLiteral("кнопку"));
    case Kind::CommaInLastKey:
        return QStringLiteral("после номера ответа вопроса 10 — «%1» — стоит запятая: всё, что за ней, программа не "
                              "читает, и тест это не портит. Для порядка оставьте в строке %2.").arg(f.value, keyToKeep(f));
    case Kind::TextAfterEnd:
        return QStringLiteral("эту и следующие строки программа не читает: тест кончается номером ответа вопроса 10.");
    case Kind::NotFullyVisible:
        return QStringLiteral("%1 («%2») не поместится на экране целиком даже мелким шрифтом: ученик увидит только его "
                              "начало, а в конце многоточие. Сократите его.")
            .arg(itemName(f.question, f.part), beginning(f.value));
    }
    Q_UNREACHABLE();
}

QString shown(const QString &value)
{
    QString text = value.left(200);
    text.replace(u'\n', QChar(0x21B5)); // where an editor starts a new line, made visible
    return value.size() > 200 ? text + QChar(0x2026) : text;
}

bool anyCause(const Report &report)
{
    return std::any_of(report.findings.begin(), report.findings.end(), [](const Finding &f) { return !f.isNote(); });
}

// The first line of the summary.
QString verdict(const Report &report)
{
    return report.exitStatus() == 0
        ? QStringLiteral("Тест в порядке: все десять вопросов на месте, и за каждый можно получить балл.\n")
        : QStringLiteral("В тесте есть ошибки: исправьте их до урока.\n");
}

// The summary after its first line.
QString details(const Report &report)
{
    QString out;
    if (report.exitStatus() != 0) {
        if (report.stop)
            out += QStringLiteral("Сейчас %1%2.\n").arg(stopFor(report.stop->question, report.stop->part),
                report.stop->question == 0 ? QString() : QStringLiteral(", и результата ученик не увидит"));
        else if (report.scoringKeys() < questionCount)
            out += QStringLiteral("Сейчас балл можно получить только за %1 из 10 вопросов.\n").arg(report.scoringKeys());
    }
    if (report.otherName)
        out += renameAdvice(*report.otherName) + u'\n';
    const QStringList said = sentences(report);
    if (anyCause(report)) {
        out += QStringLiteral("\nЧто исправить, по порядку:\n");
        int n = 0;
        for (size_t i = 0; i < report.findings.size(); ++i) {
            if (!report.findings[i].isNote())
                out += QStringLiteral("%1. Строка %2: %3\n").arg(++n).arg(report.findings[i].line)
                           .arg(QString(said[qsizetype(i)]).replace(u'\n', QStringLiteral("\n   ")));
        }
        out += QStringLiteral("Исправив, проверьте файл ещё раз.\n");
    }
    if (std::any_of(report.findings.begin(), report.findings.end(), [](const Finding &f) { return f.isNote(); })) {
        out += QStringLiteral("\nЗамечания (тест работает и с ними):\n");
        for (size_t i = 0; i < report.findings.size(); ++i) {
            if (report.findings[i].isNote())
                out += QStringLiteral("— строка %1: %2\n").arg(report.findings[i].line)
                           .arg(QString(said[qsizetype(i)]).replace(u'\n', QStringLiteral("\n  ")));
        }
    }
    return out;
}


} // namespace

QString plural(qint64 n, QStringView one, QStringView few, QStringView many)
{
    const qint64 last = n % 10;
    const bool teen = n % 100 >= 11 && n % 100 <= 14;
    return QStringLiteral("%1 %2").arg(n).arg(teen || last == 0 || last >= 5 ? many : last == 1 ? one : few);
}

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

QStringList sentences(const Report &report)
{
    QStringList said;
    bool toldHowToSave = false;
    for (const Finding &f : report.findings) {
        QString text = sentence(f, report);
        // How to save a file with the right line ends is said once, at the first line end that is wrong.
        if ((f.kind == Kind::LineEnds || f.kind == Kind::SomeLineEnds) && !toldHowToSave) {
            text += saveWithWindowsLineEnds;
            toldHowToSave = true;
        }
        if (f.shift)
            text += shiftSentence(*f.shift);
        said << text;
    }
    return said;
}

QString summary(const Report &report)
{
    return verdict(report) + details(report);
}

QString format(const QString &path, const Report &report)
{
    QString out = QStringLiteral("Файл «%1», кодировка %2.\n\n").arg(path, encodingName(report.encoding)) + summary(report);
    out += QStringLiteral("\nЧто прочитает программа, строка за строкой:\n");
    for (const Item &item : report.items) {
        const QString where = item.lastLine > item.line ? lineRange(item.line, item.lastLine) : lineRange(item.line, item.line);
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

QString mendedCopyName(const QString &base, int n)
{
    return n == 1 ? QStringLiteral("%1 (исправленный).txt").arg(base)
                  : QStringLiteral("%1 (исправленный %2).txt").arg(base).arg(n);
}

QString mendOutcome(MendResult result, const QString &copy, const Report &report)
{
    const QString name = QDir::toNativeSeparators(copy);
    switch (result) {
    case MendResult::Written:
        return QStringLiteral("Исправленная копия сохранена в файл «%1», сам файл не изменился. Копия проверена заново.")
            .arg(name);
    case MendResult::NothingToMend:
        return report.findings.empty()
            ? QStringLiteral("Исправлять нечего: копия не нужна.")
            : QStringLiteral("Копия не сделана: то, что здесь надо исправить, знаете только вы.");
    case MendResult::TooLong:
        return QStringLiteral("Копия не сделана: файл больше %1 МиБ — это не тест, и целиком его программа не читает.")
            .arg(FileBytes::longest / (1024 * 1024));
    case MendResult::SameFile:
        return QStringLiteral("Копия не сделана: поверх самого файла её не записать — дайте ей другое имя.");
    }
    Q_UNREACHABLE();
}

QString usage()
{
    return QStringLiteral(
        "Использование: testcheck [--mend КОПИЯ] [ФАЙЛ]\n"
        "Проверяет файл теста (по умолчанию «тестирование.txt» в текущей папке): сначала говорит,\n"
        "в порядке ли тест, затем — что исправить, по одной причине, с номером строки, и в конце\n"
        "показывает, что прочитает программа: заголовок, каждый вопрос с вариантами и номер\n"
        "правильного ответа.\n"
        "С --mend КОПИЯ ещё и записывает в файл КОПИЯ исправленный тест: всё, что можно исправить\n"
        "без ваших слов (концы строк, пустые строки, номера ответов вроде «3.», запятые\n"
        "и кавычки в заголовке...), — и проверяет копию. Сам файл не меняется.\n"
        "Код выхода: 0 — тест в порядке, 1 — найдены ошибки, 2 — файл не прочитать или копию\n"
        "не записать. С --mend код говорит о копии.\n");
}

QString heading(const Report &report)
{
    return report.exitStatus() == 0 ? QStringLiteral("Тест готов к уроку") : QStringLiteral("В тесте есть ошибки");
}

// The heading says whether the test has faults; for a faultless test the verdict says more than that.
QString windowSummary(const Report &report)
{
    QString out = report.exitStatus() == 0 ? verdict(report) + details(report) : details(report);
    QStringList teachers; // the numbers of the causes only the teacher can mend
    int n = 0;
    bool anyMend = false;
    for (const Finding &f : report.findings) {
        anyMend = anyMend || !f.edits.empty();
        if (f.isNote())
            continue;
        ++n;
        if (f.edits.empty())
            teachers << QString::number(n);
    }
    if (!anyMend) {
        if (n > 0)
            out += QStringLiteral("\nЭто исправить можете только вы: программа не знает, что вы хотели написать.");
    } else if (teachers.isEmpty()) {
        out += QStringLiteral("\nКнопка «Исправить» сохранит рядом с файлом копию, где всё это исправлено; сам файл не "
                              "изменится.");
    } else {
        const QString last = teachers.takeLast();
        out += QStringLiteral("\nКнопка «Исправить» сохранит рядом с файлом копию, где исправлено всё, кроме %1: это "
                              "исправить можете только вы. Сам файл не изменится.")
            .arg(teachers.isEmpty() ? QStringLiteral("причины ") + last
                                    : QStringLiteral("причин %1 и %2").arg(teachers.join(u", "), last));
    }
    return out.trimmed();
}

QString caption(Caption which)
{
    switch (which) {
    case Caption::WindowTitle:
        return QStringLiteral("Проверка теста");
    case Caption::OpenButton:
        return QStringLiteral("Открыть файл…");
    case Caption::MendButton:
        return QStringLiteral("Исправить");
    case Caption::EditButton:
        return QStringLiteral("Изменить в редакторе");
    case Caption::OpenDialogTitle:
        return QStringLiteral("Открыть файл теста");
    case Caption::OpenDialogFilter:
        return QStringLiteral("Текстовые файлы (*.txt);;Все файлы (*)");
    case Caption::CannotReadHeading:
        return QStringLiteral("Файл не прочитать");
    case Caption::CheckFailedHeading:
        return QStringLiteral("Файл не проверить");
    case Caption::OpenHint:
        return QStringLiteral("Откройте файл теста или перетащите его в это окно.");
    }
    Q_UNREACHABLE();
}

QString fileCaption(const QString &path)
{
    return QStringLiteral("Файл: ") + QDir::toNativeSeparators(path);
}

QString screenCaption(const Report &report, int screen)
{
    if (screen == 0)
        return QStringLiteral("Заставка");
    if (screen > questionCount)
        return QStringLiteral("Результат");
    const auto itemAt = [&](int part) -> const Item * {
        const auto item = std::find_if(report.items.begin(), report.items.end(),
                                       [&](const Item &i) { return i.question == screen && i.part == part; });
        return item == report.items.end() ? nullptr : &*item;
    };
    // «Вопрос 3 — правильный ответ: 3 — Байкал», as the quiz will score it.
    const QString caption = QStringLiteral("Вопрос %1").arg(screen);
    const Item *key = itemAt(Key);
    if (!key)
        return caption;
    const std::optional<int> option = keyOption(key->value);
    if (const Item *right = option ? itemAt(*option) : nullptr)
        return caption + QStringLiteral(" — правильный ответ: %1 — %2").arg(*option).arg(right->value);
    return caption + QStringLiteral(" — номер ответа «%1»: за этот вопрос балл не получить").arg(key->value);
}

QString stopCaption(const QString &message)
{
    return QStringLiteral("Дальше программа остановится с сообщением: «%1»").arg(message);
}

QString unreadCaption()
{
    return QStringLiteral("Дальше файл длиннее %1 МиБ, и проверка его не читает.").arg(FileBytes::longest / (1024 * 1024));
}

QString nameNote(const Report &report)
{
    return report.otherName ? renameAdvice(*report.otherName) : QString();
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
