// The bank data on the entry screens, through the real fields: bank name
// lookups while a code is typed, the payee's BIC from a German IBAN, the
// originator's IBAN kept in step with its four parts, the domestic payee
// carried to the SEPA screen with its IBAN, and the conversion of all
// saved domestic records. The directory is a small blz.dat written byte by
// byte into the program folder; one test uses the directory the build ships.
#include "listtestsupport.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "hintlabel.h"

using namespace apptest;
using namespace listtest;

// QtTest keeps each column value in a QVariant, so the enum must be a known metatype before
// checkHints_data can add a column of it and checkHints can fetch it. The macro has to stand at
// global scope.
Q_DECLARE_METATYPE(ui::HintLabel::Tone)

class TestBankFields : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs init and cleanup around each data row, not just around each test function, so
    // every row starts with a fresh sandbox, a fresh scripted user and no program.
    void init();
    void cleanup();

    // A slot named like a test with _data added supplies that test's rows. QtTest pairs the two by
    // name, so they must be renamed together.
    void bankNameBoxes_data();
    void bankNameBoxes();
    void originatorBankName_data();
    void originatorBankName();
    void directoryFiles_data();
    void directoryFiles();
    void payeeBic_data();
    void payeeBic();
    void filledBicCleared();
    void conversionClearsTheFilledBic();
    void typedBicStaysWithAHint();
    void debtorBicFollowsTheIban();
    void splitOriginatorIban_data();
    void splitOriginatorIban();
    void joinOriginatorIban_data();
    void joinOriginatorIban();
    void typedBlanksGiveWayToJoinedParts();
    void ibanForDomesticPayee_data();
    void ibanForDomesticPayee();
    void payeeCarriedToSepaScreen();
    void convertsEveryDomesticRecord();
    void conversionChangesNothing_data();
    void conversionChangesNothing();
    void conversionReadsAmountsAndSavesOnce();
    void checkHints_data();
    void checkHints();
    void hintFollowsTheTextAndStaysPassive();
    void longHintDoesNotWidenTheWindow();
    void shippedDirectory();

private:
    // Builds the program on the current sandbox. The tests call it only after writing blz.dat and
    // the record files, so that the program finds them when it starts. The reference stays good
    // until cleanup.
    Program &start();
    // The accessors from here down find controls by object name through m_program, which is null
    // until start has run. They return plain pointers to widgets that go away with the program.
    QLineEdit *edit(const char *name) const { return m_program->control<QLineEdit>(name); }
    QComboBox *combo(const char *name) const { return m_program->control<QComboBox>(name); }
    ui::HintLabel *hint(const char *name) const { return m_program->control<ui::HintLabel>(name); }
    QString textOf(const char *name) const { return edit(name)->text(); }
    void showTab(int index) const { m_program->control<QTabWidget>("PageControl1")->setCurrentIndex(index); }
    int currentTab() const { return m_program->control<QTabWidget>("PageControl1")->currentIndex(); }

    // Members are destroyed in reverse order, so even without cleanup the program would go before
    // the user and the sandbox it was built on.
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<ScriptedUser> m_user;
    std::unique_ptr<Program> m_program;
};

namespace {

// One entry of blz.dat: the code as a signed 32-bit little-endian number,
// then the name and the BIC, each as a length byte and that many bytes.
std::string directoryEntry(std::int32_t code, std::string_view name, std::string_view bic)
{
    // "Testbank B" with "TESTDEFFXXX" gives 4 + 1 + 10 + 1 + 11 = 27 bytes. Each length is
    // squeezed into one byte, so a name or BIC here must not exceed 255 bytes. An empty BIC is
    // written as the length byte 0 alone.
    testbytes::Bytes b;
    b.i32(code).raw(std::string(1, char(name.size()))).raw(name).raw(std::string(1, char(bic.size()))).raw(bic);
    return b.str();
}

// The test directory. The code 12345678 has three names; its first entry
// has a BIC of 11 blanks, its last one none at all. 1234567 has fewer than
// 8 digits; 20030040 has only a blank BIC.
std::string testDirectory()
{
    // The three entries of 12345678 are deliberately not neighbours, so a lookup that stops at the
    // first hit, or at the first entry with another code, fails the tests. The name is in
    // Windows-1252: \xf6 is the ö, and the escape ends there because the l after it is no hex
    // digit.
    return directoryEntry(12345678, "Testbank A", "           ")
        + directoryEntry(10020030, "Berliner Bank", "BEBEDEBBXXX")
        + directoryEntry(12345678, "Testbank B", "TESTDEFFXXX")
        + directoryEntry(1234567, "Kurzcode", "KURZDEFFXXX")
        + directoryEntry(12345678, "Testbank C", "")
        + directoryEntry(50010517, "Bank in K\xf6ln", "INGDDEFFXXX")
        + directoryEntry(20030040, "Ohne BIC", "           ");
}

// The names stand in the order of testDirectory. The tests take last() as the name the box must
// show, so a change of the entries there has to be repeated here.
const QStringList kTestbankNames{u"Testbank A"_qs, u"Testbank B"_qs, u"Testbank C"_qs};

// Has to run before start. A test that leaves it out runs without a directory, as the sandbox is
// new for each row.
void writeDirectory(const Sandbox &sandbox, const std::string &bytes)
{
    sandbox.write(sandbox.programFolder() + u"/blz.dat"_qs, bytes);
}

QStringList items(const QComboBox *box)
{
    // Reads the offered list only. The text in the box's edit line can differ from it, which is
    // why bankNameBoxes compares both.
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Replaces the whole text of `field` as a user would: select all, then type
// over it (the first key replaces the selection), or delete it.
void retype(QLineEdit *field, const QString &text)
{
    // The keys go in one at a time, so the program sees each text in between as well as the final
    // one. With an empty text there is no first key to replace the selection, hence the Delete
    // key.
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        typeText(field, text);
}

// Deletes before the cursor, so it takes characters off the end only while the cursor is still
// where the last typing left it. A selectAll beforehand would make the first key clear the whole
// field.
void backspace(QLineEdit *field, int times)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(field, Qt::Key_Backspace);
}

// Reads the records the form holds in memory, not the file and not the visible list. The stored
// bytes are Windows-1252 and are decoded here, so that expected texts can be written with umlauts.
QStringList sepaColumn(const app::TMainForm &form, int field)
{
    QStringList texts;
    for (const records::TSepaRecord &r : form.sepaRecords().records)
        texts << text::fromCp1252(records::field(r, field));
    return texts;
}

// The domestic counterpart of sepaColumn. Field 0 is the payee's name.
QStringList domesticColumn(const app::TMainForm &form, int field)
{
    QStringList texts;
    for (const records::TTransferRecord &r : form.domesticRecords().records)
        texts << text::fromCp1252(records::field(r, field));
    return texts;
}

// Field positions of the SEPA record.
enum SepaField { kEmpf = 0, kIban = 1, kBic = 2, kWaehr = 4, kPreis = 5, kZweck1 = 6, kZweck2 = 7, kAuftrag = 8 };

// This BIC is not in the test directory, so finding it in a field afterwards proves that the field
// was left alone and not filled again by a lookup.
const QString kOldBic = u"ALTEDEFFXXX"_qs;

} // namespace

// The program is not built here, because each test first has to put its own files into the
// sandbox.
void TestBankFields::init()
{
    m_sandbox = std::make_unique<Sandbox>();
    m_user = std::make_unique<ScriptedUser>();
}

// The order matters: the program goes first, while its sandbox folders and the scripted user still
// exist, and the sandbox goes last.
void TestBankFields::cleanup()
{
    m_program.reset();
    m_user.reset();
    m_sandbox.reset();
}

// The assignment frees an earlier program only after the new one is built, so a second call in one
// test would have two programs on the same sandbox for a moment. The tests call it once each.
Program &TestBankFields::start()
{
    m_program = std::make_unique<Program>(*m_sandbox);
    return *m_program;
}

