// The engine's device on Qt's PDF printer: the capabilities it reports and
// where the text really lands, read back from the PDF with pdftotext.
#include "batchprint.h"
#include "printjob.h"
#include "qtprintdevice.h"
#include "slotfilling.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utime.h>

using namespace print;

namespace {

// Sets everything the expected numbers depend on: A4, 600 dots per inch, and an origin at the
// corner of the printable area and not of the sheet, which is why the physical offset is added
// when positions are compared.
void pdfPrinter(QPrinter &printer, const QString &path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(false);
}

struct Word {
    QString text;
    double xMin, yMin; // points from the page's top left corner
};

// The words of `pdf`, of page `page` (from 1) only when it is given.
std::vector<Word> wordsOf(const QString &pdf, int page = 0)
{
    QStringList arguments{QStringLiteral("-bbox")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    arguments << pdf << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), arguments);
    EXPECT_TRUE(p.waitForFinished(30000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    std::vector<Word> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return out;
}

} // namespace

TEST(QtPrintDevice, CapabilitiesOfThePdfPrinter)
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer, dir.filePath(QStringLiteral("a.pdf")));
    QImage none;
    const QtPrintDevice device(printer, QFont(QStringLiteral("Arial")), none);
    const DeviceCaps c = device.capabilities();
    // Millimetres and pixels describe the same printable area: 4792 × 25.4 / 600 = 202.86,
    // reported as 203, and 6851 px give 290.03, reported as 290.
    EXPECT_EQ(c.horzSize, 203);
    EXPECT_EQ(c.horzRes, 4792);
    EXPECT_EQ(c.logPixelsX, 600);
    EXPECT_EQ(c.vertSize, 290);
    EXPECT_EQ(c.vertRes, 6851);
    EXPECT_EQ(c.logPixelsY, 600);
    // The unprintable margin at the left: 83 px × 25.4 / 600 = 3.51 mm.
    EXPECT_EQ(c.physicalOffsetX, 83);
    EXPECT_EQ(c.physicalOffsetY, 83);
}

// A SEPA page with the shipped template: every word lies within 0.3 mm of
// the place the engine gave it.
TEST(QtPrintDevice, TextLandsWhereTheEngineSaid)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sepa.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer, pdf);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    QImage none;
    QtPrintDevice device(printer, font, none);

    // No value contains a space and no two are equal: pdftotext would split a text at a space, and
    // the words are later looked up by their text alone.
    SepaScreen s;
    s.payeeName = QStringLiteral("Straßenbau");
    s.payeeIban = QStringLiteral("DE02120300000000202051");
    s.payeeBic = QStringLiteral("BYLADEM1001");
    s.currency = QStringLiteral("EUR");
    s.amount = QStringLiteral("1234,50");
    s.purpose1 = QStringLiteral("Rechnung4711");
    s.purpose2 = QStringLiteral("Kunde12");
    s.originatorName = QStringLiteral("Schulz");
    s.ibanBankCode = QStringLiteral("37040044");
    s.originatorBankName = QStringLiteral("Commerzbank");
    s.ibanAccount = QStringLiteral("0532013000");
    s.date = QDate(2026, 12, 24);
    s.ibanCountry = QStringLiteral("DE");
    s.ibanCheckDigits = QStringLiteral("89");
    s.originatorBic = QStringLiteral("COBADEFFXXX");
    SepaJobOptions o;
    // Prints the originator's IBAN in parts, each in its own slot, so the slots that the SEPA job
    // moves are used and measured too.
    o.continuousIban = false;
    const PrintTexts texts = sepaSlots(s, FieldsToPrint{}, o, QStringLiteral("dd.MM.yyyy"));

    // All offsets are zero, so only the fixed SEPA shifts move the texts.
    TFieldOffsets work;
    PrintSettings settings;
    const QString path = QStringLiteral(TALONIX_FTY);
    const auto error = runPrintJob(device, PrintJobKind::Sepa, path, texts, work, settings);
    ASSERT_FALSE(error) << error->message.toStdString();

    // The engine's layout of the same page.
    TFormTemplate t;
    // Loads the template into t as well as checking it, so it has to come first. The fields are
    // then moved to the IBAN line, and only after that is the page laid out, with the SEPA shifts
    // added to a copy of the offsets.
    ASSERT_FALSE(checkBeforePrinting(PrintJobKind::Sepa, path, device.capabilities(), t));
    placeAccountPartOnIbanLine(t);
    PageLayout layout;
    ASSERT_TRUE(layoutPage(device.capabilities(), t, texts, withSepaAdjustments(work), settings, true, layout));

    const std::vector<Word> words = wordsOf(pdf);
    const DeviceCaps c = device.capabilities();
    const QFontMetricsF m(device.fontForHeight(layout.fontHeight), &printer);
    // Equal counts show that no text was lost or split. Only then does a lookup by text pair the
    // two lists one to one.
    ASSERT_EQ(words.size(), layout.texts.size());
    for (const TextOp &op : layout.texts) {
        const auto it = std::find_if(words.begin(), words.end(),
                                     [&](const Word &w) { return w.text == op.text; });
        ASSERT_NE(it, words.end()) << op.text.toString().toStdString();
        // device pixels at 600 dpi from the printable area's corner, in mm
        const double xMm = (c.physicalOffsetX + op.x) * 25.4 / 600;
        // For example, an offset of 83 px and a position of 874 px make 957 × 25.4 / 600 = 40.51
        // mm from the edge of the sheet.
        const double yMm = (c.physicalOffsetY + op.y) * 25.4 / 600;
        // PDF points are 1/72 inch, hence the other divisor. The tolerance of 0.3 mm is about 7 px
        // at 600 dots per inch.
        EXPECT_NEAR(it->xMin * 25.4 / 72, xMm, 0.3) << "slot " << op.slot;
        // pdftotext's word box starts at the font's ascent above the baseline
        EXPECT_NEAR(it->yMin * 25.4 / 72, yMm, 0.3) << "slot " << op.slot;
    }
    (void)m;
}

