// The three entry screens: their controls, the fields of a record, the
// resets, the currency and date fields and the print font.
#include "entrytestsupport.h"
#include "amountfield.h"
#include "textfield.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolTip>

using namespace apptest;
using namespace entrytest;
using FormKind = app::TMainForm::FormKind;
// Lets a form kind be a column of the data tables and be fetched from them.
Q_DECLARE_METATYPE(FormKind)

class TestEntryScreens : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so each row starts with a program of its
    // own and sees nothing that an earlier row typed.
    void init() { m_program = std::make_unique<Program>(); }
    // Destroys the program after each row; pointers to its form or controls must not outlive the
    // test that fetched them.
    void cleanup() { m_program.reset(); }

    void controls_data();
    void controls();
    void buttons_data();
    void buttons();
    void fieldControls_data();
    void fieldControls();
    void setControlTextAsTyping();
    void resetOrder_data();
    void resetOrder();
    void resetAfterBankLookup_data();
    void resetAfterBankLookup();
    void currencies_data();
    void currencies();
    void datePickers_data();
    void datePickers();
    void printFont();
    void screenBuiltWhenItsTabIsShown_data();
    void screenBuiltWhenItsTabIsShown();
    void debitScreenReadFromTheMenuFirst();

private:
    app::TMainForm *form() const { return m_program->form(); }
    QWidget *control(const QString &name) const { return m_program->find(name); }

    // Two tests replace the program from init() with one constructed with false; the helpers above
    // read this pointer on each call, so they follow the exchange.
    std::unique_ptr<Program> m_program;
};

namespace {

// 26 letters and 9 digits make 35 characters, 8 more than the limit of 27.
const QString kLong35 = u"Abcdefghijklmnopqrstuvwxyz012345678"_qs;

// Turns the colour word of a table row into the expected background. An unknown word gives an
// invalid colour, which equals no valid one, so a misspelt row fails instead of passing.
QColor colourNamed(const QString &name)
{
    if (name == u"recipient")
        return QColor(0xF0, 0xFB, 0xFF);
    // Taken from the tooltip palette instead of fixed numbers, because this colour depends on the
    // platform's theme.
    if (name == u"purpose")
        return QToolTip::palette().color(QPalette::ToolTipBase);
    if (name == u"sender")
        return QColor(0xC0, 0xDC, 0xC0);
    if (name == u"bank")
        return QColor(0xF0, 0xCA, 0xA6);
    return {};
}

// Names a control by its class, the first match winning. "fixed combo" and "date without calendar"
// stand in no row of the table, so a box that stops being editable or a picker that loses its
// calendar fails the comparison.
const char *kindOf(QWidget *control)
{
    if (qobject_cast<ui::TextField *>(control))
        return "text";
    if (auto *box = qobject_cast<QComboBox *>(control))
        return box->isEditable() ? "combo" : "fixed combo";
    if (qobject_cast<ui::AmountField *>(control))
        return "amount";
    if (auto *picker = qobject_cast<QDateEdit *>(control))
        return picker->calendarPopup() ? "date" : "date without calendar";
    return "other";
}

} // namespace