// ---- Bank name lookups ----

void TestBankFields::bankNameBoxes_data()
{
    // The columns follow the order of the user's actions in bankNameBoxes. The lambda below fills
    // the first two, and each row streams the other six.
    QTest::addColumn<QString>("codeField");
    QTest::addColumn<QString>("nameBox");
    QTest::addColumn<QString>("before");   // typed first
    QTest::addColumn<QString>("ownName");  // then typed into the box
    QTest::addColumn<int>("backspaces");   // then taken back from the code
    QTest::addColumn<QString>("typed");    // then typed
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("shown");

    // Both screens must behave alike, so the rows are written once and added for each pair of code
    // field and name box, with the screen's name in front of the row name.
    const struct {
        const char *code, *box, *screen;
    } screens[] = {{"BankED", "KreditED", "domestic"}, {"Edit13", "ComboBox4", "direct debit"}};
    for (const auto &s : screens) {
        // Returns the row by reference so that the caller can go on streaming into it. The box
        // names are plain ASCII, so Latin-1 is enough for them.
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s: %s", s.screen, name) << QString::fromLatin1(s.code)
                                                           << QString::fromLatin1(s.box);
        };
        row("several names of one code, in file order, the last shown")
            << QString() << QString() << 0 << u"12345678"_qs << kTestbankNames << u"Testbank C"_qs;
        row("name in Windows-1252") << QString() << QString() << 0 << u"50010517"_qs
                                    << QStringList{u"Bank in Köln"_qs} << u"Bank in Köln"_qs;
        // One backspace turns 12345678 into 1234567. The directory does have an entry with that
        // number ("Kurzcode"), yet the box must be empty: only a code of 8 characters is looked
        // up.
        row("7 characters after a found code empty the box")
            << u"12345678"_qs << QString() << 1 << QString() << QStringList() << QString();
        // Eight backspaces empty the code field before the unknown code is typed, so the names
        // found first have to be gone at the end.
        row("unknown code after a found code empties the box")
            << u"12345678"_qs << QString() << 8 << u"99999999"_qs << QStringList() << QString();
        // A single "1" is enough. The box follows the code field alone and does not keep a name
        // just because the user typed it.
        row("a name typed into the empty box goes with the next change of the code")
            << QString() << u"Meine Bank"_qs << 0 << u"1"_qs << QStringList() << QString();
        row("a name typed over the found one goes with the next change of the code")
            << u"12345678"_qs << u"Meine Bank"_qs << 1 << QString() << QStringList() << QString();
        // These are 8 characters that would read as the number 1234567, the code of "Kurzcode".
        // The row makes sure that the blank is not skipped on the way to a number.
        row("leading blank finds nothing") << QString() << QString() << 0 << u" 1234567"_qs << QStringList()
                                           << QString();
        // The same trap with a zero: as a number 01234567 equals the code of "Kurzcode", but as
        // typed it is a different bank code and must find nothing.
        row("leading zero the directory does not have finds nothing")
            << QString() << QString() << 0 << u"01234567"_qs << QStringList() << QString();
    }
}

// Runs one sequence for every row: type a code, overwrite the name, take back part of the code,
// type the rest. Steps with an empty text or a count of 0 do nothing.
void TestBankFields::bankNameBoxes()
{
    QFETCH(QString, codeField);
    QFETCH(QString, nameBox);
    QFETCH(QString, before);
    QFETCH(QString, ownName);
    QFETCH(int, backspaces);
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    QFETCH(QString, shown);
    writeDirectory(*m_sandbox, testDirectory());
    start();
    QLineEdit *code = edit(codeField.toLatin1().constData());
    QComboBox *box = combo(nameBox.toLatin1().constData());

    typeText(code, before);
    // Checks the starting point, since otherwise a row that expects an empty box would pass even
    // if the first lookup had never worked. It relies on each non-empty "before" being 12345678.
    if (!before.isEmpty())
        QCOMPARE(box->currentText(), kTestbankNames.last());
    // The typed name must stand until the code changes. The check inside makes sure that it got
    // in, so that its disappearance later means something.
    if (!ownName.isEmpty()) {
        retype(box->lineEdit(), ownName);
        QCOMPARE(box->currentText(), ownName);
    }
    // The cursor of the code field is still behind its last character, although the box was typed
    // into in the meantime.
    backspace(code, backspaces);
    typeText(code, typed);

    // The order counts: the box must offer the names as they stand in the file, and not sorted.
    QCOMPARE(items(box), names);
    QCOMPARE(box->currentText(), shown);
}

void TestBankFields::originatorBankName_data()
{
    // BLZ2ED gets a code opposite to the one typed last: unknown where the last field finds a
    // bank, known where it does not. A result taken from the wrong code field therefore shows up.
    QTest::addColumn<QString>("blz2");      // typed into BLZ2ED first
    QTest::addColumn<QString>("ownName");   // then typed into Kredit2Ed
    QTest::addColumn<QString>("trigger");   // field typed into last
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected"); // Kredit2Ed, Edit10, Edit24, Edit19 in the end

    // The name comes from the last entry of the code, while the BIC expected below comes from the
    // middle one, as the others have none. Name and BIC need not be from the same entry.
    const QString tc = u"Testbank C"_qs;
    QTest::newRow("BLZ2ED found") << QString() << u"Meine Bank"_qs << u"BLZ2ED"_qs << u"12345678"_qs
                                  << QStringList{tc, {}, {}, {}};
    // Unlike the boxes in bankNameBoxes, this plain field keeps a typed name when the code is
    // unknown or incomplete. Only a found bank replaces it.
    QTest::newRow("BLZ2ED unknown keeps the name") << QString() << u"Meine Bank"_qs << u"BLZ2ED"_qs
                                                   << u"99999999"_qs << QStringList{u"Meine Bank"_qs, {}, {}, {}};
    QTest::newRow("BLZ2ED with 7 characters keeps the name")
        << QString() << u"Meine Bank"_qs << u"BLZ2ED"_qs << u"1234567"_qs << QStringList{u"Meine Bank"_qs, {}, {}, {}};
    // The SEPA originator's bank code names its own bank and BIC.
    QTest::newRow("Edit9 names the SEPA originator's bank and BIC")
        << u"99999999"_qs << u"Meine Bank"_qs << u"Edit9"_qs << u"12345678"_qs
        << QStringList{u"Meine Bank"_qs, tc, u"TESTDEFFXXX"_qs, {}};
    // BLZ2ED holds a known code here, so the empty Edit10 and Edit24 also show that this code does
    // not reach the SEPA originator's fields.
    QTest::newRow("Edit9 unknown leaves the SEPA fields empty")
        << u"12345678"_qs << u"Meine Bank"_qs << u"Edit9"_qs << u"1"_qs << QStringList{u"Meine Bank"_qs, {}, {}, {}};
    // The creditor's bank code on the direct debit screen names its bank.
    QTest::newRow("Edit18 names the creditor's bank")
        << u"99999999"_qs << u"Meine Bank"_qs << u"Edit18"_qs << u"10020030"_qs
        << QStringList{u"Meine Bank"_qs, {}, {}, u"Berliner Bank"_qs};
}

// Each bank code fills only its own bank name (and BIC) fields.
void TestBankFields::originatorBankName()
{
    QFETCH(QString, blz2);
    QFETCH(QString, ownName);
    QFETCH(QString, trigger);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    writeDirectory(*m_sandbox, testDirectory());
    start();

    // The order is needed: typing a known code into BLZ2ED fills Kredit2Ed, so the user's own name
    // has to be typed after it to be the one under test.
    typeText(edit("BLZ2ED"), blz2);
    retype(edit("Kredit2Ed"), ownName);
    typeText(edit(trigger.toLatin1().constData()), typed);

    // The outer parentheses keep the preprocessor from taking the commas inside the braces as
    // separators of the macro's arguments.
    QCOMPARE((QStringList{textOf("Kredit2Ed"), textOf("Edit10"), textOf("Edit24"), textOf("Edit19")}), expected);
}

