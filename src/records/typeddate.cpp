/*
 * Reads a typed date in three steps: it cuts the input into digit runs, assigns the runs to day,
 * month and year in the order orderOf finds in the format, and checks lengths before converting.
 * The parts are views into the typed text, so nothing is copied. Each failure returns an invalid
 * QDate, and callers have to test for that.
 */
#include "typeddate.h"

#include <array>
#include <algorithm>

namespace records {
namespace {

enum class Part { Day, Month, Year };

// The order of day, month and year in `format`; day, month, year where the
// format does not name all three.
std::array<Part, 3> orderOf(const QString &format)
{
    const qsizetype d = format.indexOf(u'd');
    const qsizetype m = format.indexOf(u'M');
    const qsizetype y = format.indexOf(u'y');
    std::array<Part, 3> order{Part::Day, Part::Month, Part::Year};
    if (d < 0 || m < 0 || y < 0)
        return order;
    // Sorting by position gives the order: "yyyy-MM-dd" has y at 0, M at 5 and d at 8, so year,
    // month, day. The search is case-sensitive, as a small m means minutes in Qt formats.
    std::array<std::pair<qsizetype, Part>, 3> at{{{d, Part::Day}, {m, Part::Month}, {y, Part::Year}}};
    std::sort(at.begin(), at.end());
    for (std::size_t i = 0; i < 3; ++i)
        order[i] = at[i].second;
    return order;
}

bool isSeparator(QChar c)
{
    return c == u'.' || c == u'/' || c == u'-' || c == u',' || c.isSpace();
}

// Expects ASCII digits only, and few of them: the callers check the length first, so the int
// cannot overflow.
int number(QStringView digits)
{
    int n = 0;
    for (const QChar c : digits)
        n = n * 10 + (c.unicode() - u'0');
    return n;
}

int fullYear(QStringView digits, QDate today)
{
    if (digits.size() == 4)
        return number(digits);
    if (digits.size() != 2)
        return -1;
    const int yy = number(digits);
    // With today in 2027 the latest year is 2077: "27" gives 2027, while "80" gives 2080, which is
    // past the limit and becomes 1980.
    const int latest = today.year() + 50;
    int year = latest - (latest % 100) + yy;
    if (year > latest)
        year -= 100;
    return year;
}

} // namespace

QDate readTypedDate(QStringView typed, const QString &format, QDate today)
{
    typed = typed.trimmed();
    std::array<QStringView, 3> parts;
    int count = 0;
    qsizetype i = 0;
    while (i < typed.size()) {
        if (isSeparator(typed[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < typed.size() && typed[i] >= u'0' && typed[i] <= u'9')
            ++i;
        if (i == start || count == 3)
            return {}; // another character, or a fourth part
        parts[std::size_t(count++)] = typed.mid(start, i - start);
    }

    const std::array<Part, 3> order = orderOf(format);
    QStringView day, month, year;
    const auto assign = [&](Part part, QStringView text) {
        (part == Part::Day ? day : part == Part::Month ? month : year) = text;
    };
    if (count == 1) {
        const QStringView run = parts[0];
        // What remains after two digits each for day and month: 8 digits leave 4 for the year, 6
        // leave 2 and 4 leave none. Other lengths cannot be split clearly and are refused.
        const qsizetype yearDigits = run.size() - 4;
        if (yearDigits != 0 && yearDigits != 2 && yearDigits != 4)
            return {};
        qsizetype at = 0;
        for (const Part part : order) {
            // A year width of 0 yields an empty view and does not advance, so "0215" under
            // "yyyy-MM-dd" still reads as 15 February.
            const qsizetype width = part == Part::Year ? yearDigits : 2;
            assign(part, run.mid(at, width));
            at += width;
        }
    } else if (count == 2 || count == 3) {
        int next = 0;
        for (const Part part : order) {
            // Day and month keep their relative order without the year: "2/15" under "M/d/yyyy" is
            // 15 February.
            if (part == Part::Year && count == 2)
                continue;
            assign(part, parts[std::size_t(next++)]);
        }
    } else {
        return {};
    }
    if (day.isEmpty() || day.size() > 2 || month.isEmpty() || month.size() > 2)
        return {};
    // The year is empty only when none was typed; a typed one of the wrong length comes back from
    // fullYear as -1.
    const int y = year.isEmpty() ? today.year() : fullYear(year, today);
    if (y < 0)
        return {};
    return QDate(y, number(month), number(day)); // invalid where the month has no such day
}

} // namespace records