void TestEntryScreens::controls_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("boldCaption");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("bankOnly");

    // The space at the end belongs to the caption, which is compared character by character.
    const QString recipientName = u"Empfänger: Name, Vorname/Firma "_qs;
    const QString currency = u"Währung (EUR/DEM etc.)"_qs;
    const QString purpose1 = u"Verwendungszweck (nur für Empfänger) - Maximal 27 Stellen"_qs;
    const QString purpose2 = u"noch Verwendungszweck - Maximal 27 Stellen"_qs;
    // The object name serves both as the row's tag and as its data. Names, kinds and colours are
    // plain ASCII and may go through Latin-1; captions contain umlauts and are handed over as
    // QString.
    const auto row = [](int tab, const char *name, const char *kind, const QString &caption, bool bold,
                        const char *colour, bool bankOnly) {
        QTest::newRow(name) << tab << QString::fromLatin1(name) << QString::fromLatin1(kind) << caption << bold
                            << QString::fromLatin1(colour) << bankOnly;
    };
    row(0, "EmpfED", "text", recipientName, true, "recipient", false);
    row(0, "KontoED", "text", u"Kontonummer des Empfängers"_qs, false, "recipient", false);
    row(0, "BankED", "text", u"Bankleitzahl"_qs, false, "recipient", false);
    row(0, "KreditED", "combo", u"Kreditinstitut"_qs, false, "recipient", false);
    // An empty colour means that the background of this control is not checked.
    row(0, "WaehrED", "combo", currency, false, "", false);
    row(0, "PreisED", "amount", u"Betrag"_qs, false, "", false);
    row(0, "Zweck1Ed", "text", purpose1, false, "purpose", false);
    row(0, "Zweck2ED", "text", purpose2, false, "purpose", false);
    row(0, "AuftragED", "text", u"Auftraggeber"_qs, true, "sender", false);
    row(0, "Konto2ED", "text", u"Kontonummer des Auftraggebers"_qs, false, "sender", false);
    row(0, "BLZ2ED", "text", u"Bankleitzahl des Auftraggebers"_qs, false, "bank", true);
    row(0, "Kredit2Ed", "text", u"Kreditinstitut des Auftraggebers"_qs, false, "bank", true);
    row(0, "DateEd", "date", u"Datum:"_qs, false, "bank", false);

    row(2, "Edit2", "text", recipientName, true, "recipient", false);
    row(2, "Edit3", "text", u"IBAN des Empfängers"_qs, false, "recipient", false);
    row(2, "Edit4", "text", u"BIC (Swift-Code) "_qs, false, "recipient", false);
    row(2, "ComboBox1", "combo", currency, false, "", false);
    row(2, "RxSpinEdit1", "amount", u"Betrag"_qs, false, "", false);
    row(2, "Edit5", "text", purpose1, false, "purpose", false);
    row(2, "Edit6", "text", purpose2, false, "purpose", false);
    row(2, "Edit7", "text", u"Auftraggeber"_qs, true, "sender", false);
    row(2, "IBANAufED", "text", u"Auftraggeber komplette IBAN:"_qs, false, "sender", false);
    row(2, "Edit22", "text", u"Ländercode IBAN:"_qs, false, "sender", false);
    row(2, "Edit23", "text", u"Prüfziffern IBAN:"_qs, false, "sender", false);
    // Colour and tooltip are independent: this field has the bank's tooltip on the sender's
    // colour, while the date below has the bank's colour and no tooltip.
    row(2, "Edit9", "text", u"Bankleitzahl des Auftraggebers"_qs, false, "sender", true);
    row(2, "Edit8", "text", u"Kontonummer des Auftraggebers"_qs, false, "sender", false);
    row(2, "Edit10", "text", u"Kreditinstitut des Auftraggebers"_qs, false, "bank", true);
    row(2, "Edit24", "text", u"BIC des Auftraggebers:"_qs, false, "bank", true);
    row(2, "DateEdit1", "date", u"Datum:"_qs, false, "bank", false);

    row(3, "Edit11", "text", u"Zahlungspflichtiger: Name, Vorname/Firma "_qs, true, "recipient", false);
    row(3, "Edit12", "text", u"Kontonummer des Zahlungspfl."_qs, false, "recipient", false);
    row(3, "Edit13", "text", u"Bankleitzahl"_qs, false, "recipient", false);
    row(3, "ComboBox4", "combo", u"Kreditinstitut"_qs, false, "recipient", false);
    row(3, "ComboBox3", "combo", currency, false, "", false);
    row(3, "RxSpinEdit2", "amount", u"Betrag"_qs, false, "", false);
    row(3, "Edit14", "text", purpose1, false, "purpose", false);
    row(3, "Edit15", "text", purpose2, false, "purpose", false);
    row(3, "Edit16", "text", u"Zahlungsempfänger"_qs, true, "sender", false);
    row(3, "Edit17", "text", u"Kontonummer des Zahlungsempf."_qs, false, "sender", false);
    row(3, "Edit18", "text", u"Bankleitzahl des Zahlungsempf."_qs, false, "bank", true);
    row(3, "Edit19", "text", u"Kreditinstitut des Zahlungsempfängers"_qs, false, "bank", true);
    row(3, "DateEdit2", "date", u"Datum:"_qs, false, "bank", false);
}

