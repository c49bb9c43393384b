#include "debitxml.h"

#include "bankdirectory.h"
#include "cp1252.h"
#include "creditorid.h"
#include "xmlparts.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>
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
    QString name, iban, bic, remittance, mandate, sequence;
    QDate signedOn;
};

// A BIC as given, or for an empty one the directory's for a German IBAN,
// or empty; a malformed one adds a fault naming `whose`.
QString bicFor(const QString &given, const QString &iban, const QString &whose, const bank::BankDirectory &banks,
               QStringList &faults)
{
    const QString bic = compact(given);
    if (!bic.isEmpty()) {
        if (!isBic(bic))
            faults << QStringLiteral("BIC %1 „%2“ ungültig").arg(whose, bic);
        return bic;
    }
    if (iban.startsWith(QLatin1String("DE")) && iban.size() == 22)
        if (const auto found = banks.bicFor(text::toCp1252Lossy(iban.mid(4, 8)))) {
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
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                           || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || extra.contains(c);
        if (!plain)
            return c;
    }
    return {};
}

Debit debitOf(const records::TSepaDebitRecord &r, const DirectDebitOptions &options, const bank::BankDirectory &banks,
              QStringList &faults)
{
    const QString whose = QStringLiteral("des Zahlungspflichtigen");
    Debit d;
    d.name = fileText(stored(r.Empf.view()), kNameLength);
    if (d.name.isEmpty())
        faults << QStringLiteral("kein Name des Zahlungspflichtigen");
    d.iban = compact(stored(r.IBAN.view()));
    checkIbanOf(d.iban, whose, banks, faults);
    d.bic = bicFor(stored(r.BIC.view()), d.iban, whose, banks, faults);
    d.cents = centsOf(stored(r.Preis.view()), options.decimalSeparator, faults);
    d.remittance = fileText(joinedPurpose(stored(r.Zweck1.view()), stored(r.Zweck2.view())), kRemittanceLength);

    d.mandate = stored(r.Mandat.view());
    if (d.mandate.isEmpty())
        faults << QStringLiteral("keine Mandatsreferenz");
    else if (const QChar c = firstForeignMandateChar(d.mandate); !c.isNull())
        faults << QStringLiteral("Mandatsreferenz „%1“ enthält „%2“ (erlaubt sind A-Z, a-z, 0-9, Leerzeichen und "
                                 "/ ? : ( ) . , ' + -)")
                      .arg(d.mandate, QString(c));

    const QString signedText = stored(r.MandatDatum.view());
    d.signedOn = QDate::fromString(signedText, QStringLiteral("dd.MM.yyyy"));
    if (signedText.isEmpty())
        faults << QStringLiteral("kein Datum der Unterschrift");
    else if (!d.signedOn.isValid())
        faults << QStringLiteral("Datum der Unterschrift „%1“ ist kein Datum (TT.MM.JJJJ)").arg(signedText);
    else if (d.signedOn > options.created.date())
        faults << QStringLiteral("Datum der Unterschrift „%1“ liegt in der Zukunft").arg(signedText);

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
    c.id = compactCreditorId(given.id);
    if (c.id.isEmpty()) {
        faults << QStringLiteral("keine Gläubiger-Identifikationsnummer");
    } else if (const bank::CheckResult check = checkCreditorId(c.id); check.verdict != bank::Verdict::Valid) {
        faults << QStringLiteral("Gläubiger-Identifikationsnummer „%1“ ungültig: %2").arg(c.id, check.reason);
    }
    c.iban = compact(given.iban);
    checkIbanOf(c.iban, QStringLiteral("des Gläubigers"), banks, faults);
    c.bic = bicFor(given.bic, c.iban, QStringLiteral("des Gläubigers"), banks, faults);
    c.street = fileText(given.street.trimmed(), kNameLength);
    c.postcode = fileText(given.postcode.trimmed(), 16);
    c.town = fileText(given.town.trimmed(), 35);
    c.country = compact(given.country);
    static const QRegularExpression countryCode(QStringLiteral("^[A-Z]{2}$"));
    if (!c.town.isEmpty() && !countryCode.match(c.country).hasMatch())
        faults << QStringLiteral("Land des Gläubigers „%1“ ist kein Ländercode aus zwei Buchstaben").arg(given.country);
    return c;
}

void writeCreditor(QXmlStreamWriter &w, const Creditor &c)
{
    w.writeStartElement(QStringLiteral("Cdtr"));
    w.writeTextElement(QStringLiteral("Nm"), c.name);
    if (!c.town.isEmpty()) {
        w.writeStartElement(QStringLiteral("PstlAdr"));
        if (!c.street.isEmpty())
            w.writeTextElement(QStringLiteral("StrtNm"), c.street);
        if (!c.postcode.isEmpty())
            w.writeTextElement(QStringLiteral("PstCd"), c.postcode);
        w.writeTextElement(QStringLiteral("TwnNm"), c.town);
        w.writeTextElement(QStringLiteral("Ctry"), c.country);
        w.writeEndElement();
    }
    w.writeEndElement();
}

void writeCreditorId(QXmlStreamWriter &w, const QString &id)
{
    w.writeStartElement(QStringLiteral("CdtrSchmeId"));
    w.writeStartElement(QStringLiteral("Id"));
    w.writeStartElement(QStringLiteral("PrvtId"));
    w.writeStartElement(QStringLiteral("Othr"));
    w.writeTextElement(QStringLiteral("Id"), id);
    w.writeStartElement(QStringLiteral("SchmeNm"));
    w.writeTextElement(QStringLiteral("Prtry"), QStringLiteral("SEPA"));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
}

