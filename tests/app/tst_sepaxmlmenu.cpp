// "Datei" → "SEPA-XML Export EU Überweisungen...": the selected records or
// the whole SEPA list as a credit transfer file (validated against the
// payment schema and read back), the execution date dialog, and the error
// boxes of refused records and of a file that cannot be written.
#include "application.h"
#include "listtestsupport.h"
#include "printjournal.h"
#include "xmlschema.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>

using namespace apptest;
using namespace listtest;

namespace {

// Both paths come from macros the build has to define as string literals; without them this file
// does not compile.
const QString kSchema = QStringLiteral(TALONIX_PAIN_SCHEMA);
const QString kGermanSchema = QStringLiteral(TALONIX_PAIN_GBIC_SCHEMA);

// A SEPA record of the originator Hans Huber (Commerzbank).
std::vector<std::string> transfer(const std::string &payee, const std::string &iban, const std::string &amount,
                                  const std::string &purpose, const std::string &currency = "EUR")
{
    // The originator's IBAN is not stored whole but in parts: country DE, check digits 89, bank
    // code 37040044 and account 0532013000 give the DE89370400440532013000 the export test expects
    // in the file. Texts outside ASCII are passed in as Latin-1 bytes, such as \xfc for ü.
    return {payee, iban, "", "", currency, amount, purpose, "", "Hans Huber", "0532013000", "37040044",
            "Commerzbank", "16.12.2026", "DE", "89", "COBADEFFXXX"};
}

// Inside the date dialog: sets the date and presses "OK"; true when the
// dialog closed accepted.
bool pressOk(QDialog &dialog, QDate date)
{
    // The controls are found by object name. If one is missing the result is false, so a renamed
    // control shows up as a rejected dialog and not as a crash.
    auto *edit = dialog.findChild<QDateEdit *>(u"DateEdit1"_qs);
    auto *ok = dialog.findChild<QPushButton *>(u"BitBtnXP1"_qs);
    if (!edit || !ok)
        return false;
    // An invalid date, QDate(), means: leave the date the dialog already shows.
    if (date.isValid())
        edit->setDate(date);
    // click() runs the button's handler before it returns, so the result can be read on the next
    // line. When the dialog refuses the date, it has not been accepted and the answer is false.
    ok->click();
    return dialog.result() == QDialog::Accepted;
}

} // namespace

// Each test follows one order: start() with the records, then a ScriptedUser and, where a file may
// be asked for, a FileAnswer as local objects, then trigger(). The export runs to its end inside
// trigger(), so whatever answers its dialogs must exist before, and what they recorded is compared
// afterwards.
class TestSepaXmlMenu : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void entryOfTheFileMenu();
    void exportsTheSelectionOrTheWholeList_data();
    void exportsTheSelectionOrTheWholeList();
    void pastDateIsRefusedAndTheDialogStaysOpen();
    void typedExecutionDate();
    void instantTransfersInTheBasicCharacterSet();
    void refusedRecordsAreNamedBeforeAnythingIsAsked();
    void cancelledDialogsWriteNothing_data();
    void cancelledDialogsWriteNothing();
    void failuresShowTheErrorBox_data();
    void failuresShowTheErrorBox();

private:
    Program &start(const RecordTexts &records);
    void trigger() const;

    // The sandbox is declared before the program, so it is also destroyed after it, should
    // cleanup() not have reset them.
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<Program> m_program;
};

void TestSepaXmlMenu::init()
{
    // Qt Test calls this before every test and every data row, so no row sees files or journal
    // lines of an earlier one.
    m_sandbox = std::make_unique<Sandbox>();
}

void TestSepaXmlMenu::cleanup()
{
    // The program was built on a reference to the sandbox, so it has to go first.
    m_program.reset();
    m_sandbox.reset();
}

Program &TestSepaXmlMenu::start(const RecordTexts &records)
{
    // The records must be on disk before the program is built, because its list is filled from
    // that file at the start.
    writeRecordFile(*m_sandbox, Kind::Sepa, records);
    m_program = std::make_unique<Program>(*m_sandbox); // German formats: decimal comma
    m_program->showTab(Kind::Sepa);
    return *m_program;
}

