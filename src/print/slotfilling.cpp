#include "slotfilling.h"

#include "iban.h"

namespace print {
namespace {

QString &slot(PrintTexts &texts, int n) { return texts[std::size_t(n - 1)]; }

} // namespace

QString dateSlotText(QDate date, const QString &shortDateFormat)
{
    // A date picker's value counts days from 30 December 1899; only values
    // above 0 are dates to print.
    static const QDate kDayZero(1899, 12, 30);
    if (!date.isValid() || date <= kDayZero)
        return {};
    return date.toString(shortDateFormat);
}

TransferScreen transferScreen(const TransferFieldTexts &f, QDate date)
{
    TransferScreen s;
    s.name = f[0];
    s.account = f[1];
    s.bankCode = f[2];
    s.bankName = f[3];
    s.currency = f[4];
    s.amount = f[5];
    s.purpose1 = f[6];
    s.purpose2 = f[7];
    s.originatorName = f[8];
    s.originatorAccount = f[9];
    s.originatorBankCode = f[10];
    s.originatorBankName = f[11];
    s.date = date;
    return s;
}

SepaScreen sepaScreen(const SepaFieldTexts &f, QDate date)
{
    SepaScreen s;
    s.payeeName = f[0];
    s.payeeIban = f[1];
    s.payeeBic = f[2];
    s.currency = f[4];
    s.amount = f[5];
    s.purpose1 = f[6];
    s.purpose2 = f[7];
    s.originatorName = f[8];
    s.ibanAccount = f[9];
    s.ibanBankCode = f[10];
    s.originatorBankName = f[11];
    s.date = date;
    s.ibanCountry = f[13];
    s.ibanCheckDigits = f[14];
    s.originatorBic = f[15];
    return s;
}

PrintTexts transferSlots(const TransferScreen &s, bool dontPrintDate,
                         const QString &shortDateFormat)
{
    PrintTexts t;
    slot(t, 1) = s.name;
    slot(t, 2) = s.account;
    slot(t, 3) = s.bankCode;
    slot(t, 4) = s.bankName;
    slot(t, 5) = s.currency;
    slot(t, 6) = s.amount;
    slot(t, 7) = s.purpose1;
    slot(t, 8) = s.purpose2;
    slot(t, 9) = s.originatorName;
    slot(t, 10) = s.originatorAccount;
    slot(t, 11) = s.originatorBankName;
    slot(t, 12) = s.originatorBankCode;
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
    put(1, s.payeeName);
    put(2, s.payeeIban);
    put(4, s.payeeBic);
    put(5, s.currency);
    put(6, s.amount);
    put(7, s.purpose1);
    put(8, s.purpose2);
    put(9, s.originatorName);
    // A shorter German account is printed filled to 10 digits, as in the IBAN.
    const QString account = bank::ibanAccountPart(s.ibanCountry, s.ibanAccount);
    put(10, s.ibanBankCode);
    put(11, s.originatorBankName);
    put(12, account);
    if (!o.dontPrintDate && f.prints(13))
        slot(t, 13) = dateSlotText(s.date, shortDateFormat);
    if (!o.dontPrintCountryCode)
        put(14, s.ibanCountry);
    put(15, s.ibanCheckDigits);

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
        slot(t, 10).clear();
        slot(t, 12).clear();
    }

    put(16, s.originatorBic);
    return t;
}

} // namespace print
