/*
 * Checks where a view of 40 × 20 places its image under each scaling mode, and that a view without
 * an image has nothing to place. The data rows give image size, mode and expected rectangle; the
 * view is not shown, just resized and rendered once.
 */
#include "platform/ImageView.h"

#include <QStandardPaths>
#include <QTest>

using Scaling = ImageView::ImageScaling;

class TestImageView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void imageRectFollowsTheScaling_data();
    void imageRectFollowsTheScaling();
    void emptyViewDrawsNothing();
};

void TestImageView::imageRectFollowsTheScaling_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<Scaling>("scaling");
    QTest::addColumn<QRect>("expected");

    // The view is 40 × 20.
    QTest::newRow("down: large image fits") << QSize(80, 80) << Scaling::ProportionallyDown << QRect(10, 0, 20, 20);
    // Not enlarged, just centred: (40 - 10) / 2 = 15 and (20 - 10) / 2 = 5.
    QTest::newRow("down: small image stays") << QSize(10, 10) << Scaling::ProportionallyDown << QRect(15, 5, 10, 10);
    // The smaller of 40 / 10 and 20 / 10 decides, so the image doubles to 20 × 20.
    QTest::newRow("up or down: small image grows") << QSize(10, 10) << Scaling::ProportionallyUpOrDown << QRect(10, 0, 20, 20);
    // Halved to 40 × 5; the top edge at 7.5 becomes 7.
    QTest::newRow("up or down: wide image") << QSize(80, 10) << Scaling::ProportionallyUpOrDown << QRect(0, 7, 40, 5);
    QTest::newRow("axes independently") << QSize(10, 10) << Scaling::AxesIndependently << QRect(0, 0, 40, 20);
    QTest::newRow("none") << QSize(10, 10) << Scaling::None << QRect(15, 5, 10, 10);
}

void TestImageView::imageRectFollowsTheScaling()
{
    QFETCH(QSize, imageSize);
    QFETCH(Scaling, scaling);
    QFETCH(QRect, expected);

    ImageView view;
    view.resize(40, 20);
    view.setImageScaling(scaling);
    QImage image(imageSize, QImage::Format_ARGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::blue);
    view.setImage(image);
    // The size hint follows the image, whatever the scaling.
    QCOMPARE(view.sizeHint(), imageSize);
    QCOMPARE(view.imageRect(), expected);
    // It draws without complaint at that size.
    QCOMPARE(view.grab().size(), QSize(40, 20));
}

void TestImageView::emptyViewDrawsNothing()
{
    ImageView view;
    view.resize(40, 20);
    QCOMPARE(view.sizeHint(), QSize(0, 0));
    QVERIFY(view.imageRect().isEmpty());
    // A null image must behave like no image.
    view.setImage(QImage());
    QVERIFY(view.imageRect().isEmpty());
}

QTEST_MAIN(TestImageView)

#include "tst_imageview.moc"
