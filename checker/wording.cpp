/*
 * Words a Report in Russian for the command line and the window, leaving the report unchanged.
 * Both build on verdict() and details(): format() adds what the quiz reads line by line, while
 * windowSummary() adds what the mend button can do. sentences() gives one text for each finding in
 * the same order, and details() pairs them by index. Whether the test is faultless is taken from
 * exitStatus() being 0, so heading, verdict and rename advice agree with one another.
 */
#include "wording.h"

#include "failure.h"
#include "nearmisses.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace Checker {

namespace {

using namespace TestLayout;

// When the file is not the one the quiz opens, what to rename it to.
QString renameAdvice(const Report::OtherName &other, bool faultless)
{
    // Renamed into place as it is, a file with faults would be the test the pupils get.
    if (!faultless)
        return QStringLiteral("Программа «Тестирование» открывает только файл «%1», а этот называется «%2». "
                              "Переименовывать его в «%1» пока рано: сначала исправьте ошибки ниже и проверьте "
                              "файл ещё раз.").arg(TestFile::fileName, other.name);
    // Faults have been ruled out above, so from here on the advice is to rename at once. A name
    // that differs in case alone gets its own text, because whether it opens depends on the
    // system.
    if (other.nearMiss && other.nearMiss->caseOnly())
        return QStringLiteral("Файл называется «%2» — %3. На Windows программа «Тестирование» откроет его и так, а на "
                              "Linux, где заглавные и строчные буквы в именах различаются, не найдёт. Перед уроком "
                              "переименуйте его в «%1».")
            .arg(TestFile::fileName, other.name, other.nearMiss->explained());
    const QString why = other.nearMiss ? QStringLiteral(" — %1").arg(other.nearMiss->explained()) : QString();
    // One arg() call fills all the places in a single pass, so a file name that itself contains
    // "%1" is shown as it is. For a name that is no near miss, why is empty and the sentence
    // closes up without it.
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
    // Reaching this is undefined behaviour, so a new encoding needs a case above.
    Q_UNREACHABLE();
}

// Begins with a space because sentences() appends it straight to the end of a finding's sentence.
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

QString shown(const QString &value)
{
    // The ellipsis below goes by the length of the original value, not of the cut text: 200 UTF-16
    // units are shown without it, 201 with it.
    QString text = wholeCharacters(value, 200);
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
        // A stop is told instead of the count of questions that can score, not beside it. When all
        // the keys score and the fault lies elsewhere, neither line is written.
        if (report.stop)
            out += stopSentence(*report.stop) + u'\n';
        else if (report.scoringKeys() < questionCount)
            out += QStringLiteral("Сейчас балл можно получить только за %1 из 10 вопросов.\n").arg(report.scoringKeys());
    }
    if (report.otherName)
        out += renameAdvice(*report.otherName, report.exitStatus() == 0) + u'\n';
    // Holds a text for notes as well as causes, so said[i] belongs to findings[i] in both loops
    // below.
    const QStringList said = sentences(report);
    if (anyCause(report)) {
        out += QStringLiteral("\nЧто исправить, по порядку:\n");
        int n = 0;
        // i runs over all findings, n over causes only: for a cause, a note and a cause, the list
        // shows 1 and 2, taken from said[0] and said[2]. windowSummary() counts the same way, so
        // the numbers it names are the ones in this list.
        for (size_t i = 0; i < report.findings.size(); ++i) {
            // The sentence is filled in last, since a "%1" inside it would otherwise be taken for
            // a place to fill by the next arg(). Its further lines are indented to stand under the
            // text after the number. It is copied first because replace() changes the string in
            // place.
            if (!report.findings[i].isNote())
                out += QStringLiteral("%1. Строка %2: %3\n").arg(++n).arg(report.findings[i].line)
                           .arg(QString(said[qsizetype(i)]).replace(u'\n', QStringLiteral("\n   ")));
        }
        out += report.hiddenCauses > 0
                   ? QStringLiteral("За этими ошибками в файле есть и другие: они станут видны, когда эти будут "
                                    "исправлены. Исправив, обязательно проверьте файл ещё раз.\n")
                   : QStringLiteral("Исправив, проверьте файл ещё раз.\n");
    }
    // Does not depend on there being causes: a faultless test can still have notes, and they are
    // listed without numbers.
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

// Puts a number with the Russian form of the noun that it takes. Expects n not to be negative,
// since a negative remainder would choose the wrong form.
QString plural(qint64 n, QStringView one, QStringView few, QStringView many)
{
    const qint64 last = n % 10;
    const bool teen = n % 100 >= 11 && n % 100 <= 14;
    // The teens are tested first, because their last digit would mislead: 1 and 21 take one, 3 and
    // 22 take few, while 5, 20, 11 and 112 take many.
    return QStringLiteral("%1 %2").arg(n).arg(teen || last == 0 || last >= 5 ? many : last == 1 ? one : few);
}

// Expects first not to be after last; only equality is tested, so 7 and 7 give one line, 7 and 9 a
// range.
QString lineRange(qint64 first, qint64 last)
{
    return first == last ? QStringLiteral("строка %1").arg(first) : QStringLiteral("строки %1–%2").arg(first).arg(last);
}

QString beginning(const QString &text)
{
    if (text.size() <= 40)
        return text;
    // One unit more than the limit is taken so that a blank right after the 40th is seen: a word
    // that ends exactly there is then kept whole.
    const QString start = wholeCharacters(text, 41);
    const qsizetype blank = start.lastIndexOf(u' ');
    // Cuts at the last blank only if that leaves more than 20 units. With the last blank at 12, or
    // none at all, the text is cut at 40 in mid-word instead, rather than shrink to almost
    // nothing. Trimming keeps a blank from standing before the ellipsis.
    return (blank > 20 ? start.left(blank) : wholeCharacters(text, 40)).trimmed() + QChar(0x2026);
}

// Gives exactly one text per finding, notes included and in their order; skipping one would shift
// the others against the findings in details().
QStringList sentences(const Report &report)
{
    QStringList said;
    // Local to the call, so each summary made from a report tells how to save once again.
    bool toldHowToSave = false;
    for (const Finding &f : report.findings) {
        QString text = sentence(f, report);
        // How to save a file with the right line ends is said once, at the first line end that is wrong.
        if ((f.is<Finding::LineEnds>() || f.is<Finding::SomeLineEnds>()) && !toldHowToSave) {
            text += saveWithWindowsLineEnds;
            toldHowToSave = true;
        }
        // Added last and on a line of its own, after any advice on saving; details() indents what
        // follows the line break.
        if (f.shift)
            text += u'\n' + shiftSentence(*f.shift);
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
    for (const ReadItem &read : report.items) {
        // A last line that is not after the first counts as a single line, so lineRange() never
        // gets a range that runs backwards.
        const QString where = read.lastLine > read.line ? lineRange(read.line, read.lastLine) : lineRange(read.line, read.line);
        // Items are written in the order the report holds them. The title and each question's text
        // begin with an empty line and a heading, while options and keys go under the question
        // before them; what is none of the first three kinds is taken for a question's text.
        if (read.item.isTitle())
            out += QStringLiteral("\nЗаставка\n  %1: %2\n").arg(where, shown(read.value));
        else if (read.item.isKey())
            out += QStringLiteral("  %1: правильный ответ: %2\n").arg(where, shown(read.value));
        else if (read.item.isOption())
            out += QStringLiteral("  %1:   %2) %3\n").arg(where, QString::number(read.item.option()), shown(read.value));
        else
            out += QStringLiteral("\nВопрос %1\n  %2: %3\n").arg(QString::number(read.item.question()), where,
                                                                   shown(read.value));
    }
    // The items end where reading stopped, so the one that was missing is named right after them.
    if (report.stop)
        out += QStringLiteral("\nДальше файл кончился: нет пункта «%1».\n").arg(report.stop->name());
    return out;
}

// The first copy has no number and later ones do: for base "тест", n of 1 gives "тест
// (исправленный).txt" and n of 2 gives "тест (исправленный 2).txt".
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
        // The report is needed only here, to tell a file with no findings from one whose findings
        // carry no edits.
        return report.findings.empty()
            ? QStringLiteral("Исправлять нечего: копия не нужна.")
            : QStringLiteral("Копия не сделана: то, что здесь надо исправить, знаете только вы.");
    case MendResult::TooLong:
        // The limit is divided down to whole MiB, any remainder being dropped.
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
        "не записать. С --mend код говорит о копии.\n"
        "  -h, --help     эта справка\n"
        "  -v, --version  версия программы\n");
}

