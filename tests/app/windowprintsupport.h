// Support for the window tests that print: printed PDF pages read back with
// the poppler tools (words with their places in millimetres, the pictures
// placed, the page rendered to pixels), the print dialog pointed at a PDF
// file, and the windows of one run whose record files carry offset tables
// that all differ from each other.
#pragma once

#include "apptestsupport.h"
#include "cp1252.h"
#include "formats.h"
#include "qtprintdevice.h"
#include "recordfiles.h"
#include "tmainform.h"
#include "windows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace windowprint {

// ---- Reading a printed PDF back ----

// True when every one of `tools` is found on the search path.
inline bool haveTools(std::initializer_list<const char *> tools)
{
    for (const char *tool : tools)
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return true;
}

// The standard output of `program`; empty when it does not end within a
// minute, and with `requireSuccess` also when it ends with an error.
inline QByteArray runTool(const QString &program, const QStringList &arguments, bool requireSuccess = false)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000))
        return {};
    if (requireSuccess && p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// A word on a PDF page: its box's top left corner in millimetres from the
// page's top left corner.
struct Word {
    QString text;
    double x = 0, y = 0;
};

struct WordReading {
    bool decodeAmpersand = false; // "&amp;" in the word back to "&"
    bool requireSuccess = false;  // no words when pdftotext ends with an error
    int page = 0;                 // only this page (from 1); 0: every page
};

// The words of `pdf` as `pdftotext -bbox` finds them.
inline std::vector<Word> wordsOf(const QString &pdf, WordReading how = {})
{
    QStringList arguments{QStringLiteral("-bbox")};
    if (how.page > 0)
        arguments << QStringLiteral("-f") << QString::number(how.page) << QStringLiteral("-l")
                  << QString::number(how.page);
    arguments << pdf << QStringLiteral("-");
    const QString html = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), arguments, how.requireSuccess));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    std::vector<Word> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(3);
        if (how.decodeAmpersand)
            text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        out.push_back({text, m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72});
    }
    return out;
}

