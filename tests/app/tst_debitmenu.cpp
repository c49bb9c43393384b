// The window's SEPA direct debit commands: "SEPA-XML Export Lastschriften..."
// (the dialog with count, sum, kind and collection date, the file validated
// against the German banks' schema and read back, the journal), the
// creditor and records refused before anything is asked, the mandate pages
// through the print preview into a PDF file, and "Alte Lastschriften
// umwandeln...".
#include "application.h"
#include "listtestsupport.h"
#include "recordbuilders.h"
#include "xmlschema.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>

using namespace apptest;
using namespace listtest;

namespace {

// Drives the main window's direct debit commands from outside and judges them by what they leave
// behind: the XML file, PDF pages, journal, settings and record files. Each test starts a fresh
// program on its own sandbox, seeded with a creditor and the three debits below. A ScriptedUser
// created before the command is triggered answers the message boxes and, through onDialog, works
// the controls of each dialog; FileAnswer supplies the file name. The callbacks copy what they see
// into local variables, which the test compares after the command has returned.
const QString kSchema = QStringLiteral(TALONIX_DEBIT_SCHEMA);

using testrecords::sepaDebit;

// The expected values in the tests hang on these three rows: 1.234,56 + 10 + 0,5 gives 1.245,06,
// and rows 0 and 2 alone give 1.235,06. Two rows are RCUR and one is FRST, so an export of all of
// them needs two payment blocks. "10" and "0,5" lack decimals on purpose of the checks for "10.00"
// and "0.50". The names are Windows-1252 bytes, as in the record file.
const std::vector<records::TSepaDebitRecord> kDebits{
    sepaDebit({"J\xfcrgen Wei\xdf", "DE02120300000000202051", "BYLADEM1001", "1.234,56", "Beitrag Januar",
               "Mitglied 17", "MANDAT-0017", "01.12.2026", "RCUR"}),
    sepaDebit({"Hans Meier", "DE12500105170648489890", "", "10", "Spende", "", "SPENDE (1)", "16.12.2026", "FRST"}),
    sepaDebit({"Eva Schulz", "AT611904300234573201", "BKAUATWW", "0,5", "", "", "E.1", "02.01.2020", "RCUR"})};

// Builds the settings file the window starts from. Only the creditor identifier varies, so it
// comes last and is joined on with its line end. The town is written as UTF-8 here, unlike the
// Windows-1252 names in the records.
QByteArray creditorSettings(const char *id)
{
    return QByteArray("[TMainForm]\nCreditorNameEdit_Text=Turnverein Kestrel e.V.\n"
                      "CreditorStreetEdit_Text=Am Sportplatz 7\nCreditorPostcodeEdit_Text=50667\n"
                      "CreditorTownEdit_Text=K\xc3\xb6ln\nCreditorCountryEdit_Text=DE\n"
                      "CreditorIbanEdit_Text=DE89370400440532013000\nCreditorBicEdit_Text=COBADEFFXXX\n"
                      "CreditorIdEdit_Text=")
           + id + "\n";
}

// Returns the text of a PDF file, one entry per page. pdftotext ends each page with a form feed,
// so three pages split into four entries, the last one being what follows the third feed. If the
// tool does not run, its output is empty and the split gives a single empty entry, which fails the
// callers' comparison of the page count before they index a page.
QStringList pdfText(const QString &pdf)
{
    QProcess p;
    p.start(u"pdftotext"_qs, {u"-layout"_qs, pdf, u"-"_qs});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
}

} // namespace

// Qt Test runs each private slot as a test, with init() before it and cleanup() after it. The
// tests call start() themselves, because some need another creditor identifier or further files in
// place before the window opens.
class TestDebitMenu : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void entriesOfTheFileMenu();
    void exportWithTheKindAndDateChosen();
    void exportOfTheSelectedRows();
    void tooEarlyDateKeepsTheDialogOpen();
    void refusedCreditorIsNamedBeforeAnythingIsAsked();
    void mandatePagesThroughThePreview();
    void prenotificationDueDateAndPages();
    void noticePeriodKeptForTheNextTime();
    void oldDebitsConverted();

