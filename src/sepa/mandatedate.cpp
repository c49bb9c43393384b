/*
 * Judges a typed signature date by stripping blanks, then testing for empty, impossible and future
 * in that order, so that the first fault decides; today itself is valid.
 */
#include "mandatedate.h"

namespace sepa {

bank::CheckResult checkMandateDate(const QString &text, QDate today)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QDate date = QDate::fromString(trimmed, QStringLiteral("dd.MM.yyyy"));
    if (!date.isValid())
        return {bank::Verdict::Invalid, QStringLiteral("kein Datum (TT.MM.JJJJ)")};
    if (date > today)
        return {bank::Verdict::Invalid, QStringLiteral("liegt in der Zukunft")};
    return {bank::Verdict::Valid, {}};
}

} // namespace sepa
