// The image button shows its pressed picture only while it is held down,
// and its click arrives with the normal picture back.
#include "imagebutton.h"

#include <QTest>

class TestImageButton : public QObject {
    Q_OBJECT

private slots:
    void pressedPictureWhileHeld();
};

void TestImageButton::pressedPictureWhileHeld()
{
    QPixmap normal(20, 20);
    normal.fill(Qt::blue);
    QPixmap pressed(20, 20);
    pressed.fill(Qt::darkBlue);

    ui::ImageButton button;
    button.setPictures(normal, pressed);
    button.show();
    QCOMPARE(button.sizeHint(), QSize(20, 20));

    qint64 pictureAtClick = 0;
    connect(&button, &ui::ImageButton::clicked, &button,
            [&] { pictureAtClick = button.currentPicture().cacheKey(); });

    QCOMPARE(button.currentPicture().cacheKey(), normal.cacheKey());
    QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(button.currentPicture().cacheKey(), pressed.cacheKey());
    QTest::mouseRelease(&button, Qt::LeftButton);
    QCOMPARE(pictureAtClick, normal.cacheKey());
    QCOMPARE(button.currentPicture().cacheKey(), normal.cacheKey());
}

QTEST_MAIN(TestImageButton)
#include "tst_imagebutton.moc"