private:
    // The default identifier has correct check digits; a test passes another one to have the
    // creditor refused.
    void start(const char *creditorId = "DE98ZZZ09999999999");
    // Finds the action by its object name, not its caption. QVERIFY leaves a function with a plain
    // return, so this helper has to return void, and a missing action ends only the helper: the
    // test is marked as failed, but its next lines still run.
    void trigger(const char *action) const
    {
        auto *a = m_program->form().findChild<QAction *>(QLatin1String(action));
        QVERIFY(a);
        a->trigger();
    }
    QString path(const QString &name) const { return m_sandbox->path(name); }

    // The sandbox is declared before the program, so that the program is destroyed first if the
    // members go down with the object.
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<Program> m_program;
};

void TestDebitMenu::init()
{
    m_sandbox = std::make_unique<Sandbox>();
}

void TestDebitMenu::cleanup()
{
    // The window goes before the sandbox whose folders it was started on.
    m_program.reset();
    m_sandbox.reset();
}

void TestDebitMenu::start(const char *creditorId)
{
    // Settings and records have to be on disk before the Program is made, since the window takes
    // the creditor and the list from them as it starts.
    QDir().mkpath(m_sandbox->configHome() + u"/talonix"_qs);
    m_sandbox->write(m_sandbox->configHome() + u"/talonix/talonix.conf"_qs, creditorSettings(creditorId).toStdString());
    m_sandbox->write(m_sandbox->dataFolder() + u"personen24neu.dat"_qs, testrecords::sepaDebitFile(kDebits).toStdString());
    m_program = std::make_unique<Program>(*m_sandbox); // German formats: decimal comma
}

void TestDebitMenu::entriesOfTheFileMenu()
{
    start();
    auto *menu = m_program->form().findChild<QMenu *>(u"DateiMenu"_qs);
    QVERIFY(menu);
    QStringList captions;
    for (const QAction *a : menu->actions())
        captions << a->text();
    // The list is searched for whole captions, so a changed ellipsis or word fails here; the
    // message then shows the captions the menu does have.
    for (const QString &entry : {u"SEPA-XML Export Lastschriften..."_qs, u"Lastschriftmandat drucken..."_qs,
                                 u"Vorabankündigung drucken..."_qs, u"Alte Lastschriften umwandeln..."_qs})
        QVERIFY2(captions.contains(entry), qPrintable(captions.join(u'|')));
    // The papers and the conversion also below the tab's list.
    for (const auto &[name, caption] :
         {std::pair{"LastschriftmandatBtn", u"Lastschriftmandat drucken..."_qs},
          std::pair{"VorabankuendigungBtn", u"Vorabankündigung drucken..."_qs},
          std::pair{"AlteLastschriftenBtn", u"Alte Lastschriften umwandeln..."_qs}}) {
        auto *button = m_program->form().findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(button, name);
        QCOMPARE(button->text(), caption);
    }
}

