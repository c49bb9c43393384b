/*
 * Turns the texts of an entry screen into the texts of the print slots in two steps: screenOf
 * copies field texts into a screen struct, then transferSlots or sepaSlots copies its members into
 * slots. One table per struct drives both steps, so a field's source and its target stand in the
 * same row. The SEPA step also applies the checked boxes, the print options and the joining of the
 * originator's IBAN.
 */
#include "slotfilling.h"

#include "iban.h"

namespace print {
namespace {

// Slots count from 1 and the array from 0, so n must be at least 1; the slot 0 of the SEPA table
// has to be filtered out before this call.
QString &slot(PrintTexts &texts, int n) { return texts[std::size_t(n - 1)]; }

} // namespace

QString dateSlotText(QDate date, const QString &shortDateFormat)
{
    // A date picker's value counts days from 30 December 1899; only values
    // above 0 are dates to print.
    static const QDate kDayZero(1899, 12, 30);
    // Day zero itself gives an empty text; 31 December 1899 is the first day that prints.
    if (!date.isValid() || date <= kDayZero)
        return {};
    return date.toString(shortDateFormat);
}

namespace {

// Where a field of a screen comes from and goes: its place among the
// screen's field texts, its member, and the slot it prints in (0: a slot
// of its own rule, see sepaSlots).
template <class Screen>
struct FieldPlace {
    std::size_t text;
    QString Screen::*member;
    int slot;
};

using T = TransferScreen;
constexpr FieldPlace<T> kTransferFields[] = {
    {0, &T::name, 1},           {1, &T::account, 2},        {2, &T::bankCode, 3},
    {3, &T::bankName, 4},       {4, &T::currency, 5},       {5, &T::amount, 6},
    {6, &T::purpose1, 7},       {7, &T::purpose2, 8},       {8, &T::originatorName, 9},
    {9, &T::originatorAccount, 10}, {10, &T::originatorBankCode, 12}, {11, &T::originatorBankName, 11},
};

using S = SepaScreen;
// The account and the country have slot 0 because a plain copy is not enough: the account may be
// filled up first, and the country depends on an option.
constexpr FieldPlace<S> kSepaFields[] = {
    {0, &S::payeeName, 1},      {1, &S::payeeIban, 2},      {2, &S::payeeBic, 4},
    {4, &S::currency, 5},       {5, &S::amount, 6},         {6, &S::purpose1, 7},
    {7, &S::purpose2, 8},       {8, &S::originatorName, 9}, {9, &S::ibanAccount, 0},
    {10, &S::ibanBankCode, 10}, {11, &S::originatorBankName, 11}, {13, &S::ibanCountry, 0},
    {14, &S::ibanCheckDigits, 15}, {15, &S::originatorBic, 16},
};

template <class Screen, std::size_t N, std::size_t M>
Screen screenOf(const std::array<QString, N> &texts, QDate date, const FieldPlace<Screen> (&fields)[M])
{
    Screen s;
    for (const FieldPlace<Screen> &f : fields)
        s.*f.member = texts[f.text];
    s.date = date;
    return s;
}

} // namespace

TransferScreen transferScreen(const TransferFieldTexts &f, QDate date)
{
    return screenOf(f, date, kTransferFields);
}

SepaScreen sepaScreen(const SepaFieldTexts &f, QDate date)
{
    return screenOf(f, date, kSepaFields);
}

PrintTexts transferSlots(const TransferScreen &s, bool dontPrintDate,
                         const QString &shortDateFormat)
{
    PrintTexts t;
    for (const FieldPlace<TransferScreen> &f : kTransferFields)
        slot(t, f.slot) = s.*f.member;
    if (!dontPrintDate)
        slot(t, 13) = dateSlotText(s.date, shortDateFormat);
    return t;
}

PrintTexts sepaSlots(const SepaScreen &s, const FieldsToPrint &f, const SepaJobOptions &o,
                     const QString &shortDateFormat)
{
    PrintTexts t;
    const auto put = [&](int n, const QString &text) {
        if (f.prints(n))
            slot(t, n) = text;
    };
    for (const FieldPlace<SepaScreen> &field : kSepaFields)
        if (field.slot != 0)
            put(field.slot, s.*field.member);
    // A shorter German account is printed filled to 10 digits, as in the IBAN.
    const QString account = bank::ibanAccountPart(s.ibanCountry, s.ibanAccount);
    put(12, account);
    if (!o.dontPrintDate && f.prints(13))
        slot(t, 13) = dateSlotText(s.date, shortDateFormat);
    if (!o.dontPrintCountryCode)
        put(14, s.ibanCountry);

    // The separate parts were put above, so 14 and 15 are emptied before the joined text goes into
    // one of them. With DE, 89, 37040044 and 532013000 slot 14 gets "DE89370400440532013000";
    // without the country, slot 15 gets the same text from "89" on.
    if (o.continuousIban) {
        slot(t, 14).clear();
        slot(t, 15).clear();
        QString rest;
        if (f.prints(15))
            rest += s.ibanCheckDigits;
        if (f.prints(10))
            rest += s.ibanBankCode;
        if (f.prints(12))
            rest += account;
        if (!o.dontPrintCountryCode && f.prints(14))
            slot(t, 14) = s.ibanCountry + rest;
        else
            slot(t, 15) = rest;
        // The joined text already holds these two parts; left filled, they would print a second
        // time.
        slot(t, 10).clear();
        slot(t, 12).clear();
    }

    return t;
}

} // namespace print
