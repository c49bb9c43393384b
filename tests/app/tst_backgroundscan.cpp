// The tab "Hintergrund/Formular Scan": its controls at first start, reading
// the picture file when its name changes, what the user hears of a name
// that cannot be read (typed, picked, restored at start), and the picture
// on the printed page: under the SEPA form at the tab's place and width,
// never when switched off and never under the domestic or debit form.
#include "apptestsupport.h"
#include "decimalfield.h"
#include "filenameedit.h"
#include "tmainform.h"
#include "windowprintsupport.h"
#include "windows.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <memory>

namespace {

const QString kTemplate = QStringLiteral(TALONIX_FTY);

// The windows of one run in a sandbox with the shipped template; with
// `storedOptions`, lines of the main window's section in the settings file
// as a previous run left them.
class Program : public windowprint::Run {
public:
    explicit Program(const QByteArray &storedOptions = {})
    {
        QFile::copy(kTemplate, QDir(sandbox().programFolder()).filePath(u"ueberweisung.fty"_qs));
        if (!storedOptions.isEmpty()) {
            QDir(sandbox().configHome()).mkpath(u"talonix"_qs);
            QFile conf(sandbox().configHome() + u"/talonix/talonix.conf"_qs);
            if (conf.open(QIODevice::WriteOnly))
                conf.write("[TMainForm]\n" + storedOptions);
        }
        create();
    }