// Every debit of the list; the dialog proposes the earliest collection date
// with CORE chosen; B2B and a holiday chosen, the note says where it moves.
void TestDebitMenu::exportWithTheKindAndDateChosen()
{
    start();
    const QString target = path(u"lastschriften.xml"_qs);
    ScriptedUser user;
    FileAnswer answer{target};
    QString scope, note;
    QDate proposed;
    bool coreFirst = false;
    // Stands in for the user while the dialog is open and returns its result. The lambda returns
    // an int, so QVERIFY cannot be used in it; if a control is missing it gives up with Rejected,
    // and the scope text, still empty, fails the comparison below.
    user.onDialog = [&](QDialog &dialog) {
        auto *date = dialog.findChild<QDateEdit *>(u"DateEdit"_qs);
        auto *b2b = dialog.findChild<QRadioButton *>(u"B2BRadio"_qs);
        auto *core = dialog.findChild<QRadioButton *>(u"CoreRadio"_qs);
        if (!date || !b2b || !core)
            return int(QDialog::Rejected);
        scope = dialog.findChild<QLabel *>(u"ScopeLabel"_qs)->text();
        // The proposals are read before anything is changed, or they would show the test's own
        // choices.
        proposed = date->date();
        coreFirst = core->isChecked() && core->text() == u"Basislastschrift (CORE)"_qs
                    && b2b->text() == u"Firmenlastschrift (B2B)"_qs;
        b2b->setChecked(true);
        date->setDate(QDate(2030, 12, 25)); // 25 and 26 December are no TARGET2 days
        // Read after the date is set, since the note depends on it. 25 December 2030 is a
        // Wednesday, so with the 26th closed too the collection moves to Friday the 27th.
        note = dialog.findChild<QLabel *>(u"NoteLabel"_qs)->text();
        dialog.findChild<QPushButton *>(u"OkBtn"_qs)->click();
        return dialog.result();
    };
    trigger("SEPAXMLExportLastschriften1");
    QCOMPARE(user.dialogTitles, QStringList{u"SEPA-XML Export Lastschriften"_qs});
    QCOMPARE(user.questions.size(), std::size_t(0));
    QCOMPARE(scope, u"Es werden 3 Lastschriften über 1.245,06 EUR geschrieben, alle der Liste."_qs);
    QVERIFY(coreFirst);
    const QDate today = QDate::currentDate();
    // The proposal depends on the day the test runs, so only a range can be checked. The longest
    // closure, Good Friday to Easter Monday, turns today + 2 into today + 6, which still fits
    // within eight days.
    QVERIFY2(proposed >= today.addDays(2) && proposed <= today.addDays(8) && proposed.dayOfWeek() < Qt::Saturday,
             qPrintable(proposed.toString(Qt::ISODate)));
    QCOMPARE(note, u"Der 25.12.2030 ist kein Bankarbeitstag (TARGET2); die Lastschriften werden am 27.12.2030 "
                   "eingezogen."_qs);
    QCOMPARE(answer.questions.size(), std::size_t(1));
    QCOMPARE(answer.questions[0].filter, u"SEPA-XML Dateien (*.xml)"_qs);

    // An empty string means that the schema found no errors. The schema's path comes from a macro,
    // which has to expand to a string literal for QStringLiteral to accept it.
    QCOMPARE(testxml::schemaErrors(target, kSchema), QString());
    const QByteArray x = readAll(target);
    // One value per payment block: the first holds the RCUR debits, the second the FRST one. Both
    // carry the kind chosen and the date moved to the 27th.
    QCOMPARE(testxml::textsAt(x, u"PmtTpInf/LclInstrm/Cd"_qs), (QStringList{u"B2B"_qs, u"B2B"_qs}));
    QCOMPARE(testxml::textsAt(x, u"PmtTpInf/SeqTp"_qs), (QStringList{u"RCUR"_qs, u"FRST"_qs}));
    QCOMPARE(testxml::textsAt(x, u"PmtInf/ReqdColltnDt"_qs), (QStringList{u"2030-12-27"_qs, u"2030-12-27"_qs}));
    QCOMPARE(testxml::textsAt(x, u"GrpHdr/CtrlSum"_qs), QStringList{u"1245.06"_qs});
    // The amounts follow the blocks, not the list: rows 0 and 2 (RCUR) come first, then row 1
    // (FRST) with 10.00.
    QCOMPARE(testxml::textsAt(x, u"DrctDbtTxInf/InstdAmt"_qs), (QStringList{u"1234.56"_qs, u"0.50"_qs, u"10.00"_qs}));
    QCOMPARE(testxml::textsAt(x, u"InitgPty/Nm"_qs), QStringList{u"Turnverein Kestrel e.V."_qs});
    QCOMPARE(testxml::textsAt(x, u"CdtrSchmeId/Id/PrvtId/Othr/Id"_qs).value(0), u"DE98ZZZ09999999999"_qs);
    const QString journal = QString::fromUtf8(readAll(m_sandbox->dataFolder() + u"druckprotokoll.txt"_qs));
    // The journal gets one line per debit, not one per file.
    QCOMPARE(journal.count(u"\tsepa-xml-debit\t"_qs), 3);
    QCOMPARE(m_program->form().findChild<QLabel *>(u"StatusLabel"_qs)->text(),
             u"SEPA-XML mit 3 Lastschriften über 1.245,06 EUR geschrieben."_qs);
}

