/*
 * Checks which covers a track should hold after a save, and how the cover to embed is scaled and
 * encoded. The first part feeds lists of covers into CoverEmbedding::coversAfterSave() and
 * compares the list it returns, where no list means that the file needs no change. The second part
 * runs images through CoverEmbedding::encoded() and decodes the resulting JPEG to look at its size
 * and colours. All images are made in memory, so neither files nor a window are needed.
 */
#include "saving/CoverEmbedding.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTest>

namespace {

// The same arguments give the same bytes, which lets covers built separately compare as equal.
QByteArray imageBytes(int width, int height, const char *format = "png", QColor color = Qt::darkCyan)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

// Type 3 is the front cover and 4 the back, as in ID3 and FLAC pictures.
EmbeddedArtwork cover(int side, uint type = 3, const char *format = "png")
{
    return {QStringLiteral("image/") + QLatin1String(format), QStringLiteral("%1 px").arg(side), type,
            imageBytes(side, side, format)};
}

// Decodes as JPEG only, so bytes in another format give a null image.
QImage decoded(const EmbeddedArtwork &artwork)
{
    return QImage::fromData(artwork.data, "JPEG");
}

}

// Lets Qt Test carry this type in a data column.
Q_DECLARE_METATYPE(std::optional<EmbeddedArtworkList>)

class tst_CoverEmbedding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void coversAfterSave_data();
    void coversAfterSave();
    void encodedFitsTheLargestSize_data();
    void encodedFitsTheLargestSize();
    void encodedIsAnOpaqueJpeg();
};

void tst_CoverEmbedding::coversAfterSave_data()
{
    QTest::addColumn<EmbeddedArtworkList>("current");
    QTest::addColumn<bool>("embedding");
    QTest::addColumn<bool>("clearArtworks");
    QTest::addColumn<std::optional<EmbeddedArtworkList>>("after");

    // Has to stay the same as the cover(600) that the test hands in as ours, or the expected lists
    // cannot match.
    const EmbeddedArtwork ours = cover(600);
    const EmbeddedArtwork back = cover(800, 4);
    const EmbeddedArtwork small = cover(300);
    const EmbeddedArtwork large = cover(1200);
    const EmbeddedArtwork same = cover(600, 3, "jpeg");
    // No value means that the file's covers are left alone. That differs from an empty list, which
    // means that they are all removed.
    const std::optional<EmbeddedArtworkList> unchanged;
    QTest::newRow("a larger front cover stays") << EmbeddedArtworkList{back, large} << true << false << unchanged;
    // Equal pixels are enough to stay, though format and bytes differ from ours.
    QTest::newRow("one as large stays") << EmbeddedArtworkList{same} << true << false << unchanged;
    // Only the front cover is replaced. The 64 pixel one is smaller still, but its type is 0, so
    // it stays, and the order is kept.
    QTest::newRow("a smaller one is replaced in its place")
        << EmbeddedArtworkList{back, small, cover(64, 0)} << true << false
        << std::optional(EmbeddedArtworkList{back, ours, cover(64, 0)});
    // Ours takes the place of the first front cover, and the second one is dropped without a
    // second copy of ours.
    QTest::newRow("every smaller front cover goes, once")
        << EmbeddedArtworkList{small, back, cover(200)} << true << false << std::optional(EmbeddedArtworkList{ours, back});
    // A larger back cover says nothing about the front.
    QTest::newRow("none: ours goes first") << EmbeddedArtworkList{cover(2000, 4)} << true << false
                                           << std::optional(EmbeddedArtworkList{ours, cover(2000, 4)});
    QTest::newRow("no covers") << EmbeddedArtworkList{} << true << false << std::optional(EmbeddedArtworkList{ours});
    // A front cover that is no image cannot be larger.
    QTest::newRow("an unreadable front cover is replaced")
        << EmbeddedArtworkList{{"image/jpeg", {}, 3, "not an image"}} << true << false << std::optional(EmbeddedArtworkList{ours});
    // Clearing skips the comparison of sizes: the 1200 pixel front cover and the back cover both
    // go, and ours remains.
    QTest::newRow("Clear Artworks takes a larger one too") << EmbeddedArtworkList{large, back} << true << true
                                                           << std::optional(EmbeddedArtworkList{ours});
    QTest::newRow("Clear Artworks alone") << EmbeddedArtworkList{large, back} << false << true
                                          << std::optional(EmbeddedArtworkList{});
    QTest::newRow("nothing to clear") << EmbeddedArtworkList{} << false << true << unchanged;
    // The result would equal the current list, so no change is reported and the file need not be
    // written.
    QTest::newRow("ours already alone") << EmbeddedArtworkList{ours} << true << true << unchanged;
    QTest::newRow("neither setting") << EmbeddedArtworkList{small} << false << false << unchanged;
}

