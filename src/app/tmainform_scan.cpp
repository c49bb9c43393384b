// The tab "Hintergrund/Formular Scan": a scanned picture of the SEPA form,
// its place and width on the page and the switch that prints it under the
// texts of the SEPA job.
//
// The picture is read once, when its file name changes (typed, picked with
// the browse button or restored at start), and kept decoded for the
// preview and the print. A name that cannot be read keeps the previous
// picture: while typing its reason shows beside the field, a picked file
// gets an error box, and at start-up (before the first show is done) the
// failure passes silently.
#include "tmainform.h"
#include "guarded.h"
#include "storedoptions.h"

#include "decimalfield.h"
#include "filenameedit.h"
#include "messageboxes.h"
#include "scanpicture.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace app {
namespace {

const QString kScanExplanation = QStringLiteral(
    "Sie können hier einen Scan Ihrers Überweisungsformulars angeben, um dieses Bild mit ausdrucken zu "
    "könnnen. Sie können so dann auf ein leeres Blatt drucken und müssen kein Originalformular bedrucken.\n"
    "Diese Funktion ist für die Sepa/Euro Überweisung.");

} // namespace

QWidget *TMainForm::buildScanTab()
{
    auto *tab = new QWidget(this);

    Label5 = new QLabel(kScanExplanation, tab);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setWordWrap(true);

    FilenameEdit1 = new ui::FilenameEdit(tab);
    FilenameEdit1->setObjectName(QStringLiteral("FilenameEdit1"));
    FilenameEdit1->setNameFilters(print::scanPictureFilters());
    auto *nameCaption = new QLabel(QStringLiteral("Bilddateiname:"), tab);
    nameCaption->setBuddy(FilenameEdit1);

    // Why the name in the field cannot be shown; empty while all is well.
    ScanProblemLabel = new QLabel(tab);
    ScanProblemLabel->setObjectName(QStringLiteral("ScanProblemLabel"));
    ScanProblemLabel->setWordWrap(true);
    ScanProblemLabel->setTextFormat(Qt::PlainText); // file names and reasons from outside
    ScanProblemLabel->setStyleSheet(QStringLiteral("color: #a00000;"));
    ScanProblemLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    const auto millimetres = [tab](ui::DecimalField *&field, const char *name, double value) {
        field = new ui::DecimalField(tab);
        field->setObjectName(QLatin1String(name));
        field->setValue(value);
    };
    const settings::MainOptions defaults;
    millimetres(LeftEd, "LeftEd", defaults.pictureLeft);
    millimetres(TopEd, "TopEd", defaults.pictureTop);
    millimetres(WidthEd, "WidthEd", defaults.pictureWidth);
    auto *place = new QFormLayout;
    place->addRow(QStringLiteral("Start des Ausdrucks von links in mm:"), LeftEd);
    place->addRow(QStringLiteral("Start des Ausdrucks von oben in mm:"), TopEd);
    place->addRow(QStringLiteral("Breite des Ausdrucks in mm:"), WidthEd);

    PrintPicCheck = new QCheckBox(QStringLiteral("Bild mit drucken"), tab);
    PrintPicCheck->setObjectName(QStringLiteral("PrintPicCheck"));
    PrintPicCheck->setChecked(defaults.printPicture);

    auto *settings = new QVBoxLayout;
    settings->addWidget(Label5);
    settings->addSpacing(8);
    settings->addWidget(nameCaption);
    settings->addWidget(FilenameEdit1);
    settings->addWidget(ScanProblemLabel);
    settings->addSpacing(8);
    settings->addLayout(place);
    settings->addWidget(PrintPicCheck);
    settings->addStretch();
    auto *settingsColumn = new QWidget(tab);
    settingsColumn->setLayout(settings);
    settingsColumn->setFixedWidth(380);

    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1 = new QScrollArea(tab);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidget(Image1);
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *layout = new QHBoxLayout(tab);
    layout->addWidget(settingsColumn);
    layout->addWidget(ScrollBox1, 1);

    connect(FilenameEdit1, &QLineEdit::textChanged, this, guarded(this, &TMainForm::FilenameEdit1Change));
    connect(FilenameEdit1, &ui::FilenameEdit::fileChosen, this, guarded(this, &TMainForm::FilenameEdit1Chosen));
    return tab;
}

void TMainForm::FilenameEdit1Change()
{
    m_scanPicked = FilenameEdit1->isChoosing();
    loadBackgroundScan();
}

// After the browse button set the name. Picking the name the field already
// held raised no change: the file is read again then, as it may have
// changed on disk.
void TMainForm::FilenameEdit1Chosen()
{
    if (!m_scanPicked)
        loadBackgroundScan();
    m_scanPicked = false;
    if (!ScanProblemLabel->text().isEmpty())
        ui::ask(this, QMessageBox::Critical, QStringLiteral("Fehler"), ScanProblemLabel->text(), QMessageBox::Ok);
}

void TMainForm::loadBackgroundScan()
{
    print::ScanPicture picture = print::loadScanPicture(FilenameEdit1->text());
    // Until the first show is done the stored name is being restored: a
    // file that went missing since then is no news for the user.
    ScanProblemLabel->setText(m_started ? picture.error : QString());
    if (picture.image.isNull())
        return;
    m_backgroundScan = std::move(picture.image);
    Image1->setPixmap(QPixmap::fromImage(m_backgroundScan));
    Image1->adjustSize();
}

void TMainForm::backgroundSettings(print::PrintSettings &settings) const
{
    settings.printPicture = PrintPicCheck->isChecked();
    settings.pictureLeft = LeftEd->value();
    settings.pictureTop = TopEd->value();
    settings.pictureWidth = WidthEd->value();
    settings.picturePixelWidth = m_backgroundScan.width();
    settings.picturePixelHeight = m_backgroundScan.height();
}

} // namespace app