// Rows selected in the list: only those, in list order, and the dialog
// says so.
void TestDebitMenu::exportOfTheSelectedRows()
{
    start();
    auto *list = m_program->form().findChild<QTreeView *>(u"ListView4"_qs);
    QVERIFY(list);
    // Selected in reverse, so that the names below show the list's order to be used and not the
    // order of selection.
    selectRows(list, {2, 0});
    const QString target = path(u"auswahl.xml"_qs);
    ScriptedUser user;
    FileAnswer answer{target};
    QString scope;
    user.onDialog = [&](QDialog &dialog) {
        scope = dialog.findChild<QLabel *>(u"ScopeLabel"_qs)->text();
        dialog.findChild<QPushButton *>(u"OkBtn"_qs)->click();
        return dialog.result();
    };
    trigger("SEPAXMLExportLastschriften1");
    QCOMPARE(scope, u"Es werden 2 Lastschriften über 1.235,06 EUR geschrieben, die ausgewählten Zeilen."_qs);
    QCOMPARE(testxml::schemaErrors(target, kSchema), QString());
    QCOMPARE(testxml::textsAt(readAll(target), u"Dbtr/Nm"_qs), (QStringList{u"Jürgen Weiß"_qs, u"Eva Schulz"_qs}));
    // Rows 0 and 2 are both RCUR, so there is a single block. It says CORE because the dialog's
    // first choice is left as it is.
    QCOMPARE(testxml::textsAt(readAll(target), u"PmtTpInf/LclInstrm/Cd"_qs), QStringList{u"CORE"_qs});
    QCOMPARE(m_program->form().findChild<QLabel *>(u"StatusLabel"_qs)->text(),
             u"SEPA-XML mit 2 Lastschriften über 1.235,06 EUR geschrieben."_qs);
}

void TestDebitMenu::tooEarlyDateKeepsTheDialogOpen()
{
    start();
    const QString target = path(u"x.xml"_qs);
    ScriptedUser user(QMessageBox::Ok);
    FileAnswer answer{target};
    const QDate today = QDate::currentDate();
    // Minus one is no dialog result, so the comparison with Rejected also proves that the callback
    // got as far as the first click.
    int refusedAt = -1;
    user.onDialog = [&](QDialog &dialog) {
        auto *date = dialog.findChild<QDateEdit *>(u"DateEdit"_qs);
        auto *ok = dialog.findChild<QPushButton *>(u"OkBtn"_qs);
        // One day ahead is below the earliest date the dialog takes. The refused click must not
        // accept the dialog, so its result stays Rejected and the same dialog can be corrected and
        // confirmed.
        date->setDate(today.addDays(1));
        ok->click();
        refusedAt = dialog.result();
        date->setDate(QDate(2030, 6, 3));
        ok->click();
        return dialog.result();
    };
    trigger("SEPAXMLExportLastschriften1");
    QCOMPARE(refusedAt, int(QDialog::Rejected));
    // Exactly one message: the second click, with a Monday that is a bank working day, goes
    // through without another, and the file carries that date unmoved.
    QCOMPARE(user.questions.size(), std::size_t(1));
    QCOMPARE(user.questions[0].caption, u"Fehler: Falsche Eingabe"_qs);
    QVERIFY2(user.questions[0].text.contains(u"ist zu früh"_qs), qPrintable(user.questions[0].text));
    QCOMPARE(testxml::textsAt(readAll(target), u"PmtInf/ReqdColltnDt"_qs).value(0), u"2030-06-03"_qs);
}

void TestDebitMenu::refusedCreditorIsNamedBeforeAnythingIsAsked()
{
    // Differs from the default identifier only in the check digits, 97 instead of 98, so nothing
    // else can be the cause of the refusal.
    start("DE97ZZZ09999999999");
    ScriptedUser user(QMessageBox::Ok);
    FileAnswer answer{path(u"x.xml"_qs)};
    trigger("SEPAXMLExportLastschriften1");
    // Neither the export dialog nor the file question may have appeared; the single message is all
    // the user sees.
    QCOMPARE(user.dialogTitles, QStringList());
    QCOMPARE(answer.questions.size(), std::size_t(0));
    QCOMPARE(user.questions.size(), std::size_t(1));
    QCOMPARE(user.questions[0].text, u"Die SEPA-XML-Datei der Lastschriften wurde nicht geschrieben.\n"
                                     "Gläubiger: Gläubiger-Identifikationsnummer „DE97ZZZ09999999999“ ungültig: "
                                     "Prüfziffer falsch"_qs);
    QVERIFY(!QFile::exists(path(u"x.xml"_qs)));
}

