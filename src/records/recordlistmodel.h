// The table behind each of the three record lists: row i shows record i of
// the list's record array, column 0 its `Empf` and the further columns its
// further fields in record order (13 columns for TTransferRecord, 16 for
// TSepaRecord, the SEPA `Kredit` included). Texts are decoded from
// Windows-1252 when a view asks for a cell, so a list of 100,000 records
// costs no more than the rows on screen, and nothing is copied.
//
// The model reads the array it was given and never changes it. Whoever
// changes the array (append, delete, update, sort, import, load) calls
// rebuild() afterwards; that resets the views, which leaves no row selected.
#pragma once

#include "records.h"

#include <QAbstractTableModel>
#include <vector>

namespace records {

// The column captions of the lists, which are also the header line of the
// spreadsheet export: "Empfänger", "Konto1", ... for the domestic and the
// direct debit list, "Empfänger", "IBAN", "BIC", ... for the SEPA list,
// "Zahlungspflichtiger", "IBAN", "BIC", "Betrag", "Verwendung",
// "Verwendung2", "Mandatsreferenz", "Mandatsdatum", "Sequenz" for the SEPA
// direct debits. Column `column` counted from 0 in record order; empty
// outside the record.
QString columnCaption(const TTransferRecord *, int column);
QString columnCaption(const TSepaRecord *, int column);
QString columnCaption(const TSepaDebitRecord *, int column);

class RecordListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The domestic or the direct debit list, over `records`, which must
    // outlive the model.
    explicit RecordListModel(const std::vector<TTransferRecord> *records,
                             QObject *parent = nullptr);
    // The SEPA list, over `records`, which must outlive the model.
    explicit RecordListModel(const std::vector<TSepaRecord> *records, QObject *parent = nullptr);
    // The SEPA direct debits, over `records`, which must outlive the model.
    explicit RecordListModel(const std::vector<TSepaDebitRecord> *records, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Qt::DisplayRole: the field's text exactly as stored. A row that is no
    // longer in the array (a view asking while the array has shrunk and
    // rebuild() is still to come) shows nothing.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Horizontal, Qt::DisplayRole: the column captions "Empfänger", "Konto1",
    // ... ("Empfänger", "IBAN", "BIC", ... in the SEPA list).
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The width in pixels a column has until the user drags it: 75 for
    // "Empfänger", "Verwendung" and "Auftraggeber", 0 for the SEPA list's
    // hidden "Institut", 50 for every other column; in the direct debit
    // list 75 for "Zahlungspflichtiger" and "Verwendung", 150 for "IBAN",
    // 50 for the others.
    int designColumnWidth(int column) const;

    // Shows the array as it now is. Call after every change to it.
    void rebuild();

private:
    const std::vector<TTransferRecord> *m_transfers = nullptr;
    const std::vector<TSepaRecord> *m_sepa = nullptr;
    const std::vector<TSepaDebitRecord> *m_sepaDebits = nullptr;
};

} // namespace records
