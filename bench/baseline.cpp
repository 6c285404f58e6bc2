// The floor the quiz is measured against: a bare Qt Widgets window with the
// quiz's ten controls, fonts, colours and style and one built-in JPEG, that
// reads no file and runs no logic.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// Every control is a child of the stack-allocated window, which deletes them when main returns,
// before app is destroyed; the window must stay declared after app.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1"));
    window.resize(656, 438);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    // The families are tried in order, so the face depends on the fonts installed; sizes in pixels
    // keep the text in step with the fixed geometry whatever the screen's DPI.
    const auto font = [](int pixelSize) {
        QFont f;
        f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"),
                       QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        f.setPixelSize(pixelSize);
        f.setBold(true);
        return f;
    };
    auto *label1 = new QLabel(QStringLiteral("Тест по информатике"), &window);
    label1->setGeometry(72, 24, 497, 73);
    label1->setFont(font(24));
    label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto *command1 = new QPushButton(QStringLiteral("Начать"), &window);
    command1->setGeometry(432, 344, 209, 73);
    command1->setFont(font(13));
    command1->setFlat(true);
    QPalette face = command1->palette();
    face.setColor(QPalette::Button, QColor(0xC0, 0xC0, 0xC0));
    command1->setPalette(face);
    // A flat button's panel is normally not painted until it is pressed, so without this fill the
    // grey set in the palette would not show.
    command1->setAutoFillBackground(true);
    const int optionTops[] = {104, 160, 224, 288};
    for (int n = 0; n < 4; ++n) {
        auto *option = new QRadioButton(QStringLiteral("Option"), &window);
        option->setGeometry(96, optionTops[n], 409, 57);
        option->setFont(font(13));
        // Showing a parent also shows its children, except those hidden explicitly, so this must
        // come before window.show().
        option->hide();
    }
    auto *label2 = new QLabel(&window);
    label2->setGeometry(424, 136, 209, 49);
    label2->setFont(font(16));
    label2->hide();
    auto *command2 = new QPushButton(&window);
    command2->setGeometry(432, 344, 209, 73);
    // It has the same rectangle as command1 and, created later, stacks above it; left visible, it
    // would cover that button.
    command2->hide();
    auto *image1 = new QLabel(&window);
    image1->setGeometry(24, 152, 345, 257);
    // The ":/" path names a resource built into the program; a QPixmap needs the application
    // object to exist first.
    image1->setPixmap(QPixmap(QStringLiteral(":/baseline/picture1.jpg")));
    image1->setScaledContents(true);
    auto *image2 = new QLabel(&window);
    image2->setGeometry(32, 136, 337, 265);
    image2->hide();

    window.show();
    return app.exec();
}
