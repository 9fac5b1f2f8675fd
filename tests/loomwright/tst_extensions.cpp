/*
 * Exercises free helper functions: recolouring an image through its alpha, resizing a window to a
 * content size, removing one element from a list, and mapping or filtering associative containers.
 * Most of the tests work on plain values, and tables of rows feed the masking, resize and removal
 * checks. The two resize tests need a shown window and poll, since an animated resize finishes
 * after the call has returned. They recognise a running animation by a named child object of the
 * window.
 */
#include "loomwright/Extensions.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

using namespace Loomwright;

class TestExtensions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void masking_data();
    void masking();
    void maskingPixmapAndNull();

    void resizeKeepsTopLeft_data();
    void resizeKeepsTopLeft();
    void resizeToCurrentSizeKeepsFrame();

    void removeElement_data();
    void removeElement();
    void removeElementComparesSharedPointersByIdentity();

    void mapAndFilter();
};

// Half transparent on the left, opaque on the right: masking must keep the
// left clear and paint only the right.
static QImage halfTransparent()
{
    QImage image(4, 2, QImage::Format_ARGB32);
    // A QImage built from a size holds uninitialised pixels, so the fill has to come before the
    // right half is painted.
    image.fill(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 2; x < 4; ++x)
            image.setPixelColor(x, y, Qt::white);
    return image;
}

void TestExtensions::masking_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QList<int>>("alphas"); // expected alpha per column

    QImage transparent(3, 2, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    // RGB32 has no alpha channel; the masked result must still read as fully opaque, 255 in each
    // column.
    QImage opaque(3, 2, QImage::Format_RGB32);
    opaque.fill(Qt::blue);
    QImage halfAlpha(1, 1, QImage::Format_ARGB32);
    halfAlpha.fill(QColor(0, 255, 0, 128));

    QTest::newRow("fully transparent") << transparent << QList<int>{0, 0, 0};
    QTest::newRow("opaque") << opaque << QList<int>{255, 255, 255};
    QTest::newRow("half transparent") << halfTransparent() << QList<int>{0, 0, 255, 255};
    QTest::newRow("semi-transparent pixel keeps its alpha") << halfAlpha << QList<int>{128};
}

void TestExtensions::masking()
{
    QFETCH(QImage, image);
    QFETCH(QList<int>, alphas);
    // copy() makes a deep copy, so the later comparison would notice even a write into pixel data
    // shared with the argument.
    const QImage original = image.copy();

    const QImage masked = imageByMaskingWithColor(image, Qt::red);

    QCOMPARE(masked.size(), image.size());
    QCOMPARE(image, original);
    for (int y = 0; y < masked.height(); ++y) {
        for (int x = 0; x < masked.width(); ++x) {
            const QColor pixel = masked.pixelColor(x, y);
            // Blending may round, so an alpha of 127 or 129 also passes where 128 is expected.
            QVERIFY2(qAbs(pixel.alpha() - alphas.at(x)) <= 1, qPrintable(QStringLiteral("alpha %1 at %2,%3").arg(pixel.alpha()).arg(x).arg(y)));
            // A fully clear pixel has no meaningful colour, so red is checked just where something
            // shows. The mask 0xffffff drops the alpha byte, which has its own check above.
            if (pixel.alpha() > 0)
                QCOMPARE(pixel.toRgb().rgb() & 0xffffff, QColor(Qt::red).rgb() & 0xffffff);
        }
    }
}

