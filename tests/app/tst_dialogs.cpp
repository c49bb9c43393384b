// The data folder dialog and the information dialog.
#include "taboutbox.h"
#include "tdatapathform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Checks the data folder dialog and the year substitution in notices, case by case. Each dialog
// test builds its own app::TDataPathForm, finds the controls by object name, sets or clicks them
// and then reads choice(), visibility or result(). The year cases call app::insertYear() directly
// and need no window. QTest pairs a slot ending in _data with the slot of the same name and runs
// that one once per row. The tests share no state, so their order does not matter.
class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    void dataPathFormDefaults();
    void dataPathChoice_data();
    void dataPathChoice();
    void dataPathOkCloses();
    void insertYear_data();
    void insertYear();
};

void TestDialogs::dataPathFormDefaults()
{
    app::TDataPathForm form;
    QCOMPARE(form.windowTitle(), u"Datenpfad einstellen"_qs);
    // Equal minimum and maximum sizes keep the user from resizing the dialog.
    QCOMPARE(form.minimumSize(), form.maximumSize());

    const struct {
        const char *name;
        const char *caption;
        bool checked;
    } radios[] = {
        {"UserFolderCheck", "Alle Datenbanken in diesem Verzeichnis ablegen:", true},
        {"ProgramFolderCheck", "Alle Datenbanken im Programmverzeichnis ablegen", false},
        {"UseSpecialFolderCheck", "Datenbanken in folgendem Verzeichnis ablegen:", false},
    };
    for (const auto &r : radios) {
        auto *radio = form.findChild<QRadioButton *>(QLatin1String(r.name));
        QVERIFY2(radio, r.name);
        QCOMPARE(radio->text(), QString::fromUtf8(r.caption));
        QCOMPARE(radio->isChecked(), r.checked);
    }
    QVERIFY(form.findChild<QLineEdit *>(u"Edit3"_qs)->isReadOnly());
    QVERIFY(form.findChild<QLineEdit *>(u"DirectoryEdit1"_qs)->text().isEmpty());
    QCOMPARE(form.findChild<QLabel *>(u"Label3"_qs)->text(),
             u"Das neue Verzeichnis wird nach dem Programmneustart aktiviert."_qs);
}

void TestDialogs::dataPathChoice_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<bool>("programFolder");
    QTest::addColumn<bool>("userFolder");
    QTest::newRow("per-user folder") << u"UserFolderCheck"_qs << false << true;
    QTest::newRow("program folder") << u"ProgramFolderCheck"_qs << true << false;
    QTest::newRow("own folder") << u"UseSpecialFolderCheck"_qs << false << false;
}

// The three choices exclude each other; the folder field is handed on as typed.
void TestDialogs::dataPathChoice()
{
    QFETCH(QString, check);
    QFETCH(bool, programFolder);
    QFETCH(bool, userFolder);
    app::TDataPathForm form;
    // A new form starts with UserFolderCheck on, so the per-user row would pass without any
    // switch. Going to the third button first makes that row prove that checking one button
    // releases the other.
    form.findChild<QRadioButton *>(u"UseSpecialFolderCheck"_qs)->setChecked(true);
    form.findChild<QRadioButton *>(check)->setChecked(true);
    // The folder is typed in for each row, so specialFolder is expected to be filled even where
    // another choice is checked.
    form.findChild<QLineEdit *>(u"DirectoryEdit1"_qs)->setText(u"/srv/daten"_qs);

    const records::DataFolderChoice choice = form.choice();
    QCOMPARE(choice.programFolder, programFolder);
    QCOMPARE(choice.userFolder, userFolder);
    QCOMPARE(choice.specialFolder, u"/srv/daten"_qs);
}

void TestDialogs::dataPathOkCloses()
{
    app::TDataPathForm form;
    form.show();
    auto *ok = form.findChild<QPushButton *>(u"BitBtn1"_qs);
    QVERIFY(ok);
    // click() delivers its signal before it returns, so visibility and result can be read without
    // an event loop.
    ok->click();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

void TestDialogs::insertYear_data()
{
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one placeholder") << u"© XXXX Kestrova"_qs << 2024 << u"© 2024 Kestrova"_qs;
    // With 2031, "XXXX-XXXX" becomes "2031-XXXX": the second group of four letters stays.
    QTest::newRow("only the first") << u"XXXX-XXXX"_qs << 2031 << u"2031-XXXX"_qs;
    QTest::newRow("none") << u"Alle Rechte vorbehalten."_qs << 2024 << u"Alle Rechte vorbehalten."_qs;
    QTest::newRow("three letters are no placeholder") << u"XXX 1"_qs << 2024 << u"XXX 1"_qs;
}

void TestDialogs::insertYear()
{
    QFETCH(QString, notice);
    QFETCH(int, year);
    QFETCH(QString, expected);
    QCOMPARE(app::insertYear(notice, year), expected);
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
