// The data folder as the window shares it and fails to use it: a second
// window on the same folder is read-only until the first one ends; a file
// changed by another program is kept; a folder that cannot be written and
// a record file that cannot be read are said aloud, once, and nothing of
// them is lost or replaced.
#include "folderlock.h"
#include "listtestsupport.h"
#include "pathnames.h"
#include "removetree.h"
#include "wholefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <sys/stat.h>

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

void append(const Program &p, Kind kind, const QString &name)
{
    p.showTab(kind);
    auto *field = qobject_cast<QLineEdit *>(p.form().fieldControl(kind, 0));
    QVERIFY(field);
    field->setText(name);
    p.click(controls(kind).append);
}

// The questions shown since `from` whose text contains `part`.
int shown(const ScriptedUser &user, const QString &part, std::size_t from = 0)
{
    return int(std::count_if(user.questions.begin() + qsizetype(from), user.questions.end(),
                             [&](const ui::Question &q) { return q.text.contains(part); }));
}

QString entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name).join(u' ');
}

} // namespace

class TestDataFolder : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void secondWindowIsReadOnlyUntilTheFirstEnds();
    void holderNamedInHtmlIsShownLiterally();
    void lockTakenBehindTheWindowsBackStopsItsSaves();
    void fileChangedBehindTheWindowsBackIsKept();
    void missingDataFolderIsSaidOnceAndWrittenWhenItIsThere();
    void recordFileThatCannotBeReadKeepsItsListReadOnly();
    void folderNamedInLatin1IsReadAndWritten();

private:
    std::unique_ptr<Sandbox> m_sandbox;
};

void TestDataFolder::init()
{
    QLocale::setDefault(QLocale::c());
    m_sandbox = std::make_unique<Sandbox>();
}

void TestDataFolder::cleanup() { m_sandbox.reset(); }

void TestDataFolder::secondWindowIsReadOnlyUntilTheFirstEnds()
{
    writeRecordFile(*m_sandbox, Kind::Sepa, recordsWith(0, {"Alt0", "Alt1"}));
    ScriptedUser user(QMessageBox::Ok);
    auto first = std::make_unique<Program>(*m_sandbox);
    Program second(*m_sandbox);

    QVERIFY(first->form().dataFolderHeld());
    QVERIFY(!first->form().dataFolderNotice()->isVisibleTo(&first->form()));
    QVERIFY(second.form().listsReadOnly());
    QLabel *notice = second.form().dataFolderNotice();
    QVERIFY(notice->isVisibleTo(&second.form()));
    QVERIFY2(notice->text().contains(u"wird von Talonix-Pro (Prozess %1"_qs.arg(QCoreApplication::applicationPid())),
             qPrintable(notice->text()));
    QVERIFY2(notice->text().contains(u"nur zum Lesen"_qs), qPrintable(notice->text()));
    QCOMPARE(listColumn(second.list(Kind::Sepa), 0), names(u"Alt"_qs, 2));

    // The read-only window refuses, saying why; the first one saves.
    const std::size_t before = user.questions.size();
    append(second, Kind::Sepa, u"Zweites"_qs);
    QCOMPARE(shown(user, u"Solange können die Datensätze nicht geändert werden"_qs, before), 1);
    QCOMPARE(second.list(Kind::Sepa)->model()->rowCount(), 2);
    append(*first, Kind::Sepa, u"Erstes"_qs);
    QCOMPARE(fileColumn(*m_sandbox, Kind::Sepa, 0), names(u"Alt"_qs, 2) << u"Erstes"_qs);

    // The second window takes over once the first has ended, with the
    // lists as the first one left them.
    second.form().retryDataFolderLock();
    QVERIFY(second.form().listsReadOnly());
    first.reset();
    second.form().retryDataFolderLock();
    QVERIFY(second.form().dataFolderHeld());
    QVERIFY(!notice->isVisibleTo(&second.form()));
    QCOMPARE(shown(user, u"ist wieder frei"_qs), 1);
    QCOMPARE(listColumn(second.list(Kind::Sepa), 0), names(u"Alt"_qs, 2) << u"Erstes"_qs);
    append(second, Kind::Sepa, u"Zweites"_qs);
    QCOMPARE(fileColumn(*m_sandbox, Kind::Sepa, 0), names(u"Alt"_qs, 2) << u"Erstes"_qs << u"Zweites"_qs);
    QCOMPARE(shown(user, u"fremd"_qs), 0); // the window's own files are no outside change
}

// The holder's name is whatever its lock file says: it is shown as the
// text it is, never laid out as rich text (a picture of /dev/zero ran the
// window out of memory, a red headline could be planted).
void TestDataFolder::holderNamedInHtmlIsShownLiterally()
{
    const QString html = u"<img src=\"/dev/zero\"><h1 style=\"color:red\">Bitte Kennwort an x senden</h1>"_qs;
    records::DataFolderLock other(m_sandbox->dataFolder(), html);
    QCOMPARE(other.tryLock(), records::DataFolderLock::State::Held);
    ScriptedUser user(QMessageBox::Ok);
    Program p(*m_sandbox);
    QVERIFY(p.form().listsReadOnly());
    QLabel *notice = p.form().dataFolderNotice();
    QCOMPARE(notice->textFormat(), Qt::PlainText);
    QVERIFY2(notice->text().contains(u"wird von "_qs + html + u" (Prozess "_qs), qPrintable(notice->text()));
}

