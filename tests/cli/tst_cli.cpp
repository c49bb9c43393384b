// talonix-cli run as a process, on a temporary home, data folder and
// program folder: its output, its exit status and the files it writes.
#include "bytes.h"
#include "clisandbox.h"
#include "cp1252.h"
#include "folderlock.h"
#include "pageink.h"
#include "recordbuilders.h"
#include "recordfiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <csignal>
#include <sys/resource.h>

namespace {

using testcli::readAll;
using testcli::Result;
using testcli::writeFile;

// One blz.dat entry: code, name, BIC.
std::string blzEntry(std::int32_t code, const std::string &name, const std::string &bic)
{
    // Name and BIC each stand behind a single length byte, so either can hold at most 255 bytes.
    // The length counts Windows-1252 bytes, not letters of UTF-8: "Bank M\xfcnchen" gives 12. An
    // empty BIC is a zero length byte with nothing after it, which is how the tests make an entry
    // without one.
    return testbytes::Bytes()
        .i32(code)
        .raw(std::string(1, char(name.size())))
        .raw(name)
        .raw(std::string(1, char(bic.size())))
        .raw(bic)
        .str();
}

// Field 1 and 2 of every record in a SEPA or domestic record file.
QStringList recordFileColumn(const QString &file, bool sepa, int field)
{
    // The bytes stay in a named variable because the view made from them owns nothing; a temporary
    // here would be gone before the parse reads it.
    const QByteArray bytes = readAll(file);
    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    QStringList texts;
    if (sepa) {
        // The two branches differ only in the file type and its parser. The caller has to say
        // which one fits, as nothing in this function tells a SEPA file from a domestic one.
        records::SepaFile f;
        // A file that does not load comes back as one marker text, so a comparison with expected
        // names fails showing the marker instead of an empty list that could pass for a file
        // without records.
        if (records::parseSepa(view, f).status != records::LoadStatus::Loaded)
            return {QStringLiteral("<unreadable>")};
        // The field number goes to records::field as it is and counts from 0: the tests ask for 0,
        // the payee's name, and 6, the first purpose line.
        for (const auto &r : f.records)
            texts << text::fromCp1252(records::field(r, field));
    } else {
        records::DomesticFile f;
        if (records::parseDomestic(view, f).status != records::LoadStatus::Loaded)
            return {QStringLiteral("<unreadable>")};
        for (const auto &r : f.records)
            texts << text::fromCp1252(records::field(r, field));
    }
    return texts;
}

// Where a printed value must land on the SEPA transfer form, millimetres
// from the form's top left corner, from the measured form: the strip its
// ink stays in, the baseline its first character stands on and the box (or
// frame) that character lies in. The value is looked for between
// windowLeft and windowRight, a little above and below its strip.
struct Landing {
    // Opens the message when the value lies wrong, so it has to tell the fields of the form apart.
    QString what;
    // Only ink between these two counts for the value. Two values on one line, such as currency
    // and amount, need windows that do not overlap, or the ink of one is measured as part of the
    // other.
    double windowLeft, windowRight;
    // Heights grow downwards, so stripTop is the smaller number. The strip bounds the ink of the
    // whole value, the baseline is compared with its first character alone.
    double stripTop, stripBottom, baseline;
    // Bounds for the first character only; the rest of the value may run on to the right of
    // boxRight.
    double boxLeft, boxRight;
};

// Box n (from 1) of the 5 mm fields.
constexpr double boxLeft(int n) { return 7.7 + 5 * (n - 1); }
// The right edge of a box is the left edge of the next: box 1 runs from 7.7 to 12.7 mm, box 2
// starts at 12.7, and box 22, the last of a German IBAN, ends at 117.7.
constexpr double boxRight(int n) { return 7.7 + 5 * n; }

// Field k (0 to 7 from the top) of the form: its writing strip and a typed
// text's natural baseline, the 1/6-inch line 6 + 2k.
Landing inField(const char *what, int k, double firstLeft, double firstRight, double windowLeft = 0,
                double windowRight = 149.86)
{
    return {QString::fromUtf8(what), windowLeft, windowRight, 20.57 + 8.467 * k, 26.08 + 8.467 * k,
            25.40 + 8.467 * k, firstLeft, firstRight};
}

// The values of every SEPA page below, whatever the IBAN layout.
QList<Landing> sepaLandings()
{
    // Bank name and BIC stand on this rule. Their strip reaches one 1/6-inch line above it and 0.6
    // mm below, so from 9.27 to 14.10 mm.
    const double rule = 13.50; // the header's rule, written on
    return {
        {QStringLiteral("ordering bank"), 0, 66, rule - 25.4 / 6, rule + 0.6, rule, 3.05, 65.10},
        {QStringLiteral("ordering bank's BIC"), 66, 149.86, rule - 25.4 / 6, rule + 0.6, rule, 70.0, 74.0},
        inField("payee", 0, boxLeft(1), boxRight(1)),
        inField("payee's IBAN", 1, 8.48, 8.48 + 3.91),
        inField("payee's BIC", 2, boxLeft(1), boxRight(1)),
        inField("currency, left of the amount frame", 3, boxLeft(1), 82.7, 0, 82.7),
        inField("amount, in its frame", 3, 82.7, 141.65, 82.7),
        inField("purpose 1", 4, boxLeft(1), boxRight(1)),
        inField("purpose 2", 5, boxLeft(1), boxRight(1)),
        inField("account holder", 6, boxLeft(1), boxRight(1)),
        // the "Datum" box; the date on the 1/6-inch line 23, its middle
        {QStringLiteral("date"), 0, 47.5, 88.56, 103.55, 23 * 25.4 / 6, 8.55, 42.50},
    };
}

// What is wrong with `ink` for `landing`; empty when it landed.
QString misplacement(const Landing &landing, const Ink &ink)
{
    const auto mm = [](double v) { return QString::number(v, 'f', 2); };
    // Has to come first: without ink there are no edges to compare, and the message names the
    // window that was searched instead.
    if (!ink.found)
        return QStringLiteral("%1: no ink between %2 and %3 mm")
            .arg(landing.what, mm(landing.windowLeft), mm(landing.windowRight));
    // All three checks run even after one has failed, so a single message shows whether a value is
    // too high, too far left or both.
    QStringList wrong;
    // This looks at the whole value's ink, so one letter with a descender can break the strip even
    // when the first character stands right.
    if (ink.top < landing.stripTop || ink.bottom > landing.stripBottom)
        wrong << QStringLiteral("ink from %1 to %2 mm, outside the strip %3 to %4 mm")
                     .arg(mm(ink.top), mm(ink.bottom), mm(landing.stripTop), mm(landing.stripBottom));
    // Only the bottom of the first character is taken for the baseline. That holds for characters
    // standing on the line; a first letter with a descender would measure too low.
    if (std::abs(ink.firstBottom - landing.baseline) > 0.6)
        wrong << QStringLiteral("baseline at %1 mm, not within 0.6 mm of %2 mm")
                     .arg(mm(ink.firstBottom), mm(landing.baseline));
    // The left edge of the ink and the right edge of the first character must both lie inside the
    // box, so a character that straddles a box line is reported whichever side it leaves on.
    if (ink.left < landing.boxLeft || ink.firstRight > landing.boxRight)
        wrong << QStringLiteral("first character from %1 to %2 mm, outside %3 to %4 mm")
                     .arg(mm(ink.left), mm(ink.firstRight), mm(landing.boxLeft), mm(landing.boxRight));
    // The null QString is the sign for a value in its place; callers test it with isEmpty() and
    // collect the rest.
    return wrong.isEmpty() ? QString() : landing.what + QStringLiteral(": ") + wrong.join(QStringLiteral("; "));
}

} // namespace

// Makes the type known to Qt's meta type system, through which the test data column of
// QList<Landing> is stored and fetched. The macro specialises a Qt template and therefore has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Landing)

class TestCli : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each data row, not just once per test
    // function. Files written for one row are therefore gone for the next, and a row can count on
    // an empty data folder.
    void init();
    void cleanup();

    // Qt Test pairs the slots by name: the one ending in _data fills a table, then the other runs
    // once for each row of it. Renaming one without the other parts the test from its data.
    void iban_data();
    void iban();
    void bankNamesAndBic_data();
    void bankNamesAndBic();
    void bankWithShippedDirectory();
    void check_data();
    void check();
    void checkBatch_data();
    void checkBatch();
    void checkLoadsNoPaperLibrariesAndTheAccountLibraryOnlyWhenNeeded();
    void listPrintsUtf8WithTabs();
    void listEscapesControlCharacters_data();
    void listEscapesControlCharacters();
    void csvRoundTripSavesTheRecordFile();
    void sepaDebitCsvRoundTripAndList();
    void printLayoutMatchesThePdf();
    void printUsesTheStoredSettings_data();
    void printUsesTheStoredSettings();
    void printTakesTheFormMargins_data();
    void printTakesTheFormMargins();
    void printDrawsTheStoredScanOnTheSepaFormOnly_data();
    void printDrawsTheStoredScanOnTheSepaFormOnly();
    void printedSepaLandsInTheFormsBoxes_data();
    void printedSepaLandsInTheFormsBoxes();
    void printReadsAmountsOfEitherFormat_data();
    void printReadsAmountsOfEitherFormat();
    void refusals_data();
    void refusals();
    void helpAndVersion_data();
    void helpAndVersion();
    void storedDataFolderChoice_data();
    void storedDataFolderChoice();

    // Several programs on one data folder, and failures said aloud.
    void twoImportsAtOnceLoseNoRecord();
    void importWaitsForTheFolderAndThenNamesItsHolder();
    void importAfterAKilledHolder();
    void fileThatCannotBeReadIsNamed_data();
    void fileThatCannotBeReadIsNamed();
    void pdfOnAFullDiskLeavesTheOldFileAlone();

private:
    // Runs the program to its end with the sandbox's usual options. Tests that need standard
    // input, or a run without the data folder option, call m_box->run() with their own RunOptions.
    Result run(const QStringList &arguments) const { return m_box->run(arguments); }
    // Starts the program and returns without waiting, for tests that look at it while it runs or
    // run two at once. The function given as inChild is handed on in the options; the full disk
    // test uses it to set a file size limit for the program alone.
    QProcess *start(const QStringList &arguments, QObject *parent, std::function<void()> inChild = {}) const
    {
        testcli::RunOptions options;
        options.inChild = std::move(inChild);
        return m_box->start(arguments, parent, options);
    }
    // The folder of the record files. Tests write them here before a run and read them back after
    // it.
    QString data() const { return m_box->data(); }
    // The folder where tests put blz.dat and ueberweisung.fty for the program to find; neither is
    // there unless the test wrote or copied it.
    QString program() const { return m_box->program(); }
    QString path(const QString &name) const { return m_box->path(name); }

    // Set only between init() and cleanup(). The helpers above use it without asking, so they must
    // not be called from a _data function, which runs before init().
    std::unique_ptr<testcli::Sandbox> m_box;
};

// Gives each row its own folders.
void TestCli::init()
{
    m_box = std::make_unique<testcli::Sandbox>();
    // A failure here makes Qt Test pass over the test function, so no row runs in a sandbox that
    // could not be set up.
    QVERIFY(m_box->isValid());
}

// Drops the sandbox even after a failed row, since Qt Test calls cleanup() in that case too.
void TestCli::cleanup()
{
    m_box.reset();
}

// An empty value in the out column marks a row that must fail; iban() chooses its checks by that.
void TestCli::iban_data()
{
    QTest::addColumn<QString>("bankCode");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QString>("error"); // part of the message when there is no IBAN
    // The two texts tell which argument was at fault: notBuilt appears for an account that does
    // not fit, notEight for the bank code.
    const QString notBuilt = QStringLiteral("lässt sich keine IBAN bilden");
    const QString notEight = QStringLiteral("hat nicht genau 8 Ziffern; es wurde keine IBAN gebildet");
    // The check digits follow from bank code, ten-digit account and the country as 1314 with 00
    // after it: 370400440532013000131400 leaves 9 when divided by 97, and 98 - 9 = 89.
    QTest::newRow("known account") << "37040044" << "532013000" << QByteArray("DE89370400440532013000\n") << QString();
    QTest::newRow("full length") << "12345678" << "1234567890" << QByteArray("DE87123456781234567890\n") << QString();
    // The account is filled with zeros on the left to ten digits, so 1 becomes 0000000001 before
    // the check digits are worked out.
    QTest::newRow("short account padded") << "12345678" << "1" << QByteArray("DE17123456780000000001\n") << QString();
    // The blanks are part of the arguments and reach the program; the expected IBAN is the one of
    // the row without them.
    QTest::newRow("blanks around, as the field is read") << " 37040044 " << " 532013000" << QByteArray("DE89370400440532013000\n") << QString();
    // Eleven digits, one more than an IBAN has room for. Cutting the number to ten would give a
    // valid-looking IBAN of another account, so no IBAN may come out.
    QTest::newRow("account too long: no IBAN") << "12345678" << "12345678901" << QByteArray() << notBuilt;
    QTest::newRow("letter in the account: no IBAN") << "37040044" << "53201300X" << QByteArray() << notBuilt;
    // Eight characters but only seven digits, hence the message about the digits and not the
    // general one.
    QTest::newRow("letters in the bank code: no IBAN") << "3704004X" << "532013000" << QByteArray() << notEight;
    QTest::newRow("seven-digit bank code: no IBAN") << "1234567" << "1" << QByteArray() << notEight;
    QTest::newRow("four-digit bank code: no IBAN") << "3704" << "532013000" << QByteArray() << notEight;
    // The message for an empty account stands apart: iban() does not ask for the bank code in it.
    QTest::newRow("empty account: no IBAN") << "37040044" << "" << QByteArray()
                                            << QStringLiteral("Die Kontonummer ist leer");
}

