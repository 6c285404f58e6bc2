// The floor the quiz is measured against: a bare Qt Widgets window with the
// quiz's ten controls, fonts, colours and style and one built-in JPEG, that
// reads no file and runs no logic.
#include "design.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// The controls are heap-allocated children of window, which deletes them when main returns; window
// is declared after app, so it is destroyed while the application object still exists.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1"));
    window.resize(Design::window);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Design::background());
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    auto *label1 = new QLabel(QStringLiteral("Тест по информатике"), &window);
    label1->setGeometry(Design::label1);
    label1->setFont(Design::captionFont(Design::titleSize));
    label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto *command1 = new QPushButton(QStringLiteral("Начать"), &window);
    command1->setGeometry(Design::command);
    command1->setFont(Design::captionFont(Design::controlSize));
    command1->setFlat(true);
    // palette() is changed as a copy, so the new colour reaches the button only through
    // setPalette.
    QPalette face = command1->palette();
    face.setColor(QPalette::Button, Design::buttonFace());
    command1->setPalette(face);
    // A flat button in most styles paints no face until pressed, so this fill is what shows the
    // Button colour.
    command1->setAutoFillBackground(true);
    for (const QRect &box : Design::options) {
        auto *option = new QRadioButton(QStringLiteral("Option"), &window);
        option->setGeometry(box);
        option->setFont(Design::captionFont(Design::controlSize));
        // A child hidden explicitly stays hidden when window.show() shows the rest.
        option->hide();
    }
    auto *label2 = new QLabel(&window);
    label2->setGeometry(Design::label2);
    label2->setFont(Design::captionFont(Design::gradeSize));
    label2->hide();
    auto *command2 = new QPushButton(&window);
    // Same rectangle as command1, so only one of the two may be visible at a time.
    command2->setGeometry(Design::command);
    command2->hide();
    auto *image1 = new QLabel(&window);
    image1->setGeometry(Design::image1);
    image1->setPixmap(QPixmap(QStringLiteral(":/baseline/picture1.jpg")));
    // Stretches the pixmap to the label's rectangle, without keeping its proportions.
    image1->setScaledContents(true);
    auto *image2 = new QLabel(&window);
    image2->setGeometry(Design::image2);
    image2->hide();

    window.show();
    return app.exec();
}
