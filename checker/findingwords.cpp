// The sentence of each kind of finding, one function a kind. Each sentence is
// written whole, its variants each in full, and filled with values only: texts
// from the file, numbers, lines, item names; nothing here is a clause made in
// one place and put into a sentence made in another.
#include "wording.h"

#include "failure.h"

namespace Checker {

namespace {

using namespace TestLayout;

// Where the quiz stops, at the item it cannot read, as the sentences that tell it tell it apart.
enum class StopsAt {
    // The four cases follow the quiz's own steps, since it reads the file piece by piece: the
    // title on opening, a question's text and options when the question is shown, the key when the
    // pupil answers. Sentences built on this must name the button that was pressed, so a fifth
    // place to stop would need its own wording in each switch over this type.
    Title, // it never opens
    Key,   // at «Ответить» on the key's question
    Start, // at «Начать»: question 1 is short
    Next,  // at «Дальше» after the question before
};

// Turns the item at which the file runs out into the moment the pupil sees the failure. If option
// 3 of question 4 is missing, the result is Next, and the sentences then name question 3, because
// that is where the button was pressed. If the key of question 4 is missing, the result is Key,
// and they name question 4 itself.
StopsAt stopsAt(Item stop)
{
    // The title and the keys are sorted out first, so the last line of the function deals with
    // question texts and options alone. Those are told apart by question number and not by part,
    // as a question's five lines are needed at the same press of a button.
    if (stop.isTitle())
        return StopsAt::Title;
    if (stop.isKey())
        return StopsAt::Key;
    // Question 1 must be kept apart: the sentences for Next print question() - 1, which would
    // speak of a question 0.
    return stop.question() == 1 ? StopsAt::Start : StopsAt::Next;
}

// Gives a QString and not a bare number because the form of arg that takes several values at once
// accepts strings and no integers. The digits come without group separators, so a line number
// looks the same as in an editor.
QString number(qint64 n)
{
    return QString::number(n);
}

// Characters a teacher cannot see in an editor, by name.
QString characterName(QChar c)
{
    // The return after the switch serves every other character that gets here, so another kind of
    // invisible character has to have a case of its own or it will be called a zero-width space.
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
    // The ranges are those of Unicode: full-width digits, the two Arabic sets, Devanagari. An
    // ordinary 0 to 9 is not expected here and would fall through to the last line as a digit of
    // another script.
    const char16_t u = c.unicode();
    if (u >= 0xFF10 && u <= 0xFF19)
        return QStringLiteral("широкая цифра (такие пишут японская и китайская раскладки клавиатуры)");
    if ((u >= 0x0660 && u <= 0x0669) || (u >= 0x06F0 && u <= 0x06F9))
        return QStringLiteral("арабская цифра");
    if (u >= 0x0966 && u <= 0x096F)
        return QStringLiteral("цифра деванагари");
    // The code is written in the usual four-figure form: for the character 0x09E7 the number gives
    // 9e7, upper case makes it 9E7, and the padding makes it 09E7, so the teacher reads U+09E7.
    return QStringLiteral("цифра другого письма (знак U+%1)").arg(QString::number(u, 16).toUpper().rightJustified(4, u'0'));
}

// How Word and LibreOffice save a document as the text the quiz reads.
const QString saveAsText = QStringLiteral(
    "в Word — «Файл → Сохранить как», тип файла «Обычный текст (*.txt)», в окне «Преобразование файла» — "
    "кодировка «Юникод (UTF-8)»; в LibreOffice Writer — «Файл → Сохранить как», тип файла «Текст — выбор "
    "кодировки (.txt)», кодировка «Юникод (UTF-8)»");

// Each kind of finding has an overload with these same three parameters, even where the last two
// go unused, so that the dispatcher further down can call any of them in the same way. The switch
// has no default, which lets a compiler that warns of unhandled enumerators point here when Format
// grows.
QString sentence(const Finding::NotText &f, const Finding &, const Report &)
{
    switch (f.format) {
    // A finding of this kind must not carry Text: the break leads to Q_UNREACHABLE, and reaching
    // that is undefined behaviour in a release build, not an empty sentence.
    case Format::Text:
        break;
    case Format::WordDocument:
        return QStringLiteral("это документ Word (.docx), а не текстовый файл: программа прочтёт из него только "
                              "бессмыслицу. Откройте его и сохраните как простой текст под именем тестирование.txt: "
                              "%1.").arg(saveAsText);
    // The saving instructions are one shared constant that starts in lower case and has no full
    // stop, so it can stand after a colon, as here, or after a semicolon, as in the RTF sentence.
    // A change to its beginning or end has to fit all of these places.
    case Format::OpenDocumentText:
        return QStringLiteral("это документ LibreOffice или OpenOffice (.odt), а не текстовый файл: программа прочтёт "
                              "из него только бессмыслицу. Откройте его и сохраните как простой текст под именем "
                              "тестирование.txt: %1.").arg(saveAsText);
    case Format::OldWordDocument:
        return QStringLiteral("это документ Word старого формата (.doc), а не текстовый файл: программа прочтёт из "
                              "него только бессмыслицу. Откройте его и сохраните как простой текст под именем "
                              "тестирование.txt: %1.").arg(saveAsText);
    // The three spreadsheet formats share a sentence because it gives the steps for Excel and for
    // Calc both. It does not use the shared instructions, which are for word processors. The saved
    // text still has a whole question in each row, which is why the teacher is asked to check the
    // result again: that second check can recognise the table by its Tabs.
    case Format::ExcelWorkbook:
    case Format::OldExcelWorkbook:
    case Format::OpenDocumentSheet:
        return QStringLiteral("это таблица (Excel или LibreOffice Calc), а не текстовый файл: программа прочтёт из "
                              "неё только бессмыслицу. Сохраните таблицу как текст под именем тестирование.txt: в "
                              "Excel — «Файл → Сохранить как», тип «Текст Юникод (*.txt)»; в LibreOffice Calc — "
                              "«Файл → Сохранить как», тип «Текст CSV (.csv)», кодировка «Юникод (UTF-8)», "
                              "разделитель полей — табуляция. Затем проверьте получившийся файл ещё раз.");
    case Format::OtherOfficeZip:
        return QStringLiteral("это документ офисной программы (презентация или другой), а не текстовый файл: "
                              "программа прочтёт из него только бессмыслицу. Тест нужен простым текстом: "
                              "%1.").arg(saveAsText);
    // No advice on saving as text here: the archive is only a wrapping, and the test has to be
    // taken out of it first.
    case Format::Zip:
        return QStringLiteral("это архив ZIP, а не текстовый файл: программа прочтёт из него только бессмыслицу. "
                              "Распакуйте архив и возьмите из него сам файл теста.");
    case Format::OldOffice:
        return QStringLiteral("это документ офисной программы старого формата, а не текстовый файл: программа "
                              "прочтёт из него только бессмыслицу. Откройте его и сохраните как простой текст под "
                              "именем тестирование.txt: %1.").arg(saveAsText);
    case Format::Rtf:
        return QStringLiteral("это файл RTF (так сохраняет WordPad, и Word — с типом «Текст в формате RTF»), а не "
                              "простой текст: программа покажет ученику служебные слова RTF вместо вопросов. "
                              "Сохраните его как простой текст под именем тестирование.txt: в WordPad — «Файл → "
                              "Сохранить как → Обычный текстовый документ»; %1.").arg(saveAsText);
    case Format::Pdf:
        return QStringLiteral("это файл PDF, а не текстовый файл: программа прочтёт из него только бессмыслицу. "
                              "Откройте документ, из которого он сделан, и сохраните его как простой текст под "
                              "именем тестирование.txt: %1.").arg(saveAsText);
    case Format::WebPage:
        return QStringLiteral("это веб-страница (HTML), а не простой текст: программа покажет ученику её разметку "
                              "вместо вопросов. Сохраните документ как простой текст под именем тестирование.txt: "
                              "%1.").arg(saveAsText);
    case Format::Xml:
        return QStringLiteral("это файл XML, а не простой текст: программа покажет ученику его разметку вместо "
                              "вопросов. Сохраните тест как простой текст под именем тестирование.txt: %1.")
            .arg(saveAsText);
    // Saving in another format cannot turn a picture into letters, so this variant sends the
    // teacher to type the test instead.
    case Format::Image:
        return QStringLiteral("это картинка, а не текстовый файл: текст на картинке программа прочесть не может. "
                              "Наберите тест текстом — проще всего в «Редакторе теста».");
    case Format::Binary:
        return QStringLiteral("в файле есть нулевые байты: это не текстовый файл, или текст в кодировке, которую "
                              "программа не читает. Сохраните тест как простой текст под именем тестирование.txt: "
                              "%1.").arg(saveAsText);
    }
    Q_UNREACHABLE();
}

// The names go into the sentence as they stand and are not translated. As in the switch over
// formats, a new code page without a case here would run into Q_UNREACHABLE.
QString codePageName(CodePage page)
{
    switch (page) {
    case CodePage::Koi8R:
        return QStringLiteral("KOI8-R");
    case CodePage::Cp866:
        return QStringLiteral("DOS (CP866)");
    case CodePage::Iso8859_5:
        return QStringLiteral("ISO 8859-5");
    case CodePage::MacCyrillic:
        return QStringLiteral("Mac Cyrillic");
    }
    Q_UNREACHABLE();
}

QString sentence(const Finding::OtherCodePage &f, const Finding &, const Report &)
{
    // Mac Cyrillic has Windows-1251's small letters but for «я»: only its capitals come out garbled.
    if (f.page == CodePage::MacCyrillic)
        return QStringLiteral("файл записан в кодировке %1, а программа читает такой файл как Windows-1251: заглавные "
                              "русские буквы и букву «я» ученик увидит другими — «%2» вместо «%3». Так бывает, если при "
                              "сохранении в Word или LibreOffice выбрать не ту кодировку. Сохраните файл заново, с "
                              "кодировкой «Юникод (UTF-8)»: %4.")
            .arg(codePageName(f.page), f.read.join(u' '), f.meant.join(u' '), saveAsText);
    // The four values go in by one arg call, which replaces all the markers in a single pass.
    // Chained calls would be wrong for texts taken from the file: if the words read held %3, a
    // later call would fill that in as well. Sentences that quote the file elsewhere follow the
    // same rule.
    return QStringLiteral("файл записан в кодировке %1, а программа читает такой файл как Windows-1251: все русские "
                          "буквы ученик увидит другими — «%2» вместо «%3». Так бывает, если при сохранении в Word или "
                          "LibreOffice выбрать не ту кодировку. Сохраните файл заново, с кодировкой «Юникод (UTF-8)»: "
                          "%4.").arg(codePageName(f.page), f.read.join(u' '), f.meant.join(u' '), saveAsText);
}

// The sentence is a fixed description of the table, an optional remark on the row of column names,
// and one of three endings. The ending depends on whether the finding carries edits and, if it
// does, on whether the table holds a title.
QString sentence(const Finding::Table &f, const Finding &finding, const Report &)
{
    // Anything that is neither a Tab nor a semicolon is called a comma, so a further separator
    // would need a branch here. The words are in the instrumental case, to fit after
    // «разделённые».
    const QString parted = f.separator == u'\t' ? QStringLiteral("табуляцией")
                           : f.separator == u';' ? QStringLiteral("точкой с запятой")
                                                 : QStringLiteral("запятой");
    const QString table = QStringLiteral(
        "это таблица, сохранённая из Excel или LibreOffice Calc как текст: в каждой её строке целый вопрос — текст, "
        "четыре варианта и номер ответа, разделённые %1 (таких строк %2). А программе нужен каждый пункт на своей "
        "строке: первой строкой заголовок, затем у каждого вопроса шесть строк — текст, четыре варианта и номер "
        "ответа. Сейчас программа прочтёт каждую строку таблицы целиком как один пункт.")
                              .arg(parted, number(f.questions));
    // The header is a line number with 0 for none, so it serves as the condition. The remark
    // starts with a space because it is glued straight to the end of the description, and an empty
    // string leaves no trace.
    const QString header = f.header ? QStringLiteral(" Строка с названиями столбцов тесту не нужна.") : QString();
    // The cells can be split by the edits, yet a title that is not in the file cannot be made up,
    // so the teacher is asked to type it. This test has to come before the next one, which checks
    // the edits alone and would otherwise take this case too and promise a title that is not
    // there.
    if (!finding.edits.empty() && !f.title)
        return table + header + QStringLiteral(" Каждую ячейку можно записать своей строкой, но заголовка теста в таблице "
                                               "нет: его допишите первой строкой сами.");
    if (!finding.edits.empty())
        return table + header + QStringLiteral(" Каждую ячейку нужно записать своей строкой, заголовок первым.");
    // With no edits on the finding the whole work is left to the teacher, and the sentence gives
    // the reason: some row does not have six cells with a key in the last.
    return table + header + QStringLiteral(" Не в каждой строке таблицы ровно шесть ячеек с номером ответа в последней, "
                                           "поэтому разбить её на строки должны вы: каждую ячейку — своей строкой, "
                                           "заголовок первым.");
}

// Whether the quiz stops, and where, is a property of the whole file and not of this finding, so
// it is taken from the report. That makes five variants: one for a quiz that reads on without
// stopping, and one for each place where it can stop.
QString sentence(const Finding::LineEnds &, const Finding &, const Report &report)
{
    // This must come before the switch, which dereferences the optional. Without a stop the
    // sentence says what the opening screen will show and says nothing of an error message.
    if (!report.stop)
        return QStringLiteral(
            "строки в файле разделены не так, как нужно программе: так их разделяют в Linux и macOS (и так сохраняет "
            "LibreOffice тип «Текст (.txt)» в Linux). Программа прочтёт весь файл как одну строку: на заставке окажется "
            "весь текст файла подряд (или его начало, до первой запятой).");
    switch (stopsAt(*report.stop)) {
    case StopsAt::Title:
        return QStringLiteral(
            "строки в файле разделены не так, как нужно программе: так их разделяют в Linux и macOS (и так сохраняет "
            "LibreOffice тип «Текст (.txt)» в Linux). Программа прочтёт весь файл как одну строку: на заставке окажется "
            "весь текст файла подряд (или его начало, до первой запятой), а программа не откроется: сразу покажет "
            "сообщение «Чтение за концом файла» и закроется.");
    case StopsAt::Key:
        return QStringLiteral(
            "строки в файле разделены не так, как нужно программе: так их разделяют в Linux и macOS (и так сохраняет "
            "LibreOffice тип «Текст (.txt)» в Linux). Программа прочтёт весь файл как одну строку: на заставке окажется "
            "весь текст файла подряд (или его начало, до первой запятой), а программа закроется с сообщением «Чтение "
            "за концом файла» при нажатии «Ответить» на вопросе %1.").arg(number(report.stop->question()));
    case StopsAt::Start:
        return QStringLiteral(
            "строки в файле разделены не так, как нужно программе: так их разделяют в Linux и macOS (и так сохраняет "
            "LibreOffice тип «Текст (.txt)» в Linux). Программа прочтёт весь файл как одну строку: на заставке окажется "
            "весь текст файла подряд (или его начало, до первой запятой), а программа закроется с сообщением «Чтение "
            "за концом файла» при нажатии «Начать».");
    // The button belongs to the question before the one that cannot be read: a stop at the text of
    // question 2 is told as a press after question 1.
    case StopsAt::Next:
        return QStringLiteral(
            "строки в файле разделены не так, как нужно программе: так их разделяют в Linux и macOS (и так сохраняет "
            "LibreOffice тип «Текст (.txt)» в Linux). Программа прочтёт весь файл как одну строку: на заставке окажется "
            "весь текст файла подряд (или его начало, до первой запятой), а программа закроется с сообщением «Чтение "
            "за концом файла» при нажатии «Дальше» после вопроса %1.").arg(number(report.stop->question() - 1));
    }
    Q_UNREACHABLE();
}

QString sentence(const Finding::SomeLineEnds &f, const Finding &, const Report &)
{
    const QString all = lineRange(f.from, f.to + 1);
    // Two choices make four whole sentences: one line or several, as the Russian verb and pronoun
    // change, and whether it is known which item the joined line is read as. The variant with the
    // item is tried first in each pair, and the optional is dereferenced only behind its check.
    if (f.from == f.to && f.readAs)
        return QStringLiteral("строка %1 кончается не так, как остальные (её, видно, вставили из другой программы): %2 "
                              "программа прочтёт как одну строку — %3.").arg(number(f.from), all, f.readAs->item.name());
    if (f.from == f.to)
        return QStringLiteral("строка %1 кончается не так, как остальные (её, видно, вставили из другой программы): %2 "
                              "программа прочтёт как одну строку.").arg(number(f.from), all);
    if (f.readAs)
        return QStringLiteral("%1 кончаются не так, как остальные (их, видно, вставили из другой программы): %2 "
                              "программа прочтёт как одну строку — %3.")
            .arg(lineRange(f.from, f.to), all, f.readAs->item.name());
    return QStringLiteral("%1 кончаются не так, как остальные (их, видно, вставили из другой программы): %2 программа "
                          "прочтёт как одну строку.").arg(lineRange(f.from, f.to), all);
}

QString sentence(const Finding::Headings &f, const Finding &, const Report &)
{
    // When it was not worked out how the quiz reads the heading, the text of the question it
    // stands before is named instead.
    const QString readAs = f.readAs ? f.readAs->item.name() : Item::text(f.question).name();
    // The list holds the further headings, not the one this finding stands at, so empty means a
    // single heading and gets the singular sentence.
    if (f.others.empty())
        return QStringLiteral("перед вопросом %1 стоит заголовок «%2»: программа не знает заголовков вопросов и прочтёт "
                              "его как %3. Уберите эту строку.").arg(number(f.question), f.text, readAs);
    QStringList others;
    for (const qint64 line : f.others)
        others << QString::number(line);
    return QStringLiteral("перед вопросами стоят заголовки: «%1» здесь и ещё в строках %2. Программа не знает "
                          "заголовков вопросов и прочтёт «%1» как %3. Уберите все эти строки, а заголовок теста в "
                          "строке 1 оставьте.").arg(f.text, others.join(u", "), readAs);
}

QString sentence(const Finding::BlankLine &f, const Finding &, const Report &)
{
    // A blank first line is checked before the general case because its effect is different: it is
    // not one item among others but the title itself, and the opening screen stays empty. The
    // general sentence would be true too, but would not tell the teacher that.
    if (f.before.isTitle())
        return QStringLiteral("первая строка пустая, а с первой строки программа берёт заголовок: на заставке не будет "
                              "ничего. Удалите эту строку, чтобы заголовок стал первой.");
    if (f.readAs)
        return QStringLiteral("пустая строка, а пустых строк в тесте быть не должно: программа прочтёт её как %1. "
                              "Удалите её.").arg(f.readAs->item.name());
    return QStringLiteral("пустая строка, а пустых строк в тесте быть не должно. Удалите её.");
}

QString sentence(const Finding::LineBeforeTitle &f, const Finding &, const Report &)
{
    // The advice is conditional, since the check cannot be sure that the next line is the title
    // the teacher meant; the text that will be shown is quoted so that the teacher can decide.
    return QStringLiteral("лишняя строка в начале файла: первой строкой должен быть заголовок теста, а программа "
                          "покажет на заставке «%1». Уберите эту строку, если заголовок — следующая.").arg(f.text);
}

QString sentence(const Finding::ExtraLines &f, const Finding &, const Report &)
{
    // One line is written out as a word, and other counts go through plural with the three forms
    // Russian needs, as after 1, after 2 and after 5. The forms are in the accusative, to fit
    // after «на» in both sentences below.
    const QString extra = f.count == 1 ? QStringLiteral("одну строку") : plural(f.count, u"строку", u"строки", u"строк");
    // Question 1 has the title before it and not another question's key, so it needs its own
    // sentence; the general one would speak of the key of question 0.
    if (f.question == 1)
        return QStringLiteral("в вопросе 1 на %1 больше, чем нужно: между заголовком (строка %2) и номером ответа "
                              "вопроса 1 (строка %3) должно быть ровно пять строк — текст вопроса и четыре варианта. "
                              "Найдите и уберите лишнее.").arg(extra, number(f.from), number(f.to));
    // The two lines named are the fixed points around the surplus: the key before and the
    // question's own key. With question 3, from 13 and to 20, six lines lie between them where
    // five belong, so one is extra. Which one it is the sentence leaves open.
    return QStringLiteral("в вопросе %1 на %2 больше, чем нужно: между номером ответа вопроса %3 (строка %4) и номером "
                          "ответа вопроса %1 (строка %5) должно быть ровно пять строк — текст вопроса и четыре "
                          "варианта. Найдите и уберите лишнее.")
        .arg(number(f.question), extra, number(f.question - 1), number(f.from), number(f.to));
}

QString sentence(const Finding::JoinedByTab &f, const Finding &, const Report &)
{
    // Trimming comes before splitting, so Tabs at the ends of the line do not produce empty pieces
    // at the front or back. Tabs side by side inside the line still do. The split gives at least
    // one piece even for an empty text, so front and back below always have something to return.
    const QStringList pieces = f.written.trimmed().split(u'\t');
    // With one Tab the sentence can name the texts on both sides of it. A missing key is told
    // separately, because the teacher then knows that one of the two pieces should be the number
    // of the answer.
    if (f.count == 1 && f.missing.isKey())
        return QStringLiteral("между «%1» и «%2» стоит табуляция, а у вопроса %3 нет строки с номером правильного "
                              "ответа: похоже, это две строки, слитые в одну. Разделите строку на две там, где "
                              "табуляция.").arg(pieces.front().trimmed(), pieces.back().trimmed(), number(f.missing.question()));
    if (f.count == 1)
        return QStringLiteral("между «%1» и «%2» стоит табуляция, а в вопросе %3 не хватает строки: похоже, это две "
                              "строки, слитые в одну. Разделите строку на две там, где табуляция.")
            .arg(pieces.front().trimmed(), pieces.back().trimmed(), number(f.missing.question()));
    QStringList texts;
    for (const QString &piece : pieces)
        texts << QStringLiteral("«%1»").arg(piece.trimmed());
    // The number of lines joined is one more than the number of Tabs: two Tabs mean two lines
    // missing and three lines run together. The two counts of lines need different forms, the
    // genitive after «не хватает» and the nominative after «это».
    return QStringLiteral("здесь стоят %1 — между %2, а в вопросе %3 не хватает %4: похоже, это %5, слитые в одну. "
                          "Разделите строку там, где табуляции.")
        .arg(plural(f.count, u"табуляция", u"табуляции", u"табуляций"), texts.join(u", "), number(f.missing.question()),
             plural(f.count, u"строки", u"строк", u"строк"), plural(f.count + 1, u"строка", u"строки", u"строк"));
}

QString sentence(const Finding::OptionsOnOneLine &f, const Finding &, const Report &)
{
    // Each option is put in quotation marks of its own before joining, so a comma inside an option
    // is not taken for the end of it.
    QStringList options;
    for (const QString &option : f.options)
        options << QStringLiteral("«%1»").arg(option);
    return QStringLiteral("все четыре варианта вопроса %1 записаны в одну строку через «%2»: программа прочтёт всю "
                          "строку как вариант 1, а следующие строки — не на своих местах. Каждый вариант нужен на своей "
                          "строке: %3.").arg(number(f.question), f.separator, options.join(u", "));
}

QString sentence(const Finding::MissingLine &f, const Finding &, const Report &)
{
    // A positive line number means that the bounds of the question are known, and the sentence can
    // show the count. For example, from 8, to 12 and count 5 tell of five lines where six are due.
    // Otherwise the second sentence names the question alone.
    if (f.from > 0)
        return QStringLiteral("в вопросе %1 не хватает строки: от текста вопроса (строка %2) до номера ответа (строка "
                              "%3) только %4, а нужно шесть — текст, четыре варианта и номер ответа. Допишите "
                              "недостающее.")
            .arg(number(f.missing.question()), number(f.from), number(f.to), plural(f.count, u"строка", u"строки", u"строк"));
    return QStringLiteral("в вопросе %1 не хватает строки: у каждого вопроса шесть строк — текст, четыре варианта и "
                          "номер ответа. Допишите недостающую строку.").arg(number(f.missing.question()));
}

// Builds one explanation with up to three parts: the range in doubt, what each reading finds
// missing, and a list of the lines with both meanings side by side. It proposes no correction,
// since choosing either reading could spoil a test that was meant the other way.
QString sentence(const Finding::TwoReadings &f, const Finding &, const Report &)
{
    // A line without an item in a reading is one which that reading has no place for, hence the
    // word for an extra line in place of a name.
    const auto meant = [](const std::optional<Item> &item) { return item ? item->name() : QStringLiteral("лишняя строка"); };
    QString said = QStringLiteral("не могу точно сказать, что имелось в виду в %1: их можно прочесть двумя способами, "
                                  "и оба почти одинаково похожи на тест. Поэтому здесь я ничего не исправляю: сравните "
                                  "строки со своим замыслом и допишите или уберите нужное сами.")
                       .arg(f.from == f.to ? QStringLiteral("строке %1").arg(number(f.from))
                                           : QStringLiteral("строках %1–%2").arg(number(f.from), number(f.to)));
    // Which option is missing, no reading can tell.
    const auto lacking = [](const std::vector<Item> &missing) {
        // The names are in the genitive to stand after «нет», so Item::name, which is used for the
        // lines below, is not used here.
        QStringList names;
        for (const Item &item : missing) {
            // The order matters for the last branch: once title, key and options are taken out,
            // what remains is a question's text.
            const QString name = item.isTitle()    ? QStringLiteral("заголовка")
                                 : item.isKey()    ? QStringLiteral("номера ответа вопроса %1").arg(item.question())
                                 : item.isOption() ? QStringLiteral("одного из вариантов вопроса %1").arg(item.question())
                                                   : QStringLiteral("текста вопроса %1").arg(item.question());
            // Options of a question share one name, since the number of the missing option is not
            // told. If options 2 and 3 of question 4 are both missing, the second gives the same
            // words as the first and is left out.
            if (!names.contains(name))
                names << name;
        }
        // A reading that lacks nothing still has to explain the trouble, and does so by an extra
        // line; an empty list after «нет» would make no sentence.
        return names.isEmpty() ? QStringLiteral("все строки на месте, а одна лишняя") : QStringLiteral("нет ") + names.join(u", ");
    };
    // When both readings lack the same items, comparing them would not help the teacher to choose,
    // so the part is left out and the list of lines alone shows the difference.
    if (f.firstMissing != f.secondMissing)
        said += QStringLiteral(" В одном прочтении %1, в другом %2.").arg(lacking(f.firstMissing), lacking(f.secondMissing));
    // The readings carry no line numbers of their own. They are counted from the start of the
    // range, so the entries have to be in file order with none left out, or the numbers shown
    // would point at the wrong lines.
    qint64 line = f.from;
    for (const Finding::TwoReadings::Reading &r : f.lines) {
        said += QStringLiteral("\n    строка %1 «%2»: %3 или %4")
                    .arg(number(line++), beginning(r.text), meant(r.first), meant(r.second));
    }
    return said;
}

QString sentence(const Finding::MissingTitle &f, const Finding &, const Report &)
{
    return QStringLiteral("в файле нет заголовка: первая строка — «%1» — уже текст вопроса 1, а программа покажет её на "
                          "заставке как заголовок. Допишите первой строкой название теста.").arg(f.firstLine);
}

QString sentence(const Finding::MissingKey &f, const Finding &, const Report &)
{
    // The option is counted from 1, and 0 stands for no mark found. A marked option gives away the
    // missing key, so the same number is used twice: as the option that is marked and as the line
    // to be added. Without a mark the teacher must supply the digit.
    if (f.marked > 0)
        return QStringLiteral("у вопроса %1 нет строки с номером правильного ответа, а правильный вариант %2 отмечен "
                              "знаком «%3»: программа его не понимает и покажет ученику как часть варианта. Уберите "
                              "знак и допишите после строки %4 строку «%2».")
            .arg(number(f.question), number(f.marked), f.mark, number(f.after));
    return QStringLiteral("у вопроса %1 нет строки с номером правильного ответа: после варианта 4 (строка %2) сразу идёт "
                          "следующий вопрос. Допишите после строки %2 строку с одной цифрой от 1 до 4.")
        .arg(number(f.question), number(f.after));
}

QString sentence(const Finding::MissingKeys &f, const Finding &, const Report &)
{
    // No marks means that nothing in the file tells the right answers, so the sentence explains
    // the rule and names no places.
    if (f.marks.empty())
        return QStringLiteral("в файле нет строк с номерами правильных ответов: после четырёх вариантов каждого вопроса "
                              "должна идти строка с одной цифрой от 1 до 4 — номером правильного варианта. Допишите "
                              "такую строку после вариантов каждого вопроса.");
    // Each key by the line it goes before, as the file is now: the keys put in before it move the numbers on.
    QStringList marked;
    for (const Finding::MissingKeys::Mark &mark : f.marks) {
        const QString place = mark.before ? QStringLiteral("перед строкой %1 («%2»)").arg(number(mark.after + 1), beginning(*mark.before))
                                          : QStringLiteral("в конце файла, после строки %1").arg(number(mark.after));
        marked << QStringLiteral("в вопросе %1 — «%2» %3").arg(number(mark.question), number(mark.option), place);
    }
    return QStringLiteral("в файле нет строк с номерами правильных ответов: после четырёх вариантов каждого вопроса "
                          "должна идти строка с одной цифрой от 1 до 4 — номером правильного варианта. Правильные "
                          "варианты отмечены знаком «%1»: программа его не понимает и покажет ученику как часть "
                          "варианта. Уберите эти знаки и допишите номера: %2.").arg(f.mark, marked.join(u"; "));
}

// The branches run from the particular to the general, and each relies on those above it having
// returned. Titles are dealt with first, by a quotation mark at the start, then by marks
// elsewhere, and in each pair by whether the rest of the line is read as a further item. Moving a
// general branch up would hide the more exact advice below it.
QString sentence(const Finding::CommaEnded &f, const Finding &, const Report &)
{
    // A title that opens with a double quote is ended by the next such quote and not by the comma,
    // so the cause named to the teacher has to be the quote. Trimming lets the test work for a
    // line that begins with spaces.
    const bool quoted = f.written.trimmed().startsWith(u'"');
    if (f.item.isTitle() && quoted && f.readAs)
        return QStringLiteral("кавычка внутри заголовка закрывает его раньше времени: на заставке будет только «%1», а "
                              "остаток строки — «%2» — программа прочтёт как %3. Кавычки внутри заголовка замените на "
                              "«ёлочки», а двойные оставьте только по краям:\n    %4")
            .arg(f.value, f.readAs->value, f.readAs->item.name(), f.mended);
    if (f.item.isTitle() && quoted)
        return QStringLiteral("кавычка внутри заголовка закрывает его раньше времени: на заставке будет только «%1». "
                              "Кавычки внутри заголовка замените на «ёлочки», а двойные оставьте только по краям:\n    %2")
            .arg(f.value, f.mended);
    // Past this point a title does not begin with a quote, so any quote found is inside it. Such
    // quotes must be replaced before the whole title is put in double ones, or they would close it
    // early; that is why the advice with quotes is separate from the advice without.
    const bool quotes = f.written.contains(u'"');
    if (f.item.isTitle() && f.readAs && quotes)
        return QStringLiteral("запятая кончает заголовок: на заставке будет только «%1», а остаток строки — «%2» — "
                              "программа прочтёт как %3. Заключите заголовок в двойные кавычки, а кавычки внутри него "
                              "замените на «ёлочки», тогда запятая останется в нём:\n    %4")
            .arg(f.value, f.readAs->value, f.readAs->item.name(), f.mended);
    if (f.item.isTitle() && f.readAs)
        return QStringLiteral("запятая кончает заголовок: на заставке будет только «%1», а остаток строки — «%2» — "
                              "программа прочтёт как %3. Заключите заголовок в двойные кавычки, тогда запятая "
                              "останется в нём:\n    %4").arg(f.value, f.readAs->value, f.readAs->item.name(), f.mended);
    if (f.item.isTitle() && quotes)
        return QStringLiteral("запятая кончает заголовок: на заставке будет только «%1». Заключите заголовок в двойные "
                              "кавычки, а кавычки внутри него замените на «ёлочки», тогда запятая останется в нём:\n    %2")
            .arg(f.value, f.mended);
    if (f.item.isTitle())
        return QStringLiteral("запятая кончает заголовок: на заставке будет только «%1». Заключите заголовок в двойные "
                              "кавычки, тогда запятая останется в нём:\n    %2").arg(f.value, f.mended);
    // Everything that is not the title is worded as a key from here on, so this kind of finding
    // must not be made for a question's text or option.
    const int q = f.item.question();
    // An empty mended text means that no right digit could be offered. The sentence then states
    // what a key must look like, where the next one quotes the exact line to leave. The same pair
    // follows for a comma with nothing read after it.
    if (f.readAs && f.mended.isEmpty())
        return QStringLiteral("после номера ответа вопроса %1 стоит запятая: номером ответа станет «%2», а остаток "
                              "строки — «%3» — программа прочтёт как %4. Оставьте в строке только номер правильного "
                              "варианта — одну цифру от 1 до 4.").arg(number(q), f.value, f.readAs->value, f.readAs->item.name());
    if (f.readAs)
        return QStringLiteral("после номера ответа вопроса %1 стоит запятая: номером ответа станет «%2», а остаток "
                              "строки — «%3» — программа прочтёт как %4. Оставьте в строке только «%5».")
            .arg(number(q), f.value, f.readAs->value, f.readAs->item.name(), f.mended);
    if (f.mended.isEmpty())
        return QStringLiteral("после номера ответа вопроса %1 стоит запятая: номером ответа станет «%2». Оставьте в "
                              "строке только номер правильного варианта — одну цифру от 1 до 4.").arg(number(q), f.value);
    return QStringLiteral("после номера ответа вопроса %1 стоит запятая: номером ответа станет «%2». Оставьте в строке "
                          "только «%3».").arg(number(q), f.value, f.mended);
}

// Why the quiz cannot read the key, and then what to write: two sentences
// with the one that says it cannot score between them.
QString sentence(const Finding::BadKey &f, const Finding &finding, const Report &)
{
    // The odd characters are kept in two lists because they are explained differently: an
    // invisible one can only be named, while a foreign digit can be seen and is shown next to its
    // name.
    QStringList invisible;
    QStringList digits;
    for (const QChar c : f.characters) {
        // The test is for a digit of any script, not just 0 to 9, which is what brings full-width
        // and Arabic digits to the second list. The reference picks the list once, so the check
        // for repeats below works on the right one.
        QStringList &names = c.isDigit() ? digits : invisible;
        const QString name = c.isDigit() ? QStringLiteral("«%1» — %2").arg(QString(c), digitName(c)) : characterName(c);
        // Repeats are compared by wording: two non-breaking spaces, or two different characters
        // with the same name, are mentioned once.
        if (!names.contains(name))
            names << name;
    }
    QString why;
    // The causes are tried in order of how much they explain. An empty value comes first, as there
    // is nothing to quote. Invisible characters come before foreign digits, so a key with both is
    // told by what the teacher cannot see.
    if (f.value.isEmpty()) {
        why = QStringLiteral("номер ответа вопроса %1 программа не поймёт: в строке ничего нет.").arg(number(f.question));
    } else if (!invisible.isEmpty()) {
        QString visible = f.value;
        // Takes out the invisible characters listed, to show what the teacher believes is in the
        // line: for a 3 followed by a non-breaking space, the sentence quotes a plain 3 and names
        // the space apart. Foreign digits are spared, since they are visible and belong in the
        // quotation.
        visible.removeIf([&](QChar c) { return f.characters.contains(c) && !c.isDigit(); });
        why = QStringLiteral("номер ответа вопроса %1 программа не поймёт: кроме «%2», в строке есть невидимый знак: %3.")
                  .arg(number(f.question), visible.trimmed(), invisible.join(u", "));
    } else if (!digits.isEmpty()) {
        why = QStringLiteral("номер ответа вопроса %1 программа не поймёт: %2, а нужна обычная цифра.")
                  .arg(number(f.question), digits.join(u"; "));
    } else if (!f.mended.isEmpty() && f.value.trimmed().size() == 1 && f.value.trimmed()[0].isLetter()) {
        // A single letter gets this wording only when a digit to replace it is known, so that the
        // second half of the advice can name it. A letter with no digit to offer falls to the
        // general sentence below, as do values such as 5 or 12.
        why = QStringLiteral("номер ответа вопроса %1 программа не поймёт: «%2» — буква, а нужна цифра.")
                  .arg(number(f.question), f.value);
    } else {
        why = QStringLiteral("номер ответа вопроса %1 программа не поймёт: «%2» — не одна цифра от 1 до 4.")
                  .arg(number(f.question), f.value);
    }
    // The advice is chosen apart from the cause, by two questions: is the right digit known, and
    // were there odd characters in the line. When there were, the teacher is told to erase the
    // line and type the digit anew, since an invisible character would survive a correction of the
    // visible part.
    QString mend;
    if (f.mended.isEmpty())
        mend = QStringLiteral("Напишите в строке %1 номер правильного варианта — одну цифру от 1 до 4.").arg(number(finding.line));
    else if (f.characters.isEmpty())
        mend = QStringLiteral("Напишите в строке %1 только «%2».").arg(number(finding.line), f.mended);
    else
        mend = QStringLiteral("Напишите в строке %1 только «%2»: сотрите строку целиком и наберите цифру заново.")
                   .arg(number(finding.line), f.mended);
    // The middle sentence starts and ends with a space, because neither the cause nor the advice
    // brings one at the place where they join.
    return why + QStringLiteral(" За этот вопрос нельзя будет получить балл. ") + mend;
}

QString sentence(const Finding::RightOptionBlank &f, const Finding &, const Report &)
{
    // Two remedies are given because the file does not show which line is at fault: the option may
    // have been left unwritten, or the key may point to the wrong one.
    return QStringLiteral("%1 пустой, а номер ответа в строке %2 указывает как раз на него: правильным ответом будет "
                          "пустая кнопка. Напишите текст варианта в этой строке или исправьте номер ответа.")
        .arg(f.option.name(), number(f.keyLine));
}

QString sentence(const Finding::EmptyFile &, const Finding &, const Report &)
{
    // The 61 lines are one title and ten questions of six lines each: 1 + 10 × 6. The figure is
    // written into the text here and in the sentences on a file that ends early, so a change of
    // layout has to be made in each of them.
    return QStringLiteral("файл пустой: программа сразу покажет сообщение «Чтение за концом файла» и закроется. Напишите "
                          "в нём тест — 61 строку: заголовок и по шесть строк на каждый из десяти вопросов.");
}

QString sentence(const Finding::TooLong &, const Finding &, const Report &)
{
    // The limit is taken from the constant used for reading, so the sentence follows it if it
    // changes. The division is a whole-number one: a limit that is no exact number of MiB would be
    // shown rounded down.
    return QStringLiteral("файл длиннее %1 МиБ, а тест занимает несколько килобайт: дальше этого места проверка файл не "
                          "читает, и что покажет программа, сказать нельзя. Проверьте, тот ли это файл.")
        .arg(number(FileBytes::longest / (1024 * 1024)));
}

QString sentence(const Finding::EndsEarly &f, const Finding &, const Report &)
{
    // The place is worked out from the finding's own missing item and not from the report's stop,
    // so this sentence does not depend on the report. Unlike the sentence on line ends, it also
    // names the item that was not found.
    switch (stopsAt(f.missing)) {
    case StopsAt::Title:
        return QStringLiteral("файл кончился раньше теста: нет пункта «%1» — программа не откроется: сразу покажет "
                              "сообщение «Чтение за концом файла» и закроется. Всего нужна 61 строка: заголовок и по "
                              "шесть строк на каждый из десяти вопросов.").arg(f.missing.name());
    case StopsAt::Key:
        return QStringLiteral("файл кончился раньше теста: нет пункта «%1» — программа закроется с сообщением «Чтение за "
                              "концом файла» при нажатии «Ответить» на вопросе %2. Всего нужна 61 строка: заголовок и по "
                              "шесть строк на каждый из десяти вопросов.")
            .arg(f.missing.name(), number(f.missing.question()));
    case StopsAt::Start:
        return QStringLiteral("файл кончился раньше теста: нет пункта «%1» — программа закроется с сообщением «Чтение за "
                              "концом файла» при нажатии «Начать». Всего нужна 61 строка: заголовок и по шесть строк на "
                              "каждый из десяти вопросов.").arg(f.missing.name());
    // Two numbers can be in play here: with question 5 missing its option 2, the item named
    // belongs to question 5, while the button named is the one after question 4.
    case StopsAt::Next:
        return QStringLiteral("файл кончился раньше теста: нет пункта «%1» — программа закроется с сообщением «Чтение за "
                              "концом файла» при нажатии «Дальше» после вопроса %2. Всего нужна 61 строка: заголовок и "
                              "по шесть строк на каждый из десяти вопросов.")
            .arg(f.missing.name(), number(f.missing.question() - 1));
    }
    Q_UNREACHABLE();
}

QString sentence(const Finding::OutOfStep &f, const Finding &finding, const Report &)
{
    // Here the item comes from the finding's kind and the line from the finding itself. Together
    // they show the mismatch: what the quiz expects at this point, and which line it takes for it.
    return QStringLiteral("отсюда программа читает пункты не на своих местах: %1 она берёт из строки %2. Проверьте, что "
                          "у каждого вопроса ровно шесть строк и что номер ответа — одна цифра в своей строке.")
        .arg(f.item.name(), number(finding.line));
}

QString sentence(const Finding::NotFullyVisible &f, const Finding &, const Report &)
{
    return QStringLiteral("%1 («%2») не поместится на экране целиком даже мелким шрифтом: ученик увидит только его "
                          "начало, а в конце многоточие. Сократите его.").arg(f.item.name(), beginning(f.value));
}

QString sentence(const Finding::QuotedCut &f, const Finding &finding, const Report &)
{
    // The title gets another remedy than the other items. In a title the inner quotes were
    // probably meant, so the mended line keeps the words; for the rest the text after the closing
    // quote is dropped and the quoted value alone is to stay.
    if (f.item.isTitle())
        return QStringLiteral("на заставке будет только «%1»: строка начинается с кавычки, и заголовком программа "
                              "считает только текст до следующей кавычки. Замените кавычки «ёлочками»:\n    %2")
            .arg(f.value, f.mended);
    return QStringLiteral("%1 записан в кавычках, а после них ещё «%2»: программа возьмёт только «%3», а остальное "
                          "пропустит. Оставьте в строке %4 только «%3».")
        .arg(f.item.name(), f.rest, f.value, number(finding.line));
}

QString sentence(const Finding::BlankTitle &, const Finding &, const Report &)
{
    return QStringLiteral("заголовок пустой: на заставке будет только картинка. Напишите в строке 1 название теста.");
}

QString sentence(const Finding::BlankText &f, const Finding &, const Report &)
{
    // Text here is the part of a question from TestLayout; Format::Text is a scoped enumerator and
    // has to be written in full, so the two do not clash. Whatever is not a question's text is
    // described as a button, which fits options alone: a blank title and a blank key are told by
    // other kinds of finding.
    if (f.item.part() == Text)
        return QStringLiteral("%1 пустой: ученик увидит вопрос без текста.").arg(f.item.name());
    return QStringLiteral("%1 пустой: ученик увидит кнопку без текста.").arg(f.item.name());
}

QString sentence(const Finding::CommaInLastKey &f, const Finding &, const Report &)
{
    // Only a key that scores is harmless, and its digit is plain.
    return QStringLiteral("после номера ответа вопроса 10 — «%1» — стоит запятая: всё, что за ней, программа не читает, и "
                          "тест это не портит. Для порядка оставьте в строке только «%2».").arg(f.value, f.mended);
}

QString sentence(const Finding::TextAfterEnd &, const Finding &, const Report &)
{
    return QStringLiteral("эту и следующие строки программа не читает: тест кончается номером ответа вопроса 10.");
}

// What the first shift does, shown on the first line the quiz then reads out of place.
QString movedItems(const Shift &shift)
{
    // Without an example there is no line to point at, and the code after this block describes the
    // shift in general terms instead.
    if (const std::optional<ReadItem> &item = shift.example) {
        // The value is quoted only if it is short and on one line. A text of 60 characters still
        // passes and one of 61 does not. A value can hold a line feed where the quiz does not take
        // it for a line's end, and quoting it would break the sentence in two.
        const bool shown = item->value.size() <= 60 && !item->value.contains(u'\n');
        // A backInStep of 0 means that the items stay out of place to the end. Any other value is
        // the line at which reading comes right again, and the two cases are worded both with the
        // quoted value and without it.
        if (shown && shift.backInStep == 0)
            return QStringLiteral("С этого места все следующие пункты сдвинулись: например, строку %1 («%2») программа "
                                  "прочтёт как %3, и так до конца.").arg(number(item->line), item->value, item->item.name());
        if (shown)
            return QStringLiteral("С этого места все следующие пункты сдвинулись: например, строку %1 («%2») программа "
                                  "прочтёт как %3, и так до строки %4; дальше программа снова читает пункты на своих "
                                  "местах.").arg(number(item->line), item->value, item->item.name(), number(shift.backInStep));
        if (shift.backInStep == 0)
            return QStringLiteral("С этого места все следующие пункты сдвинулись: например, строку %1 программа прочтёт "
                                  "как %2, и так до конца.").arg(number(item->line), item->item.name());
        return QStringLiteral("С этого места все следующие пункты сдвинулись: например, строку %1 программа прочтёт как "
                              "%2, и так до строки %3; дальше программа снова читает пункты на своих местах.")
            .arg(number(item->line), item->item.name(), number(shift.backInStep));
    }
    // The two directions are opposites. One line too many pushes what follows on by an item, so a
    // question's text is read as option 1 and option 4 as the key. One line too few pulls it back,
    // so a key is read as option 4 and the next question's text as the key.
    if (shift.later)
        return QStringLiteral("С этого места все следующие пункты сдвинулись: каждую следующую строку программа прочтёт "
                              "как следующий по порядку пункт (текст вопроса — как вариант 1, вариант 4 — как номер ответа "
                              "и так далее).");
    return QStringLiteral("С этого места все следующие пункты сдвинулись: каждую следующую строку программа прочтёт как "
                          "предыдущий по порядку пункт (номер ответа — как вариант 4, текст следующего вопроса — как "
                          "номер ответа и так далее).");
}

} // namespace

// Tells the same four stops as the sentence on a file that ends early, but as a statement on its
// own that names no missing item, so it can be used whatever the cause. Where the quiz does open,
// it adds that the pupil will not see a result; when the title is missing that would be beside the
// point.
QString stopSentence(Item stop)
{
    switch (stopsAt(stop)) {
    case StopsAt::Title:
        return QStringLiteral("Сейчас программа не откроется: сразу покажет сообщение «Чтение за концом файла» и закроется.");
    case StopsAt::Key:
        return QStringLiteral("Сейчас программа закроется с сообщением «Чтение за концом файла» при нажатии «Ответить» на "
                              "вопросе %1, и результата ученик не увидит.").arg(number(stop.question()));
    case StopsAt::Start:
        return QStringLiteral("Сейчас программа закроется с сообщением «Чтение за концом файла» при нажатии «Начать», и "
                              "результата ученик не увидит.");
    case StopsAt::Next:
        return QStringLiteral("Сейчас программа закроется с сообщением «Чтение за концом файла» при нажатии «Дальше» после "
                              "вопроса %1, и результата ученик не увидит.").arg(number(stop.question() - 1));
    }
    Q_UNREACHABLE();
}

// The visitor passes on the kind actually held, and overload resolution picks its function at
// compile time. A new kind added to the variant without a function of its own therefore fails to
// compile here instead of giving an empty message. The finding and the report go along for the
// sentences that need the line, the edits or the stop.
QString sentence(const Finding &finding, const Report &report)
{
    return std::visit([&](const auto &kind) { return sentence(kind, finding, report); }, finding.kind);
}

QString shiftSentence(const Shift &shift)
{
    // The consequence for the pupil is the same in whichever way the items moved, so it is added
    // here once, after any of the variants. It begins with a space, as they end with a full stop.
    return movedItems(shift) + QStringLiteral(" Поэтому вопросы покажутся не с теми вариантами, а ответы не засчитаются.");
}

} // namespace Checker