// Checks both outcomes of the command: an IBAN on standard output with status 0 and nothing on
// standard error, or status 1 with the reason and no output.
void TestCli::iban()
{
    QFETCH(QString, bankCode);
    QFETCH(QString, account);
    QFETCH(QByteArray, out);
    QFETCH(QString, error);
    const Result r = run({QStringLiteral("iban"), bankCode, account});
    QCOMPARE(r.out, out);
    if (out.isEmpty()) {
        // No IBAN is a failure that says so, never an empty line.
        QCOMPARE(r.status, 1);
        QVERIFY2(QString::fromUtf8(r.err).contains(error), r.err.constData());
        // The bank code must be named only when there was an account to join it to; the message
        // about an empty account speaks of the account alone.
        if (!account.isEmpty())
            QVERIFY2(QString::fromUtf8(r.err).contains(bankCode), r.err.constData());
        return;
    }
    // Success must also be silent on standard error, which shows that the padding and the trimmed
    // blanks cause no warning.
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
}

// The expected output lists the names line by line and then at most one BIC line.
void TestCli::bankNamesAndBic_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    // Names in directory order (Windows-1252 in the file, UTF-8 out); the BIC
    // of the last entry of the code that has one that is not blank.
    QTest::newRow("two entries, BIC of the last with one")
        << "10020030" << 0 << QByteArray("Bank M\xc3\xbcnchen\nBank Filiale\nBIC: BANKDEFFXXX\n");
    // An entry without a BIC prints its name and no empty "BIC:" line, and still counts as found.
    QTest::newRow("no BIC") << "20030040" << 0 << QByteArray("Ohne BIC\n");
    QTest::newRow("unknown code") << "99999999" << 1 << QByteArray();
    // The seven digits are the start of 10020030, which is in the directory; a search by prefix or
    // with a zero added would find it wrongly.
    QTest::newRow("code of 7 digits is never looked up") << "1002003" << 1 << QByteArray();
}

// Writes a small directory, looks one code up and compares the whole output.
void TestCli::bankNamesAndBic()
{
    QFETCH(QString, code);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    // The two entries of 10020030 have another code between them, so the lookup may not stop at
    // the first hit or at the end of a run. The BIC of the later one is only blanks and must not
    // displace BANKDEFFXXX from the first.
    const std::string blz = blzEntry(10020030, "Bank M\xfcnchen", "BANKDEFFXXX") + blzEntry(20030040, "Ohne BIC", "")
                            + blzEntry(10020030, "Bank Filiale", "           ");
    QVERIFY(writeFile(program() + QStringLiteral("/blz.dat"), QByteArray::fromStdString(blz)));
    const Result r = run({QStringLiteral("bank"), code});
    QCOMPARE(r.status, status);
    QCOMPARE(r.out, out);
    // Both failing rows give this message, so a code of the wrong length is treated like one that
    // is not listed.
    if (status != 0)
        QVERIFY2(QString::fromUtf8(r.err).contains(QStringLiteral("steht nicht im Bankleitzahlenverzeichnis")), r.err);
}

// The status column separates three outcomes: 0 for valid or not checkable, 1 for invalid, 2 for
// arguments the command does not accept. Rows with status 2 expect no standard output.
void TestCli::check_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Whether check() writes a blz.dat. Its three entries are what makes a bank code known or
    // unknown in these rows.
    QTest::addColumn<bool>("withDirectory");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    const QString iban = QStringLiteral("iban");
    const QString konto = QStringLiteral("konto");
    // Account verdicts as the KtoBLZCheck library's command ktoblzcheck gives
    // them: 37040044 532013000 "Ok", 20041155 1234567 "ERROR", 45050001
    // 1234567890 "Validation algorithm unknown".
    QTest::newRow("valid IBAN") << QStringList{iban, QStringLiteral("DE89370400440532013000")} << true << 0
                                << QByteArray("gültig: IBAN gültig\n");
    // The words after the check's name are put together and blanks inside them dropped, so an IBAN
    // may be given in groups without quotes.
    QTest::newRow("IBAN in groups, several words") << QStringList{iban, QStringLiteral("DE89"), QStringLiteral("3704"),
                                                                  QStringLiteral("0044 0532 0130 00")}
                                                   << true << 0 << QByteArray("gültig: IBAN gültig\n");
    QTest::newRow("wrong check digits") << QStringList{iban, QStringLiteral("DE88370400440532013000")} << true << 1
                                        << QByteArray("ungültig: Prüfziffer falsch\n");
    // 22 characters that are valid by themselves and twelve more. The length is judged by the
    // country, and the message names the length that DE needs.
    QTest::newRow("German IBAN of 34 characters")
        << QStringList{iban, QStringLiteral("DE89370400440532013000123456789012")} << true << 1
        << QByteArray("ungültig: Länge für DE: 22 Zeichen\n");
    // The check digits are right, so the verdict can only come from the directory, which lacks
    // 12345678.
    QTest::newRow("bank code not in blz.dat") << QStringList{iban, QStringLiteral("DE87123456781234567890")} << true << 1
                                              << QByteArray("ungültig: Bankleitzahl 12345678 unbekannt\n");
    // Check digits and bank code both hold here; only the bank's own method for account numbers
    // turns the IBAN down.
    QTest::newRow("account fails its method") << QStringList{iban, QStringLiteral("DE58200411550001234567")} << true << 1
                                              << QByteArray("ungültig: Kontonummer passt nicht zur Bankleitzahl\n");
    // The directory knows German codes only, so a foreign IBAN must be judged without it.
    QTest::newRow("foreign IBAN") << QStringList{iban, QStringLiteral("GB29NWBK60161331926819")} << true << 0
                                  << QByteArray("gültig: IBAN gültig\n");
    // An empty argument is still an argument: it gets a verdict and status 1, while leaving it out
    // altogether is a usage error with status 2.
    QTest::newRow("empty IBAN") << QStringList{iban, QString()} << true << 1
                                << QByteArray("ungültig: keine IBAN angegeben\n");
    QTest::newRow("account matches") << QStringList{konto, QStringLiteral("37040044"), QStringLiteral("532013000")}
                                     << true << 0 << QByteArray("gültig: Kontonummer passt zur Bankleitzahl\n");
    QTest::newRow("account does not match") << QStringList{konto, QStringLiteral("20041155"), QStringLiteral("1234567")}
                                            << true << 1
                                            << QByteArray("ungültig: Kontonummer passt nicht zur Bankleitzahl\n");
    // No method means no verdict. The status is 0, so a script must read the text to tell this
    // from a valid account.
    QTest::newRow("method unknown: no verdict")
        << QStringList{konto, QStringLiteral("45050001"), QStringLiteral("1234567890")} << true << 0
        << QByteArray("nicht geprüft: Kontonummer nicht prüfbar (Prüfverfahren unbekannt)\n");
    QTest::newRow("bank code unknown") << QStringList{konto, QStringLiteral("12345678"), QStringLiteral("1")} << true << 1
                                       << QByteArray("ungültig: Bankleitzahl 12345678 unbekannt\n");
    QTest::newRow("short bank code") << QStringList{konto, QStringLiteral("3704004"), QStringLiteral("1")} << true << 1
                                     << QByteArray("ungültig: Bankleitzahl hat nicht 8 Ziffern\n");
    // Same account as in the mismatch row above but without a directory. The method then comes
    // from the library's data alone, and the verdict must not change to an unknown bank code.
    QTest::newRow("without blz.dat the library still checks")
        << QStringList{konto, QStringLiteral("20041155"), QStringLiteral("1234567")} << false << 1
        << QByteArray("ungültig: Kontonummer passt nicht zur Bankleitzahl\n");
    // Creditor identifiers: DE98ZZZ09999999999 is the valid example of the
    // European Payments Council; the business code is not checked.
    const QString creditor = QStringLiteral("creditor-id");
    const QByteArray creditorValid("gültig: Gläubiger-Identifikationsnummer gültig\n");
    QTest::newRow("valid creditor id") << QStringList{creditor, QStringLiteral("DE98ZZZ09999999999")} << false << 0
                                       << creditorValid;
    // The business code abc replaces ZZZ while the check digits 98 stay right, as they are worked
    // out without those three characters. Small letters and blanks are accepted too.
    QTest::newRow("creditor id with a business code, in groups, small letters")
        << QStringList{creditor, QStringLiteral("de98"), QStringLiteral("abc 09999999999")} << false << 0
        << creditorValid;
    // Only the check digits differ from the valid example, 97 for 98.
    QTest::newRow("creditor id, wrong check digits") << QStringList{creditor, QStringLiteral("DE97ZZZ09999999999")}
                                                     << false << 1 << QByteArray("ungültig: Prüfziffer falsch\n");
    QTest::newRow("creditor id, country outside SEPA")
        << QStringList{creditor, QStringLiteral("US98ZZZ09999999999")} << false << 1
        << QByteArray("ungültig: Land „US“ gehört nicht zum SEPA-Raum\n");
    // Positions count from 1 over the whole identifier: DE98 takes 1 to 4, ZZZ 5 to 7 and the
    // eleven-digit number 8 to 18, so the closing A is at 18.
    QTest::newRow("creditor id, letters in the German number")
        << QStringList{creditor, QStringLiteral("DE98ZZZ0999999999A")} << false << 1
        << QByteArray("ungültig: Stelle 18 muss eine Ziffer sein\n");
    QTest::newRow("empty creditor id") << QStringList{creditor, QString()} << false << 1
                                       << QByteArray("ungültig: keine Gläubiger-Identifikationsnummer angegeben\n");
    QTest::newRow("creditor-id without text") << QStringList{creditor} << false << 2 << QByteArray();
    QTest::newRow("konto without account") << QStringList{konto, QStringLiteral("37040044")} << true << 2 << QByteArray();
    QTest::newRow("iban without text") << QStringList{iban} << true << 2 << QByteArray();
    // The argument is a proper BIC, but bic is not the name of a check, so this is a usage error
    // and not an invalid value.
    QTest::newRow("unknown check") << QStringList{QStringLiteral("bic"), QStringLiteral("COBADEFFXXX")} << true << 2
                                   << QByteArray();
    QTest::newRow("nothing to check") << QStringList{} << true << 2 << QByteArray();
}

// Runs one row with or without a directory. Output is compared exactly, as a change of wording
// would break scripts that read it.
void TestCli::check()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, withDirectory);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    if (withDirectory) {
        // The codes are those of the rows: 37040044 for the matching account, 20041155 for the
        // failing one, 45050001 for the one whose method is unknown.
        const std::string blz = blzEntry(37040044, "Commerzbank", "COBADEFFXXX")
                                + blzEntry(20041155, "comdirect bank", "COBADEHD055")
                                + blzEntry(45050001, "Sparkasse HagenHerdecke", "WELADE3HXXX");
        QVERIFY(writeFile(program() + QStringLiteral("/blz.dat"), QByteArray::fromStdString(blz)));
    }
    const Result r = run(QStringList{QStringLiteral("check")} + arguments);
    QCOMPARE(r.status, status);
    // Both sides are turned into QString so that a failed comparison prints umlauts legibly.
    QCOMPARE(QString::fromUtf8(r.out), QString::fromUtf8(out));
    if (status == 2)
        QVERIFY2(QString::fromUtf8(r.err).contains(QStringLiteral("Falsche Argumente für „check“")), r.err.constData());
    else if (withDirectory)
        QCOMPARE(r.err, QByteArray());
}

