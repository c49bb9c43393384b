// The settings store through the windows: what a run keeps for the next
// one, and when the settings files are read and written. Each test runs the
// program's windows, ends the run (exit confirmed, windows destroyed) and
// starts them again on the same config folder.
#include "apptestsupport.h"
#include "decimalfield.h"
#include "formats.h"
#include "tdatapathform.h"
#include "tmainform.h"
#include "tovertakeform.h"
#include "ttoprintform.h"
#include "tumbenennenform.h"
#include "storedoptions.h"
#include "windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFontDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>

using namespace apptest;

// Checks the settings by comparing what the controls show after a restart, and what the two
// settings files contain, with expected values. A test calls start(), changes controls or writes a
// settings file by hand, then calls restart(), or finish() when it has to look at or alter the
// files before the next run. Runs of one test share the sandbox and its config folder, so the
// files are all that carries over. Window and dialog pointers taken before a restart dangle after
// it and have to be fetched again through form(), dialogs() or control().
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every test function and every data row, so each
    // row starts with an empty sandbox of its own.
    void init();
    void cleanup();

    void firstStartShowsDefaults();
    void keptValuesSurviveARestart();
    void notKeptValuesStartFromDefault();
    void printFontSurvivesARestart();
    void germanFormatWidthStoredWithPeriod();
    void bankFormFourStaysSelected();
    void dialogNeverOpenedKeepsItsValues();
    void cancelInPartialTakeOverStillStores();
    void dialogRestoresWhenShown();
    // Qt Test pairs a slot ending in _data with the test of the same name and runs that test once
    // per row.
    void unconvertibleValuesAreSkipped_data();
    void unconvertibleValuesAreSkipped();
    void damagedFileStillStarts();
    void savedFileReadsAsText();
    void cancelledExitWritesNoSettings();
    void failedWriteShowsErrorAndGoesOn();
    void placementSurvivesARestart();
    void placementFromAnotherScreenIsPassedOver_data();
    void placementFromAnotherScreenIsPassedOver();
    void offscreenRunStoresNoPlacement();

private:
    void start();
    // Ends the run as the user does: exit confirmed with OK, then the
    // windows are destroyed.
    void finish();
    // The sandbox is kept, so the second run reads what the first one wrote at its end.
    void restart()
    {
        finish();
        start();
    }

    // Valid only between start() and finish(), because m_windows is null outside a run.
    app::TMainForm &form() const { return m_windows->mainForm(); }
    const app::Dialogs &dialogs() const { return m_windows->dialogs(); }
    // The window a table row names: "main", "toPrint", "umbenennen",
    // "dataPath", "overTake".
    QWidget *window(const QString &which) const;
    // Searches for a plain QObject, as some of the named controls are actions rather than widgets,
    // FormularBank41 for one. Returns null for an unknown window or control name.
    QObject *control(const QString &which, const QString &name) const;
    template <class T>
    T *mainControl(const char *name) const
    {
        // Null when the name is missing or belongs to an object of another type, so T has to match
        // the real class.
        return form().findChild<T *>(QLatin1String(name));
    }

    // Holds the sections of the main form, the fields-to-print form and the bank form names.
    QString conf() const { return m_sandbox->configHome() + u"/talonix/talonix.conf"_qs; }
    // Holds the sections of the data folder dialog and the partial take-over dialog. It differs
    // from conf() in the ending alone, so take care which of the two a test reads.
    QString ini() const { return m_sandbox->configHome() + u"/talonix/talonix.INI"_qs; }
    void writeFile(const QString &path, const QByteArray &text) const;
    QString readText(const QString &path) const { return QString::fromUtf8(readAll(path)); }

    // The order of these three members matters: they are destroyed in reverse, so the windows go
    // first, while the scripted user and the sandbox folder still exist.
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<ScriptedUser> m_user;
    std::unique_ptr<app::Windows> m_windows;
};

void TestSettings::init()
{
    // The locale and the number formats are global to the process. Both are set to a known state
    // so that a German format from an earlier test can't change how numbers are shown here.
    QLocale::setDefault(QLocale::c());
    app::formats::useSystemFormats();
    m_sandbox = std::make_unique<Sandbox>();
    // Answers message boxes with OK unless a test sets another answer; without it a question would
    // wait for a user.
    m_user = std::make_unique<ScriptedUser>(QMessageBox::Ok);
}

void TestSettings::cleanup()
{
    // Windows first: they may still be open after a failed check, and they need the user and the
    // sandbox while they are taken down. The form isn't closed here, so no exit question is asked.
    m_windows.reset();
    m_user.reset();
    m_sandbox.reset();
    app::formats::useSystemFormats();
    QLocale::setDefault(QLocale::c());
}

void TestSettings::start()
{
    // The settings of the main form are read while the windows are created, so a file meant for
    // this run has to be written before this call.
    m_windows = app::createWindows(m_sandbox->optionsWithDataFolder());
    form().show();
}

