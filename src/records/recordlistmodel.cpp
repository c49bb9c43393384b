/*
 * Shows one of three kinds of record list as a read-only Qt table with captions, cell text and
 * default column widths. The constructor used decides the kind: it sets one of three vector
 * pointers, and the other methods test the SEPA debit pointer first, then the SEPA one, and
 * otherwise use the domestic one. The model keeps no copy of the records, so the vector must
 * outlive it, and cell text is converted from code page 1252 at each request. Whoever changes the
 * vector must call rebuild() afterwards, because nothing here notices a change.
 */
#include "recordlistmodel.h"

#include "cp1252.h"

namespace records {
namespace {

// The position in each caption table is the column number that data() hands to field(), so
// captions must stay in field order. A caption too many does not compile, but one too few leaves a
// null pointer and thus an empty heading.
const char16_t *const kTransferCaptions[TTransferRecord::fieldCount] = {
    u"Empfänger", u"Konto1", u"BLZ1", u"Institut", u"Währung", u"Betrag", u"Verwendung",
    u"Verwendung2", u"Auftraggeber", u"Konto2", u"BLZ2", u"Institut2", u"Datum"};

const char16_t *const kSepaCaptions[TSepaRecord::fieldCount] = {
    u"Empfänger", u"IBAN", u"BIC", u"Institut", u"Währung", u"Betrag", u"Verwendung",
    u"Verwendung2", u"Auftraggeber", u"Konto2", u"BLZ2", u"Institut2", u"Datum",
    u"Ländercode", u"Prüfziffer", u"BIC Auftraggeber"};

const char16_t *const kSepaDebitCaptions[TSepaDebitRecord::fieldCount] = {
    u"Zahlungspflichtiger", u"IBAN", u"BIC", u"Betrag", u"Verwendung",
    u"Verwendung2", u"Mandatsreferenz", u"Mandatsdatum", u"Sequenz"};

// Captioned "Institut" in both transfer lists; the SEPA debit list has its amount in column 3 and
// never gets to this case.
constexpr int kKreditColumn = 3;

} // namespace

// The unnamed pointer only selects the overload by record type and is never dereferenced, so
// callers may pass null.
QString columnCaption(const TTransferRecord *, int column)
{
    if (column < 0 || column >= TTransferRecord::fieldCount)
        return {};
    return QString::fromUtf16(kTransferCaptions[column]);
}

QString columnCaption(const TSepaRecord *, int column)
{
    if (column < 0 || column >= TSepaRecord::fieldCount)
        return {};
    return QString::fromUtf16(kSepaCaptions[column]);
}

QString columnCaption(const TSepaDebitRecord *, int column)
{
    if (column < 0 || column >= TSepaDebitRecord::fieldCount)
        return {};
    return QString::fromUtf16(kSepaDebitCaptions[column]);
}

RecordListModel::RecordListModel(const std::vector<TTransferRecord> *records, QObject *parent)
    : QAbstractTableModel(parent), m_transfers(records)
{
}

RecordListModel::RecordListModel(const std::vector<TSepaRecord> *records, QObject *parent)
    : QAbstractTableModel(parent), m_sepa(records)
{
}

RecordListModel::RecordListModel(const std::vector<TSepaDebitRecord> *records, QObject *parent)
    : QAbstractTableModel(parent), m_sepaDebits(records)
{
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    if (parent.isValid())
        return 0;
    if (m_sepaDebits)
        return int(m_sepaDebits->size());
    return int(m_sepa ? m_sepa->size() : m_transfers->size());
}

int RecordListModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    if (m_sepaDebits)
        return TSepaDebitRecord::fieldCount;
    return m_sepa ? TSepaRecord::fieldCount : TTransferRecord::fieldCount;
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() < 0)
        return {};
    // The row is checked against the vector's present size, since a view may still ask for old
    // rows when records were removed before rebuild() ran.
    const auto row = std::size_t(index.row());
    if (m_sepaDebits)
        return row < m_sepaDebits->size() ? text::fromCp1252(field((*m_sepaDebits)[row], index.column()))
                                          : QVariant();
    if (m_sepa)
        return row < m_sepa->size() ? text::fromCp1252(field((*m_sepa)[row], index.column()))
                                    : QVariant();
    return row < m_transfers->size() ? text::fromCp1252(field((*m_transfers)[row], index.column()))
                                     : QVariant();
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headings come from Qt's default, which numbers them from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= columnCount())
        return {};
    if (m_sepaDebits)
        return columnCaption(static_cast<const TSepaDebitRecord *>(nullptr), section);
    return m_sepa ? columnCaption(static_cast<const TSepaRecord *>(nullptr), section)
                  : columnCaption(static_cast<const TTransferRecord *>(nullptr), section);
}

int RecordListModel::designColumnWidth(int column) const
{
    // Column 1, the IBAN, gets 150 here; in a SEPA transfer list it falls to the default of 50.
    if (m_sepaDebits)
        return column == 0 || column == 4 ? 75 : column == 1 ? 150 : 50;
    switch (column) {
    case 0: // Empfänger
    case 6: // Verwendung
    case 8: // Auftraggeber
        return 75;
    case kKreditColumn:
        // Width 0 makes the column invisible in the SEPA transfer list while it still counts as a
        // column, so later column numbers do not shift.
        return m_sepa ? 0 : 50;
    default:
        return 50;
    }
}

// A full reset makes attached views read everything again, and they lose their selection and
// current cell.
void RecordListModel::rebuild()
{
    beginResetModel();
    endResetModel();
}

} // namespace records