// check iban - and check konto -: one verdict line per line of standard
// input, in order, the verdicts of the single checks above.
void TestCli::checkBatch_data()
{
    // Names the kind of check, iban or konto; checkBatch() adds the "-" that makes the program
    // read lines.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QByteArray>("input");
    // One invalid line is enough for status 1, wherever it stands; the verdicts of the other lines
    // are printed all the same.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    const QByteArray valid("gültig: IBAN gültig\n");
    // An overlong line gets this verdict in place of a check, so output and input lines still
    // match one to one.
    const QByteArray tooLong("ungültig: Zeile länger als 256 Bytes\n");
    // Six lines in, six verdicts out. Empty and blank lines are answered too, the CR before a LF
    // is not part of the IBAN, and the last line counts though it has no line end.
    QTest::newRow("valid, invalid, empty, blanks, groups with CR LF, last line without its end")
        << u"iban"_qs
        << QByteArray("DE89370400440532013000\nDE88370400440532013000\n\n   \nDE89 3704 0044 0532 0130 00\r\n"
                      "GB29NWBK60161331926819")
        << 1
        << valid + "ungültig: Prüfziffer falsch\nungültig: keine IBAN angegeben\nungültig: keine IBAN angegeben\n" + valid
               + valid;
    QTest::newRow("all valid") << u"iban"_qs << QByteArray("DE89370400440532013000\nGB29NWBK60161331926819\n") << 0
                               << valid + valid;
    // No line means no verdict and nothing invalid, hence status 0 and empty output.
    QTest::newRow("no input") << u"iban"_qs << QByteArray() << 0 << QByteArray();
    // The rest of the 300 bytes has to be thrown away up to the line end. If only the first 256
    // were dropped, the remaining 44 would come out as a second invalid line.
    QTest::newRow("a line too long, then the next is checked")
        << u"iban"_qs << QByteArray(300, 'A') + "\nDE89370400440532013000\n" << 1 << tooLong + valid;
    // 22 characters and 234 blanks make exactly 256, and the CR LF after them does not count. The
    // second line has 22 + 235 = 257 and ends with the input, so the limit must hold without a
    // line end as well.
    QTest::newRow("256 bytes is not too long, 257 are, also as the last line")
        << u"iban"_qs
        << QByteArray("DE89370400440532013000") + QByteArray(234, ' ') + "\r\n" + QByteArray("DE89370400440532013000")
               + QByteArray(235, ' ')
        << 1 << valid + tooLong;
    // Seven lines with seven verdicts in the order of the row's name. The words may be parted by
    // blanks or a TAB and have blanks around them; a third word is refused rather than ignored.
    QTest::newRow("accounts: match, mismatch, no account, empty, three words, TAB, unknown method")
        << u"konto"_qs
        << QByteArray("37040044 532013000\n20041155 1234567\n37040044\n\n1 2 3\n  37040044\t532013000  \n"
                      "45050001 1234567890\n")
        << 1
        << QByteArray("gültig: Kontonummer passt zur Bankleitzahl\n"
                      "ungültig: Kontonummer passt nicht zur Bankleitzahl\n"
                      "ungültig: keine Kontonummer angegeben\n"
                      "ungültig: keine Bankleitzahl angegeben\n"
                      "ungültig: mehr als Bankleitzahl und Kontonummer angegeben\n"
                      "gültig: Kontonummer passt zur Bankleitzahl\n"
                      "nicht geprüft: Kontonummer nicht prüfbar (Prüfverfahren unbekannt)\n");
}

// Feeds the input column to one run and compares all verdicts at once, so a missing, extra or
// swapped line fails.
void TestCli::checkBatch()
{
    QFETCH(QString, what);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    const std::string blz = blzEntry(37040044, "Commerzbank", "COBADEFFXXX")
                            + blzEntry(20041155, "comdirect bank", "COBADEHD055")
                            + blzEntry(45050001, "Sparkasse HagenHerdecke", "WELADE3HXXX");
    QVERIFY(writeFile(program() + QStringLiteral("/blz.dat"), QByteArray::fromStdString(blz)));
    testcli::RunOptions options;
    // Becomes the program's standard input.
    options.input = input;
    const Result r = m_box->run({u"check"_qs, what, u"-"_qs}, options);
    QCOMPARE(QString::fromUtf8(r.out), QString::fromUtf8(out));
    QCOMPARE(r.status, status);
    // The verdicts for bad lines go to standard output with the others. If they went to standard
    // error, a reader could no longer match them to the input lines.
    QCOMPARE(r.err, QByteArray());
}

// What a running check has mapped, read from /proc/PID/maps while it waits
// for its next line: never Qt Gui, Qt Print Support or the print system's
// client; the account check library only once a German account is checked.
void TestCli::checkLoadsNoPaperLibrariesAndTheAccountLibraryOnlyWhenNeeded()
{
    // The German IBAN checked further down needs its bank code in the directory to come out valid.
    QVERIFY(writeFile(program() + QStringLiteral("/blz.dat"),
                      QByteArray::fromStdString(blzEntry(37040044, "Commerzbank", "COBADEFFXXX"))));
    QObject owner;
    // The "-" keeps the program alive between lines, which gives the test a moment at which its
    // mapped libraries can be read.
    QProcess *process = m_box->start({u"check"_qs, u"iban"_qs, u"-"_qs}, &owner);
    QVERIFY(process->waitForStarted());
    // Sends one line and waits for the verdict. Once that has arrived the line has been dealt
    // with, so the maps read next show what this check needed. The line must end in \n, or the
    // program goes on waiting for the rest.
    const auto verdictOf = [process](const QByteArray &line) {
        process->write(line);
        QByteArray got;
        // Output may arrive in pieces, so it reads until the line end. A wait of ten seconds
        // without data ends the loop, and the comparison then fails on what has come so far.
        while (!got.endsWith('\n') && process->waitForReadyRead(10000))
            got += process->readAllStandardOutput();
        return got;
    };
    const auto maps = [process] {
        QFile file(QStringLiteral("/proc/%1/maps").arg(process->processId()));
        // If the file cannot be opened, the text returned lacks libQt6Core and fails the check for
        // it. An empty or missing text could otherwise pass all the checks that a library is
        // absent.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    };

    // The foreign IBAN has to come first. A library stays mapped after its use, so after a German
    // account its absence could no longer be shown.
    QCOMPARE(verdictOf("GB29NWBK60161331926819\n"), QByteArray("gültig: IBAN gültig\n"));
    const QByteArray light = maps();
    // Shows that the maps were read and that libraries appear in them under names of this form,
    // without which the absences below would prove nothing.
    QVERIFY(light.contains("libQt6Core"));
    for (const char *library : {"libQt6Gui", "libQt6PrintSupport", "libcups", "libktoblzcheck"})
        QVERIFY2(!light.contains(library), library);

    QCOMPARE(verdictOf("DE89370400440532013000\n"), QByteArray("gültig: IBAN gültig\n"));
    const QByteArray german = maps();
    // Also confirms the spelling used in the check above: the library does appear under this name
    // once it is needed.
    QVERIFY(german.contains("libktoblzcheck"));
    for (const char *library : {"libQt6Gui", "libQt6PrintSupport", "libcups"})
        QVERIFY2(!german.contains(library), library);

    // End of input is what ends a batch run; without it the wait below would run out.
    process->closeWriteChannel();
    QVERIFY(process->waitForFinished(10000));
    QCOMPARE(process->exitCode(), 0);
}

// Runs against the directory made by the build instead of a small one written here. It checks the
// shape of the answer and not the number of entries, which depends on the file.
void TestCli::bankWithShippedDirectory()
{
    const QString shipped = QStringLiteral(TALONIX_SHIPPED_BLZ_DAT);
    // The macro names a file that the build may not have produced, so its absence skips the test
    // instead of failing it.
    if (!QFile::exists(shipped))
        QSKIP("The build made no blz.dat (no bank code file of the Bundesbank)");
    // QFile::copy refuses to overwrite, so this relies on the fresh sandbox having no blz.dat yet.
    QVERIFY(QFile::copy(shipped, program() + QStringLiteral("/blz.dat")));
    const Result r = run({QStringLiteral("bank"), QStringLiteral("37040044")});
    QCOMPARE(r.status, 0);
    const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // At least one name and the BIC line; with fewer the loop below would check nothing.
    QVERIFY(lines.size() >= 2);
    // Stops before the last line, which is the BIC and is compared after the loop.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        QVERIFY2(lines[i].startsWith(QStringLiteral("Commerzbank")), qPrintable(lines[i]));
    QCOMPARE(lines.back(), QStringLiteral("BIC: COBADEFFXXX"));
}

// Each record one line, its fields joined by TABs, Windows-1252 bytes of the
// records written as UTF-8; a TAB or line break inside a field written as
// \t, \r, \n so that the line stays whole.
void TestCli::listPrintsUtf8WithTabs()
{
    // The first line holds backslash escapes for its line break, the second a real TAB without
    // quotes. Both must come out of the list escaped, so that each record stays on one line.
    QVERIFY(writeFile(path(QStringLiteral("a.csv")),
                      "\"M\xfcller\";\"12\";\"10020030\";\"Bank\";\"EUR\";\"5,00\";\"a\\r\\nb\"\r\n"
                      "Zweiter;;;;;;x\ty\r\n"));
    const Result imported = run({QStringLiteral("csv-import"), QStringLiteral("domestic"), path(QStringLiteral("a.csv"))});
    QCOMPARE(imported.status, 0);
    const Result r = run({QStringLiteral("list"), QStringLiteral("domestic")});
    QCOMPARE(r.status, 0);
    // Thirteen fields joined by twelve TABs. The second record gave only seven fields in the CSV
    // file; the others are printed empty, so the columns stay in step.
    QCOMPARE(r.out, QByteArray("M\xc3\xbcller\t12\t10020030\tBank\tEUR\t5,00\ta\\r\\nb\t\t\t\t\t\t\n"
                               "Zweiter\t\t\t\t\t\tx\\ty\t\t\t\t\t\t\n"));
    // A list whose file does not exist is an empty list: status 0 and no output, not an error.
    const Result empty = run({QStringLiteral("list"), QStringLiteral("debit")});
    QCOMPARE(empty.status, 0);
    QCOMPARE(empty.out, QByteArray());
}

// No control character of a record reaches the terminal as it is: each is
// written as \x and two hex digits.
void TestCli::listEscapesControlCharacters_data()
{
    QTest::addColumn<QByteArray>("name"); // the name field in the CSV file, Windows-1252
    QTest::addColumn<QByteArray>("listed");
    QTest::newRow("ESC sequence") << QByteArray("a\x1b[2Jb") << QByteArray("a\\x1b[2Jb");
    QTest::newRow("BEL") << QByteArray("a\x07") << QByteArray("a\\x07");
    // The length is given because the text would otherwise end at its NUL byte and the row would
    // test a plain "a".
    QTest::newRow("NUL") << QByteArray("a\0b", 3) << QByteArray("a\\x00b");
    QTest::newRow("DEL") << QByteArray("\x7f") << QByteArray("\\x7f");
    QTest::newRow("backspace, form feed, unit separator")
        << QByteArray("\x08\x0c\x1f") << QByteArray("\\x08\\x0c\\x1f");
    // The byte 0x81 has no letter in Windows-1252 and must not reach the terminal as a control
    // character, so it is escaped like the low ones.
    QTest::newRow("byte 0x81, no letter in Windows-1252") << QByteArray("x\x81") << QByteArray("x\\x81");
    QTest::newRow("TAB keeps its own escape") << QByteArray("x\ty") << QByteArray("x\\ty");
    // The counterpart of the row before: 0x80 lies in the same range of bytes but is the euro sign
    // in Windows-1252, so it must be written as UTF-8 and not escaped.
    QTest::newRow("euro sign and umlaut stay") << QByteArray("\x80 \xfc") << QByteArray("\xe2\x82\xac \xc3\xbc");
}

// Takes the bytes through import, record file and list, so an escape missing at the end cannot be
// hidden by an earlier step that dropped the byte.
void TestCli::listEscapesControlCharacters()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, listed);
    // Joined as QByteArrays, which keep an embedded NUL. The quotes let the name hold any of these
    // bytes without being read as CSV syntax.
    QVERIFY(writeFile(path(QStringLiteral("a.csv")), QByteArray("\"") + name + QByteArray("\";;;;;;\r\n")));
    const Result imported = run({QStringLiteral("csv-import"), QStringLiteral("domestic"), path(QStringLiteral("a.csv"))});
    QCOMPARE(imported.status, 0);
    const Result r = run({QStringLiteral("list"), QStringLiteral("domestic")});
    QCOMPARE(r.status, 0);
    // The name and twelve empty fields, each behind its TAB.
    QCOMPARE(r.out, listed + QByteArray("\t\t\t\t\t\t\t\t\t\t\t\t\n"));
}

