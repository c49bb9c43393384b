/*
 * Checks chosen debit records, groups them into payment blocks and writes them as XML, in two
 * passes over the same records. planDirectDebit runs debitOf with all checks, collects the faults
 * and enters sequence and cents into the plan. writeDebits later makes each debit again through
 * debitOf, without the name and IBAN checks, and ignores faults. List, rows and options must
 * therefore be the same in both passes, and the plan must be free of faults before anything is
 * written. buildDirectDebit runs both passes; writeDirectDebit expects a finished plan.
 */
#include "debitxml.h"

#include "bankdirectory.h"
#include "cp1252.h"
#include "creditorid.h"
#include "xmlparts.h"

#include <QRegularExpression>
#include <map>

namespace sepa {
namespace {

using namespace xml;

constexpr const char *kNamespace = "urn:iso:std:iso:20022:tech:xsd:pain.008.001.08";
constexpr qsizetype kNameLength = 70;
constexpr qsizetype kRemittanceLength = 140;

// One record as it goes into the file.
struct Debit {
    std::int64_t cents = 0;
    QString name, iban, bic, mandate, sequence;
    QDate signedOn;
};

// A BIC as given, or for an empty one the directory's for a German IBAN,
// or empty; a malformed one adds a fault naming `whose`.
QString bicFor(const QString &given, const QString &iban, const QString &whose, const bank::BankDirectory &banks,
               QStringList &faults)
{
    // A BIC that was given wins even when it is malformed: it comes back with a fault and is not
    // replaced by the directory's.
    const QString bic = compact(given);
    if (!bic.isEmpty()) {
        if (!isBic(bic))
            faults << QStringLiteral("BIC %1 „%2“ ungültig").arg(whose, bic);
        return bic;
    }
    if (iban.startsWith(QLatin1String("DE")) && iban.size() == 22)
        if (const auto found = banks.bicFor(text::toCp1252Lossy(iban.mid(4, 8)))) {
            // A malformed directory entry is treated like a missing one: the result is empty and
            // no fault is added, since the record itself is not wrong.
            const QString directory = compact(text::fromCp1252(*found));
            if (isBic(directory))
                return directory;
        }
    return {};
}

// The characters a mandate reference may hold: A-Z a-z 0-9 / ? : ( ) . , ' + -
// and the blank.
QChar firstForeignMandateChar(const QString &mandate)
{
    static const QString extra = QStringLiteral("/?:().,'+- ");
    for (const QChar c : mandate) {
        // The ranges are spelled out because QChar::isLetter would also accept umlauts; for
        // "Müller-1" the result is "ü".
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                           || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || extra.contains(c);
        if (!plain)
            return c;
    }
    // The null character means that nothing foreign was found; debitOf tests for it with isNull.
    return {};
}

// The record as a debit of the file, or its faults in `faults` (only when
// `check`; the write pass takes records that have been checked).
Debit debitOf(const records::TSepaDebitRecord &r, const DirectDebitOptions &options, const bank::BankDirectory &banks,
              QStringList &faults, bool check = true)
{
    const QString whose = QStringLiteral("des Zahlungspflichtigen");
    Debit d;
    // The write pass makes the name and the remittance text from the
    // record's bytes itself (writeDebit).
    if (check)
        d.name = fileText(stored(r.Empf.view()), kNameLength);
    if (check && d.name.isEmpty())
        faults << QStringLiteral("kein Name des Zahlungspflichtigen");
    d.iban = compact(stored(r.IBAN.view()));
    if (check)
        checkIbanOf(d.iban, whose, banks, faults);
    // From here on the steps run in both passes, because the writer needs their values. The faults
    // they may add go to a list that writeDebits does not read. The IBAN has to be set before this
    // call, as the directory lookup depends on it.
    d.bic = bicFor(stored(r.BIC.view()), d.iban, whose, banks, faults);
    d.cents = centsOf(stored(r.Preis.view()), options.decimalSeparator, faults);

    d.mandate = stored(r.Mandat.view());
    if (d.mandate.isEmpty())
        faults << QStringLiteral("keine Mandatsreferenz");
    else if (const QChar c = firstForeignMandateChar(d.mandate); !c.isNull())
        faults << QStringLiteral("Mandatsreferenz „%1“ enthält „%2“ (erlaubt sind A-Z, a-z, 0-9, Leerzeichen und "
                                 "/ ? : ( ) . , ' + -)")
                      .arg(d.mandate, QString(c));

    const QString signedText = stored(r.MandatDatum.view());
    // An impossible day such as 31.02.2024 gives an invalid date, and so does an empty text.
    // Emptiness is therefore tested first, to tell a missing date from a wrong one. A signature on
    // the day of creation itself is accepted.
    d.signedOn = QDate::fromString(signedText, QStringLiteral("dd.MM.yyyy"));
    if (signedText.isEmpty())
        faults << QStringLiteral("kein Datum der Unterschrift");
    else if (!d.signedOn.isValid())
        faults << QStringLiteral("Datum der Unterschrift „%1“ ist kein Datum (TT.MM.JJJJ)").arg(signedText);
    else if (d.signedOn > options.created.date())
        faults << QStringLiteral("Datum der Unterschrift „%1“ liegt in der Zukunft").arg(signedText);

    // Upper case matters beyond the check: this text is also the key of the payment block, so
    // "frst" and "FRST" end up in the same block.
    d.sequence = stored(r.Sequenz.view()).toUpper();
    if (d.sequence.isEmpty())
        faults << QStringLiteral("keine Sequenz");
    else if (sequenceCaption(d.sequence).isEmpty())
        faults << QStringLiteral("Sequenz „%1“ unbekannt (FRST, RCUR, OOFF oder FNAL)").arg(d.sequence);
    return d;
}

// The creditor as it goes into the file; its faults in `faults`.
Creditor creditorOf(const Creditor &given, const bank::BankDirectory &banks, QStringList &faults)
{
    Creditor c;
    c.name = fileText(given.name.trimmed(), kNameLength);
    if (c.name.isEmpty())
        faults << QStringLiteral("kein Name des Gläubigers");
    // Compacted before the check, so the identifier that is judged is the very one that is
    // written. Any verdict other than Valid is a fault here.
    c.id = compactCreditorId(given.id);
    if (c.id.isEmpty()) {
        faults << QStringLiteral("keine Gläubiger-Identifikationsnummer");
    } else if (const bank::CheckResult check = checkCreditorId(c.id); check.verdict != bank::Verdict::Valid) {
        faults << QStringLiteral("Gläubiger-Identifikationsnummer „%1“ ungültig: %2").arg(c.id, check.reason);
    }
    c.iban = compact(given.iban);
    checkIbanOf(c.iban, QStringLiteral("des Gläubigers"), banks, faults);
    c.bic = bicFor(given.bic, c.iban, QStringLiteral("des Gläubigers"), banks, faults);
    // Street, postcode and town are cut to their lengths without a fault.
    c.street = fileText(given.street.trimmed(), kNameLength);
    c.postcode = fileText(given.postcode.trimmed(), 16);
    c.town = fileText(given.town.trimmed(), 35);
    c.country = compact(given.country);
    static const QRegularExpression countryCode(QStringLiteral("^[A-Z]{2}$"));
    // The country matters only with a town, because writeCreditor leaves out the whole address
    // without one. The message shows the country as typed, not the compacted form.
    if (!c.town.isEmpty() && !countryCode.match(c.country).hasMatch())
        faults << QStringLiteral("Land des Gläubigers „%1“ ist kein Ländercode aus zwei Buchstaben").arg(given.country);
    return c;
}

void writeCreditor(Document &d, const Creditor &c)
{
    d.start("Cdtr");
    d.text("Nm", c.name);
    // The town decides about the address: a street or postcode without a town does not reach the
    // file.
    if (!c.town.isEmpty()) {
        d.start("PstlAdr");
        if (!c.street.isEmpty())
            d.text("StrtNm", c.street);
        if (!c.postcode.isEmpty())
            d.text("PstCd", c.postcode);
        d.text("TwnNm", c.town);
        d.text("Ctry", c.country);
        d.end();
    }
    d.end();
}

void writeCreditorId(Document &d, const QString &id)
{
    // Five elements are opened and five closed. Id and SchmeNm are siblings inside Othr, so
    // SchmeNm is opened only after the identifier has been written.
    d.start("CdtrSchmeId");
    d.start("Id");
    d.start("PrvtId");
    d.start("Othr");
    d.text("Id", id);
    d.start("SchmeNm");
    d.text("Prtry", u"SEPA");
    d.end();
    d.end();
    d.end();
    d.end();
    d.end();
}

// A checked debit, its name and remittance text straight from the bytes of
// its record `r`.
void writeDebit(Document &w, const Debit &d, const records::TSepaDebitRecord &r)
{
    // The schema prescribes the order of the child elements, so these calls cannot be rearranged
    // without making the file invalid.
    w.start("DrctDbtTxInf");
    w.start("PmtId");
    w.text("EndToEndId", QStringView(kNotProvided));
    w.end();
    w.amount("InstdAmt", "Ccy", "EUR", d.cents);
    w.start("DrctDbtTx");
    w.start("MndtRltdInf");
    w.text("MndtId", d.mandate);
    // The record's 05.03.2024 is written as 2024-03-05.
    w.text("DtOfSgntr", d.signedOn.toString(Qt::ISODate));
    w.end();
    w.end();
    writeAgent(w, "DbtrAgt", d.bic);
    writeName(w, "Dbtr", StoredText::fileText(r.Empf.view(), kNameLength).view());
    writeAccount(w, "DbtrAcct", d.iban);
    writeRemittance(w, StoredText::purpose(r.Zweck1.view(), r.Zweck2.view(), kRemittanceLength).view());
    w.end();
}

// The planned file into `w`: the records are made into debits again as
// they are written, so that no more than one is held at a time.
void writeDebits(Document &w, std::span<const records::TSepaDebitRecord> list, std::span<const std::size_t> rows,
                 const DirectDebitFile &file, const DirectDebitOptions &options)
{
    const bank::BankDirectory &banks = directoryOr(options.banks);
    QStringList unused;
    // Made once and used for all blocks. It goes through the same creditorOf as in the plan, so
    // the file holds the values that were checked.
    const Creditor creditor = creditorOf(options.creditor, banks, unused);
    // A place counts within the chosen rows, not within the list: with rows {4, 7}, place 1 is
    // list[7].
    const auto debit = [&](std::size_t place) { return debitOf(list[rows[place]], options, banks, unused, false); };
    const MessageHead head{kNamespace, "CstmrDrctDbtInitn", options.messageId, options.created, creditor.name, u"DD"};
    const QString instrument = options.kind == DebitKind::B2B ? QStringLiteral("B2B") : QStringLiteral("CORE");
    // The first callback writes the head of a block and gets the place of its first debit; the
    // second writes a single debit. The blocks are formed by sequence, so the first debit's
    // sequence holds for its whole block.
    writeMessage(
        w, head, file.plan,
        [&](std::size_t, std::size_t first) {
            writePaymentType(w, instrument, debit(first).sequence);
            w.text("ReqdColltnDt", options.collectionDate.toString(Qt::ISODate));
            writeCreditor(w, creditor);
            writeAccount(w, "CdtrAcct", creditor.iban);
            writeAgent(w, "CdtrAgt", creditor.bic);
            w.text("ChrgBr", u"SLEV");
            writeCreditorId(w, creditor.id);
        },
        [&](std::size_t place) { writeDebit(w, debit(place), list[rows[place]]); });
}

} // namespace

QString debitKindCaption(DebitKind kind)
{
    return kind == DebitKind::B2B ? QStringLiteral("Firmenlastschrift (B2B)")
                                  : QStringLiteral("Basislastschrift (CORE)");
}

// Also serves debitOf as the test for a known sequence: a code that gets a caption here is thereby
// accepted for the file. The comparison is case-sensitive, so callers pass upper case.
QString sequenceCaption(QStringView code)
{
    if (code == u"FRST")
        return QStringLiteral("Erstlastschrift");
    if (code == u"RCUR")
        return QStringLiteral("Folgelastschrift");
    if (code == u"OOFF")
        return QStringLiteral("Einmalige Lastschrift");
    if (code == u"FNAL")
        return QStringLiteral("Letzte Lastschrift");
    return {};
}

DirectDebitFile planDirectDebit(std::span<const records::TSepaDebitRecord> list, std::span<const std::size_t> rows,
                                const DirectDebitOptions &options)
{
    DirectDebitFile file;
    const bank::BankDirectory &banks = directoryOr(options.banks);
    // Called for its faults alone; the creditor it returns is made again when writing.
    creditorOf(options.creditor, banks, file.creditorFaults);
    // The loop goes on after a refusal, so that one run names the faults of all chosen rows. The
    // plan takes no further debits from then on: if the second of three rows is refused, it holds
    // just the first. Only when no row is refused do the places in the plan match the places in
    // rows, which writeDebits relies on.
    for (const std::size_t row : rows) {
        QStringList faults;
        const Debit d = debitOf(list[row], options, banks, faults);
        if (!faults.isEmpty())
            file.refused.push_back({row, stored(list[row].Empf.view()), faults});
        else if (file.refused.empty())
            file.plan.add(d.sequence, d.cents); // payment blocks by sequence type
    }
    // An empty selection is no fault here; DirectDebitFile::ok() rules it out through the number
    // of transactions.
    settlePlan(file, !file.creditorFaults.isEmpty() || !file.refused.empty());
    return file;
}

// The file must be the plan made from this same list, rows and options, as the places in its plan
// are looked up in rows again.
files::WriteResult writeDirectDebit(const QString &path, std::span<const records::TSepaDebitRecord> list,
                                    std::span<const std::size_t> rows, const DirectDebitFile &file,
                                    const DirectDebitOptions &options)
{
    return writeAsItGoes(path, [&](Document &d) { writeDebits(d, list, rows, file, options); });
}

DirectDebitFile buildDirectDebit(std::span<const records::TSepaDebitRecord> list, std::span<const std::size_t> rows,
                                 const DirectDebitOptions &options)
{
    DirectDebitFile file = planDirectDebit(list, rows, options);
    // The callback reads the plan from the same object that is handed over to be filled.
    writeInMemory(file, [&](Document &d) { writeDebits(d, list, rows, file, options); });
    return file;
}

QString debitRefusalMessage(const DirectDebitFile &file, int firstRowNumber)
{
    QString text = QStringLiteral("Die SEPA-XML-Datei der Lastschriften wurde nicht geschrieben.");
    if (!file.creditorFaults.isEmpty())
        text += QStringLiteral("\nGläubiger: ") + file.creditorFaults.join(QStringLiteral("; "));
    if (!file.refused.empty())
        text += QStringLiteral("\nDiese Lastschriften können so nicht hinein:");
    // The number is filled in first, then both texts in one arg call, so a "%3" inside a payee's
    // name is not taken for a placeholder. Row 4 is shown as 5 when counting starts at 1.
    for (const Refusal &r : file.refused)
        text += QStringLiteral("\nZeile %1 (%2): %3")
                    .arg(qint64(r.row) + firstRowNumber)
                    .arg(r.payee.isEmpty() ? QStringLiteral("ohne Namen") : r.payee, r.reasons.join(QStringLiteral("; ")));
    return text;
}

QString noDebitsMessage()
{
    return QStringLiteral("Die Liste der SEPA-Lastschriften ist leer; es wurde keine SEPA-XML-Datei geschrieben.");
}

} // namespace sepa
