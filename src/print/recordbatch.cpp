/*
 * Turns selected list rows into print forms and sets aside the records that cannot be printed,
 * each with a German reason. parseRows reads the rows from text and checks them against the list's
 * length; transferBatch and sepaBatch then pass them to batchOf with a function that fills one
 * record's slots. The resulting RecordBatch supplies unprintableText with the question to ask
 * before printing.
 */
#include "recordbatch.h"

#include "cp1252.h"
#include "ibancheck.h"

#include <QSet>

namespace print {
namespace {

// slotsOf returns the filled slots, or nothing after writing the reason into its second argument.
// The rows index the list unchecked, so the caller must have validated them.
template <class Record, class Slots>
RecordBatch batchOf(const std::vector<Record> &list, std::span<const int> rows, Slots slotsOf)
{
    RecordBatch batch;
    for (const int row : rows) {
        const Record &record = list[std::size_t(row)];
        QString reason;
        std::optional<PrintTexts> texts = slotsOf(record, reason);
        if (!texts) {
            batch.unprintable.push_back({row, text::fromCp1252(records::field(record, 0)), reason});
            continue;
        }
        // Both vectors grow together, so forms[i] belongs to rows[i]. Rows 4, 1, 7 with record 1
        // refused give rows 4, 7, two forms and one unprintable entry.
        batch.rows.push_back(row);
        batch.forms.push_back(std::move(*texts));
    }
    return batch;
}

} // namespace

RecordBatch transferBatch(const std::vector<records::TTransferRecord> &list, std::span<const int> rows,
                          const ScreenFormats &formats, bool dontPrintDate)
{
    return batchOf(list, rows, [&](const records::TTransferRecord &r, QString &reason) {
        return transferRecordSlots(r, formats, dontPrintDate, &reason);
    });
}

RecordBatch sepaBatch(const std::vector<records::TSepaRecord> &list, std::span<const int> rows,
                      const ScreenFormats &formats, const FieldsToPrint &fields, const SepaJobOptions &options,
                      const SepaRecordCheck &check)
{
    return batchOf(list, rows, [&](const records::TSepaRecord &r, QString &reason) -> std::optional<PrintTexts> {
        auto texts = sepaRecordSlots(r, formats, fields, options, &reason);
        // The further check runs only on a record whose slots could be filled, so a slot error is
        // reported before a reason from the check.
        if (texts && check) {
            reason = check(r);
            if (!reason.isEmpty())
                return std::nullopt;
        }
        return texts;
    });
}

SepaRecordCheck payeeIbanCheck(const bank::BankDirectory &banks)
{
    // The directory is captured by reference, not copied, so the returned function is valid only
    // as long as `banks` exists.
    return [&banks](const records::TSepaRecord &r) {
        const QString iban = text::fromCp1252(r.IBAN.view()).trimmed();
        const bank::CheckResult result = bank::checkIban(iban, banks);
        return result.verdict == bank::Verdict::Invalid
                   ? QStringLiteral("Die IBAN %1 ist ungültig (%2).").arg(iban, result.reason)
                   : QString();
    };
}

QString unprintableText(const RecordBatch &batch, bool withRows)
{
    QString text = QStringLiteral("Diese Datensätze können nicht gedruckt werden:\n");
    for (const Unprintable &u : batch.unprintable) {
        if (withRows)
            text += QStringLiteral("Zeile %1, ").arg(u.row);
        // Both values go into one arg call: a payee containing "%2" is then not itself taken for a
        // place to fill, as it would be with chained calls.
        text += QStringLiteral("„%1“: %2\n").arg(u.payee, u.reason);
    }
    text += u'\n';
    // Counts the forms left to print, since German needs its own wording for none, for one and for
    // several.
    if (batch.forms.empty())
        text += QStringLiteral("Es bleibt kein Datensatz zum Drucken.");
    else if (batch.forms.size() == 1)
        text += QStringLiteral("Den übrigen einen ohne sie drucken?");
    else
        text += QStringLiteral("Die übrigen %1 ohne sie drucken?").arg(batch.forms.size());
    return text;
}

std::optional<std::vector<int>> parseRows(QStringView text, int count, QString *error, bool *wrongSyntax)
{
    if (wrongSyntax)
        *wrongSyntax = false;
    const auto syntax = [&] {
        if (wrongSyntax)
            *wrongSyntax = true;
    };
    auto fail = [&](const QString &why) -> std::optional<std::vector<int>> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const auto number = [](QStringView s, int &value) {
        // Nine digits at most keep the value within an int, as 999999999 is below 2147483647. An
        // empty part, a sign or a blank is refused as well.
        if (s.isEmpty() || s.size() > 9)
            return false;
        for (QChar c : s)
            if (c < u'0' || c > u'9')
                return false;
        value = s.toInt();
        return true;
    };
    std::vector<int> rows;
    QSet<int> seen;
    // Reports a bad row through fail but leaves wrongSyntax false: the text was well formed, the
    // row was not acceptable.
    const auto add = [&](int row) -> bool {
        if (row >= count) {
            fail(count == 0 ? QStringLiteral("Die Liste ist leer; Zeile %1 gibt es nicht.").arg(row)
                            : QStringLiteral("Die Liste hat %1 Datensätze (Zeilen 0 bis %2); Zeile %3 gibt es nicht.")
                                  .arg(count)
                                  .arg(count - 1)
                                  .arg(row));
            return false;
        }
        if (seen.contains(row)) {
            fail(QStringLiteral("Zeile %1 ist doppelt angegeben.").arg(row));
            return false;
        }
        seen.insert(row);
        rows.push_back(row);
        return true;
    };
    const QString shown = text.toString();
    if (text.isEmpty()) {
        syntax();
        return fail(QStringLiteral("Es ist keine Zeile angegeben (etwa 0, 0,2,5 oder 3-7)."));
    }
    for (QStringView part : text.split(u',')) {
        // Splits at the first dash, so "3-7-9" leaves "7-9" as the end and is refused; "-3" and
        // "3-" fail on their empty side.
        const qsizetype dash = part.indexOf(u'-');
        int first = 0, last = 0;
        const bool read = dash < 0 ? number(part, first)
                                   : number(part.left(dash), first) && number(part.mid(dash + 1), last);
        if (!read) {
            syntax();
            return fail(QStringLiteral("„%1“ ist keine Zeilennummer (0, 1, 2 ...), keine Liste (0,2,5) und kein "
                                       "Bereich (3-7).")
                            .arg(shown));
        }
        if (dash < 0) {
            // A single row becomes a range of one, so the loop below serves both.
            last = first;
        } else if (last < first) {
            syntax();
            return fail(QStringLiteral("Der Bereich „%1“ läuft rückwärts.").arg(part.toString()));
        }
        // "0,3-5" yields 0, 3, 4, 5, while "2-4,3" fails at the second 3. A huge range ends at the
        // first row outside the list, so the work is bounded by `count`.
        for (int row = first; row <= last; ++row)
            if (!add(row))
                return std::nullopt;
    }
    return rows;
}

} // namespace print