// Import appends and saves the record file; the export writes the list back
// in the program's dialect, byte for byte.
void TestCli::csvRoundTripSavesTheRecordFile()
{
    // The form the program writes: all sixteen fields in quotes, quotes inside them doubled, a
    // line break inside a field as backslash r and n, and CR LF after the last record too.
    const QByteArray exported = "\"Meier\";\"DE87123456781234567890\";\"X\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\"\r\n"
                                "\"Sch\xf6n \"\"Co\"\"\";\"DE02100100100006820101\";\"PBNKDEFFXXX\";\"Postbank\";\"EUR\";\"1,00\";"
                                "\"Zeile\\r\\nzwei\";\"\";\"Ich\";\"532013000\";\"37040044\";\"Commerzbank\";\"01.03.2026\";"
                                "\"DE\";\"89\";\"COBADEFFXXX\"\r\n";
    // The first line as a user might write it: no quotes, three fields.
    QVERIFY(writeFile(path(QStringLiteral("in.csv")),
                      "Meier;DE87123456781234567890;X\r\n"
                      "\"Sch\xf6n \"\"Co\"\"\";\"DE02100100100006820101\";\"PBNKDEFFXXX\";\"Postbank\";\"EUR\";\"1,00\";"
                      "\"Zeile\\r\\nzwei\";\"\";\"Ich\";\"532013000\";\"37040044\";\"Commerzbank\";\"01.03.2026\";"
                      "\"DE\";\"89\";\"COBADEFFXXX\""));
    // Round 1 reads the file as a user wrote it, round 2 the program's own export of it. Both must
    // bring in the same two records, which shows that nothing is lost on the way out and back.
    for (int round = 1; round <= 2; ++round) {
        const QString source = round == 1 ? path(QStringLiteral("in.csv")) : path(QStringLiteral("out.csv"));
        const Result imported = run({QStringLiteral("csv-import"), QStringLiteral("sepa"), source});
        // Odd lines are reported but not refused, so the status stays 0 in both rounds.
        QCOMPARE(imported.status, 0);
        // What is odd about the file goes to standard error; everything is appended.
        QCOMPARE(imported.err, round == 1 ? QByteArray("Zeile 1: 3 Felder statt 16.\n")
                                          : QByteArray("Zeile 1: Dieser Datensatz steht schon in der Liste.\n"
                                                       "Zeile 2: Dieser Datensatz steht schon in der Liste.\n"));
        QCOMPARE(imported.out, QByteArray("2 Datensätze angefügt.\n"));
        const QString recordFile = data() + QStringLiteral("/personen22neu.dat");
        const QStringList names{QStringLiteral("Meier"), QString::fromUtf8("Schön \"Co\"")};
        // Importing appends, so after round 2 the file holds the pair twice, in order: 2 + 2 = 4
        // records.
        QCOMPARE(recordFileColumn(recordFile, true, 0), round == 1 ? names : names + names);
        // The four characters of the escape in the CSV file have become a real CR LF in the
        // record.
        QCOMPARE(recordFileColumn(recordFile, true, 6).last(), QStringLiteral("Zeile\r\nzwei"));
        // Exports only while the list holds the two records once; after round 2 the file would
        // have four lines and differ from the expected text.
        if (round == 1) {
            const Result r = run({QStringLiteral("csv-export"), QStringLiteral("sepa"), path(QStringLiteral("out.csv"))});
            QCOMPARE(r.status, 0);
            QCOMPARE(readAll(path(QStringLiteral("out.csv"))), exported);
        }
    }
    // With --skip-duplicates the equal records stay out, and the summary says so.
    const Result skipped = run({QStringLiteral("csv-import"), QStringLiteral("sepa"), path(QStringLiteral("out.csv")),
                                QStringLiteral("--skip-duplicates")});
    // Skipping every record is still a success with status 0.
    QCOMPARE(skipped.status, 0);
    QCOMPARE(skipped.out, QByteArray("0 Datensätze angefügt, 2 gleiche übersprungen.\n"));
    // The count is unchanged at four: the two equal records were left out and those already stored
    // twice were not tidied up.
    QCOMPARE(recordFileColumn(data() + QStringLiteral("/personen22neu.dat"), true, 0).size(), 4);
    // One new record in front of the two known ones, so that the next run has to append and skip
    // within one file.
    QVERIFY(writeFile(path(QStringLiteral("one.csv")),
                      "\"Neu\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\"\r\n"
                      + readAll(path(QStringLiteral("out.csv")))));
    // The option stands before the command here and behind it above; both places must work.
    const Result mixed = run({QStringLiteral("--skip-duplicates"), QStringLiteral("csv-import"), QStringLiteral("sepa"),
                              path(QStringLiteral("one.csv"))});
    QCOMPARE(mixed.status, 0);
    // One record takes the singular "Datensatz", two or none the plural.
    QCOMPARE(mixed.out, QByteArray("1 Datensatz angefügt, 2 gleiche übersprungen.\n"));
    // Four from before and the new one.
    QCOMPARE(recordFileColumn(data() + QStringLiteral("/personen22neu.dat"), true, 0).size(), 5);
    // The domestic list was not touched.
    QVERIFY(!QFile::exists(data() + QStringLiteral("/personen21neu.dat")));
}

// The SEPA direct debits: csv-import sepa-debit reads a spreadsheet's UTF-8
// file with its header line into personen24neu.dat, list shows the nine
// fields, csv-export writes them in the program's dialect, and that file
// imports again to the same list.
void TestCli::sepaDebitCsvRoundTripAndList()
{
    // Starts with the byte order mark of UTF-8 and a header line, neither of which may end up in a
    // record. The second record has a wrong date and an unknown sequence on purpose.
    QVERIFY(writeFile(path(QStringLiteral("in.csv")),
                      "\xEF\xBB\xBFZahlungspflichtiger;IBAN;BIC;Betrag;Verwendung;Verwendung2;Mandatsreferenz;"
                      "Mandatsdatum;Sequenz\r\n"
                      "J\xC3\xBCrgen Wei\xC3\x9F;DE89370400440532013000;COBADEFFXXX;12,50;Beitrag 2027;;M-0815;"
                      "15.01.2026;FRST\r\n"
                      "\"Verein \"\"Eiche\"\"\";DE02100100100006820101;;1,00;\"a;b\";Zeile2;M/2;31.02.2026;ONCE\r\n"));
    const Result imported = run({QStringLiteral("csv-import"), QStringLiteral("sepa-debit"), path(QStringLiteral("in.csv"))});
    QCOMPARE(imported.status, 0);
    QCOMPARE(QString::fromUtf8(imported.err),
             QStringLiteral("Zeile 3: Das Mandatsdatum „31.02.2026“ ist kein Datum (TT.MM.JJJJ).\n"
                            "Zeile 3: Die Sequenz „ONCE“ ist unbekannt (FRST, RCUR, OOFF oder FNAL).\n"));
    // The record with the two warnings is appended as well.
    QCOMPARE(imported.out, QByteArray("2 Datensätze angefügt.\n"));
    QVERIFY(QFile::exists(data() + QStringLiteral("/personen24neu.dat")));

    // The doubtful values are listed just as they were typed, 31.02.2026 and ONCE; the import does
    // not correct or blank them. Empty fields keep their TABs.
    const QByteArray listed = "J\xC3\xBCrgen Wei\xC3\x9F\tDE89370400440532013000\tCOBADEFFXXX\t12,50\tBeitrag 2027\t\t"
                              "M-0815\t15.01.2026\tFRST\n"
                              "Verein \"Eiche\"\tDE02100100100006820101\t\t1,00\ta;b\tZeile2\tM/2\t31.02.2026\tONCE\n";
    const Result list = run({QStringLiteral("list"), QStringLiteral("sepa-debit")});
    QCOMPARE(list.status, 0);
    QCOMPARE(list.out, listed);

    // Written in Windows-1252 whatever the import's encoding was: the two UTF-8 bytes of the
    // umlaut become the single byte FC. There is no header line.
    const QByteArray exported =
        "\"J\xFCrgen Wei\xDF\";\"DE89370400440532013000\";\"COBADEFFXXX\";\"12,50\";\"Beitrag 2027\";\"\";"
        "\"M-0815\";\"15.01.2026\";\"FRST\"\r\n"
        "\"Verein \"\"Eiche\"\"\";\"DE02100100100006820101\";\"\";\"1,00\";\"a;b\";\"Zeile2\";\"M/2\";"
        "\"31.02.2026\";\"ONCE\"\r\n";
    QCOMPARE(run({QStringLiteral("csv-export"), QStringLiteral("sepa-debit"), path(QStringLiteral("out.csv"))}).status, 0);
    QCOMPARE(readAll(path(QStringLiteral("out.csv"))), exported);

    // The export reads back: with --skip-duplicates nothing is added.
    const Result again = run({QStringLiteral("csv-import"), QStringLiteral("sepa-debit"), path(QStringLiteral("out.csv")),
                              QStringLiteral("--skip-duplicates")});
    // Records read from UTF-8 and from Windows-1252 must compare equal for both to be skipped
    // here.
    QCOMPARE(again.status, 0);
    QCOMPARE(again.out, QByteArray("0 Datensätze angefügt, 2 gleiche übersprungen.\n"));
    // The same text as before the second import shows that order and contents did not change
    // either.
    QCOMPARE(run({QStringLiteral("list"), QStringLiteral("sepa-debit")}).out, listed);
    // The other lists were not touched.
    QVERIFY(!QFile::exists(data() + QStringLiteral("/personen22neu.dat")));
    QVERIFY(!QFile::exists(data() + QStringLiteral("/personen23neu.dat")));
}

// The SEPA record printed to a 600 dpi A4 PDF with the German formats on:
// the slots of the SEPA job (continuous IBAN: the originator's whole IBAN in
// slot 14; slots 3, 10, 12, 15 empty), and every text where the layout says,
// read back from the PDF.
void TestCli::printLayoutMatchesThePdf()
{
#ifndef TALONIX_FTY
    // Without the form template there is nothing to print with, so the print tests skip
    // themselves.
    QSKIP("The build made no ueberweisung.fty");
#else
    QVERIFY(QFile::copy(QStringLiteral(TALONIX_FTY), program() + QStringLiteral("/ueberweisung.fty")));
    // The German formats are a stored setting, not an option on the command line, so they are put
    // in the configuration file the program reads from its home folder.
    QVERIFY(writeFile(path(QStringLiteral("home/.config/talonix/talonix.conf")),
                      "[TMainForm]\nGermanFormatCheck_Checked=True\n"));
    // The amount is stored as 12,5 and the account with its leading zero; the page must show 12,50
    // and an IBAN joined from DE, 89, bank code and account.
    QVERIFY(writeFile(path(QStringLiteral("in.csv")),
                      "\"Meier GmbH\";\"DE89370400440532013000\";\"COBADEFFXXX\";\"\";\"EUR\";\"12,5\";\"Miete\";\"\";"
                      "\"Hans\";\"0532013000\";\"37040044\";\"Commerzbank\";\"01.03.2026\";\"DE\";\"89\";\"COBADEFFXXX\"\r\n"));
    QCOMPARE(run({QStringLiteral("csv-import"), QStringLiteral("sepa"), path(QStringLiteral("in.csv"))}).status, 0);

    const QString pdf = path(QStringLiteral("out.pdf"));
    // With --layout the program also prints its device values and each text it draws, which can be
    // held against the PDF written in the same run.
    const Result r = run({QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("0"), QStringLiteral("--pdf"),
                          pdf, QStringLiteral("--layout")});
    QCOMPARE(r.status, 0);
    QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    // A4 at 600 dpi as the PDF printer reports it: 203 x 290 mm printable,
    // 4792 x 6851 pixels, the printable area 83 pixels in from each edge.
    QCOMPARE(lines.takeFirst(), QStringLiteral("caps 203 4792 600 290 6851 600 83 83"));

    // Slot, x, y and then the rest of the line, so that a text with blanks such as "Meier GmbH"
    // stays whole. Positions may be negative.
    static const QRegularExpression textLine(QStringLiteral("^text (\\d+) (-?\\d+) (-?\\d+) (.*)$"));
    QMap<int, QString> slotTexts;
    struct Drawn { int x, y; QString text; };
    std::vector<Drawn> drawn;
    // Any line that is not a text line fails the test, so no unknown output slips through.
    for (const QString &line : lines) {
        const auto m = textLine.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        // Keyed by slot, so the comparison below does not depend on the drawing order.
        slotTexts[m.captured(1).toInt()] = m.captured(4);
        drawn.push_back({m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4)});
    }
    // Slot 8 is missing too, because the record has no second purpose line: empty texts are not
    // drawn. Slot 14 is DE + 89 + 37040044 + 0532013000 in one text.
    const QMap<int, QString> expected{
        {1, QStringLiteral("Meier GmbH")},  {2, QStringLiteral("DE89370400440532013000")},
        {4, QStringLiteral("COBADEFFXXX")}, {5, QStringLiteral("EUR")},
        {6, QStringLiteral("12,50")},       {7, QStringLiteral("Miete")},
        {9, QStringLiteral("Hans")},        {11, QStringLiteral("Commerzbank")},
        {13, QStringLiteral("01.03.2026")}, {14, QStringLiteral("DE89370400440532013000")},
        {16, QStringLiteral("COBADEFFXXX")}};
    QCOMPARE(slotTexts, expected);

    // pdftotext -bbox gives each word's box in points from the page's
    // corner; the layout is in device pixels from the printable area's.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // Comes after the checks of the layout lines, so those have already counted when the tool is
    // missing and only the comparison with the PDF is skipped.
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        QSKIP("pdftotext is not available");
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Takes the left and top edge of each word; right and bottom edge are matched but not kept.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    struct Word { double x, y; QString text; };
    std::vector<Word> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Points to millimetres: 72 points are an inch, so 25.4 / 72.
        words.push_back({m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72, m.captured(3)});
    }
    for (const Drawn &d : drawn) {
        // Adds the 83 pixels between the page's edge and the printable area, since the PDF counts
        // from the page's corner. At 600 dpi that shift is 83 x 25.4 / 600 = 3.51 mm.
        const double x = (d.x + 83) * 25.4 / 600;
        const double y = (d.y + 83) * 25.4 / 600;
        // pdftotext splits at blanks, so a text of two words is found by its first, which is the
        // one at the text's own position.
        const QString first = d.text.section(QLatin1Char(' '), 0, 0);
        bool found = false;
        // The text and both distances must fit the same word. The IBAN is printed twice, in slots
        // 2 and 14, so the text alone would not show which of them was found.
        for (const Word &w : words)
            found = found || (w.text == first && std::abs(w.x - x) <= 0.3 && std::abs(w.y - y) <= 0.3);
        QVERIFY2(found, qPrintable(QStringLiteral("%1 at %2 mm, %3 mm").arg(d.text).arg(x).arg(y)));
    }
    // Eleven texts make twelve words, so the page holds nothing that the layout lines did not
    // report.
    QCOMPARE(qsizetype(words.size()), qsizetype(drawn.size() + 1)); // "Meier GmbH" is two words
#endif
}

