// The printer choice through the main window: what the print dialog showed
// in one run comes back in the next; stored values that cannot be used are
// passed over; the printer index against a list of printers; a settings
// file that cannot be written does not keep the record files from being
// written.
#include "apptestsupport.h"
#include "printersystem.h"
#include "windows.h"

#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSettings>

using namespace apptest;

namespace {

// The device name the window's printer has here: no print queues, so it
// writes PDF files.
const QString kPdfDevice = u"In PDF-Datei drucken"_qs;
const QString kSlotGroup = u"Printer/printer0"_qs;

// What the print dialog showed of the window's printer.
struct Seen {
    int dialogs = 0;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QPageSize::PageSizeId size = QPageSize::Custom;
    QSizeF sizeMm;
};

// A printer system with printers of the test's own: which one is current,
// and the names the window selected.
struct FakePrinters {
    QStringList names;
    QString current;
    QStringList selected;

    app::PrinterSystem system()
    {
        app::PrinterSystem s;
        s.printerNames = [this] { return names; };
        s.currentPrinter = [this](const QPrinter &) { return current; };
        s.selectPrinter = [this](QPrinter &, const QString &name) { selected << name; };
        return s;
    }
};

// A 156-byte record written byte by byte from the layout: the dmFields bits
// for orientation and paper size (0x1 | 0x2) at 40, the orientation at 44,
// the paper code at 46; everything else zero.
QByteArray record(qint16 orientation, qint16 paper)
{
    QByteArray b(156, '\0');
    b[40] = char(0x03);
    b[44] = char(orientation);
    b[46] = char(paper);
    return b;
}

} // namespace

class TestPrinterChoice : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void choiceSurvivesRestart_data();
    void choiceSurvivesRestart();
    void paperComesWithTheRecord();
    void storedRecord_data();
    void storedRecord();
    void printerIndex_data();
    void printerIndex();
    void indexOfCurrentPrinterIsSaved();
    void unusedPrinterLeavesChoiceAlone();
    void unwritableFileStillWritesRecordFiles();
    void withoutConfigHomeNothingIsStored();

private:
    void start(const app::StartupOptions &options);
    void start() { start(m_sandbox->optionsWithDataFolder()); }
    void restart()
    {
        m_windows.reset();
        start();
    }
    // Opens the print dialog of the domestic form and cancels it, after
    // `change` had its way with the printer.
    Seen printDialog(const std::function<void(QPrinter &)> &change = {});
    QString settingsFile() const { return m_sandbox->configHome() + u"/Kestrova/Talonix-Pro.conf"_qs; }

    std::unique_ptr<Sandbox> m_sandbox;
    FakePrinters m_printers; // outlives the windows of a test
    std::unique_ptr<app::Windows> m_windows;
};

void TestPrinterChoice::init()
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("This machine has print queues; the window's printer would not be the PDF output.");
    m_sandbox = std::make_unique<Sandbox>();
    m_printers = {};
}

void TestPrinterChoice::cleanup()
{
    m_windows.reset();
    m_sandbox.reset();
    app::setPrinterSystem({});
}

void TestPrinterChoice::start(const app::StartupOptions &options)
{
    m_windows = app::createWindows(options);
    m_windows->mainForm().show();
}

Seen TestPrinterChoice::printDialog(const std::function<void(QPrinter &)> &change)
{
    Seen seen;
    ScriptedUser user;
    user.onDialog = [&](QDialog &dialog) {
        auto *printDialog = qobject_cast<QPrintDialog *>(&dialog);
        if (!printDialog)
            return int(QDialog::Rejected);
        QPrinter &printer = *printDialog->printer();
        ++seen.dialogs;
        seen.orientation = printer.pageLayout().orientation();
        seen.size = printer.pageLayout().pageSize().id();
        seen.sizeMm = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
        if (change)
            change(printer);
        return int(QDialog::Rejected);
    };
    m_windows->mainForm().findChild<QPushButton *>(u"PrintBtn"_qs)->click();
    return seen;
}

void TestPrinterChoice::choiceSurvivesRestart_data()
{
    QTest::addColumn<int>("orientation"); // QPageLayout::Orientation
    QTest::addColumn<QPageSize>("size");
    QTest::addColumn<QSizeF>("sizeMm");
    QTest::addColumn<QByteArray>("orientationLine");

    QTest::newRow("landscape A5") << int(QPageLayout::Landscape) << QPageSize(QPageSize::A5) << QSizeF(148, 210)
                                  << QByteArray("printer0\\PrinterOrientation=0");
    QTest::newRow("portrait Letter") << int(QPageLayout::Portrait) << QPageSize(QPageSize::Letter)
                                     << QSizeF(215.9, 279.4) << QByteArray("printer0\\PrinterOrientation=1");
    QTest::newRow("landscape own size") << int(QPageLayout::Landscape)
                                        << QPageSize(QSizeF(100, 150.5), QPageSize::Millimeter)
                                        << QSizeF(100, 150.5) << QByteArray("printer0\\PrinterOrientation=0");
}