QString heading(const Report &report)
{
    // Under a name meant as the test's, and not quite it, the quiz does not open the test.
    if (report.exitStatus() == 0 && report.otherName && report.otherName->nearMiss)
        return QStringLiteral("Тест в порядке, но файл назван не так");
    // A faultless test under a name that is no near miss is still called ready here; the advice to
    // rename it comes in details().
    return report.exitStatus() == 0 ? QStringLiteral("Тест готов к уроку") : QStringLiteral("В тесте есть ошибки");
}

// The heading says whether the test has faults; for a faultless test the verdict says more than that.
QString windowSummary(const Report &report)
{
    // The verdict is left out when there are faults, because heading() already says so above the
    // text.
    QString out = report.exitStatus() == 0 ? verdict(report) + details(report) : details(report);
    QStringList teachers; // the numbers of the causes only the teacher can mend
    int n = 0;
    bool anyMend = false;
    for (const Finding &f : report.findings) {
        // Looks at notes too, before they are skipped below, so a report in which only notes carry
        // edits still tells of the button.
        anyMend = anyMend || !f.edits.empty();
        if (f.isNote())
            continue;
        ++n;
        if (f.edits.empty())
            teachers << QString::number(n);
    }
    // With no edits at all, the closing sentence is added only if there are causes: a report that
    // is empty or has only notes gets none.
    if (!anyMend) {
        if (n > 0)
            out += QStringLiteral("\nЭто исправить можете только вы: программа не знает, что вы хотели написать.");
    } else if (teachers.isEmpty()) {
        out += QStringLiteral("\nКнопка «Исправить» сохранит рядом с файлом копию, где всё это исправлено; сам файл не "
                              "изменится.");
    } else {
        // Taken off before the list is tested for emptiness, so empty then means a single cause.
        // Causes 1, 3 and 4 read "причин 1, 3 и 4"; cause 2 alone reads "причины 2".
        const QString last = teachers.takeLast();
        out += QStringLiteral("\nКнопка «Исправить» сохранит рядом с файлом копию, где исправлено всё, кроме %1: это "
                              "исправить можете только вы. Сам файл не изменится.")
            .arg(teachers.isEmpty() ? QStringLiteral("причины ") + last
                                    : QStringLiteral("причин %1 и %2").arg(teachers.join(u", "), last));
    }
    // The parts are built with line breaks around them for the command line; the window needs none
    // at either end.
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

// Counts screens as drawScreens() collects them: 0 is the title, 1 to questionCount are the
// questions by their own numbers, and whatever comes after is the result.
QString screenCaption(const Report &report, int screen)
{
    if (screen == 0)
        return QStringLiteral("Заставка");
    if (screen > questionCount)
        return QStringLiteral("Результат");
    // Gives a pointer into report.items, good only while the report is unchanged, or null for an
    // item that was not read.
    const auto read = [&](Item item) -> const ReadItem * {
        const auto found = std::find_if(report.items.begin(), report.items.end(),
                                        [&](const ReadItem &i) { return i.item == item; });
        return found == report.items.end() ? nullptr : &*found;
    };
    // «Вопрос 3 — правильный ответ: 3 — Байкал», as the quiz will score it.
    const QString number = QString::number(screen);
    const ReadItem *key = read(Item::key(screen));
    // There is no key among the items when reading ended before it, and then nothing can be said
    // of the answer.
    if (!key)
        return QStringLiteral("Вопрос %1").arg(number);
    const std::optional<int> option = keyOption(key->value);
    // Needs both a key that names an option and that option among the items read. If either is
    // missing, the caption below quotes the key as written and says that it brings no point.
    if (const ReadItem *right = option ? read(Item::option(screen, *option)) : nullptr)
        return QStringLiteral("Вопрос %1 — правильный ответ: %2 — %3").arg(number, QString::number(*option), right->value);
    return QStringLiteral("Вопрос %1 — номер ответа «%2»: за этот вопрос балл не получить").arg(number, key->value);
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
    // Empty when the report has no other name to speak of. Uses the same test for faults as
    // details(), so both give the same advice.
    return report.otherName ? renameAdvice(*report.otherName, report.exitStatus() == 0) : QString();
}

QString missingFileMessage(const QDir &folder)
{
    QString out = QStringLiteral("В папке «%1» нет файла «%2».").arg(QDir::toNativeSeparators(folder.absolutePath()),
                                                                    TestFile::fileName);
    // Three outcomes follow: with no similar name, the message explains where and under what name
    // the quiz looks; with one or several, it lists each with its difference and asks for the
    // right one to be renamed.
    const std::vector<NearMiss> misses = nearMisses(folder);
    if (misses.empty())
        return out + QStringLiteral(" Программа ищет его только в той папке, из которой её запустили, и только под "
                                    "этим именем: строчными русскими буквами, с окончанием «.txt».\n");
    out += misses.size() == 1 ? QStringLiteral(" Похоже, тест сохранён под другим именем:")
                              : QStringLiteral(" Похоже, тест сохранён под другим именем — одним из этих:");
    for (const NearMiss &miss : misses)
        out += QStringLiteral("\n  «%1» — %2.").arg(miss.name, miss.explained());
    return out + QStringLiteral("\nПереименуйте нужный файл в «%1» и проверьте его ещё раз.\n").arg(TestFile::fileName);
}

} // namespace Checker