void TestEntryScreens::controls()
{
    QFETCH(int, tab);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(bool, boldCaption);
    QFETCH(QString, colour);
    QFETCH(bool, bankOnly);

    QWidget *field = control(name);
    QVERIFY(field);
    // The page has to contain the field at some depth, so layouts and group boxes in between do
    // not matter, but a field on the wrong tab fails.
    QVERIFY(form()->findChild<QTabWidget *>(u"PageControl1"_qs)->widget(tab)->isAncestorOf(field));
    QCOMPARE(QString::fromLatin1(kindOf(field)), kind);

    const auto labels = form()->findChildren<QLabel *>();
    // The caption is found through the label's buddy, not by its position, so a label that is not
    // tied to its field counts as missing.
    const auto label = std::find_if(labels.begin(), labels.end(), [&](QLabel *l) { return l->buddy() == field; });
    QVERIFY(label != labels.end());
    QCOMPARE((*label)->text(), caption);
    QCOMPARE((*label)->font().bold(), boldCaption);

    if (!colour.isEmpty())
        QCOMPARE(field->palette().color(QPalette::Base), colourNamed(colour));
    // For the other fields the tooltip has to be empty, so a tooltip put on one of them by mistake
    // is noticed.
    QCOMPARE(field->toolTip(), bankOnly ? u"Bei Formularen von Ihrer Bank nicht auszufüllen!!!"_qs : QString());

    // Date pickers are left out of the font check.
    if (kind != u"date") {
        QCOMPARE(field->font().family(), u"Arial"_qs);
        // pixelSize() is -1 for a font set in points, so this also demands that the size was given
        // in pixels.
        QCOMPARE(field->font().pixelSize(), 12);
        QVERIFY(field->font().bold());
    }
}

// Button texts are compared with their ampersands, so the shortcut letters, such as the r in
// "D&rucken", are part of what is checked.
void TestEntryScreens::buttons_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("CreateIBANBtn") << 0 << u"CreateIBANBtn"_qs
                                   << u"Empfänger in IBAN umwandeln und in EU Überw. übernehmen..."_qs;
    QTest::newRow("BitBtnXP16") << 0 << u"BitBtnXP16"_qs << u"Skonto"_qs;
    QTest::newRow("NewBtn") << 0 << u"NewBtn"_qs << u"&Neu"_qs;
    QTest::newRow("PrintBtn") << 0 << u"PrintBtn"_qs << u"D&rucken"_qs;
    QTest::newRow("BitBtnXP17") << 2 << u"BitBtnXP17"_qs << u"Skonto"_qs;
    QTest::newRow("BitBtnXP2") << 2 << u"BitBtnXP2"_qs << u"&Neu"_qs;
    QTest::newRow("BitBtnXP3") << 2 << u"BitBtnXP3"_qs << u"D&rucken"_qs;
    QTest::newRow("BitBtnXP18") << 3 << u"BitBtnXP18"_qs << u"Skonto"_qs;
    QTest::newRow("BitBtnXP4") << 3 << u"BitBtnXP4"_qs << u"&Neu"_qs;
    QTest::newRow("BitBtnXP5") << 3 << u"BitBtnXP5"_qs << u"D&rucken"_qs;
}

void TestEntryScreens::buttons()
{
    QFETCH(int, tab);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    auto *button = form()->findChild<QPushButton *>(name);
    QVERIFY(button);
    QVERIFY(form()->findChild<QTabWidget *>(u"PageControl1"_qs)->widget(tab)->isAncestorOf(button));
    QCOMPARE(button->text(), caption);
}

// The position in each list is the number of the record field, so the order matters and new fields
// have to go where the record has them.
void TestEntryScreens::fieldControls_data()
{
    QTest::addColumn<FormKind>("kind");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("domestic") << FormKind::Domestic
                              << QStringList{u"EmpfED"_qs,   u"KontoED"_qs,  u"BankED"_qs,    u"KreditED"_qs,
                                             u"WaehrED"_qs,  u"PreisED"_qs,  u"Zweck1Ed"_qs,  u"Zweck2ED"_qs,
                                             u"AuftragED"_qs, u"Konto2ED"_qs, u"BLZ2ED"_qs,   u"Kredit2Ed"_qs,
                                             u"DateEd"_qs};
    // Index 3, the bank name on the other two forms, has no control here, and three further fields
    // follow the date at 13 to 15. IBANAufED is on the tab but stands for no field of the record.
    QTest::newRow("sepa") << FormKind::Sepa
                          << QStringList{u"Edit2"_qs,  u"Edit3"_qs,     u"Edit4"_qs,  QString(),
                                         u"ComboBox1"_qs, u"RxSpinEdit1"_qs, u"Edit5"_qs, u"Edit6"_qs,
                                         u"Edit7"_qs,  u"Edit8"_qs,     u"Edit9"_qs,  u"Edit10"_qs,
                                         u"DateEdit1"_qs, u"Edit22"_qs,  u"Edit23"_qs, u"Edit24"_qs};
    QTest::newRow("debit") << FormKind::Debit
                           << QStringList{u"Edit11"_qs, u"Edit12"_qs,      u"Edit13"_qs, u"ComboBox4"_qs,
                                          u"ComboBox3"_qs, u"RxSpinEdit2"_qs, u"Edit14"_qs, u"Edit15"_qs,
                                          u"Edit16"_qs, u"Edit17"_qs,      u"Edit18"_qs, u"Edit19"_qs,
                                          u"DateEdit2"_qs};
}