    ui::FilenameEdit *nameField() const { return find<ui::FilenameEdit>(u"FilenameEdit1"_qs); }
    QString problem() const { return find<QLabel>(u"ScanProblemLabel"_qs)->text(); }
    QSize preview() const { return find<QLabel>(u"Image1"_qs)->pixmap().size(); }
};

// A picture of `size` in one colour, saved as `name` in `folder`.
QString makePicture(const QString &folder, const QString &name, QSize size, QColor colour,
                    const char *format = nullptr)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = QDir(folder).filePath(name);
    if (!image.save(path, format))
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

QString writeBytes(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
    return path;
}

bool near(QColor a, QColor b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Answers the file-open dialog with `file` (accepted), or cancels.
struct OpenDialogAnswer {
    QString file;
    int dialogs = 0;
    int operator()(QDialog &dialog)
    {
        auto *open = qobject_cast<QFileDialog *>(&dialog);
        if (!open)
            return QDialog::Rejected;
        ++dialogs;
        if (file.isEmpty())
            return QDialog::Rejected;
        open->selectFile(file);
        return QDialog::Accepted;
    }
};

using windowprint::PrintDialogAnswer;

bool havePoppler()
{
    return windowprint::haveTools({"pdfimages", "pdftoppm"});
}

using windowprint::picturesIn;

// The bounding box of the pixels near `colour`, in pixels of `page`.
QRect areaOf(const QImage &page, QColor colour)
{
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (near(page.pixelColor(x, y), colour, 40)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

const QColor kScanBlue(20, 40, 230);

} // namespace

class BackgroundScan : public QObject {
    Q_OBJECT
private slots:
    void firstStartShowsTheDefaults();
    void pictureShownWhenNamed_data();
    void pictureShownWhenNamed();
    void unreadableNameWhileTypingShowsItsReasonBesideTheField_data();
    void unreadableNameWhileTypingShowsItsReasonBesideTheField();
    void typingANameCharacterByCharacterRaisesNoBox();
    void emptyNameKeepsThePictureAndShowsNothing();
    void pickedFileIsRead();
    void unreadablePickedFileShowsOneBox();
    void restoredNameThatCannotBeReadIsSilent();
    void restoredNameShowsItsPicture();
    void storedScanSettingsComeBackAtStart_data();
    void storedScanSettingsComeBackAtStart();
    void sepaPageCarriesTheScanAtItsPlaceAndWidth();
    void pictureOnlyUnderTheSepaFormAndOnlyWhenSwitchedOn_data();
    void pictureOnlyUnderTheSepaFormAndOnlyWhenSwitchedOn();
};

void BackgroundScan::firstStartShowsTheDefaults()
{
    Program p;
    QVERIFY(p.start());
    auto *tabs = p.find<QTabWidget>(u"PageControl1"_qs);
    QCOMPARE(tabs->count(), 6);
    QCOMPARE(tabs->tabText(4), u"Hintergrund/Formular Scan"_qs);
    QCOMPARE(tabs->tabText(5), u"SEPA-Lastschrift"_qs);

    auto *explanation = p.find<QLabel>(u"Label5"_qs);
    QCOMPARE(explanation->text(),
             u"Sie können hier einen Scan Ihrers Überweisungsformulars angeben, um dieses Bild mit ausdrucken zu "
             "könnnen. Sie können so dann auf ein leeres Blatt drucken und müssen kein Originalformular "
             "bedrucken.\nDiese Funktion ist für die Sepa/Euro Überweisung."_qs);
    QVERIFY(explanation->wordWrap());

    QCOMPARE(p.nameField()->text(), QString());
    QCOMPARE(p.nameField()->property("text").toString(), QString());
    const struct {
        const char *name;
        const char *caption;
        double value;
    } fields[] = {{"LeftEd", "Start des Ausdrucks von links in mm:", 0},
                  {"TopEd", "Start des Ausdrucks von oben in mm:", 0},
                  {"WidthEd", "Breite des Ausdrucks in mm:", 148}};
    QStringList captions;
    for (auto *label : tabs->widget(4)->findChildren<QLabel *>())
        captions << label->text();
    QVERIFY(captions.contains(u"Bilddateiname:"_qs));
    for (const auto &f : fields) {
        auto *field = p.find<ui::DecimalField>(QLatin1String(f.name));
        QVERIFY(captions.contains(QString::fromUtf8(f.caption)));
        QCOMPARE(field->property("value").toDouble(), f.value);
        QCOMPARE(field->decimals(), 2);
        QVERIFY(field->minimum() <= -1e9 && field->maximum() >= 1e9);
        QCOMPARE(field->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }
    auto *printPicture = p.find<QCheckBox>(u"PrintPicCheck"_qs);
    QCOMPARE(printPicture->text(), u"Bild mit drucken"_qs);
    QVERIFY(printPicture->isChecked());
    QVERIFY(p.find<QLabel>(u"Image1"_qs)->pixmap().isNull());
    QVERIFY(p.form()->backgroundScan().isNull());
    QCOMPARE(p.problem(), QString());
    QCOMPARE(p.find<QScrollArea>(u"ScrollBox1"_qs)->widget(), p.find<QWidget>(u"Image1"_qs));
}

void BackgroundScan::pictureShownWhenNamed_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("lossy");
    QTest::newRow("bitmap") << u"scan.bmp"_qs << QByteArray("bmp") << false;
    QTest::newRow("jpeg .jpg") << u"scan.jpg"_qs << QByteArray("jpeg") << true;
    QTest::newRow("jpeg .JPEG") << u"SCAN.JPEG"_qs << QByteArray("jpeg") << true;
    QTest::newRow("png") << u"scan.png"_qs << QByteArray("png") << false;
    QTest::newRow("icon") << u"scan.ico"_qs << QByteArray("ico") << false;
}

// Setting the name as typing does reads the picture: the preview shows it
// at its own size, the print gets it, nothing is reported.
void BackgroundScan::pictureShownWhenNamed()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, format);
    QFETCH(bool, lossy);
    Program p;
    QVERIFY(p.start());
    const QSize size = format == "ico" ? QSize(48, 32) : QSize(120, 90);
    const QString path = makePicture(p.sandbox().root(), fileName, size, kScanBlue, format.constData());
    apptest::ScriptedUser user;

    p.nameField()->setText(path);

    QCOMPARE(p.preview(), size);
    QCOMPARE(p.form()->backgroundScan().size(), size);
    const QColor centre = p.form()->backgroundScan().pixelColor(size.width() / 2, size.height() / 2);
    QVERIFY2(near(centre, kScanBlue, lossy ? 12 : 0), qPrintable(centre.name()));
    QCOMPARE(p.problem(), QString());
    QVERIFY(user.questions.empty());
}

void BackgroundScan::unreadableNameWhileTypingShowsItsReasonBesideTheField_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes"); // empty: no file
    QTest::addColumn<QString>("reason");   // %1: the full path
    QTest::newRow("missing file") << u"fehlt.bmp"_qs << QByteArray() << u"Datei %1 kann nicht geöffnet werden"_qs;
    QTest::newRow("unknown extension") << u"scan.xyz"_qs << QByteArray("BM....") << u"Unbekannte Bilddateierweiterung (.xyz)"_qs;
    QTest::newRow("no extension") << u"scan"_qs << QByteArray("BM....") << u"Unbekannte Bilddateierweiterung (.)"_qs;
    QTest::newRow("damaged jpeg") << u"kaputt.jpg"_qs << QByteArray("\xFF\xD8\xFF\xE0 nonsense", 14)
                                  << u"Die Datei %1 enthält kein lesbares Bild im Format .jpg."_qs;
    QTest::newRow("metafile") << u"scan.wmf"_qs << QByteArray("\xD7\xCD\xC6\x9A", 4)
                              << u"Bilder im Format .wmf können nicht geladen werden. Bitte speichern Sie den Scan "
                                 "als BMP, JPEG, GIF oder PNG."_qs;
}

