// The print journal from the window: a line for every form printed and
// every GiroCode saved, and the question before printing a transfer again.
#include "apptestsupport.h"
#include "messageboxes.h"
#include "tjournalform.h"
#include "tmainform.h"
#include "windowprintsupport.h"

#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using Kind = app::TMainForm::FormKind;
using windowprint::fillScreen;
using windowprint::PrintDialogAnswer;
using windowprint::Program;

namespace {

// The journal's lines after its header, split at TAB.
QList<QStringList> journalLines(const Program &p)
{
    QFile f(p.sandbox().dataFolder() + u"druckprotokoll.txt"_qs);
    // A journal that can't be opened reads as no lines, so a count of 0 holds both for a file not
    // yet there and for one with nothing but its header.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> out;
    const QList<QByteArray> lines = f.readAll().split('\n');
    // Counting starts at 1 to leave out the header. The newline that ends the file gives an empty
    // last piece, which is dropped; empty fields inside a line stay, so an index such as 9 means
    // the same column in every line.
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            out << QString::fromUtf8(lines[i]).split(u'\t');
    return out;
}

} // namespace

// Each test starts a Program of its own, works its buttons and then reads the journal file back.
// The columns are, from 0: time, kind, payee, IBAN or account, bank code, amount, currency, two
// purposes, target, computer and user.
class PrintJournal : public QObject {
    Q_OBJECT
private slots:
    void printedFormAddsALine_data();
    void printedFormAddsALine();
    void printingAgainAsksWithNoAsDefault();
    void savedGiroCodeAddsALine();
    void journalDialogSearchesAndExports();
};

void PrintJournal::printedFormAddsALine_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("fields"); // kind, payee, IBAN or account, bank code, amount, currency, purposes
    QTest::newRow("domestic") << Kind::Domestic << u"PrintBtn"_qs
                              << QStringList{u"domestic"_qs, u"Straßenbau"_qs, u"532013000"_qs, u"37040044"_qs,
                                             u"12,50"_qs, u"EUR"_qs, u"Rechnung4711"_qs, u"Kunde12"_qs};
    QTest::newRow("debit") << Kind::Debit << u"BitBtnXP5"_qs
                           << QStringList{u"debit"_qs, u"Zahlmeier"_qs, u"532013000"_qs, u"37040044"_qs, u"12,50"_qs,
                                          u"EUR"_qs, u"Beitrag2026"_qs, u"Mitglied7"_qs};
    // This row ends at the currency, so the purposes of a SEPA form are not compared. The empty
    // fourth field is the bank code, which a line with an IBAN leaves blank.
    QTest::newRow("sepa") << Kind::Sepa << u"BitBtnXP3"_qs
                          << QStringList{u"sepa"_qs, u"Straßenbau"_qs, u"DE02120300000000202051"_qs, QString(),
                                         u"12,50"_qs, u"EUR"_qs};
}

void PrintJournal::printedFormAddsALine()
{
    QFETCH(Kind, kind);
    QFETCH(QString, button);
    QFETCH(QStringList, fields);
    Program p;
    QVERIFY(p.start());
    fillScreen(p, kind);
    QTemporaryDir out;
    apptest::ScriptedUser user;
    PrintDialogAnswer answer{out.filePath(u"seite.pdf"_qs)};
    // std::ref keeps the handler and the test on one object: the test sees the dialogs counted and
    // the handler sees `accept` changed further down. A copy would do neither.
    user.onDialog = std::ref(answer);
    p.click(button.toLatin1().constData());
    QCOMPARE(answer.dialogs, 1);
    // A first print finds nothing in the journal to ask about. The ternary keeps questions[0] from
    // being read on an empty list where the macro evaluates its message although the check holds.
    QVERIFY2(user.questions.empty(), user.questions.empty() ? "" : qPrintable(user.questions[0].text));
    const QList<QStringList> lines = journalLines(p);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].size(), 12);
    // mid(1, ...) steps over the time and takes as many fields as the row lists: 8 for domestic
    // and debit, 6 for sepa.
    QCOMPARE(lines[0].mid(1, fields.size()), fields);
    QCOMPARE(lines[0][9], answer.pdf);
    QCOMPARE(QDateTime::fromString(lines[0][0], u"yyyy-MM-dd HH:mm:ss"_qs).date(), QDate::currentDate());

    // a cancelled print dialog prints nothing and adds no line
    answer.accept = false;
    // With 0 days the line just written no longer brings up the question about printing again, so
    // this click gets as far as the print dialog that is to be cancelled.
    p.find<QSpinBox>(u"ReprintDaysEdit"_qs)->setValue(0);
    p.click(button.toLatin1().constData());
    QCOMPARE(answer.dialogs, 2);
    QCOMPARE(journalLines(p).size(), 1);
}