void TestPrinterChoice::choiceSurvivesRestart()
{
    QFETCH(int, orientation);
    QFETCH(QPageSize, size);
    QFETCH(QSizeF, sizeMm);
    QFETCH(QByteArray, orientationLine);

    start();
    const Seen first = printDialog([&](QPrinter &p) {
        p.setPageSize(size);
        p.setPageOrientation(QPageLayout::Orientation(orientation));
    });
    QCOMPARE(first.dialogs, 1);
    QCOMPARE(first.orientation, QPageLayout::Portrait); // nothing stored yet
    QCOMPARE(first.size, QPageSize::A4);

    restart();
    const QByteArray text = readAll(settingsFile());
    QVERIFY2(text.contains("[Printer]"), text.constData());
    QVERIFY2(text.contains("printer0\\PrinterName=-1"), text.constData());
    QVERIFY2(text.contains(orientationLine), text.constData());
    QVERIFY2(text.contains("printer0\\In%20PDF-Datei%20drucken=@ByteArray("), text.constData());

    const Seen second = printDialog();
    QCOMPARE(int(second.orientation), orientation);
    QCOMPARE(second.sizeMm.width(), sizeMm.width());
    QCOMPARE(second.sizeMm.height(), sizeMm.height());
}

// Without its record the printer keeps its orientation (a value of its
// own) but not its paper.
void TestPrinterChoice::paperComesWithTheRecord()
{
    start();
    printDialog([](QPrinter &p) {
        p.setPageSize(QPageSize(QPageSize::A5));
        p.setPageOrientation(QPageLayout::Landscape);
    });
    m_windows.reset();
    {
        QSettings s(settingsFile(), QSettings::IniFormat);
        s.beginGroup(kSlotGroup);
        QVERIFY(s.value(kPdfDevice).toByteArray().size() == 156);
        s.remove(kPdfDevice);
    }
    start();
    const Seen seen = printDialog();
    QCOMPARE(seen.orientation, QPageLayout::Landscape);
    QCOMPARE(seen.size, QPageSize::A4);
}

void TestPrinterChoice::storedRecord_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("orientation"); // QPageLayout::Orientation
    QTest::addColumn<int>("size");        // QPageSize::PageSizeId

    // PrinterOrientation says landscape in every row; a usable record says
    // portrait A5 (paper code 11) and wins.
    QTest::newRow("record") << QVariant(record(1, 11)) << int(QPageLayout::Portrait) << int(QPageSize::A5);
    QTest::newRow("start of a record") << QVariant(record(1, 11).left(48)) << int(QPageLayout::Portrait) << int(QPageSize::A5);
    QTest::newRow("record too long") << QVariant(record(1, 11) + QByteArray(1, '\0')) << int(QPageLayout::Landscape)
                                     << int(QPageSize::A4);
    QTest::newRow("text instead of a record") << QVariant(u"portrait A5"_qs) << int(QPageLayout::Landscape)
                                              << int(QPageSize::A4);
    QTest::newRow("record of another printer") << QVariant() << int(QPageLayout::Landscape) << int(QPageSize::A4);
}

void TestPrinterChoice::storedRecord()
{
    QFETCH(QVariant, value);
    QFETCH(int, orientation);
    QFETCH(int, size);
    {
        QSettings s(settingsFile(), QSettings::IniFormat);
        s.beginGroup(kSlotGroup);
        s.setValue(u"PrinterOrientation"_qs, 0);
        s.setValue(u"Anderer Drucker"_qs, record(1, 11));
        if (value.isValid())
            s.setValue(kPdfDevice, value);
    }
    start();
    const Seen seen = printDialog();
    QCOMPARE(int(seen.orientation), orientation);
    QCOMPARE(int(seen.size), size);

    // The other printer's record stays in the file.
    m_windows.reset();
    QSettings s(settingsFile(), QSettings::IniFormat);
    s.beginGroup(kSlotGroup);
    QCOMPARE(s.value(u"Anderer Drucker"_qs).toByteArray(), record(1, 11));
}

