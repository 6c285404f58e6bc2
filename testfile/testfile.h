#pragma once

#include "textdecoder.h"

#include <QFile>
#include <QString>

#include <optional>

// Sequential, read-only access to the test file "тестирование.txt" in the
// current directory. It is opened once and read forward only, a block at a time,
// so only as much of the file is loaded as the reads have used; it is never
// rewound nor closed: the end of the run releases it.
//
// Lines end with CR LF or a lone CR; a lone LF is an ordinary character.
// A field ends at a comma or a line end; it may be written in double quotes to
// hold commas. Unquoted fields lose their leading and trailing blanks.
// Every failure throws Failure.
class TestFile
{
public:
    static const QString fileName;

    // What ended the last read.
    enum class End { Comma, LineEnd, FileEnd };

    // The quiz opens fileName; the checker may name another file.
    void Open(const QString &path = fileName);
    // The next field: up to a comma or a line end, which is consumed.
    QString ReadField();
    // The rest of the current line, without its line end.
    QString ReadLine();

    // For the checker: nothing here changes what the reads yield.
    bool atEnd() { return !available(); }
    // The line of the read position, from 1, counted as editors count lines:
    // CR LF, a lone CR and a lone LF each end one, though a lone LF ends no read.
    qint64 line() const noexcept { return m_line; }
    End lastEnd() const noexcept { return m_lastEnd; }
    TextDecoder::Encoding encoding() const { return m_decoder->encoding(); }

private:
    QByteArray readBlock();
    bool available();
    void requireMore();
    QString takeUntil(QStringView stops);
    void endLine();
    void endField();

    QString m_name;
    QFile m_file;
    std::optional<TextDecoder> m_decoder; // made from the first block
    bool m_fileEnded = false;
    QString m_buffer; // decoded text; what lies before m_pos is consumed
    qsizetype m_pos = 0;
    qint64 m_line = 1;
    End m_lastEnd = End::FileEnd;
};