void TestBankFields::directoryFiles_data()
{
    // "exists" tells a missing file from an empty one, which the bytes alone could not do, being
    // empty in both rows.
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("names");

    // The full entry would have 4 + 1 + 13 + 1 + 11 = 30 bytes. The first 12 hold the code, the
    // length 13 and only 7 characters of the name, so the reader is promised more bytes than the
    // file has.
    const std::string cut = testDirectory() + directoryEntry(99887766, "Abgeschnitten", "CUTXDEFFXXX").substr(0, 12);
    // The size is passed along because the data contains zero bytes, such as the top byte of each
    // code. A constructor that stops at the first zero would cut the directory short.
    const QByteArray cutBytes(cut.data(), qsizetype(cut.size()));
    QTest::newRow("missing file") << false << QByteArray() << u"12345678"_qs << QStringList();
    QTest::newRow("empty file") << true << QByteArray() << u"12345678"_qs << QStringList();
    QTest::newRow("cut inside an entry: the entries before it stay")
        << true << cutBytes << u"12345678"_qs << kTestbankNames;
    QTest::newRow("cut inside an entry: that entry is not found")
        << true << cutBytes << u"99887766"_qs << QStringList();
}

// Whatever the file, the program starts without a message.
void TestBankFields::directoryFiles()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, code);
    QFETCH(QStringList, names);
    // An empty file is still written, with 0 bytes. toStdString keeps the zero bytes inside the
    // data.
    if (exists)
        writeDirectory(*m_sandbox, bytes.toStdString());
    start();

    typeText(edit("BankED"), code);

    QCOMPARE(items(combo("KreditED")), names);
    // The scripted user records the message boxes, so an empty list means that the program did not
    // complain about the file.
    QVERIFY(m_user->questions.empty());
}

// ---- The payee's BIC ----

void TestBankFields::payeeBic_data()
{
    QTest::addColumn<QString>("iban");
    QTest::addColumn<QString>("bic");

    // The first entry of 12345678 has a BIC of 11 blanks. The lookup has to pass over it and go on
    // to the second, which has TESTDEFFXXX.
    QTest::newRow("blank BIC before a real one") << u"DE87123456781234567890"_qs << u"TESTDEFFXXX"_qs;
    QTest::newRow("lower case in groups") << u"de87 1234 5678 1234 5678 90"_qs << u"TESTDEFFXXX"_qs;
    // DE, 2 check digits and 8 digits of bank code make 12 characters, the shortest text that
    // contains the whole bank code. The BIC appears from there on, without waiting for the account
    // number.
    QTest::newRow("12 characters without the blanks") << u"DE87 1234 5678"_qs << u"TESTDEFFXXX"_qs;
    // Only 7 digits of the bank code are there. The directory has 1234567 with a BIC of its own,
    // which must not be taken for an unfinished code.
    QTest::newRow("DE and only 9 more characters") << u"DE871234567"_qs << kOldBic;
    // These are 13 characters with the blanks but 11 without them, so the length has to be counted
    // after the blanks are taken out.
    QTest::newRow("DE and 9 more characters among blanks") << u"DE87 1234 567"_qs << kOldBic;
    // The digits that find a BIC in a German IBAN stand at the same places here, so only the
    // country keeps the lookup from using them.
    QTest::newRow("Austrian IBAN") << u"AT87123456781234567890"_qs << kOldBic;
    // The code is in the directory, but a BIC of blanks counts as none and must not wipe out what
    // Edit4 holds.
    QTest::newRow("bank code with only a blank BIC") << u"DE00200300400000000001"_qs << kOldBic;
    QTest::newRow("unknown bank code") << u"DE00999999990000000001"_qs << kOldBic;
}

// A found BIC replaces Edit4; anything else leaves Edit4 as it was.
void TestBankFields::payeeBic()
{
    QFETCH(QString, iban);
    QFETCH(QString, bic);
    writeDirectory(*m_sandbox, testDirectory());
    start();
    // The old BIC is typed before the IBAN, so the program has to treat it as the user's. A found
    // BIC may replace it, but a failed lookup may not clear it.
    retype(edit("Edit4"), kOldBic);

    typeText(edit("Edit3"), iban);

    // The lookup reads the IBAN without blanks and whatever the case of its letters, but the field
    // itself keeps what was typed.
    QCOMPARE(textOf("Edit3"), iban);
    QCOMPARE(textOf("Edit4"), bic);
}

// A BIC the program filled in goes when the IBAN changes to one whose BIC
// the directory does not know; the originator's BIC alike.
void TestBankFields::filledBicCleared()
{
    writeDirectory(*m_sandbox, testDirectory());
    start();
    typeText(edit("Edit3"), u"DE87123456781234567890"_qs);
    QCOMPARE(textOf("Edit4"), u"TESTDEFFXXX"_qs);
    // The AT IBAN has no entry to look up, and the BIC in Edit4 came from the program, so it has
    // to go. Otherwise the payee would keep a BIC that belongs to the IBAN before.
    retype(edit("Edit3"), u"AT611904300234573201"_qs);
    QCOMPARE(textOf("Edit4"), QString());
    // A typed BIC stays.
    retype(edit("Edit4"), kOldBic);
    // The same kind of change as above, but now the BIC is the user's. The program must remember
    // who put it there, as the text alone does not tell.
    retype(edit("Edit3"), u"DE00999999990000000001"_qs);
    QCOMPARE(textOf("Edit4"), kOldBic);

    typeText(edit("Edit9"), u"12345678"_qs);
    QCOMPARE(textOf("Edit24"), u"TESTDEFFXXX"_qs);
    // Leaves 1234567, which is no complete bank code, so the BIC filled in for 12345678 must go.
    backspace(edit("Edit9"), 1);
    QCOMPARE(textOf("Edit24"), QString());
}

// The debtor's BIC on the SEPA direct debit screen follows a German IBAN
// as the payee's does on the SEPA screen: filled from the directory,
// cleared when the program filled it and the new IBAN's bank has none, a
// typed one kept.
void TestBankFields::debtorBicFollowsTheIban()
{
    writeDirectory(*m_sandbox, testDirectory());
    start();
    // Brings the SEPA direct debit screen to the front before its fields are typed into.
    showTab(5);
    typeText(edit("DebtorIbanEdit"), u"DE87 1234 5678 1234 5678 90"_qs);
    QCOMPARE(textOf("DebtorBicEdit"), u"TESTDEFFXXX"_qs);
    retype(edit("DebtorIbanEdit"), u"AT611904300234573201"_qs);
    QCOMPARE(textOf("DebtorBicEdit"), QString());
    retype(edit("DebtorBicEdit"), kOldBic);
    retype(edit("DebtorIbanEdit"), u"DE00999999990000000001"_qs);
    QCOMPARE(textOf("DebtorBicEdit"), kOldBic);
}

// "Empfänger in IBAN umwandeln..." does not leave the BIC of the payee before.
void TestBankFields::conversionClearsTheFilledBic()
{
    writeDirectory(*m_sandbox, testDirectory());
    Program &p = start();
    // Two conversions follow. The first fills in a BIC from the directory, and the second has a
    // bank that the directory does not know, so the first BIC would remain if nothing cleared it.
    showTab(0);
    p.form().setControlText(edit("KontoED"), u"1234567890"_qs);
    p.form().setControlText(edit("BankED"), u"12345678"_qs);
    p.click("CreateIBANBtn");
    QCOMPARE(textOf("Edit4"), u"TESTDEFFXXX"_qs);
    // The button switches to the SEPA tab, so the test goes back to the domestic one before the
    // second conversion.
    showTab(0);
    p.form().setControlText(edit("BankED"), u"99999999"_qs);
    p.click("CreateIBANBtn");
    // The unknown bank still gets an IBAN, since the IBAN is computed from the two numbers alone.
    // Only the BIC needs the directory.
    QCOMPARE(textOf("Edit3"), u"DE66999999991234567890"_qs);
    QCOMPARE(textOf("Edit4"), QString());
}

