// The date a SEPA direct debit mandate was signed, as the direct debit
// record keeps it: TT.MM.JJJJ, a real day, not after the day it is judged
// on. For the hint beside the field while typing; the direct debit file
// checks the same (debitxml.h).
#pragma once

#include "ibancheck.h"

#include <QDate>
#include <QString>

namespace sepa {

// Verdict None with an empty reason for a text of blanks only; Invalid
// with "kein Datum (TT.MM.JJJJ)" or "liegt in der Zukunft"; else Valid
// with the empty reason (nothing to show).
bank::CheckResult checkMandateDate(const QString &text, QDate today);

} // namespace sepa
