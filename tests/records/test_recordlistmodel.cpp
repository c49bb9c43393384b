// The table model behind the record lists.
#include "qstringprint.h"
#include "recordlistmodel.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace records;

namespace {

// These tests check RecordListModel, a Qt table model that reads its rows straight from a vector
// of records. Each test fills a vector, hands the model a pointer to it and reads back through the
// calls a Qt view would use: rowCount, columnCount, headerData, index, data and flags. The vector
// belongs to the test and must outlive the model. Code that changes it has to call rebuild
// afterwards, because the model is not told in any other way. The record type behind the pointer
// decides the columns: 13 for transfers, 16 for SEPA records.
const QStringList kTransferCaptions = {
    QStringLiteral("Empfänger"),   QStringLiteral("Konto1"),     QStringLiteral("BLZ1"),
    QStringLiteral("Institut"),    QStringLiteral("Währung"),    QStringLiteral("Betrag"),
    QStringLiteral("Verwendung"),  QStringLiteral("Verwendung2"), QStringLiteral("Auftraggeber"),
    QStringLiteral("Konto2"),      QStringLiteral("BLZ2"),       QStringLiteral("Institut2"),
    QStringLiteral("Datum")};

// The first 13 positions match the transfer list except for columns 1 and 2, which hold IBAN and
// BIC. The SEPA-only captions follow the date as columns 13 to 15, so a column index below 13 has
// the same place in both lists.
const QStringList kSepaCaptions = {
    QStringLiteral("Empfänger"),   QStringLiteral("IBAN"),        QStringLiteral("BIC"),
    QStringLiteral("Institut"),    QStringLiteral("Währung"),     QStringLiteral("Betrag"),
    QStringLiteral("Verwendung"),  QStringLiteral("Verwendung2"), QStringLiteral("Auftraggeber"),
    QStringLiteral("Konto2"),      QStringLiteral("BLZ2"),        QStringLiteral("Institut2"),
    QStringLiteral("Datum"),       QStringLiteral("Ländercode"),  QStringLiteral("Prüfziffer"),
    QStringLiteral("BIC Auftraggeber")};

// The loop is bounded by the model's own column count, so a missing or surplus column changes the
// length of the result and the list comparison fails.
QStringList captions(const RecordListModel &m)
{
    QStringList v;
    for (int c = 0; c < m.columnCount(); ++c)
        v << m.headerData(c, Qt::Horizontal).toString();
    return v;
}

// toString() turns an invalid variant into an empty string, so this helper can't tell an empty
// field from a cell without data. Tests that need the difference call data() and isValid()
// themselves.
QString cell(const RecordListModel &m, int row, int column)
{
    return m.data(m.index(row, column)).toString();
}

TEST(RecordListModel, TransferColumns)
{
    const std::vector<TTransferRecord> records(3);
    const RecordListModel model(&records);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 13);
    EXPECT_EQ(captions(model), kTransferCaptions);
    // Valid sections run from 0 to 12, so 13 is the first index past the end and must give an
    // invalid variant rather than read beyond the captions.
    EXPECT_FALSE(model.headerData(13, Qt::Horizontal).isValid());
}

TEST(RecordListModel, SepaColumns)
{
    const std::vector<TSepaRecord> records(2);
    const RecordListModel model(&records);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 16);
    EXPECT_EQ(captions(model), kSepaCaptions);
}

// Qt asks for the children of any index. A flat table must answer 0 for a valid parent, otherwise
// each cell would seem to contain the whole table again.
TEST(RecordListModel, NoChildren)
{
    const std::vector<TSepaRecord> records(2);
    const RecordListModel model(&records);
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
    EXPECT_EQ(model.columnCount(model.index(0, 0)), 0);
}

TEST(RecordListModel, CellsShowFieldsInRecordOrder)
{
    std::vector<TTransferRecord> records(2);
    // Field texts are Windows-1252 bytes: 0xFC is ü and 0xF6 is ö. The model has to decode them as
    // such, since these single bytes are not valid UTF-8.
    setField(records[1], 0, "M\xFCller & S\xF6hne");
    setField(records[1], 3, "Sparkasse K\xF6ln");
    setField(records[1], 5, "1234,50");
    setField(records[1], 12, "24.12.2011");
    const RecordListModel model(&records);

    EXPECT_EQ(cell(model, 1, 0), QStringLiteral("Müller & Söhne"));
    EXPECT_EQ(cell(model, 1, 3), QStringLiteral("Sparkasse Köln"));
    EXPECT_EQ(cell(model, 1, 5), QStringLiteral("1234,50"));
    EXPECT_EQ(cell(model, 1, 12), QStringLiteral("24.12.2011"));
    // Row 0 was never filled, so it also shows that the texts set in row 1 do not turn up in
    // another row.
    EXPECT_EQ(cell(model, 0, 0), QString());
}