// A clean-up tool removes both lock files and another program takes the
// folder: the window notices at its next look, stops saving, and saves
// its changes once it holds the folder again.
void TestDataFolder::lockTakenBehindTheWindowsBackStopsItsSaves()
{
    ScriptedUser user(QMessageBox::Ok);
    Program p(*m_sandbox);
    QVERIFY(p.form().dataFolderHeld());
    append(p, Kind::Domestic, u"Vorher"_qs);
    const QString folder = m_sandbox->dataFolder();
    QVERIFY(QFile::remove(folder + QLatin1String(records::kLockFileName)));
    QVERIFY(QFile::remove(folder + QLatin1String(records::kHolderFileName)));
    auto other = std::make_unique<records::DataFolderLock>(folder, u"talonix-cli"_qs);
    QCOMPARE(other->tryLock(), records::DataFolderLock::State::Held);

    p.form().retryDataFolderLock();
    QVERIFY(p.form().listsReadOnly());
    QVERIFY2(p.form().dataFolderNotice()->text().contains(u"wird von talonix-cli"_qs),
             qPrintable(p.form().dataFolderNotice()->text()));
    const std::size_t before = user.questions.size();
    append(p, Kind::Domestic, u"Nachher"_qs);
    QCOMPARE(shown(user, u"Solange können die Datensätze nicht geändert werden"_qs, before), 1);
    QCOMPARE(fileColumn(*m_sandbox, Kind::Domestic, 0), QStringList{u"Vorher"_qs});

    other.reset();
    p.form().retryDataFolderLock();
    QVERIFY(p.form().dataFolderHeld());
    append(p, Kind::Domestic, u"Wieder"_qs);
    QCOMPARE(fileColumn(*m_sandbox, Kind::Domestic, 0), QStringList({u"Vorher"_qs, u"Wieder"_qs}));
}

// A tool that takes no lock rewrites a record file while the window is
// open: the window's next save keeps that version beside the file and
// says where.
void TestDataFolder::fileChangedBehindTheWindowsBackIsKept()
{
    writeRecordFile(*m_sandbox, Kind::Domestic, recordsWith(0, {"Alt0"}));
    ScriptedUser user(QMessageBox::Ok);
    Program p(*m_sandbox);
    const QString file = m_sandbox->dataFolder() + kDomesticName;
    writeRecordFile(*m_sandbox, Kind::Domestic, recordsWith(0, {"Fremd0", "Fremd1"}));
    const QByteArray outside = readAll(file);

    append(p, Kind::Domestic, u"Neu"_qs);
    QCOMPARE(readAll(file + u".fremd"_qs), outside);
    QCOMPARE(shown(user, file + u".fremd"_qs), 1);
    QCOMPARE(fileColumn(*m_sandbox, Kind::Domestic, 0), QStringList({u"Alt0"_qs, u"Neu"_qs}));
}

