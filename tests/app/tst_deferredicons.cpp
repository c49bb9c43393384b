// The application style of the windows: the extension buttons of menu bars
// read their arrow icon only when it is painted, and it is then the chosen
// style's own; nothing else of the style changes.
#include "deferredicons.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QPalette>
#include <QProxyStyle>
#include <QTest>
#include <QToolButton>

namespace {

// Whether an image-format plugin has been loaded into this process.
bool imagePluginLoaded()
{
    // Linux lists here the files mapped into the process, and Qt keeps its image plugins in a
    // folder named imageformats, so a loaded plugin shows up by its path.
    QFile maps(QStringLiteral("/proc/self/maps"));
    // Without a readable maps file the answer is "not loaded".
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("/imageformats/");
}

} // namespace

// Qt Test runs the slots in the order they are declared, and a plugin stays mapped once loaded, so
// the check for no image has to stay ahead of the tests that ask for pixmaps.
class TestDeferredIcons : public QObject {
    Q_OBJECT

private:
    // The style in use before the installation, kept to compare with; this class does not own it.
    QStyle *m_chosen = nullptr;
    QPalette m_palette;

private slots:
    void initTestCase()
    {
        // Read before the installation, because afterwards QApplication::style() returns the
        // proxy.
        m_chosen = QApplication::style();
        m_palette = QApplication::palette();
        app::installDeferredIconStyle();
    }

    void keepsTheChosenStyleAndItsPalette()
    {
        const auto *proxy = qobject_cast<QProxyStyle *>(QApplication::style());
        QVERIFY(proxy);
        QCOMPARE(proxy->baseStyle(), m_chosen);
        QCOMPARE(QApplication::palette(), m_palette);
        QMainWindow window;
        QCOMPARE(window.palette(), m_palette);
    }

    // Runs before anything here paints an icon.
    void buildingAMenuBarReadsNoImage()
    {
        // Makes sure that start-up has not loaded a plugin already; otherwise the last check could
        // not be put down to the menu bar.
        QVERIFY(!imagePluginLoaded());
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("Datei"));
        // Wide enough for the single short menu, so the extension button has no reason to appear
        // and paint its icon.
        window.resize(1000, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!imagePluginLoaded());
    }

    void extensionIconsAreTheChosenStylesOwn_data()
    {
        // The enums travel as int and are cast back in the test, which spares declaring them as
        // meta types.
        QTest::addColumn<int>("which");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("mode");
        QTest::newRow("horizontal 16x10") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << QSize(16, 10)
                                          << int(QIcon::Normal);
        QTest::newRow("horizontal 8x5 disabled") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << QSize(8, 5)
                                                 << int(QIcon::Disabled);
        QTest::newRow("horizontal 32x20 active") << int(QStyle::SP_ToolBarHorizontalExtensionButton)
                                                 << QSize(32, 20) << int(QIcon::Active);
        QTest::newRow("vertical 10x16") << int(QStyle::SP_ToolBarVerticalExtensionButton) << QSize(10, 16)
                                        << int(QIcon::Normal);
        QTest::newRow("vertical between sizes 14x14") << int(QStyle::SP_ToolBarVerticalExtensionButton)
                                                      << QSize(14, 14) << int(QIcon::Normal);
    }
    void extensionIconsAreTheChosenStylesOwn()
    {
        QFETCH(int, which);
        QFETCH(QSize, size);
        QFETCH(int, mode);
        const auto pixmap = QStyle::StandardPixmap(which);
        const QIcon deferred = QApplication::style()->standardIcon(pixmap);
        const QIcon own = m_chosen->standardIcon(pixmap);
        QVERIFY(!deferred.isNull());
        QCOMPARE(deferred.availableSizes(), own.availableSizes());
        QCOMPARE(deferred.actualSize(size, QIcon::Mode(mode)), own.actualSize(size, QIcon::Mode(mode)));
        // Pixmaps have no equality operator, so both sides are turned into images and compared
        // pixel by pixel.
        QCOMPARE(deferred.pixmap(size, QIcon::Mode(mode)).toImage(), own.pixmap(size, QIcon::Mode(mode)).toImage());
        // For 16x10, ratio 2.0 means 32x20 device pixels, while 1.25 means 20 by 12.5, so the
        // rounding has to agree too.
        for (const qreal ratio : {1.25, 2.0}) {
            const QImage deferredImage = deferred.pixmap(size, ratio, QIcon::Mode(mode)).toImage();
            const QImage ownImage = own.pixmap(size, ratio, QIcon::Mode(mode)).toImage();
            // Image equality looks at size, format and pixels but not at the ratio, hence the
            // separate comparison.
            QCOMPARE(deferredImage.devicePixelRatio(), ownImage.devicePixelRatio());
            QCOMPARE(deferredImage, ownImage);
        }
    }

    // The button a too narrow window shows paints the arrow as before.
    void menuBarButtonPaintsTheArrow()
    {
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("Datei"));
        // Qt's own object name for the button. The menu bar has it as a child even while it is
        // hidden, so the window need not be shown.
        const auto *button = window.menuBar()->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(button);
        const QIcon own = m_chosen->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        QCOMPARE(button->icon().pixmap(QSize(16, 10)).toImage(), own.pixmap(QSize(16, 10)).toImage());
    }
};

QTEST_MAIN(TestDeferredIcons)
#include "tst_deferredicons.moc"