// A name that cannot be read: its reason beside the field, no box, the
// previous picture stays in the preview and for the print.
void BackgroundScan::unreadableNameWhileTypingShowsItsReasonBesideTheField()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    Program p;
    QVERIFY(p.start());
    const QString good = makePicture(p.sandbox().root(), u"gut.bmp"_qs, QSize(30, 20), Qt::red);
    const QString bad = bytes.isEmpty() ? QDir(p.sandbox().root()).filePath(fileName)
                                        : writeBytes(p.sandbox().root(), fileName, bytes);
    p.nameField()->setText(good);
    QCOMPARE(p.preview(), QSize(30, 20));
    apptest::ScriptedUser user;

    p.nameField()->setText(bad);

    QCOMPARE(p.problem(), reason.contains(u"%1"_qs) ? reason.arg(bad) : reason);
    QVERIFY(user.questions.empty());
    QCOMPARE(p.nameField()->text(), bad);
    QCOMPARE(p.preview(), QSize(30, 20));
    QCOMPARE(p.form()->backgroundScan().size(), QSize(30, 20));
    QCOMPARE(p.form()->backgroundScan().pixelColor(0, 0), QColor(Qt::red));

    // Back to a good name: the reason goes away.
    p.nameField()->setText(good);
    QCOMPARE(p.problem(), QString());
}

// Typing shows each unfinished name's reason beside the field, never a box;
// the finished name shows its picture.
void BackgroundScan::typingANameCharacterByCharacterRaisesNoBox()
{
    Program p;
    QVERIFY(p.start());
    const QString path = makePicture(p.sandbox().root(), u"a.jpg"_qs, QSize(64, 40), kScanBlue);
    p.find<QTabWidget>(u"PageControl1"_qs)->setCurrentIndex(4);
    apptest::ScriptedUser user;
    p.nameField()->setFocus();
    QTest::keyClicks(p.nameField(), path);

    QCOMPARE(p.nameField()->text(), path);
    QVERIFY(user.questions.empty());
    QCOMPARE(p.problem(), QString());
    QCOMPARE(p.preview(), QSize(64, 40));

    QTest::keyClick(p.nameField(), Qt::Key_Backspace); // "a.jp"
    QCOMPARE(p.problem(), u"Unbekannte Bilddateierweiterung (.jp)"_qs);
    QCOMPARE(p.preview(), QSize(64, 40));
    QVERIFY(user.questions.empty());
}

void BackgroundScan::emptyNameKeepsThePictureAndShowsNothing()
{
    Program p;
    QVERIFY(p.start());
    const QString path = makePicture(p.sandbox().root(), u"a.bmp"_qs, QSize(10, 12), kScanBlue);
    p.nameField()->setText(path);
    apptest::ScriptedUser user;
    p.nameField()->clear();
    QCOMPARE(p.problem(), QString());
    QVERIFY(user.questions.empty());
    QCOMPARE(p.preview(), QSize(10, 12));
}

// The browse button opens the file-open dialog; the picked file is read
// and shown without any box. Cancel keeps everything.
void BackgroundScan::pickedFileIsRead()
{
    Program p;
    QVERIFY(p.start());
    const QString path = makePicture(p.sandbox().root(), u"formular.jpg"_qs, QSize(70, 50), kScanBlue);
    OpenDialogAnswer answer;
    apptest::ScriptedUser user;
    user.onDialog = std::ref(answer);

    p.nameField()->browseAction()->trigger(); // cancelled
    QCOMPARE(answer.dialogs, 1);
    QCOMPARE(p.nameField()->text(), QString());

    answer.file = path;
    p.nameField()->browseAction()->trigger();
    QCOMPARE(answer.dialogs, 2);
    QCOMPARE(p.nameField()->text(), path);
    QCOMPARE(p.preview(), QSize(70, 50));
    QVERIFY(user.questions.empty());
}