// The dialog, then the preview, whose pages go into a PDF file here: one
// mandate per debit, with the creditor and each debtor.
void TestDebitMenu::mandatePagesThroughThePreview()
{
    start();
    const QString pdf = path(u"mandate.pdf"_qs);
    ScriptedUser user(QMessageBox::Ok);
    user.onDialog = [&](QDialog &dialog) {
        // The callback runs for both dialogs. The preview is a QDialog too, so it is told apart
        // first, before the OK button of the other one is looked up.
        if (auto *preview = qobject_cast<QPrintPreviewDialog *>(&dialog)) {
            QPrinter *printer = preview->printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            // The preview is never really shown, so the signal is sent by hand to have the pages
            // painted. Format and file name have to be set on the printer before that. Rejected
            // then merely ends the preview, as the PDF file is already written.
            emit preview->paintRequested(printer);
            return int(QDialog::Rejected);
        }
        dialog.findChild<QPushButton *>(u"OkBtn"_qs)->click();
        return dialog.result();
    };
    m_program->form().findChild<QPushButton *>(u"LastschriftmandatBtn"_qs)->click();
    QCOMPARE(user.dialogTitles, (QStringList{u"Lastschriftmandat drucken"_qs, u"Lastschriftmandat"_qs}));
    QCOMPARE(user.questions.size(), std::size_t(0));
    const QStringList pages = pdfText(pdf);
    QCOMPARE(pages.size(), 4); // three pages and what follows the last form feed
    // The pages come in list order, whatever the sequence type of each debit.
    const QStringList debtors{u"Jürgen Weiß"_qs, u"Hans Meier"_qs, u"Eva Schulz"_qs};
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(pages[i].contains(u"SEPA-Lastschriftmandat"_qs), qPrintable(pages[i]));
        QVERIFY(pages[i].contains(u"Turnverein Kestrel e.V."_qs));
        QVERIFY(pages[i].contains(u"DE98ZZZ09999999999"_qs));
        QVERIFY2(pages[i].contains(debtors[i]), qPrintable(pages[i]));
    }
}