// A BIC the user typed stays when the IBAN changes to one whose BIC the
// directory does not know, typed or made by "Empfänger in IBAN
// umwandeln...", and the hint beside it says where it does not fit the
// IBAN's country.
void TestBankFields::typedBicStaysWithAHint()
{
    writeDirectory(*m_sandbox, testDirectory());
    Program &p = start();
    showTab(2);
    retype(edit("Edit4"), u"COBADEFFXXX"_qs);
    // With no IBAN beside it there is no country to compare the BIC with, so a well-formed BIC
    // gets no hint.
    QCOMPARE(hint("Edit4Hint")->text(), QString());
    retype(edit("Edit3"), u"AT611904300234573201"_qs);
    QCOMPARE(textOf("Edit4"), u"COBADEFFXXX"_qs);
    // The left side is the country in the BIC (places 5 and 6 of COBADEFFXXX), the right side the
    // one at the start of the IBAN. After the conversion below the two have changed places.
    QCOMPARE(hint("Edit4Hint")->text(), u"DE ≠ AT"_qs);
    QCOMPARE(hint("Edit4Hint")->tone(), ui::HintLabel::Tone::Bad);
    retype(edit("Edit4"), u"BKAUATWWXXX"_qs);
    QCOMPARE(hint("Edit4Hint")->text(), QString());

    showTab(0);
    p.form().setControlText(edit("KontoED"), u"1234567890"_qs);
    p.form().setControlText(edit("BankED"), u"99999999"_qs);
    p.click("CreateIBANBtn");
    QCOMPARE(textOf("Edit3"), u"DE66999999991234567890"_qs);
    // The IBAN was set by the program this time, but that does not make the BIC the program's: it
    // was typed, and no entry was found to replace it.
    QCOMPARE(textOf("Edit4"), u"BKAUATWWXXX"_qs);
    QCOMPARE(hint("Edit4Hint")->text(), u"AT ≠ DE"_qs);
    QCOMPARE(hint("Edit4Hint")->tone(), ui::HintLabel::Tone::Bad);

    // A BIC the directory fills in fits.
    p.form().setControlText(edit("BankED"), u"12345678"_qs);
    // The directory knows this bank, so its BIC replaces even the typed one, and the hint goes
    // because both countries are now DE.
    p.click("CreateIBANBtn");
    QCOMPARE(textOf("Edit4"), u"TESTDEFFXXX"_qs);
    QCOMPARE(hint("Edit4Hint")->text(), QString());
}

// ---- The originator's IBAN ----

void TestBankFields::splitOriginatorIban_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("parts"); // Edit22, Edit23, Edit9, Edit8

    // The text is cut by position into 2 + 2 + 8 + 10 = 22 characters: country, check digits, bank
    // code and account number.
    QTest::newRow("continuous") << u"DE87123456781234567890"_qs
                                << QStringList{u"DE"_qs, u"87"_qs, u"12345678"_qs, u"1234567890"_qs};
    QTest::newRow("groups with blanks") << u"DE87 1234 5678 1234 5678 90"_qs
                                        << QStringList{u"DE"_qs, u"87"_qs, u"12345678"_qs, u"1234567890"_qs};
    // Whatever is there goes to the parts from the left: two characters each for the first two,
    // the remaining "1" for the bank code, and nothing for the account.
    QTest::newRow("short text") << u"DE871"_qs << QStringList{u"DE"_qs, u"87"_qs, u"1"_qs, QString()};
    QTest::newRow("characters after the 22nd dropped")
        << u"DE871234567812345678901234"_qs << QStringList{u"DE"_qs, u"87"_qs, u"12345678"_qs, u"1234567890"_qs};
}

void TestBankFields::splitOriginatorIban()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, parts);
    // No directory is written, because the split goes by position and does not depend on the bank
    // being known.
    start();

    typeText(edit("IBANAufED"), typed);

    QCOMPARE((QStringList{textOf("Edit22"), textOf("Edit23"), textOf("Edit9"), textOf("Edit8")}), parts);
    // Filling the parts must not trigger the joining in return. If it did, the blanks and the
    // surplus characters would vanish under the user's hands.
    QCOMPARE(textOf("IBANAufED"), typed);
}

void TestBankFields::joinOriginatorIban_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("joined");

    // The check digits stay 87 although the country changes. Joining puts the parts together as
    // they are and computes nothing.
    QTest::newRow("Edit22") << u"Edit22"_qs << u"AT"_qs << u"AT87123456781234567890"_qs;
    QTest::newRow("Edit23") << u"Edit23"_qs << u"00"_qs << u"DE00123456781234567890"_qs;
    QTest::newRow("Edit9") << u"Edit9"_qs << u"50010517"_qs << u"DE87500105171234567890"_qs;
    // The account part is filled to 10 digits, as the payee's IBAN is built.
    QTest::newRow("Edit8 with 9 digits, filled with a zero") << u"Edit8"_qs << u"123456789"_qs
                                                             << u"DE87123456780123456789"_qs;
    // The filling with zeros needs at least one digit to start from. An empty account adds
    // nothing, so the IBAN ends after the bank code.
    QTest::newRow("Edit8 emptied") << u"Edit8"_qs << QString() << u"DE8712345678"_qs;
}

// The parts joined: no blanks, no check digits, a short account filled.
void TestBankFields::joinOriginatorIban()
{
    QFETCH(QString, part);
    QFETCH(QString, typed);
    QFETCH(QString, joined);
    writeDirectory(*m_sandbox, testDirectory());
    start();
    // Typing the whole IBAN first fills the four parts, so that the change below touches one of
    // them and the other three come from the split.
    typeText(edit("IBANAufED"), u"DE87123456781234567890"_qs);

    // The part changes key by key and the IBAN is joined anew on the way. Only the text after the
    // last key is compared.
    retype(edit(part.toLatin1().constData()), typed);

    QCOMPARE(textOf("IBANAufED"), joined);
}

void TestBankFields::typedBlanksGiveWayToJoinedParts()
{
    start();
    typeText(edit("IBANAufED"), u"DE87 1234 5678 1234 5678 90"_qs);
    QCOMPARE(textOf("IBANAufED"), u"DE87 1234 5678 1234 5678 90"_qs);

    // Only the last digit differs, 9 instead of 0. Set by code and not typed, it must still lead
    // to a new joined text, which replaces the one with blanks.
    m_program->form().setControlText(edit("Edit8"), u"1234567899"_qs);

    QCOMPARE(textOf("IBANAufED"), u"DE87123456781234567899"_qs);
}

// ---- The domestic payee's IBAN ----

void TestBankFields::ibanForDomesticPayee_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("bankCode");
    QTest::addColumn<QString>("iban");
    QTest::addColumn<QString>("bic");

    // The check digits follow the usual IBAN rule: account data, then 1314 for DE and 00, modulo
    // 97. For 123456781234567890131400 the remainder is 11, and 98 - 11 = 87.
    QTest::newRow("full length") << u"1234567890"_qs << u"12345678"_qs << u"DE87123456781234567890"_qs
                                 << u"TESTDEFFXXX"_qs;
    // The bank code is filled to 01234567 and the account to 0000000001. The BIC of the directory
    // entry 1234567 must not appear, as the old BIC in the result shows.
    QTest::newRow("filled with zeros, code not in the directory")
        << u"1"_qs << u"1234567"_qs << u"DE40012345670000000001"_qs << kOldBic;
    // The blanks are dropped before the filling, so " 1 " becomes 0000000001 and not an error.
    QTest::newRow("blanks around the account number")
        << u" 1 "_qs << u"50010517"_qs << u"DE97500105170000000001"_qs << u"INGDDEFFXXX"_qs;
    // Empty fields count as zeros and are no error. What is left to check is 131400, whose
    // remainder modulo 97 is 62, and 98 - 62 = 36.
    QTest::newRow("both empty") << QString() << QString() << u"DE36000000000000000000"_qs << kOldBic;
    // An account has 10 places, so 11 digits cannot be placed. The result is an empty IBAN, not a
    // shortened one, although the bank itself is known.
    QTest::newRow("account number too long") << u"12345678901"_qs << u"12345678"_qs << QString() << kOldBic;
    QTest::newRow("letter in the bank code") << u"1"_qs << u"1234567X"_qs << QString() << kOldBic;
}