void TestSepaXmlMenu::trigger() const
{
    auto *action = m_program->form().findChild<QAction *>(u"SEPAXMLExportEUberweisungen1"_qs);
    // QVERIFY returns from this helper only. The calling test runs on and reports further failures
    // of its own.
    QVERIFY(action);
    action->trigger();
}

void TestSepaXmlMenu::entryOfTheFileMenu()
{
    start({});
    auto *menu = m_program->form().findChild<QMenu *>(u"DateiMenu"_qs);
    QVERIFY(menu);
    QStringList captions;
    for (const QAction *a : menu->actions())
        captions << a->text();
    // The captions are joined into the failure message, so a renamed entry can be read off the
    // log.
    QVERIFY2(captions.contains(u"SEPA-XML Export EU Überweisungen..."_qs), qPrintable(captions.join(u'|')));
}

void TestSepaXmlMenu::exportsTheSelectionOrTheWholeList_data()
{
    // Names and amounts are given as the file writes them, with a decimal point and without the
    // accents of "Société"; scope and written are given as the user reads them, with a decimal
    // comma and a dot for thousands.
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("scope"); // what the date dialog says
    QTest::addColumn<QString>("written"); // what the status line says after
    // The sum is 1234.56 + 7.00 + 0.99 = 1242.55.
    QTest::newRow("none selected: every row")
        << QList<int>{} << QStringList{u"Müller"_qs, u"Berg"_qs, u"Societe"_qs}
        << QStringList{u"1234.56"_qs, u"7.00"_qs, u"0.99"_qs} << u"1242.55"_qs
        << u"Es werden 3 Überweisungen über 1.242,55 EUR geschrieben, alle Zeilen der Liste."_qs
        << u"SEPA-XML mit 3 Überweisungen über 1.242,55 EUR geschrieben."_qs;
    // The rows are selected as 2, 0 but expected as Müller, Societe: list order counts, not the
    // order of selection. Sum: 1234.56 + 0.99 = 1235.55.
    QTest::newRow("first and last selected") << QList<int>{2, 0} << QStringList{u"Müller"_qs, u"Societe"_qs}
                                             << QStringList{u"1234.56"_qs, u"0.99"_qs} << u"1235.55"_qs
                                             << u"Es werden 2 Überweisungen über 1.235,55 EUR geschrieben, die "
                                                u"ausgewählten Zeilen."_qs
                                             << u"SEPA-XML mit 2 Überweisungen über 1.235,55 EUR geschrieben."_qs;
    // A single transfer has its own wording in the singular, in the dialog as in the status line.
    QTest::newRow("one selected") << QList<int>{1} << QStringList{u"Berg"_qs} << QStringList{u"7.00"_qs}
                                  << u"7.00"_qs
                                  << u"Es wird 1 Überweisung über 7,00 EUR geschrieben, die ausgewählte Zeile."_qs
                                  << u"SEPA-XML mit 1 Überweisung über 7,00 EUR geschrieben."_qs;
}

