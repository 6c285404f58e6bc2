/*
 * Builds the Russian texts of the editor's window from the data handed in, and keeps no state of
 * its own between calls, so the functions can be called in any order. Small helpers shorten a
 * quoted text, split it into visible characters, join question numbers and explain a change; the
 * sentence templates then take in what they return. Absent data, such as an empty path, list or
 * backup name or a null pointer, picks a shorter text or an empty one. Several templates add the
 * full stop themselves, so what goes into them must come without one.
 */
#include "editorwords.h"

#include "failure.h"
#include "testfile.h"
#include "testlayout.h"
#include "wording.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBoundaryFinder>

namespace Editor {

namespace {

// Enough of a long text to know it by in a question.
QString shown(const QString &text)
{
    // Short enough that a text without blanks, which a note cannot wrap, still fits beside a field.
    constexpr qsizetype most = 30;
    // Sizes here are UTF-16 units, not visible characters: a text of 30 comes back whole, one of
    // 31 is cut and ends in an ellipsis.
    return text.size() <= most ? text : wholeCharacters(text, most) + QChar(0x2026);
}

// Each character apart, a character being what a reader sees as one: an emoji too.
QStringList charactersOf(const QString &text)
{
    QStringList each;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder returns -1 once no boundary is left, which ends the loop; an empty text gives an
    // empty list. For a letter followed by an emoji of two units the boundaries are 1 and 3, so
    // the pieces are mid(0, 1) and mid(1, 2).
    for (qsizetype start = 0, end = finder.toNextBoundary(); end > 0; start = end, end = finder.toNextBoundary())
        each << text.mid(start, end - start);
    return each;
}

// Numbers keep the order they come in and are not sorted or freed of repeats here.
QString questionList(const std::vector<int> &questions)
{
    QStringList numbers;
    for (const int q : questions)
        numbers << QString::number(q);
    return listed(numbers);
}

// Gives a clause, not a sentence: no capital and no full stop, because warningText sets it after a
// dash and closes the sentence itself.
QString why(Change::Kind kind)
{
    switch (kind) {
    case Change::Kind::QuotesAsGuillemets:
        return QStringLiteral("поле с запятой или пробелами по краям пишется в кавычках, и кавычка внутри него "
                              "закончила бы его раньше, поэтому кавычки заменены на « и »");
    case Change::Kind::LineBreaksJoined:
        return QStringLiteral("в строке файла не может быть переноса строки, поэтому переносы заменены пробелами");
    // The limit is filled in from TestFile::longestKept, so this sentence and tooLongNote follow
    // the constant.
    case Change::Kind::TooLong:
        return QStringLiteral("программа читает не больше %1 знаков, остальное отброшено").arg(TestFile::longestKept);
    case Change::Kind::BrokenCharacter:
        return QStringLiteral("в тексте была половина знака (так бывает после вставки из другой программы), "
                              "её нельзя записать ни в какой кодировке, поэтому она заменена знаком «\uFFFD»");
    }
    // Each kind returns above. With no default in the switch, a compiler can warn of a kind left
    // out; reaching this line would be undefined behaviour, so a new kind needs its own case.
    Q_UNREACHABLE();
}

} // namespace

// An ampersand marks the letter that follows it as the keyboard shortcut in menus and in labels
// that have a buddy field; keep those letters distinct within one window or menu. Some captions
// share their words, as SaveButton and Save do, but stay separate values, so one can be reworded
// without the other.
QString caption(Caption which)
{
    switch (which) {
    case Caption::NewButton: return QStringLiteral("Новый тест");
    case Caption::OpenButton: return QStringLiteral("Открыть…");
    case Caption::SaveButton: return QStringLiteral("Сохранить");
    case Caption::SaveAsButton: return QStringLiteral("Сохранить как…");
    case Caption::TitleLabel: return QStringLiteral("&Заголовок теста");
    case Caption::PagesLabel: return QStringLiteral("&Страницы теста");
    case Caption::QuestionLabel: return QStringLiteral("&Текст вопроса");
    case Caption::KeyRadio: return QStringLiteral("правильный ответ");
    case Caption::ConfirmButton: return QStringLiteral("Верно");
    case Caption::ConfirmAllButton: return QStringLiteral("Верно везде, где «проверьте»");
    case Caption::SaveAnyway: return QStringLiteral("Сохранить так");
    case Caption::Cancel: return QStringLiteral("Отмена");
    case Caption::Replace: return QStringLiteral("Заменить");
    case Caption::Save: return QStringLiteral("Сохранить");
    case Caption::DontSave: return QStringLiteral("Не сохранять");
    case Caption::GoBack: return QStringLiteral("Выбрать другое имя");
    case Caption::SaveWithoutBackup: return QStringLiteral("Сохранить без копии");
    case Caption::QuestionTitle: return QStringLiteral("Редактор теста");
    case Caption::OpenDialogTitle: return QStringLiteral("Открыть файл теста");
    case Caption::SaveDialogTitle: return QStringLiteral("Сохранить тест");
    // Two semicolons part the filters of a Qt file dialog, and the brackets hold the patterns, so
    // both must survive a rewording.
    case Caption::DialogFilter: return QStringLiteral("Текстовые файлы (*.txt);;Все файлы (*)");
    case Caption::NoFileYet: return QStringLiteral("Тест ещё не сохранён.");
    case Caption::PreviewLabel: return QStringLiteral("Так страницу увидит ученик");
    case Caption::FileMenu: return QStringLiteral("&Файл");
    case Caption::EditMenu: return QStringLiteral("&Правка");
    case Caption::UndoAction: return QStringLiteral("&Отменить");
    case Caption::RedoAction: return QStringLiteral("&Повторить");
    case Caption::ClearKeyButton: return QStringLiteral("Снять выбор правильного ответа");
    case Caption::GoThere: return QStringLiteral("Перейти");
    case Caption::BeforeSavingTitle: return QStringLiteral("Перед сохранением");
    case Caption::CancelOpening: return QStringLiteral("Отмена");
    case Caption::OpeningProgress: return QStringLiteral("Открывается файл…");
    }
    // As in why(), a new Caption must get its case above, or the call would end here.
    Q_UNREACHABLE();
}

QString windowTitle(const QString &path)
{
    // Qt replaces [*] with an asterisk while the window is marked as modified and hides it
    // otherwise; without the marker, setWindowModified would have no place to show the change.
    // Only the file's name appears, not its folder.
    return QStringLiteral("Редактор теста — %1[*]")
        .arg(path.isEmpty() ? QStringLiteral("новый тест") : QFileInfo(path).fileName());
}

// Page 0 is the title, 1 to questionCount are the questions the quiz reads, and higher numbers are
// extra ones. For those the mark is ignored, since the name already says they are not read.
QString pageName(int page, bool marked)
{
    if (page > TestLayout::questionCount)
        return QStringLiteral("Вопрос %1 — не читается").arg(page);
    const QString name = page == 0 ? QStringLiteral("Заголовок") : QStringLiteral("Вопрос %1").arg(page);
    return marked ? name + QStringLiteral(" — проверьте") : name;
}

QString optionLabel(int option)
{
    // The ampersand stands before the digit, so the digit itself becomes the shortcut: option 3
    // gives «Вариант &3».
    return QStringLiteral("Вариант &%1").arg(option);
}

QString keyRadioName(int option)
{
    // No ampersand here: this is a name to be spoken, not a label that draws a shortcut.
    return QStringLiteral("Вариант %1 — правильный ответ").arg(option);
}

QString findingNote(const QString &sentence)
{
    return QStringLiteral("В файле: ") + sentence;
}

QString tooLongNote(qsizetype length, const QString &end)
{
    // All the values go into one arg call, which fills the places in a single pass. With chained
    // calls, a "%3" typed by the teacher and standing in an earlier value would be taken for a
    // place to fill.
    return QStringLiteral("Здесь %1 знаков, а программа прочтёт только первые %2 — до «%3». Остальное не запишется.")
        .arg(QString::number(length), QString::number(TestFile::longestKept), end);
}

QString extraPageNote()
{
    // Ten is spelled out in words here and in the ExtraQuestions warning, so a change of
    // TestLayout::questionCount does not reach these sentences.
    return QStringLiteral("Этот вопрос стоит в файле после десятого: программа его не читает, в тесте только десять "
                          "вопросов. При сохранении он не запишется; перенесите нужное в один из десяти.");
}

QString confirmName(Item item)
{
    return QStringLiteral("Верно: %1").arg(item.name());
}

QString clearKeyName(int question)
{
    return QStringLiteral("Снять выбор правильного ответа вопроса %1").arg(question);
}

// Picks one of four notes from two flags. The doubtful cases come first, so the last two returns
// can take sure as true. readAtAll, not an empty read, tells that the file ends before the item:
// an item read as blank is still quoted, as «».
QString meantNote(const Meant &meant)
{
    // Where the checker only guesses, it says so, and the file's own lines are in the note of the question.
    if (!meant.sure && !meant.readAtAll)
        return QStringLiteral("Не уверен: программа здесь ничего не прочтёт, а что имелось в виду, по файлу точно не "
                              "сказать. Сверьте со строками файла и исправьте или нажмите «Верно».");
    if (!meant.sure)
        return QStringLiteral("Не уверен: в файле прочитано «%1», а что имелось в виду, по файлу точно не сказать. "
                              "Сверьте со строками файла и исправьте или нажмите «Верно».").arg(shown(meant.read));
    if (!meant.readAtAll)
        return QStringLiteral("Проверьте: в файле этого пункта нет, здесь то, что, видимо, имелось в виду. "
                              "Исправьте или нажмите «Верно».");
    return QStringLiteral("Проверьте: в файле прочитано «%1», здесь то, что, видимо, имелось в виду. "
                          "Исправьте или нажмите «Верно».").arg(shown(meant.read));
}

QString cutNote()
{
    return QStringLiteral("Текст не помещается на экране ученика даже самым мелким шрифтом и будет обрезан. Сократите его.");
}

QString noKeyNote()
{
    return QStringLiteral("Правильный ответ не выбран: за этот вопрос балл не получит никто.");
}

QString previewCaption(int page, const std::vector<int> &cutParts)
{
    // Nothing cut gives an empty string, so the caption can be set without a check by the caller.
    if (cutParts.empty())
        return QString();
    QStringList items;
    // Parts are numbered within their page, so the page is needed to make the item whose name is
    // shown.
    for (const int part : cutParts)
        items << Item::of(page, part).name();
    return QStringLiteral("Обрезано на экране: %1.").arg(listed(items));
}

// Builds the line in steps: no path, a path only, then the path with the encoding and the reason
// for it. A null written means there is no save to describe, as after merely opening a file.
QString fileLine(const QString &path, const Written *written)
{
    if (path.isEmpty())
        return caption(Caption::NoFileYet);
    // Used with no full stop after it: each of the longer answers below begins with its own.
    QString line = Checker::fileCaption(path);
    if (!written)
        return line;
    if (written->encoding == TextDecoder::Encoding::Windows1251)
        return line + QStringLiteral(". Сохранён в кодировке Windows-1251 с концами строк Windows: его прочтёт любая "
                                     "версия программы тестирования и Блокнот.");
    // UTF-8 has two possible reasons. With no characters outside Windows-1251 the cause is that
    // the quiz would mistake the encoding; this must be settled before the last return, which
    // would otherwise name an empty list of characters.
    if (written->outside1251.isEmpty())
        return line + QStringLiteral(". Сохранён в кодировке UTF-8 с меткой порядка байтов: в кодировке Windows-1251 "
                                     "программа приняла бы эти тексты за другую кодировку.");
    // Split by visible characters, because the count chooses between singular and plural below:
    // one emoji, though two or more units long, must give «знака», not «знаков».
    const QStringList characters = charactersOf(written->outside1251);
    return line + QStringLiteral(". Сохранён в кодировке UTF-8 с меткой порядка байтов, потому что %1 нет в "
                                 "кодировке Windows-1251. Его тоже прочтут программа тестирования и Блокнот.")
        .arg(characters.size() == 1 ? QStringLiteral("знака ") + quoted(characters)
                                    : QStringLiteral("знаков ") + quoted(characters));
}

QString savedMessage(const QString &path, const QString &backup)
{
    if (backup.isEmpty())
        return QStringLiteral("Тест сохранён.");
    // The old file's name gets its guillemets first and then goes in together with the backup's
    // name, so percent signs in either name stay as they are.
    return QStringLiteral("Тест сохранён. Прежний файл %1 сохранён рядом как «%2».")
        .arg(QStringLiteral("«%1»").arg(QFileInfo(path).fileName()), QFileInfo(backup).fileName());
}

QString saveFailedMessage(const QString &failure, bool replacing)
{
    // The optional sentence carries its own trailing space, so leaving it out still leaves exactly
    // one space before «Тест».
    return QStringLiteral("%1. %2Тест в окне цел: сохраните его в другое место — «Сохранить как…».")
        .arg(failure, replacing ? QStringLiteral("Прежний файл не изменился. ") : QString());
}

QString noBackupQuestion(const QString &failure)
{
    return QStringLiteral("%1. Сохранить тест без резервной копии? Прежний файл тогда не сохранится.").arg(failure);
}

QString openedNotes(const QStringList &fileWide)
{
    if (fileWide.isEmpty())
        return QString();
    // The notes are joined with spaces only, so each must bring its own full stop.
    return QStringLiteral("В открытом файле: %1 При сохранении редактор запишет файл правильно.")
        .arg(fileWide.join(u' '));
}

// The first sentence follows a colon and keeps its case; each later one is given a capital. So
// "a." and "b." become "a. B.".
QString notATestMessage(const QString &path, const QStringList &sentences)
{
    // value(0) yields an empty string for an empty list, where an index would be out of range. The
    // later sentences must not be empty, as front() needs a character.
    QString said = sentences.value(0);
    for (qsizetype i = 1; i < sentences.size(); ++i)
        said += u' ' + sentences[i].front().toUpper() + sentences[i].mid(1);
    return QStringLiteral("Файл «%1» не открыт: %2").arg(QDir::toNativeSeparators(path), said);
}

QString newFileMessage(const QString &path)
{
    return QStringLiteral("Файла «%1» ещё нет: это новый тест, и «Сохранить» запишет его в этот файл.")
        .arg(QDir::toNativeSeparators(path));
}

// Chooses the words by the type held in warning.kind, with one overload for each. A kind added to
// the variant needs an overload here, or std::visit will not compile.
QString warningText(const Warning &warning)
{
    struct Words
    {
        QString operator()(const Warning::Changed &w) const
        {
            const Change &c = w.change;
            // Typed and written texts are both shortened by shown(), and all four values go in at
            // once, so a "%4" in what the teacher typed is not replaced.
            return QStringLiteral("%1: набрано «%2», программа прочтёт «%3» — %4.")
                .arg(c.item.name(), shown(c.typed), shown(c.written), why(c.kind));
        }
        QString operator()(const Warning::NoKeys &w) const
        {
            // Russian needs other forms for one question than for several, in «вопросе» and again
            // in «за него», hence two whole sentences rather than a swapped word.
            if (w.questions.size() == 1)
                return QStringLiteral("Не выбран правильный ответ в вопросе %1: за него балл не получит никто.")
                    .arg(questionList(w.questions));
            return QStringLiteral("Не выбран правильный ответ в вопросах %1: за них балл не получит никто.")
                .arg(questionList(w.questions));
        }
        QString operator()(const Warning::RightOptionBlank &w) const
        {
            // The numbers are turned into strings first, because the arg overload that fills
            // several places at once takes strings.
            return QStringLiteral("В вопросе %1 правильный ответ — вариант %2, а он пустой: ученику придётся выбрать "
                                  "кнопку без текста.").arg(QString::number(w.question), QString::number(w.option));
        }
        QString operator()(const Warning::SameOptions &w) const
        {
            return QStringLiteral("В вопросе %1 варианты %2 и %3 одинаковые — «%4»: ученик их не различит.")
                .arg(QString::number(w.question), QString::number(w.first), QString::number(w.second), shown(w.text));
        }
        QString operator()(const Warning::BlankTitle &) const
        {
            return QStringLiteral("Заголовок пустой: на заставке будет только картинка.");
        }
        QString operator()(const Warning::BlankQuestions &w) const
        {
            if (w.questions.size() == 1)
                return QStringLiteral("Нет текста вопроса %1: ученик увидит только варианты.").arg(questionList(w.questions));
            return QStringLiteral("Нет текста вопросов %1: ученик увидит только варианты.").arg(questionList(w.questions));
        }
        QString operator()(const Warning::ExtraQuestions &w) const
        {
            if (w.count == 1)
                return QStringLiteral("В открытом файле после десятого вопроса был ещё один: программа его не читает, "
                                      "и в файл он не запишется.");
            // The count stands in brackets after a plain plural, so the same words fit 2, 5 or 21.
            return QStringLiteral("В открытом файле после десятого вопроса были ещё вопросы (%1): программа их не "
                                  "читает, и в файл они не запишутся.").arg(QString::number(w.count));
        }
    };
    return std::visit(Words{}, warning.kind);
}

QString beforeSavingQuestion()
{
    return QStringLiteral("Тест можно сохранить, но проверьте сначала вот что. Чтобы исправить, выберите строку и "
                          "нажмите «Перейти».");
}

QString replaceQuestion(const QString &path, const QString &backup)
{
    // The file to be replaced is shown with its full path, the backup by name alone, which is
    // enough as it lies in the same folder.
    return QStringLiteral("Файл %1 уже есть. Заменить его этим тестом? Прежний файл останется рядом как «%2».")
        .arg(QDir::toNativeSeparators(path), QFileInfo(backup).fileName());
}

QString changedOnDiskQuestion(const QString &path, const QString &backup)
{
    return QStringLiteral("Файл %1 изменили в другой программе после того, как он был открыт или сохранён здесь. "
                          "Заменить его этим тестом? Файл в нынешнем виде останется рядом как «%2».")
        .arg(QDir::toNativeSeparators(path), QFileInfo(backup).fileName());
}

QString otherNameQuestion(const QString &name)
{
    // One argument fills both places marked %2, so the name appears twice.
    return QStringLiteral("Программа тестирования читает только файл «%1» в своей папке. Файл «%2» она не откроет, "
                          "пока его не переименуют. Сохранить под именем «%2»?")
        .arg(TestFile::fileName, name);
}

QString unsavedQuestion()
{
    return QStringLiteral("Сохранить изменения?");
}

QString backupName(const QString &base)
{
    // Base comes without its extension, since .txt is added here: "test" gives «test (резервная
    // копия).txt».
    return QStringLiteral("%1 (резервная копия).txt").arg(base);
}

} // namespace Editor