// Edit3 always gets the IBAN, also an empty one; Edit4 changes only when
// the directory knows the bank's BIC. The SEPA tab is shown afterwards.
void TestBankFields::ibanForDomesticPayee()
{
    QFETCH(QString, account);
    QFETCH(QString, bankCode);
    QFETCH(QString, iban);
    QFETCH(QString, bic);
    writeDirectory(*m_sandbox, testDirectory());
    Program &p = start();
    // Edit3 starts with some other IBAN, so that an empty result can be told from a field that was
    // never written. Edit4 is typed after it, so that typing the IBAN cannot affect the old BIC.
    retype(edit("Edit3"), u"DE02120300000000202051"_qs);
    retype(edit("Edit4"), kOldBic);
    showTab(0);
    p.form().setControlText(edit("KontoED"), account);
    p.form().setControlText(edit("BankED"), bankCode);

    p.click("CreateIBANBtn");

    QCOMPARE(textOf("Edit3"), iban);
    QCOMPARE(textOf("Edit4"), bic);
    // The tab changes even when no IBAN could be made, so the user sees the empty field.
    QCOMPARE(currentTab(), 2);
}

// Name, amount and purpose lines go over; the SEPA screen's currency, date
// and originator stay, and the domestic bank name and currency do not go.
void TestBankFields::payeeCarriedToSepaScreen()
{
    writeDirectory(*m_sandbox, testDirectory());
    Program &p = start();
    // A fixed date in the past, so that a date reset to the current day by the conversion would be
    // noticed.
    const QDate sepaDate(2011, 3, 7);
    p.form().datePicker(app::TMainForm::FormKind::Sepa)->setDate(sepaDate);
    retype(edit("Edit7"), u"Eigener Name"_qs);
    showTab(0);
    typeText(edit("EmpfED"), u"Anna Alt"_qs);
    typeText(edit("KontoED"), u"1234567890"_qs);
    typeText(edit("BankED"), u"12345678"_qs);
    // Differs from the EUR of the SEPA screen, so that carrying the currency over by mistake would
    // show in ComboBox1 below.
    combo("WaehrED")->setEditText(u"DEM"_qs);
    // Set with one decimal on purpose: the amount arrives as 12,50, so the value is carried and
    // formatted, not the bare text.
    p.form().setControlText(p.control("PreisED"), u"12,5"_qs);
    typeText(edit("Zweck1Ed"), u"Miete"_qs);
    typeText(edit("Zweck2ED"), u"März"_qs);

    p.click("CreateIBANBtn");

    QCOMPARE(textOf("Edit2"), u"Anna Alt"_qs);
    QCOMPARE(textOf("Edit3"), u"DE87123456781234567890"_qs);
    QCOMPARE(textOf("Edit4"), u"TESTDEFFXXX"_qs);
    QCOMPARE(p.form().controlText(p.control("RxSpinEdit1")), u"12,50"_qs);
    QCOMPARE(textOf("Edit5"), u"Miete"_qs);
    QCOMPARE(textOf("Edit6"), u"März"_qs);
    QCOMPARE(combo("ComboBox1")->currentText(), u"EUR"_qs);
    QCOMPARE(textOf("Edit7"), u"Eigener Name"_qs);
    QCOMPARE(p.form().datePicker(app::TMainForm::FormKind::Sepa)->date(), sepaDate);
    QCOMPARE(currentTab(), 2);
}

// ---- Conversion of old account data ----

// Through the menu entry: one question, then one new SEPA record per
// domestic record, at the end and in list order. Fields the conversion
// does not set come from the SEPA screen; each record gets the BIC of its
// own bank, none where the directory knows none (never the BIC of the
// record before).
void TestBankFields::convertsEveryDomesticRecord()
{
    // The three records cover a bank found beside entries without a BIC, short numbers that need
    // filling, and a record that yields neither IBAN nor BIC but must still be converted.
    writeDirectory(*m_sandbox, testDirectory());
    writeRecordFile(*m_sandbox, Kind::Domestic,
                    {{"Anna Alt", "1234567890", "12345678", "Testbank B", "EUR", "12,50", "Miete", "Januar", "Ich",
                      "111", "", "", "01.02.2011"},
                     {"Bernd Bau", "1", "50010517", "", "DEM", "7", "Strom", "", "Ich", "111", "", "", ""},
                     {"Carla Conrad", "12345678901", "1234567", "", "EUR", "0,99", "Abo", "M\xe4rz", "Ich", "111",
                      "", "", ""}});
    writeRecordFile(*m_sandbox, Kind::Sepa, {{"Schon da", "DE02120300000000202051", "BYLADEM1001"}});
    Program &p = start();
    // The domestic records name "Ich" as originator. Finding this name in the new records instead
    // shows that the originator comes from the SEPA screen.
    retype(edit("Edit7"), u"Eigener Name"_qs);
    showTab(0);
    // The answer must be ready before the entry is triggered, because the question comes up during
    // that call.
    m_user->answer(QMessageBox::Yes);

    // The entry is found by its object name, then its text and its place in the menu bar are
    // checked, so a renamed or unattached entry fails here and not only at the trigger.
    auto *entry = p.form().findChild<QAction *>(u"AlteKontodatenumwandeln1"_qs);
    QVERIFY(entry);
    QCOMPARE(entry->text(), u"Alte Kontodaten umwandeln..."_qs);
    auto *menu = p.form().findChild<QMenu *>(u"DateiMenu"_qs);
    QVERIFY(menu);
    QCOMPARE(menu->title(), u"Datei"_qs);
    QVERIFY(menu->actions().contains(entry));
    QVERIFY(p.form().menuBar()->actions().contains(menu->menuAction()));
    entry->trigger();

    QCOMPARE(m_user->questions.size(), std::size_t(1));
    const ui::Question &q = m_user->questions.front();
    QCOMPARE(q.caption, u"Umwandeln"_qs);
    QCOMPARE(q.text, u"Wollen Sie alle alten Kontodaten in IBAN/BIC umwandeln?"_qs);
    QCOMPARE(q.icon, QMessageBox::Question);
    QCOMPARE(q.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);

    const app::TMainForm &form = p.form();
    QCOMPARE(sepaColumn(form, kEmpf), (QStringList{u"Schon da"_qs, u"Anna Alt"_qs, u"Bernd Bau"_qs,
                                                   u"Carla Conrad"_qs}));
    // The last IBAN is empty because the stored account has 11 digits. The record is added
    // nevertheless, so that no payee gets lost.
    QCOMPARE(sepaColumn(form, kIban), (QStringList{u"DE02120300000000202051"_qs, u"DE87123456781234567890"_qs,
                                                   u"DE97500105170000000001"_qs, QString()}));
    // The last BIC is the critical one: it must be empty and not INGDDEFFXXX from the record
    // converted just before.
    QCOMPARE(sepaColumn(form, kBic), (QStringList{u"BYLADEM1001"_qs, u"TESTDEFFXXX"_qs, u"INGDDEFFXXX"_qs,
                                                  QString()}));
    // mid(1) leaves out "Schon da", the record that was there before and was written without these
    // fields. The stored "7" comes out with two decimals.
    QCOMPARE(sepaColumn(form, kPreis).mid(1), (QStringList{u"12,50"_qs, u"7,00"_qs, u"0,99"_qs}));
    QCOMPARE(sepaColumn(form, kZweck1).mid(1), (QStringList{u"Miete"_qs, u"Strom"_qs, u"Abo"_qs}));
    QCOMPARE(sepaColumn(form, kZweck2).mid(1), (QStringList{u"Januar"_qs, QString(), u"März"_qs}));
    // The second record was stored with DEM. The new ones all have the EUR of the SEPA screen.
    QCOMPARE(sepaColumn(form, kWaehr).mid(1), (QStringList{u"EUR"_qs, u"EUR"_qs, u"EUR"_qs}));
    QCOMPARE(sepaColumn(form, kAuftrag).mid(1),
             (QStringList{u"Eigener Name"_qs, u"Eigener Name"_qs, u"Eigener Name"_qs}));

    QCOMPARE(domesticColumn(form, 0), (QStringList{u"Anna Alt"_qs, u"Bernd Bau"_qs, u"Carla Conrad"_qs}));
    // The conversion leaves the last domestic record selected and shown on the entry screens, as
    // the lines below check. The old records themselves stay as they were.
    QCOMPARE(selectedRows(p.list(Kind::Domestic)), QList<int>{2});
    QCOMPARE(textOf("EmpfED"), u"Carla Conrad"_qs);
    QCOMPARE(textOf("Edit2"), u"Carla Conrad"_qs);
    QCOMPARE(currentTab(), 2);
    // The visible list is compared with the records behind it, since new records must appear
    // without a restart.
    QCOMPARE(listColumn(p.list(Kind::Sepa), 0), sepaColumn(form, kEmpf));
}

