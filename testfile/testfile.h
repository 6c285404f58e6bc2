#pragma once

#include "item.h"
#include "testsource.h"
#include "textdecoder.h"

#include <QBuffer>
#include <QFile>
#include <QString>

#include <optional>

// Sequential, read-only access to the test file "тестирование.txt" in the
// current directory. It is opened once and read forward only, a block at a time,
// so only as much of the file is loaded as the reads have used; it is never
// rewound nor closed: the end of the run releases it. Only a regular file is
// read (a link to one will do): a pipe or a device could block the program or
// never end.
//
// Lines end with CR LF or a lone CR; a lone LF is an ordinary character.
// A field ends at a comma or a line end; it may be written in double quotes to
// hold commas. Unquoted fields lose their leading and trailing blanks.
// A read keeps at most longestKept characters and passes over the rest up to
// its delimiter, so memory stays small whatever the file holds, and the items
// stay in step.
// When a read needs another block and the file is no longer the one opened
// (its size or time of change differs, or its name now leads to another file),
// it fails rather than mix two versions.
// Every failure throws Failure.
class TestFile
{
public:
    static const QString fileName;

    // No box of the window can show more characters than this, even of the
    // narrowest glyphs, so nothing longer is worth keeping.
    static constexpr qsizetype longestKept = 4096;

    // How much is read at a time; the first block decides the encoding.
    static constexpr qint64 blockSize = 64 * 1024;

    // The blanks a field loses: those before it, and after it unless it is quoted.
    static constexpr bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

    // What ended the last read.
    enum class End { Comma, LineEnd, FileEnd };

    // The quiz opens fileName; the checker and the editor read bytes they
    // have read already, from memory. Bytes that stop short of the file's end
    // are read as far as they go: a read that needs more throws Failure of
    // kind NotReadWhole.
    void Open(const TestSource &source = TestSource(fileName));
    // The next field: up to a comma or a line end, which is consumed.
    QString ReadField();
    // The rest of the current line, without its line end.
    QString ReadLine();

    // For the checker: nothing here changes what the reads yield.
    bool atEnd() { return !available(); }
    QString name() const { return m_name; }
    // The line of the read position, from 1, counted as editors count lines:
    // CR LF, a lone CR and a lone LF each end one, though a lone LF ends no read.
    qint64 line() const noexcept { return m_line; }
    End lastEnd() const noexcept { return m_lastEnd; }
    TextDecoder::Encoding encoding() const { return m_decoder->encoding(); }

private:
    void start();
    QByteArray readBlock();
    bool available();
    void requireMore();
    QString takeUntil(QStringView stops);
    void skipUntil(QStringView stops);
    void endLine();
    void endField();

    QString m_name;
    QFile m_file;
    QBuffer m_bytes;               // the bytes read already, when the source is those
    QIODevice *m_device = &m_file; // m_file or m_bytes
    bool m_whole = true;           // whether the source holds the file to its end
    FileIdentity m_opened;
    qint64 m_bytesRead = 0;
    std::optional<TextDecoder> m_decoder; // made from the first block
    bool m_fileEnded = false;
    QString m_buffer; // decoded text; what lies before m_pos is consumed
    qsizetype m_pos = 0;
    qint64 m_line = 1;
    End m_lastEnd = End::FileEnd;
};

// Reads the item that comes next in the file, as a run reads it: the title and
// the keys as fields, so that a comma ends them; the question and option texts
// as whole lines. The examiner reads the file this way, and the checker reads
// it through the same call, so that what it tells a teacher is what a run
// will see. A file that ends before the item fails as any read past its end
// does, saying which item is missing.
QString readItem(TestFile &file, Item item);
