#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <array>

// The pupil's screen as it is designed: the window's size and colours, where
// each control stands and the face its captions are drawn in, with the faces
// that stand in for it. Form1 is built from it, the editor draws its pages at
// its size, and the benchmarks build their bare window from it too.
namespace Design {

// The design is laid out in twips, 15 to a pixel at 96 dots per inch.
constexpr QRect twips(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

constexpr QSize window = twips(0, 0, 9840, 6570).size();
constexpr QRect label1 = twips(1080, 360, 7455, 1095);
constexpr QRect command = twips(6480, 5160, 3135, 1095); // Command1 and Command2 alike
constexpr std::array<QRect, 4> options{twips(1440, 1560, 6135, 735), twips(1440, 2400, 6135, 855),
                                       twips(1440, 3360, 6135, 855), twips(1440, 4320, 6135, 855)};
constexpr QRect label2 = twips(6360, 2040, 3135, 735);
constexpr QRect image1 = twips(360, 2280, 5175, 3855);
constexpr QRect image2 = twips(480, 2040, 5055, 3975);

// The caption sizes, in pixels at 96 dots per inch: 18 pt, 12 pt and 9.75 pt.
constexpr int titleSize = 24;
constexpr int gradeSize = 16;
constexpr int controlSize = 13;

inline QColor background()
{
    return QColor(0xE0, 0xE0, 0xE0);
}

inline QColor buttonFace()
{
    return QColor(0xC0, 0xC0, 0xC0);
}

// The designed face is the bitmap "MS Sans Serif"; where it is missing, a
// sans-serif face with Cyrillic letters of the same size stands in.
// Windows has it, but Qt draws a bitmap face only at the sizes it was drawn
// in: 24 px comes out at 20 px, and thin. There its TrueType successor,
// "Microsoft Sans Serif", keeps all three sizes and the bold weight. Tahoma
// comes late: Wine's draws bold no heavier than regular from 16 px up, and
// spaces its letters unevenly.
inline QStringList faces()
{
    QStringList families{QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                         QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Tahoma"),
                         QStringLiteral("DejaVu Sans")};
#ifdef Q_OS_WIN
    families.removeFirst();
#endif
    return families;
}

inline QFont captionFont(int pixelSize)
{
    QFont font;
    font.setFamilies(faces());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace Design
