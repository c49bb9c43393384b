// The fields and buttons of the three entry screens and their layout: each
// screen reads from top to bottom like its paper form, the first party
// (recipient or payer), the amount, the purpose, the second party and the
// date, with the commands below.
#include "entrycontrols.h"

#include "amountfield.h"
#include "datefield.h"
#include "formats.h"
#include "hintlabel.h"
#include "standardicon.h"
#include "tbitbtnxp.h"
#include "textfield.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

namespace app {
namespace {

// Background colours: who fills the field in.
enum class Shade { Plain, Recipient, Purpose, Sender, BankOnly };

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
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, colourOf(shade));
    field->setPalette(palette);
}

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
    field->setToolTip(kBankOnlyHint);
    return field;
}

// An editable combo box whose list only code fills: typing never adds to it.
QComboBox *comboBox(QWidget *parent, const char *name, int limit, Shade colour)
{
    auto *box = named<QComboBox>(parent, name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    auto *edit = new ui::TextField(box);
    edit->setTypingLimit(limit);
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
    box->setCurrentIndex(box->findText(QStringLiteral("EUR")));
    return box;
}

ui::AmountField *amountField(QWidget *parent, const char *name)
{
    return named<ui::AmountField>(parent, name);
}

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
    explicit FormGrid(QVBoxLayout *layout)
        : m_grid(new QGridLayout)
    {
        m_grid->setHorizontalSpacing(10);
        m_grid->setVerticalSpacing(1);
        for (int column = 0; column < 4; ++column)
            m_grid->setColumnStretch(column, 1);
        layout->addLayout(m_grid);
    }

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
        m_caption = label;
        return *this;
    }

    // A hint in the caption row of the last field, after its caption, in
    // whatever width the caption leaves.
    FormGrid &hint(ui::HintLabel *hint)
    {
        const int index = m_grid->indexOf(m_caption);
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        m_grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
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
        m_grid->addWidget(widget, m_row + 1, column, 1, span, Qt::AlignLeft);
        return *this;
    }

    FormGrid &nextLine()
    {
        m_row += 2;
        m_grid->setRowMinimumHeight(m_row, 4);
        ++m_row;
        return *this;
    }

    FormGrid &gap()
    {
        m_grid->setRowMinimumHeight(m_row, 12);
        ++m_row;
        return *this;
    }

private:
    QGridLayout *m_grid;
    QLabel *m_caption = nullptr;
    int m_row = 0;
};

QVBoxLayout *screenLayout(QWidget *area)
{
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 8, 0);
    return layout;
}

// The commands below the form: `left` on the left, reset and print on the
// right.
void addCommands(QVBoxLayout *layout, QWidget *left, TBitBtnXP *reset, TBitBtnXP *preview,
                 TBitBtnXP *print)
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
    row->addStretch();
    row->addWidget(reset);
    row->addWidget(preview);
    row->addWidget(print);
    layout->addSpacing(8);
    layout->addLayout(row);
}

const QString kRecipientCaption = QStringLiteral("Empfänger: Name, Vorname/Firma ");
const QString kBankNameCaption = QStringLiteral("Kreditinstitut");
const QString kCurrencyCaption = QStringLiteral("Währung (EUR/DEM etc.)");
const QString kAmountCaption = QStringLiteral("Betrag");
const QString kPurpose1Caption = QStringLiteral("Verwendungszweck (nur für Empfänger) - Maximal 27 Stellen");
const QString kPurpose2Caption = QStringLiteral("noch Verwendungszweck - Maximal 27 Stellen");
const QString kSenderCaption = QStringLiteral("Auftraggeber");
const QString kSenderAccountCaption = QStringLiteral("Kontonummer des Auftraggebers");
const QString kSenderBankCodeCaption = QStringLiteral("Bankleitzahl des Auftraggebers");
const QString kSenderBankNameCaption = QStringLiteral("Kreditinstitut des Auftraggebers");
const QString kDateCaption = QStringLiteral("Datum:");

} // namespace

ui::TextField *comboTextField(const QComboBox *box)
{
    return qobject_cast<ui::TextField *>(box->lineEdit());
}

void buildDomesticScreen(QWidget *area, EntryControls &c)
{
    c.EmpfED = textField(area, "EmpfED", 27, Shade::Recipient);
    c.KontoED = textField(area, "KontoED", 11, Shade::Recipient);
    c.BankED = textField(area, "BankED", 8, Shade::Recipient);
    c.KreditED = bankNameBox(area, "KreditED");
    c.WaehrED = currencyBox(area, "WaehrED");
    c.PreisED = amountField(area, "PreisED");
    c.BitBtnXP16 = discountButton(area, "BitBtnXP16");
    c.Zweck1Ed = textField(area, "Zweck1Ed", 27, Shade::Purpose);
    c.Zweck2ED = textField(area, "Zweck2ED", 27, Shade::Purpose);
    c.AuftragED = textField(area, "AuftragED", 27, Shade::Sender);
    c.Konto2ED = textField(area, "Konto2ED", 11, Shade::Sender);
    c.BLZ2ED = bankOnly(textField(area, "BLZ2ED", 8, Shade::BankOnly));
    c.Kredit2Ed = bankOnly(textField(area, "Kredit2Ed", 27, Shade::BankOnly));
    c.DateEd = dateField(area, "DateEd");
    c.CreateIBANBtn = button(area, "CreateIBANBtn", QStyle::SP_ArrowRight,
                             QStringLiteral("Empfänger in IBAN umwandeln und in EU Überw. übernehmen..."));
    c.NewBtn = newButton(area, "NewBtn");
    c.PrintBtn = printButton(area, "PrintBtn");
    c.PreviewBtn = previewButton(area, "PreviewBtn");
    c.KontoEDHint = hintLabel(area, "KontoEDHint");
    c.Konto2EDHint = hintLabel(area, "Konto2EDHint");

    QVBoxLayout *layout = screenLayout(area);
    FormGrid form(layout);
    form.field(kRecipientCaption, c.EmpfED, 0, 4, true).nextLine();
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
    addCommands(layout, c.CreateIBANBtn, c.NewBtn, c.PreviewBtn, c.PrintBtn);
}

