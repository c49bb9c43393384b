/*
 * Steps through the calendar to find days on which banks work and fits a requested collection date
 * to them. isBankWorkingDay is the single test, with the movable holidays derived from
 * easterSunday; the other functions build on it. collectionDateFor first moves the requested day
 * and then compares it with the earliest possible one.
 */
#include "bankdays.h"

namespace sepa {

QDate easterSunday(int year)
{
    // The anonymous Gregorian computus (Meeus/Jones/Butcher).
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // Splits a day count into month and day. For 2027, h is 1, l is 5 and m is 0, so the sum is
    // 120: 120 / 31 is month 3 and 120 % 31 + 1 is day 28, Easter on 28 March.
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

bool isBankWorkingDay(QDate day)
{
    // Qt numbers Monday 1 to Sunday 7, so this catches both weekend days, Easter Sunday included.
    if (!day.isValid() || day.dayOfWeek() >= Qt::Saturday)
        return false;
    const int month = day.month();
    const int dom = day.day();
    if ((month == 1 && dom == 1) || (month == 5 && dom == 1) || (month == 12 && (dom == 25 || dom == 26)))
        return false;
    const QDate easter = easterSunday(day.year());
    return day != easter.addDays(-2) && day != easter.addDays(1);
}

QDate nextBankWorkingDay(QDate today)
{
    QDate day = today.addDays(1);
    // An invalid day is no working day either, so without the validity test the loop would not
    // end. From Thursday 25 March 2027 it passes Good Friday, the weekend and Easter Monday and
    // stops at 30 March.
    while (day.isValid() && !isBankWorkingDay(day))
        day = day.addDays(1);
    return day;
}

QDate earliestCollectionDate(QDate today)
{
    return nextBankWorkingDay(nextBankWorkingDay(today));
}

CollectionDate collectionDateFor(QDate requested, QDate today)
{
    const QString format = QStringLiteral("dd.MM.yyyy");
    if (!requested.isValid())
        return {{}, {}, QStringLiteral("Das Fälligkeitsdatum fehlt.")};
    CollectionDate result{requested, {}, {}};
    if (!isBankWorkingDay(requested)) {
        result.date = nextBankWorkingDay(requested);
        result.note = QStringLiteral("Der %1 ist kein Bankarbeitstag (TARGET2); die Lastschriften werden am %2 "
                                     "eingezogen.")
                          .arg(requested.toString(format), result.date.toString(format));
    }
    const QDate earliest = earliestCollectionDate(today);
    // Compares the moved date, not the requested one: for a file made on Thursday 4 March 2027,
    // Saturday 6 March becomes Monday 8 March, which is the earliest day and is accepted.
    if (result.date < earliest)
        return {{}, {}, QStringLiteral("Das Fälligkeitsdatum %1 ist zu früh: die Bank braucht die Datei einen "
                                       "Bankarbeitstag vorher, frühestens möglich ist der %2.")
                            .arg(result.date.toString(format), earliest.toString(format))};
    return result;
}

} // namespace sepa