// A picked file that cannot be read: one error box with the reason per
// pick, picking the same name again included; the old picture stays.
void BackgroundScan::unreadablePickedFileShowsOneBox()
{
    Program p;
    QVERIFY(p.start());
    const QString good = makePicture(p.sandbox().root(), u"gut.bmp"_qs, QSize(30, 20), Qt::red);
    const QString bad = writeBytes(p.sandbox().root(), u"kaputt.bmp"_qs, QByteArray("BM nonsense"));
    p.nameField()->setText(good);
    OpenDialogAnswer answer{bad};
    apptest::ScriptedUser user(QMessageBox::Ok);
    user.onDialog = std::ref(answer);
    const QString reason = u"Die Datei %1 enthält kein lesbares Bild im Format .bmp."_qs.arg(bad);

    for (int pick = 1; pick <= 2; ++pick) {
        p.nameField()->browseAction()->trigger();
        QCOMPARE(user.questions.size(), std::size_t(pick));
        const ui::Question &q = user.questions.back();
        QCOMPARE(q.caption, u"Fehler"_qs);
        QCOMPARE(q.icon, QMessageBox::Critical);
        QCOMPARE(q.text, reason);
        QCOMPARE(p.problem(), reason);
        QCOMPARE(p.nameField()->text(), bad);
        QCOMPARE(p.preview(), QSize(30, 20));
    }

    // Repaired on disk and picked again: read now.
    makePicture(p.sandbox().root(), u"kaputt.bmp"_qs, QSize(8, 9), kScanBlue);
    p.nameField()->browseAction()->trigger();
    QCOMPARE(user.questions.size(), std::size_t(2));
    QCOMPARE(p.preview(), QSize(8, 9));
    QCOMPARE(p.problem(), QString());
}

// A stored name is applied before the first show is done: if the file has
// gone, the start shows no picture and no message, and the name stays.
void BackgroundScan::restoredNameThatCannotBeReadIsSilent()
{
    Program p;
    const QString gone = QDir(p.sandbox().root()).filePath(u"geloescht.jpg"_qs);
    apptest::ScriptedUser user;
    p.nameField()->setText(gone);
    QVERIFY(p.start());
    QVERIFY(user.questions.empty());
    QCOMPARE(p.problem(), QString());
    QCOMPARE(p.nameField()->text(), gone);
    QVERIFY(p.find<QLabel>(u"Image1"_qs)->pixmap().isNull());
    QVERIFY(p.form()->backgroundScan().isNull());
}

void BackgroundScan::restoredNameShowsItsPicture()
{
    Program p;
    const QString path = makePicture(p.sandbox().root(), u"scan.bmp"_qs, QSize(33, 44), kScanBlue);
    p.nameField()->setProperty("text", path);
    QVERIFY(p.start());
    QCOMPARE(p.preview(), QSize(33, 44));
}

void BackgroundScan::storedScanSettingsComeBackAtStart_data()
{
    QTest::addColumn<bool>("fileStillThere");
    QTest::newRow("picture file present") << true;
    QTest::newRow("picture file deleted since the last run") << false;
}

// The tab's values of the last run come back at start, the picture read
// from its file; a file deleted since then leaves the preview empty without
// a message, and the SEPA page then carries the texts alone.
void BackgroundScan::storedScanSettingsComeBackAtStart()
{
    QFETCH(bool, fileStillThere);
    QTemporaryDir scans;
    const QString path = fileStillThere ? makePicture(scans.path(), u"scan.bmp"_qs, QSize(40, 56), kScanBlue)
                                        : scans.filePath(u"scan.bmp"_qs);
    Program p("FilenameEdit1_Text=" + path.toUtf8()
              + "\nTopEd_Value=12.25\nLeftEd_Value=-3\nWidthEd_Value=150.5\nPrintPicCheck_Checked=True\n");
    apptest::ScriptedUser user;
    QVERIFY(p.start());

    QVERIFY(user.questions.empty());
    QCOMPARE(p.nameField()->text(), path);
    QCOMPARE(p.find<ui::DecimalField>(u"TopEd"_qs)->value(), 12.25);
    QCOMPARE(p.find<ui::DecimalField>(u"LeftEd"_qs)->value(), -3.0);
    QCOMPARE(p.find<ui::DecimalField>(u"WidthEd"_qs)->value(), 150.5);
    QCOMPARE(p.problem(), QString());
    QCOMPARE(p.preview(), fileStillThere ? QSize(40, 56) : QSize(0, 0));
    QCOMPARE(p.form()->backgroundScan().isNull(), !fileStillThere);

    if (!havePoppler())
        QSKIP("pdfimages (poppler-utils) is not installed");
    QTemporaryDir out;
    PrintDialogAnswer answer{out.filePath(u"page.pdf"_qs)};
    user.onDialog = std::ref(answer);
    p.find<QPushButton>(u"BitBtnXP3"_qs)->click();
    QCOMPARE(answer.dialogs, 1);
    QVERIFY(user.questions.empty());
    QCOMPARE(picturesIn(answer.pdf), fileStillThere ? 1 : 0);
}