void TestSettings::finish()
{
    // Set anew each time, since a test may have left another answer, and Cancel would keep the
    // form open.
    m_user->answer(QMessageBox::Ok);
    form().close();
    // Resetting the windows ends the run; the files are looked at only after that or after the
    // next start.
    m_windows.reset();
    // A run in the German format changes global state. Undoing it makes the next start take its
    // format from the stored option and not from what the last run left behind.
    app::formats::useSystemFormats();
    QLocale::setDefault(QLocale::c());
}

QWidget *TestSettings::window(const QString &which) const
{
    if (which == u"main")
        return &form();
    if (which == u"toPrint")
        return dialogs().toPrint;
    if (which == u"umbenennen")
        return dialogs().umbenennen;
    if (which == u"dataPath")
        return dialogs().dataPath;
    if (which == u"overTake")
        return dialogs().overTake;
    return nullptr;
}

QObject *TestSettings::control(const QString &which, const QString &name) const
{
    QWidget *w = window(which);
    return w ? w->findChild<QObject *>(name) : nullptr;
}

void TestSettings::writeFile(const QString &path, const QByteArray &text) const
{
    // The settings folder doesn't exist in a fresh sandbox, and QFile doesn't create folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed check in a helper leaves only the helper. The test is marked as failed but runs on
    // in its caller.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Comparing the byte count also catches a short write. WriteOnly truncates, so the text
    // replaces the whole file.
    QCOMPARE(file.write(text), text.size());
}

namespace {

// A control of a window with the property that is kept, the value a user
// gives it in one run and what the next run shows.
struct Kept {
    // The controls are reached through Qt's property system by name, so one table serves check
    // boxes, text fields and number fields alike.
    const char *window;
    const char *control;
    const char *property; // "checked", "text", "value"
    // An invalid QVariant, written {} in the table, differs from an empty QString, which is valid
    // and clears the field.
    QVariant set;         // invalid: left alone
    QVariant expected;
};

const QString kPicture = u"scan.png"_qs; // made in the sandbox

// The picture's path is passed in because it lies in the sandbox, which is new for every test.
std::vector<Kept> keptValues(const QString &picture)
{
    // Rows set to {} show effects of other rows. BankFormCheck starts checked and must come back
    // false because BelegCheck was chosen; UserFolderCheck gives way to UseSpecialFolderCheck in
    // the same way. IBANAufED is DE, 89, 37040044 and 0532013000 joined, from Edit22, Edit23,
    // Edit9 and Edit8. CheckBox8 is switched off but comes back true, its default, as it isn't
    // stored. Edit5 of umbenennen is emptied and has to stay empty, not return to "Formular Bank
    // 5".
    return {
        // Options of the settings tab, each away from its default.
        {"main", "WaehrCheck", "checked", false, false},
        {"main", "BelegCheck", "checked", true, true},
        {"main", "BankFormCheck", "checked", {}, false},
        {"main", "GrenzeCheck", "checked", false, false},
        {"main", "DontPrintDateCheck", "checked", true, true},
        {"main", "IBANfortlaufendChek", "checked", false, false},
        {"main", "DonotPrintCountryCodecheck", "checked", true, true},
        {"main", "AutoDataCheck", "checked", true, true},
        {"main", "AktDateCheck", "checked", true, true},
        {"main", "AbstandCheck", "checked", true, true},
        // The background scan tab.
        {"main", "FilenameEdit1", "text", picture, picture},
        {"main", "TopEd", "value", 12.5, 12.5},
        {"main", "LeftEd", "value", -3.25, -3.25},
        {"main", "WidthEd", "value", 150.5, 150.5},
        {"main", "PrintPicCheck", "checked", false, false},
        // The sender's fields of the domestic and the SEPA screen; blanks
        // around a text are not kept.
        {"main", "Konto2ED", "text", u"1234567890"_qs, u"1234567890"_qs},
        {"main", "AuftragED", "text", u"Meier GmbH "_qs, u"Meier GmbH"_qs},
        {"main", "BLZ2ED", "text", u"10020030"_qs, u"10020030"_qs},
        {"main", "Kredit2Ed", "text", u"Hausbank Süd"_qs, u"Hausbank Süd"_qs},
        {"main", "Edit7", "text", u"Erika Mustermann "_qs, u"Erika Mustermann"_qs},
        {"main", "Edit22", "text", u"DE"_qs, u"DE"_qs},
        {"main", "Edit23", "text", u"89"_qs, u"89"_qs},
        {"main", "Edit9", "text", u"37040044"_qs, u"37040044"_qs},
        {"main", "Edit8", "text", u"0532013000"_qs, u"0532013000"_qs},
        {"main", "Edit10", "text", u"  Commerzbank"_qs, u"Commerzbank"_qs},
        {"main", "Edit24", "text", u"COBADEFFXXX"_qs, u"COBADEFFXXX"_qs},
        // The originator's IBAN is not kept but rebuilt from its parts.
        {"main", "IBANAufED", "text", {}, u"DE89370400440532013000"_qs},
        // Fields-to-print: every box but "Verwendung 2" keeps its state.
        {"toPrint", "CheckBox1", "checked", false, false},
        {"toPrint", "CheckBox3", "checked", false, false},
        {"toPrint", "CheckBox15", "checked", false, false},
        {"toPrint", "CheckBox2", "checked", {}, true},
        {"toPrint", "CheckBox8", "checked", false, true},
        // Names of the bank forms.
        {"umbenennen", "Edit1", "text", u"Hausbank"_qs, u"Hausbank"_qs},
        {"umbenennen", "Edit4", "text", u"Sparkasse Nord "_qs, u"Sparkasse Nord"_qs},
        {"umbenennen", "Edit5", "text", QString(), QString()},
        // Data folder choice.
        {"dataPath", "UseSpecialFolderCheck", "checked", true, true},
        {"dataPath", "UserFolderCheck", "checked", {}, false},
        {"dataPath", "DirectoryEdit1", "text", u"/srv/daten"_qs, u"/srv/daten"_qs},
        // Partial take-over.
        {"overTake", "BetrCheck", "checked", true, true},
        {"overTake", "DateCheck", "checked", true, true},
        {"overTake", "EmpfCheck", "checked", false, false},
        {"overTake", "UseCheck", "checked", {}, false},
    };
}

// Gives names such as "main.TopEd", so that a failure in the loop tells which row it was.
QString describe(const Kept &k)
{
    return QStringLiteral("%1.%2").arg(QLatin1String(k.window), QLatin1String(k.control));
}

} // namespace