// The dialog proposes the first bank working day 14 days on, proposes again
// for a shorter period, refuses a day too early; the pages carry the due
// date chosen.
void TestDebitMenu::prenotificationDueDateAndPages()
{
    start();
    const QString pdf = path(u"vorab.pdf"_qs);
    ScriptedUser user(QMessageBox::Ok);
    const QDate today = QDate::currentDate();
    QDate proposed, proposedShorter;
    int tooEarly = -1;
    user.onDialog = [&](QDialog &dialog) {
        if (auto *preview = qobject_cast<QPrintPreviewDialog *>(&dialog)) {
            preview->printer()->setOutputFormat(QPrinter::PdfFormat);
            preview->printer()->setOutputFileName(pdf);
            emit preview->paintRequested(preview->printer());
            return int(QDialog::Rejected);
        }
        auto *due = dialog.findChild<QDateEdit *>(u"DueDateEdit"_qs);
        auto *days = dialog.findChild<QSpinBox *>(u"NoticeDaysEdit"_qs);
        auto *ok = dialog.findChild<QPushButton *>(u"OkBtn"_qs);
        if (!due || !days || !ok)
            return int(QDialog::Rejected);
        proposed = due->date();
        // Changing the period makes the dialog propose a new due date, so the date is read again
        // afterwards. From here on 5 days count, and today + 2 is refused with a message naming
        // those 5 days.
        days->setValue(5);
        proposedShorter = due->date();
        due->setDate(today.addDays(2));
        ok->click();
        tooEarly = dialog.result();
        due->setDate(QDate(2030, 6, 3)); // a Monday
        ok->click();
        return dialog.result();
    };
    m_program->form().findChild<QPushButton *>(u"VorabankuendigungBtn"_qs)->click();
    // Counted here: 14 (5) days on, then on past a weekend or a fixed holiday.
    const auto working = [](QDate d) {
        // Only the closing days with a fixed date. Good Friday and Easter Monday move from year to
        // year and are allowed for by the range in the loop below.
        const bool holiday = (d.month() == 1 && d.day() == 1) || (d.month() == 5 && d.day() == 1)
                             || (d.month() == 12 && (d.day() == 25 || d.day() == 26));
        return d.dayOfWeek() < 6 && !holiday;
    };
    for (const auto &[shown, days] : {std::pair{proposed, 14}, std::pair{proposedShorter, 5}}) {
        // Example: if today + 14 is a Saturday, the loop stops at the Monday, today + 16. If it is
        // Good Friday, the loop stops there, while the dialog goes on to Tuesday, four days later.
        QDate expected = today.addDays(days);
        while (!working(expected))
            expected = expected.addDays(1);
        // Good Friday and Easter Monday may move it on by up to four days more.
        QVERIFY2(shown >= expected && shown <= expected.addDays(4), qPrintable(shown.toString(Qt::ISODate)));
    }
    QCOMPARE(tooEarly, int(QDialog::Rejected));
    QCOMPARE(user.questions.size(), std::size_t(1));
    QCOMPARE(user.questions[0].caption, u"Fehler: Falsche Eingabe"_qs);
    QVERIFY2(user.questions[0].text.startsWith(QStringLiteral("Das Fälligkeitsdatum %1 liegt weniger als 5 Tage")
                                                   .arg(today.addDays(2).toString(u"dd.MM.yyyy"_qs))),
             qPrintable(user.questions[0].text));
    const QStringList pages = pdfText(pdf);
    QCOMPARE(pages.size(), 4);
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(pages[i].contains(u"Vorabankündigung Ihrer SEPA-Lastschrift"_qs), qPrintable(pages[i]));
        QVERIFY(pages[i].contains(u"03.06.2030"_qs));
    }
    // The amounts prove the page order: row 1 with its 10 euros is the second page here, although
    // the XML export puts it last. They are printed with two decimals even where the record has
    // none.
    QVERIFY(pages[0].contains(u"1.234,56 EUR"_qs));
    QVERIFY(pages[1].contains(u"10,00 EUR"_qs));
    QVERIFY(pages[2].contains(u"0,50 EUR"_qs));
}

