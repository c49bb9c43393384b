#include "painxml.h"

#include "decimalnumber.h"

#include "amount.h"
#include "bankdirectory.h"
#include "cp1252.h"
#include "iban.h"
#include "ibancheck.h"
#include "pathnames.h"
#include "sepatext.h"
#include "wholefile.h"
#include "xmlparts.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>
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

// The record as a transfer of the file, or its faults in `reasons`.
Transfer transferOf(const records::TSepaRecord &r, const TransferFileOptions &options,
                    const bank::BankDirectory &banks, QStringList &reasons, std::vector<TextChange> &changes)
{
    // A text as the file takes it; in the basic set if asked for, noting
    // what that changed.
    const auto textFor = [&](const QString &text, qsizetype length) {
        const QString usual = fileText(text, length);
        if (!options.basicCharacters)
            return usual;
        const QString basic = toBasicText(usual).left(length).trimmed();
        if (basic != usual)
            changes.push_back({0, text, basic});
        return basic;
    };
    Transfer t;
    const QString currency = stored(r.Waehr.view());
    if (currency.compare(QLatin1String("EUR"), Qt::CaseInsensitive) != 0)
        reasons << (currency.isEmpty() ? QStringLiteral("keine Währung (nur EUR ist möglich)")
                                       : QStringLiteral("Währung „%1“ (nur EUR ist möglich)").arg(currency));
    t.cents = centsOf(stored(r.Preis.view()), options.decimalSeparator, reasons);

    t.payeeName = textFor(stored(r.Empf.view()), kNameLength);
    if (t.payeeName.isEmpty())
        reasons << QStringLiteral("kein Name des Empfängers");
    t.payeeIban = compact(stored(r.IBAN.view()));
    checkIbanOf(t.payeeIban, QStringLiteral("des Empfängers"), banks, reasons);
    t.payeeBic = compact(stored(r.BIC.view()));
    if (!t.payeeBic.isEmpty() && !isBic(t.payeeBic))
        reasons << QStringLiteral("BIC des Empfängers „%1“ ungültig").arg(t.payeeBic);

    t.remittance = textFor(joinedPurpose(stored(r.Zweck1.view()), stored(r.Zweck2.view())), kRemittanceLength);

    t.originatorName = textFor(stored(r.Auftrag.view()), kNameLength);
    if (t.originatorName.isEmpty())
        reasons << QStringLiteral("kein Name des Auftraggebers");
    const bank::IbanParts parts{text::fromCp1252(r.Laendercode.view()), text::fromCp1252(r.Pruefziffer.view()),
                                text::fromCp1252(r.BLZ2.view()), text::fromCp1252(r.Konto2.view())};
    t.originatorIban = compact(bank::joinIban(parts));
    checkIbanOf(t.originatorIban, QStringLiteral("des Auftraggebers"), banks, reasons);
    t.originatorBic = compact(stored(r.BIC2.view()));
    if (!t.originatorBic.isEmpty() && !isBic(t.originatorBic)) {
        reasons << QStringLiteral("BIC des Auftraggebers „%1“ ungültig").arg(t.originatorBic);
    } else if (t.originatorBic.isEmpty() && t.originatorIban.startsWith(QLatin1String("DE"))
               && t.originatorIban.size() == 22) {
        // The bank's BIC from the directory, where it has a usable one.
        if (const auto bic = banks.bicFor(text::toCp1252Lossy(t.originatorIban.mid(4, 8)))) {
            const QString found = compact(text::fromCp1252(*bic));
            if (isBic(found))
                t.originatorBic = found;
        }
    }
    return t;
}

void writeTransaction(QXmlStreamWriter &w, const Transfer &t)
{
    w.writeStartElement(QStringLiteral("CdtTrfTxInf"));
    w.writeStartElement(QStringLiteral("PmtId"));
    w.writeTextElement(QStringLiteral("EndToEndId"), QString::fromUtf16(kNotProvided));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Amt"));
    w.writeStartElement(QStringLiteral("InstdAmt"));
    w.writeAttribute(QStringLiteral("Ccy"), QStringLiteral("EUR"));
    w.writeCharacters(centsText(t.cents));
    w.writeEndElement();
    w.writeEndElement();
    if (!t.payeeBic.isEmpty()) {
        w.writeStartElement(QStringLiteral("CdtrAgt"));
        w.writeStartElement(QStringLiteral("FinInstnId"));
        w.writeTextElement(QStringLiteral("BICFI"), t.payeeBic);
        w.writeEndElement();
        w.writeEndElement();
    }
    writeName(w, "Cdtr", t.payeeName);
    writeAccount(w, "CdtrAcct", t.payeeIban);
    if (!t.remittance.isEmpty()) {
        w.writeStartElement(QStringLiteral("RmtInf"));
        w.writeTextElement(QStringLiteral("Ustrd"), t.remittance);
        w.writeEndElement();
    }
    w.writeEndElement();
}

} // namespace

QString centsText(std::int64_t cents)
{
    const std::int64_t whole = cents / 100;
    const int fraction = int(cents % 100);
    return QStringLiteral("%1.%2").arg(whole).arg(fraction, 2, 10, QLatin1Char('0'));
}