// A 1000 × 1400 pixel scan at 148 mm width is printed 148 × 207.2 mm, its
// top left corner LeftEd and TopEd millimetres from the corner of the
// printable area, under the texts.
void BackgroundScan::sepaPageCarriesTheScanAtItsPlaceAndWidth()
{
    if (!havePoppler())
        QSKIP("pdfimages/pdftoppm (poppler-utils) are not installed");
    Program p;
    QVERIFY(p.start());
    const QString scan = makePicture(p.sandbox().root(), u"scan.jpg"_qs, QSize(1000, 1400), kScanBlue);
    p.nameField()->setText(scan);
    p.find<ui::DecimalField>(u"LeftEd"_qs)->setValue(10);
    p.find<ui::DecimalField>(u"TopEd"_qs)->setValue(20.5);
    p.find<ui::DecimalField>(u"WidthEd"_qs)->setValue(148);
    p.form()->findChild<QLineEdit *>(u"Edit2"_qs)->setText(u"Straßenbau"_qs);

    QTemporaryDir out;
    PrintDialogAnswer answer{out.filePath(u"page.pdf"_qs)};
    apptest::ScriptedUser user;
    user.onDialog = std::ref(answer);
    p.find<QPushButton>(u"BitBtnXP3"_qs)->click();
    QCOMPARE(answer.dialogs, 1);
    QVERIFY(user.questions.empty());
    QCOMPARE(picturesIn(answer.pdf), 1);

    const QImage page = windowprint::renderedAt254(answer.pdf, out.path());
    QVERIFY(!page.isNull());
    const QRect area = areaOf(page, kScanBlue); // 10 pixels per millimetre
    const double left = answer.printableMillimetres.left() + 10;
    const double top = answer.printableMillimetres.top() + 20.5;
    const auto mm = [](int pixels) { return pixels / 10.0; };
    QVERIFY2(std::abs(mm(area.left()) - left) <= 0.2, qPrintable(QString::number(mm(area.left()))));
    QVERIFY2(std::abs(mm(area.top()) - top) <= 0.2, qPrintable(QString::number(mm(area.top()))));
    QVERIFY2(std::abs(mm(area.width()) - 148.0) <= 0.2, qPrintable(QString::number(mm(area.width()))));
    QVERIFY2(std::abs(mm(area.height()) - 207.2) <= 0.2, qPrintable(QString::number(mm(area.height()))));
}

void BackgroundScan::pictureOnlyUnderTheSepaFormAndOnlyWhenSwitchedOn_data()
{
    QTest::addColumn<QString>("printButton");
    QTest::addColumn<bool>("printPicture");
    QTest::addColumn<int>("pictures");
    QTest::newRow("sepa, switched on") << u"BitBtnXP3"_qs << true << 1;
    QTest::newRow("sepa, switched off") << u"BitBtnXP3"_qs << false << 0;
    QTest::newRow("domestic transfer") << u"PrintBtn"_qs << true << 0;
    QTest::newRow("direct debit") << u"BitBtnXP5"_qs << true << 0;
}

void BackgroundScan::pictureOnlyUnderTheSepaFormAndOnlyWhenSwitchedOn()
{
    QFETCH(QString, printButton);
    QFETCH(bool, printPicture);
    QFETCH(int, pictures);
    if (!havePoppler())
        QSKIP("pdfimages (poppler-utils) is not installed");
    Program p;
    QVERIFY(p.start());
    p.nameField()->setText(makePicture(p.sandbox().root(), u"scan.bmp"_qs, QSize(200, 280), kScanBlue));
    p.find<QCheckBox>(u"PrintPicCheck"_qs)->setChecked(printPicture);

    QTemporaryDir out;
    PrintDialogAnswer answer{out.filePath(u"page.pdf"_qs)};
    apptest::ScriptedUser user;
    user.onDialog = std::ref(answer);
    p.find<QPushButton>(printButton)->click();
    QCOMPARE(answer.dialogs, 1);
    QVERIFY(user.questions.empty());
    QCOMPARE(picturesIn(answer.pdf), pictures);
    QCOMPARE(p.preview(), QSize(200, 280)); // the preview keeps it either way
}

QTEST_MAIN(BackgroundScan)
#include "tst_backgroundscan.moc"