// Field i of a record is shown by control i; the date is field 13 (index 12).
void TestEntryScreens::fieldControls()
{
    QFETCH(FormKind, kind);
    QFETCH(QStringList, names);
    for (int i = 0; i < names.size(); ++i) {
        QWidget *c = form()->fieldControl(kind, i);
        // A missing control is read as an empty name, which is how the gap at index 3 of the SEPA
        // form is matched.
        QCOMPARE(c ? c->objectName() : QString(), names[i]);
    }
    // One past the end, 13 for the domestic form and 16 for SEPA, and a negative index both have
    // to give null.
    QCOMPARE(form()->fieldControl(kind, int(names.size())), nullptr);
    QCOMPARE(form()->fieldControl(kind, -1), nullptr);
    QCOMPARE(form()->datePicker(kind)->objectName(), names[12]);
}

// Setting a field from code runs its change rules when the text changes,
// and only then; a combo box gets its text, not a list entry; an amount
// keeps its text as it is.
void TestEntryScreens::setControlTextAsTyping()
{
    QWidget *bankCode = control(u"BankED"_qs);
    QSignalSpy changes(qobject_cast<QLineEdit *>(bankCode), &QLineEdit::textChanged);
    form()->setControlText(bankCode, u"37040044"_qs);
    // The same text a second time must not count as a change: the spy holds one signal after two
    // calls.
    form()->setControlText(bankCode, u"37040044"_qs);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(form()->controlText(bankCode), u"37040044"_qs);

    auto *currency = form()->findChild<QComboBox *>(u"ComboBox1"_qs);
    form()->setControlText(currency, u"DEM"_qs);
    QCOMPARE(form()->controlText(currency), u"DEM"_qs);
    // CHF is not in the list, unlike DEM. It becomes the box's text, and the count below is still
    // 2, so nothing was added to the list.
    form()->setControlText(currency, u"CHF"_qs);
    QCOMPARE(form()->controlText(currency), u"CHF"_qs);
    QCOMPARE(currency->count(), 2);

    QWidget *amount = control(u"RxSpinEdit1"_qs);
    // The text comes back as "12,5", not filled up to "12,50".
    form()->setControlText(amount, u"12,5"_qs);
    QCOMPARE(form()->controlText(amount), u"12,5"_qs);

    // A stored name longer than the rule allows comes back whole.
    QWidget *name = control(u"Edit2"_qs);
    form()->setControlText(name, kLong35);
    QCOMPARE(form()->controlText(name), kLong35);
}

// The sequences differ between the forms: the amount is the sixth of eight fields on the domestic
// form, before the purpose lines, and the last on the other two.
void TestEntryScreens::resetOrder_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QString>("date");
    QTest::newRow("domestic") << u"NewBtn"_qs
                              << QStringList{u"EmpfED"_qs, u"KontoED"_qs, u"BankED"_qs, u"KreditED"_qs,
                                             u"WaehrED"_qs, u"PreisED"_qs, u"Zweck1Ed"_qs, u"Zweck2ED"_qs}
                              << QStringList{u"AuftragED"_qs, u"Konto2ED"_qs, u"BLZ2ED"_qs, u"Kredit2Ed"_qs}
                              << u"DateEd"_qs;
    QTest::newRow("sepa") << u"BitBtnXP2"_qs
                          << QStringList{u"Edit2"_qs, u"Edit3"_qs, u"Edit4"_qs, u"ComboBox1"_qs, u"Edit5"_qs,
                                         u"Edit6"_qs, u"RxSpinEdit1"_qs}
                          << QStringList{u"Edit7"_qs, u"IBANAufED"_qs, u"Edit22"_qs, u"Edit23"_qs, u"Edit9"_qs,
                                         u"Edit8"_qs, u"Edit10"_qs, u"Edit24"_qs}
                          << u"DateEdit1"_qs;
    QTest::newRow("debit") << u"BitBtnXP4"_qs
                           << QStringList{u"Edit11"_qs, u"Edit12"_qs, u"Edit13"_qs, u"ComboBox4"_qs,
                                          u"ComboBox3"_qs, u"Edit14"_qs, u"Edit15"_qs, u"RxSpinEdit2"_qs}
                           << QStringList{u"Edit16"_qs, u"Edit17"_qs, u"Edit18"_qs, u"Edit19"_qs}
                           << u"DateEdit2"_qs;
}

