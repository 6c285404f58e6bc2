/*
 * Writes text to a stream after spelling out the characters that would steer a terminal. writeText
 * passes its text through terminalText first, then sends it as UTF-16 to a Windows console or as
 * UTF-8 bytes to anything else. steersTerminal picks the characters to spell out, apart from lone
 * surrogates, which terminalText finds itself.
 */
#include "console.h"

#include <QByteArray>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

namespace {

// Characters a terminal takes as commands, or that reorder what it shows after them.
bool steersTerminal(char16_t c)
{
    return (c < 0x20 && c != u'\n') || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString terminalText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Whole pairs are taken first, or the surrogate test below would spell out both halves.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += text.sliced(i, 2);
            ++i;
        } else if (c == u'\t') {
            out += QStringLiteral("\\t");
        } else if (c == u'\r') {
            out += QStringLiteral("\\r");
        } else if (c < 0x80 && steersTerminal(c)) {
            out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QChar(u'0'));
        } else if (steersTerminal(c) || QChar::isSurrogate(c)) {
            out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QChar(u'0'));
        } else {
            out += QChar(c);
        }
    }
    return out;
}

void writeText(std::FILE *stream, const QString &written)
{
    const QString text = terminalText(written);
#ifdef Q_OS_WIN
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        // What the stream still holds must come out first, since WriteConsoleW goes past its
        // buffer.
        std::fflush(stream);
        const auto *data = reinterpret_cast<const wchar_t *>(text.utf16());
        qsizetype left = text.size();
        while (left > 0) {
            qsizetype chunk = qMin<qsizetype>(left, 8192);
            if (chunk < left && QChar::isHighSurrogate(char16_t(data[chunk - 1])))
                --chunk; // a letter outside the BMP stays whole
            DWORD written = 0;
            // A write that takes nothing ends the loop, which might otherwise never finish.
            if (!WriteConsoleW(handle, data, DWORD(chunk), &written, nullptr) || written == 0)
                return;
            data += written;
            left -= written;
        }
        return;
    }
#endif
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}
