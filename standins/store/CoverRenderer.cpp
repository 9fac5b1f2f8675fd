/*
 * Paints a cover in memory and encodes it as JPEG. The background comes from the album's id; a
 * frame and the names are added when there is room, with measures taken from the shorter side so
 * that the design scales. Nothing is cached.
 */
#include "CoverRenderer.h"

#include "Catalogue.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

namespace CoverRenderer {

QByteArray jpeg(const CatalogueAlbum &album, int width, int height)
{
    Q_ASSERT(width >= 1 && width <= maximumSide && height >= 1 && height <= maximumSide);
    // Spread neighbouring ids round the colour wheel (golden angle), so that
    // albums next to each other in the catalogue look clearly different.
    const int hue = int((album.collectionId * 137) % 360);
    const QColor background = QColor::fromHsv(hue, 160, 200);

    QImage image(width, height, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(width, height);
    // Below 16 pixels only the plain colour is left, as text could not be read. For a side of 600
    // the frame is 15 wide and 30 from the edge, and letters are 75 high.
    if (side >= 16) {
        painter.setPen(QPen(background.darker(160), std::max(1, side / 40)));
        painter.drawRect(image.rect().adjusted(side / 20, side / 20, -side / 20, -side / 20));
        QFont font;
        font.setPixelSize(std::max(6, side / 8));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(background.lightness() > 128 ? Qt::black : Qt::white);
        painter.drawText(image.rect().adjusted(side / 10, side / 10, -side / 10, -side / 10),
                         Qt::AlignCenter | Qt::TextWordWrap,
                         album.collectionName + QLatin1Char('\n') + album.artistName);
    }
    // Finish painting before the image is read for encoding.
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

} // namespace CoverRenderer