// The first word with `text`, or null.
inline const Word *findWord(const std::vector<Word> &words, const QString &text)
{
    for (const Word &w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

// The pictures placed on the PDF's pages, as `pdfimages -list` counts them;
// -1 when it cannot read the file.
inline int picturesIn(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return int(lines.size()) - 2; // two header lines
}

// The first page of `pdf` rendered in grey at 72 dpi.
inline QImage renderedGrey(const QString &pdf)
{
    const QByteArray pgm = runTool(QStringLiteral("pdftoppm"),
                                   {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"),
                                    QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                    QStringLiteral("1"), pdf});
    return QImage::fromData(pgm, "PGM");
}

// The page rendered in colour at 254 dpi (10 pixels per millimetre), by way
// of a PNG file in `folder`.
inline QImage renderedAt254(const QString &pdf, const QString &folder)
{
    const QString stem = QDir(folder).filePath(QStringLiteral("page"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, stem});
    if (!p.waitForFinished(60000))
        return {};
    return QImage(stem + QStringLiteral(".png"));
}

// Puts `printer` out as PDF on A4 into `pdf`, as a test's answer to the
// print dialog does.
inline void toPdf(QPrinter &printer, const QString &pdf)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
}

// Answers the print dialog: sets the printer to PDF output on A4 into `pdf`
// (Qt may offer a system queue) and accepts, or cancels without `accept`;
// remembers the printer as the job will see it. Other dialogs are
// cancelled.
struct PrintDialogAnswer {
    QString pdf;
    bool accept = true;
    int dialogs = 0;
    print::DeviceCaps caps{};
    int dpiX = 0, dpiY = 0;
    QRectF printableMillimetres{}; // the printable area on the page

    int operator()(QDialog &dialog)
    {
        auto *printDialog = qobject_cast<QPrintDialog *>(&dialog);
        if (!printDialog)
            return QDialog::Rejected;
        ++dialogs;
        QPrinter &printer = *printDialog->printer();
        toPdf(printer, pdf);
        const QImage none;
        caps = print::QtPrintDevice(printer, QFont(), none).capabilities();
        dpiX = printer.logicalDpiX();
        dpiY = printer.logicalDpiY();
        printableMillimetres = printer.pageRect(QPrinter::Millimeter);
        return accept ? QDialog::Accepted : QDialog::Rejected;
    }
};

// ---- The windows of one run ----

// Writes the three record files into the sandbox's data folder with these
// offset tables; `sepaNames` become SEPA records with that name.
inline void writeRecordFiles(const apptest::Sandbox &sandbox, const records::TFieldOffsets &domesticTable,
                             const records::TFieldOffsets &debitTable,
                             const std::array<records::TFieldOffsets, 5> &sepaTables,
                             const std::vector<std::string> &sepaNames = {})
{
    const auto write = [&sandbox](const QString &name, const QByteArray &bytes) {
        QFile out(sandbox.dataFolder() + name);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    records::DomesticFile domestic;
    domestic.offsets = domesticTable;
    write(apptest::kDomesticName, records::serialize(domestic));
    records::DebitFile debit;
    debit.offsets = debitTable;
    write(apptest::kDebitName, records::serializeDebit(debit));
    records::SepaFile sepa;
    sepa.offsets = sepaTables;
    for (const std::string &name : sepaNames) {
        records::TSepaRecord r{};
        records::setField(r, 0, name);
        sepa.records.push_back(r);
    }
    write(apptest::kSepaName, records::serialize(sepa));
}

// Offsets with every pair distinct (pair 16 differs from pair 11), so that
// a job handing the engine the wrong table, a table with the SEPA
// adjustments added twice or a domestic job that changed the stored table
// moves its values.
inline records::TFieldOffsets offsetsOf(int base)
{
    records::TFieldOffsets t;
    for (int i = 0; i < 16; ++i) {
        t.x[std::size_t(i)] = base + i % 3;
        t.y[std::size_t(i)] = -base + i % 2;
    }
    return t;
}

// The windows of one run in a sandbox: the main window and its dialogs,
// the controls by object name. A fixture writes the sandbox's files first
// and then calls create(); close() ends the run (the record files are
// saved).
class Run {
public:
    // What start() waits for once the main window is shown.
    enum class Wait { Active, Exposed };

    explicit Run(Wait wait = Wait::Active) : m_wait(wait) {}
    ~Run() { close(); }
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    void create() { m_windows = app::createWindows(m_sandbox.optionsWithDataFolder()); }
    void close() { m_windows.reset(); }

    [[nodiscard]] bool start()
    {
        form()->show();
        return m_wait == Wait::Active ? QTest::qWaitForWindowActive(form()) : QTest::qWaitForWindowExposed(form());
    }

    app::TMainForm *form() const { return &m_windows->mainForm(); }
    const app::Dialogs &dialogs() const { return m_windows->dialogs(); }
    const apptest::Sandbox &sandbox() const { return m_sandbox; }

    template <class Widget = QWidget>
    Widget *find(const QString &name) const
    {
        auto *w = form()->findChild<Widget *>(name);
        if (!w)
            qWarning("no control %s", qPrintable(name));
        return w;
    }

    void set(const char *name, const QString &text) const
    {
        QWidget *w = find(QLatin1String(name));
        if (auto *box = qobject_cast<QComboBox *>(w))
            box->setEditText(text);
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setText(text);
        else
            form()->setControlText(w, text);
    }

    void click(const char *name) const { find<QPushButton>(QLatin1String(name))->click(); }

    // Clicks a button or chooses a menu entry by object name, as the user
    // would.
    void trigger(const QString &name) const
    {
        if (auto *button = form()->findChild<QPushButton *>(name))
            button->click();
        else if (auto *entry = form()->findChild<QAction *>(name))
            entry->trigger();
        else
            qWarning("no button or menu entry %s", qPrintable(name));
    }

private:
    Wait m_wait;
    apptest::Sandbox m_sandbox;
    std::unique_ptr<app::Windows> m_windows;
};

#ifdef TALONIX_FTY
// The windows of one run with the German formats; the shipped template in
// the program folder unless told otherwise; record files with their own
// offset tables: domestic 1, debit 2, SEPA bank form k + 1 base 3 + k, so
// every table differs; `sepaNames` as SEPA records.
class Program : public Run {
public:
    explicit Program(bool withTemplate = true, const std::vector<std::string> &sepaNames = {})
    {
        QLocale::setDefault(QLocale::c());
        app::formats::useSystemFormats();
        if (withTemplate)
            QFile::copy(QStringLiteral(TALONIX_FTY),
                        QDir(sandbox().programFolder()).filePath(QStringLiteral("ueberweisung.fty")));
        std::array<records::TFieldOffsets, 5> sepaTables;
        for (int k = 0; k < 5; ++k)
            sepaTables[std::size_t(k)] = offsetsOf(3 + k);
        writeRecordFiles(sandbox(), offsetsOf(1), offsetsOf(2), sepaTables, sepaNames);
        create();
    }
    ~Program()
    {
        close();
        app::formats::useSystemFormats();
        QLocale::setDefault(QLocale::c());
    }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    [[nodiscard]] bool start()
    {
        find<QCheckBox>(QStringLiteral("GermanFormatCheck"))->setChecked(true);
        return Run::start();
    }
};

inline const QDate kDate(2026, 12, 24);

// Fills the screen of `kind` with one-word values (pdftotext splits at
// blanks), dated kDate; the amount typed as "12,5". A bank code is set
// before its bank name and an IBAN before its BIC, since their lookups
// write those fields.
inline void fillScreen(const Program &p, app::TMainForm::FormKind kind)
{
    switch (kind) {
    case app::TMainForm::FormKind::Domestic:
        p.set("BankED", u"37040044"_qs);
        p.set("BLZ2ED", u"76026000"_qs);
        p.set("EmpfED", u"Straßenbau"_qs);
        p.set("KontoED", u"532013000"_qs);
        p.set("KreditED", u"Commerzbank"_qs);
        p.set("WaehrED", u"EUR"_qs);
        p.set("PreisED", u"12,5"_qs);
        p.set("Zweck1Ed", u"Rechnung4711"_qs);
        p.set("Zweck2ED", u"Kunde12"_qs);
        p.set("AuftragED", u"Schulz"_qs);
        p.set("Konto2ED", u"1234567"_qs);
        p.set("Kredit2Ed", u"Postbank"_qs);
        p.find<QDateEdit>(u"DateEd"_qs)->setDate(kDate);
        break;
    case app::TMainForm::FormKind::Debit:
        p.set("Edit13", u"37040044"_qs);
        p.set("Edit18", u"76026000"_qs);
        p.set("Edit11", u"Zahlmeier"_qs);
        p.set("Edit12", u"532013000"_qs);
        p.set("ComboBox4", u"Commerzbank"_qs);
        p.set("ComboBox3", u"EUR"_qs);
        p.set("RxSpinEdit2", u"12,5"_qs);
        p.set("Edit14", u"Beitrag2026"_qs);
        p.set("Edit15", u"Mitglied7"_qs);
        p.set("Edit16", u"Sportverein"_qs);
        p.set("Edit17", u"1234567"_qs);
        p.set("Edit19", u"Postbank"_qs);
        p.find<QDateEdit>(u"DateEdit2"_qs)->setDate(kDate);
        break;
    case app::TMainForm::FormKind::Sepa:
        p.set("Edit3", u"DE02120300000000202051"_qs);
        p.set("Edit22", u"DE"_qs);
        p.set("Edit23", u"89"_qs);
        p.set("Edit9", u"37040044"_qs);
        p.set("Edit8", u"0532013000"_qs);
        p.set("Edit2", u"Straßenbau"_qs);
        p.set("Edit4", u"BYLADEM1001"_qs);
        p.set("ComboBox1", u"EUR"_qs);
        p.set("RxSpinEdit1", u"12,5"_qs);
        p.set("Edit5", u"Rechnung4711"_qs);
        p.set("Edit6", u"Kunde12"_qs);
        p.set("Edit7", u"Schulz"_qs);
        p.set("Edit10", u"Commerzbank"_qs);
        p.set("Edit24", u"COBADEFFXXX"_qs);
        p.find<QDateEdit>(u"DateEdit1"_qs)->setDate(kDate);
        break;
    case app::TMainForm::FormKind::SepaDebit: // not on paper
        break;
    }
}

// The names of the SEPA records the main window holds.
inline QStringList sepaNames(const app::TMainForm *form)
{
    QStringList names;
    for (const auto &r : form->sepaRecords().records)
        names << text::fromCp1252(records::field(r, 0));
    return names;
}
#endif

} // namespace windowprint
