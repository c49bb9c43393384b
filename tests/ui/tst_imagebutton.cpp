// The image button shows its pressed picture only while it is held down,
// and its click arrives with the normal picture back; pictures it draws
// itself are drawn once each, when first needed.
#include "imagebutton.h"

#include <QTest>

class TestImageButton : public QObject {
    Q_OBJECT

private slots:
    void pressedPictureWhileHeld_data();
    void pressedPictureWhileHeld();
};

void TestImageButton::pressedPictureWhileHeld_data()
{
    QTest::addColumn<bool>("drawn");
    QTest::newRow("pictures given") << false;
    QTest::newRow("pictures drawn when needed") << true;
}

void TestImageButton::pressedPictureWhileHeld()
{
    QFETCH(bool, drawn);
    QPixmap normal(20, 20);
    normal.fill(Qt::blue);
    QPixmap pressed(20, 20);
    pressed.fill(Qt::darkBlue);

    QList<bool> draws;
    ui::ImageButton button;
    if (drawn)
        button.setPictures(QSize(20, 20), [&](bool down) {
            draws << down;
            return down ? pressed : normal;
        });
    else
        button.setPictures(normal, pressed);
    QCOMPARE(button.sizeHint(), QSize(20, 20));
    QVERIFY(draws.isEmpty()); // the size needs no picture
    button.show();

    qint64 pictureAtClick = 0;
    connect(&button, &ui::ImageButton::clicked, &button,
            [&] { pictureAtClick = button.currentPicture().cacheKey(); });

    QCOMPARE(button.currentPicture().cacheKey(), normal.cacheKey());
    QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(button.currentPicture().cacheKey(), pressed.cacheKey());
    QTest::mouseRelease(&button, Qt::LeftButton);
    QCOMPARE(pictureAtClick, normal.cacheKey());
    QCOMPARE(button.currentPicture().cacheKey(), normal.cacheKey());
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    if (drawn)
        QCOMPARE(draws, QList<bool>({false, true}));
}

QTEST_MAIN(TestImageButton)
#include "tst_imagebutton.moc"