// Defaults of the options, as the settings tab's table gives them.
void TestSettings::firstStartShowsDefaults()
{
    start();
    // Written out by hand, independent of the typed defaults checked further down, so a default
    // changed in both the form and the typed options still fails here.
    const struct {
        const char *control;
        bool checked;
    } defaults[] = {
        {"WaehrCheck", true},         {"BankFormCheck", true},       {"BelegCheck", false},
        {"GrenzeCheck", true},        {"GermanFormatCheck", false},  {"DontPrintDateCheck", false},
        {"IBANfortlaufendChek", true}, {"DonotPrintCountryCodecheck", false},
        {"AutoDataCheck", false},     {"AktualDataCheck", false},    {"AktDateCheck", false},
        {"AbstandCheck", false},      {"FormularBank11", true},      {"FormularBank41", false},
        {"PrintPicCheck", true},
    };
    for (const auto &d : defaults) {
        QObject *c = control(u"main"_qs, QLatin1String(d.control));
        QVERIFY2(c, d.control);
        QVERIFY2(c->property("checked").toBool() == d.checked, d.control);
    }
    // Covers every box of the dialog, CheckBox8 included, which is not stored and so shows this
    // default on each start.
    for (QCheckBox *box : dialogs().toPrint->findChildren<QCheckBox *>())
        QVERIFY2(box->isChecked(), qPrintable(box->objectName()));
    QVERIFY(control(u"dataPath"_qs, u"UserFolderCheck"_qs)->property("checked").toBool());
    QCOMPARE(mainControl<ui::DecimalField>("WidthEd")->value(), 148.0);
    QCOMPARE(mainControl<QSpinBox>("ReprintDaysEdit")->value(), 90);
    QCOMPARE(form().printFont().family(), u"Arial"_qs);
    // Every option the main window stores starts at the typed default that
    // talonix-cli reads, so that the two never differ on a first start.
    for (const settings::OptionRow &row : settings::optionRows()) {
        // Layouts are told apart by address, not by content: rows of the other windows' layouts
        // are skipped.
        if (&row.layout() != &settings::mainFormLayout())
            continue;
        // A fresh object for each row holds the typed defaults. The field is a pointer into it, so
        // it has to live as long as the field is used.
        settings::StoredOptions typed;
        const settings::OptionField field = row.field(typed);
        const char *name = row.property.control;
        QObject *c = control(u"main"_qs, QLatin1String(name));
        // The font is the print font's; a text may belong to a screen of
        // its own (the creditor's).
        if (std::holds_alternative<settings::FontValues *>(field) || (!c && std::holds_alternative<QString *>(field)))
            continue;
        // The pre-notification dialog's notice period: 14 days, the dialog's
        // start from it is checked with the dialog (tst_debitmenu).
        if (qstrcmp(name, "NoticeDaysEdit") == 0) {
            // The main window must not have this control. Should it gain one, this fails and the
            // special case can go.
            QVERIFY(!c);
            QCOMPARE(*std::get<double *>(field), 14.0);
            continue;
        }
        // From here on a missing control is an error: only fonts, texts without a control and the
        // notice period were let through above.
        QVERIFY2(c, name);
        // The type held by the field picks the property to compare: bool goes with checked, double
        // with value, QString with text. A double gets a tolerance of 1e-9, as the number field
        // may round.
        if (const auto *checked = std::get_if<bool *>(&field))
            QVERIFY2(c->property("checked").toBool() == **checked, name);
        else if (const auto *number = std::get_if<double *>(&field))
            QVERIFY2(qAbs(c->property("value").toDouble() - **number) < 1e-9,
                     qPrintable(QString::fromLatin1(name) + u": "_qs + c->property("value").toString()));
        else if (const auto *text = std::get_if<QString *>(&field); text && c->property("text").isValid())
            QVERIFY2(c->property("text").toString() == **text, name);
    }
    // Starting alone must write nothing; both files appear only when something is stored.
    QVERIFY(!QFile::exists(conf()));
    QVERIFY(!QFile::exists(ini()));
}

