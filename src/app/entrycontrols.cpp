// The fields and buttons of the entry screens and their layout: each screen
// reads from top to bottom like its paper form, the first party (recipient
// or payer), the amount, the purpose, the second party and the date (the
// SEPA direct debit: the debtor, the amount, the purpose, the mandate),
// with the commands below. The controls of a screen are tables of data;
// its layout is a FormGrid read from top to bottom.
#include "entrycontrols.h"

#include "amountfield.h"
#include "datefield.h"
#include "formats.h"
#include "hintlabel.h"
#include "standardicon.h"
#include "tbitbtnxp.h"
#include "textfield.h"

#include "debitxml.h"

#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>
#include <type_traits>
#include <variant>

namespace app {
namespace {

// Background colours: who fills the field in.
enum class Shade { Plain, Recipient, Purpose, Sender, BankOnly };

// There is no default case, so the compiler can warn about a Shade added without a colour. Plain
// leaves the switch and yields an invalid QColor, which shade() does not reach because it returns
// before asking.
QColor colourOf(Shade shade)
{
    switch (shade) {
    case Shade::Recipient:
        return QColor(0xF0, 0xFB, 0xFF);
    case Shade::Purpose:
        return QToolTip::palette().color(QPalette::ToolTipBase);
    case Shade::Sender:
        return QColor(0xC0, 0xDC, 0xC0);
    case Shade::BankOnly:
        return QColor(0xF0, 0xCA, 0xA6);
    case Shade::Plain:
        break;
    }
    return {};
}

const QString kBankOnlyHint = QStringLiteral("Bei Formularen von Ihrer Bank nicht auszufüllen!!!");

QFont fieldFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

void shade(QWidget *field, Shade shade)
{
    if (shade == Shade::Plain)
        return;
    // Starts from a copy of the field's own palette, so that only Base is replaced and the text
    // and selection colours stay. This setColor covers the active, inactive and disabled groups
    // alike, so a disabled field keeps its shade.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, colourOf(shade));
    field->setPalette(palette);
}

// Field needs a constructor that takes just the parent, which then owns the widget. The name is
// read as Latin-1.
template <class Field>
Field *named(QWidget *parent, const char *name)
{
    auto *field = new Field(parent);
    field->setObjectName(QLatin1String(name));
    field->setFont(fieldFont());
    return field;
}

// `limit` in characters, 0 for none.
ui::TextField *textField(QWidget *parent, const char *name, int limit, Shade colour)
{
    auto *field = named<ui::TextField>(parent, name);
    field->setTypingLimit(limit);
    shade(field, colour);
    return field;
}

// A field that stays empty on the forms banks hand out.
template <class Field>
Field *bankOnly(Field *field)
{
    // Sets only the tool tip: the field stays editable, and its colour comes from its table entry.
    // Edit9, for example, is marked bank-only and yet has the Sender shade.
    field->setToolTip(kBankOnlyHint);
    return field;
}

// An editable combo box whose list only code fills: typing never adds to it.
// Making the box editable gives it a plain line edit with the box's inline
// completer; the text field that takes its place takes that completer over,
// so that the box does not make a second one.
QComboBox *comboBox(QWidget *parent, const char *name, int limit, Shade colour)
{
    auto *box = named<QComboBox>(parent, name);
    // Has to come before the code below: a box that is not editable has no line edit, and
    // lineEdit() would be null where its completer is read.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    auto *edit = new ui::TextField(box);
    edit->setTypingLimit(limit);
    if (QCompleter *completer = box->lineEdit()->completer()) {
        // The completer may belong to the line edit that setLineEdit() is about to delete. Without
        // the new parent it would be destroyed together with it, and the text field would lose its
        // completion.
        completer->setParent(edit);
        edit->setCompleter(completer);
    }
    box->setLineEdit(edit);
    shade(box, colour);
    return box;
}

ui::HintLabel *hintLabel(QWidget *parent, const char *name)
{
    auto *label = new ui::HintLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QComboBox *bankNameBox(QWidget *parent, const char *name)
{
    return comboBox(parent, name, 0, Shade::Recipient);
}

QComboBox *currencyBox(QWidget *parent, const char *name)
{
    QComboBox *box = comboBox(parent, name, 3, Shade::Plain);
    box->addItems({QStringLiteral("DEM"), QStringLiteral("EUR")});
    // Adding entries to an empty box selects the first one, which would be DEM; EUR at index 1 is
    // therefore chosen explicitly. Looking the index up by text keeps this right if the list is
    // reordered.
    box->setCurrentIndex(box->findText(QStringLiteral("EUR")));
    return box;
}

ui::AmountField *amountField(QWidget *parent, const char *name)
{
    return named<ui::AmountField>(parent, name);
}

// Made as a ui::DateField but returned as the QDateEdit its slot is declared with. It has the
// bank-only colour without the bank-only tool tip.
QDateEdit *dateField(QWidget *parent, const char *name)
{
    auto *picker = named<ui::DateField>(parent, name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(formats::shortDateFormat());
    shade(picker, Shade::BankOnly);
    return picker;
}

TBitBtnXP *button(QWidget *parent, const char *name, QStyle::StandardPixmap icon, const QString &caption)
{
    auto *b = new TBitBtnXP(ui::standardIcon(icon), caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

TBitBtnXP *discountButton(QWidget *parent, const char *name)
{
    return button(parent, name, QStyle::SP_ArrowDown, QStringLiteral("Skonto"));
}

TBitBtnXP *newButton(QWidget *parent, const char *name)
{
    return button(parent, name, QStyle::SP_FileIcon, QStringLiteral("&Neu"));
}

TBitBtnXP *printButton(QWidget *parent, const char *name)
{
    return button(parent, name, QStyle::SP_DialogApplyButton, QStringLiteral("D&rucken"));
}

// Shows the page "D&rucken" would print, without printing it.
TBitBtnXP *previewButton(QWidget *parent, const char *name)
{
    return button(parent, name, QStyle::SP_FileDialogContentsView, QStringLiteral("Druckvorschau..."));
}

// The form: each field with its caption above it, on a grid of four equal
// columns. A line holds one field across all four columns or several
// narrower ones; a gap separates the parts of the form.
class FormGrid {
public:
    // The grid starts without a parent; addLayout() hands it to `layout`, which owns it from then
    // on. The FormGrid itself is only a cursor for building and can go out of scope while the grid
    // stays on the screen.
    explicit FormGrid(QVBoxLayout *layout)
        : m_grid(new QGridLayout)
    {
        m_grid->setHorizontalSpacing(10);
        m_grid->setVerticalSpacing(1);
        for (int column = 0; column < 4; ++column)
            m_grid->setColumnStretch(column, 1);
        layout->addLayout(m_grid);
    }

    // Puts the caption in row m_row and the field in the row below without moving on, so further
    // calls fill the same line until nextLine(). Column plus span must not pass 4: an IBAN line
    // uses column 0 with span 3 and column 3 with span 1. The field must already exist.
    FormGrid &field(const QString &caption, QWidget *field, int column, int span, bool bold = false)
    {
        auto *label = new QLabel(caption, field->parentWidget());
        label->setBuddy(field);
        if (bold) {
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
        }
        m_grid->addWidget(label, m_row, column, 1, span, Qt::AlignBottom);
        m_grid->addWidget(field, m_row + 1, column, 1, span);
        // hint() works on this label, so it has to follow its field() call before the next one.
        m_caption = label;
        return *this;
    }

    // A hint in the caption row of the last field, after its caption, in
    // whatever width the caption leaves.
    FormGrid &hint(ui::HintLabel *hint)
    {
        // Swaps the caption's cell for a row holding caption and hint. It needs a preceding
        // field() call and works once per caption: afterwards the label sits in the inner row,
        // where indexOf() on the grid no longer finds it.
        const int index = m_grid->indexOf(m_caption);
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        m_grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        // takeAt() passes ownership of the layout item to the caller. Deleting it frees only the
        // item; the label itself remains a child of the area and is put into the new row.
        delete m_grid->takeAt(index);
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        line->addWidget(m_caption, 0, Qt::AlignBottom);
        line->addWidget(hint, 1, Qt::AlignBottom);
        m_grid->addLayout(line, row, column, rowSpan, columnSpan);
        return *this;
    }

    // A widget in the field row without a caption, such as a button.
    FormGrid &widget(QWidget *widget, int column, int span)
    {
        // m_row + 1 is the field row, so the widget lines up with the fields rather than with
        // their captions; the left alignment keeps it at its own width instead of stretching it
        // across the span.
        m_grid->addWidget(widget, m_row + 1, column, 1, span, Qt::AlignLeft);
        return *this;
    }

    FormGrid &nextLine()
    {
        // A line takes three rows: captions, fields and a spacer at least 4 pixels high. From
        // m_row 0, the captions are in row 0, the fields in row 1, the spacer in row 2, and the
        // next line starts at row 3.
        m_row += 2;
        m_grid->setRowMinimumHeight(m_row, 4);
        ++m_row;
        return *this;
    }

    FormGrid &gap()
    {
        // Belongs after nextLine(); in the middle of a line it would move m_row onto the field
        // row. After a first line, nextLine().gap() leaves row 2 as spacer and row 3 as gap, and
        // the next captions go into row 4.
        m_grid->setRowMinimumHeight(m_row, 12);
        ++m_row;
        return *this;
    }

private:
    QGridLayout *m_grid;
    QLabel *m_caption = nullptr;
    // Caption row of the line being filled; its fields are in the row after it.
    int m_row = 0;
};

// Giving `area` to the constructor installs the layout on it. A widget takes just one layout, so a
// screen is built once, on an area that has none yet.
QVBoxLayout *screenLayout(QWidget *area)
{
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 8, 0);
    return layout;
}

// The commands below the form: `left` on a row of its own, `right` on the
// right of the last row, in the order given. Returns that row, so that
// further commands can go in.
QHBoxLayout *addCommands(QVBoxLayout *layout, QWidget *left, std::initializer_list<TBitBtnXP *> right)
{
    layout->addStretch();
    // A wide command of its own gets a row of its own above the others, so
    // that the screen stays narrow enough for a small screen.
    if (left) {
        auto *first = new QHBoxLayout;
        first->addWidget(left);
        first->addStretch();
        layout->addSpacing(8);
        layout->addLayout(first);
    }
    auto *row = new QHBoxLayout;
    // The stretch comes before the buttons and pushes them to the right; widgets added later to
    // the returned row end up to the right of them.
    row->addStretch();
    for (TBitBtnXP *button : right)
        row->addWidget(button);
    layout->addSpacing(8);
    layout->addLayout(row);
    return row;
}

// The controls of a screen as data, in the order they are made (which is
// the order the tab key walks): what each is, where it goes in
// EntryControls, its design name and how it looks. A screen makes its
// controls from its table, then lays them out with FormGrid.
enum class Kind { Text, BankName, Currency, Amount, Date, Hint, Discount, New, Print, Preview };
using Slot = std::variant<ui::TextField *EntryControls::*, QComboBox *EntryControls::*,
                          ui::AmountField *EntryControls::*, QDateEdit *EntryControls::*,
                          ui::HintLabel *EntryControls::*, TBitBtnXP *EntryControls::*>;
// make() reads limit, shade and bankOnly for Kind::Text only. The other kinds get their looks from
// their own functions, so setting these members in such an entry has no effect.
struct Control {
    Kind kind;
    Slot slot;
    const char *name;
    int limit = 0; // characters of a text field, 0 for none
    Shade shade = Shade::Plain;
    bool bankOnly = false; // stays empty on the forms banks hand out
};

QWidget *make(QWidget *area, const Control &c)
{
    switch (c.kind) {
    case Kind::Text: {
        ui::TextField *field = textField(area, c.name, c.limit, c.shade);
        return c.bankOnly ? bankOnly(field) : field;
    }
    case Kind::BankName:
        return bankNameBox(area, c.name);
    case Kind::Currency:
        return currencyBox(area, c.name);
    case Kind::Amount:
        return amountField(area, c.name);
    case Kind::Date:
        return dateField(area, c.name);
    case Kind::Hint:
        return hintLabel(area, c.name);
    case Kind::Discount:
        return discountButton(area, c.name);
    case Kind::New:
        return newButton(area, c.name);
    case Kind::Print:
        return printButton(area, c.name);
    case Kind::Preview:
        // Leaving the switch here instead of returning gives the function a return on every path
        // without a default case. A Kind added without a case of its own would also arrive at the
        // preview button.
        break;
    }
    return previewButton(area, c.name);
}

void makeControls(QWidget *area, EntryControls &controls, std::initializer_list<Control> table)
{
    for (const Control &c : table) {
        QWidget *widget = make(area, c);
        // Visiting the member pointer recovers the widget type of the slot, to which the widget
        // from make() is cast. Kind and slot have to agree: a Text entry with a combo box slot
        // would give null here. The cast cannot tell apart kinds that share a slot type, such as
        // BankName and Currency.
        std::visit(
            [&](auto slot) {
                using Widget = std::remove_reference_t<decltype(*(controls.*slot))>;
                auto *typed = dynamic_cast<Widget *>(widget);
                Q_ASSERT(typed); // the table names a slot of the kind it makes
                controls.*slot = typed;
            },
            c.slot);
    }
}

using C = EntryControls;

const QString kRecipientCaption = QStringLiteral("Empfänger: Name, Vorname/Firma ");
const QString kBankNameCaption = QStringLiteral("Kreditinstitut");
const QString kCurrencyCaption = QStringLiteral("Währung (EUR/DEM etc.)");
const QString kAmountCaption = QStringLiteral("Betrag");
// The 27 in this caption and the next repeats the limit of the purpose fields in the tables; they
// have to change together. The SEPA direct debit allows 70 and has captions of its own.
const QString kPurpose1Caption = QStringLiteral("Verwendungszweck (nur für Empfänger) - Maximal 27 Stellen");
const QString kPurpose2Caption = QStringLiteral("noch Verwendungszweck - Maximal 27 Stellen");
const QString kSenderCaption = QStringLiteral("Auftraggeber");
const QString kSenderAccountCaption = QStringLiteral("Kontonummer des Auftraggebers");
const QString kSenderBankCodeCaption = QStringLiteral("Bankleitzahl des Auftraggebers");
const QString kSenderBankNameCaption = QStringLiteral("Kreditinstitut des Auftraggebers");
const QString kDateCaption = QStringLiteral("Datum:");

// The characters of a mandate reference, as banks take them in a file.
const QRegularExpression kMandateCharacters(QStringLiteral("[A-Za-z0-9 /?:().,'+-]{0,35}"));

} // namespace

// Null when the box has no line edit or has one of another class: the boxes from comboBox() give
// their text field, while SequenceBox, which is not editable, gives null. The box itself must not
// be null.
ui::TextField *comboTextField(const QComboBox *box)
{
    return qobject_cast<ui::TextField *>(box->lineEdit());
}

// The controls are made first, because the layout reads their pointers from `c`. The order of
// making sets the tab order, while the FormGrid calls set the places on the screen.
void buildDomesticScreen(QWidget *area, EntryControls &c)
{
    makeControls(area, c,
                 {{Kind::Text, &C::EmpfED, "EmpfED", 27, Shade::Recipient},
                  {Kind::Text, &C::KontoED, "KontoED", 11, Shade::Recipient},
                  {Kind::Text, &C::BankED, "BankED", 8, Shade::Recipient},
                  {Kind::BankName, &C::KreditED, "KreditED"},
                  {Kind::Currency, &C::WaehrED, "WaehrED"},
                  {Kind::Amount, &C::PreisED, "PreisED"},
                  {Kind::Discount, &C::BitBtnXP16, "BitBtnXP16"},
                  {Kind::Text, &C::Zweck1Ed, "Zweck1Ed", 27, Shade::Purpose},
                  {Kind::Text, &C::Zweck2ED, "Zweck2ED", 27, Shade::Purpose},
                  {Kind::Text, &C::AuftragED, "AuftragED", 27, Shade::Sender},
                  {Kind::Text, &C::Konto2ED, "Konto2ED", 11, Shade::Sender},
                  {Kind::Text, &C::BLZ2ED, "BLZ2ED", 8, Shade::BankOnly, true},
                  {Kind::Text, &C::Kredit2Ed, "Kredit2Ed", 27, Shade::BankOnly, true},
                  {Kind::Date, &C::DateEd, "DateEd"}});
    // No Kind describes this button with its own icon and caption, so it is made by hand between
    // two tables. That puts it after the date and before "Neu" in the tab order.
    c.CreateIBANBtn = button(area, "CreateIBANBtn", QStyle::SP_ArrowRight,
                             QStringLiteral("Empfänger in IBAN umwandeln und in EU Überw. übernehmen..."));
    makeControls(area, c,
                 {{Kind::New, &C::NewBtn, "NewBtn"},
                  {Kind::Print, &C::PrintBtn, "PrintBtn"},
                  {Kind::Preview, &C::PreviewBtn, "PreviewBtn"},
                  {Kind::Hint, &C::KontoEDHint, "KontoEDHint"},
                  {Kind::Hint, &C::Konto2EDHint, "Konto2EDHint"}});

    QVBoxLayout *layout = screenLayout(area);
    FormGrid form(layout);
    form.field(kRecipientCaption, c.EmpfED, 0, 4, true).nextLine();
    // hint() attaches to the latest caption, so KontoEDHint appears beside "Bankleitzahl" and not
    // beside the account number.
    form.field(QStringLiteral("Kontonummer des Empfängers"), c.KontoED, 0, 2)
        .field(QStringLiteral("Bankleitzahl"), c.BankED, 2, 2)
        .hint(c.KontoEDHint)
        .nextLine();
    form.field(kBankNameCaption, c.KreditED, 0, 4).nextLine().gap();
    form.field(kCurrencyCaption, c.WaehrED, 0, 1).field(kAmountCaption, c.PreisED, 1, 1).widget(c.BitBtnXP16, 2, 1);
    form.nextLine().gap();
    form.field(kPurpose1Caption, c.Zweck1Ed, 0, 4).nextLine();
    form.field(kPurpose2Caption, c.Zweck2ED, 0, 4).nextLine().gap();
    form.field(kSenderCaption, c.AuftragED, 0, 4, true).nextLine();
    form.field(kSenderAccountCaption, c.Konto2ED, 0, 2)
        .field(kSenderBankCodeCaption, c.BLZ2ED, 2, 2)
        .hint(c.Konto2EDHint)
        .nextLine();
    form.field(kSenderBankNameCaption, c.Kredit2Ed, 0, 3).field(kDateCaption, c.DateEd, 3, 1);
    addCommands(layout, c.CreateIBANBtn, {c.NewBtn, c.PreviewBtn, c.PrintBtn});
}

void buildSepaScreen(QWidget *area, EntryControls &c)
{
    // 34 characters are the longest IBAN the standard allows, and 11 the longest BIC.
    makeControls(area, c,
                 {{Kind::Text, &C::Edit2, "Edit2", 27, Shade::Recipient},
                  {Kind::Text, &C::Edit3, "Edit3", 34, Shade::Recipient},
                  {Kind::Text, &C::Edit4, "Edit4", 11, Shade::Recipient},
                  {Kind::Currency, &C::ComboBox1, "ComboBox1"},
                  {Kind::Amount, &C::RxSpinEdit1, "RxSpinEdit1"},
                  {Kind::Discount, &C::BitBtnXP17, "BitBtnXP17"},
                  {Kind::Text, &C::Edit5, "Edit5", 27, Shade::Purpose},
                  {Kind::Text, &C::Edit6, "Edit6", 27, Shade::Purpose},
                  {Kind::Text, &C::Edit7, "Edit7", 27, Shade::Sender},
                  {Kind::Text, &C::IBANAufED, "IBANAufED", 27, Shade::Sender},
                  {Kind::Text, &C::Edit22, "Edit22", 12, Shade::Sender},
                  {Kind::Text, &C::Edit23, "Edit23", 12, Shade::Sender},
                  {Kind::Text, &C::Edit9, "Edit9", 8, Shade::Sender, true},
                  {Kind::Text, &C::Edit8, "Edit8", 12, Shade::Sender},
                  {Kind::Text, &C::Edit10, "Edit10", 27, Shade::BankOnly, true},
                  {Kind::Text, &C::Edit24, "Edit24", 11, Shade::BankOnly, true},
                  {Kind::Date, &C::DateEdit1, "DateEdit1"},
                  {Kind::New, &C::BitBtnXP2, "BitBtnXP2"},
                  {Kind::Print, &C::BitBtnXP3, "BitBtnXP3"},
                  {Kind::Preview, &C::SepaPreviewBtn, "SepaPreviewBtn"},
                  {Kind::Hint, &C::Edit3Hint, "Edit3Hint"},
                  {Kind::Hint, &C::IBANAufEDHint, "IBANAufEDHint"},
                  {Kind::Hint, &C::Edit4Hint, "Edit4Hint"},
                  {Kind::Hint, &C::Edit24Hint, "Edit24Hint"}});

    QVBoxLayout *layout = screenLayout(area);
    FormGrid form(layout);
    form.field(kRecipientCaption, c.Edit2, 0, 4, true).nextLine();
    form.field(QStringLiteral("IBAN des Empfängers"), c.Edit3, 0, 3)
        .hint(c.Edit3Hint)
        .field(QStringLiteral("BIC (Swift-Code) "), c.Edit4, 3, 1)
        .hint(c.Edit4Hint)
        .nextLine()
        .gap();
    form.field(kCurrencyCaption, c.ComboBox1, 0, 1).field(kAmountCaption, c.RxSpinEdit1, 1, 1);
    form.widget(c.BitBtnXP17, 2, 1).nextLine().gap();
    form.field(kPurpose1Caption, c.Edit5, 0, 4).nextLine();
    form.field(kPurpose2Caption, c.Edit6, 0, 4).nextLine().gap();
    form.field(kSenderCaption, c.Edit7, 0, 4, true).nextLine();
    form.field(QStringLiteral("Auftraggeber komplette IBAN:"), c.IBANAufED, 0, 4).hint(c.IBANAufEDHint).nextLine();
    form.field(QStringLiteral("Ländercode IBAN:"), c.Edit22, 0, 1)
        .field(QStringLiteral("Prüfziffern IBAN:"), c.Edit23, 1, 1)
        .field(kSenderBankCodeCaption, c.Edit9, 2, 1)
        .field(kSenderAccountCaption, c.Edit8, 3, 1)
        .nextLine();
    // The spans 2, 1 and 1 fill the four columns. Edit24Hint has to come before the date field, or
    // it would land beside the date.
    form.field(kSenderBankNameCaption, c.Edit10, 0, 2)
        .field(QStringLiteral("BIC des Auftraggebers:"), c.Edit24, 2, 1)
        .hint(c.Edit24Hint)
        .field(kDateCaption, c.DateEdit1, 3, 1);
    addCommands(layout, nullptr, {c.BitBtnXP2, c.SepaPreviewBtn, c.BitBtnXP3});
}

void buildDebitScreen(QWidget *area, EntryControls &c)
{
    // The limits are those of the domestic screen. The shades go by position on the form: the
    // payer, as first party, has the Recipient shade and the payee the Sender shade.
    makeControls(area, c,
                 {{Kind::Text, &C::Edit11, "Edit11", 27, Shade::Recipient},
                  {Kind::Text, &C::Edit12, "Edit12", 11, Shade::Recipient},
                  {Kind::Text, &C::Edit13, "Edit13", 8, Shade::Recipient},
                  {Kind::BankName, &C::ComboBox4, "ComboBox4"},
                  {Kind::Currency, &C::ComboBox3, "ComboBox3"},
                  {Kind::Amount, &C::RxSpinEdit2, "RxSpinEdit2"},
                  {Kind::Discount, &C::BitBtnXP18, "BitBtnXP18"},
                  {Kind::Text, &C::Edit14, "Edit14", 27, Shade::Purpose},
                  {Kind::Text, &C::Edit15, "Edit15", 27, Shade::Purpose},
                  {Kind::Text, &C::Edit16, "Edit16", 27, Shade::Sender},
                  {Kind::Text, &C::Edit17, "Edit17", 11, Shade::Sender},
                  {Kind::Text, &C::Edit18, "Edit18", 8, Shade::BankOnly, true},
                  {Kind::Text, &C::Edit19, "Edit19", 27, Shade::BankOnly, true},
                  {Kind::Date, &C::DateEdit2, "DateEdit2"},
                  {Kind::New, &C::BitBtnXP4, "BitBtnXP4"},
                  {Kind::Print, &C::BitBtnXP5, "BitBtnXP5"},
                  {Kind::Preview, &C::DebitPreviewBtn, "DebitPreviewBtn"},
                  {Kind::Hint, &C::Edit12Hint, "Edit12Hint"},
                  {Kind::Hint, &C::Edit17Hint, "Edit17Hint"}});

    QVBoxLayout *layout = screenLayout(area);
    FormGrid form(layout);
    form.field(QStringLiteral("Zahlungspflichtiger: Name, Vorname/Firma "), c.Edit11, 0, 4, true).nextLine();
    form.field(QStringLiteral("Kontonummer des Zahlungspfl."), c.Edit12, 0, 2)
        .field(QStringLiteral("Bankleitzahl"), c.Edit13, 2, 2)
        .hint(c.Edit12Hint)
        .nextLine();
    form.field(kBankNameCaption, c.ComboBox4, 0, 4).nextLine().gap();
    form.field(kCurrencyCaption, c.ComboBox3, 0, 1).field(kAmountCaption, c.RxSpinEdit2, 1, 1);
    form.widget(c.BitBtnXP18, 2, 1).nextLine().gap();
    form.field(kPurpose1Caption, c.Edit14, 0, 4).nextLine();
    form.field(kPurpose2Caption, c.Edit15, 0, 4).nextLine().gap();
    form.field(QStringLiteral("Zahlungsempfänger"), c.Edit16, 0, 4, true).nextLine();
    form.field(QStringLiteral("Kontonummer des Zahlungsempf."), c.Edit17, 0, 2)
        .field(QStringLiteral("Bankleitzahl des Zahlungsempf."), c.Edit18, 2, 2)
        .hint(c.Edit17Hint)
        .nextLine();
    form.field(QStringLiteral("Kreditinstitut des Zahlungsempfängers"), c.Edit19, 0, 3)
        .field(kDateCaption, c.DateEdit2, 3, 1);
    addCommands(layout, nullptr, {c.BitBtnXP4, c.DebitPreviewBtn, c.BitBtnXP5});
}

// The SEPA direct debit: the lengths are those of the record and of the
// direct debit file (names and purpose lines 70 characters each), so the
// 27-character rule of the paper forms does not apply.
void buildSepaDebitScreen(QWidget *area, EntryControls &c)
{
    // There is no currency box; the caption of the amount says EUR instead.
    makeControls(area, c,
                 {{Kind::Text, &C::DebtorEdit, "DebtorEdit", 70, Shade::Recipient},
                  {Kind::Text, &C::DebtorIbanEdit, "DebtorIbanEdit", 34, Shade::Recipient},
                  {Kind::Text, &C::DebtorBicEdit, "DebtorBicEdit", 11, Shade::Recipient},
                  {Kind::Amount, &C::DebitAmountEdit, "DebitAmountEdit"},
                  {Kind::Text, &C::DebitPurpose1Edit, "DebitPurpose1Edit", 70, Shade::Purpose},
                  {Kind::Text, &C::DebitPurpose2Edit, "DebitPurpose2Edit", 70, Shade::Purpose},
                  {Kind::Text, &C::MandateEdit, "MandateEdit", 35, Shade::Sender},
                  {Kind::Text, &C::MandateDateEdit, "MandateDateEdit", 10, Shade::Sender}});
    // The expression has to match the whole text, so a character outside the list, such as an
    // umlaut, cannot be typed. Empty text is acceptable to it, as the count starts at 0. The edit
    // owns the validator.
    c.MandateEdit->setValidator(new QRegularExpressionValidator(kMandateCharacters, c.MandateEdit));
    // Lists the characters and the length that kMandateCharacters allows; the two have to be
    // changed together.
    c.MandateEdit->setToolTip(QStringLiteral("Bis zu 35 Zeichen: A-Z, a-z, 0-9, Leerzeichen und / ? : ( ) . , ' + -"));
    c.MandateDateEdit->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    // Made by hand because the choice is fixed: this box is not editable, unlike those from
    // comboBox(). Its place here puts it after the mandate date in the tab order.
    c.SequenceBox = named<QComboBox>(area, "SequenceBox");
    // The caption is shown and the code is kept as the entry's data, so the code is read with
    // currentData(), not currentText(). FRST, the first one added, is selected at the start.
    for (const char *code : {"FRST", "RCUR", "OOFF", "FNAL"})
        c.SequenceBox->addItem(sepa::sequenceCaption(QString::fromLatin1(code)), QString::fromLatin1(code));
    shade(c.SequenceBox, Shade::Sender);
    makeControls(area, c,
                 {{Kind::New, &C::SepaDebitNewBtn, "SepaDebitNewBtn"},
                  {Kind::Hint, &C::DebtorIbanEditHint, "DebtorIbanEditHint"},
                  {Kind::Hint, &C::DebtorBicEditHint, "DebtorBicEditHint"},
                  {Kind::Hint, &C::MandateDateEditHint, "MandateDateEditHint"}});

    QVBoxLayout *layout = screenLayout(area);
    FormGrid form(layout);
    form.field(QStringLiteral("Zahlungspflichtiger: Name, Vorname/Firma "), c.DebtorEdit, 0, 4, true).nextLine();
    form.field(QStringLiteral("IBAN des Zahlungspflichtigen"), c.DebtorIbanEdit, 0, 3)
        .hint(c.DebtorIbanEditHint)
        .field(QStringLiteral("BIC (freiwillig)"), c.DebtorBicEdit, 3, 1)
        .hint(c.DebtorBicEditHint)
        .nextLine()
        .gap();
    form.field(kAmountCaption + QStringLiteral(" (EUR)"), c.DebitAmountEdit, 0, 1).nextLine().gap();
    form.field(QStringLiteral("Verwendungszweck"), c.DebitPurpose1Edit, 0, 4).nextLine();
    form.field(QStringLiteral("noch Verwendungszweck"), c.DebitPurpose2Edit, 0, 4).nextLine().gap();
    form.field(QStringLiteral("Mandatsreferenz"), c.MandateEdit, 0, 2, true)
        .field(QStringLiteral("Datum der Unterschrift"), c.MandateDateEdit, 2, 2)
        .hint(c.MandateDateEditHint)
        .nextLine();
    form.field(QStringLiteral("Lastschriftart"), c.SequenceBox, 0, 1);
    // The row is kept in `c` after the build, so more commands can be added to the right of "Neu".
    c.SepaDebitCommands = addCommands(layout, nullptr, {c.SepaDebitNewBtn});
}

} // namespace app