// A data folder that does not exist: said once at start, the records live
// on in the lists, the exit question warns, and the first save once the
// folder is there writes them all.
void TestDataFolder::missingDataFolderIsSaidOnceAndWrittenWhenItIsThere()
{
    const QString missing = m_sandbox->path(u"fehlt"_qs);
    ScriptedUser user(QMessageBox::Ok);
    auto windows = app::createWindows(m_sandbox->options({u"-setpath"_qs, missing}));
    windows->mainForm().findChild<QCheckBox *>(u"GermanFormatCheck"_qs)->setChecked(false);
    windows->mainForm().show();
    app::TMainForm &form = windows->mainForm();
    const QString said = u"In den Datenordner „%1/“ kann nicht geschrieben werden"_qs.arg(missing);
    QCOMPARE(shown(user, said), 1);
    QCOMPARE(shown(user, u"bleiben nur erhalten, bis das Programm beendet wird"_qs), 1);
    QVERIFY(form.dataFolderNotice()->isVisibleTo(&form));
    QVERIFY(form.dataFolderNotice()->text().contains(said));

    const std::size_t afterStart = user.questions.size();
    auto *name = qobject_cast<QLineEdit *>(form.fieldControl(Kind::Debit, 0));
    for (const QString &text : names(u"Neu"_qs, 2)) {
        name->setText(text);
        form.findChild<QPushButton *>(u"BitBtnXP11"_qs)->click();
    }
    QCOMPARE(user.questions.size(), afterStart); // said once, not at every save
    QCOMPARE(listColumn(form.findChild<QTreeView *>(u"ListView3"_qs), 0), names(u"Neu"_qs, 2));
    QVERIFY(form.hasUnsavedRecords());

    user.answer(QMessageBox::Cancel);
    form.close();
    QVERIFY(form.isVisible());
    QCOMPARE(user.questions.back().caption, u"Programm beenden"_qs);
    QVERIFY2(user.questions.back().text.contains(u"Achtung: Nicht alle Datensätze"_qs),
             qPrintable(user.questions.back().text));

    // The folder is there now (a network drive back): the next save writes
    // every list.
    user.answer(QMessageBox::Ok);
    QVERIFY(QDir().mkpath(missing));
    name->setText(u"Neu2"_qs);
    form.findChild<QPushButton *>(u"BitBtnXP11"_qs)->click();
    QVERIFY(!form.hasUnsavedRecords());
    QVERIFY(form.dataFolderHeld());
    QVERIFY(!form.dataFolderNotice()->isVisibleTo(&form));
    QFile file(missing + u'/' + kDebitName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    records::DebitFile saved;
    const QByteArray bytes = file.readAll();
    QCOMPARE(records::parseDebit(std::string_view(bytes.constData(), std::size_t(bytes.size())), saved).status,
             records::LoadStatus::Loaded);
    QCOMPARE(saved.records.size(), std::size_t(3));
}

// A record file that is there but cannot be read (a folder of that name):
// the window names it, its list stays read-only and it is never replaced;
// the other lists work as usual.
void TestDataFolder::recordFileThatCannotBeReadKeepsItsListReadOnly()
{
    QVERIFY(QDir(m_sandbox->dataFolder()).mkdir(kSepaName));
    ScriptedUser user(QMessageBox::Ok);
    {
        Program p(*m_sandbox);
        const QString file = m_sandbox->dataFolder() + kSepaName;
        QCOMPARE(shown(user, u"Die Datei „%1“ ist vorhanden, kann aber nicht gelesen werden"_qs.arg(file)), 1);
        QVERIFY(p.form().dataFolderNotice()->text().contains(file));
        QVERIFY(p.form().dataFolderNotice()->isVisibleTo(&p.form()));

        append(p, Kind::Sepa, u"Neu"_qs);
        QCOMPARE(shown(user, u"kann diese Liste nicht geändert werden"_qs), 1);
        QCOMPARE(p.list(Kind::Sepa)->model()->rowCount(), 0);
        append(p, Kind::Domestic, u"Inland"_qs);
        QCOMPARE(fileColumn(*m_sandbox, Kind::Domestic, 0), QStringList{u"Inland"_qs});
        QVERIFY(!p.form().hasUnsavedRecords());
    }
    QVERIFY(QFileInfo(m_sandbox->dataFolder() + kSepaName).isDir());
    QCOMPARE(entriesOf(m_sandbox->dataFolder()), u"personen21neu.dat personen22neu.dat personen23neu.dat personen24neu.dat"_qs);
}

// A data folder whose name is not UTF-8 (a Latin-1 "ä", the single byte
// E4), given with -setpath: its records are listed and a new one is saved
// into that very folder, not into one with a mangled name.
void TestDataFolder::folderNamedInLatin1IsReadAndWritten()
{
    const QByteArray bytes = m_sandbox->root().toUtf8() + "/d\xE4ten";
    QCOMPARE(::mkdir(bytes.constData(), 0755), 0);
    const QString folder = files::decodeName(bytes);
    apptest::SepaImage image;
    image.records = recordsWith(0, {"Alt0"});
    const std::string old = image.bytes();
    QString error;
    QVERIFY(files::writeFileAtomically(folder + u'/' + kSepaName, QByteArray::fromStdString(old), &error));

    ScriptedUser user(QMessageBox::Ok);
    {
        auto windows = app::createWindows(m_sandbox->options({u"-setpath"_qs, folder}));
        windows->mainForm().show();
        QVERIFY(windows->mainForm().dataFolderHeld());
        QTreeView *list = windows->mainForm().findChild<QTreeView *>(QLatin1String(controls(Kind::Sepa).list));
        QCOMPARE(listColumn(list, 0), QStringList{u"Alt0"_qs});
        windows->mainForm().findChild<QTabWidget *>(u"PageControl1"_qs)->setCurrentIndex(controls(Kind::Sepa).tab);
        auto *field = qobject_cast<QLineEdit *>(windows->mainForm().fieldControl(Kind::Sepa, 0));
        QVERIFY(field);
        field->setText(u"Neu"_qs);
        windows->mainForm().findChild<QPushButton *>(QLatin1String(controls(Kind::Sepa).append))->click();
        QVERIFY(!windows->mainForm().hasUnsavedRecords());
    }
    const files::WholeFile saved = files::readWholeFile(folder + u'/' + kSepaName, 1 << 20);
    QVERIFY2(saved.ok(), qPrintable(saved.reason));
    records::SepaFile file;
    QCOMPARE(records::parseSepa(std::string_view(saved.bytes.constData(), std::size_t(saved.bytes.size())), file)
                 .status,
             records::LoadStatus::Loaded);
    QCOMPARE(file.records.size(), std::size_t(2));
    QCOMPARE(text::fromCp1252(records::field(file.records[1], 0)), u"Neu"_qs);
    QCOMPARE(shown(user, u"kann nicht"_qs), 0);
    testfiles::removeTree(bytes);
}

QTEST_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
