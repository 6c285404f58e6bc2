#pragma once

#include "codepages.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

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

} // namespace Checker