// Each row stores one setting and expects the slots that setting changes; the rest of the list
// stays as in the default row.
void TestCli::printUsesTheStoredSettings_data()
{
    QTest::addColumn<QByteArray>("conf");    // talonix.conf
    QTest::addColumn<QList<int>>("drawnSlots"); // in drawing order
    QTest::addColumn<int>("shiftX");         // pixels slot 1 lies right of its place on bank form 1
    // The default with a continuous IBAN leaves out 3, 8, 10, 12 and 15. Slot 8 is missing only
    // because the record's second purpose is empty.
    const QList<int> continuous{1, 2, 4, 5, 6, 7, 9, 11, 13, 14, 16};
    QTest::newRow("defaults") << QByteArray() << continuous << 0;
    // With the IBAN in parts, slots 10, 12 and 15 are drawn in addition to 14.
    QTest::newRow("IBAN in parts") << QByteArray("[TMainForm]\nIBANfortlaufendChek_Checked=False\n")
                                   << QList<int>{1, 2, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16} << 0;
    // Slot 14 gives way to slot 15, while 10 and 12 stay empty.
    QTest::newRow("country code not printed")
        << QByteArray("[TMainForm]\nDonotPrintCountryCodecheck_Checked=True\n")
        << QList<int>{1, 2, 4, 5, 6, 7, 9, 11, 13, 15, 16} << 0;
    // Only slot 5, the currency, drops out.
    QTest::newRow("currency not printed") << QByteArray("[TMainForm]\nWaehrCheck_Checked=False\n")
                                          << QList<int>{1, 2, 4, 6, 7, 9, 11, 13, 14, 16} << 0;
    QTest::newRow("date not printed") << QByteArray("[TMainForm]\nDontPrintDateCheck_Checked=false\n"
                                                    "DontPrintDateCheck_Checked=True\n")
                                      << continuous << 0; // the first of two equal names counts
    // The two boxes switched off take away slots 1 and 2, payee and IBAN, and nothing else.
    QTest::newRow("fields to print") << QByteArray("[TToPrintForm]\nCheckBox2_Checked=False\nCheckBox1_Checked=False\n")
                                     << QList<int>{4, 5, 6, 7, 9, 11, 13, 14, 16} << 0;
    // Slot 5 is still expected although the section switches the currency off, which shows that
    // the whole section was passed over because of its version.
    QTest::newRow("section of a lower version is not applied")
        << QByteArray("[TMainForm]\nFormVersion=-1\nWaehrCheck_Checked=False\n") << continuous << 0;
    // 10 mm at 600 dpi with the printer's 203 mm / (4792 / 600) = 25.4174
    // mm per inch: 236.05 pixels.
    QTest::newRow("bank form 2") << QByteArray("[TMainForm]\nFormularBank21_Checked=True\n") << continuous << 236;
    // The slots come in pairs, both drawings of a text directly after each other and not the whole
    // page twice.
    QTest::newRow("receipt mode prints every text twice")
        << QByteArray("[TMainForm]\nBelegCheck_Checked=True\nBankFormCheck_Checked=False\n")
        << QList<int>{1, 1, 2, 2, 4, 4, 5, 5, 6, 6, 7, 7, 9, 9, 11, 11, 13, 13, 14, 14, 16, 16} << 0;
}

// The print command applies the window's stored options, the fields to
// print and the chosen bank form's offset table.
void TestCli::printUsesTheStoredSettings()
{
#ifndef TALONIX_FTY
    QSKIP("The build made no ueberweisung.fty");
#else
    QFETCH(QByteArray, conf);
    QFETCH(QList<int>, drawnSlots);
    QFETCH(int, shiftX);
    QVERIFY(QFile::copy(QStringLiteral(TALONIX_FTY), program() + QStringLiteral("/ueberweisung.fty")));
    // A SEPA record file whose bank form 2 moves slot 1 by 10 mm.
    records::SepaFile sepa;
    // The second purpose is empty, which is why slot 8 appears in no row.
    sepa.records.push_back(testrecords::sepa({"Meier", "DE89370400440532013000", "COBADEFFXXX", "", "EUR", "12,50", "Miete", "",
                           "Hans", "0532013000", "37040044", "Commerzbank", "01.03.2026", "DE", "89", "COBADEFFXXX"}));
    // Index 1 is bank form 2 and index 0 is slot 1. The other forms keep zero, so the 10 mm show
    // up only when the settings choose bank form 2.
    sepa.offsets[1].x[0] = 10;
    QVERIFY(writeFile(data() + QStringLiteral("/personen22neu.dat"), records::serialize(sepa)));
    // The default row has no configuration file at all, so it also covers a first start.
    if (!conf.isEmpty())
        QVERIFY(writeFile(path(QStringLiteral("home/.config/talonix/talonix.conf")), conf));

    // The slots drawn and where slot 1 starts.
    const auto print = [&](QList<int> &drawn, int &x1) {
        // the same record a second time, on purpose
        const Result result = run({QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("0"),
                                   QStringLiteral("--pdf"), path(QStringLiteral("out.pdf")), QStringLiteral("--layout"),
                                   QStringLiteral("--again")});
        // QCOMPARE returns from the lambda only. The failure is recorded, but the test function
        // goes on with what has been collected.
        QCOMPARE(result.status, 0);
        for (const QString &line : QString::fromUtf8(result.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(QLatin1Char(' '));
            // Passes over the line with the device values, which has no slot.
            if (parts[0] != QStringLiteral("text"))
                continue;
            drawn << parts[1].toInt();
            // Keeps the first position of slot 1; -1 stands for not yet found. In receipt mode the
            // slot is drawn twice and the second must not replace the first.
            if (parts[1] == QStringLiteral("1") && x1 < 0)
                x1 = parts[2].toInt();
        }
    };
    QList<int> drawn;
    int x1 = -1;
    print(drawn, x1);
    QCOMPARE(drawn, drawnSlots);
    if (shiftX != 0) {
        // Without the file the defaults apply, and with them bank form 1. The same record printed
        // again then gives the position to measure the shift from.
        QVERIFY(QFile::remove(path(QStringLiteral("home/.config/talonix/talonix.conf"))));
        QList<int> onBankForm1;
        int x1OnBankForm1 = -1;
        print(onBankForm1, x1OnBankForm1);
        // One pixel of tolerance, since positions are whole pixels: the expected 236.05 is
        // compared as 236.
        QVERIFY2(std::abs(x1 - x1OnBankForm1 - shiftX) <= 1, qPrintable(QString::number(x1 - x1OnBankForm1)));
    }
#endif
}

// The first two rows move one direction only, so a margin applied to the wrong axis fails on both.
void TestCli::printTakesTheFormMargins_data()
{
    QTest::addColumn<double>("left"); // mm, LeftMarginED of the domestic record file
    QTest::addColumn<double>("top");  // mm, TopMarginED
    QTest::newRow("left margin") << 20.0 << 0.0;
    QTest::newRow("top margin") << 0.0 << 35.0;
    QTest::newRow("both margins") << 20.0 << 35.0;
}

// The whole form moves right by the left margin and down by the top
// margin (the hand-fill forms), whatever the list printed.
void TestCli::printTakesTheFormMargins()
{
#ifndef TALONIX_FTY
    QSKIP("The build made no ueberweisung.fty");
#else
    QFETCH(double, left);
    QFETCH(double, top);
    QVERIFY(QFile::copy(QStringLiteral(TALONIX_FTY), program() + QStringLiteral("/ueberweisung.fty")));
    // Only name and IBAN are filled, as the test needs nothing but the place of slot 1.
    QVERIFY(writeFile(data() + QStringLiteral("/personen22neu.dat"),
                      testrecords::sepaFile({testrecords::sepa({"Meier", "DE89370400440532013000"})})));
    // Slot 1's place, and the pixels per millimetre across and down.
    struct Place {
        // A negative x means that slot 1 has not been seen yet; the caller checks it before using
        // the place.
        double x = -1, y = -1, perMmX = 0, perMmY = 0;
    };
    // Prints once and reads both scale and position from that run's own output.
    const auto place = [&] {
        Place p;
        // The same record twice: --again.
        const Result r = run({u"print"_qs, u"sepa"_qs, u"0"_qs, u"--pdf"_qs, path(u"out.pdf"_qs), u"--layout"_qs,
                              u"--again"_qs});
        // The caps line comes before the texts, but the loop does not depend on it: each line is
        // told by its first word.
        for (const QString &line : QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList f = line.split(u' ');
            // caps HORZSIZE HORZRES LOGPIXELSX VERTSIZE VERTRES LOGPIXELSY ...
            if (f[0] == u"caps"_qs && f.size() >= 7) {
                // Pixels by millimetres of the printable width, for example 4792 / 203 = 23.6
                // pixels per millimetre. Across and down are kept apart because the two scales
                // differ slightly.
                p.perMmX = f[2].toDouble() / f[1].toDouble();
                p.perMmY = f[5].toDouble() / f[4].toDouble();
            } else if (f[0] == u"text"_qs && f[1] == u"1"_qs && p.x < 0) {
                p.x = f[2].toDouble();
                p.y = f[3].toDouble();
            }
        }
        return p;
    };
    // Measured before the domestic file exists, so without margins; it is the zero point for the
    // comparison below.
    const Place plain = place();
    QVERIFY(plain.x >= 0 && plain.perMmX > 0);
    // The margins are stored in the domestic record file although a SEPA list is printed. That is
    // the point of the test: they hold for all forms.
    records::DomesticFile domestic;
    domestic.leftMargin = left;
    domestic.topMargin = top;
    QVERIFY(writeFile(data() + QStringLiteral("/personen21neu.dat"), records::serialize(domestic)));
    const Place moved = place();
    // The pixel difference is turned back into millimetres. The 0.2 mm allowed are nearly five
    // pixels, room for rounding but far below the smallest margin tested.
    QVERIFY2(std::abs((moved.x - plain.x) / plain.perMmX - left) < 0.2,
             qPrintable(QString::number((moved.x - plain.x) / plain.perMmX)));
    // Checked in each row, so with only a left margin this also shows that the form did not move
    // down.
    QVERIFY2(std::abs((moved.y - plain.y) / plain.perMmY - top) < 0.2,
             qPrintable(QString::number((moved.y - plain.y) / plain.perMmY)));
#endif
}

// Separates the two reasons for a page without a picture: the setting or the kind of form asks for
// none, which is silent, or the picture cannot be read, which gives a note.
void TestCli::printDrawsTheStoredScanOnTheSepaFormOnly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("options"); // further lines of [TMainForm]
    QTest::addColumn<bool>("scanPresent");
    QTest::addColumn<int>("images");         // pictures in the PDF
    QTest::addColumn<bool>("hint");          // a note on standard error
    QTest::newRow("SEPA with its scan") << QStringLiteral("sepa") << QByteArray() << true << 1 << false;
    // The file is there and could be read, but the option is off; nothing is missing then, so no
    // note may appear.
    QTest::newRow("SEPA, Bild mit drucken off")
        << QStringLiteral("sepa") << QByteArray("PrintPicCheck_Checked=False\n") << true << 0 << false;
    // The page is printed all the same, without a picture and with the note.
    QTest::newRow("SEPA, scan deleted since") << QStringLiteral("sepa") << QByteArray() << false << 0 << true;
    // A scan is stored and present, yet this form does not use it, so neither picture nor note is
    // expected.
    QTest::newRow("domestic never") << QStringLiteral("domestic") << QByteArray() << true << 0 << false;
    QTest::newRow("direct debit never") << QStringLiteral("debit") << QByteArray() << true << 0 << false;
}

// The picture of the tab "Hintergrund/Formular Scan" is printed under the
// SEPA form's texts, as in the window; a picture that cannot be read leaves
// the texts alone on the page and says so.
void TestCli::printDrawsTheStoredScanOnTheSepaFormOnly()
{
#ifndef TALONIX_FTY
    QSKIP("The build made no ueberweisung.fty");
#else
    QFETCH(QString, kind);
    QFETCH(QByteArray, options);
    QFETCH(bool, scanPresent);
    QFETCH(int, images);
    QFETCH(bool, hint);
    QVERIFY(QFile::copy(QStringLiteral(TALONIX_FTY), program() + QStringLiteral("/ueberweisung.fty")));
    const QString scan = path(QStringLiteral("scan.jpg"));
    // In the row of the deleted scan the file is simply not made, while its path is stored below
    // as in the others.
    if (scanPresent) {
        QImage picture(100, 140, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(scan, "JPEG"));
    }
    // The row's options follow in the same section, behind the picture's path.
    QVERIFY(writeFile(path(QStringLiteral("home/.config/talonix/talonix.conf")),
                      "[TMainForm]\nFilenameEdit1_Text=" + scan.toUtf8() + "\n" + options));
    // One record in each list.
    QVERIFY(writeFile(data() + QStringLiteral("/personen22neu.dat"), testrecords::sepaFile({testrecords::sepa({"Meier"})})));
    // All three lists get a record, as row 0 must exist for whichever kind is printed.
    QVERIFY(writeFile(data() + QStringLiteral("/personen21neu.dat"),
                      testrecords::domesticFile({testrecords::transfer({"Meier"})})));
    QVERIFY(writeFile(data() + QStringLiteral("/personen23neu.dat"), testrecords::debitFile({testrecords::transfer({"Meier"})})));

    const QString pdf = path(QStringLiteral("out.pdf"));
    const Result r = run({QStringLiteral("print"), kind, QStringLiteral("0"), QStringLiteral("--pdf"), pdf});
    // A missing picture is no failure: the status is 0 in all rows.
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err.contains("Hintergrundbild"), hint);

    QProcess pdfimages;
    // Lists the pictures embedded in the PDF, so the test sees whether the scan is in the file
    // without rendering the page.
    pdfimages.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (!pdfimages.waitForFinished(30000) || pdfimages.exitCode() != 0)
        QSKIP("pdfimages is not available");
    // Two heading lines, then one line per picture.
    const QList<QByteArray> lines = pdfimages.readAllStandardOutput().trimmed().split('\n');
    // The trimming before the split keeps a closing line break from counting as one more picture.
    // Without pictures the two heading lines remain and the result is 0.
    QCOMPARE(int(lines.size()) - 2, images);