// Each field is set once, in the given order; the sender's fields and the
// date stay. Only the reset's own writes are recorded: the window's change
// handlers (bank lookups, the originator's IBAN kept in step with its
// parts), which write into further fields, are cut off here.
void TestEntryScreens::resetOrder()
{
    QFETCH(QString, button);
    QFETCH(QStringList, order);
    QFETCH(QStringList, kept);
    QFETCH(QString, date);

    QStringList changed;
    // Declared after the list it writes to, so it is destroyed first; its connections end with it
    // and no late signal can reach a list that is gone.
    QObject recording;
    for (const QStringList *names : {&order, &kept}) {
        for (const QString &name : *names) {
            QWidget *field = control(name);
            // Has to come before the first value is set, or the window's handlers would already
            // react to the preparation.
            disconnect(editOf(field), &QLineEdit::textChanged, form(), nullptr);
            const bool isAmount = qobject_cast<ui::AmountField *>(field) != nullptr;
            // Tested by name, since the bank name boxes are combo boxes too but are reset to
            // empty, not to EUR.
            const bool isCurrency = name.startsWith(u"Waehr") || name == u"ComboBox1" || name == u"ComboBox3";
            // Every start value differs from the one the reset writes. A field that already held
            // its reset value would send no textChanged and be missing from the record; the
            // currency is therefore DEM and not EUR.
            form()->setControlText(field, isAmount ? u"12.34"_qs : isCurrency ? u"DEM"_qs : u"12"_qs);
            // Connected after the start value is set, so only the click is recorded. The name is
            // captured by value, as the loop variable changes.
            connect(editOf(field), &QLineEdit::textChanged, &recording, [&changed, name] { changed << name; });
        }
    }
    auto *picker = form()->findChild<QDateEdit *>(date);
    // Any day other than today will do, so that a reset to the current date would be seen.
    picker->setDate(QDate(2020, 2, 29));

    form()->findChild<QPushButton *>(button)->click();

    // One comparison covers the sequence, a field written twice and a write into a kept field,
    // since each of these would change the recorded list.
    QCOMPARE(changed, order);
    for (const QString &name : order) {
        // The kind is told by name here: the amount fields begin with Preis or RxSpin.
        const bool isAmount = name.startsWith(u"Preis") || name.startsWith(u"RxSpin");
        const bool isCurrency = name.startsWith(u"Waehr") || name == u"ComboBox1" || name == u"ComboBox3";
        QCOMPARE(shown(control(name)), isAmount ? u"0.00"_qs : isCurrency ? u"EUR"_qs : QString());
    }
    for (const QString &name : kept)
        QCOMPARE(shown(control(name)), u"12"_qs);
    QCOMPARE(picker->date(), QDate(2020, 2, 29));
}

// There is no SEPA row, because that form has no bank name box.
void TestEntryScreens::resetAfterBankLookup_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("bankCode");
    QTest::addColumn<QString>("bankName");
    QTest::newRow("domestic") << u"NewBtn"_qs << u"BankED"_qs << u"KreditED"_qs;
    QTest::newRow("debit") << u"BitBtnXP4"_qs << u"Edit13"_qs << u"ComboBox4"_qs;
}

