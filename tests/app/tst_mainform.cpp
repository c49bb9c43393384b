// The main window as the user first sees it: tabs, record lists, the
// settings tab and the bottom bar.
#include "apptestsupport.h"
#include "decimalfield.h"
#include "imagebutton.h"
#include "tmainform.h"
#include "windows.h"

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

using namespace apptest;

// Checks a freshly started main window: tab order and banners, the columns of the record lists,
// the fields of the settings tab, and what the buttons open. Qt Test calls init() and cleanup()
// around each test function and around each data row, so each check starts from a new sandbox and
// new windows and no test depends on another. The tests reach widgets by object name and tabs by
// index, which ties them to both. Where a button opens a dialog or asks a question, a ScriptedUser
// on the stack answers it and records what appeared.
class TestMainForm : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void captionAndTabs();
    void bannersOnEntryTabs();
    void recordLists_data();
    void recordLists();
    void settingsTab_data();
    void settingsTab();
    void germanFormatOption();
    void dataPathButtonShowsDialog();
    void infoButtonShowsAboutBox();
    void exitButtonAsksBeforeClosing();

private:
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<app::Windows> m_windows;
    // Usable only between init() and cleanup(), since it dereferences m_windows. The pointer is
    // not to be kept across tests, as each one has its own window.
    app::TMainForm *form() const { return &m_windows->mainForm(); }
};

void TestMainForm::init()
{
    // Set before the windows are created, so that a QLocale built by default while they are
    // constructed is the C locale and not the one of the machine running the test.
    QLocale::setDefault(QLocale::c());
    m_sandbox = std::make_unique<Sandbox>();
    m_windows = app::createWindows(m_sandbox->optionsWithDataFolder());
}

void TestMainForm::cleanup()
{
    // The reverse of init(): the windows were started with the sandbox's options, so they go while
    // the sandbox still exists.
    m_windows.reset();
    m_sandbox.reset();
}

void TestMainForm::captionAndTabs()
{
    QCOMPARE(form()->windowTitle(), u"Kestrova Talonix-Pro 3.0"_qs);
    auto *tabs = form()->findChild<QTabWidget *>(u"PageControl1"_qs);
    QVERIFY(tabs);
    // The order matters beyond this test: the others address pages by these positions, 0 for
    // "Ausfüllen", 1 for the settings, 2 for the SEPA transfer and 3 for the debit. A tab inserted
    // in front shifts them all.
    const QStringList expected{u"Ausfüllen"_qs, u"Einstellungen"_qs, u"Sepa/Euro Überweisung"_qs,
                               u"Lastschrift"_qs, u"Hintergrund/Formular Scan"_qs, u"SEPA-Lastschrift"_qs};
    QStringList actual;
    for (int i = 0; i < tabs->count(); ++i)
        actual << tabs->tabText(i);
    QCOMPARE(actual, expected);
    QCOMPARE(tabs->tabText(tabs->currentIndex()), u"Sepa/Euro Überweisung"_qs);
}

void TestMainForm::bannersOnEntryTabs()
{
    const QString banner = u"Ausfüllen - Füllen Sie die Felder aus - dann ein Klick auf \"Drucken\"- fertig!"_qs;
    auto *tabs = form()->findChild<QTabWidget *>(u"PageControl1"_qs);
    for (int tab : {0, 2, 3}) {
        const auto labels = tabs->widget(tab)->findChildren<QLabel *>();
        // findChildren() searches the whole page, so the banner may sit inside nested containers,
        // but its text must match exactly.
        auto it = std::find_if(labels.begin(), labels.end(), [&](QLabel *l) { return l->text() == banner; });
        // Has to come before the font check: QVERIFY2 leaves the function when no label matched,
        // so the end iterator is never dereferenced. The message names the tab that failed.
        QVERIFY2(it != labels.end(), qPrintable(tabs->tabText(tab)));
        QVERIFY((*it)->font().bold());
    }
    const auto settingsLabels = tabs->widget(1)->findChildren<QLabel *>();
    QVERIFY(std::any_of(settingsLabels.begin(), settingsLabels.end(), [](QLabel *l) {
        return l->text() == u"Einstellungen - Felder korrigieren oder Schriftart verändern"_qs && l->font().bold();
    }));
}

