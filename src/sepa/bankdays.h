// Bank working days of the euro payment system (TARGET): every day but
// Saturdays, Sundays, New Year's Day, Good Friday, Easter Monday, 1 May and
// 25 and 26 December. Execution dates of SEPA transfers and collection
// dates of SEPA direct debits are such days.
#pragma once

#include <QDate>
#include <QString>

namespace sepa {

// Easter Sunday of `year` in the Gregorian calendar (years 1583 and later).
QDate easterSunday(int year);

// True when banks execute transfers on `day` (see above).
bool isBankWorkingDay(QDate day);

// The first bank working day after `today` (tomorrow at the earliest): the
// execution date a transfer file made today asks for unless the user
// chooses another.
QDate nextBankWorkingDay(QDate today);

// The earliest collection date of a SEPA direct debit file made `today`:
// the second bank working day after today, since the bank needs the file
// one working day before the collection date.
QDate earliestCollectionDate(QDate today);

// The collection date of a direct debit file made `today` for the day the
// user asked for. A day that is no bank working day moves to the next one
// and `note` says so; a day before earliestCollectionDate() (after that
// move) is refused with `error`, as is a missing day. All German.
struct CollectionDate {
    QDate date;    // valid unless refused
    QString note;  // the move to the next working day, else empty
    QString error; // why the day cannot be used, else empty
};
CollectionDate collectionDateFor(QDate requested, QDate today);

} // namespace sepa