// With a lookup that fills the bank name box for a code and empties it for
// no code: a reset after a lookup leaves box and list empty; a reset with
// the code already empty runs no lookup, so the list stays.
void TestEntryScreens::resetAfterBankLookup()
{
    QFETCH(QString, button);
    QFETCH(QString, bankCode);
    QFETCH(QString, bankName);
    auto *code = form()->findChild<QLineEdit *>(bankCode);
    auto *names = form()->findChild<QComboBox *>(bankName);
    // Owns the connection below: when it goes out of scope at the end of the test, the lookup is
    // cut off.
    QObject lookup;
    // Slots run in the order of their connection, so this one comes after those made earlier on
    // the same signal and has the last word on the box.
    connect(code, &QLineEdit::textChanged, &lookup, [names](const QString &text) {
        names->clear();
        if (!text.isEmpty()) {
            names->addItems({u"Commerzbank"_qs, u"Commerzbank Filiale"_qs});
            names->setEditText(u"Commerzbank"_qs);
        }
    });
    // The originator on the domestic form. In the debit row this shows that the reset of one form
    // leaves another form's field alone.
    form()->setControlText(control(u"AuftragED"_qs), u"Meier"_qs);

    form()->setControlText(code, u"37040044"_qs);
    QCOMPARE(names->currentText(), u"Commerzbank"_qs);
    // The code changes from 37040044 to empty, which runs the lookup once more; it clears the list
    // and adds nothing, so the count falls to 0.
    form()->findChild<QPushButton *>(button)->click();
    QCOMPARE(code->text(), QString());
    QCOMPARE(names->currentText(), QString());
    QCOMPARE(names->count(), 0);
    QCOMPARE(shown(control(u"AuftragED"_qs)), u"Meier"_qs);

    // Filled directly, without touching the code, which is still empty from the first reset.
    names->addItems({u"Sparkasse"_qs, u"Volksbank"_qs});
    names->setEditText(u"Sparkasse"_qs);
    // Emptying an empty code sends no signal, so the lookup does not run: the reset clears the
    // text of the box itself and the two entries remain.
    form()->findChild<QPushButton *>(button)->click();
    QCOMPARE(names->currentText(), QString());
    QCOMPARE(names->count(), 2);
}

void TestEntryScreens::currencies_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("domestic") << u"WaehrED"_qs;
    QTest::newRow("sepa") << u"ComboBox1"_qs;
    QTest::newRow("debit") << u"ComboBox3"_qs;
}

// "EUR" at first; the list offers DEM and EUR; another currency can be typed.
void TestEntryScreens::currencies()
{
    QFETCH(QString, name);
    QVERIFY(m_program->start(false));
    auto *box = form()->findChild<QComboBox *>(name);
    QCOMPARE(box->currentText(), u"EUR"_qs);
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->itemText(0), u"DEM"_qs);
    QCOMPARE(box->itemText(1), u"EUR"_qs);

    retype(box, u"CHF"_qs);
    // By default an editable combo box adds the typed text to its list on Return. The count of 2
    // afterwards shows that this is not so here.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->currentText(), u"CHF"_qs);
    QCOMPARE(box->count(), 2);

    // Typing completes from the list in the field itself, whatever the case.
    QLineEdit *edit = box->lineEdit();
    // The box has to use the program's own line edit, not the one Qt would make for it.
    QVERIFY(qobject_cast<ui::TextField *>(edit));
    edit->clear();
    box->setFocus();
    QTest::keyClicks(edit, u"e"_qs);
    // The typed letter keeps its case and the rest comes from the entry EUR. The added part is
    // selected, so the next key replaces it: "u" turns "eUR" into "eu" plus the completed "R".
    QCOMPARE(edit->text(), u"eUR"_qs);
    QCOMPARE(edit->selectedText(), u"UR"_qs);
    QTest::keyClicks(edit, u"u"_qs);
    QCOMPARE(edit->text(), u"euR"_qs);
}

void TestEntryScreens::datePickers_data()
{
    QTest::addColumn<FormKind>("kind");
    QTest::newRow("domestic") << FormKind::Domestic;
    QTest::newRow("sepa") << FormKind::Sepa;
    QTest::newRow("debit") << FormKind::Debit;
}

// Today at start; a calendar to choose from; "dd.MM.yyyy" with the German
// format, which is also how the date goes into a record.
void TestEntryScreens::datePickers()
{
    QFETCH(FormKind, kind);
    QDateEdit *picker = form()->datePicker(kind);
    // An old date put in before the start, so that today's date can only come from the start
    // itself.
    picker->setDate(QDate(2001, 1, 1));
    QVERIFY(m_program->start(true));
    QCOMPARE(picker->date(), QDate::currentDate());
    QVERIFY(picker->calendarPopup());
    QCOMPARE(picker->displayFormat(), u"dd.MM.yyyy"_qs);

    // 29 cannot be a month, so a swapped order of day and month would show in the text.
    picker->setDate(QDate(2024, 2, 29));
    QCOMPARE(picker->text(), u"29.02.2024"_qs);
    QCOMPARE(form()->controlText(picker), u"29.02.2024"_qs);
}