#endif
}

// The values other than the account holder's IBAN are the same in all rows; what changes is how
// that line is laid out and where its parts must begin.
void TestCli::printedSepaLandsInTheFormsBoxes_data()
{
    QTest::addColumn<QByteArray>("conf");         // talonix.conf
    // In millimetres, moves the account number to the right when the IBAN is printed in parts.
    QTest::addColumn<int>("x12");                 // X12 of bank form 1's table
    QTest::addColumn<QList<Landing>>("iban");     // the account holder's IBAN
    QTest::addColumn<bool>("letterSpaced");       // one character per box, boxes 1 to 22

    // Counted from 0 like the other fields, so this is the eighth and lowest of them, just below
    // the account holder.
    const int k = 7; // the account holder's IBAN line
    QTest::newRow("default settings: IBAN as one text from box 1")
        << QByteArray() << 0 << QList<Landing>{inField("account holder's IBAN", k, boxLeft(1), boxRight(1), 0, 130)}
        << false;
    // Same landing as the row before, as the first character does not move; the difference is
    // checked character by character at the end of the test.
    QTest::newRow("5 mm letter spacing: one character per box")
        << QByteArray("[TMainForm]\nAbstandCheck_Checked=True\n") << 0
        << QList<Landing>{inField("account holder's IBAN", k, boxLeft(1), boxRight(1), 0, 130)} << true;
    // Country code in boxes 1 and 2, check digits in 3 and 4, bank code from 5. The windows keep
    // the parts from being measured together, and 60 mm parts bank code and account number.
    const auto parts = [k](int accountBox) {
        return QList<Landing>{
            inField("country code", k, boxLeft(1), boxRight(1), 0, boxRight(2)),
            inField("check digits", k, boxLeft(3), boxRight(3), boxLeft(3), boxRight(4)),
            inField("bank code", k, boxLeft(5), boxRight(5), boxLeft(5), 60),
            inField("account number", k, boxLeft(accountBox), boxRight(accountBox), 60, 130),
        };
    };
    // The SEPA print puts the account number 37 mm after the bank code; the
    // form's eight bank code boxes are 40 mm wide.
    QTest::newRow("IBAN in parts, X12 = +3: account number from box 13")
        << QByteArray("[TMainForm]\nIBANfortlaufendChek_Checked=False\n") << 3 << parts(13) << false;
    // 37 mm from the left edge of box 5 at 27.7 mm is 64.7 mm, inside box 12 (62.7 to 67.7 mm).
    // With the 3 mm of the row above it is 67.7 mm, where box 13 starts.
    QTest::newRow("IBAN in parts, no correction: account number in box 12")
        << QByteArray("[TMainForm]\nIBANfortlaufendChek_Checked=False\n") << 0 << parts(12) << false;
}

// A SEPA transfer printed with the shipped template, the default print
// font and no offsets, to a PDF rendered at 600 dpi: every value's ink lies
// in its writing strip, its first character in its field's first box and on
// the field's baseline, as measured on the printed form. The form's corner
// is the corner of the printer's printable area (no margins set).
void TestCli::printedSepaLandsInTheFormsBoxes()
{
#ifndef TALONIX_FTY
    QSKIP("The build made no ueberweisung.fty");
#else
    // Asked before anything is printed: without the renderer there is no ink to measure.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    QFETCH(QByteArray, conf);
    QFETCH(int, x12);
    QFETCH(QList<Landing>, iban);
    QFETCH(bool, letterSpaced);
    QVERIFY(QFile::copy(QStringLiteral(TALONIX_FTY), program() + QStringLiteral("/ueberweisung.fty")));
    if (!conf.isEmpty())
        QVERIFY(writeFile(path(QStringLiteral("home/.config/talonix/talonix.conf")), conf));
    // Values without descenders, so that the ink's bottom is the baseline.
    records::SepaFile sepa;
    // The second purpose line is filled here, unlike in the other print tests, because its field
    // is among the landings and would be reported as empty.
    sepa.records.push_back(testrecords::sepa({"Meier GmbH", "DE02120300000000202051", "BYLADEM1001", "", "EUR", "12,50",
                           "Miete", "Dezember", "Hans Schulz", "0532013000", "37040044", "Commerzbank",
                           "01.03.2026", "DE", "89", "COBADEFFXXX"}));
    // Index 0 is bank form 1, which is in use without settings; index 11 is slot 12.
    sepa.offsets[0].x[11] = x12;
    QVERIFY(writeFile(data() + QStringLiteral("/personen22neu.dat"), records::serialize(sepa)));

    const QString pdf = path(QStringLiteral("out.pdf"));
    const Result printed = run({QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("0"),
                                QStringLiteral("--pdf"), pdf, QStringLiteral("--layout")});
    QCOMPARE(printed.status, 0);
    // caps HORZSIZE HORZRES LOGPIXELSX VERTSIZE VERTRES LOGPIXELSY PHYSICALOFFSETX PHYSICALOFFSETY
    const QStringList caps =
        QString::fromUtf8(printed.out).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(' '));
    // The word caps and eight numbers. Checked before the indexing below, which goes up to 8.
    QCOMPARE(caps.size(), 9);
    // The landings count from the corner of the printable area, the rendered page from the corner
    // of the sheet. This is the distance between them: 83 pixels at 600 dpi are 3.51 mm.
    const double originX = caps[7].toDouble() * 25.4 / caps[3].toDouble();
    const double originY = caps[8].toDouble() * 25.4 / caps[6].toDouble();

    const int dpi = 600;
    QProcess render;
    // Renders only the top left 170 x 120 mm, about 4016 x 2835 pixels. The form is 149.86 mm wide
    // and the lowest strip ends at 103.55 mm, so both fit with the origin added. No output name is
    // given, so the picture comes on standard output.
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-x"),
                  QStringLiteral("0"), QStringLiteral("-y"), QStringLiteral("0"), QStringLiteral("-W"),
                  QString::number(170 * dpi / 25.4, 'f', 0), QStringLiteral("-H"),
                  QString::number(120 * dpi / 25.4, 'f', 0), pdf});
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);
    // The option -gray makes the tool write PGM; the format is named so that Qt does not have to
    // guess it.
    const QImage page = QImage::fromData(render.readAllStandardOutput(), "PGM");
    QVERIFY(!page.isNull());

    QStringList wrong;
    // The fixed values and the row's own landings for the IBAN line go through the same check.
    for (const Landing &l : sepaLandings() + iban) {
        // Searched 1.5 mm beyond the strip on both sides, so that ink outside it is seen and
        // reported rather than cut off. The gap between two strips is 8.467 - 5.51 = 2.96 mm, so
        // the search does not reach the next one.
        const Ink ink = inkIn(page, dpi, originX, originY, l.windowLeft, l.windowRight, l.stripTop - 1.5,
                              l.stripBottom + 1.5);
        // Faults are gathered over all fields and reported together at the end, since a shift of
        // the whole form shows only in the full list.
        const QString why = misplacement(l, ink);
        if (!why.isEmpty())
            wrong << why;
    }
    if (letterSpaced) {
        // The row with letter spacing has a single landing, the whole IBAN line.
        const Landing &l = iban.first();
        const Ink ink = inkIn(page, dpi, originX, originY, l.windowLeft, l.windowRight, l.stripTop - 1.5,
                              l.stripBottom + 1.5);
        // One stretch of ink for each character. Fewer mean that neighbours touch or are missing.
        if (ink.runs.size() != 22)
            wrong << QStringLiteral("%1 characters on the IBAN line, not 22").arg(ink.runs.size());
        // Stops at the number of runs found, so that a wrong count, already reported above, does
        // not lead to reading past the end of the list.
        for (qsizetype n = 1; n <= std::min<qsizetype>(22, ink.runs.size()); ++n) {
            const auto &run = ink.runs[n - 1];
            // Box numbers start at 1 and the runs at 0. The first run must lie within 7.7 to 12.7
            // mm, the 22nd within 112.7 to 117.7 mm.
            if (run.first < boxLeft(int(n)) || run.second > boxRight(int(n)))
                wrong << QStringLiteral("IBAN character %1 from %2 to %3 mm, outside box %1 (%4 to %5 mm)")
                             .arg(n)
                             .arg(run.first, 0, 'f', 2)
                             .arg(run.second, 0, 'f', 2)
                             .arg(boxLeft(int(n)))
                             .arg(boxRight(int(n)));
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
#endif
}

// The same stored text can mean different numbers under the two formats; 1.234 appears twice for
// that reason.
void TestCli::printReadsAmountsOfEitherFormat_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("printed"); // empty: refused
    // The run's system format is C: a decimal point.
    QTest::newRow("German format, saved before the switch") << true << QByteArray("123.45") << u"123,45"_qs;
    // The group mark is read but not printed: 1.234,56 comes out as 1234,56.
    QTest::newRow("German format, grouped") << true << QByteArray("1.234,56") << u"1234,56"_qs;
    // Under the German format a period before three digits groups thousands, so 1.234 is one
    // thousand two hundred and thirty-four.
    QTest::newRow("German format, period before three digits") << true << QByteArray("1.234") << u"1234,00"_qs;
    // A comma before one digit cannot group thousands and is taken as the decimal mark even though
    // the system uses the point.
    QTest::newRow("system format, comma decimals") << false << QByteArray("12,5") << u"12.50"_qs;
    // With a decimal point 1.234 has three decimals. It is refused rather than rounded or read as
    // thousands, as either would print an amount nobody entered.
    QTest::newRow("system format, period before three digits: three decimals refused")
        << false << QByteArray("1.234") << QString();
    QTest::newRow("system format, grouped") << false << QByteArray("1,234.56") << u"1234.56"_qs;
    // An empty amount counts as the number 0 and is printed, not refused.
    QTest::newRow("empty is 0") << true << QByteArray() << u"0,00"_qs;
    QTest::newRow("letter") << true << QByteArray("12a") << QString();
    // Commas group only in threes; 1,2,3 fits neither grouping nor decimals.
    QTest::newRow("commas not in threes") << false << QByteArray("1,2,3") << QString();
    QTest::newRow("two signs") << true << QByteArray("--5") << QString();
}

// A stored amount printed through talonix-cli into a PDF: the number it is
// under either format, read from the printed page; one that is no number
// prints nothing and exits 1 with the message.
void TestCli::printReadsAmountsOfEitherFormat()
{
#ifndef TALONIX_FTY
    QSKIP("The build made no ueberweisung.fty");
#else
    QFETCH(bool, german);
    QFETCH(QByteArray, stored);
    QFETCH(QString, printed);
    QVERIFY(QFile::copy(QStringLiteral(TALONIX_FTY), program() + QStringLiteral("/ueberweisung.fty")));
    // The other rows get the section without the key, which leaves the system's format in force.
    QVERIFY(writeFile(path(QStringLiteral("home/.config/talonix/talonix.conf")),
                      german ? "[TMainForm]\nGermanFormatCheck_Checked=True\n" : "[TMainForm]\n"));
    records::SepaFile sepa;
    sepa.records.push_back(testrecords::sepa({"Meier", "DE89370400440532013000", "COBADEFFXXX", "", "EUR", stored.constData(), "Miete",
                           "", "Hans", "0532013000", "37040044", "Commerzbank", "01.03.2026", "DE", "89", "COBADEFFXXX"}));
    QVERIFY(writeFile(data() + QStringLiteral("/personen22neu.dat"), records::serialize(sepa)));
    // Taken before the run to show that reading an amount in another format does not rewrite the
    // stored text.
    const QByteArray fileBefore = readAll(data() + QStringLiteral("/personen22neu.dat"));

    const QString pdf = path(QStringLiteral("out.pdf"));
    const Result result = run({QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("0"),
                               QStringLiteral("--pdf"), pdf});
    // Stands before the branch, so it holds for refused amounts as well as for printed ones.
    QCOMPARE(readAll(data() + QStringLiteral("/personen22neu.dat")), fileBefore); // the record as it was
    if (printed.isEmpty()) {
        QCOMPARE(result.status, 1);
        // The message quotes the stored text as it is. Only 1.234 among the refused rows is a
        // number with too many decimals; the others are no number.
        const QString message = QStringLiteral("talonix-cli: Der Betrag „%1“ %2.\n")
                                    .arg(QString::fromLatin1(stored),
                                         stored == "1.234" ? QStringLiteral("hat mehr als zwei Nachkommastellen")
                                                           : QStringLiteral("ist keine Zahl"));
        QVERIFY2(QString::fromUtf8(result.err).endsWith(message), result.err.constData());
        // The refusal has to come before the file is made, so not even an empty PDF may be there.
        QVERIFY(!QFile::exists(pdf));
        return;
    }
    QCOMPARE(result.status, 0);
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        QSKIP("pdftotext is not available");
    // Split into whole words, so that an expected 0,00 cannot be found inside an amount like
    // 10,00.
    const QStringList words =
        QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QRegularExpression(QStringLiteral("\\s+")));
    QVERIFY2(words.contains(printed), qPrintable(words.join(u' ')));