// The date dialog with the next bank working day, the save dialog for an
// XML file, then the file of the chosen records in list order.
void TestSepaXmlMenu::exportsTheSelectionOrTheWholeList()
{
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, names);
    QFETCH(QStringList, amounts);
    QFETCH(QString, sum);
    QFETCH(QString, scope);
    QFETCH(QString, written);
    // The three amounts are typed differently on purpose: "1.234,56" with a thousands dot, "7"
    // without decimals and "0,99". The file must hold 1234.56, 7.00 and 0.99.
    start({transfer("M\xfcller", "AT611904300234573201", "1.234,56", "Rechnung 1"),
           transfer("Berg", "NL91ABNA0417164300", "7", "Miete"),
           transfer("Soci\xe9t\xe9", "FR1420041010050500013M02606", "0,99", "Abo")});
    selectRows(m_program->list(Kind::Sepa), selected);

    const QString target = m_sandbox->path(u"bank.xml"_qs);
    ScriptedUser user;
    FileAnswer answer{target};
    QDate suggested;
    QString shownScope;
    // The handler runs inside trigger() and must return an int, so the QCOMPARE and QVERIFY
    // macros, which return nothing, cannot be used in it. It stores what it sees in the locals
    // captured by reference, and the test compares them later.
    user.onDialog = [&](QDialog &dialog) {
        if (auto *edit = dialog.findChild<QDateEdit *>(u"DateEdit1"_qs))
            suggested = edit->date();
        if (auto *label = dialog.findChild<QLabel *>(u"Label2"_qs))
            shownScope = label->text();
        return pressOk(dialog, QDate()) ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    trigger();
    QCOMPARE(user.dialogTitles, QStringList{u"SEPA-XML Export"_qs});
    QCOMPARE(shownScope, scope);
    QCOMPARE(user.questions.size(), std::size_t(0));
    const QDate today = QDate::currentDate();
    // No fixed day can be expected, as the test runs on any date. Five days leave room for Easter:
    // from Maundy Thursday the next bank working day is Tuesday. Days count from Monday = 1, so
    // below Saturday means Monday to Friday. If the date field was not found, the invalid date
    // already fails the first comparison.
    QVERIFY2(suggested > today && suggested <= today.addDays(5) && suggested.dayOfWeek() < Qt::Saturday,
             qPrintable(suggested.toString(Qt::ISODate)));

    QCOMPARE(answer.questions.size(), std::size_t(1));
    const ui::FileQuestion &q = answer.questions.front();
    QCOMPARE(q.mode, ui::FileQuestion::Mode::Save);
    QCOMPARE(q.filter, u"SEPA-XML Dateien (*.xml)"_qs);
    QCOMPARE(q.defaultSuffix, u"xml"_qs);
    QVERIFY(q.confirmOverwrite);
    QCOMPARE(q.parent, &m_program->form());

    // An empty string means that the file fits the schema.
    QCOMPARE(testxml::schemaErrors(target, kSchema), QString());
    const QByteArray xml = readAll(target);
    QCOMPARE(testxml::textsAt(xml, u"Cdtr/Nm"_qs), names);
    QCOMPARE(testxml::textsAt(xml, u"Amt/InstdAmt"_qs), amounts);
    // One sum and one count are expected in the group header, whatever the number of transfers.
    QCOMPARE(testxml::textsAt(xml, u"GrpHdr/CtrlSum"_qs), QStringList{sum});
    QCOMPARE(testxml::textsAt(xml, u"GrpHdr/NbOfTxs"_qs), QStringList{QString::number(names.size())});
    QCOMPARE(testxml::textsAt(xml, u"ReqdExctnDt/Dt"_qs), QStringList{suggested.toString(Qt::ISODate)});
    // The list has a single element although up to three transfers are written: they share the
    // originator, who is therefore named once.
    QCOMPARE(testxml::textsAt(xml, u"DbtrAcct/Id/IBAN"_qs), QStringList{u"DE89370400440532013000"_qs});
    QCOMPARE(testxml::textsAt(xml, u"DbtrAgt/FinInstnId/BICFI"_qs), QStringList{u"COBADEFFXXX"_qs});
    QCOMPARE(m_program->form().findChild<QLabel *>(u"StatusLabel"_qs)->text(), written);
    // The journal has a line for each transfer of the file, in its order.
    const journal::JournalContents noted = journal::readJournal(m_sandbox->dataFolder());
    QCOMPARE(noted.error, QString());
    QStringList notedNames, notedAmounts;
    for (const journal::Entry &e : noted.entries) {
        QCOMPARE(e.what, journal::Output::SepaXml);
        QCOMPARE(e.target, target);
        notedNames << e.payee;
        notedAmounts << e.amount;
    }
    // The journal names the payee as stored, the file in the banks' letters.
    QStringList storedNames = names;
    storedNames.replaceInStrings(u"Societe"_qs, u"Société"_qs);
    QCOMPARE(notedNames, storedNames);
    QStringList commaAmounts = amounts;
    // The journal writes the amounts with a comma but without the thousands dot: "1.234,56" in the
    // list is 1234.56 in the file and 1234,56 here.
    commaAmounts.replaceInStrings(u"."_qs, u","_qs);
    QCOMPARE(notedAmounts, commaAmounts);
    // The selection is left as it was.
    QCOMPARE(listtest::selectedRows(m_program->list(Kind::Sepa)), [&] {
        QList<int> rows = selected;
        // selectedRows() is compared in ascending order, so the chosen rows 2, 0 have to be sorted
        // to 0, 2 first.
        std::sort(rows.begin(), rows.end());
        return rows;
    }());
}

