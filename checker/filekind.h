#pragma once

#include "codepages.h"

#include <QByteArray>
#include <QStringList>

#include <optional>
#include <vector>

// What a file is before it is read as a test, from its first bytes and its
// letters: a teacher saves a Word document under the test's name, or a text
// in the wrong code page, and the quiz then reads nonsense that no line-by-
// line advice can mend.
namespace Checker {

enum class Format {
    Text,
    WordDocument,      // .docx
    OpenDocumentText,  // .odt, LibreOffice Writer's own
    ExcelWorkbook,     // .xlsx
    OpenDocumentSheet, // .ods, LibreOffice Calc's own
    OtherOfficeZip,    // .pptx, .odp and the like
    Zip,               // any other ZIP archive
    OldWordDocument,   // .doc, Word 97–2003
    OldExcelWorkbook,  // .xls
    OldOffice,         // another file of that compound format
    Rtf,               // WordPad's, or Word's «Текст в формате RTF»
    Pdf,
    WebPage,           // HTML, as «Веб-страница» saves it
    Xml,
    Image,
    Binary,            // anything else with NUL bytes that is no UTF-16
};

// From the file's first bytes (as many as were read of it).
Format formatOf(const QByteArray &bytes);

// A text the quiz would read as Windows-1251 whose letters make Russian in
// another Cyrillic code page, and make none as the quiz reads them: which
// page, and a few words as the quiz reads them and as they were written. Only
// when that is plain: many letters, and the other page far likelier.
struct OtherCodePage
{
    CodePage page;
    QStringList read;
    QStringList meant;
};
std::optional<OtherCodePage> otherCodePage(const QByteArray &bytes);

// A test typed in Excel or LibreOffice Calc, one question a row (its text,
// four options and the key in cells), saved as text: each row a line, its
// cells parted by Tabs, semicolons or commas, a cell holding the separator in
// double quotes, doubled inside. Plain only when most rows hold exactly a
// question, their last cell a key from 1 to 4: a test with a stray Tab or a
// semicolon in a question is none. Perhaps the title alone in the first row,
// and a row naming the columns («Вопрос», «Вариант 1» …) before the questions.
struct Table
{
    QChar separator;
    int questions = 0;  // rows holding a question whole
    qint64 title = 0;   // the line of the title's row, 0 when there is none
    qint64 header = 0;  // the line of the row naming the columns, 0 when there is none
    // What each line of the file becomes, its cells one a line (none for the
    // header, a blank row or line): only when every row is one of those above,
    // and then the test written one item a line is sure; empty otherwise.
    std::vector<QStringList> asLines;
};
std::optional<Table> tableOf(const QStringList &lines);

} // namespace Checker