void TestExtensions::maskingPixmapAndNull()
{
    // Goes through the QPixmap overload and back to QImage, because pixels of a pixmap cannot be
    // read directly. Column 0 was clear and column 3 opaque.
    const QImage masked = imageByMaskingWithColor(QPixmap::fromImage(halfTransparent()), Qt::red).toImage();
    QCOMPARE(masked.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(masked.pixelColor(3, 1), QColor(Qt::red));

    QVERIFY(imageByMaskingWithColor(QImage(), Qt::red).isNull());
    QVERIFY(imageByMaskingWithColor(QPixmap(), Qt::red).isNull());
}

void TestExtensions::resizeKeepsTopLeft_data()
{
    QTest::addColumn<bool>("animate");
    QTest::newRow("at once") << false;
    QTest::newRow("animated") << true;
}

void TestExtensions::resizeKeepsTopLeft()
{
    QFETCH(bool, animate);
    QWidget window;
    window.setGeometry(100, 80, 300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // frameGeometry() includes the title bar and borders that geometry() leaves out, so both
    // corners are compared after the resize.
    const QPoint frameTopLeft = window.frameGeometry().topLeft();

    resizeForContentSize(&window, QSize(420, 150), animate);

    QTRY_COMPARE(window.geometry(), QRect(100, 80, 420, 150));
    QCOMPARE(window.frameGeometry().topLeft(), frameTopLeft);
}

void TestExtensions::resizeToCurrentSizeKeepsFrame()
{
    QWidget window;
    window.setGeometry(100, 80, 300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect frame = window.frameGeometry();

    // A second call takes over from a running animation.
    resizeForContentSize(&window, QSize(500, 500), true);
    // The second target is the size the window started with. Were the first animation still to run
    // on, the window would head for 500 x 500 instead.
    resizeForContentSize(&window, QSize(300, 200), true);

    // The frame may equal the old one before anything has moved, so wait until no animation object
    // is left and compare afterwards.
    QTRY_VERIFY(window.findChildren<QObject *>(QStringLiteral("loomwright_resizeForContentSize")).isEmpty());
    QCOMPARE(window.frameGeometry(), frame);
}

void TestExtensions::removeElement_data()
{
    QTest::addColumn<QList<int>>("list");
    QTest::addColumn<int>("element");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QList<int>>("expected");

    // The first 1 goes and the later one stays, so {1, 2, 1, 3} becomes {2, 1, 3}.
    QTest::newRow("only the first of two") << QList<int>{1, 2, 1, 3} << 1 << true << QList<int>{2, 1, 3};
    QTest::newRow("last") << QList<int>{1, 2} << 2 << true << QList<int>{1};
    QTest::newRow("missing") << QList<int>{1, 2} << 5 << false << QList<int>{1, 2};
    QTest::newRow("empty") << QList<int>{} << 1 << false << QList<int>{};
}

void TestExtensions::removeElement()
{
    QFETCH(QList<int>, list);
    QFETCH(int, element);
    QFETCH(bool, removed);
    QFETCH(QList<int>, expected);

    // The namespace is spelled out because the test method of the same name hides the free
    // function inside this class.
    QCOMPARE(Loomwright::removeElement(list, element), removed);
    QCOMPARE(list, expected);
}

void TestExtensions::removeElementComparesSharedPointersByIdentity()
{
    const auto first = std::make_shared<int>(7);
    const auto twin = std::make_shared<int>(7);
    // The twin points to an equal 7 and stands in front, so a comparison by pointed-to value would
    // remove the wrong entry.
    std::vector<std::shared_ptr<int>> list{twin, first};

    QVERIFY(Loomwright::removeElement(list, first));
    QCOMPARE(list.size(), 1u);
    QCOMPARE(list.front(), twin);
    // The twin is still in the list, yet it does not count as a match for first.
    QVERIFY(!Loomwright::removeElement(list, first));
}

void TestExtensions::mapAndFilter()
{
    const QHash<QString, int> counts{{QStringLiteral("a"), 1}, {QStringLiteral("bb"), 2}, {QStringLiteral("ccc"), 3}};

    // New key and value types.
    const QHash<int, QString> swapped = map(counts, [](const QString &key, int value) { return std::pair(value * 10, key.toUpper()); });
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(swapped, (QHash<int, QString>{{10, QStringLiteral("A")}, {20, QStringLiteral("BB")}, {30, QStringLiteral("CCC")}}));

    // Every pair to one key: one entry, the pair visited last wins (QMap visits in key order).
    const QMap<QString, int> ordered{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}, {QStringLiteral("c"), 3}};
    // Values arrive as 1, 2, 3 for a, b, c, each overwriting the one before under "k", so 3
    // remains.
    const QMap<QString, int> one = map(ordered, [](const QString &, int value) { return std::pair(QStringLiteral("k"), value); });
    QCOMPARE(one, (QMap<QString, int>{{QStringLiteral("k"), 3}}));
    QCOMPARE(map(QHash<QString, int>(), [](const QString &k, int v) { return std::pair(k, v); }).size(), 0);

    QCOMPARE(filter(counts, [](const QString &, int) { return false; }), (QHash<QString, int>()));
    // "a" fails the length test and "ccc" the value test, which leaves "bb" with 2.
    QCOMPARE(filter(counts, [](const QString &key, int value) { return key.size() > 1 && value < 3; }),
             (QHash<QString, int>{{QStringLiteral("bb"), 2}}));
    QCOMPARE(filter(ordered, [](const QString &, int) { return true; }), ordered);
}

QTEST_MAIN(TestExtensions)
#include "tst_extensions.moc"