// Both switches of the dialog: every block asks for an instant transfer,
// the texts are in the basic character set, and one information box names
// what that changed.
void TestSepaXmlMenu::instantTransfersInTheBasicCharacterSet()
{
    // The literal is split after \xdf because a hex escape takes in every hex digit that follows;
    // unsplit, the "e" would become part of the character code.
    start({transfer("M\xfcller & S\xf6hne", "AT611904300234573201", "5", "Stra\xdf" "e 1"),
           transfer("Berg", "NL91ABNA0417164300", "7", "Miete")});
    const QString target = m_sandbox->path(u"bank.xml"_qs);
    ScriptedUser user(QMessageBox::Ok);
    FileAnswer answer{target};
    // False until the handler has found both switches, unchecked and with the right captions, so
    // the check after trigger() also fails if the dialog never opened.
    bool offAtFirst = false;
    user.onDialog = [&](QDialog &dialog) {
        auto *instant = dialog.findChild<QCheckBox *>(u"InstantCheck"_qs);
        auto *basic = dialog.findChild<QCheckBox *>(u"BasicCharsCheck"_qs);
        if (!instant || !basic)
            return int(QDialog::Rejected);
        offAtFirst = !instant->isChecked() && !basic->isChecked() && instant->text() == u"Echtzeitüberweisung"_qs
                     && basic->text() == u"Nur Grundzeichensatz der Banken"_qs;
        instant->setChecked(true);
        basic->setChecked(true);
        return pressOk(dialog, QDate()) ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    trigger();
    QVERIFY(offAtFirst);
    QCOMPARE(testxml::schemaErrors(target, kSchema), QString());
    // With both switches on, the file has to satisfy the second schema as well as the first.
    QCOMPARE(testxml::schemaErrors(target, kGermanSchema), QString());
    const QByteArray xml = readAll(target);
    // One code for two transfers: both stand in the same payment block, and the code belongs to
    // the block.
    QCOMPARE(testxml::textsAt(xml, u"PmtTpInf/LclInstrm/Cd"_qs), QStringList{u"INST"_qs});
    // Here ü becomes ue, ö becomes oe and & becomes +; in the purpose below, ß becomes SS. "Berg"
    // and "Miete" need no change and so are absent from the box.
    QCOMPARE(testxml::textsAt(xml, u"Cdtr/Nm"_qs), (QStringList{u"Mueller + Soehne"_qs, u"Berg"_qs}));
    QCOMPARE(testxml::textsAt(xml, u"RmtInf/Ustrd"_qs), (QStringList{u"StraSSe 1"_qs, u"Miete"_qs}));
    QCOMPARE(user.questions.size(), std::size_t(1));
    QCOMPARE(user.questions[0].icon, QMessageBox::Information);
    QCOMPARE(user.questions[0].text, u"Im Grundzeichensatz der Banken geschrieben:\n"
                                     "Zeile 1: „Müller & Söhne“ → „Mueller + Soehne“\n"
                                     "Zeile 1: „Straße 1“ → „StraSSe 1“"_qs);
}

void TestSepaXmlMenu::pastDateIsRefusedAndTheDialogStaysOpen()
{
    start({transfer("Berg", "NL91ABNA0417164300", "7", "Miete")});
    const QString target = m_sandbox->path(u"bank.xml"_qs);
    ScriptedUser user(QMessageBox::Ok);
    FileAnswer answer{target};
    const QDate yesterday = QDate::currentDate().addDays(-1);
    // Starts as true, so a dialog that never opened fails the check below.
    bool acceptedInThePast = true;
    user.onDialog = [&](QDialog &dialog) {
        // The error box is answered while the first press is still running. The second press goes
        // to the same dialog and can only succeed if the refusal left it open.
        acceptedInThePast = pressOk(dialog, yesterday);
        return pressOk(dialog, QDate(2099, 1, 2)) ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    trigger();
    QVERIFY(!acceptedInThePast);
    // One box in all: the first press raised it, the second date passed without one.
    QCOMPARE(user.questions.size(), std::size_t(1));
    QCOMPARE(user.questions[0].icon, QMessageBox::Critical);
    QCOMPARE(user.questions[0].caption, u"Fehler: Falsche Eingabe"_qs);
    QCOMPARE(user.questions[0].text, QStringLiteral("Das Ausführungsdatum %1 liegt in der Vergangenheit.")
                                         .arg(yesterday.toString(u"dd.MM.yyyy"_qs)));
    QCOMPARE(testxml::textsAt(readAll(target), u"ReqdExctnDt/Dt"_qs), QStringList{u"2099-01-02"_qs});
}

// An execution date typed over the field's text, not chosen in the
// calendar, is the one written.
void TestSepaXmlMenu::typedExecutionDate()
{
    start({transfer("Berg", "NL91ABNA0417164300", "7", "Miete")});
    const QString target = m_sandbox->path(u"bank.xml"_qs);
    ScriptedUser user(QMessageBox::Ok);
    FileAnswer answer{target};
    user.onDialog = [&](QDialog &dialog) {
        auto *edit = dialog.findChild<QDateEdit *>(u"DateEdit1"_qs);
        if (!edit)
            return int(QDialog::Rejected);
        // The date field edits its text in an inner line edit. Selecting all of it makes the typed
        // keys replace the old date instead of mixing with it.
        edit->findChild<QLineEdit *>()->selectAll();
        QTest::keyClicks(edit, u"2.1.2099"_qs);
        // Return completes the typed text. pressOk() is then given no date, as setting one would
        // overwrite what was typed. The day and month without leading zeros must still be read as
        // 2 January 2099.
        QTest::keyClick(edit, Qt::Key_Return);
        return pressOk(dialog, QDate()) ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    trigger();
    QCOMPARE(user.questions.size(), std::size_t(0));
    QCOMPARE(testxml::textsAt(readAll(target), u"ReqdExctnDt/Dt"_qs), QStringList{u"2099-01-02"_qs});
}

// One error box names every record that cannot go in, rows counted from 1
// as the list shows them; no dialog, no file.
void TestSepaXmlMenu::refusedRecordsAreNamedBeforeAnythingIsAsked()
{
    // The first record is valid, the second fails by its currency, the third by amount and IBAN at
    // once: AT62 in place of AT61 breaks the check digits. One bad record is enough to keep the
    // good one from being written.
    start({transfer("Gut", "AT611904300234573201", "1", ""),
           transfer("Meier", "AT611904300234573201", "1", "", "USD"),
           transfer("Schulz", "AT621904300234573201", "12a", "")});
    ScriptedUser user(QMessageBox::Ok);
    // No file may be asked for here; the answer is set up so that a question would be counted.
    FileAnswer answer{m_sandbox->path(u"bank.xml"_qs)};
    trigger();
    QCOMPARE(user.dialogTitles, QStringList());
    QCOMPARE(answer.questions.size(), std::size_t(0));
    QCOMPARE(user.questions.size(), std::size_t(1));
    QCOMPARE(user.questions[0].icon, QMessageBox::Critical);
    QCOMPARE(user.questions[0].caption, ui::programName());
    // Each refused record has its own line, and several reasons within it are separated by a
    // semicolon. The valid row 1 is not mentioned.
    QCOMPARE(user.questions[0].text,
             u"Die SEPA-XML-Datei wurde nicht geschrieben. Diese Überweisungen können so nicht hinein:\n"
             "Zeile 2 (Meier): Währung „USD“ (nur EUR ist möglich)\n"
             "Zeile 3 (Schulz): Betrag „12a“ ist keine Zahl; IBAN des Empfängers „AT621904300234573201“ "
             "ungültig: Prüfziffer falsch"_qs);
    QVERIFY(!QFile::exists(m_sandbox->path(u"bank.xml"_qs)));
}

void TestSepaXmlMenu::cancelledDialogsWriteNothing_data()
{
    QTest::addColumn<bool>("dateCancelled");
    QTest::newRow("date dialog cancelled") << true;
    QTest::newRow("save dialog cancelled") << false;
}

void TestSepaXmlMenu::cancelledDialogsWriteNothing()
{
    QFETCH(bool, dateCancelled);
    start({transfer("Berg", "NL91ABNA0417164300", "7", "Miete")});
    // Listed after start(), so files the program creates on starting are already included. The
    // listing covers the root folder itself, not its subfolders.
    const QStringList before = QDir(m_sandbox->root()).entryList(QDir::Files | QDir::Hidden);
    ScriptedUser user;
    // An empty file name is the answer of a user who cancels the save dialog.
    FileAnswer answer{QString()};
    user.onDialog = [&](QDialog &dialog) {
        if (dateCancelled) {
            dialog.findChild<QPushButton *>(u"BitBtnXP2"_qs)->click();
            return dialog.result();
        }
        return pressOk(dialog, QDate()) ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    trigger();
    QCOMPARE(user.dialogTitles.size(), 1);
    // The date is asked for first, so cancelling there means the save dialog is never reached.
    QCOMPARE(answer.questions.size(), std::size_t(dateCancelled ? 0 : 1));
    QCOMPARE(user.questions.size(), std::size_t(0));
    QCOMPARE(QDir(m_sandbox->root()).entryList(QDir::Files | QDir::Hidden), before);
}

void TestSepaXmlMenu::failuresShowTheErrorBox_data()
{
    QTest::addColumn<bool>("emptyList");
    // The %1 stays open in the data because the sandbox, and with it the target path, is new for
    // each row; the test fills it in. The second message ends at the colon, since the reason after
    // it is not compared.
    QTest::addColumn<QString>("message"); // the start of the box's text
    QTest::newRow("empty list") << true
                                << u"Die Liste der EU Überweisungen ist leer; es wurde keine SEPA-XML-Datei geschrieben."_qs;
    QTest::newRow("folder missing") << false << u"Die Datei „%1“ konnte nicht geschrieben werden: "_qs;
}

void TestSepaXmlMenu::failuresShowTheErrorBox()
{
    QFETCH(bool, emptyList);
    QFETCH(QString, message);
    start(emptyList ? RecordTexts{} : RecordTexts{transfer("Berg", "NL91ABNA0417164300", "7", "Miete")});
    // The folder "fehlt" is never created, so the file cannot be opened for writing.
    const QString target = m_sandbox->path(u"fehlt/bank.xml"_qs);
    ScriptedUser user(QMessageBox::Ok);
    FileAnswer answer{target};
    user.onDialog = [&](QDialog &dialog) {
        return pressOk(dialog, QDate()) ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    trigger();
    QCOMPARE(user.questions.size(), std::size_t(1));
    QCOMPARE(user.questions[0].icon, QMessageBox::Critical);
    // arg() is applied only where there is a %1; on a text without a placeholder Qt would print a
    // warning.
    QVERIFY2(user.questions[0].text.startsWith(message.contains(u"%1"_qs) ? message.arg(target) : message),
             qPrintable(user.questions[0].text));
    QVERIFY(!QFile::exists(target));
    QVERIFY(m_program->form().isVisible()); // the program goes on
}

QTEST_MAIN(TestSepaXmlMenu)
#include "tst_sepaxmlmenu.moc"