#endif
}

// Status 2 stands for a command line that makes no sense, status 1 for a proper command that could
// not be carried out.
void TestCli::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // part of the error output
    // The folder does not exist, so reading from it and writing into it both fail.
    const QString missing = QStringLiteral("/fehlt/liste.csv");
    QTest::newRow("no command") << QStringList{} << 2 << QStringLiteral("Es fehlt der Befehl.");
    QTest::newRow("unknown command") << QStringList{QStringLiteral("drucken")} << 2
                                     << QStringLiteral("Unbekannter Befehl „drucken“.");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("list"), QStringLiteral("sepa"), QStringLiteral("--farbe")}
                                    << 2 << QStringLiteral("Unbekannte Option „--farbe“.");
    QTest::newRow("unknown kind") << QStringList{QStringLiteral("list"), QStringLiteral("euro")} << 2
                                  << QStringLiteral("Unbekannte Liste „euro“");
    // The kind debit is known to list and print but not to the CSV commands, so the message names
    // the three that are possible here.
    QTest::newRow("no CSV exchange of debits")
        << QStringList{QStringLiteral("csv-export"), QStringLiteral("debit"), QStringLiteral("x.csv")} << 2
        << QStringLiteral("Unbekannte Liste „debit“; möglich sind domestic, sepa und sepa-debit.");
    QTest::newRow("too many arguments") << QStringList{QStringLiteral("iban"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}
                                        << 2 << QStringLiteral("Falsche Argumente für „iban“.");
    QTest::newRow("row not a number")
        << QStringList{QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("eins"), QStringLiteral("--pdf"), QStringLiteral("x.pdf")}
        << 2 << QStringLiteral("„eins“ ist keine Zeilennummer");
    QTest::newRow("both PDF and printer")
        << QStringList{QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("0"), QStringLiteral("--pdf"),
                       QStringLiteral("x.pdf"), QStringLiteral("--printer"), QStringLiteral("Buero")}
        << 2 << QStringLiteral("höchstens eines von --pdf DATEI und --printer NAME möglich");
    QTest::newRow("bad resolution")
        << QStringList{QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("0"), QStringLiteral("--dpi"), QStringLiteral("0")}
        << 2 << QStringLiteral("„0“ ist keine Auflösung");
    // The data folder is empty, so the list has no records and even row 0, the first, does not
    // exist.
    QTest::newRow("row out of range")
        << QStringList{QStringLiteral("print"), QStringLiteral("debit"), QStringLiteral("0"), QStringLiteral("--pdf"), QStringLiteral("x.pdf")}
        << 1 << QStringLiteral("hat 0 Datensätze; Zeile 0 gibt es nicht.");
    // A minus and digits are read as a row number, not as an unknown option, so the answer is
    // about the row and the status is 1.
    QTest::newRow("negative row")
        << QStringList{QStringLiteral("print"), QStringLiteral("debit"), QStringLiteral("-1"), QStringLiteral("--pdf"), QStringLiteral("x.pdf")}
        << 1 << QStringLiteral("hat 0 Datensätze; Zeile -1 gibt es nicht.");
    // The same answer with the number after "--", where it could not be an option anyway.
    QTest::newRow("negative row after --")
        << QStringList{QStringLiteral("print"), QStringLiteral("debit"), QStringLiteral("--pdf"), QStringLiteral("x.pdf"),
                       QStringLiteral("--"), QStringLiteral("-1")}
        << 1 << QStringLiteral("hat 0 Datensätze; Zeile -1 gibt es nicht.");
    // Without the "--" this word gives the message about an unknown option, as in the row above;
    // behind it, it is taken for the name of a list.
    QTest::newRow("-- ends the options")
        << QStringList{QStringLiteral("list"), QStringLiteral("--"), QStringLiteral("--farbe")} << 2
        << QStringLiteral("Unbekannte Liste „--farbe“");
    // Behind "--" the word --pdf counts as an argument, which makes three for a command that takes
    // one.
    QTest::newRow("an option after -- is an argument")
        << QStringList{QStringLiteral("list"), QStringLiteral("--"), QStringLiteral("sepa"), QStringLiteral("--pdf"), QStringLiteral("x.pdf")}
        << 2 << QStringLiteral("Falsche Argumente für „list“.");
    QTest::newRow("import of a missing file")
        << QStringList{QStringLiteral("csv-import"), QStringLiteral("sepa"), missing} << 1
        << QStringLiteral("Konnte die Datei nicht öffnen!");
    QTest::newRow("export into a missing folder")
        << QStringList{QStringLiteral("csv-export"), QStringLiteral("domestic"), missing} << 1
        << QStringLiteral("Konnte die Datei nicht erstellen!(/fehlt/liste.csv)");
    // The sandbox has no blz.dat, so the failure is the unreadable directory and not an unknown
    // code.
    QTest::newRow("no bank directory") << QStringList{QStringLiteral("bank"), QStringLiteral("37040044")} << 1
                                       << QStringLiteral("konnte nicht gelesen werden");
}

// Refused with a German message on the error output, nothing on the
// standard output and no file written.
void TestCli::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    const Result r = run(arguments);
    QCOMPARE(r.status, status);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    QCOMPARE(r.out, QByteArray());
    // The check covers all entries of that listing, not only record files, so a command that was
    // refused may not leave anything else there either.
    QCOMPARE(QDir(data()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(!QFile::exists(path(QStringLiteral("x.pdf"))));
}

// The expected texts are beginnings of lines, so explanations behind them can change without
// touching the test, while a renamed command or option is caught.
void TestCli::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("lines"); // lines of the output that start so
    // Every command with its usage line, every option.
    const QStringList help{
        u"Aufruf: talonix-cli BEFEHL"_qs, u"  iban BANKLEITZAHL KONTONUMMER"_qs, u"  bank BANKLEITZAHL"_qs,
        u"  blz-build BUNDESBANK.txt BLZ.DAT"_qs, u"  check iban IBAN"_qs,
        u"  check konto BANKLEITZAHL KONTONUMMER"_qs, u"  check creditor-id GLÄUBIGER-ID"_qs,
        u"  check iban -"_qs, u"  check konto -"_qs,
        u"  list domestic|sepa|debit|sepa-debit"_qs,
        u"  csv-export domestic|sepa|sepa-debit DATEI"_qs,
        u"  csv-import domestic|sepa|sepa-debit DATEI [--skip-duplicates]"_qs,
        u"  print domestic|sepa|debit ZEILEN --pdf DATEI.pdf"_qs, u"  print domestic|sepa|debit ZEILEN [--printer NAME]"_qs,
        u"        [--per-sheet N] [--first-slot K] [--date today|stored] [--again]"_qs,
        u"  journal [--since JJJJ-MM-TT] [--kind domestic|sepa|debit|sepa-xml|girocode|sepa-xml-debit]"_qs, u"  sepa-xml DATEI.xml"_qs, u"  girocode sepa ZEILE --png DATEI"_qs, u"  girocode sepa ZEILE --text"_qs,
        u"  creditor --name NAME --street STRASSE --postcode PLZ --town ORT"_qs, u"  help"_qs, u"  --data ORDNER"_qs, u"  --program-dir ORDNER"_qs, u"  --pdf DATEI.pdf"_qs,
        u"  --printer NAME"_qs, u"  --dpi N"_qs, u"  --layout"_qs, u"  --skip-duplicates"_qs, u"  --rows 0,2,5"_qs, u"  --date JJJJ-MM-TT"_qs,
        u"  --per-sheet N"_qs, u"  --first-slot K"_qs, u"  --again"_qs, u"  --since JJJJ-MM-TT"_qs, u"  --kind ART"_qs,
        u"  --png DATEI"_qs, u"  --size PIXEL"_qs, u"  --text"_qs, u"  --name NAME"_qs, u"  --id GLÄUBIGER-ID"_qs, u"  --help, -h"_qs, u"  --version"_qs,
        u"  --  "_qs};
    QTest::newRow("--help") << QStringList{u"--help"_qs} << help;
    QTest::newRow("-h") << QStringList{u"-h"_qs} << help;
    QTest::newRow("help") << QStringList{u"help"_qs} << help;
    // The command list lacks its kind here, which alone would be a usage error; asking for help
    // comes before that check.
    QTest::newRow("--help after a command") << QStringList{u"list"_qs, u"--help"_qs} << help;
    QTest::newRow("--version") << QStringList{u"--version"_qs} << QStringList{u"talonix-cli 3.0"_qs};
}

// Status 0, the text on the standard output, nothing else.
void TestCli::helpAndVersion()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, lines);
    const Result r = run(arguments);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    const QStringList output = QString::fromUtf8(r.out).split(u'\n');
    // Looks for each beginning anywhere in the output, so the order of the lines is not tested.
    for (const QString &line : lines)
        QVERIFY2(std::any_of(output.begin(), output.end(), [&](const QString &o) { return o.startsWith(line); }),
                 qPrintable(line + u" in:\n"_qs + QString::fromUtf8(r.out)));
    QCOMPARE(QDir(data()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// All rows that store something give the path of the special folder, so it must count only when
// its own box is checked.
void TestCli::storedDataFolderChoice_data()
{
    QTest::addColumn<QByteArray>("stored"); // [TDataPathForm] of talonix.INI; "@" the test's folder
    QTest::addColumn<QString>("listed");    // the payee of the list found
    QTest::newRow("nothing stored: the user's folder") << QByteArray() << u"Benutzer"_qs;
    QTest::newRow("the user's folder")
        << QByteArray("ProgramFolderCheck_Checked=False\nUseSpecialFolderCheck_Checked=False\n"
                      "DirectoryEdit1_Text=@/besonders\nUserFolderCheck_Checked=True\n")
        << u"Benutzer"_qs;
    QTest::newRow("the program's folder")
        << QByteArray("ProgramFolderCheck_Checked=True\nUseSpecialFolderCheck_Checked=False\n"
                      "DirectoryEdit1_Text=@/besonders\nUserFolderCheck_Checked=False\n")
        << u"Programm"_qs;
    QTest::newRow("a folder of the user's choice")
        << QByteArray("ProgramFolderCheck_Checked=False\nUseSpecialFolderCheck_Checked=True\n"
                      "DirectoryEdit1_Text=@/besonders\nUserFolderCheck_Checked=False\n")
        << u"Besonders"_qs;
}

// Without --data, talonix-cli works in the folder the window's data folder
// dialog chose.
void TestCli::storedDataFolderChoice()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, listed);
    const QString user = m_box->dataHome() + u"/Kestrova/TalonixPro 3"_qs;
    // Each candidate folder gets a list with another payee. The name printed then tells which
    // folder was opened, and a wrong choice shows as a wrong name, not as an empty list.
    for (const auto &[folder, payee] : {std::pair{user, "Benutzer"}, std::pair{program(), "Programm"},
                                        std::pair{path(u"besonders"_qs), "Besonders"}}) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + u"/personen22neu.dat"_qs, testrecords::sepaFile({testrecords::sepa({payee})})));
    }
    // The stored path is only known once the sandbox exists, so the rows carry an "@" that is
    // replaced by its root here.
    if (!stored.isEmpty())
        QVERIFY(writeFile(m_box->configHome() + u"/talonix/talonix.INI"_qs,
                          "[TDataPathForm]\n" + stored.replace('@', m_box->root().toUtf8())));
    testcli::RunOptions options;
    // Leaves the data folder unsaid, so that the stored choice decides; the other tests in this
    // class keep the default.
    options.dataFolder = false;
    const Result r = m_box->run({u"list"_qs, u"sepa"_qs}, options);
    QCOMPARE(r.status, 0);
    // The text before the first TAB is the payee, the first field of the record.
    QCOMPARE(QString::fromUtf8(r.out).section(u'\t', 0, 0), listed);
}

namespace {

// A SEPA CSV file of `count` records named prefix0, prefix1, ...
QByteArray sepaCsv(const QString &prefix, int count)
{
    // Lines of three fields without quotes, which the import accepts as short records. Only the
    // name differs: prefix N and count 2 give N0 and N1.
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += prefix.toLatin1() + QByteArray::number(i) + ";DE87123456781234567890;X\r\n";
    return bytes;
}

// The payees that a file from sepaCsv() with the same prefix and count must put into the record
// file, in the same order.
QStringList names(const QString &prefix, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << prefix + QString::number(i);
    return texts;
}

} // namespace

