// The print journal as the dialog "Druckprotokoll" shows it: the lines that
// match a search text and a date range, newest first, and the texts of the
// table's columns (which are the journal's fields).
#pragma once

#include "printjournal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace journal {

struct JournalFilter {
    QString search; // shown when any column's text contains it, case ignored; blank: every line
    QDate from;     // first day shown; null: from the oldest line
    QDate to;       // last day shown (the whole day); null: up to the newest line
};

bool matches(const Entry &entry, const JournalFilter &filter);

// The entries of `entries` (in file order) that match `filter`, newest
// first; lines of the same second in reverse file order.
std::vector<Entry> shownEntries(const std::vector<Entry> &entries, const JournalFilter &filter);

// The captions of the columns: the fields of the journal's header line.
QStringList columnCaptions();

// The column texts of `entry`: the time as "03.12.2026 14:05:09", the
// caption of what was put out ("Sepa/Euro Überweisung"), the amount with
// thousands points ("1.234,56"), every other field as the journal holds it.
QStringList columnTexts(const Entry &entry);

} // namespace journal
