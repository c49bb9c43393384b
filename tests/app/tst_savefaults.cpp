// Saving a record list or the settings when the disk fills up in the middle
// of the write: a file size limit below the new file's size makes the write
// fail after part of it, as a full disk does. The file on disk stays as it
// was, no temporary file is left, and the program goes on with everything in
// memory; the first save after space is back writes it all.
#include "listtestsupport.h"
#include "settingsfile.h"
#include "storedvalues.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>

using namespace apptest;
using namespace listtest;

namespace {

QStringList names(const QString &prefix, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << prefix + QString::number(i);
    return texts;
}

} // namespace

class TestSaveFaults : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void diskFullWhileSaving_data();
    void diskFullWhileSaving();
    void diskFullWhileSavingSettings();
    void changeTheDiskHadNoRoomForIsSavedAtTheEnd_data();
    void changeTheDiskHadNoRoomForIsSavedAtTheEnd();

private:
    std::unique_ptr<Sandbox> m_sandbox;
};

void TestSaveFaults::init()
{
    QLocale::setDefault(QLocale::c());
    m_sandbox = std::make_unique<Sandbox>();
}

void TestSaveFaults::cleanup()
{
    m_sandbox.reset();
}

void TestSaveFaults::diskFullWhileSaving_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("domestic") << Kind::Domestic;
    QTest::newRow("SEPA") << Kind::Sepa;
    QTest::newRow("direct debit") << Kind::Debit;
}

void TestSaveFaults::diskFullWhileSaving()
{
    QFETCH(Kind, kind);
    std::vector<std::string> stored;
    for (const QString &s : names(u"Alt"_qs, 8))
        stored.push_back(s.toStdString());
    writeRecordFile(*m_sandbox, kind, recordsWith(0, stored));
    ScriptedUser user(QMessageBox::Yes);
    Program p(*m_sandbox);
    p.showTab(kind);
    QTreeView *list = p.list(kind);
    QCOMPARE(list->model()->rowCount(), 8);

    const QString file = m_sandbox->dataFolder() + controls(kind).fileName;
    const QByteArray before = readAll(file);
    const QStringList entriesBefore = folderEntries(m_sandbox->dataFolder());
    QVERIFY(before.size() > 0);
    auto *name = qobject_cast<QLineEdit *>(p.form().fieldControl(kind, 0));
    QVERIFY(name);

    {
        // Room for the old file and part of a record more, not for a whole one.
        FileSizeLimit limit(rlim_t(before.size() + 100));
        QVERIFY(limit.ok());
        for (const QString &text : names(u"Neu"_qs, 2)) {
            name->setText(text);
            p.click(controls(kind).append);
        }
        QCOMPARE(readAll(file), before);
        QCOMPARE(folderEntries(m_sandbox->dataFolder()), entriesBefore);
    }
    QCOMPARE(list->model()->rowCount(), 10);
    QCOMPARE(listColumn(list, 0), names(u"Alt"_qs, 8) + names(u"Neu"_qs, 2));

    // Space is back: the next save writes everything the program holds.
    name->setText(u"Neu2"_qs);
    p.click(controls(kind).append);
    const QStringList all = names(u"Alt"_qs, 8) + names(u"Neu"_qs, 3);
    QCOMPARE(listColumn(list, 0), all);
    QCOMPARE(fileColumn(*m_sandbox, kind, 0), all);
    QCOMPARE(folderEntries(m_sandbox->dataFolder()), entriesBefore);
}

// The main window's section in the settings file, saved at the end of the
// run, with the disk full: the error box names the file, the file keeps its
// old values, the option keeps its new one, and the save is made once space
// is back.
void TestSaveFaults::diskFullWhileSavingSettings()
{
    const QString file = settings::filePathFor(settings::mainFormLayout(), m_sandbox->configHome(),
                                               m_sandbox->options().settingsName);
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    const std::string old = "[TMainForm]\nFormVersion=0\nGrenzeCheck_Checked=True\n";
    m_sandbox->write(file, old);
    ScriptedUser user(QMessageBox::Ok);
    Program p(*m_sandbox);
    auto *limitBox = p.control<QCheckBox>("GrenzeCheck");
    QVERIFY(limitBox);
    QVERIFY(limitBox->isChecked());
    limitBox->setChecked(false);

    {
        FileSizeLimit limit(rlim_t(old.size() + 10));
        QVERIFY(limit.ok());
        p.form().saveStoredValuesAtEnd();
    }
    QCOMPARE(readAll(file), QByteArray::fromStdString(old));
    for (const QString &name : folderEntries(QFileInfo(file).absolutePath()))
        QVERIFY2(name == QFileInfo(file).fileName() || name.endsWith(u".INI"_qs), qPrintable(name));
    const bool named = std::any_of(user.questions.begin(), user.questions.end(), [&](const ui::Question &q) {
        return q.icon == QMessageBox::Critical && q.text.contains(file);
    });
    QVERIFY(named);
    QVERIFY(!limitBox->isChecked());

    p.form().saveStoredValuesAtEnd();
    const settings::Section saved = settings::readSection(file, u"TMainForm"_qs);
    QCOMPARE(saved.boolean(u"GrenzeCheck_Checked"_qs), std::optional<bool>(false));
}

