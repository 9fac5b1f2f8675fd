/*
 * Judges a spinning indicator by what it paints. frame() renders the widget into a transparent
 * image, and the tests compare two such images or ask isBlank() whether anything was drawn at all.
 * The widget is never shown, so each test that renders first gives it the size of its own hint.
 */
#include "platform/ProgressIndicator.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// What the indicator itself draws, without any background.
QImage frame(ProgressIndicator &indicator)
{
    QImage image(indicator.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The flags leave out DrawWindowBackground; with it, even an indicator that draws nothing
    // could fill the image and isBlank() would not notice.
    indicator.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool isBlank(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

}

class TestProgressIndicator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void spinsWhileAnimating();
    void stoppedIndicatorIsDrawnOnlyIfAsked();
    void sizeFollowsTheControlSize();
};

void TestProgressIndicator::spinsWhileAnimating()
{
    ProgressIndicator indicator;
    indicator.resize(indicator.sizeHint());
    QSignalSpy changes(&indicator, &ProgressIndicator::animatingChanged);
    indicator.startAnimation();
    // Starting twice must announce only one change.
    indicator.startAnimation();
    QCOMPARE(changes.size(), 1);
    QVERIFY(indicator.isAnimating());
    const QImage first = frame(indicator);
    // A single comparison could catch the same step of the animation twice. QTRY_VERIFY keeps the
    // event loop running and renders again until a frame differs.
    QTRY_VERIFY(frame(indicator) != first);

    indicator.stopAnimation();
    QVERIFY(!indicator.isAnimating());
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes.last().first().toBool(), false);
}

void TestProgressIndicator::stoppedIndicatorIsDrawnOnlyIfAsked()
{
    ProgressIndicator indicator;
    indicator.resize(indicator.sizeHint());
    // A stopped indicator is displayed by default; hiding it has to be asked for.
    QVERIFY(indicator.isDisplayed());
    QVERIFY(!isBlank(frame(indicator)));

    indicator.setDisplayedWhenStopped(false);
    QVERIFY(!indicator.isDisplayed());
    QVERIFY(isBlank(frame(indicator)));
    // The setting applies only while stopped, so starting brings the drawing back.
    indicator.startAnimation();
    QVERIFY(indicator.isDisplayed());
    QVERIFY(!isBlank(frame(indicator)));
}

void TestProgressIndicator::sizeFollowsTheControlSize()
{
    ProgressIndicator indicator;
    QCOMPARE(indicator.sizeHint(), QSize(32, 32));
    indicator.setControlSize(ProgressIndicator::ControlSize::Small);
    QCOMPARE(indicator.sizeHint(), QSize(16, 16));
    indicator.setControlSize(ProgressIndicator::ControlSize::Mini);
    QCOMPARE(indicator.sizeHint(), QSize(10, 10));
}

QTEST_MAIN(TestProgressIndicator)

#include "tst_progressindicator.moc"
