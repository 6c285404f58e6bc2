#pragma once

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QStringList>
#include <QTemporaryDir>

#include <stdexcept>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// A fresh temporary directory, made the current one while the object lives,
// where a test writes the test file it needs.
class FixtureDir
{
public:
    FixtureDir() : m_previous(QDir::currentPath())
    {
        if (!m_dir.isValid() || !QDir::setCurrent(m_dir.path()))
            throw std::runtime_error("cannot make a temporary directory current");
    }
    explicit FixtureDir(const QByteArray &testFile) : FixtureDir() { write(testFile); }
    ~FixtureDir() { QDir::setCurrent(m_previous); }
    FixtureDir(const FixtureDir &) = delete;
    FixtureDir &operator=(const FixtureDir &) = delete;

    QString path() const { return m_dir.path(); }

    void write(const QByteArray &bytes, const QString &name = QStringLiteral("тестирование.txt")) const
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write a fixture");
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Text as a teacher's editor saves it by default: Windows-1251, encoded by
// ICU, or on Windows (whose Qt has no ICU) by the system.
inline QByteArray windows1251(const QString &text)
{
#ifdef Q_OS_WIN
    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    const int length = int(text.size());
    BOOL lossy = FALSE;
    QByteArray bytes(WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, wide, length, nullptr, 0, nullptr, nullptr),
                     Qt::Uninitialized);
    WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, wide, length, bytes.data(), int(bytes.size()), nullptr, &lossy);
    if (lossy)
        throw std::runtime_error("text not representable in Windows-1251");
#else
    QStringEncoder encoder("windows-1251");
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        throw std::runtime_error("text not representable in Windows-1251");
#endif
    return bytes;
}

// The lines, each ended with CR LF.
inline QString crlfLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// A complete test of 61 lines: title "Тест", questions "Вопрос n", options
// "Ответ n.k", and the given keys.
inline QStringList quizLines(const QStringList &keys)
{
    QStringList lines{QStringLiteral("Тест")};
    for (int n = 1; n <= keys.size(); ++n) {
        lines << QStringLiteral("Вопрос %1").arg(n);
        for (int k = 1; k <= 4; ++k)
            lines << QStringLiteral("Ответ %1.%2").arg(n).arg(k);
        lines << keys[n - 1];
    }
    return lines;
}