void TestEntryScreens::printFont()
{
    const QFont initial = form()->printFont();
    // family() gives the name that was asked for, even where the system uses another font for it;
    // QFontInfo below gives the one really used.
    QCOMPARE(initial.family(), u"Arial"_qs);
    QVERIFY(initial.bold());
    QCOMPARE(initial.pointSize(), 11);
    // A font with the same metrics stands in for Arial where it is missing.
    const QString resolved = QFontInfo(initial).family();
    QVERIFY2(resolved == u"Arial" || resolved == u"Liberation Sans", qPrintable(resolved));

    ScriptedUser user;
    QFont offered;
    const QFont chosen(u"Liberation Serif"_qs, 14);
    // The dialog handler below captures this by reference, so setting it before a click decides
    // how the next dialog ends.
    int answer = QDialog::Rejected;
    user.onDialog = [&](QDialog &dialog) {
        // Any other dialog is turned down and leaves the offered font as it was.
        auto *fonts = qobject_cast<QFontDialog *>(&dialog);
        if (!fonts)
            return int(QDialog::Rejected);
        // Read before the next line puts the new choice in, so it is the font the dialog opened
        // with.
        offered = fonts->currentFont();
        fonts->setCurrentFont(chosen);
        return answer;
    };
    auto *button = form()->findChild<QPushButton *>(u"FontBtn"_qs);

    // The dialog is left with Rejected although another font was selected in it, so the print font
    // has to stay the initial one.
    button->click();
    // The dialog works with installed fonts, so it offers the substitute's name where Arial is
    // missing.
    QCOMPARE(offered.family(), resolved);
    QCOMPARE(offered.pointSize(), 11);
    QVERIFY(offered.bold());
    QCOMPARE(form()->printFont(), initial);

    answer = QDialog::Accepted;
    button->click();
    QCOMPARE(form()->printFont().family(), chosen.family());
    QCOMPARE(form()->printFont().pointSize(), 14);

    // Opened a third time, the dialog has to start from the font accepted before, not from the
    // initial one.
    answer = QDialog::Rejected;
    button->click();
    QCOMPARE(offered.family(), chosen.family());
    QCOMPARE(form()->printFont().family(), chosen.family());
}

// The Tab key's way through a tab, from `start`: each control (a date
// picker once for each of its parts) named by itself or the control it is
// part of.
QStringList tabOrderFrom(QWidget *start)
{
    start->setFocus();
    QStringList names;
    // A bound for the case that the focus never comes back to the start; the longer of the two
    // expected ways has 34 steps.
    for (int i = 0; i < 60; ++i) {
        QWidget *w = QApplication::focusWidget();
        // Back at the start the round is complete. The first step is excluded, because the focus
        // is on the start then as well.
        if (!w || (i > 0 && w == start))
            break;
        // Inner parts have no name or one of Qt's own, such as qt_spinbox_lineedit, so the way
        // goes up to the first parent with a name from the program. Each part that gets the focus
        // needs such a parent.
        while (w->objectName().isEmpty() || w->objectName().startsWith(u"qt_"_qs))
            w = w->parentWidget();
        names << w->objectName();
        // The key goes to the widget that really has the focus, since w may by now be a parent of
        // it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return names;
}

void TestEntryScreens::screenBuiltWhenItsTabIsShown_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("tabOrder");
    // DateEdit2 stands three times because Tab stops at day, month and year before it leaves the
    // picker.
    QTest::newRow("Lastschrift")
        << 3
        << (u"Edit11,Edit12,Edit13,ComboBox4,ComboBox3,RxSpinEdit2,BitBtnXP18,Edit14,Edit15,Edit16,Edit17,Edit18,"
            "Edit19,DateEdit2,DateEdit2,DateEdit2,BitBtnXP4,BitBtnXP5,DebitPreviewBtn,Edit21,BitBtnXP15,BitBtnXP11,"
            "BitBtnXP12,BitBtnXP13,BitBtnXP14,DebitPrintMarkedBtn,DebitPreviewMarkedBtn,DebitUnprintedMarkBtn,wwwBtn,"
            "ueberbtn,EndeBtn,PageControl1,PageControl1,ListView3"_qs)
               .split(u',');
    QTest::newRow("SEPA-Lastschrift")
        << 5
        << (u"DebtorEdit,DebtorIbanEdit,DebtorBicEdit,DebitAmountEdit,DebitPurpose1Edit,DebitPurpose2Edit,MandateEdit,"
            "MandateDateEdit,SequenceBox,SepaDebitNewBtn,SepaDebitSearchEdit,SepaDebitSearchBtn,SepaDebitAppendBtn,"
            "SepaDebitUpdateBtn,SepaDebitDeleteBtn,SepaDebitTakeOverBtn,SepaDebitTakePartBtn,LastschriftmandatBtn,"
            "VorabankuendigungBtn,AlteLastschriftenBtn,SepaDebitUnprintedMarkBtn,wwwBtn,ueberbtn,EndeBtn,PageControl1,"
            "PageControl1,ListView4"_qs)
               .split(u',');
}

