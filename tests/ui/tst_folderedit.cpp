// The folder field's browse button goes through the program's dialog
// handler: a chosen folder replaces the text, cancelling keeps it.
#include "folderedit.h"
#include "messageboxes.h"

#include <QAction>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

// Triggers the browse action of ui::FolderEdit with a handler standing in for the user: it
// receives the dialog, can inspect it and select a folder, and its return value acts as the
// dialog's result. The handler is set through ui::setDialogHandler before the trigger, and cleanup
// clears it after each test.
class TestFolderEdit : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void browseStartsAtTextAndTakesChoice();
    void cancelKeepsText();
};

void TestFolderEdit::cleanup()
{
    // The handlers capture locals of their test by reference and must not outlive it.
    ui::setDialogHandler({});
}

void TestFolderEdit::browseStartsAtTextAndTakesChoice()
{
    QTemporaryDir start;
    QTemporaryDir chosen;
    ui::FolderEdit edit;
    edit.setText(start.path());

    QString startedAt;
    // Starts as a value other than Directory, so the comparison below fails if the handler did not
    // run.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    ui::setDialogHandler([&](QDialog &dialog) {
        auto &files = dynamic_cast<QFileDialog &>(dialog);
        startedAt = files.directory().absolutePath();
        mode = files.fileMode();
        files.selectFile(chosen.path());
        return int(QDialog::Accepted);
    });
    edit.browseAction()->trigger();

    QCOMPARE(startedAt, start.path());
    QCOMPARE(mode, QFileDialog::Directory);
    QCOMPARE(edit.text(), chosen.path());
}

void TestFolderEdit::cancelKeepsText()
{
    ui::FolderEdit edit;
    edit.setText(u"/daten/alt"_qs);
    int shown = 0;
    ui::setDialogHandler([&](QDialog &) {
        ++shown;
        return int(QDialog::Rejected);
    });
    edit.browseAction()->trigger();
    QCOMPARE(shown, 1);
    QCOMPARE(edit.text(), u"/daten/alt"_qs);
}

QTEST_MAIN(TestFolderEdit)
#include "tst_folderedit.moc"