void TestSettings::keptValuesSurviveARestart()
{
    // The picture has to be a real file, because the second start loads it again from the stored
    // name.
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    const QString picturePath = m_sandbox->path(kPicture);
    QVERIFY(picture.save(picturePath));
    const std::vector<Kept> kept = keptValues(picturePath);

    start();
    dialogs().overTake->show(); // kept only once the dialog was shown
    for (const Kept &k : kept) {
        // The rows are applied in table order, so a row can build on the state left by those
        // before it.
        QObject *c = control(QLatin1String(k.window), QLatin1String(k.control));
        QVERIFY2(c, qPrintable(describe(k)));
        // setProperty returns false for a property the class doesn't declare, so a mistyped
        // property name fails here and doesn't pass unnoticed as a dynamic property.
        if (k.set.isValid())
            QVERIFY2(c->setProperty(k.property, k.set), qPrintable(describe(k)));
    }
    // Closing the dialog writes its values; they are not left to the end of the run.
    dialogs().overTake->close();
    restart();
    // This dialog takes its stored values when it is shown. Before that it would still show its
    // defaults.
    dialogs().overTake->show();

    for (const Kept &k : kept) {
        QObject *c = control(QLatin1String(k.window), QLatin1String(k.control));
        QVERIFY2(c, qPrintable(describe(k)));
        // Read only after all windows are restored, so fields computed from others, such as the
        // IBAN, have their final value.
        const QVariant shown = c->property(k.property);
        QVERIFY2(shown == k.expected, qPrintable(describe(k) + u": "_qs + shown.toString() + u" instead of "_qs
                                                 + k.expected.toString()));
    }
    // Setting the picture's file name loaded the picture again.
    const QLabel *image = mainControl<QLabel>("Image1");
    QVERIFY(image);
    QVERIFY(!image->pixmap().isNull());
}

void TestSettings::notKeptValuesStartFromDefault()
{
    start();
    // AktualDataCheck is an option and the two texts are the recipient's on the domestic and the
    // SEPA screen. All three are changed here so that a stored value would show up.
    mainControl<QCheckBox>("AktualDataCheck")->setChecked(true);
    mainControl<QLineEdit>("EmpfED")->setText(u"Empfänger AG"_qs);
    mainControl<QLineEdit>("Edit2")->setText(u"Anderer Empfänger"_qs);
    restart();
    QVERIFY(!mainControl<QCheckBox>("AktualDataCheck")->isChecked());
    QCOMPARE(mainControl<QLineEdit>("EmpfED")->text(), QString());
    QCOMPARE(mainControl<QLineEdit>("Edit2")->text(), QString());
    // The first run wrote this file at its end; the second one is still open and hasn't stored
    // anything yet.
    const QString text = readText(conf());
    // The name itself must be absent, not just its value: an option that isn't kept gets no line
    // at all.
    QVERIFY(!text.contains(u"AktualDataCheck"_qs));
    QVERIFY(!text.contains(u"Empfänger"_qs));
    QVERIFY(!text.contains(u"CheckBox8"_qs));
}

void TestSettings::printFontSurvivesARestart()
{
    start();
    // Called with the dialog that the button opens, in place of a user. The cast is unchecked and
    // relies on FontBtn opening a QFontDialog.
    m_user->onDialog = [](QDialog &dialog) {
        auto &fonts = static_cast<QFontDialog &>(dialog);
        QFont font(u"Courier New"_qs);
        font.setPointSize(14);
        font.setItalic(true);
        fonts.setCurrentFont(font);
        return int(QDialog::Accepted);
    };
    mainControl<QPushButton>("FontBtn")->click();
    // Removed before the restart so that the handler, made for a font dialog, can't be given
    // another one.
    m_user->onDialog = nullptr;
    // The family is compared with what the form took over, not with "Courier New", since the
    // machine may lack that font.
    const QFont chosen = form().printFont();
    restart();
    QCOMPARE(form().printFont().family(), chosen.family());
    QCOMPARE(form().printFont().pointSize(), 14);
    QVERIFY(form().printFont().italic());
    // The default print font is bold, so this shows that the stored style replaces the default and
    // isn't added to it.
    QVERIFY(!form().printFont().bold());
    const QString text = readText(conf());
    QVERIFY(text.contains(u"FontDialog1_FontSize=14\n"_qs));
    // The style is stored as a bracketed set: [fsItalic] here, [fsBold] for the default font.
    QVERIFY(text.contains(u"FontDialog1_FontStyle=[fsItalic]\n"_qs));
    QVERIFY(text.contains(u"FontDialog1_FontName="_qs + chosen.family() + u'\n'));
}

