// The program-wide number and date formats: the decimal separator of the
// amount and millimetre fields and the short date format in which dates go
// into records and print slots. They follow the system unless the German
// formats are switched on at start-up (GermanFormatCheck), which fixes a
// decimal comma and "dd.MM.yyyy" for the rest of the run. The window and
// the command line read them here, so both write the same texts.
#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

namespace records::formats {

// The decimal separator in force.
QChar decimalSeparator();

// The short date format in force, as a Qt date format. The system's format
// is taken with its year widened to four digits, so that a stored date
// always reads back as the same day.
QString shortDateFormat();

// The locale the decimal fields show their numbers in.
QLocale numberLocale();

// Switches to the German formats (decimal comma, "dd.MM.yyyy").
void useGermanFormats();

// Back to the system's formats (for tests).
void useSystemFormats();

} // namespace records::formats