void TestMainForm::recordLists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("widths");

    const QStringList transfer{u"Empfänger"_qs, u"Konto1"_qs, u"BLZ1"_qs, u"Institut"_qs, u"Währung"_qs,
                               u"Betrag"_qs, u"Verwendung"_qs, u"Verwendung2"_qs, u"Auftraggeber"_qs,
                               u"Konto2"_qs, u"BLZ2"_qs, u"Institut2"_qs, u"Datum"_qs};
    // Paired by position with the captions: the 75s belong to "Empfänger", "Verwendung" and
    // "Auftraggeber". A column added to one list needs its entry in the other.
    const QList<int> transferWidths{75, 50, 50, 50, 50, 50, 75, 50, 75, 50, 50, 50, 50};
    const QStringList sepa{u"Empfänger"_qs, u"IBAN"_qs, u"BIC"_qs, u"Institut"_qs, u"Währung"_qs,
                           u"Betrag"_qs, u"Verwendung"_qs, u"Verwendung2"_qs, u"Auftraggeber"_qs,
                           u"Konto2"_qs, u"BLZ2"_qs, u"Institut2"_qs, u"Datum"_qs, u"Ländercode"_qs,
                           u"Prüfziffer"_qs, u"BIC Auftraggeber"_qs};
    // The 0 at index 3 is "Institut": the column exists in the model but takes no room on screen.
    // columnWidth() also gives 0 for a hidden column.
    const QList<int> sepaWidths{75, 50, 50, 0, 50, 50, 75, 50, 75, 50, 50, 50, 50, 50, 50, 50};

    QTest::newRow("domestic") << u"ListView1"_qs << 0 << transfer << transferWidths;
    QTest::newRow("sepa") << u"ListView2"_qs << 2 << sepa << sepaWidths;
    QTest::newRow("debit") << u"ListView3"_qs << 3 << transfer << transferWidths;
}

void TestMainForm::recordLists()
{
    QFETCH(QString, name);
    QFETCH(int, tab);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, widths);

    form()->show();
    auto *list = form()->findChild<QTreeView *>(name);
    QVERIFY(list);
    auto *tabs = form()->findChild<QTabWidget *>(u"PageControl1"_qs);
    QVERIFY(tabs->widget(tab)->isAncestorOf(list));
    auto *box = qobject_cast<QGroupBox *>(list->parentWidget());
    QVERIFY(box);
    QCOMPARE(box->title(), u"Datensätze"_qs);

    QStringList actualCaptions;
    QList<int> actualWidths;
    // Both calls take the logical column number, so caption and width at i belong together. Whole
    // lists are compared afterwards, so a missing or an extra column fails as well.
    for (int i = 0; i < list->header()->count(); ++i) {
        actualCaptions << list->model()->headerData(i, Qt::Horizontal).toString();
        actualWidths << list->columnWidth(i);
    }
    QCOMPARE(actualCaptions, captions);
    QCOMPARE(actualWidths, widths);

    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(!list->rootIsDecorated());
    // Asks isHidden() rather than isVisible(), because a list on a page that is not current is
    // never visible; only the page at index 2 is current at the start.
    QVERIFY(!list->header()->isHidden());
}

void TestMainForm::settingsTab_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("inReceiptGroup");
    // This label text appears again in the "top margin" row, so the text alone does not identify a
    // field; settingsTab() also needs the label's buddy and the group.
    QTest::newRow("form top, receipt mode") << u"Form1YEd"_qs << u"Beginn des Formulars von oben:"_qs << true;
    QTest::newRow("receipt top") << u"Form2YEd"_qs << u"Beginn des Belegs von oben:"_qs << true;
    QTest::newRow("left margin") << u"LeftMarginED"_qs << u"Beginn des Formulars von links:"_qs << false;
    QTest::newRow("top margin") << u"TopMarginED"_qs << u"Beginn des Formulars von oben:"_qs << false;
}