void TestBankFields::conversionChangesNothing_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("withRecords");

    QTest::newRow("answer No") << QMessageBox::No << true;
    QTest::newRow("answer Cancel") << QMessageBox::Cancel << true;
    QTest::newRow("empty domestic list, answer Yes") << QMessageBox::Yes << false;
}

void TestBankFields::conversionChangesNothing()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, withRecords);
    writeDirectory(*m_sandbox, testDirectory());
    // Without records no domestic file is written at all, so that row also covers a program
    // started without one.
    if (withRecords)
        writeRecordFile(*m_sandbox, Kind::Domestic,
                        {{"Anna Alt", "1234567890", "12345678"}, {"Bernd Bau", "1", "50010517"}});
    writeRecordFile(*m_sandbox, Kind::Sepa, {{"Schon da", "DE02120300000000202051", "BYLADEM1001"}});
    Program &p = start();
    // Serves as a marker: had the conversion gone through even one record, its IBAN would have
    // replaced this text.
    retype(edit("Edit3"), u"DE00999999990000000001"_qs);
    showTab(0);
    m_user->answer(answer);

    p.form().findChild<QAction *>(u"AlteKontodatenumwandeln1"_qs)->trigger();

    // The question is asked even when the list is empty; only afterwards does it turn out that
    // there is nothing to convert.
    QCOMPARE(m_user->questions.size(), std::size_t(1));
    QCOMPARE(sepaColumn(p.form(), kEmpf), QStringList{u"Schon da"_qs});
    QCOMPARE(selectedRows(p.list(Kind::Domestic)), QList<int>());
    QCOMPARE(textOf("EmpfED"), QString());
    QCOMPARE(textOf("Edit3"), u"DE00999999990000000001"_qs);
    QCOMPARE(currentTab(), 0);
}

// Stored amounts of either format are read as the numbers they are; one
// that is no number is not converted (never as 0,00) and is named in one
// error box at the end, while the others are converted. The SEPA file is
// written once, whatever the number of records.
void TestBankFields::conversionReadsAmountsAndSavesOnce()
{
    writeDirectory(*m_sandbox, testDirectory());
    // In 1.234,56 the point groups thousands, in 123.45 it is the decimal sign, and both must come
    // out with a decimal comma. An empty amount counts as 0,00 and only "12a" is refused.
    writeRecordFile(*m_sandbox, Kind::Domestic,
                    {{"Anna Alt", "1234567890", "12345678", "", "EUR", "1.234,56"},
                     {"Bernd Bau", "1", "50010517", "", "EUR", "12a"},
                     {"Carla Conrad", "2", "50010517", "", "EUR", "123.45"},
                     {"Dora Dorn", "3", "50010517", "", "EUR", ""}});
    Program &p = start();
    m_user->answer(QMessageBox::Yes);
    // The log starts after the program, so writes made during the start do not count. It must be
    // running before the trigger, or the one write in question would be missed.
    apptest::FolderLog log(m_sandbox->dataFolder());
    QVERIFY(log.ok());

    p.form().findChild<QAction *>(u"AlteKontodatenumwandeln1"_qs)->trigger();

    // The first box is the question answered with Yes, the second the error report. Further
    // refused amounts would add lines to that report, not boxes.
    QCOMPARE(m_user->questions.size(), std::size_t(2));
    const ui::Question &q = m_user->questions.back();
    QCOMPARE(q.caption, u"Fehler: Falsche Eingabe"_qs);
    QCOMPARE(q.icon, QMessageBox::Critical);
    // The number is the record's place in the domestic list counted from 1, so the user can find
    // the entry.
    QCOMPARE(q.text, u"Nicht umgewandelt:\nEintrag 2 („Bernd Bau“): Der Betrag „12a“ ist keine Zahl."_qs);
    QCOMPARE(sepaColumn(p.form(), kEmpf), (QStringList{u"Anna Alt"_qs, u"Carla Conrad"_qs, u"Dora Dorn"_qs}));
    QCOMPARE(sepaColumn(p.form(), kPreis), (QStringList{u"1234,56"_qs, u"123,45"_qs, u"0,00"_qs}));
    QCOMPARE(listColumn(p.list(Kind::Sepa), 0), sepaColumn(p.form(), kEmpf));
    // Three records were added, so a save after each one would give 3 here.
    QCOMPARE(log.writes().count(apptest::kSepaName), 1);
}

// ---- Checks while typing ----

using Tone = ui::HintLabel::Tone;

