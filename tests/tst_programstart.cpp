#include "programstart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <langinfo.h>
#endif

using namespace Qt::StringLiterals;

namespace {

bool cyrillic(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

} // namespace

// Started as each of the programs starts (see main() below).
class TestProgramStart : public QObject
{
    Q_OBJECT

private slots:
    void qtTextsAreRussian();
    void localeIsUtf8();
};

// Qt's own texts, which a teacher meets in the checker's file dialogs and
// anyone in a text field's context menu, are Russian like the programs' own.
void TestProgramStart::qtTextsAreRussian()
{
    QFileDialog dialog(nullptr, u"Открыть файл теста"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList texts;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        texts << label->text();
    for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
        texts << button->text();
    texts.removeAll(QString());
    for (const QString &english : {u"Look in:"_s, u"File &name:"_s, u"Files of type:"_s, u"&Open"_s, u"Cancel"_s})
        QVERIFY2(!texts.contains(english), qPrintable(english + u" among "_s + texts.join(u" | "_s)));
    QVERIFY2(std::count_if(texts.begin(), texts.end(), cyrillic) >= 4, qPrintable(texts.join(u" | "_s)));

    QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    QVERIFY(cyrillic(buttons.button(QDialogButtonBox::Save)->text()));
    QVERIFY(cyrillic(buttons.button(QDialogButtonBox::Cancel)->text()));

    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList entries;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            entries << action->text();
    QVERIFY2(!entries.isEmpty() && std::all_of(entries.begin(), entries.end(), cyrillic), qPrintable(entries.join(u" | "_s)));
}

// Qt wants UTF-8 and complains where the environment names another character
// set, or none; the programs choose it themselves.
void TestProgramStart::localeIsUtf8()
{
#ifdef Q_OS_UNIX
    QCOMPARE(QByteArray(nl_langinfo(CODESET)), "UTF-8");
#else
    QSKIP("Windows has no locale environment to choose from");
#endif
}

int main(int argc, char *argv[])
{
    ProgramStart start(Program::Quiz);
    QApplication app(argc, argv);
    start.finish();
    TestProgramStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programstart.moc"
