#include "painxml.h"

#include "decimalnumber.h"

#include "amount.h"
#include "bankdirectory.h"
#include "cp1252.h"
#include "iban.h"
#include "ibancheck.h"
#include "pathnames.h"
#include "payeecheck.h"
#include "sepatext.h"
#include "wholefile.h"
#include "xmlparts.h"

#include <QRegularExpression>
#include <map>

namespace sepa {
namespace {

using namespace xml;

constexpr const char *kNamespace = "urn:iso:std:iso:20022:tech:xsd:pain.001.001.09";
constexpr qsizetype kNameLength = 70;
constexpr qsizetype kRemittanceLength = 140;

// One record as it goes into the file.
struct Transfer {
    std::int64_t cents = 0;
    QString payeeName, payeeIban, payeeBic, remittance;
    QString originatorName, originatorIban, originatorBic;
};

// What a pass over the records does: check them and plan the file, or
// write a checked record as the head of its block (with the originator).
enum class Pass { Check, BlockHead };

// The originator's side of a record: as the file writes it, and its faults.
struct Originator {
    QString name, iban, bic;
    QStringList reasons;
    std::vector<TextChange> changes;
};

// The originator of the last record checked, kept by the bytes it was made
// from: a list's transfers mostly come from a few accounts.
struct OriginatorCache {
    std::string key;
    Originator originator;
};

// The bytes the originator's side is made of.
std::string originatorKey(const records::TSepaRecord &r)
{
    std::string key;
    for (const std::string_view part : {r.Auftrag.view(), r.Laendercode.view(), r.Pruefziffer.view(), r.BLZ2.view(),
                                        r.Konto2.view(), r.BIC2.view()}) {
        key += part;
        key += '\0';
    }
    return key;
}

// A text as the file takes it; in the basic set if asked for, noting what
// that changed in `changes` when checking.
QString textFor(const QString &text, qsizetype length, const TransferFileOptions &options, bool check,
                std::vector<TextChange> &changes)
{
    const QString usual = fileText(text, length);
    if (!options.basicCharacters)
        return usual;
    const QString basic = toBasicText(usual).left(length).trimmed();
    if (check && basic != usual)
        changes.push_back({0, text, basic});
    return basic;
}

Originator originatorOf(const records::TSepaRecord &r, const TransferFileOptions &options,
                        const bank::BankDirectory &banks, bool check)
{
    Originator o;
    o.name = textFor(stored(r.Auftrag.view()), kNameLength, options, check, o.changes);
    if (o.name.isEmpty())
        o.reasons << QStringLiteral("kein Name des Auftraggebers");
    const bank::IbanParts parts{text::fromCp1252(r.Laendercode.view()), text::fromCp1252(r.Pruefziffer.view()),
                                text::fromCp1252(r.BLZ2.view()), text::fromCp1252(r.Konto2.view())};
    o.iban = compact(bank::joinIban(parts));
    if (check)
        checkIbanOf(o.iban, QStringLiteral("des Auftraggebers"), banks, o.reasons);
    o.bic = compact(stored(r.BIC2.view()));
    if (!o.bic.isEmpty() && !isBic(o.bic)) {
        o.reasons << QStringLiteral("BIC des Auftraggebers „%1“ ungültig").arg(o.bic);
    } else if (o.bic.isEmpty() && o.iban.startsWith(QLatin1String("DE")) && o.iban.size() == 22) {
        // The bank's BIC from the directory, where it has a usable one.
        if (const auto bic = banks.bicFor(text::toCp1252Lossy(o.iban.mid(4, 8)))) {
            const QString found = compact(text::fromCp1252(*bic));
            if (isBic(found))
                o.bic = found;
        }
    }
    return o;
}

// The record as a transfer of the file, or its faults in `reasons` (only
// when checking). The writer makes the payee's side itself
// (writeTransaction); the remittance text is made here only for what the
// basic set changes.
Transfer transferOf(const records::TSepaRecord &r, const TransferFileOptions &options,
                    const bank::BankDirectory &banks, QStringList &reasons, std::vector<TextChange> &changes,
                    Pass pass = Pass::Check, OriginatorCache *cache = nullptr)
{
    const bool check = pass == Pass::Check;
    Transfer t;
    const QString currency = stored(r.Waehr.view());
    if (currency.compare(QLatin1String("EUR"), Qt::CaseInsensitive) != 0)
        reasons << (currency.isEmpty() ? QStringLiteral("keine Währung (nur EUR ist möglich)")
                                       : QStringLiteral("Währung „%1“ (nur EUR ist möglich)").arg(currency));
    // The payee and the amount as the GiroCode checks them too.
    const CheckedPayee payee = checkPayee({stored(r.Empf.view()), stored(r.IBAN.view()), stored(r.BIC.view()),
                                           stored(r.Preis.view())},
                                          {options.decimalSeparator, &banks, check});
    reasons << payee.reasons();
    t.cents = payee.cents;
    // Outside the basic set the payee's name is the one checked.
    t.payeeName = options.basicCharacters ? textFor(stored(r.Empf.view()), kNameLength, options, check, changes)
                                          : payee.name;
    if (t.payeeName.isEmpty() && !payee.name.isEmpty()) // nothing left in the basic set
        reasons << QStringLiteral("kein Name des Empfängers");
    t.payeeIban = payee.iban;
    t.payeeBic = payee.bic;
    if (check && options.basicCharacters)
        t.remittance = textFor(joinedPurpose(stored(r.Zweck1.view()), stored(r.Zweck2.view())), kRemittanceLength,
                               options, check, changes);

    Originator originator;
    if (cache && check) {
        std::string key = originatorKey(r);
        if (key != cache->key)
            *cache = {std::move(key), originatorOf(r, options, banks, check)};
        originator = cache->originator;
    } else {
        originator = originatorOf(r, options, banks, check);
    }
    reasons << originator.reasons;
    changes.insert(changes.end(), originator.changes.begin(), originator.changes.end());
    t.originatorName = std::move(originator.name);
    t.originatorIban = std::move(originator.iban);
    t.originatorBic = std::move(originator.bic);
    return t;
}

// A checked record as a transfer of the file, made straight from its bytes:
// the payee's side as transferOf makes it.
void writeTransaction(Document &d, const records::TSepaRecord &r, const TransferFileOptions &options)
{
    d.start("CdtTrfTxInf");
    d.start("PmtId");
    d.text("EndToEndId", QStringView(kNotProvided));
    d.end();
    d.start("Amt");
    d.amount("InstdAmt", "Ccy", "EUR", checkedCents(StoredText::stored(r.Preis.view()).view(), options.decimalSeparator));
    d.end();
    if (const StoredText bic = StoredText::compact(r.BIC.view()); !bic.isEmpty()) {
        d.start("CdtrAgt");
        d.start("FinInstnId");
        d.text("BICFI", bic.view());
        d.end();
        d.end();
    }
    writeName(d, "Cdtr", StoredText::fileText(r.Empf.view(), kNameLength, options.basicCharacters).view());
    writeAccount(d, "CdtrAcct", StoredText::compact(r.IBAN.view()).view());
    writeRemittance(d, StoredText::purpose(r.Zweck1.view(), r.Zweck2.view(), kRemittanceLength,
                                           options.basicCharacters)
                           .view());
    d.end();
}

// The planned file into `d`: the records are made into transfers again
// as they are written, so that no more than one is held at a time.
void writeTransfers(Document &d, std::span<const records::TSepaRecord> list, std::span<const std::size_t> rows,
                    const TransferFile &file, const TransferFileOptions &options)
{
    const bank::BankDirectory &banks = directoryOr(options.banks);
    QStringList unused;
    std::vector<TextChange> unchanged;
    const auto transfer = [&](std::size_t place, Pass pass) {
        return transferOf(list[rows[place]], options, banks, unused, unchanged, pass);
    };
    // Each payment block takes the name and BIC of its first transfer.
    const MessageHead head{kNamespace, "CstmrCdtTrfInitn", options.messageId, options.created,
                           transfer(0, Pass::BlockHead).originatorName, u"TRF"};
    writeMessage(
        d, head, file.plan,
        [&](std::size_t, std::size_t first) {
            const Transfer t = transfer(first, Pass::BlockHead);
            writePaymentType(d, options.instant ? u"INST" : u"");
            d.start("ReqdExctnDt");
            d.text("Dt", options.executionDate.toString(Qt::ISODate));
            d.end();
            writeName(d, "Dbtr", t.originatorName);
            writeAccount(d, "DbtrAcct", t.originatorIban);
            writeAgent(d, "DbtrAgt", t.originatorBic);
            d.text("ChrgBr", u"SLEV");
        },
        [&](std::size_t place) { writeTransaction(d, list[rows[place]], options); });
}

} // namespace

// Works in whole numbers, with a point in every locale and no digit grouping. The padding keeps
// small amounts right: 5 gives 0.05, and 123450 gives 1234.50. Amounts must not be negative, as
// the remainder would carry the sign too.
QString centsText(std::int64_t cents)
{
    const std::int64_t whole = cents / 100;
    const int fraction = int(cents % 100);
    return QStringLiteral("%1.%2").arg(whole).arg(fraction, 2, 10, QLatin1Char('0'));
}

TransferFile planCreditTransfer(std::span<const records::TSepaRecord> list, std::span<const std::size_t> rows,
                                const TransferFileOptions &options)
{
    TransferFile file;
    const bank::BankDirectory &banks = directoryOr(options.banks);
    OriginatorCache originatorCache;
    for (const std::size_t row : rows) {
        const records::TSepaRecord &record = list[row];
        QStringList reasons;
        std::vector<TextChange> changes;
        const Transfer t = transferOf(record, options, banks, reasons, changes, Pass::Check, &originatorCache);
        for (TextChange &c : changes) {
            c.row = row;
            file.changedTexts.push_back(std::move(c));
        }
        if (!reasons.isEmpty())
            file.refused.push_back({row, stored(record.Empf.view()), reasons});
        else if (file.refused.empty())
            file.plan.add(t.originatorIban, t.cents); // payment blocks by originator account
    }
    settlePlan(file, !file.refused.empty());
    return file;
}

files::WriteResult writeCreditTransfer(const QString &path, std::span<const records::TSepaRecord> list,
                                       std::span<const std::size_t> rows, const TransferFile &file,
                                       const TransferFileOptions &options)
{
    return writeAsItGoes(path, [&](Document &d) { writeTransfers(d, list, rows, file, options); });
}

TransferFile buildCreditTransfer(std::span<const records::TSepaRecord> list, std::span<const std::size_t> rows,
                                 const TransferFileOptions &options)
{
    TransferFile file = planCreditTransfer(list, rows, options);
    writeInMemory(file, [&](Document &d) { writeTransfers(d, list, rows, file, options); });
    return file;
}

QString makeMessageId(const QDateTime &created, std::uint32_t random)
{
    // TX, 17 digits of time, a hyphen and 8 hex digits make 28 characters. ISO 20022 allows 35 for
    // an id, which leaves 7 for the hyphen and block number in PmtInfId. The random part separates
    // files made in the same millisecond; zero padding keeps its length, so 255 becomes 000000FF.
    return QStringLiteral("TX%1-%2")
        .arg(created.toString(QStringLiteral("yyyyMMddHHmmsszzz")))
        .arg(random, 8, 16, QLatin1Char('0'))
        .toUpper();
}

QString refusalMessage(std::span<const Refusal> refused, int firstRowNumber)
{
    QString text = QStringLiteral("Die SEPA-XML-Datei wurde nicht geschrieben. Diese Überweisungen können so nicht "
                                  "hinein:");
    // Rows count from 0, so with firstRowNumber 1 row 4 is reported as Zeile 5. Name and reasons
    // go into one arg() call, so a %3 inside a name is not taken for a place marker.
    for (const Refusal &r : refused)
        text += QStringLiteral("\nZeile %1 (%2): %3")
                    .arg(qint64(r.row) + firstRowNumber)
                    .arg(r.payee.isEmpty() ? QStringLiteral("ohne Namen") : r.payee, r.reasons.join(QStringLiteral("; ")));
    return text;
}

QString euroSumText(std::int64_t cents)
{
    QString whole = QString::number(cents / 100);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char('.'));
    return QStringLiteral("%1,%2 EUR").arg(whole).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

QString writtenText(int transfers, std::int64_t cents)
{
    return QStringLiteral("SEPA-XML mit %1 %2 über %3 geschrieben.")
        .arg(transfers)
        .arg(transfers == 1 ? QStringLiteral("Überweisung") : QStringLiteral("Überweisungen"), euroSumText(cents));
}

QString exportScopeText(int transfers, std::int64_t cents, bool selectedRows)
{
    const QString sum = euroSumText(cents);
    return QStringLiteral("Es %1 %2 %3 über %4 geschrieben, %5.")
        .arg(transfers == 1 ? QStringLiteral("wird") : QStringLiteral("werden"))
        .arg(transfers)
        .arg(transfers == 1 ? QStringLiteral("Überweisung") : QStringLiteral("Überweisungen"))
        .arg(sum,
             selectedRows ? (transfers == 1 ? QStringLiteral("die ausgewählte Zeile")
                                            : QStringLiteral("die ausgewählten Zeilen"))
                          : QStringLiteral("alle Zeilen der Liste"));
}

QString noTransfersMessage()
{
    return QStringLiteral("Die Liste der EU Überweisungen ist leer; es wurde keine SEPA-XML-Datei geschrieben.");
}

QString basicCharactersNote(std::span<const TextChange> changes, int firstRowNumber)
{
    if (changes.empty())
        return {};
    QString text = QStringLiteral("Im Grundzeichensatz der Banken geschrieben:");
    for (const TextChange &c : changes)
        text += QStringLiteral("\nZeile %1: „%2“ → „%3“").arg(qint64(c.row) + firstRowNumber).arg(c.before, c.after);
    return text;
}

QString executionDateError(QDate date, QDate today)
{
    // An empty result means the date is accepted. Today passes, and so does a weekend or holiday,
    // since bank working days are not tested here.
    if (!date.isValid())
        return QStringLiteral("Das Ausführungsdatum fehlt.");
    if (date < today)
        return QStringLiteral("Das Ausführungsdatum %1 liegt in der Vergangenheit.")
            .arg(date.toString(QStringLiteral("dd.MM.yyyy")));
    return {};
}

} // namespace sepa