void TestBankFields::checkHints_data()
{
    // The texts are typed in pairs, in the order listed. The order is part of some rows, as a hint
    // can depend on two fields and must follow whichever changes last.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("typed"); // field, text, field, text...
    QTest::addColumn<QString>("hintName");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<Tone>("tone");
    // Account verdicts as KtoBLZCheck's command ktoblzcheck gives them:
    // 50010517 0648489890 "Ok", 50010517 5320130 "ERROR", 12345678 "Bank is
    // unknown".
    QTest::newRow("payee IBAN valid") << 2 << QStringList{u"Edit3"_qs, u"DE12500105170648489890"_qs} << u"Edit3Hint"_qs
                                      << u"IBAN gültig"_qs << Tone::Good;
    // Only the check digits differ from the valid IBAN above, 13 instead of 12, so length and
    // country cannot be the cause.
    QTest::newRow("payee IBAN wrong check digit")
        << 2 << QStringList{u"Edit3"_qs, u"DE13500105170648489890"_qs} << u"Edit3Hint"_qs << u"Prüfziffer falsch"_qs
        << Tone::Bad;
    // One digit is missing at the end, 21 characters instead of 22. The length is reported first,
    // and not the check digits, which would be wrong as well.
    QTest::newRow("payee IBAN too short") << 2 << QStringList{u"Edit3"_qs, u"DE1250010517064848989"_qs}
                                          << u"Edit3Hint"_qs << u"Länge für DE: 22 Zeichen"_qs << Tone::Bad;
    QTest::newRow("payee IBAN of a country without IBANs")
        << 2 << QStringList{u"Edit3"_qs, u"XX12500105170648489890"_qs} << u"Edit3Hint"_qs
        << u"Land „XX“ kennt keine IBAN"_qs << Tone::Bad;
    // The directory has this bank, but the account check has its own list that does not. The check
    // digits are right and the account stays open, so the verdict is neutral and not good.
    QTest::newRow("payee IBAN, bank unknown to the library")
        << 2 << QStringList{u"Edit3"_qs, u"DE87123456781234567890"_qs} << u"Edit3Hint"_qs
        << u"IBAN-Prüfziffer stimmt, Kontonummer nicht prüfbar (Bank nicht im Prüfverzeichnis)"_qs << Tone::Neutral;
    QTest::newRow("originator IBAN in groups")
        << 2 << QStringList{u"IBANAufED"_qs, u"DE12 5001 0517 0648 4898 90"_qs} << u"IBANAufEDHint"_qs
        << u"IBAN gültig"_qs << Tone::Good;
    // The IBAN field is never typed into here. Its text comes from the four parts, and the last
    // digit of the account, 1 instead of 0, makes the check digits wrong.
    QTest::newRow("originator IBAN from its parts")
        << 2 << QStringList{u"Edit22"_qs, u"DE"_qs, u"Edit23"_qs, u"12"_qs, u"Edit9"_qs, u"50010517"_qs, u"Edit8"_qs, u"0648489891"_qs}
        << u"IBANAufEDHint"_qs << u"Prüfziffer falsch"_qs << Tone::Bad;
    QTest::newRow("payee account matches") << 0 << QStringList{u"BankED"_qs, u"50010517"_qs, u"KontoED"_qs, u"0648489890"_qs}
                                           << u"KontoEDHint"_qs << u"Kontonummer passt zur Bankleitzahl"_qs << Tone::Good;
    // The account comes before its bank code, the other way round than in the row above, so the
    // hint has to be worked out again when the bank code changes.
    QTest::newRow("payee account does not match")
        << 0 << QStringList{u"KontoED"_qs, u"5320130"_qs, u"BankED"_qs, u"50010517"_qs} << u"KontoEDHint"_qs
        << u"Kontonummer passt nicht zur Bankleitzahl"_qs << Tone::Bad;
    QTest::newRow("originator bank code unknown")
        << 0 << QStringList{u"Konto2ED"_qs, u"1234"_qs, u"BLZ2ED"_qs, u"99999999"_qs} << u"Konto2EDHint"_qs
        << u"Bankleitzahl 99999999 unbekannt"_qs << Tone::Bad;
    // Compare the row above: 99999999 is found nowhere and counts as bad, while 12345678 is in the
    // directory and merely cannot be checked, which is neutral.
    QTest::newRow("payer account, bank unknown to the library")
        << 3 << QStringList{u"Edit13"_qs, u"12345678"_qs, u"Edit12"_qs, u"1234567890"_qs} << u"Edit12Hint"_qs
        << u"Kontonummer nicht prüfbar (Bank nicht im Prüfverzeichnis)"_qs << Tone::Neutral;
    QTest::newRow("payee account with a letter")
        << 3 << QStringList{u"Edit18"_qs, u"50010517"_qs, u"Edit17"_qs, u"12a"_qs} << u"Edit17Hint"_qs
        << u"Kontonummer nur aus Ziffern"_qs << Tone::Bad;
    // A missing bank code is not an error but an unfinished entry, so the tone is neutral.
    QTest::newRow("account without bank code") << 3 << QStringList{u"Edit17"_qs, u"0648489890"_qs} << u"Edit17Hint"_qs
                                               << u"Bankleitzahl fehlt"_qs << Tone::Neutral;
    QTest::newRow("payee BIC of another country")
        << 2 << QStringList{u"Edit3"_qs, u"AT611904300234573201"_qs, u"Edit4"_qs, u"COBADEFFXXX"_qs} << u"Edit4Hint"_qs
        << u"DE ≠ AT"_qs << Tone::Bad;
    QTest::newRow("payee BIC of ten characters")
        << 2 << QStringList{u"Edit4"_qs, u"COBADEFFXX"_qs} << u"Edit4Hint"_qs << u"8 oder 11 Zeichen"_qs
        << Tone::Bad;
    QTest::newRow("originator BIC of another country")
        << 2 << QStringList{u"IBANAufED"_qs, u"AT611904300234573201"_qs, u"Edit24"_qs, u"COBADEFFXXX"_qs}
        << u"Edit24Hint"_qs << u"DE ≠ AT"_qs << Tone::Bad;
    // A fitting BIC gets no text and no good tone, unlike a valid IBAN. Only a BIC that does not
    // fit speaks up.
    QTest::newRow("originator BIC fits")
        << 2 << QStringList{u"IBANAufED"_qs, u"AT611904300234573201"_qs, u"Edit24"_qs, u"BKAUATWWXXX"_qs}
        << u"Edit24Hint"_qs << QString() << Tone::Neutral;
    // The SEPA direct debit screen (tab 5) and the creditor on the settings
    // tab (1). DE98ZZZ09999999999 is the European Payments Council's valid
    // example; the business code (places 5 to 7) is not checked.
    QTest::newRow("debtor IBAN valid") << 5 << QStringList{u"DebtorIbanEdit"_qs, u"DE12500105170648489890"_qs}
                                       << u"DebtorIbanEditHint"_qs << u"IBAN gültig"_qs << Tone::Good;
    QTest::newRow("debtor IBAN wrong check digit")
        << 5 << QStringList{u"DebtorIbanEdit"_qs, u"DE13 5001 0517 0648 4898 90"_qs} << u"DebtorIbanEditHint"_qs
        << u"Prüfziffer falsch"_qs << Tone::Bad;
    QTest::newRow("debtor BIC of another country")
        << 5 << QStringList{u"DebtorIbanEdit"_qs, u"AT611904300234573201"_qs, u"DebtorBicEdit"_qs, u"COBADEFFXXX"_qs}
        << u"DebtorBicEditHint"_qs << u"DE ≠ AT"_qs << Tone::Bad;
    QTest::newRow("creditor BIC of another country")
        << 1 << QStringList{u"CreditorIbanEdit"_qs, u"AT611904300234573201"_qs, u"CreditorBicEdit"_qs, u"COBADEFFXXX"_qs}
        << u"CreditorBicEditHint"_qs << u"DE ≠ AT"_qs << Tone::Bad;
    // A valid date shows no text either, but its tone is good, so the two columns have to be
    // checked separately.
    QTest::newRow("date of signature valid") << 5 << QStringList{u"MandateDateEdit"_qs, u"07.03.2011"_qs}
                                             << u"MandateDateEditHint"_qs << QString() << Tone::Good;
    // The form is right but the day does not exist, so a check of the pattern alone would let it
    // pass.
    QTest::newRow("date of signature no date") << 5 << QStringList{u"MandateDateEdit"_qs, u"31.02.2011"_qs}
                                               << u"MandateDateEditHint"_qs << u"kein Datum (TT.MM.JJJJ)"_qs
                                               << Tone::Bad;
    QTest::newRow("date of signature year first") << 5 << QStringList{u"MandateDateEdit"_qs, u"2011-03-07"_qs}
                                                  << u"MandateDateEditHint"_qs << u"kein Datum (TT.MM.JJJJ)"_qs
                                                  << Tone::Bad;
    // Worked out when the rows are built, since a fixed date would lie in the past some day and
    // the row would then fail.
    QTest::newRow("date of signature in the future")
        << 5 << QStringList{u"MandateDateEdit"_qs, QDate::currentDate().addDays(1).toString(u"dd.MM.yyyy"_qs)}
        << u"MandateDateEditHint"_qs << u"liegt in der Zukunft"_qs << Tone::Bad;
    QTest::newRow("creditor IBAN valid") << 1 << QStringList{u"CreditorIbanEdit"_qs, u"DE12 5001 0517 0648 4898 90"_qs}
                                         << u"CreditorIbanEditHint"_qs << u"IBAN gültig"_qs << Tone::Good;
    QTest::newRow("creditor IBAN too short") << 1 << QStringList{u"CreditorIbanEdit"_qs, u"DE1250010517"_qs}
                                             << u"CreditorIbanEditHint"_qs << u"Länge für DE: 22 Zeichen"_qs
                                             << Tone::Bad;
    QTest::newRow("creditor id valid") << 1 << QStringList{u"CreditorIdEdit"_qs, u"DE98ZZZ09999999999"_qs}
                                       << u"CreditorIdEditHint"_qs << u"Gläubiger-Identifikationsnummer gültig"_qs
                                       << Tone::Good;
    QTest::newRow("creditor id with a business code, small letters")
        << 1 << QStringList{u"CreditorIdEdit"_qs, u"de98abc09999999999"_qs} << u"CreditorIdEditHint"_qs
        << u"Gläubiger-Identifikationsnummer gültig"_qs << Tone::Good;
    QTest::newRow("creditor id wrong check digits") << 1 << QStringList{u"CreditorIdEdit"_qs, u"DE97ZZZ09999999999"_qs}
                                                    << u"CreditorIdEditHint"_qs << u"Prüfziffer falsch"_qs
                                                    << Tone::Bad;
    QTest::newRow("creditor id wrong country") << 1 << QStringList{u"CreditorIdEdit"_qs, u"US98ZZZ09999999999"_qs}
                                               << u"CreditorIdEditHint"_qs
                                               << u"Land „US“ gehört nicht zum SEPA-Raum"_qs << Tone::Bad;
    // The letter stands at the very end, the 18th place counted from 1, and the hint names that
    // place. The letters at places 5 to 7 are allowed.
    QTest::newRow("creditor id letters in the number")
        << 1 << QStringList{u"CreditorIdEdit"_qs, u"DE98ZZZ0999999999A"_qs} << u"CreditorIdEditHint"_qs
        << u"Stelle 18 muss eine Ziffer sein"_qs << Tone::Bad;
    // Has 11 characters. As with the IBAN, the length is reported before the check digits.
    QTest::newRow("creditor id too short") << 1 << QStringList{u"CreditorIdEdit"_qs, u"DE98ZZZ0999"_qs}
                                           << u"CreditorIdEditHint"_qs << u"Länge für DE: 18 Zeichen"_qs << Tone::Bad;
}