// 150,5 typed under the German format is kept as 150.5, whatever the
// system's separator, and shown as 150,50 again.
void TestSettings::germanFormatWidthStoredWithPeriod()
{
    start();
    mainControl<QCheckBox>("GermanFormatCheck")->setChecked(true);
    // The option takes effect on the number fields with the next start.
    restart(); // now in the German format
    auto *width = mainControl<ui::DecimalField>("WidthEd");
    QCOMPARE(width->text(), u"148,00"_qs);
    // Selecting all makes the typed text replace "148,00" and not join it.
    width->selectAll();
    QTest::keyClicks(width, u"150,5"_qs);
    // Turns the typed text into the value at once, without waiting for the field to lose the
    // focus.
    width->interpretText();
    QCOMPARE(width->value(), 150.5);
    // Not restart(), as the file has to be read between the two runs.
    finish();
    QVERIFY(readText(conf()).contains(u"\nWidthEd_Value=150.5\n"_qs));
    // GermanFormatCheck was kept as well, so this run is German again: the file's 150.5 is shown
    // with a comma and two decimals.
    start();
    width = mainControl<ui::DecimalField>("WidthEd");
    QCOMPARE(width->value(), 150.5);
    QCOMPARE(width->text(), u"150,50"_qs);
}

void TestSettings::bankFormFourStaysSelected()
{
    start();
    // The bank forms are actions of the main window, not check boxes, hence trigger() in place of
    // setChecked().
    auto *four = mainControl<QAction>("FormularBank41");
    QVERIFY(four);
    four->trigger();
    restart();
    // Bank form 1 is the default, so it in particular has to be off once the stored choice of form
    // 4 is applied.
    for (const char *name : {"FormularBank11", "FormularBank21", "FormularBank31", "FormularBank51"})
        QVERIFY2(!mainControl<QAction>(name)->isChecked(), name);
    QVERIFY(mainControl<QAction>("FormularBank41")->isChecked());
}

// The data folder dialog is restored at start-up and written back unchanged
// at the end; the partial take-over dialog, never restored, is not written.
void TestSettings::dialogNeverOpenedKeepsItsValues()
{
    // The lower-case "false" and the missing keys are deliberate. A rewritten section would read
    // "False" and list all five boxes, so any rewrite changes these bytes.
    const QByteArray overTake = "[TOverTakeForm]\nAuftragCheck_Checked=False\nUseCheck_Checked=false\n";
    writeFile(ini(), "[TDataPathForm]\nProgramFolderCheck_Checked=True\nDirectoryEdit1_Text=/srv/x\n\n" + overTake);
    start();
    QVERIFY(control(u"dataPath"_qs, u"ProgramFolderCheck"_qs)->property("checked").toBool());
    // Two runs end in this test without either dialog being shown, so a loss that only appears
    // after the second save is found too.
    restart();
    QVERIFY(control(u"dataPath"_qs, u"ProgramFolderCheck"_qs)->property("checked").toBool());
    QCOMPARE(control(u"dataPath"_qs, u"DirectoryEdit1"_qs)->property("text").toString(), u"/srv/x"_qs);
    finish();
    const QString text = readText(ini());
    // The file written above had no FormVersion line, so finding one shows that this section was
    // really written again.
    QVERIFY(text.contains(u"[TDataPathForm]\nFormVersion=0\n"_qs));
    QVERIFY(text.contains(u"\nProgramFolderCheck_Checked=True\nUseSpecialFolderCheck_Checked=False\n"
                          "DirectoryEdit1_Text=/srv/x\nUserFolderCheck_Checked=False\n"_qs));
    // The untouched section must come through byte for byte and still stand last in the file.
    QVERIFY(text.endsWith(QString::fromUtf8(overTake)));
}

void TestSettings::cancelInPartialTakeOverStillStores()
{
    start();
    auto *dialog = dialogs().overTake;
    dialog->show();
    dialog->findChild<QCheckBox *>(u"BetrCheck"_qs)->setChecked(true);
    // Cancel discards the choice for the take-over but not the stored state of the boxes.
    dialog->reject();
    // Written as the dialog closes, not only at the end of the run.
    QVERIFY(readText(ini()).contains(u"\nBetrCheck_Checked=True\n"_qs));
    // The main form isn't closed first, so there is no confirmed exit to store anything. The
    // pointer held in dialog is dangling from here on, and the lines below ask dialogs() again.
    m_windows.reset();
    start();
    dialogs().overTake->show();
    QVERIFY(dialogs().overTake->findChild<QCheckBox *>(u"BetrCheck"_qs)->isChecked());
    // A box that wasn't touched keeps its default, so BetrCheck alone was changed.
    QVERIFY(!dialogs().overTake->findChild<QCheckBox *>(u"AuftragCheck"_qs)->isChecked());
}

// A dialog takes its stored values back each time it is shown.
void TestSettings::dialogRestoresWhenShown()
{
    start();
    // Written after the start, so the value can only reach the box if showing the dialog reads the
    // file.
    writeFile(ini(), "[TOverTakeForm]\nEmpfCheck_Checked=False\n");
    auto *dialog = dialogs().overTake;
    // Still the default: creating the dialog hasn't read its section.
    QVERIFY(dialog->findChild<QCheckBox *>(u"EmpfCheck"_qs)->isChecked());
    dialog->show();
    QVERIFY(!dialog->findChild<QCheckBox *>(u"EmpfCheck"_qs)->isChecked());
    dialog->accept();
}

