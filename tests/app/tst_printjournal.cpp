// The print journal from the window: a line for every form printed and
// every GiroCode saved, and the question before printing a transfer again.
#include "apptestsupport.h"
#include "messageboxes.h"
#include "tmainform.h"
#include "windowprintsupport.h"

#include <QFile>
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
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> out;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            out << QString::fromUtf8(lines[i]).split(u'\t');
    return out;
}

} // namespace

class PrintJournal : public QObject {
    Q_OBJECT
private slots:
    void printedFormAddsALine_data();
    void printedFormAddsALine();
    void printingAgainAsksWithNoAsDefault();
    void savedGiroCodeAddsALine();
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
    user.onDialog = std::ref(answer);
    p.click(button.toLatin1().constData());
    QCOMPARE(answer.dialogs, 1);
    QVERIFY2(user.questions.empty(), user.questions.empty() ? "" : qPrintable(user.questions[0].text));
    const QList<QStringList> lines = journalLines(p);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].size(), 12);
    QCOMPARE(lines[0].mid(1, fields.size()), fields);
    QCOMPARE(lines[0][9], answer.pdf);
    QCOMPARE(QDateTime::fromString(lines[0][0], u"yyyy-MM-dd HH:mm:ss"_qs).date(), QDate::currentDate());

    // a cancelled print dialog prints nothing and adds no line
    answer.accept = false;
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
    const ui::Question &q = user.questions[0];
    QCOMPARE(q.text, u"„Straßenbau“ über 12,50 EUR wurde am %1 schon gedruckt. Noch einmal drucken?"_qs.arg(
                         QDate::currentDate().toString(u"dd.MM.yyyy"_qs)));
    QCOMPARE(q.caption, ui::programName());
    QCOMPARE(q.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(q.defaultButton, QMessageBox::No);
    QCOMPARE(answer.dialogs, 1);
    QCOMPARE(journalLines(p).size(), 1);

    // Yes prints it again
    user.answer(QMessageBox::Yes);
    p.click("BitBtnXP3");
    QCOMPARE(answer.dialogs, 2);
    QCOMPARE(journalLines(p).size(), 2);

    // another amount is another transfer
    p.set("RxSpinEdit1", u"13"_qs);
    p.click("BitBtnXP3");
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
        ui::setFileHandler([png](const ui::FileQuestion &) { return png; });
        if (auto *save = dialog.findChild<QPushButton *>(u"PngBtn"_qs))
            save->click();
        ui::setFileHandler({});
        return int(QDialog::Rejected);
    };
    p.click("GiroCodeBtn");
    QVERIFY(QFile::exists(png));
    const QList<QStringList> lines = journalLines(p);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].mid(1, 3), (QStringList{u"girocode"_qs, u"Straßenbau"_qs, u"DE02120300000000202051"_qs}));
    QCOMPARE(lines[0][9], png);
}

QTEST_MAIN(PrintJournal)
#include "tst_printjournal.moc"