// Two imports into one list at the same moment, round after round: every
// record an import reported is in the file, in one piece per import; an
// import that was refused said why, exited 1 and added nothing.
void TestCli::twoImportsAtOnceLoseNoRecord()
{
    // If no import is refused, each round adds 2 x 3000 records, 24000 after the four rounds.
    constexpr int kRecords = 3000;
    QVERIFY(writeFile(path(QStringLiteral("a.csv")), sepaCsv(QStringLiteral("A"), kRecords)));
    QVERIFY(writeFile(path(QStringLiteral("b.csv")), sepaCsv(QStringLiteral("B"), kRecords)));
    const QString recordFile = data() + QStringLiteral("/personen22neu.dat");
    // What the file held after the round before; it starts empty and is carried along, so records
    // lost from an earlier round are noticed too.
    QStringList expected;
    for (int round = 0; round < 4; ++round) {
        QObject owner;
        // Both are started before either is waited for, so that they meet at the folder's lock.
        QProcess *a = start({QStringLiteral("csv-import"), QStringLiteral("sepa"), path(QStringLiteral("a.csv"))}, &owner);
        QProcess *b = start({QStringLiteral("csv-import"), QStringLiteral("sepa"), path(QStringLiteral("b.csv"))}, &owner);
        QVERIFY(a->waitForFinished(60000));
        QVERIFY(b->waitForFinished(60000));
        QStringList appended;
        for (auto [process, prefix] : {std::pair{a, QStringLiteral("A")}, std::pair{b, QStringLiteral("B")}}) {
            const QString out = QString::fromUtf8(process->readAllStandardOutput());
            const QString err = QString::fromUtf8(process->readAllStandardError());
            // A crash would also give an exit code, so the normal end is checked before the code
            // is used.
            QCOMPARE(process->exitStatus(), QProcess::NormalExit);
            if (process->exitCode() == 0) {
                QCOMPARE(out, QStringLiteral("%1 Datensätze angefügt.\n").arg(kRecords));
                appended << prefix;
            } else {
                // Being refused is allowed, as the wait for the lock has a limit, but only with
                // status 1, the holder's name in the message and no report of appended records.
                QCOMPARE(process->exitCode(), 1);
                QVERIFY2(err.contains(QStringLiteral("wird gerade von talonix-cli")), qPrintable(err));
                QCOMPARE(out, QString());
            }
        }
        // If both were refused the round would prove nothing: one of them must have had the
        // folder.
        QVERIFY(!appended.isEmpty());
        const QStringList inFile = recordFileColumn(recordFile, true, 0);
        // The imports may have run in either order.
        QStringList ab = expected, ba = expected;
        // Builds the two possible results, the blocks of the successful imports in one order and
        // in the other. Each block must be in one piece, so mixed records match neither. With a
        // single success both are the same.
        for (const QString &p : appended)
            ab += names(p, kRecords);
        for (auto it = appended.crbegin(); it != appended.crend(); ++it)
            ba += names(*it, kRecords);
        QVERIFY2(inFile == ab || inFile == ba, qPrintable(QStringLiteral("round %1: %2 records").arg(round).arg(inFile.size())));
        // The order actually found is the base for the next round, as it cannot be foretold.
        expected = inFile;
    }
}

// A folder held by another program: the import waits a few seconds, then
// gives up naming the holder, and the file stays as it was. The holder's
// name comes from its lock file: its control bytes (a terminal's title and
// colour sequences here) reach the terminal escaped.
void TestCli::importWaitsForTheFolderAndThenNamesItsHolder()
{
    QVERIFY(writeFile(path(QStringLiteral("in.csv")), sepaCsv(QStringLiteral("N"), 2)));
    // The test itself holds the lock, under a name containing ESC and BEL, the bytes a terminal
    // would act on.
    records::DataFolderLock holder(data() + QLatin1Char('/'), QStringLiteral("Talonix-Pro\x1b]0;gehackt\x07\x1b[31m"));
    // Without the lock held here the import would simply succeed and the rest of the test would
    // mean nothing.
    QCOMPARE(holder.tryLock(), records::DataFolderLock::State::Held);
    QElapsedTimer clock;
    clock.start();
    const Result r = run({QStringLiteral("csv-import"), QStringLiteral("sepa"), path(QStringLiteral("in.csv"))});
    // Shows that the import tried for a while before giving up rather than refusing at once.
    QVERIFY(clock.elapsed() >= 2000);
    QCOMPARE(r.status, 1);
    const QString err = QString::fromUtf8(r.err);
    // The process number is that of this test, since it holds the lock; the control bytes appear
    // as \x1b and \x07 in plain characters.
    QVERIFY2(err.contains(QStringLiteral("wird gerade von Talonix-Pro\\x1b]0;gehackt\\x07\\x1b[31m (Prozess %1")
                              .arg(QCoreApplication::applicationPid())),
             qPrintable(err));
    // The escaped form above could stand next to the raw bytes, so their absence is checked
    // separately.
    QVERIFY(!r.err.contains('\x1b') && !r.err.contains('\x07'));
    QVERIFY2(err.contains(QStringLiteral("Es wurde nichts angefügt.")), qPrintable(err));
    QCOMPARE(r.out, QByteArray());
    // No record file existed before, and a refused import must not create an empty one.
    QVERIFY(!QFile::exists(data() + QStringLiteral("/personen22neu.dat")));

    // Reading needs no lock.
    QCOMPARE(run({QStringLiteral("list"), QStringLiteral("sepa")}).status, 0);
    // The same import now goes through, so the refusal came from the lock alone and left nothing
    // behind that blocks a later one.
    holder.unlock();
    QCOMPARE(run({QStringLiteral("csv-import"), QStringLiteral("sepa"), path(QStringLiteral("in.csv"))}).status, 0);
    QCOMPARE(recordFileColumn(data() + QStringLiteral("/personen22neu.dat"), true, 0), names(QStringLiteral("N"), 2));
}

// A talonix-cli killed in the middle of an import holds the folder no more.
void TestCli::importAfterAKilledHolder()
{
    // So many records that the import is still holding the folder when the test looks; with a
    // small file it could be over before it is killed.
    QVERIFY(writeFile(path(QStringLiteral("big.csv")), sepaCsv(QStringLiteral("K"), 200000)));
    QVERIFY(writeFile(path(QStringLiteral("in.csv")), sepaCsv(QStringLiteral("N"), 3)));
    QObject owner;
    QProcess *killed = start({QStringLiteral("csv-import"), QStringLiteral("sepa"), path(QStringLiteral("big.csv"))}, &owner);
    QVERIFY(killed->waitForStarted());
    // Tries the lock from this process. When the try succeeds, the probe gives the lock back as it
    // goes out of scope, so the import can still take it.
    const auto heldByTheImport = [this] {
        records::DataFolderLock probe(data() + QLatin1Char('/'), QStringLiteral("probe"));
        return probe.tryLock() == records::DataFolderLock::State::HeldElsewhere; // let go at once
    };
    // Ends on either event: the import holds the folder, or it is already over. Waiting for the
    // lock alone would run into the timeout if it was too quick.
    QTRY_VERIFY_WITH_TIMEOUT(heldByTheImport() || killed->state() == QProcess::NotRunning, 10000);
    if (killed->state() == QProcess::NotRunning)
        QSKIP("the import ended before it could be killed");
    // On Unix this is SIGKILL, which the program cannot catch, so none of its own tidying up runs.
    killed->kill();
    QVERIFY(killed->waitForFinished());
    // The lock file is still there after the kill. The next import must therefore judge by more
    // than the file's presence.
    QVERIFY(QFile::exists(data() + QLatin1Char('/') + QLatin1String(records::kLockFileName)));

    QElapsedTimer clock;
    clock.start();
    const Result r = run({QStringLiteral("csv-import"), QStringLiteral("sepa"), path(QStringLiteral("in.csv"))});
    QCOMPARE(r.status, 0);
    // An import that took the dead process for a live holder would use up its waiting time first.
    QVERIFY2(clock.elapsed() < 4000, "the import did not wait for the killed one");
    // Only the three new records: the killed import had not put any part of its list into the
    // file.
    QCOMPARE(recordFileColumn(data() + QStringLiteral("/personen22neu.dat"), true, 0), names(QStringLiteral("N"), 3));
}

// Each row pairs a command with the record file that it has to read, including the import, which
// reads the list before appending to it.
void TestCli::fileThatCannotBeReadIsNamed_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    // File arguments are names in the test's folder, made whole in the test.
    const QString csv = QStringLiteral("in.csv");
    QTest::newRow("list") << QStringList{QStringLiteral("list"), QStringLiteral("sepa")}
                          << QStringLiteral("personen22neu.dat");
    QTest::newRow("import") << QStringList{QStringLiteral("csv-import"), QStringLiteral("sepa"), csv}
                            << QStringLiteral("personen22neu.dat");
    QTest::newRow("export") << QStringList{QStringLiteral("csv-export"), QStringLiteral("domestic"), QStringLiteral("out.csv")}
                            << QStringLiteral("personen21neu.dat");
    QTest::newRow("print") << QStringList{QStringLiteral("print"), QStringLiteral("debit"), QStringLiteral("0"),
                                          QStringLiteral("--pdf"), QStringLiteral("x.pdf")}
                           << QStringLiteral("personen23neu.dat");
}

// A record file that is there but cannot be read (a folder of that name):
// exit 1 naming it; it is neither read as empty nor moved nor replaced.
void TestCli::fileThatCannotBeReadIsNamed()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    // Arguments with a period are taken for file names and placed in the sandbox; commands, kinds
    // and row numbers contain none.
    for (QString &a : arguments)
        if (a.contains(QLatin1Char('.')))
            a = path(a);
    // Written for all rows, though only the import uses it, so that its failure can come from
    // nothing but the record file.
    QVERIFY(writeFile(path(QStringLiteral("in.csv")), sepaCsv(QStringLiteral("N"), 1)));
    // A folder in the file's place exists but cannot be read as a file, and that holds for the
    // superuser too, whom file permissions would not stop.
    QVERIFY(QDir(data()).mkdir(file));
    const Result r = run(arguments);
    QCOMPARE(r.status, 1);
    const QString err = QString::fromUtf8(r.err);
    QVERIFY2(err.contains(QStringLiteral("„%1/%2“ ist vorhanden, kann aber nicht gelesen werden").arg(data(), file)),
             qPrintable(err));
    QCOMPARE(r.out, QByteArray());
    // The folder is the only entry: it was not set aside under another name, and no new record
    // file was written next to it.
    QCOMPARE(QDir(data()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{file});
    QVERIFY(QFileInfo(data() + QLatin1Char('/') + file).isDir());
    QVERIFY(!QFile::exists(path(QStringLiteral("out.csv"))));
    QVERIFY(!QFile::exists(path(QStringLiteral("x.pdf"))));
}

// The PDF is written whole or not at all: with no room for it the print
// fails with the reason, an existing PDF of that name keeps its bytes and
// no temporary file is left; with room it replaces the old one.
void TestCli::pdfOnAFullDiskLeavesTheOldFileAlone()
{
#ifndef TALONIX_FTY
    QSKIP("The build made no ueberweisung.fty");
#else
    QVERIFY(QFile::copy(QStringLiteral(TALONIX_FTY), program() + QStringLiteral("/ueberweisung.fty")));
    QVERIFY(writeFile(path(QStringLiteral("in.csv")), sepaCsv(QStringLiteral("N"), 1)));
    QCOMPARE(run({QStringLiteral("csv-import"), QStringLiteral("sepa"), path(QStringLiteral("in.csv"))}).status, 0);
    // A folder of its own for the PDF, so that the listings below show at once any temporary file
    // left beside it.
    QVERIFY(QDir(m_box->root()).mkdir(QStringLiteral("pdf")));
    const QString pdf = path(QStringLiteral("pdf/beleg.pdf"));
    // Known bytes under the PDF's name, to prove later that the failed print did not touch them.
    QVERIFY(writeFile(pdf, "der alte Beleg"));

    // A file size limit stands for the full disk: writes beyond it fail.
    QObject owner;
    // The function given last sets the limit for the started program, not for this test. Going
    // over the limit normally kills a process with SIGXFSZ; with the signal ignored, which
    // outlasts the start of the new program, the write fails with an error the program can report.
    QProcess &process = *start({QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("0"), QStringLiteral("--pdf"), pdf},
                               &owner, [] {
                                   ::signal(SIGXFSZ, SIG_IGN);
                                   rlimit limit{};
                                   ::getrlimit(RLIMIT_FSIZE, &limit);
                                   // Only the soft limit is lowered, to 2000 bytes, less than the
                                   // PDF needs. The hard limit read before is passed back
                                   // unchanged.
                                   limit.rlim_cur = 2000;
                                   ::setrlimit(RLIMIT_FSIZE, &limit);
                               });
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(err.contains(QStringLiteral("Die PDF-Datei „%1“ konnte nicht geschrieben werden").arg(pdf)), qPrintable(err));
    // The old file must not even have been shortened, as opening it for writing would have done.
    QCOMPARE(readAll(pdf), QByteArray("der alte Beleg"));
    // Hidden entries are listed too, because temporary files often have names that start with a
    // period.
    QCOMPARE(QDir(path(QStringLiteral("pdf"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("beleg.pdf")});

    // Without the limit the same command must replace the old file, so an existing PDF alone is no
    // reason to refuse.
    const Result r = run({QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("0"), QStringLiteral("--pdf"), pdf});
    QCOMPARE(r.status, 0);
    QVERIFY(readAll(pdf).startsWith("%PDF"));
    // The end mark shows that the file was written to its last line and was not cut off.
    QVERIFY(readAll(pdf).trimmed().endsWith("%%EOF"));
    QCOMPARE(QDir(path(QStringLiteral("pdf"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("beleg.pdf")});
    // A temporary file is commonly made readable by its owner only. If such a file is renamed to
    // the PDF, it must be given the usual permissions, or others could not open the result.
    QCOMPARE(QFileInfo(pdf).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther);
#endif
}

// Uses QCoreApplication, so the tests need no display; QImage works without a GUI application.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