void TestSettings::unconvertibleValuesAreSkipped_data()
{
    // Each row gives one line of the main form's section, the control to look at, its property and
    // the value it must show.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");
    // GrenzeCheck is on by default, so reading "ja" as false would show up.
    QTest::newRow("yes/no as a word") << QByteArray("GrenzeCheck_Checked=ja") << u"GrenzeCheck"_qs
                                      << u"checked"_qs << QVariant(true);
    // Only true and false count as yes/no values. A 0 is passed over and the default, on, remains.
    QTest::newRow("yes/no as a number") << QByteArray("WaehrCheck_Checked=0") << u"WaehrCheck"_qs
                                        << u"checked"_qs << QVariant(true);
    // Upper and lower case make no difference to the value; this one is applied.
    QTest::newRow("yes/no in capitals") << QByteArray("WaehrCheck_Checked=FALSE") << u"WaehrCheck"_qs
                                        << u"checked"_qs << QVariant(false);
    // The file's numbers take a period whatever the display format, so 150,5 is refused as a whole
    // and not cut to 150: the default 148 remains.
    QTest::newRow("number with comma") << QByteArray("WidthEd_Value=150,5") << u"WidthEd"_qs << u"value"_qs
                                       << QVariant(148.0);
    QTest::newRow("number as text") << QByteArray("TopEd_Value=zwölf") << u"TopEd"_qs << u"value"_qs
                                    << QVariant(0.0);
    // 1.5E1 is 1.5 times 10, so the field shows 15.
    QTest::newRow("number with exponent") << QByteArray("LeftEd_Value=1.5E1") << u"LeftEd"_qs << u"value"_qs
                                          << QVariant(15.0);
    // Names are matched without regard to case; the box is off by default, so true can only come
    // from the line.
    QTest::newRow("name in other case") << QByteArray("abstandcheck_checked=true") << u"AbstandCheck"_qs
                                        << u"checked"_qs << QVariant(true);
}

void TestSettings::unconvertibleValuesAreSkipped()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, control);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    // The values around the damaged one are applied all the same.
    writeFile(conf(), "[TMainForm]\nBelegCheck_Checked=True\n" + line + "\nAktDateCheck_Checked=True\n");
    start();
    // The fetched local hides the method of the same name, hence this->.
    QCOMPARE(this->control(u"main"_qs, control)->property(property.toLatin1()), expected);
    QVERIFY(mainControl<QRadioButton>("BelegCheck")->isChecked());
    QVERIFY(mainControl<QCheckBox>("AktDateCheck")->isChecked());
}

void TestSettings::damagedFileStillStarts()
{
    // The length is given because the text starts with a zero byte, which would otherwise end it
    // at once. The count has to follow any change to the literal: 4 bytes, 10 for the unclosed
    // header, a line feed, then 5 more make 20.
    QByteArray garbage("\x00\x01\xFF\xFE[TMainForm\n\x80\x81=\x82\n", 20);
    // A proper section follows with one good line among bad ones: a name without a value, a place
    // with three parts of which one is no number, a negative font size, an unclosed style and
    // bytes that aren't valid UTF-8.
    garbage += "[TMainForm]\nWaehrCheck_Checked\nGrenzeCheck_Checked=False\nNormPos=1,2,x\n"
               "FontDialog1_FontSize=-3\nFontDialog1_FontStyle=[fsBold\n\xC3\x28=\xC3\n";
    writeFile(conf(), garbage);
    writeFile(ini(), QByteArray(64, '\xFF'));
    start();
    QVERIFY(form().started());
    // The line without an equals sign leaves the default, while GrenzeCheck below it is still
    // read.
    QVERIFY(mainControl<QCheckBox>("WaehrCheck")->isChecked());
    QVERIFY(!mainControl<QCheckBox>("GrenzeCheck")->isChecked());
    // Size -3 and the unclosed style are both refused, so the font stays at 11 points and bold.
    QCOMPARE(form().printFont().pointSize(), 11);
    QVERIFY(form().printFont().bold());
    // The other file holds no readable line at all, and its dialog starts from the defaults.
    QVERIFY(control(u"dataPath"_qs, u"UserFolderCheck"_qs)->property("checked").toBool());
    finish();
    // The next save writes a clean section.
    start();
    QVERIFY(!mainControl<QCheckBox>("GrenzeCheck")->isChecked());
    QVERIFY(readText(conf()).contains(u"\nGrenzeCheck_Checked=False\n"_qs));
}