void TestPrinterChoice::printerIndex_data()
{
    QTest::addColumn<QString>("stored"); // the line's value; null: no line
    QTest::addColumn<QStringList>("selected");

    QTest::newRow("first") << u"0"_qs << QStringList{u"Büro"_qs};
    QTest::newRow("last") << u"2"_qs << QStringList{u"Labor"_qs};
    QTest::newRow("one past the end") << u"3"_qs << QStringList{};
    QTest::newRow("none of the list") << u"-1"_qs << QStringList{};
    QTest::newRow("not a number") << u"zwei"_qs << QStringList{};
    QTest::newRow("missing") << QString() << QStringList{};
}

void TestPrinterChoice::printerIndex()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, selected);
    FakePrinters &printers = m_printers;
    printers.names = {u"Büro"_qs, u"Keller"_qs, u"Labor"_qs};
    app::setPrinterSystem(printers.system());
    if (!stored.isNull()) {
        QSettings s(settingsFile(), QSettings::IniFormat);
        s.beginGroup(kSlotGroup);
        s.setValue(u"PrinterName"_qs, stored);
    }
    start();
    // The stored choice is applied when the printer is first used.
    QCOMPARE(printers.selected, QStringList{});
    // Whatever was stored, the window has a printer to print on.
    QCOMPARE(printDialog().dialogs, 1);
    QCOMPARE(printers.selected, selected);
}

void TestPrinterChoice::indexOfCurrentPrinterIsSaved()
{
    FakePrinters &printers = m_printers;
    printers.names = {u"Büro"_qs, u"Keller"_qs, u"Labor"_qs};
    printers.current = u"Keller"_qs;
    app::setPrinterSystem(printers.system());
    start();
    printDialog();
    restart();
    QVERIFY2(readAll(settingsFile()).contains("printer0\\PrinterName=1"), readAll(settingsFile()).constData());
    printDialog();
    QCOMPARE(printers.selected, QStringList{u"Keller"_qs});

    // A printer list that lost printers: the index now lies past its end.
    printers.names = {u"Büro"_qs};
    printers.selected.clear();
    restart();
    printDialog();
    QCOMPARE(printers.selected, QStringList{});
}

// A run that never uses the printer leaves the stored choice as it is, even
// where the printer list changed: no printer is selected and the file is not
// written. On a first run that means no file at all.
void TestPrinterChoice::unusedPrinterLeavesChoiceAlone()
{
    FakePrinters &printers = m_printers;
    printers.names = {u"Büro"_qs, u"Keller"_qs, u"Labor"_qs};
    printers.current = u"Labor"_qs;
    app::setPrinterSystem(printers.system());
    start();
    restart();
    QVERIFY(!QFileInfo::exists(settingsFile()));
    QVERIFY(!QFileInfo::exists(m_sandbox->configHome() + u"/Kestrova"_qs));

    printDialog();
    restart();
    const QByteArray stored = readAll(settingsFile());
    QVERIFY2(stored.contains("printer0\\PrinterName=2"), stored.constData());

    printers.names = {u"Büro"_qs};
    printers.current.clear();
    printers.selected.clear();
    restart();
    m_windows.reset();
    QCOMPARE(printers.selected, QStringList{});
    QCOMPARE(readAll(settingsFile()), stored);
}

void TestPrinterChoice::unwritableFileStillWritesRecordFiles()
{
    // The maker's folder is taken by a plain file: the settings file
    // cannot be made, for any user.
    m_sandbox->write(m_sandbox->configHome() + u"/Kestrova"_qs, "kein Ordner");
    start();
    printDialog([](QPrinter &p) { p.setPageOrientation(QPageLayout::Landscape); });
    FolderLog log(m_sandbox->dataFolder());
    m_windows.reset();
    QCOMPARE(log.writes(), (QStringList{kDomesticName, kSepaName, kDebitName, kSepaDebitName}));
    QCOMPARE(readAll(m_sandbox->configHome() + u"/Kestrova"_qs), QByteArray("kein Ordner"));
}

void TestPrinterChoice::withoutConfigHomeNothingIsStored()
{
    app::StartupOptions options = m_sandbox->optionsWithDataFolder();
    options.configHome.clear();
    start(options);
    printDialog([](QPrinter &p) { p.setPageOrientation(QPageLayout::Landscape); });
    m_windows.reset();
    QVERIFY(!QFileInfo::exists(m_sandbox->configHome() + u"/Kestrova"_qs));
    QVERIFY(!QFileInfo::exists(QDir::current().filePath(u"Kestrova"_qs)));
}

QTEST_MAIN(TestPrinterChoice)
#include "tst_printerchoice.moc"
