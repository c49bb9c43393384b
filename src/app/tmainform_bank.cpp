// Bank data on the entry screens: the bank code directory and its lookups,
// the IBAN of the domestic payee, the originator's IBAN on the SEPA screen
// kept in step with its parts, and the conversion of the saved domestic
// records into SEPA records.
//
// Every handler here is a change handler of a field or a command. The
// lookups and text rules live in the bank library; the handlers read the
// fields, convert the codes to Windows-1252 bytes for the directory and
// write the results back, so that setting a field from code runs the same
// rules as typing.
#include "tmainform.h"

#include <QScopeGuard>

#include "amountfield.h"
#include "bic.h"
#include "cp1252.h"
#include "decimalnumber.h"
#include "hintlabel.h"
#include "iban.h"
#include "creditorid.h"
#include "ibancheck.h"
#include "mandatedate.h"
#include "messageboxes.h"
#include "textfield.h"
#include "tmainform_records.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTreeView>

namespace app {
namespace {

constexpr int kSepaTab = 2;

using bank::codeText;

// Empties `box` (text and list), then offers every bank name of `code` in
// file order and shows the last of them.
void fillBankNames(QComboBox *box, const bank::BankDirectory &banks, const QString &code)
{
    box->clear();
    box->setEditText({});
    const bank::NameRange names = banks.namesFor(codeText(code));
    for (const std::string_view name : names)
        box->addItem(text::fromCp1252(name));
    if (!names.empty())
        box->setEditText(text::fromCp1252(names.back()));
}

ui::HintLabel::Tone toneOf(bank::Verdict verdict)
{
    switch (verdict) {
    case bank::Verdict::Valid:
        return ui::HintLabel::Tone::Good;
    case bank::Verdict::Invalid:
        return ui::HintLabel::Tone::Bad;
    case bank::Verdict::None:
        break;
    }
    return ui::HintLabel::Tone::Neutral;
}

void showVerdict(ui::HintLabel *hint, const bank::CheckResult &result)
{
    hint->setHint(toneOf(result.verdict), result.reason);
}

} // namespace

void TMainForm::LoadBLZ()
{
    m_banks.load(m_programFolder + QLatin1String(bank::kDirectoryFileName));
    refreshCheckHints();
    refreshSepaDebitHints();
}

// ---- Checks while typing ----

void TMainForm::refreshCheckHints()
{
    const EntryControls &c = m_entry;
    showVerdict(c.Edit3Hint, bank::checkIban(c.Edit3->text(), m_banks));
    showVerdict(c.IBANAufEDHint, bank::checkIban(c.IBANAufED->text(), m_banks));
    showVerdict(c.Edit4Hint, bank::checkBicForIban(c.Edit4->text(), c.Edit3->text()));
    showVerdict(c.Edit24Hint, bank::checkBicForIban(c.Edit24->text(), c.IBANAufED->text()));
    showVerdict(c.KontoEDHint, bank::checkAccount(c.BankED->text(), c.KontoED->text(), m_banks));
    showVerdict(c.Konto2EDHint, bank::checkAccount(c.BLZ2ED->text(), c.Konto2ED->text(), m_banks));
    if (!debitScreensBuilt())
        return; // their hints are set when they are built
    showVerdict(c.Edit12Hint, bank::checkAccount(c.Edit13->text(), c.Edit12->text(), m_banks));
    showVerdict(c.Edit17Hint, bank::checkAccount(c.Edit18->text(), c.Edit17->text(), m_banks));
}

// The SEPA direct debit screen's and the creditor's.
void TMainForm::refreshSepaDebitHints()
{
    const EntryControls &c = m_entry;
    if (debitScreensBuilt()) { // else their hints are set when they are built
        showVerdict(c.DebtorIbanEditHint, bank::checkIban(c.DebtorIbanEdit->text(), m_banks));
        showVerdict(c.DebtorBicEditHint, bank::checkBicForIban(c.DebtorBicEdit->text(), c.DebtorIbanEdit->text()));
        showVerdict(c.MandateDateEditHint, sepa::checkMandateDate(c.MandateDateEdit->text(), QDate::currentDate()));
    }
    showVerdict(CreditorIbanEditHint, bank::checkIban(CreditorIbanEdit->text(), m_banks));
    showVerdict(CreditorBicEditHint, bank::checkBicForIban(CreditorBicEdit->text(), CreditorIbanEdit->text()));
    showVerdict(CreditorIdEditHint, sepa::checkCreditorId(CreditorIdEdit->text()));
}

bool TMainForm::mayPrintIbans()
{
    QStringList faults;
    for (const ui::TextField *field : {m_entry.Edit3, m_entry.IBANAufED}) {
        const bank::CheckResult result = bank::checkIban(field->text(), m_banks);
        if (result.verdict == bank::Verdict::Invalid)
            faults << QStringLiteral("Die IBAN %1 ist ungültig (%2).").arg(field->text().trimmed(), result.reason);
    }
    if (faults.isEmpty())
        return true;
    return ui::ask(this, QMessageBox::Warning, ui::programName(),
                   faults.join(u' ') + QStringLiteral(" Trotzdem drucken?"), QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::No)
           == QMessageBox::Yes;
}

// ---- Bank name lookups ----

void TMainForm::BankEDChange()
{
    fillBankNames(m_entry.KreditED, m_banks, m_entry.BankED->text());
}

void TMainForm::Edit13Change()
{
    fillBankNames(m_entry.ComboBox4, m_banks, m_entry.Edit13->text());
}

namespace {

// The bank name of `code` into `name`; a code that finds nothing leaves the
// name as it is.
void lookUpBankName(const bank::BankDirectory &banks, const QString &code, QLineEdit *name)
{
    if (const auto found = banks.lastNameFor(codeText(code)))
        name->setText(text::fromCp1252(*found));
}

// The BIC of `code` into `bicField`. Where the directory knows none, a BIC
// the program wrote there before (`filled`) is cleared; one the user typed
// stays. `filled` follows what the program writes.
void fillBic(const bank::BankDirectory &banks, const QString &code, QLineEdit *bicField, QString &filled)
{
    if (const auto bic = banks.bicFor(codeText(code))) {
        filled = text::fromCp1252(*bic);
        bicField->setText(filled);
        return;
    }
    if (!filled.isEmpty() && bicField->text() == filled)
        bicField->clear();
    filled.clear();
}

} // namespace

void TMainForm::BLZ2EDChange()
{
    lookUpBankName(m_banks, m_entry.BLZ2ED->text(), m_entry.Kredit2Ed);
    joinOriginatorIban();
}

void TMainForm::Edit9Change()
{
    lookUpBankName(m_banks, m_entry.Edit9->text(), m_entry.Edit10);
    fillBic(m_banks, m_entry.Edit9->text(), m_entry.Edit24, m_filledOriginatorBic);
    joinOriginatorIban();
}

void TMainForm::Edit18Change()
{
    lookUpBankName(m_banks, m_entry.Edit18->text(), m_entry.Edit19);
}

void TMainForm::Edit3Change()
{
    fillBic(m_banks, bank::bankCodeOfGermanIban(m_entry.Edit3->text()), m_entry.Edit4, m_filledPayeeBic);
}

void TMainForm::DebtorIbanEditChange()
{
    fillBic(m_banks, bank::bankCodeOfGermanIban(m_entry.DebtorIbanEdit->text()), m_entry.DebtorBicEdit,
            m_filledDebtorBic);
}

// ---- The originator's IBAN ----

void TMainForm::IBANAufEDChange()
{
    const bank::IbanUpdate update{IBANUpdating};
    if (!update.entered())
        return;
    const EntryControls &c = m_entry;
    const bank::IbanParts parts = bank::splitIban(c.IBANAufED->text());
    c.Edit22->setText(parts.country);
    c.Edit23->setText(parts.check);
    c.Edit9->setText(parts.bankCode); // looks BLZ2ED up; its join is held back
    c.Edit8->setText(parts.account);
}

void TMainForm::Edit22Change() { joinOriginatorIban(); }
void TMainForm::Edit23Change() { joinOriginatorIban(); }
void TMainForm::Edit8Change() { joinOriginatorIban(); }

void TMainForm::joinOriginatorIban()
{
    const bank::IbanUpdate update{IBANUpdating};
    if (!update.entered())
        return;
    const EntryControls &c = m_entry;
    c.IBANAufED->setText(bank::joinIban({c.Edit22->text(), c.Edit23->text(), c.Edit9->text(), c.Edit8->text()}));
}

// ---- Domestic payee to the SEPA screen ----

void TMainForm::CreateIBANBtnClick()
{
    if (!payeeToSepaScreen(false)) {
        ui::ask(this, QMessageBox::Critical, QString::fromUtf16(records::kNotANumberCaption),
                records::amountNotANumberMessage(m_entry.PreisED->text()), QMessageBox::Ok);
        return;
    }
    const QString iban = m_entry.Edit3->text();
    say(iban.isEmpty() ? QStringLiteral("„%1“ in die EU Überweisung übernommen; aus Konto und Bankleitzahl "
                                        "ergibt sich keine IBAN.")
                             .arg(m_entry.Edit2->text())
                       : QStringLiteral("„%1“ mit der IBAN %2 in die EU Überweisung übernommen.")
                             .arg(m_entry.Edit2->text(), iban));
}

// Edit3 gets the IBAN also when it is empty (an account or bank code that
// is too long); setting it runs Edit3Change, which fills Edit4 when the
// directory knows a BIC and the IBAN really changed.
bool TMainForm::payeeToSepaScreen(bool ownBic)
{
    const EntryControls &c = m_entry;
    const auto amount = c.PreisED->value();
    if (!amount)
        return false;
    const QString account = bank::trimBlanksAndControls(c.KontoED->text());
    const QString code = bank::trimBlanksAndControls(c.BankED->text());
    c.Edit3->setText(bank::MakeIBAN(code, account));
    if (ownBic) {
        const auto bic = m_banks.bicFor(codeText(bank::bankCodeOfGermanIban(c.Edit3->text())));
        m_filledPayeeBic = bic ? text::fromCp1252(*bic) : QString();
        c.Edit4->setText(m_filledPayeeBic);
    }
    c.Edit2->setText(c.EmpfED->text());
    c.RxSpinEdit1->setValue(*amount);
    c.Edit5->setText(c.Zweck1Ed->text());
    c.Edit6->setText(c.Zweck2ED->text());
    PageControl1->setCurrentIndex(kSepaTab);
    return true;
}

// ---- Conversion of old account data ----

// Each domestic record goes the way a user would take it by hand: select
// it, take it over, carry it to the SEPA screen, append it there. Each new
// record has the BIC of its own bank, never one left on the screen by the
// record before. The appends only grow the records; the list and its file
// follow once at the end.
void TMainForm::AlteKontodatenumwandeln1Click()
{
    if (!mayChange(FormKind::Sepa))
        return;
    if (ui::ask(this, QMessageBox::Question, QStringLiteral("Umwandeln"),
                QStringLiteral("Wollen Sie alle alten Kontodaten in IBAN/BIC umwandeln?"),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
        != QMessageBox::Yes)
        return;
    const int count = ListView1->model()->rowCount();
    QStringList refused;
    const std::size_t before = SepaRecords.records.size();
    {
        // Appends are single again however the loop ends.
        m_batchAppend = true;
        const auto batchEnds = qScopeGuard([this] { m_batchAppend = false; });
        for (int row = 0; row < count; ++row) {
            ListView1->selectionModel()->select(ListView1->model()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            OvertakeBtnClick();
            if (!payeeToSepaScreen(true)) {
                refused << QStringLiteral("Eintrag %1 („%2“): %3")
                               .arg(row + 1)
                               .arg(m_entry.EmpfED->text(), records::amountNotANumberMessage(m_entry.PreisED->text()));
                continue;
            }
            BitBtnXP6Click();
        }
    }
    auto &list = SepaRecords.records;
    const std::size_t converted = list.size() - before;
    if (converted > 0)
        noteListChange(FormKind::Sepa,
                       converted == 1 ? QStringLiteral("1 alte Überweisung in eine EU Überweisung umgewandelt")
                                      : QStringLiteral("%1 alte Überweisungen in EU Überweisungen umgewandelt")
                                            .arg(converted),
                       list, records::appendedSince(list, before));
    else
        say(QStringLiteral("Keine alte Überweisung umgewandelt."));
    if (refused.isEmpty())
        return;
    constexpr qsizetype kShown = 10;
    QString message = QStringLiteral("Nicht umgewandelt:\n") + refused.mid(0, kShown).join(u'\n');
    if (refused.size() > kShown)
        message += QStringLiteral("\n… und %1 weitere.").arg(refused.size() - kShown);
    ui::ask(this, QMessageBox::Critical, QString::fromUtf16(records::kNotANumberCaption), message,
            QMessageBox::Ok);
}

} // namespace app