// After a run the files name every kept value as the layouts do.
void TestSettings::savedFileReadsAsText()
{
    start();
    // Without being shown, this dialog would leave no section in the file.
    dialogs().overTake->show();
    dialogs().overTake->close();
    finish();
    // These locals hide the methods conf() and ini(), hence this->. The table below keeps
    // references to them.
    const QString conf = readText(this->conf());
    const QString ini = readText(this->ini());
    const struct {
        const QString &text;
        const char *line;
    } lines[] = {
        {conf, "[TMainForm]"},
        {conf, "FormVersion=0"},
        {conf, "FontDialog1_FontCharset=1"},
        {conf, "FontDialog1_FontColor=-16777208"},
        {conf, "FontDialog1_FontHeight=-15"},
        {conf, "FontDialog1_FontName=Arial"},
        {conf, "FontDialog1_FontPitch=fpDefault"},
        {conf, "FontDialog1_FontSize=11"},
        {conf, "FontDialog1_FontStyle=[fsBold]"},
        {conf, "Konto2ED_Text="},
        {conf, "AuftragED_Text="},
        {conf, "BLZ2ED_Text="},
        {conf, "Kredit2Ed_Text="},
        {conf, "WaehrCheck_Checked=True"},
        {conf, "BankFormCheck_Checked=True"},
        {conf, "BelegCheck_Checked=False"},
        {conf, "GrenzeCheck_Checked=True"},
        {conf, "GermanFormatCheck_Checked=False"},
        {conf, "FilenameEdit1_Text="},
        {conf, "TopEd_Value=0"},
        {conf, "LeftEd_Value=0"},
        {conf, "WidthEd_Value=148"},
        {conf, "PrintPicCheck_Checked=True"},
        {conf, "IBANfortlaufendChek_Checked=True"},
        {conf, "DontPrintDateCheck_Checked=False"},
        {conf, "Edit8_Text="},
        {conf, "Edit9_Text="},
        {conf, "Edit22_Text="},
        {conf, "Edit23_Text="},
        {conf, "Edit7_Text="},
        {conf, "Edit10_Text="},
        {conf, "AutoDataCheck_Checked=False"},
        {conf, "DonotPrintCountryCodecheck_Checked=False"},
        {conf, "Edit24_Text="},
        {conf, "AktDateCheck_Checked=False"},
        {conf, "FormularBank11_Checked=True"},
        {conf, "FormularBank21_Checked=False"},
        {conf, "FormularBank31_Checked=False"},
        {conf, "FormularBank41_Checked=False"},
        {conf, "FormularBank51_Checked=False"},
        {conf, "AbstandCheck_Checked=False"},
        {conf, "Flags=0"},
        {conf, "ShowCmd=1"},
        {conf, "[TToPrintForm]"},
        {conf, "CheckBox1_Checked=True"},
        {conf, "CheckBox15_Checked=True"},
        {conf, "CheckBox3_Checked=True"},
        {conf, "[TUmbenennenForm]"},
        {conf, "Edit1_Text=Formular Bank 1"},
        {conf, "Edit5_Text=Formular Bank 5"},
        {ini, "[TDataPathForm]"},
        {ini, "ProgramFolderCheck_Checked=False"},
        {ini, "UseSpecialFolderCheck_Checked=False"},
        {ini, "DirectoryEdit1_Text="},
        {ini, "UserFolderCheck_Checked=True"},
        {ini, "[TOverTakeForm]"},
        {ini, "AuftragCheck_Checked=False"},
        {ini, "BetrCheck_Checked=False"},
        {ini, "DateCheck_Checked=False"},
        {ini, "EmpfCheck_Checked=True"},
        {ini, "UseCheck_Checked=False"},
    };
    // Compares whole lines, so "TopEd_Value=0" isn't satisfied by "TopEd_Value=0.5". Neither the
    // order nor the section of a line matters here.
    for (const auto &l : lines)
        QVERIFY2(l.text.split(u'\n').contains(QString::fromUtf8(l.line)), l.line);
    // The placement under its plain name and under the screen's size.
    QVERIFY(conf.contains(QRegularExpression(u"\nNormPos=-?\\d+,-?\\d+,\\d+,\\d+\n"_qs)));
    // The size in brackets, width x height, keeps one place for each screen size beside the plain
    // one.
    QVERIFY(conf.contains(QRegularExpression(u"\nNormPos\\(\\d+x\\d+\\)=-?\\d+,-?\\d+,\\d+,\\d+\n"_qs)));
    QVERIFY(conf.contains(QRegularExpression(u"\nMinMaxPos\\(\\d+x\\d+\\)="_qs)));
    QVERIFY(conf.contains(QRegularExpression(u"\nPixelsPerInch=\\d+\n"_qs)));
    QVERIFY(!conf.contains(u"CheckBox8"_qs));
}

void TestSettings::cancelledExitWritesNoSettings()
{
    start();
    // finish() isn't used, as it would answer OK. The windows are left to cleanup(), which
    // destroys them without asking.
    m_user->answer(QMessageBox::Cancel);
    form().close();
    QVERIFY(form().isVisible());
    QVERIFY(!QFile::exists(conf()));
    QVERIFY(!QFile::exists(ini()));
}

