// The main window on a small screen, and the habits of a desktop program:
// the quit command, unique Alt keys.
#include "apptestsupport.h"
#include "taboutbox.h"
#include "tdatapathform.h"
#include "tfeldkform.h"
#include "tmainform.h"
#include "tovertakeform.h"
#include "tskontoform.h"
#include "ttoprintform.h"
#include "tumbenennenform.h"
#include "windows.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

using namespace apptest;

class TestSmallScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyTabFitsAScreenOf1024x768();
    void tabsScrollOnASmallerScreen();
    void quitCommandEndsTheMenuAndAsks();
    void noTwoControlsOfATabShareAnAltKey();
    void dialogTitlesAreNotCut();

private:
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<app::Windows> m_windows;
    app::TMainForm *form() const { return &m_windows->mainForm(); }
    QTabWidget *tabs() const { return form()->findChild<QTabWidget *>(u"PageControl1"_qs); }
};

void TestSmallScreen::init()
{
    QLocale::setDefault(QLocale::c());
    m_sandbox = std::make_unique<Sandbox>();
    m_windows = app::createWindows(m_sandbox->optionsWithDataFolder());
}

void TestSmallScreen::cleanup()
{
    m_windows.reset();
    m_sandbox.reset();
}

// The window starts at 1000 x 640 where the screen has room: on a screen
// of 1024 x 768 it fits whole with its frame and a panel, and every tab
// shows all of its contents without scrolling.
void TestSmallScreen::everyTabFitsAScreenOf1024x768()
{
    form()->show();
    QVERIFY(QTest::qWaitForWindowExposed(form()));
    if (form()->screen()->availableGeometry().width() >= 1000 && form()->screen()->availableGeometry().height() >= 640)
        QCOMPARE(form()->size(), QSize(1000, 640));
    form()->resize(1000, 640);
    const QSize least = form()->minimumSizeHint();
    QVERIFY2(least.width() <= 1000 && least.height() <= 640, qPrintable(u"%1x%2"_qs.arg(least.width()).arg(least.height())));
    for (int i = 0; i < tabs()->count(); ++i) {
        tabs()->setCurrentIndex(i);
        QCoreApplication::processEvents();
        auto *area = qobject_cast<QScrollArea *>(tabs()->widget(i));
        QVERIFY(area);
        const QSize page = area->widget()->minimumSizeHint();
        const QSize room = area->viewport()->size();
        QVERIFY2(page.width() <= room.width() && page.height() <= room.height(),
                 qPrintable(u"%1: %2x%3 in %4x%5"_qs.arg(tabs()->tabText(i)).arg(page.width()).arg(page.height())
                                .arg(room.width()).arg(room.height())));
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(area->verticalScrollBar()->maximum(), 0);
    }
}

// A window smaller than a tab's contents keeps its size; the contents
// scroll, and every control can still be reached.
void TestSmallScreen::tabsScrollOnASmallerScreen()
{
    form()->show();
    QVERIFY(QTest::qWaitForWindowExposed(form()));
    form()->resize(640, 480);
    QCoreApplication::processEvents();
    QCOMPARE(form()->size(), QSize(640, 480));
    for (int i = 0; i < tabs()->count(); ++i) {
        tabs()->setCurrentIndex(i);
        QCoreApplication::processEvents();
        auto *area = qobject_cast<QScrollArea *>(tabs()->widget(i));
        QVERIFY(area);
        const QSize page = area->widget()->minimumSizeHint();
        QTRY_VERIFY(area->widget()->width() >= page.width());
        QTRY_VERIFY(area->widget()->height() >= page.height());
        if (page.width() > area->viewport()->width())
            QVERIFY(area->horizontalScrollBar()->maximum() > 0);
        if (page.height() > area->viewport()->height())
            QVERIFY(area->verticalScrollBar()->maximum() > 0);
    }
}

// "Beenden" is the last entry of "Datei", with Ctrl+Q; it asks the exit
// question as the exit button does, and the window stays when the user
// declines.
void TestSmallScreen::quitCommandEndsTheMenuAndAsks()
{
    auto *file = form()->findChild<QMenu *>(u"DateiMenu"_qs);
    QVERIFY(file);
    const QList<QAction *> entries = file->actions();
    QVERIFY(!entries.isEmpty());
    QAction *quit = entries.back();
    QCOMPARE(quit->objectName(), u"Beenden1"_qs);
    QCOMPARE(quit->text(), u"Beenden"_qs);
    QCOMPARE(quit->shortcut(), QKeySequence(u"Ctrl+Q"_qs));

    form()->show();
    QVERIFY(QTest::qWaitForWindowExposed(form()));
    {
        ScriptedUser user(QMessageBox::Cancel);
        QTest::keyClick(form(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(user.questions.size(), std::size_t(1));
        QCOMPARE(user.questions.front().caption, u"Programm beenden"_qs);
        QVERIFY(form()->isVisible());
    }
    {
        ScriptedUser user(QMessageBox::Ok);
        quit->trigger();
        QCOMPARE(user.questions.size(), std::size_t(1));
        QVERIFY(!form()->isVisible());
    }
}

// The Alt key of a text: the character after a single '&'.
static QChar altKey(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

void TestSmallScreen::noTwoControlsOfATabShareAnAltKey()
{
    QStringList shared;
    for (int i = 0; i < tabs()->count(); ++i) {
        QMap<QChar, QStringList> users;
        const auto note = [&](const QWidget *w, const QString &text) {
            if (const QChar key = altKey(text); !key.isNull())
                users[key] << (w->objectName().isEmpty() ? text : w->objectName());
        };
        for (const QAbstractButton *b : tabs()->widget(i)->findChildren<QAbstractButton *>())
            note(b, b->text());
        for (const QLabel *l : tabs()->widget(i)->findChildren<QLabel *>())
            if (l->buddy())
                note(l, l->text());
        for (const QGroupBox *g : tabs()->widget(i)->findChildren<QGroupBox *>())
            note(g, g->title());
        for (auto it = users.cbegin(); it != users.cend(); ++it)
            if (it.value().size() > 1)
                shared << tabs()->tabText(i) + u": Alt+%1 for %2"_qs.arg(it.key(), it.value().join(u", "));
    }
    QVERIFY2(shared.isEmpty(), qPrintable(shared.join(u"\n")));
}

// A title bar shows the caption in a bold font beside an icon and three
// buttons; a dialog at its shown size leaves room for all of it.
void TestSmallScreen::dialogTitlesAreNotCut()
{
    const app::Dialogs &d = m_windows->dialogs();
    app::TAboutBox about(form());
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics title(bold);
    QStringList cut;
    for (QDialog *dialog : std::initializer_list<QDialog *>{d.feldK, d.overTake, d.skonto, d.toPrint, d.dataPath,
                                                            d.umbenennen, &about}) {
        QVERIFY(dialog);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const int needed = title.horizontalAdvance(dialog->windowTitle()) + 150;
        if (dialog->width() < needed)
            cut << u"„%1“: %2 px, needs %3"_qs.arg(dialog->windowTitle()).arg(dialog->width()).arg(needed);
        dialog->hide();
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"\n")));
}

QTEST_MAIN(TestSmallScreen)
#include "tst_smallscreen.moc"
