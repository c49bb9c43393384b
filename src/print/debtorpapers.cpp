/*
 * Lays out two kinds of German A4 paper as data and prints them: a mandate to sign and a letter
 * announcing a collection. The page functions trim and format the record's fields, then place them
 * through a Writer, whose paragraph and row calls return the height at which the next text starts.
 * Wrapping depends on the TextWidth passed in, so pages must be measured with the device that will
 * print them. paperFaults and dueDateError are separate checks that the layout does not call, so a
 * caller runs them before it builds and prints pages. printDebtorPapers then replays the finished
 * pages in pixels.
 */
#include "debtorpapers.h"

#include "amount.h"
#include "bankdays.h"
#include "cp1252.h"
#include "creditorid.h"

#include <cmath>

namespace print {
namespace {

constexpr double kTextSize = 3.5;    // mm em height of the body
constexpr double kSmallSize = 2.6;   // the sender line, the captions under lines
constexpr double kTitleSize = 6;
constexpr double kLineStep = 5.2;    // from one line of the body to the next
constexpr double kValueColumn = 95;  // the values beside their captions
// A fixed height, not one derived from the text, so all that mandatePage places above it has to
// end before 245 mm.
constexpr double kSignatureY = 245;  // the lines for place, date and signature

// Trims as well as decodes, so a field holding nothing but blanks counts as empty in the isEmpty
// tests below.
QString stored(std::string_view bytes) { return text::fromCp1252(bytes).trimmed(); }

// "DE02 1203 0000 0000 2020 51".
QString ibanInGroups(const QString &iban)
{
    // Spaces already stored are removed first, otherwise they would count as characters of a
    // group. The last group may be shorter: 22 characters give five groups of four and one of two.
    QString compact = iban;
    compact.remove(QLatin1Char(' '));
    compact = compact.toUpper();
    QString grouped;
    for (qsizetype i = 0; i < compact.size(); i += 4)
        grouped += (i ? QStringLiteral(" ") : QString()) + compact.mid(i, 4);
    return grouped;
}

// The amount in cents, or nothing when it cannot be announced. Both paperFaults and
// prenotificationPage go through here, so the check and the letter judge an amount by the same
// rule.
std::optional<std::int64_t> centsOf(const records::TSepaDebitRecord &debit, QChar separator)
{
    const auto value = records::readAmount(stored(debit.Preis.view()), separator);
    // The negated comparison also refuses NaN, for which a plain `<= 0` would be false. The upper
    // bound keeps the value far inside the 64-bit range before it is turned into cents.
    if (!value || !(*value > 0) || *value > 999999999.0L)
        return std::nullopt;
    return records::toCents(*value);
}

// Builds a page from the top down.
class Writer {
public:
    // Keeps references only, so the page and the width function must outlive the Writer.
    Writer(PaperPage &page, const TextWidth &width) : m_page(page), m_width(width) {}