void TestMainForm::settingsTab()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(bool, inReceiptGroup);

    auto *tabs = form()->findChild<QTabWidget *>(u"PageControl1"_qs);
    QWidget *settings = tabs->widget(1);
    auto *field = settings->findChild<ui::DecimalField *>(name);
    QVERIFY(field);
    QCOMPARE(field->value(), 0.0);
    QCOMPARE(field->decimals(), 2);
    // Both test values fit into the two decimals just checked, so a difference would come from a
    // range limit and not from rounding.
    field->setValue(-250.75); // negative and beyond a sheet of paper
    QCOMPARE(field->value(), -250.75);
    field->setValue(99999.5);
    QCOMPARE(field->value(), 99999.5);

    const auto labels = settings->findChildren<QLabel *>();
    QVERIFY(std::any_of(labels.begin(), labels.end(),
                        [&](QLabel *l) { return l->buddy() == field && l->text() == label; }));

    QWidget *group = field->parentWidget();
    // Climbs to the nearest group box, or to null when there is none. A field in a group with
    // another title counts as outside, just like one in no group.
    while (group && !qobject_cast<QGroupBox *>(group))
        group = group->parentWidget();
    const bool inGroup = group && static_cast<QGroupBox *>(group)->title() == u"Gekaufte Formulare mit Beleg"_qs;
    QCOMPARE(inGroup, inReceiptGroup);
}

void TestMainForm::germanFormatOption()
{
    auto *check = form()->findChild<QCheckBox *>(u"GermanFormatCheck"_qs);
    QVERIFY(check);
    QCOMPARE(check->text(), u"Datums- und Zahlenformat wie deutscher Sprachraum (nicht wie System)"_qs);
    QVERIFY(!check->isChecked());
}

void TestMainForm::dataPathButtonShowsDialog()
{
    // Must exist before the click: click() runs the handler before it returns, and the titles are
    // read straight afterwards.
    ScriptedUser user;
    auto *button = form()->findChild<QPushButton *>(u"ConfigDataPathBtn"_qs);
    QVERIFY(button);
    QCOMPARE(button->text(), u"Datenpfad einstellen..."_qs);
    button->click();
    QCOMPARE(user.dialogTitles, QStringList{u"Datenpfad einstellen"_qs});
    QVERIFY(user.questions.empty());
}

void TestMainForm::infoButtonShowsAboutBox()
{
    ScriptedUser user;
    // Filled from inside the dialog callback, as the dialog need not exist once the click returns.
    // If the label is not found, the notice stays empty and the year check fails.
    QString notice;
    bool fixedSize = false;
    user.onDialog = [&](QDialog &dialog) {
        if (auto *label = dialog.findChild<QLabel *>(u"Copyright"_qs))
            notice = label->text();
        // Equal minimum and maximum sizes mean the user cannot resize the box; a widget without
        // limits has different ones.
        fixedSize = dialog.minimumSize() == dialog.maximumSize();
        return int(QDialog::Accepted);
    };
    form()->show();
    auto *info = form()->findChild<ui::ImageButton *>(u"ueberbtn"_qs);
    QVERIFY(info);
    QTest::mouseClick(info, Qt::LeftButton);
    QCOMPARE(user.dialogTitles, QStringList{u"Info"_qs});
    QVERIFY2(notice.contains(QString::number(QDate::currentDate().year())), qPrintable(notice));
    QVERIFY(!notice.contains(u"XXXX"_qs));
    QVERIFY(fixedSize);

    // A new box each time: the year is filled in on creation, never left over.
    QTest::mouseClick(info, Qt::LeftButton);
    QCOMPARE(user.dialogTitles.size(), 2);
}

void TestMainForm::exitButtonAsksBeforeClosing()
{
    ScriptedUser user(QMessageBox::Cancel);
    form()->show();
    auto *exit = form()->findChild<ui::ImageButton *>(u"EndeBtn"_qs);
    QVERIFY(exit);
    QTest::mouseClick(exit, Qt::LeftButton);
    // The recorded questions add up over the test: one after the cancelled click, two after the
    // confirmed one. The second count shows that the window asked again and did not simply close.
    QCOMPARE(user.questions.size(), std::size_t(1));
    QVERIFY(form()->isVisible());

    user.answer(QMessageBox::Ok);
    QTest::mouseClick(exit, Qt::LeftButton);
    QCOMPARE(user.questions.size(), std::size_t(2));
    QVERIFY(!form()->isVisible());
}

// Supplies main() with an application object and runs the private slots. The .moc include below is
// needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