void TestSettings::failedWriteShowsErrorAndGoesOn()
{
    // A file stands where the settings folder belongs.
    writeFile(m_sandbox->configHome() + u"/talonix"_qs, "kein Ordner");
    start();
    mainControl<QCheckBox>("GrenzeCheck")->setChecked(false);
    // Drops whatever the start has asked or reported, so that only messages from the exit are
    // counted.
    m_user->questions.clear();
    m_user->answer(QMessageBox::Ok);
    form().close();
    QVERIFY(!form().isVisible());
    const auto errors = std::count_if(m_user->questions.begin(), m_user->questions.end(),
                                      [](const ui::Question &q) { return q.icon == QMessageBox::Critical; });
    // Not exactly one: both settings files belong in the blocked folder, so more than one write
    // can fail.
    QVERIFY(errors >= 1);
    // Dereferenced without a check against end(), which holds because the count above was at least
    // one.
    const auto first = std::find_if(m_user->questions.begin(), m_user->questions.end(),
                                    [](const ui::Question &q) { return q.icon == QMessageBox::Critical; });
    QVERIFY2(first->text.contains(m_sandbox->configHome() + u"/talonix/talonix.conf"_qs), qPrintable(first->text));
    // The message offers OK only: there is nothing to choose, and the exit goes on.
    QCOMPARE(first->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The run still ends as usual: the record files are written.
    m_windows.reset();
    QVERIFY(QFile::exists(m_sandbox->dataFolder() + kDomesticName));
    // The file in the way must be neither replaced nor changed by the attempt to create the
    // folder.
    QCOMPARE(readAll(m_sandbox->configHome() + u"/talonix"_qs), QByteArray("kein Ordner"));
}

// A dialog's place within the screen comes back after a restart, but not
// when it was stored at another screen resolution in pixels per inch.
void TestSettings::placementSurvivesARestart()
{
    start();
    QWidget *dialog = dialogs().dataPath;
    dialog->show();
    // Counted from the corner of the available area, so the place is on the screen even where a
    // panel takes up the top or left edge.
    const QRect placed(dialog->screen()->availableGeometry().topLeft() + QPoint(30, 20), dialog->size());
    dialog->setGeometry(placed);
    dialog->close();
    restart();
    // The restart destroyed the old dialog, so the pointer is fetched again.
    dialog = dialogs().dataPath;
    dialog->show();
    QCOMPARE(dialog->geometry(), placed);
    dialog->close();

    // The run has to be over before the file is altered, or its own save would overwrite the
    // change.
    finish();
    QString text = readText(ini());
    // Only the stored resolution is changed, to a value no real screen has; the stored place stays
    // the same, so the mismatch alone must make the dialog ignore it.
    text.replace(QRegularExpression(u"\nPixelsPerInch=\\d+\n"_qs), u"\nPixelsPerInch=1\n"_qs);
    writeFile(ini(), text.toUtf8());
    start();
    dialogs().dataPath->show();
    QVERIFY(dialogs().dataPath->geometry() != placed);
}

// A stored place that would put the main window off the screen it opens
// on, or cut it below its usual size there (kept on another, smaller
// screen), is passed over: the window opens where and as large as on a
// first start.
void TestSettings::placementFromAnotherScreenIsPassedOver_data()
{
    // The four numbers are left, top, right and bottom. All but the first row describe a window of
    // 1000 by 640, for example -900 to -260 is 640 high, so those rows differ only in where the
    // window lies.
    QTest::addColumn<QByteArray>("normPos");
    QTest::newRow("smaller than usual") << QByteArray("0,0,400,300");
    QTest::newRow("right of the screen") << QByteArray("5000,0,6000,640");
    QTest::newRow("above the screen") << QByteArray("0,-900,1000,-260");
    QTest::newRow("partly below the screen") << QByteArray("0,500,1000,1140");
}

void TestSettings::placementFromAnotherScreenIsPassedOver()
{
    QFETCH(QByteArray, normPos);
    start();
    // Taken from a run without settings files, this is the size and place the window has to fall
    // back to on this screen.
    const QRect first = form().geometry();
    finish();
    // Replaces what the first run stored, so NormPos under its plain name is the only placement
    // left to read.
    writeFile(conf(), "[TMainForm]\nNormPos=" + normPos + "\n");
    start();
    QCOMPARE(form().geometry(), first);
}

// On the offscreen platform (tests, a run without a display) the windows'
// places are not written: that screen is no user's, and its place would
// cut the window on the next start on a real one.
void TestSettings::offscreenRunStoresNoPlacement()
{
    // argv must point to writable characters and end with a null pointer, so a string literal
    // can't be used directly.
    char name[] = "talonix";
    char *argv[] = {name, nullptr};
    QVERIFY(!app::StartupOptions::fromProcess(1, argv).keepWindowPlaces);

    // start() isn't used because it takes the sandbox's options as they are, and those do store
    // placements.
    app::StartupOptions options = m_sandbox->optionsWithDataFolder();
    options.keepWindowPlaces = false;
    m_windows = app::createWindows(options);
    form().show();
    // Shown and closed so that a dialog, too, has had a place that could be stored.
    dialogs().dataPath->show();
    dialogs().dataPath->close();
    mainControl<QCheckBox>("GrenzeCheck")->setChecked(false);
    finish();
    const QString text = readText(conf()) + readText(ini());
    // Makes sure that both files were written with their values; otherwise the missing placement
    // names below would prove nothing.
    QVERIFY2(text.contains(u"GrenzeCheck_Checked=False"_qs), qPrintable(text));
    QVERIFY2(text.contains(u"[TDataPathForm]"_qs), qPrintable(text));
    for (const char *name : {"NormPos", "MinMaxPos", "ShowCmd", "PixelsPerInch"})
        QVERIFY2(!text.contains(QLatin1String(name)), qPrintable(text));
}

// Creates the application object that the windows need and runs the slots. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