    void text(double x, double y, double size, const QString &text)
    {
        // Skipping empty text here keeps the promise that PaperText::text is never empty, and lets
        // callers pass optional fields unchecked.
        if (!text.isEmpty())
            m_page.texts.push_back({x, y, size, text});
    }
    // `text` wrapped into lines from `x` to kPaperRight, from `y` on; the
    // y below its last line.
    double paragraph(double x, double y, const QString &text, double size = kTextSize)
    {
        // Fills each line greedily, word by word. Splitting with SkipEmptyParts reduces runs of
        // spaces to one.
        QString line;
        for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // A line is only broken when it already holds a word. A single word wider than the
            // column therefore gets a line of its own and runs past kPaperRight instead of being
            // cut.
            if (!line.isEmpty() && x + m_width(size, longer) > kPaperRight) {
                this->text(x, y, size, line);
                // The line step grows with the text size: 5.2 mm at the body's 3.5 mm, about 3.9
                // mm at 2.6 mm.
                y += size * kLineStep / kTextSize;
                line = word;
            } else {
                line = longer;
            }
        }
        // Writes the words still pending after the loop. For empty text nothing is drawn, yet the
        // returned y still moves down one line, so a row without a value keeps its height.
        this->text(x, y, size, line);
        return y + size * kLineStep / kTextSize;
    }
    // A caption and its value beside it; the y of the next row.
    double row(double y, const QString &caption, const QString &value)
    {
        // The caption is not wrapped, so it has to fit the 70 mm between kPaperLeft and
        // kValueColumn. Only the value can make the row taller.
        text(kPaperLeft, y, kTextSize, caption);
        return paragraph(kValueColumn, y, value);
    }
    void line(double x1, double x2, double y) { m_page.lines.push_back({x1, x2, y}); }
    double rightAligned(double y, double size, const QString &text)
    {
        // Texts are placed by their left corner, so the measured width is subtracted from the
        // right edge.
        this->text(kPaperRight - m_width(size, text), y, size, text);
        return y + kLineStep;
    }

private:
    PaperPage &m_page;
    const TextWidth &m_width;
};

// Postcode and town, with the country in front only for addresses outside Germany: "at", "1010"
// and "Wien" give "AT-1010 Wien". A country without postcode and town gives an empty line, not a
// lone prefix.
QString townLine(const sepa::Creditor &c)
{
    QString line = (c.postcode.trimmed() + QLatin1Char(' ') + c.town.trimmed()).trimmed();
    const QString country = c.country.trimmed().toUpper();
    if (!country.isEmpty() && country != QLatin1String("DE") && !line.isEmpty())
        line = country + QLatin1Char('-') + line;
    return line;
}

// The creditor's name and address at the head of a page; the y below it.
double creditorHead(Writer &w, const sepa::Creditor &c, double y)
{
    w.text(kPaperLeft, y, 4.2, c.name.trimmed());
    y += 6.5;
    // Empty lines are left out without a gap. Starting at 20 mm, the fullest head ends at 20 + 6.5
    // + 2 * 5.2 = 36.9 mm, which clears the texts that both pages place from 48 mm on.
    for (const QString &line : {c.street.trimmed(), townLine(c)})
        if (!line.isEmpty()) {
            w.text(kPaperLeft, y, kTextSize, line);
            y += kLineStep;
        }
    return y;
}

// An empty reference becomes a notice that it will be given separately, since a mandate may be
// printed before one exists. The pre-notification prints the stored reference itself, because
// paperFaults refuses a record without one there.
QString mandateReference(const records::TSepaDebitRecord &debit)
{
    const QString reference = stored(debit.Mandat.view());
    return reference.isEmpty() ? QStringLiteral("wird gesondert mitgeteilt") : reference;
}

} // namespace

QString euroText(std::int64_t cents)
{
    QString whole = QString::number(cents / 100);
    // Dots are inserted from the right so that the positions still to come stay correct: 123456789
    // cents give "1234567", then "1234.567", then "1.234.567", and in the end "1.234.567,89 EUR".
    // The grouping counts characters, so it relies on a number without a sign.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char('.'));
    return QStringLiteral("%1,%2 EUR").arg(whole).arg(int(cents % 100), 2, 10, QLatin1Char('0'));
}