void writeDebit(QXmlStreamWriter &w, const Debit &d)
{
    w.writeStartElement(QStringLiteral("DrctDbtTxInf"));
    w.writeStartElement(QStringLiteral("PmtId"));
    w.writeTextElement(QStringLiteral("EndToEndId"), QString::fromUtf16(kNotProvided));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("InstdAmt"));
    w.writeAttribute(QStringLiteral("Ccy"), QStringLiteral("EUR"));
    w.writeCharacters(centsText(d.cents));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("DrctDbtTx"));
    w.writeStartElement(QStringLiteral("MndtRltdInf"));
    w.writeTextElement(QStringLiteral("MndtId"), d.mandate);
    w.writeTextElement(QStringLiteral("DtOfSgntr"), d.signedOn.toString(Qt::ISODate));
    w.writeEndElement();
    w.writeEndElement();
    writeAgent(w, "DbtrAgt", d.bic);
    writeName(w, "Dbtr", d.name);
    writeAccount(w, "DbtrAcct", d.iban);
    if (!d.remittance.isEmpty()) {
        w.writeStartElement(QStringLiteral("RmtInf"));
        w.writeTextElement(QStringLiteral("Ustrd"), d.remittance);
        w.writeEndElement();
    }
    w.writeEndElement();
}

} // namespace

QString debitKindCaption(DebitKind kind)
{
    return kind == DebitKind::B2B ? QStringLiteral("Firmenlastschrift (B2B)")
                                  : QStringLiteral("Basislastschrift (CORE)");
}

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

DirectDebitFile buildDirectDebit(std::span<const records::TSepaDebitRecord> list, std::span<const std::size_t> rows,
                                 const DirectDebitOptions &options)
{
    DirectDebitFile file;
    const bank::BankDirectory noBanks;
    const bank::BankDirectory &banks = options.banks ? *options.banks : noBanks;
    const Creditor creditor = creditorOf(options.creditor, banks, file.creditorFaults);

    std::vector<Debit> debits;
    debits.reserve(rows.size());
    for (const std::size_t row : rows) {
        QStringList faults;
        Debit d = debitOf(list[row], options, banks, faults);
        if (!faults.isEmpty())
            file.refused.push_back({row, stored(list[row].Empf.view()), faults});
        else
            debits.push_back(std::move(d));
    }
    if (!file.creditorFaults.isEmpty() || !file.refused.empty() || debits.empty())
        return file;

    // Payment blocks by sequence type, in the order the types first appear.
    const auto blocks = paymentBlocks(debits, [](const Debit &d) { return d.sequence; });
    for (const Debit &d : debits)
        file.totalCents += d.cents;
    file.transactions = int(debits.size());
    file.paymentBlocks = int(blocks.size());
    const QString instrument = options.kind == DebitKind::B2B ? QStringLiteral("B2B") : QStringLiteral("CORE");

    QXmlStreamWriter w(&file.xml);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeDefaultNamespace(QLatin1String(kNamespace));
    w.writeStartElement(QLatin1String(kNamespace), QStringLiteral("Document"));
    w.writeStartElement(QStringLiteral("CstmrDrctDbtInitn"));

    w.writeStartElement(QStringLiteral("GrpHdr"));
    w.writeTextElement(QStringLiteral("MsgId"), options.messageId);
    w.writeTextElement(QStringLiteral("CreDtTm"), options.created.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    w.writeTextElement(QStringLiteral("NbOfTxs"), QString::number(file.transactions));
    w.writeTextElement(QStringLiteral("CtrlSum"), centsText(file.totalCents));
    writeName(w, "InitgPty", creditor.name);
    w.writeEndElement();

    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const std::vector<const Debit *> &block = blocks[b];
        std::int64_t cents = 0;
        for (const Debit *d : block)
            cents += d->cents;
        w.writeStartElement(QStringLiteral("PmtInf"));
        w.writeTextElement(QStringLiteral("PmtInfId"), QStringLiteral("%1-%2").arg(options.messageId).arg(b + 1));
        w.writeTextElement(QStringLiteral("PmtMtd"), QStringLiteral("DD"));
        w.writeTextElement(QStringLiteral("NbOfTxs"), QString::number(block.size()));
        w.writeTextElement(QStringLiteral("CtrlSum"), centsText(cents));
        w.writeStartElement(QStringLiteral("PmtTpInf"));
        w.writeStartElement(QStringLiteral("SvcLvl"));
        w.writeTextElement(QStringLiteral("Cd"), QStringLiteral("SEPA"));
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("LclInstrm"));
        w.writeTextElement(QStringLiteral("Cd"), instrument);
        w.writeEndElement();
        w.writeTextElement(QStringLiteral("SeqTp"), block.front()->sequence);
        w.writeEndElement();
        w.writeTextElement(QStringLiteral("ReqdColltnDt"), options.collectionDate.toString(Qt::ISODate));
        writeCreditor(w, creditor);
        writeAccount(w, "CdtrAcct", creditor.iban);
        writeAgent(w, "CdtrAgt", creditor.bic);
        w.writeTextElement(QStringLiteral("ChrgBr"), QStringLiteral("SLEV"));
        writeCreditorId(w, creditor.id);
        for (const Debit *d : block)
            writeDebit(w, *d);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return file;
}

QString debitRefusalMessage(const DirectDebitFile &file, int firstRowNumber)
{
    QString text = QStringLiteral("Die SEPA-XML-Datei der Lastschriften wurde nicht geschrieben.");
    if (!file.creditorFaults.isEmpty())
        text += QStringLiteral("\nGläubiger: ") + file.creditorFaults.join(QStringLiteral("; "));
    if (!file.refused.empty())
        text += QStringLiteral("\nDiese Lastschriften können so nicht hinein:");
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