// The screens of the two direct debit tabs are made when one of them is
// first shown. They then have what the start gave every screen (the date of
// the day, the German date format, the 27-character limit switched off),
// their handlers, and the place in the Tab key's order they have when made
// with the window: the screen from top to bottom, then the list's commands,
// the bottom bar, the tabs and the list.
void TestEntryScreens::screenBuiltWhenItsTabIsShown()
{
    QFETCH(int, tab);
    QFETCH(QStringList, tabOrder);
    // Replaces the program from init(). The new one is constructed first and the old one destroyed
    // on assignment, so for a moment both exist.
    m_program = std::make_unique<Program>(false);
    // Switched before the start and before the debit screens are shown, so they have to take over
    // a state that was set without them. The property is set by name, as control() returns a plain
    // QWidget.
    control(u"GrenzeCheck"_qs)->setProperty("checked", false); // the limit off at start
    QVERIFY(m_program->start(true));
    form()->findChild<QTabWidget *>(u"PageControl1"_qs)->setCurrentIndex(tab);

    // One field from each of the two debit tabs: whichever tab the row shows, both screens have to
    // exist afterwards.
    auto *debtor = control(u"DebtorEdit"_qs);
    auto *payer = qobject_cast<ui::TextField *>(control(u"Edit11"_qs));
    QVERIFY(debtor && payer);
    auto *picker = qobject_cast<QDateEdit *>(control(u"DateEdit2"_qs));
    QCOMPARE(picker->date(), QDate::currentDate());
    QCOMPARE(picker->displayFormat(), u"dd.MM.yyyy"_qs);
    // Compared with the SEPA screen's amount instead of a fixed text, so all of them have to
    // follow the same number format.
    for (const QString &amount : {u"RxSpinEdit2"_qs, u"DebitAmountEdit"_qs})
        QCOMPARE(shown(control(amount)), shown(control(u"RxSpinEdit1"_qs))); // "0,00" as on the SEPA screen
    // 0 stands for no limit. Switching the box on then has to reach a field made later than the
    // box, giving 27.
    QCOMPARE(payer->typingLimit(), 0);
    control(u"GrenzeCheck"_qs)->setProperty("checked", true);
    QCOMPARE(payer->typingLimit(), 27);
    qobject_cast<QLineEdit *>(control(u"Edit14"_qs))->setText(u"Miete"_qs);
    // Called by name, so the button needs no cast. The purpose line becoming empty shows that the
    // reset is connected on the late screen too.
    QMetaObject::invokeMethod(control(u"BitBtnXP4"_qs), "click");
    QCOMPARE(qobject_cast<QLineEdit *>(control(u"Edit14"_qs))->text(), QString());

    // The walk starts at the first name of the expected list, so that list has to begin with the
    // screen's first field.
    QCOMPARE(tabOrderFrom(control(tabOrder.first())), tabOrder);
}

// A menu entry that reads the direct debit screen before its tab was ever
// shown finds it made: the preview gets past the screen's amount to the
// form template, which this sandbox does not have.
void TestEntryScreens::debitScreenReadFromTheMenuFirst()
{
    m_program = std::make_unique<Program>(false);
    ScriptedUser user;
    QVERIFY(m_program->start(true));
    // No tab is selected before this, so the menu entry itself has to bring the debit screen into
    // being.
    form()->findChild<QAction *>(u"DruckvorschauLastschrift1"_qs)->trigger();
    // Exactly one message: a complaint about the amount before it, or a second one after it, would
    // fail here.
    QCOMPARE(user.questions.size(), std::size_t(1));
    QVERIFY2(user.questions[0].text.startsWith(u"Die Formularvorlage"_qs), qPrintable(user.questions[0].text));
    QVERIFY(control(u"Edit11"_qs));
    // The screen made this way also has its start values, not only its controls.
    QCOMPARE(shown(control(u"ComboBox3"_qs)), u"EUR"_qs);
}

// The test class is declared in this source file and not in a header, so its moc output has to be
// included after it.
QTEST_MAIN(TestEntryScreens)
#include "tst_entryscreens.moc"
