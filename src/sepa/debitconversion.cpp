/*
 * Turns each old record into one SEPA debit record together with the reasons why it cannot go into
 * a file yet. convertOldDebits makes a single pass and pushes to both result lists at the end of
 * each round, so the same index means the same debit in records and in notReady. A fault never
 * drops a row, it only adds a reason. conversionReport afterwards formats that result as German
 * text and judges nothing itself.
 */
#include "debitconversion.h"

#include "bankdirectory.h"
#include "cp1252.h"
#include "iban.h"
#include "ibancheck.h"

namespace sepa {
namespace {

QString stored(std::string_view bytes) { return text::fromCp1252(bytes).trimmed(); }

QString compacted(QString text)
{
    text.remove(QLatin1Char(' '));
    return text.toUpper();
}

// An account field that holds an IBAN rather than an account number: two
// letters, then two digits.
bool looksLikeIban(const QString &account)
{
    return account.size() > 4 && account[0].isLetter() && account[1].isLetter() && account[2].isDigit()
           && account[3].isDigit();
}

} // namespace

DebitConversion convertOldDebits(std::span<const records::TTransferRecord> old, const bank::BankDirectory *banks)
{
    DebitConversion result;
    for (std::size_t row = 0; row < old.size(); ++row) {
        const records::TTransferRecord &r = old[row];
        records::TSepaDebitRecord d;
        QStringList missing{QStringLiteral("keine Mandatsreferenz"), QStringLiteral("kein Datum der Unterschrift")};
        // Copied as stored bytes, like amount and purpose below, so no character is lost on a way
        // through QString and back.
        d.Empf.assign(r.Empf.view());

        const QString account = compacted(stored(r.Konto.view()));
        const QString bankCode = stored(r.BLZ.view());
        QString iban;
        if (looksLikeIban(account)) {
            iban = account;
        } else {
            // An empty result means that no IBAN could be built. The check below is then skipped,
            // so the record gets one reason about its IBAN and not two.
            iban = bank::MakeIBAN(bankCode, account);
            if (iban.isEmpty())
                missing << QStringLiteral("aus Kontonummer „%1“ und Bankleitzahl „%2“ lässt sich keine IBAN bilden")
                               .arg(account, bankCode);
        }
        // Without a directory only the form is checked. Only the verdict Invalid counts as a
        // fault, and even then the IBAN is stored in the new record.
        if (!iban.isEmpty())
            if (const bank::CheckResult check = banks ? bank::checkIban(iban, *banks) : bank::checkIbanForm(iban);
                check.verdict == bank::Verdict::Invalid)
                missing << QStringLiteral("IBAN „%1“ ungültig: %2").arg(iban, check.reason);
        d.IBAN.assign(text::toCp1252Lossy(iban));

        // A German IBAN is DE, two check digits, eight digits of bank code and ten of account
        // number: DE89370400440532013000 gives 37040044. Reading the code from the IBAN also
        // serves records whose account field held an IBAN.
        const QString code = iban.startsWith(QLatin1String("DE")) && iban.size() == 22 ? iban.mid(4, 8) : QString();
        if (banks && !code.isEmpty())
            if (const auto bic = banks->bicFor(text::toCp1252Lossy(code)))
                d.BIC.assign(text::toCp1252Lossy(compacted(text::fromCp1252(*bic))));

        const QString currency = stored(r.Waehr.view()).toUpper();
        // An empty currency passes as EUR. Any other one is only reported; the amount is taken
        // over unconverted.
        if (!currency.isEmpty() && currency != QLatin1String("EUR") && currency != QStringLiteral("€"))
            missing << QStringLiteral("Währung „%1“ statt EUR").arg(currency);
        d.Preis.assign(r.Preis.view());
        d.Zweck1.assign(r.Zweck1.view());
        d.Zweck2.assign(r.Zweck2.view());
        d.Sequenz.assign("FRST");
        result.records.push_back(d);
        result.notReady.push_back({row, stored(r.Empf.view()), missing});
    }
    return result;
}

QString conversionReport(const DebitConversion &conversion, int firstRowNumber)
{
    const std::size_t n = conversion.records.size();
    if (n == 0)
        return QStringLiteral("Die Liste der alten Lastschriften ist leer; es wurde nichts umgewandelt.");
    QString text = n == 1 ? QStringLiteral("1 alte Lastschrift wurde in eine SEPA-Lastschrift umgewandelt.")
                          : QStringLiteral("%1 alte Lastschriften wurden in SEPA-Lastschriften umgewandelt.").arg(n);
    text += QStringLiteral("\nNoch nicht bereit für eine SEPA-XML-Datei (Mandatsreferenz und Datum der Unterschrift "
                           "eintragen):");
    for (const Refusal &r : conversion.notReady)
        text += QStringLiteral("\nZeile %1 (%2): %3")
                    .arg(qint64(r.row) + firstRowNumber)
                    .arg(r.payee.isEmpty() ? QStringLiteral("ohne Namen") : r.payee,
                         r.reasons.join(QStringLiteral("; ")));
    return text;
}

} // namespace sepa