TransferFile buildCreditTransfer(std::span<const records::TSepaRecord> list, std::span<const std::size_t> rows,
                                 const TransferFileOptions &options)
{
    TransferFile file;
    const bank::BankDirectory noBanks;
    const bank::BankDirectory &banks = options.banks ? *options.banks : noBanks;

    std::vector<Transfer> transfers;
    transfers.reserve(rows.size());
    for (const std::size_t row : rows) {
        const records::TSepaRecord &record = list[row];
        QStringList reasons;
        std::vector<TextChange> changes;
        Transfer t = transferOf(record, options, banks, reasons, changes);
        for (TextChange &c : changes) {
            c.row = row;
            file.changedTexts.push_back(std::move(c));
        }
        if (!reasons.isEmpty()) {
            file.refused.push_back({row, stored(record.Empf.view()), reasons});
            continue;
        }
        transfers.push_back(std::move(t));
    }
    if (!file.refused.empty() || transfers.empty())
        return file;

    // Payment blocks by originator account, in the order they first appear;
    // each takes the name and BIC of its first transfer.
    const auto blocks = paymentBlocks(transfers, [](const Transfer &t) { return t.originatorIban; });
    for (const Transfer &t : transfers)
        file.totalCents += t.cents;
    file.transactions = int(transfers.size());
    file.paymentBlocks = int(blocks.size());

    QXmlStreamWriter w(&file.xml);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeDefaultNamespace(QLatin1String(kNamespace));
    w.writeStartElement(QLatin1String(kNamespace), QStringLiteral("Document"));
    w.writeStartElement(QStringLiteral("CstmrCdtTrfInitn"));

    w.writeStartElement(QStringLiteral("GrpHdr"));
    w.writeTextElement(QStringLiteral("MsgId"), options.messageId);
    w.writeTextElement(QStringLiteral("CreDtTm"), options.created.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    w.writeTextElement(QStringLiteral("NbOfTxs"), QString::number(file.transactions));
    w.writeTextElement(QStringLiteral("CtrlSum"), centsText(file.totalCents));
    writeName(w, "InitgPty", transfers.front().originatorName);
    w.writeEndElement();

    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const std::vector<const Transfer *> &block = blocks[b];
        const Transfer &first = *block.front();
        std::int64_t cents = 0;
        for (const Transfer *t : block)
            cents += t->cents;
        w.writeStartElement(QStringLiteral("PmtInf"));
        w.writeTextElement(QStringLiteral("PmtInfId"), QStringLiteral("%1-%2").arg(options.messageId).arg(b + 1));
        w.writeTextElement(QStringLiteral("PmtMtd"), QStringLiteral("TRF"));
        w.writeTextElement(QStringLiteral("NbOfTxs"), QString::number(block.size()));
        w.writeTextElement(QStringLiteral("CtrlSum"), centsText(cents));
        w.writeStartElement(QStringLiteral("PmtTpInf"));
        w.writeStartElement(QStringLiteral("SvcLvl"));
        w.writeTextElement(QStringLiteral("Cd"), QStringLiteral("SEPA"));
        w.writeEndElement();
        if (options.instant) {
            w.writeStartElement(QStringLiteral("LclInstrm"));
            w.writeTextElement(QStringLiteral("Cd"), QStringLiteral("INST"));
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("ReqdExctnDt"));
        w.writeTextElement(QStringLiteral("Dt"), options.executionDate.toString(Qt::ISODate));
        w.writeEndElement();
        writeName(w, "Dbtr", first.originatorName);
        writeAccount(w, "DbtrAcct", first.originatorIban);
        writeAgent(w, "DbtrAgt", first.originatorBic);
        w.writeTextElement(QStringLiteral("ChrgBr"), QStringLiteral("SLEV"));
        for (const Transfer *t : block)
            writeTransaction(w, *t);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return file;
}

QString makeMessageId(const QDateTime &created, std::uint32_t random)
{
    return QStringLiteral("TX%1-%2")
        .arg(created.toString(QStringLiteral("yyyyMMddHHmmsszzz")))
        .arg(random, 8, 16, QLatin1Char('0'))
        .toUpper();
}

QString refusalMessage(std::span<const Refusal> refused, int firstRowNumber)
{
    QString text = QStringLiteral("Die SEPA-XML-Datei wurde nicht geschrieben. Diese Überweisungen können so nicht "
                                  "hinein:");
    for (const Refusal &r : refused)
        text += QStringLiteral("\nZeile %1 (%2): %3")
                    .arg(qint64(r.row) + firstRowNumber)
                    .arg(r.payee.isEmpty() ? QStringLiteral("ohne Namen") : r.payee, r.reasons.join(QStringLiteral("; ")));
    return text;
}

QString exportScopeText(int transfers, std::int64_t cents, bool selectedRows)
{
    QString whole = QString::number(cents / 100);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char('.'));
    const QString sum = QStringLiteral("%1,%2 EUR").arg(whole).arg(cents % 100, 2, 10, QLatin1Char('0'));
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
    if (!date.isValid())
        return QStringLiteral("Das Ausführungsdatum fehlt.");
    if (date < today)
        return QStringLiteral("Das Ausführungsdatum %1 liegt in der Vergangenheit.")
            .arg(date.toString(QStringLiteral("dd.MM.yyyy")));
    return {};
}

namespace {

QString xmlNotWritten(const QString &shownFile, const QString &reason)
{
    return QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: %2.").arg(shownFile, reason);
}

} // namespace

files::WriteResult writeTransferFile(const QString &path, const QByteArray &xml)
{
    return files::writeWholeFile(path, xml, xmlNotWritten);
}

} // namespace sepa