void tst_CoverEmbedding::coversAfterSave()
{
    QFETCH(EmbeddedArtworkList, current);
    QFETCH(bool, embedding);
    QFETCH(bool, clearArtworks);
    QFETCH(std::optional<EmbeddedArtworkList>, after);
    // Without embedding there is no cover of ours to place, and clearArtworks alone decides.
    const std::optional<EmbeddedArtwork> ours = embedding ? std::optional(cover(600)) : std::nullopt;
    QCOMPARE(CoverEmbedding::coversAfterSave(current, ours, clearArtworks), after);
}

void tst_CoverEmbedding::encodedFitsTheLargestSize_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<int>("largestSize");
    QTest::addColumn<QSize>("encoded");

    QTest::newRow("the store's 1500 into 1000") << QSize(1500, 1500) << 1000 << QSize(1000, 1000);
    // The longer side sets the scale: 1000 / 2000 halves both sides, giving 1000 × 500.
    QTest::newRow("wide keeps its shape") << QSize(2000, 1000) << 1000 << QSize(1000, 500);
    // Here the height is the longer side: 300 / 1200 is a quarter, so 600 × 1200 becomes 150 ×
    // 300.
    QTest::newRow("tall keeps its shape") << QSize(600, 1200) << 300 << QSize(150, 300);
    QTest::newRow("smaller is never enlarged") << QSize(100, 100) << 1000 << QSize(100, 100);
    QTest::newRow("exactly the size") << QSize(640, 480) << 640 << QSize(640, 480);
}

void tst_CoverEmbedding::encodedFitsTheLargestSize()
{
    QFETCH(QSize, image);
    QFETCH(int, largestSize);
    QFETCH(QSize, encoded);
    QImage source(image, QImage::Format_RGB32);
    source.fill(Qt::darkRed);
    const EmbeddedArtwork artwork = CoverEmbedding::encoded(source, largestSize);
    QCOMPARE(artwork.mimeType, QStringLiteral("image/jpeg"));
    QCOMPARE(artwork.pictureType, 3u);
    // QBuffer takes a pointer to non-const bytes. The reader opens it for reading only, so the
    // const data is not changed.
    QBuffer buffer(const_cast<QByteArray *>(&artwork.data));
    QImageReader reader(&buffer);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), encoded);
}

void tst_CoverEmbedding::encodedIsAnOpaqueJpeg()
{
    // Half transparent, half red: the transparent half must not turn black.
    QImage source(200, 100, QImage::Format_ARGB32);
    // Transparent pixels are black with an alpha of zero, so merely dropping the alpha channel
    // would show them as black.
    source.fill(Qt::transparent);
    for (int y = 0; y < 100; ++y) {
        for (int x = 100; x < 200; ++x)
            source.setPixelColor(x, y, Qt::red);
    }
    // 200 × 100 is below the limit of 1000, so the image is not scaled and the positions sampled
    // below still fit.
    const QImage image = decoded(CoverEmbedding::encoded(source, 1000));
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(200, 100));
    // Sampled far from the border at x = 100, and against thresholds instead of exact values,
    // because JPEG changes colours slightly and most of all near edges.
    QVERIFY(image.pixelColor(20, 50).lightness() > 240);
    QVERIFY(image.pixelColor(180, 50).red() > 230);
    QVERIFY(image.pixelColor(180, 50).green() < 30);
}

QTEST_GUILESS_MAIN(tst_CoverEmbedding)
#include "tst_coverembedding.moc"