// The pre-notification dialog starts from the stored notice period: 14 days
// at first; a period changed and cancelled is not kept, one confirmed is
// written into the main window's settings at once (beside the values
// there) and is where the dialog starts the next time, in a later run too.
void TestDebitMenu::noticePeriodKeptForTheNextTime()
{
    start();
    // Opens the dialog, notes the period it starts from and sets `days`.
    const auto open = [&](int days, bool confirm) {
        // Each opening has its own ScriptedUser, and minus one is returned if the dialog never
        // came up.
        int shown = -1;
        ScriptedUser user(QMessageBox::Ok);
        user.onDialog = [&](QDialog &dialog) {
            auto *spin = dialog.findChild<QSpinBox *>(u"NoticeDaysEdit"_qs);
            // After a confirmed dialog the callback is called again for the print preview, which
            // has no such field. It is rejected here, and the value noted from the first dialog
            // stays.
            if (!spin)
                return int(QDialog::Rejected);
            shown = spin->value();
            spin->setValue(days);
            if (!confirm)
                return int(QDialog::Rejected);
            // Set after the period, because a change of the period replaces the due date with a
            // new proposal. The date is far enough ahead for any period used here.
            dialog.findChild<QDateEdit *>(u"DueDateEdit"_qs)->setDate(QDate(2030, 6, 3)); // a Monday
            dialog.findChild<QPushButton *>(u"OkBtn"_qs)->click();
            return dialog.result();
        };
        m_program->form().findChild<QPushButton *>(u"VorabankuendigungBtn"_qs)->click();
        return shown;
    };
    const QString conf = m_sandbox->configHome() + u"/talonix/talonix.conf"_qs;
    // Reads the file anew at each call while the window is still open, which shows that the period
    // is written on confirming and not only when the program ends. A file that cannot be opened
    // gives an empty text.
    const auto stored = [&] {
        QFile f(conf);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    QCOMPARE(open(30, false), 14);
    QVERIFY(!stored().contains(u"NoticeDaysEdit"_qs));
    // Starts from 14 again, so the cancelled 30 was kept neither in the file nor in the window.
    QCOMPARE(open(21, true), 14);
    // The line ends on both sides pin the whole line: a value such as 210 or a longer key ending
    // in the same name would not match.
    QVERIFY2(stored().contains(u"\nNoticeDaysEdit_Value=21\n"_qs), qPrintable(stored()));
    QVERIFY(stored().contains(u"CreditorIdEdit_Text=DE98ZZZ09999999999"_qs));
    QCOMPARE(open(21, true), 21);

    // The first program has to end before the next one starts. Assigning alone would construct the
    // new window while the old one still exists and holds the data folder. start() is not used
    // again, since it would overwrite the settings file with one that has no period.
    m_program.reset();
    m_program = std::make_unique<Program>(*m_sandbox);
    QCOMPARE(open(7, false), 21);
}

void TestDebitMenu::oldDebitsConverted()
{
    // Written before start(), so that the old debit is in the list when the window opens. It has
    // an account number and a bank code but no mandate, which an old debit does not know.
    writeRecordFile(*m_sandbox, Kind::Debit,
                    {{"Hans Meier", "532013000", "37040044", "Commerzbank", "EUR", "12,50", "Beitrag", "2027", "Verein",
                      "", "", "", ""}});
    start();
    ScriptedUser user(QMessageBox::Yes);
    trigger("AlteLastschriftenUmwandeln1");
    // The question whether to convert and the report afterwards; the scripted Yes answers both.
    QCOMPARE(user.questions.size(), std::size_t(2));
    QCOMPARE(user.questions[0].text,
             u"Die alte Lastschrift als SEPA-Lastschrift anfügen? Die alten Lastschriften bleiben, wie sie sind."_qs);
    // "Zeile 1" is not the row in the new list, where the converted debit is the fourth. The
    // missing mandate data are reported, but do not stop the conversion.
    QCOMPARE(user.questions[1].text,
             u"1 alte Lastschrift wurde in eine SEPA-Lastschrift umgewandelt.\n"
             "Noch nicht bereit für eine SEPA-XML-Datei (Mandatsreferenz und Datum der Unterschrift eintragen):\n"
             "Zeile 1 (Hans Meier): keine Mandatsreferenz; kein Datum der Unterschrift"_qs);
    // Read back from disk, so that the check covers the saved file and not just the window's list.
    records::SepaDebitFile after;
    records::RecordFile file(m_sandbox->dataFolder() + u"personen24neu.dat"_qs);
    QCOMPARE(file.load(after).status, records::LoadStatus::Loaded);
    QCOMPARE(after.records.size(), kDebits.size() + 1);
    // New debits are appended, so the converted one is the last, after the three of kDebits.
    const records::TSepaDebitRecord &added = after.records.back();
    QCOMPARE(QByteArray(added.Empf.view().data(), qsizetype(added.Empf.view().size())), QByteArray("Hans Meier"));
    // The IBAN is made from the old bank details: DE, check digits 89, bank code 37040044 and the
    // account 532013000 filled up with a zero to ten digits.
    QCOMPARE(QByteArray(added.IBAN.view().data(), qsizetype(added.IBAN.view().size())),
             QByteArray("DE89370400440532013000"));
    QCOMPARE(QByteArray(added.Preis.view().data(), qsizetype(added.Preis.view().size())), QByteArray("12,50"));
    // The mandate reference stays empty rather than being made up; the user has to enter it.
    QCOMPARE(QByteArray(added.Mandat.view().data(), qsizetype(added.Mandat.view().size())), QByteArray());
    QCOMPARE(m_program->form().findChild<QTreeView *>(u"ListView4"_qs)->model()->rowCount(),
             int(kDebits.size() + 1));
    // The old list stays.
    QCOMPARE(fileColumn(*m_sandbox, Kind::Debit, 0), QStringList{u"Hans Meier"_qs});
}

// Supplies main(). The class with Q_OBJECT is defined in this source file, so its moc output has
// to be included after it.
QTEST_MAIN(TestDebitMenu)
#include "tst_debitmenu.moc"