// Three records in one job: one PDF of three pages, each with its own
// payee and amount where the template puts them (the shipped template's
// field 1 and field 6, as the engine places them for a single print).
TEST(QtPrintDevice, BatchGivesOnePdfWithAPageAForm)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("stapel.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer, pdf);
    QImage none;
    QtPrintDevice device(printer, QFont(QStringLiteral("Arial")), none);
    const QString payees[] = {QStringLiteral("Anna"), QStringLiteral("Bernd"), QStringLiteral("Carla")};
    const QString amounts[] = {QStringLiteral("11,00"), QStringLiteral("22,00"), QStringLiteral("33,00")};
    std::vector<PrintTexts> forms(3);
    for (std::size_t i = 0; i < 3; ++i) {
        forms[i][0] = payees[i];
        forms[i][5] = amounts[i];
    }
    TFieldOffsets work;
    const QString path = QStringLiteral(TALONIX_FTY);
    const auto error = runBatchPrintJob(device, PrintJobKind::Sepa, path, forms, work, PrintSettings{}, SheetLayout{});
    ASSERT_FALSE(error) << error->message.toStdString();

    TFormTemplate t;
    ASSERT_FALSE(checkBeforePrinting(PrintJobKind::Sepa, path, device.capabilities(), t));
    const FieldPlacer placer(device.capabilities(), t, PrintSettings{});
    const TFieldOffsets adjusted = withSepaAdjustments(work);
    const DeviceCaps c = device.capabilities();
    const auto mm = [&](int offset, int pixels) { return (offset + pixels) * 25.4 / 600; };
    EXPECT_TRUE(wordsOf(pdf, 4).empty());
    for (int page = 1; page <= 3; ++page) {
        const std::vector<Word> words = wordsOf(pdf, page);
        ASSERT_EQ(words.size(), 2u) << "page " << page;
        const std::size_t i = std::size_t(page - 1);
        for (const auto &slotText : {std::pair{1, payees[i]}, std::pair{6, amounts[i]}}) {
            // Named copies: clang does not let a lambda capture a structured binding.
            const int slot = slotText.first;
            const QString text = slotText.second;
            const auto it = std::find_if(words.begin(), words.end(), [&](const Word &w) { return w.text == text; });
            ASSERT_NE(it, words.end()) << text.toStdString();
            const auto start = placer.textStart(slot, adjusted);
            EXPECT_NEAR(it->xMin * 25.4 / 72, mm(c.physicalOffsetX, start.x), 0.3) << text.toStdString();
            EXPECT_NEAR(it->yMin * 25.4 / 72, mm(c.physicalOffsetY, start.y[0]), 0.3) << text.toStdString();
        }
    }
}

namespace {

// One page with one word into `printer`'s file; the device's error, empty
// on success.
std::string printOnePage(QPrinter &printer)
{
    QImage none;
    QtPrintDevice device(printer, QFont(QStringLiteral("Arial")), none);
    if (!device.beginDocument(QStringLiteral("Beleg")))
        return device.errorString().toStdString();
    device.drawText(100, 100, -40, u"Anna");
    if (!device.endDocument())
        return device.errorString().toStdString();
    return {};
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The PDF file is written as every other file: through a link the linked
// file is replaced and keeps its permissions, a killed writer's day-old
// new file beside it is removed, and nothing else is left in the folder.
TEST(QtPrintDevice, PdfReplacesTheFileALinkNamesAndClearsLeftovers)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("beleg.pdf"));
    const QString link = dir.filePath(QStringLiteral("verweis.pdf"));
    const QString leftover = dir.filePath(QStringLiteral(".beleg.pdf.AbC123"));
    QFile old(real);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("der alte Beleg");
    old.close();
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("beleg.pdf"), link));
    QFile stale(leftover);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    const utimbuf twoDaysAgo{::time(nullptr) - 2 * 24 * 3600, ::time(nullptr) - 2 * 24 * 3600};
    ASSERT_EQ(::utime(QFile::encodeName(leftover).constData(), &twoDaysAgo), 0);

    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer, link);
    ASSERT_EQ(printOnePage(printer), "");

    EXPECT_EQ(printer.outputFileName(), link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    const QByteArray pdf = bytesOf(real);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("beleg.pdf"), QStringLiteral("verweis.pdf")}));
}

// A pipe is written directly and stays a pipe.
TEST(QtPrintDevice, PdfIntoAPipeIsWrittenDirectly)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("rohr"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The reading end is open before the device writes, as a reading
    // program's would be.
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // A writing end of its own keeps the reader from seeing the end before
    // the device has begun.
    const int held = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(held, 0);
    QByteArray read;
    std::thread reader([&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            read.append(buffer, n);
    });
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer, fifo);
    const std::string error = printOnePage(printer);
    ::close(held);
    reader.join();
    ::close(fd);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(read.startsWith("%PDF"));
    EXPECT_TRUE(read.trimmed().endsWith("%%EOF"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("rohr")});
}

int main(int argc, char **argv)
{
    // Fonts and QPrinter need the application object, so it is created before any test runs.
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
