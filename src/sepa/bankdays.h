// Bank working days of the euro payment system (TARGET): every day but
// Saturdays, Sundays, New Year's Day, Good Friday, Easter Monday, 1 May and
// 25 and 26 December. Execution dates of SEPA transfers are such days.
#pragma once

#include <QDate>

namespace sepa {

// Easter Sunday of `year` in the Gregorian calendar (years 1583 and later).
QDate easterSunday(int year);

// True when banks execute transfers on `day` (see above).
bool isBankWorkingDay(QDate day);

// The first bank working day after `today` (tomorrow at the earliest): the
// execution date a transfer file made today asks for unless the user
// chooses another.
QDate nextBankWorkingDay(QDate today);

} // namespace sepa
