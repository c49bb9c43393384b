/*
 * Prepares the journal for display: shownEntries runs each entry through matches and sorts what is
 * left, while columnTexts supplies the cells and columnCaptions their headings. The search in
 * matches reads the same cell texts, so what a user sees in a row is what can be found.
 */
#include "journalview.h"

#include <algorithm>

namespace journal {

bool matches(const Entry &entry, const JournalFilter &filter)
{
    const QDate day = entry.when.date();
    if (filter.from.isValid() && day < filter.from)
        return false;
    if (filter.to.isValid() && day > filter.to)
        return false;
    // A search of blanks alone counts as no search, so only the dates decide then.
    const QString search = filter.search.trimmed();
    if (search.isEmpty())
        return true;
    const QStringList texts = columnTexts(entry);
    // The amount also as the journal writes it ("1234,56").
    return entry.amount.contains(search, Qt::CaseInsensitive)
           || std::any_of(texts.begin(), texts.end(),
                          [&](const QString &text) { return text.contains(search, Qt::CaseInsensitive); });
}

std::vector<Entry> shownEntries(const std::vector<Entry> &entries, const JournalFilter &filter)
{
    std::vector<Entry> shown;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (matches(*it, filter))
            shown.push_back(*it);
    // Walking backwards first matters: the stable sort keeps equal times in that reversed order.
    // Lines A and B of the same second come out as B, A.
    std::stable_sort(shown.begin(), shown.end(), [](const Entry &a, const Entry &b) { return a.when > b.when; });
    return shown;
}

QStringList columnCaptions()
{
    return QString::fromUtf8(kHeaderLine).split(u'\t');
}

QStringList columnTexts(const Entry &entry)
{
    return {entry.when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
            caption(entry.what),
            entry.payee,
            entry.account,
            entry.bankCode,
            groupedAmount(entry.amount),
            entry.currency,
            entry.purpose1,
            entry.purpose2,
            entry.target,
            entry.computer,
            entry.user};
}

} // namespace journal