TEST(RecordListModel, SepaCellsIncludeHiddenAndLastColumns)
{
    std::vector<TSepaRecord> records(1);
    // The literal is split because a hex escape takes in every hex digit that follows, and the e
    // of "enbau" is one. Byte 0x80 is the euro sign in Windows-1252 but a control character in
    // Latin-1, so this text tells the two decodings apart.
    setField(records[0], 0, "Stra\xDF" "enbau \x80");
    setField(records[0], 1, "DE89370400440532013000");
    setField(records[0], 3, "Commerzbank");
    setField(records[0], 13, "DE");
    setField(records[0], 15, "COBADEFFXXX");
    const RecordListModel model(&records);

    EXPECT_EQ(cell(model, 0, 0), QStringLiteral("Straßenbau €"));
    EXPECT_EQ(cell(model, 0, 1), QStringLiteral("DE89370400440532013000"));
    EXPECT_EQ(cell(model, 0, 3), QStringLiteral("Commerzbank"));
    EXPECT_EQ(cell(model, 0, 13), QStringLiteral("DE"));
    EXPECT_EQ(cell(model, 0, 15), QStringLiteral("COBADEFFXXX"));
}

TEST(RecordListModel, OnlyDisplayRole)
{
    std::vector<TTransferRecord> records(1);
    setField(records[0], 0, "Meier");
    const RecordListModel model(&records);
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::EditRole).isValid());
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::DecorationRole).isValid());
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsSelectable);
}

TEST(RecordListModel, RebuildShowsTheArrayAsItIs)
{
    std::vector<TTransferRecord> records(1);
    RecordListModel model(&records);
    int resets = 0;
    // Sender and lambda live in the same thread, so the connection is direct and the counter has
    // already risen when rebuild() returns.
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });

    TTransferRecord added;
    setField(added, 0, "Neu");
    // push_back may move the elements to new memory. The model stays usable because it was given
    // the address of the vector, not of its elements.
    records.push_back(added);
    model.rebuild();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(cell(model, 1, 0), QStringLiteral("Neu"));

    records.clear();
    model.rebuild();
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(RecordListModel, RowGoneBeforeRebuildShowsNothing)
{
    std::vector<TTransferRecord> records(3);
    setField(records[2], 0, "Meier");
    const RecordListModel model(&records);
    const QModelIndex last = model.index(2, 0);
    // The index was made while three rows existed and still says row 2, but the vector now ends at
    // row 0. data() must therefore compare the row with the vector's present size, because a view
    // may ask between the change and the rebuild.
    records.resize(1);
    EXPECT_FALSE(model.data(last).isValid());
}

// One expected width. The flag picks the record type, and a width of 0 stands for a hidden column.
struct WidthCase {
    const char *name;
    bool sepa;
    int column;
    int width;
};
class DesignWidth : public testing::TestWithParam<WidthCase> {};
TEST_P(DesignWidth, OfColumn)
{
    const std::vector<TTransferRecord> transfers;
    const std::vector<TSepaRecord> sepa;
    // Both branches create a temporary that becomes the model directly. This matters because Qt
    // models can't be copied. The vectors may stay empty, as the widths depend on the record type
    // and column only.
    const RecordListModel model =
        GetParam().sepa ? RecordListModel(&sepa) : RecordListModel(&transfers);
    EXPECT_EQ(model.designColumnWidth(GetParam().column), GetParam().width);
}
// Column 3 is the telling pair: 50 for transfers but 0 for SEPA records. The lambda makes the case
// name part of the test name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    RecordListModel, DesignWidth,
    testing::Values(WidthCase{"transferEmpfaenger", false, 0, 75},
                    WidthCase{"transferKonto1", false, 1, 50},
                    WidthCase{"transferInstitutShown", false, 3, 50},
                    WidthCase{"transferVerwendung", false, 6, 75},
                    WidthCase{"transferVerwendung2", false, 7, 50},
                    WidthCase{"transferAuftraggeber", false, 8, 75},
                    WidthCase{"transferDatum", false, 12, 50},
                    WidthCase{"sepaEmpfaenger", true, 0, 75},
                    WidthCase{"sepaInstitutHidden", true, 3, 0},
                    WidthCase{"sepaVerwendung", true, 6, 75},
                    WidthCase{"sepaAuftraggeber", true, 8, 75},
                    WidthCase{"sepaBicAuftraggeber", true, 15, 50}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