void PrintJournal::printingAgainAsksWithNoAsDefault()
{
    Program p;
    QVERIFY(p.start());
    fillScreen(p, Kind::Sepa);
    // The default of 90 days is what makes the print a moment ago count as a repeat further down;
    // with 0 no question would come.
    QCOMPARE(p.find<QSpinBox>(u"ReprintDaysEdit"_qs)->value(), 90);
    QTemporaryDir out;
    apptest::ScriptedUser user(QMessageBox::No);
    PrintDialogAnswer answer{out.filePath(u"seite.pdf"_qs)};
    user.onDialog = std::ref(answer);
    p.click("BitBtnXP3");
    QCOMPARE(answer.dialogs, 1);
    QVERIFY(user.questions.empty());

    // the same transfer again: one question, "Nein" the default; No prints nothing
    p.click("BitBtnXP3");
    QCOMPARE(user.questions.size(), std::size_t(1));
    // A reference into the list of questions, so it is read before the next click can add to that
    // list.
    const ui::Question &q = user.questions[0];
    QCOMPARE(q.text, u"„Straßenbau“ über 12,50 EUR wurde am %1 schon gedruckt. Noch einmal drucken?"_qs.arg(
                         QDate::currentDate().toString(u"dd.MM.yyyy"_qs)));
    QCOMPARE(q.caption, ui::programName());
    QCOMPARE(q.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(q.defaultButton, QMessageBox::No);
    // Still 1 from the first print: the question comes before the print dialog, and "Nein" keeps
    // the dialog from opening.
    QCOMPARE(answer.dialogs, 1);
    QCOMPARE(journalLines(p).size(), 1);

    // Yes prints it again
    user.answer(QMessageBox::Yes);
    p.click("BitBtnXP3");
    QCOMPARE(answer.dialogs, 2);
    // A repeated print gets a line of its own; the earlier one is not replaced.
    QCOMPARE(journalLines(p).size(), 2);

    // another amount is another transfer
    p.set("RxSpinEdit1", u"13"_qs);
    p.click("BitBtnXP3");
    // The questions are never cleared in this test, so 2 means one for "Nein", one for "Ja" and
    // none for the new amount. The answer is still Yes here, so the journal alone would not show a
    // question too many.
    QCOMPARE(user.questions.size(), std::size_t(2));
    QCOMPARE(journalLines(p).size(), 3);
}

void PrintJournal::savedGiroCodeAddsALine()
{
    Program p;
    QVERIFY(p.start());
    fillScreen(p, Kind::Sepa);
    QTemporaryDir out;
    const QString png = out.filePath(u"code.png"_qs);
    apptest::ScriptedUser user;
    user.onDialog = [&](QDialog &dialog) {
        // The file handler must be in place before the click that asks for a name, and is taken
        // out again afterwards so that no later file question gets this path. It holds its own
        // copy of `png`.
        ui::setFileHandler([png](const ui::FileQuestion &) { return png; });
        if (auto *save = dialog.findChild<QPushButton *>(u"PngBtn"_qs))
            save->click();
        ui::setFileHandler({});
        // The dialog ends as rejected, yet the journal line is expected: it comes with saving the
        // picture, not with how the dialog is closed.
        return int(QDialog::Rejected);
    };
    p.click("GiroCodeBtn");
    QVERIFY(QFile::exists(png));
    const QList<QStringList> lines = journalLines(p);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].mid(1, 3), (QStringList{u"girocode"_qs, u"Straßenbau"_qs, u"DE02120300000000202051"_qs}));
    QCOMPARE(lines[0][9], png);
}

