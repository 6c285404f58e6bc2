#include "console.h"

#include <QByteArray>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

void writeText(std::FILE *stream, const QString &text)
{
#ifdef Q_OS_WIN
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        std::fflush(stream);
        const auto *data = reinterpret_cast<const wchar_t *>(text.utf16());
        qsizetype left = text.size();
        while (left > 0) {
            qsizetype chunk = qMin<qsizetype>(left, 8192);
            if (chunk < left && QChar::isHighSurrogate(char16_t(data[chunk - 1])))
                --chunk; // a letter outside the BMP stays whole
            DWORD written = 0;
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