// The hint beside a field says what the check makes of what was typed, in
// the colour of its verdict.
void TestBankFields::checkHints()
{
    QFETCH(int, tab);
    QFETCH(QStringList, typed);
    QFETCH(QString, hintName);
    QFETCH(QString, expected);
    QFETCH(Tone, tone);
    writeDirectory(*m_sandbox, testDirectory());
    start();
    showTab(tab);
    // Steps over the list in pairs. The condition i + 1 < size keeps typed[i + 1] inside the list
    // even if a row had a field without its text.
    for (qsizetype i = 0; i + 1 < typed.size(); i += 2)
        retype(edit(typed[i].toLatin1().constData()), typed[i + 1]);

    const ui::HintLabel *label = hint(hintName.toLatin1().constData());
    QCOMPARE(label->text(), expected);
    QCOMPARE(label->tone(), tone);
    // Checks the colour that is really set on the label, as the tone could be stored correctly
    // without reaching the palette.
    QCOMPARE(label->palette().color(QPalette::WindowText), ui::HintLabel::colour(tone));
    // Reads every field again at the end, so a check that tidied up its own field, or a later
    // entry that changed an earlier field, would be noticed.
    for (qsizetype i = 0; i + 1 < typed.size(); i += 2)
        QCOMPARE(textOf(typed[i].toLatin1().constData()), typed[i + 1]);
}

// The hint follows every change, typed or set by code, and never changes
// the field: a wrong IBAN is kept as typed and can be stored.
void TestBankFields::hintFollowsTheTextAndStaysPassive()
{
    writeDirectory(*m_sandbox, testDirectory());
    start();
    showTab(2);
    QCOMPARE(hint("Edit3Hint")->text(), QString());

    // Stops in the middle of the IBAN, where the hint already reports the length. It has to change
    // by itself once the rest is typed below.
    typeText(edit("Edit3"), u"DE12 5001"_qs);
    QCOMPARE(hint("Edit3Hint")->text(), u"Länge für DE: 22 Zeichen"_qs);
    typeText(edit("Edit3"), u" 0517 0648 4898 90"_qs);
    QCOMPARE(hint("Edit3Hint")->text(), u"IBAN gültig"_qs);
    QCOMPARE(hint("Edit3Hint")->tone(), Tone::Good);
    // Exchanges the last digit 0 for 1. The length stays right, so the hint must turn to the check
    // digits.
    backspace(edit("Edit3"), 1);
    typeText(edit("Edit3"), u"1"_qs);
    QCOMPARE(hint("Edit3Hint")->text(), u"Prüfziffer falsch"_qs);
    QCOMPARE(textOf("Edit3"), u"DE12 5001 0517 0648 4898 91"_qs);

    m_program->click("BitBtnXP6"); // "Eintrag hinzufügen": stored as typed
    QCOMPARE(sepaColumn(m_program->form(), kIban).back(), u"DE12 5001 0517 0648 4898 91"_qs);

    // Starting a new entry empties the field by code, without a key. Text and tone must both go
    // back, or the next payee would start with the verdict on the last.
    m_program->click("BitBtnXP2"); // "&Neu"
    QCOMPARE(hint("Edit3Hint")->text(), QString());
    QCOMPARE(hint("Edit3Hint")->tone(), Tone::Neutral);
}

// However long its text, a hint takes no width from the window: it is cut
// to the room the caption leaves.
void TestBankFields::longHintDoesNotWidenTheWindow()
{
    start();
    showTab(2);
    app::TMainForm &form = m_program->form();
    // Measured before the long texts are set, so the comparison does not depend on the font or the
    // style of the machine.
    const int before = form.minimumSizeHint().width();
    // 200 times the widest common letter would be far wider than the window if the label asked for
    // room for its text.
    hint("Edit3Hint")->setHint(Tone::Bad, QString(200, u'W'));
    hint("IBANAufEDHint")->setHint(Tone::Bad, QString(200, u'W'));
    QCOMPARE(form.minimumSizeHint().width(), before);
    // The text is cut only on the screen; the tooltip must have it in full, or the rest could not
    // be read anywhere.
    QCOMPARE(hint("Edit3Hint")->toolTip(), QString(200, u'W'));
}

// ---- The directory the build ships ----

void TestBankFields::shippedDirectory()
{
    // The path is a macro set by the build. Without the file the test is skipped and not failed,
    // as the other tests bring their own directory.
    const QString shipped = QStringLiteral(TALONIX_SHIPPED_BLZ_DAT);
    if (!QFile::exists(shipped))
        QSKIP("The build made no blz.dat (no bank code file of the Bundesbank)");
    // Copied before start, like the small directory elsewhere. The sandbox is new, so no file of
    // that name is in the way; QFile::copy would not overwrite one.
    QVERIFY(QFile::copy(shipped, m_sandbox->programFolder() + u"/blz.dat"_qs));
    start();
    showTab(0);

    typeText(edit("BankED"), u"37040044"_qs);

    // The bank's own name, not its last branch's; each name offered once.
    QCOMPARE(combo("KreditED")->currentText(), u"Commerzbank Köln"_qs);
    // The names are checked one by one for the bank's own beginning, so an entry of some other
    // bank filed under this code would be named in the failure.
    const QStringList names = items(combo("KreditED"));
    for (const QString &name : names)
        QVERIFY2(name.startsWith(u"Commerzbank"), qPrintable(name));
    // A set drops repetitions, so equal sizes mean that no name is offered twice.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());

    showTab(2);
    // The bank code in this IBAN, places 5 to 12, is the 37040044 typed above, so name and BIC are
    // tested on the same bank.
    typeText(edit("Edit3"), u"DE89370400440532013000"_qs);

    QCOMPARE(textOf("Edit4"), u"COBADEFFXXX"_qs);
    QCOMPARE(hint("Edit3Hint")->text(), u"IBAN gültig"_qs);
}

// Supplies main with the application object that the widgets need. The moc file has to be included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestBankFields)
#include "tst_bankfields.moc"