void buildSepaScreen(QWidget *area, EntryControls &c)
{
    c.Edit2 = textField(area, "Edit2", 27, Shade::Recipient);
    c.Edit3 = textField(area, "Edit3", 34, Shade::Recipient);
    c.Edit4 = textField(area, "Edit4", 11, Shade::Recipient);
    c.ComboBox1 = currencyBox(area, "ComboBox1");
    c.RxSpinEdit1 = amountField(area, "RxSpinEdit1");
    c.BitBtnXP17 = discountButton(area, "BitBtnXP17");
    c.Edit5 = textField(area, "Edit5", 27, Shade::Purpose);
    c.Edit6 = textField(area, "Edit6", 27, Shade::Purpose);
    c.Edit7 = textField(area, "Edit7", 27, Shade::Sender);
    c.IBANAufED = textField(area, "IBANAufED", 27, Shade::Sender);
    c.Edit22 = textField(area, "Edit22", 12, Shade::Sender);
    c.Edit23 = textField(area, "Edit23", 12, Shade::Sender);
    c.Edit9 = bankOnly(textField(area, "Edit9", 8, Shade::Sender));
    c.Edit8 = textField(area, "Edit8", 12, Shade::Sender);
    c.Edit10 = bankOnly(textField(area, "Edit10", 27, Shade::BankOnly));
    c.Edit24 = bankOnly(textField(area, "Edit24", 11, Shade::BankOnly));
    c.DateEdit1 = dateField(area, "DateEdit1");
    c.BitBtnXP2 = newButton(area, "BitBtnXP2");
    c.BitBtnXP3 = printButton(area, "BitBtnXP3");
    c.SepaPreviewBtn = previewButton(area, "SepaPreviewBtn");
    c.Edit3Hint = hintLabel(area, "Edit3Hint");
    c.IBANAufEDHint = hintLabel(area, "IBANAufEDHint");
    c.Edit4Hint = hintLabel(area, "Edit4Hint");
    c.Edit24Hint = hintLabel(area, "Edit24Hint");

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
    form.field(kSenderBankNameCaption, c.Edit10, 0, 2)
        .field(QStringLiteral("BIC des Auftraggebers:"), c.Edit24, 2, 1)
        .hint(c.Edit24Hint)
        .field(kDateCaption, c.DateEdit1, 3, 1);
    addCommands(layout, nullptr, c.BitBtnXP2, c.SepaPreviewBtn, c.BitBtnXP3);
}

void buildDebitScreen(QWidget *area, EntryControls &c)
{
    c.Edit11 = textField(area, "Edit11", 27, Shade::Recipient);
    c.Edit12 = textField(area, "Edit12", 11, Shade::Recipient);
    c.Edit13 = textField(area, "Edit13", 8, Shade::Recipient);
    c.ComboBox4 = bankNameBox(area, "ComboBox4");
    c.ComboBox3 = currencyBox(area, "ComboBox3");
    c.RxSpinEdit2 = amountField(area, "RxSpinEdit2");
    c.BitBtnXP18 = discountButton(area, "BitBtnXP18");
    c.Edit14 = textField(area, "Edit14", 27, Shade::Purpose);
    c.Edit15 = textField(area, "Edit15", 27, Shade::Purpose);
    c.Edit16 = textField(area, "Edit16", 27, Shade::Sender);
    c.Edit17 = textField(area, "Edit17", 11, Shade::Sender);
    c.Edit18 = bankOnly(textField(area, "Edit18", 8, Shade::BankOnly));
    c.Edit19 = bankOnly(textField(area, "Edit19", 27, Shade::BankOnly));
    c.DateEdit2 = dateField(area, "DateEdit2");
    c.BitBtnXP4 = newButton(area, "BitBtnXP4");
    c.BitBtnXP5 = printButton(area, "BitBtnXP5");
    c.DebitPreviewBtn = previewButton(area, "DebitPreviewBtn");
    c.Edit12Hint = hintLabel(area, "Edit12Hint");
    c.Edit17Hint = hintLabel(area, "Edit17Hint");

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
    addCommands(layout, nullptr, c.BitBtnXP4, c.DebitPreviewBtn, c.BitBtnXP5);
}

} // namespace app