enum class Change { Undo, CsvImport, Conversion, Sort, UpdateAfterTakeOver };
Q_DECLARE_METATYPE(Change)

void TestSaveFaults::changeTheDiskHadNoRoomForIsSavedAtTheEnd_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("names"); // the SEPA list's names afterwards
    const QStringList start{u"Berta"_qs, u"Anton"_qs, u"Carl"_qs};
    QTest::newRow("undo of an append") << Change::Undo << start;
    QTest::newRow("CSV import") << Change::CsvImport << start + QStringList{u"Gerda"_qs};
    QTest::newRow("conversion of old transfers") << Change::Conversion << start + QStringList{u"Dora"_qs};
    // The first click on the name column sorts descending.
    QTest::newRow("sort") << Change::Sort << QStringList{u"Carl"_qs, u"Berta"_qs, u"Anton"_qs};
    QTest::newRow("update of a record taken over")
        << Change::UpdateAfterTakeOver << QStringList{u"Berta"_qs, u"Anna"_qs, u"Carl"_qs};
}

// A change of the SEPA list whose save found the disk full is saved when
// the run ends, whichever command made it, and also when nothing changed
// the list after it.
void TestSaveFaults::changeTheDiskHadNoRoomForIsSavedAtTheEnd()
{
    QFETCH(Change, change);
    QFETCH(QStringList, names);
    const auto sepa = [](const std::string &name) {
        return std::vector<std::string>{name, "DE89370400440532013000", "COBADEFFXXX", "", "EUR", "1,00"};
    };
    writeRecordFile(*m_sandbox, Kind::Sepa, {sepa("Berta"), sepa("Anton"), sepa("Carl")});
    writeRecordFile(*m_sandbox, Kind::Domestic, {{"Dora", "0532013000", "37040044", "", "EUR", "1,00"}});
    const QString csv = m_sandbox->path(u"neu.csv"_qs);
    m_sandbox->write(csv, "Gerda;DE89370400440532013000;COBADEFFXXX;;EUR;2,00;;;;;;;;;;\r\n");
    ScriptedUser user(QMessageBox::Yes);
    user.onDialog = [](QDialog &) { return int(QDialog::Accepted); }; // the import's preview
    FileAnswer file(csv);
    auto program = std::make_unique<Program>(*m_sandbox);
    program->showTab(Kind::Sepa);
    QTreeView *list = program->list(Kind::Sepa);
    if (change == Change::Undo) {
        program->setScreenText(Kind::Sepa, 0, u"Neu"_qs);
        program->click(controls(Kind::Sepa).append);
    }
    const QStringList before = fileColumn(*m_sandbox, Kind::Sepa, 0);
    {
        FileSizeLimit limit(512);
        QVERIFY(limit.ok());
        switch (change) {
        case Change::Undo:
            program->form().findChild<QAction *>(u"Rueckgaengig1"_qs)->trigger();
            break;
        case Change::CsvImport:
            program->form().findChild<QAction *>(u"CSVImportEuroberweisung1"_qs)->trigger();
            break;
        case Change::Conversion:
            program->form().findChild<QAction *>(u"AlteKontodatenumwandeln1"_qs)->trigger();
            break;
        case Change::Sort:
            clickColumn(list, 0);
            break;
        case Change::UpdateAfterTakeOver:
            selectRows(list, {1});
            program->click(controls(Kind::Sepa).takeAll);
            program->setScreenText(Kind::Sepa, 0, u"Anna"_qs);
            program->click("AktuellBtn");
            break;
        }
        QCOMPARE(listColumn(list, 0), names);
        QCOMPARE(fileColumn(*m_sandbox, Kind::Sepa, 0), before);
    }
    program.reset();
    QCOMPARE(fileColumn(*m_sandbox, Kind::Sepa, 0), names);
}

QTEST_MAIN(TestSaveFaults)
#include "tst_savefaults.moc"