// "Datei" -> "Druckprotokoll...": the journal newest first, narrowed by the
// search box and the date range; the lines shown exported as CSV, a failed
// export told with its reason.
void PrintJournal::journalDialogSearchesAndExports()
{
    Program p;
    QVERIFY(p.start());
    // The lines stand out of order by date (30.11., 3.12., 1.12.), so newest first can come only
    // from sorting. "kein Eintrag" has no TAB and no time and serves as the unreadable line.
    p.sandbox().write(p.sandbox().dataFolder() + u"druckprotokoll.txt"_qs,
                      "Zeit\tArt\tEmpf\xc3\xa4nger\tIBAN/Konto\tBLZ\tBetrag\tW\xc3\xa4hrung\tVerwendung\t"
                      "Verwendung2\tZiel\tRechner\tBenutzer\n"
                      "2026-11-30 09:15:00\tdomestic\tStadtwerke\t532013000\t37040044\t86,00\tEUR\tAbschlag 11\t\t"
                      "Laser\tbuero\teva\n"
                      "2026-12-03 14:05:09\tsepa\tM\xc3\xbcller GmbH\tDE02120300000000202051\t\t1234,56\tEUR\t"
                      "Rechnung 2\tKunde 7\t/tmp/a.pdf\tbuero\teva\n"
                      "kein Eintrag\n"
                      "2026-12-01 08:00:00\tsepa-xml\tAnna Berg\tDE89370400440532013000\t\t12,50\tEUR\tMiete\t\t"
                      "/tmp/u.xml\tlaptop\tjan\n");
    QTemporaryDir out;
    apptest::FileAnswer file(out.filePath(u"protokoll.csv"_qs));
    apptest::ScriptedUser user;
    QStringList seen; // the payee column, each time looked at
    QStringList counts;
    QByteArray exported;
    QStringList newest; // time, kind and amount of the first row
    QDate from;
    // The handler only collects and the checks follow after the trigger, because QCOMPARE leaves
    // its function with a plain return, which a lambda returning int can't have.
    user.onDialog = [&](QDialog &dialog) {
        auto *form = qobject_cast<app::TJournalForm *>(&dialog);
        if (!form)
            return int(QDialog::Rejected);
        auto *view = form->findChild<QTableWidget *>(u"JournalView"_qs);
        auto *count = form->findChild<QLabel *>(u"JournalCountLabel"_qs);
        const auto look = [&] {
            QStringList payees;
            for (int row = 0; row < view->rowCount(); ++row)
                payees << view->item(row, 2)->text();
            seen << payees.join(u',');
            counts << count->text();
        };
        look();
        for (int column : {0, 1, 5})
            newest << view->item(0, column)->text();
        from = form->findChild<QDateEdit *>(u"JournalFromDate"_qs)->date();

        // "eur" in small letters must find the currency "EUR", which all three entries have. The
        // search drops none of them, so "Stadtwerke" of 30.11. goes by the start date alone, and
        // "Müller GmbH" of 3.12. by the end date set next.
        form->findChild<QLineEdit *>(u"JournalSearchEd"_qs)->setText(u"eur"_qs);
        form->findChild<QDateEdit *>(u"JournalFromDate"_qs)->setDate(QDate(2026, 12, 1));
        look();
        form->findChild<QDateEdit *>(u"JournalToDate"_qs)->setDate(QDate(2026, 12, 2));
        look();
        // Exported while search and dates still narrow the list to "Anna Berg"; the search for
        // "Finanzamt" comes later because it empties the table.
        form->findChild<QPushButton *>(u"JournalExportBtn"_qs)->click();
        QFile csv(out.filePath(u"protokoll.csv"_qs));
        if (csv.open(QIODevice::ReadOnly))
            exported = csv.readAll();

        form->findChild<QLineEdit *>(u"JournalSearchEd"_qs)->setText(u"Finanzamt"_qs);
        look();
        return int(QDialog::Accepted);
    };
    p.trigger(u"Druckprotokoll1"_qs);
    QCOMPARE(user.dialogTitles, QStringList{u"Druckprotokoll"_qs});
    // The table shows its own wording, not that of the file: "2026-12-03" becomes "03.12.2026",
    // "sepa" the name of the form, and "1234,56" gets its thousands point.
    QCOMPARE(newest, (QStringList{u"03.12.2026 14:05:09"_qs, u"Sepa/Euro Überweisung"_qs, u"1.234,56"_qs}));
    QCOMPARE(from, QDate(2026, 11, 30)); // the range starts with the oldest line
    QCOMPARE(seen, (QStringList{u"Müller GmbH,Anna Berg,Stadtwerke"_qs, u"Müller GmbH,Anna Berg"_qs, u"Anna Berg"_qs,
                                QString()}));
    // The unreadable line is told apart and not counted in the total: four lines after the header
    // give 3 entries and 1 passed over.
    QCOMPARE(counts[0], u"3 von 3 Einträgen (1 unlesbare Zeilen übergangen)"_qs);
    QCOMPARE(counts[3], u"0 von 3 Einträgen (1 unlesbare Zeilen übergangen)"_qs);
    // The CSV starts with a byte order mark, puts every field in quotes, even an empty one, parts
    // them by semicolons and ends lines with CR LF. Time and kind are written as the table shows
    // them.
    QCOMPARE(exported, u"\uFEFF\"Zeit\";\"Art\";\"Empfänger\";\"IBAN/Konto\";\"BLZ\";\"Betrag\";\"Währung\";"
                       "\"Verwendung\";\"Verwendung2\";\"Ziel\";\"Rechner\";\"Benutzer\"\r\n"
                       "\"01.12.2026 08:00:00\";\"SEPA-XML\";\"Anna Berg\";\"DE89370400440532013000\";\"\";"
                       "\"12,50\";\"EUR\";\"Miete\";\"\";\"/tmp/u.xml\";\"laptop\";\"jan\"\r\n"_qs.toUtf8());
    QCOMPARE(file.questions.size(), std::size_t(1));
    QVERIFY(user.questions.empty());

    // an export into a folder that is not there: told with the reason, nothing written
    apptest::FileAnswer missing(out.filePath(u"fehlt/protokoll.csv"_qs));
    // Replaces the first handler. Without the button nothing is clicked, and the count of
    // questions below fails instead of a null pointer being used.
    user.onDialog = [&](QDialog &dialog) {
        if (auto *button = dialog.findChild<QPushButton *>(u"JournalExportBtn"_qs))
            button->click();
        return int(QDialog::Accepted);
    };
    p.trigger(u"Druckprotokoll1"_qs);
    QCOMPARE(user.questions.size(), std::size_t(1));
    QCOMPARE(user.questions[0].text,
             u"Die Datei „%1“ konnte nicht geschrieben werden (Den Ordner gibt es nicht)."_qs.arg(
                 QDir::toNativeSeparators(out.filePath(u"fehlt/protokoll.csv"_qs))));
}

QTEST_MAIN(PrintJournal)
#include "tst_printjournal.moc"