const PaperText *PaperPage::find(const QString &text) const
{
    // Compares whole entries in the order they were placed. A paragraph that was wrapped is stored
    // as one entry per line, so its full text is not found. The pointer leads into `texts` and is
    // invalid once that vector grows.
    for (const PaperText &t : texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

QStringList mandateWording(sepa::DebitKind kind, const QString &creditorName)
{
    // One arg() call fills both places of %1 in the authorisation, since QString::arg replaces
    // each occurrence of the lowest number.
    const QString name = creditorName.trimmed();
    if (kind == sepa::DebitKind::B2B)
        return {QStringLiteral("Wir ermächtigen %1, Zahlungen von unserem Konto mittels Lastschrift einzuziehen. "
                               "Zugleich weisen wir unser Kreditinstitut an, die von %1 auf unser Konto gezogenen "
                               "Lastschriften einzulösen.")
                    .arg(name),
                QStringLiteral("Hinweis: Dieses Lastschriftmandat dient nur dem Einzug von Lastschriften, die auf "
                               "Konten von Unternehmen gezogen sind. Wir sind nicht berechtigt, nach der erfolgten "
                               "Einlösung eine Erstattung des belasteten Betrages zu verlangen. Wir sind berechtigt, "
                               "unser Kreditinstitut bis zum Fälligkeitstag anzuweisen, Lastschriften nicht "
                               "einzulösen.")};
    return {QStringLiteral("Ich ermächtige %1, Zahlungen von meinem Konto mittels Lastschrift einzuziehen. Zugleich "
                           "weise ich mein Kreditinstitut an, die von %1 auf mein Konto gezogenen Lastschriften "
                           "einzulösen.")
                .arg(name),
            QStringLiteral("Hinweis: Ich kann innerhalb von acht Wochen, beginnend mit dem Belastungsdatum, die "
                           "Erstattung des belasteten Betrages verlangen. Es gelten dabei die mit meinem "
                           "Kreditinstitut vereinbarten Bedingungen.")};
}

PaperPage mandatePage(const sepa::Creditor &creditor, sepa::DebitKind kind, const records::TSepaDebitRecord &debit,
                      const TextWidth &width)
{
    PaperPage page;
    Writer w(page, width);
    creditorHead(w, creditor, 20);
    const QString title = QString::fromUtf16(kind == sepa::DebitKind::B2B ? kBusinessMandateTitle : kMandateTitle);
    w.text(kPaperLeft, 50, kTitleSize, title);
    // From here y is handed from row to row, so a wrapped value or a long creditor name pushes
    // down what follows it, as far as the signature lines.
    double y = 62;
    y = w.row(y, QStringLiteral("Gläubiger-Identifikationsnummer:"), sepa::compactCreditorId(creditor.id));
    y = w.row(y, QStringLiteral("Mandatsreferenz:"), mandateReference(debit));
    y += 4;
    for (const QString &part : mandateWording(kind, creditor.name))
        y = w.paragraph(kPaperLeft, y, part) + 3;
    y += 2;
    // Only "OOFF", in upper or lower case, counts as a one-off payment; an empty field or another
    // sequence is printed as recurring.
    const bool oneOff = stored(debit.Sequenz.view()).toUpper() == QLatin1String("OOFF");
    y = w.row(y, QStringLiteral("Zahlungsart:"), oneOff ? QStringLiteral("Einmalige Zahlung")
                                                        : QStringLiteral("Wiederkehrende Zahlung"));
    y += 4;
    y = w.row(y, QStringLiteral("Zahlungspflichtiger (Kontoinhaber):"), stored(debit.Empf.view()));
    y = w.row(y, QStringLiteral("IBAN:"), ibanInGroups(stored(debit.IBAN.view())));
    const QString bic = stored(debit.BIC.view()).toUpper();
    w.text(kPaperLeft, y, kTextSize, QStringLiteral("BIC:"));
    // Without a stored BIC a 45 mm line is drawn for filling in by hand, 4 mm below the top of the
    // caption so that it lies near the foot of the letters.
    if (bic.isEmpty())
        w.line(kValueColumn, kValueColumn + 45, y + 4);
    else
        w.text(kValueColumn, y, kTextSize, bic);

    w.line(kPaperLeft, 95, kSignatureY);
    w.line(110, kPaperRight, kSignatureY);
    w.text(kPaperLeft, kSignatureY + 1.5, kSmallSize, QStringLiteral("Ort, Datum"));
    w.text(110, kSignatureY + 1.5, kSmallSize, QStringLiteral("Unterschrift des Zahlungspflichtigen (Kontoinhaber)"));
    return page;
}

PaperPage prenotificationPage(const sepa::Creditor &creditor, const records::TSepaDebitRecord &debit,
                              const PrenotificationOptions &options, const TextWidth &width)
{
    PaperPage page;
    Writer w(page, width);
    creditorHead(w, creditor, 20);
    // The sender line above the address, and the debtor.
    QStringList sender{creditor.name.trimmed(), creditor.street.trimmed(), townLine(creditor)};
    // An empty QString equals a null one, so this drops each blank part; otherwise the joined line
    // would show separators with nothing between them.
    sender.removeAll(QString());
    w.text(kPaperLeft, 48, kSmallSize, sender.join(QStringLiteral(" · ")));
    const QString debtor = stored(debit.Empf.view());
    // The returned height is not used, as the date has its fixed place at 90 mm; the debtor's name
    // may wrap into the space between.
    w.paragraph(kPaperLeft, 55, debtor);

    const QString date = options.letterDate.toString(QStringLiteral("dd.MM.yyyy"));
    const QString town = creditor.town.trimmed();
    w.rightAligned(90, kTextSize, town.isEmpty() ? date : town + QStringLiteral(", ") + date);
    w.text(kPaperLeft, 102, 5, QString::fromUtf16(kPrenotificationTitle));

    const QString due = options.dueDate.toString(QStringLiteral("dd.MM.yyyy"));
    const std::optional<std::int64_t> cents = centsOf(debit, options.decimalSeparator);
    // An amount that centsOf refuses is shown as stored. paperFaults with `withAmount` reports
    // such a record, so it has to be asked before the letter is printed.
    const QString amount = cents ? euroText(*cents) : stored(debit.Preis.view());
    const QString kindText = options.kind == sepa::DebitKind::B2B ? QStringLiteral("SEPA-Firmenlastschrift")
                                                                  : QStringLiteral("SEPA-Basislastschrift");
    double y = 115;
    w.text(kPaperLeft, y, kTextSize, QStringLiteral("Sehr geehrte Damen und Herren,"));
    // The three values go into a single arg() call, which replaces them in one pass, so a percent
    // sign in a stored amount is not taken for a placeholder.
    y = w.paragraph(kPaperLeft, y + 2 * kLineStep,
                    QStringLiteral("wir ziehen den Betrag von %1 am %2 mit der %3 von Ihrem Konto ein. Bitte sorgen "
                                   "Sie für ausreichende Deckung.")
                        .arg(amount, due, kindText));
    y += kLineStep;
    y = w.row(y, QStringLiteral("Fälligkeitstag:"), due);
    y = w.row(y, QStringLiteral("Betrag:"), amount);
    y = w.row(y, QStringLiteral("IBAN:"), ibanInGroups(stored(debit.IBAN.view())));
    // Unlike on the mandate, a missing BIC leaves no row at all, since the debtor has nothing to
    // fill in here.
    if (const QString bic = stored(debit.BIC.view()).toUpper(); !bic.isEmpty())
        y = w.row(y, QStringLiteral("BIC:"), bic);
    // The outer trim removes the joining space when one of the two fields is empty.
    const QString purpose = (stored(debit.Zweck1.view()) + QLatin1Char(' ') + stored(debit.Zweck2.view())).trimmed();
    if (!purpose.isEmpty())
        y = w.row(y, QStringLiteral("Verwendungszweck:"), purpose);
    y = w.row(y, QStringLiteral("Gläubiger-Identifikationsnummer:"), sepa::compactCreditorId(creditor.id));
    y = w.row(y, QStringLiteral("Mandatsreferenz:"), stored(debit.Mandat.view()));
    y += 2 * kLineStep;
    w.text(kPaperLeft, y, kTextSize, QStringLiteral("Mit freundlichen Grüßen"));
    w.text(kPaperLeft, y + 2 * kLineStep, kTextSize, creditor.name.trimmed());
    return page;
}

QDate proposedDueDate(QDate letterDate, int noticeDays)
{
    // The notice counts calendar days; only its end is moved. A period that ends on a Saturday
    // leads to the following Monday, or later if that is a holiday.
    const QDate day = letterDate.addDays(noticeDays);
    return sepa::isBankWorkingDay(day) ? day : sepa::nextBankWorkingDay(day);
}

int noticeDaysOf(double stored)
{
    if (!(stored >= 1)) // NaN included
        return 1;
    // The upper bound is tested before rounding, so a huge or infinite value never reaches lround
    // and the conversion to int. 14.5 becomes 15 and 364.6 becomes 365.
    return stored >= kMaxNoticeDays ? kMaxNoticeDays : int(std::lround(stored));
}

QString dueDateError(QDate due, QDate letterDate, int noticeDays)
{
    const QString format = QStringLiteral("dd.MM.yyyy");
    // The tests run from the most basic to the most specific and the first failure is reported. An
    // invalid date has to be caught first, because the others compare and print it.
    if (!due.isValid())
        return QStringLiteral("Das Fälligkeitsdatum fehlt.");
    // A due date exactly `noticeDays` after the letter is accepted. The date suggested in the
    // message comes from proposedDueDate, so it satisfies both this test and the working day test
    // below.
    if (due < letterDate.addDays(noticeDays))
        return QStringLiteral("Das Fälligkeitsdatum %1 liegt weniger als %2 Tage nach dem Datum des Schreibens (%3); "
                              "frühestens möglich ist der %4.")
            .arg(due.toString(format))
            .arg(noticeDays)
            .arg(letterDate.toString(format), proposedDueDate(letterDate, noticeDays).toString(format));
    if (!sepa::isBankWorkingDay(due))
        return QStringLiteral("Der %1 ist kein Bankarbeitstag (TARGET2); der nächste ist der %2.")
            .arg(due.toString(format), sepa::nextBankWorkingDay(due).toString(format));
    return {};
}

PaperFaults paperFaults(const sepa::Creditor &creditor, std::span<const records::TSepaDebitRecord> list,
                        std::span<const std::size_t> rows, bool withAmount, QChar decimalSeparator)
{
    PaperFaults faults;
    if (creditor.name.trimmed().isEmpty())
        faults.creditor << QStringLiteral("kein Name des Gläubigers");
    // The compacted identifier is what gets tested, quoted in the message and printed on the
    // pages, so spacing in the stored form does not matter.
    const QString id = sepa::compactCreditorId(creditor.id);
    if (id.isEmpty())
        faults.creditor << QStringLiteral("keine Gläubiger-Identifikationsnummer");
    else if (const bank::CheckResult check = sepa::checkCreditorId(id); check.verdict != bank::Verdict::Valid)
        faults.creditor << QStringLiteral("Gläubiger-Identifikationsnummer „%1“ ungültig: %2").arg(id, check.reason);
    // The mandate needs neither amount nor reference, so its check ends with the creditor and
    // `rows` is not looked at.
    if (!withAmount)
        return faults;
    // Each entry of `rows` indexes `list` without a range check, so it must be smaller than the
    // size of the list.
    for (const std::size_t row : rows) {
        const records::TSepaDebitRecord &r = list[row];
        // Collects the reasons of a record instead of stopping at the first, so that one message
        // names all there is to correct.
        QStringList reasons;
        if (!centsOf(r, decimalSeparator)) {
            const QString amount = stored(r.Preis.view());
            reasons << (records::readAmount(amount, decimalSeparator)
                            ? QStringLiteral("Betrag „%1“ ist nicht größer als 0").arg(amount)
                            : QStringLiteral("Betrag „%1“ ist keine Zahl").arg(amount));
        }
        if (stored(r.Mandat.view()).isEmpty())
            reasons << QStringLiteral("keine Mandatsreferenz");
        if (!reasons.isEmpty())
            faults.refused.push_back({row, stored(r.Empf.view()), reasons});
    }
    return faults;
}

QString paperRefusalMessage(const QString &what, const PaperFaults &faults, int firstRowNumber)
{
    // The refusal sentence is written even when `faults` is empty, so a caller tests
    // faults.empty() first.
    QString text = QStringLiteral("%1 wurde nicht gedruckt.").arg(what);
    if (!faults.creditor.isEmpty())
        text += QStringLiteral("\nGläubiger: ") + faults.creditor.join(QStringLiteral("; "));
    if (!faults.refused.empty())
        text += QStringLiteral("\nDiese Lastschriften können so nicht angekündigt werden:");
    // Rows are stored counting from 0; with a `firstRowNumber` of 1, row 4 appears as "Zeile 5".
    // The number is filled in first, then name and reasons together, so a percent sign in a name
    // stays plain text.
    for (const sepa::Refusal &r : faults.refused)
        text += QStringLiteral("\nZeile %1 (%2): %3")
                    .arg(qint64(r.row) + firstRowNumber)
                    .arg(r.payee.isEmpty() ? QStringLiteral("ohne Namen") : r.payee,
                         r.reasons.join(QStringLiteral("; ")));
    return text;
}

TextWidth deviceTextWidth(const SheetDevice &device)
{
    // Captures the device by reference and reads its capabilities on each call, so a change of
    // resolution takes effect at once.
    return [&device](double size, QStringView text) {
        const DeviceCaps caps = device.capabilities();
        // The same rounding as in printDebtorPapers, so the font measured is the font drawn: 3.5
        // mm at 600 dots per inch is 83 pixels. A different formula here would make lines break at
        // the wrong width.
        const int pixels = std::max(1, int(std::lround(size * caps.logPixelsY / kMillimetresPerInch)));
        return device.noteWidth(pixels, text) * kMillimetresPerInch / std::max(1, caps.logPixelsX);
    };
}

std::optional<QString> printDebtorPapers(SheetDevice &device, const QString &title, std::span<const PaperPage> pages)
{
    if (pages.empty())
        return std::nullopt;
    const DeviceCaps caps = device.capabilities();
    // Tested before the document is begun, so a printer without a resolution leaves no empty job
    // behind.
    if (caps.logPixelsX <= 0 || caps.logPixelsY <= 0)
        return QStringLiteral("Der Drucker meldet keine Auflösung.");
    // Layout counts from the paper's corner but the device from its printable area, so the offset
    // is subtracted: 25 mm at 600 dots per inch is 591 pixels, and with an offset of 100 it is
    // drawn at 491.
    const auto px = [&](double mm) { return int(std::lround(mm * caps.logPixelsX / kMillimetresPerInch)) - caps.physicalOffsetX; };
    const auto py = [&](double mm) { return int(std::lround(mm * caps.logPixelsY / kMillimetresPerInch)) - caps.physicalOffsetY; };
    if (!device.beginDocument(title))
        return device.errorString();
    device.setPageTransform(PageTransform{});
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // beginDocument already opens the first page, so newPage is called only between pages:
        // twice for three of them.
        if (i > 0 && !device.newPage())
            return device.errorString();
        for (const PaperText &t : pages[i].texts)
            device.drawNote(px(t.x), py(t.y),
                            std::max(1, int(std::lround(t.size * caps.logPixelsY / kMillimetresPerInch))), t.text);
        for (const PaperLine &l : pages[i].lines)
            device.drawLine(px(l.x1), py(l.y), px(l.x2), py(l.y), SheetDevice::Line::Major);
    }
    // The end of the document can fail too, so success is reported only after it.
    if (!device.endDocument())
        return device.errorString();
    return std::nullopt;
}

} // namespace print
