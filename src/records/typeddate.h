// Reading a date as a user types it into a date field, in the order of the
// date format in force: "15.02.2027", "15.2.27", "15.2." (this year),
// "15022027", "150227". The day, month and year stand in the order the
// format names them ("dd.MM.yyyy": day first; "M/d/yyyy": month first;
// "yyyy-MM-dd": year first).
#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

namespace records {

// The date `typed` names under the Qt date format `format`, or an invalid
// QDate. Blanks around it are ignored. Parts are runs of digits between
// separators (".", "/", "-", "," or blanks, a run of them counting as one):
// three parts are day, month and year; two are day and month of `today`'s
// year. One run of 4, 6 or 8 digits is split into two-digit day and month
// and a year of none, two or four digits. A year of two digits is the one
// of the century that puts it at most 50 years after `today`'s year
// ("27" is 2027 in 2027, "80" is 1980); a year of one or three digits, a
// day or month of more than two digits, any other character, and a day
// that the month does not have give an invalid QDate.
QDate readTypedDate(QStringView typed, const QString &format, QDate today);

} // namespace records
