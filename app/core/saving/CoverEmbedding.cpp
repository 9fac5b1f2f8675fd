#include "CoverEmbedding.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>

#include "catalogue/Album.h"
#include "catalogue/Artwork.h"
#include "catalogue/ArtworkImage.h"
#include "saving/SaveSettings.h"
#include "library/LibraryTrack.h"

namespace {

constexpr uint FrontCover = 3;
// Well above what the eye tells apart in a cover, well below the store's own size.
constexpr int JpegQuality = 90;

qint64 pixelCount(const QByteArray &image)
{
    QBuffer buffer;
    buffer.setData(image);
    const QSize size = QImageReader(&buffer).size();
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

}

CoverEmbedding::CoverEmbedding(const SaveSettings &settings)
    : m_embedArtwork(settings.embedArtwork)
    , m_clearArtworks(settings.clearArtworks)
    , m_largestSize(settings.largestEmbeddedArtworkSize)
{
}

const CoverEmbedding::Cover &CoverEmbedding::coverFor(const std::shared_ptr<Album> &album)
{
    auto found = m_covers.find(album.get());
    if (found != m_covers.end())
        return found->second;
    Cover cover;
    ErrorPtr error;
    const QImage image = album->artwork() ? album->artwork()->optimalImage()->image(&error) : QImage();
    if (!album->artwork()) {
        //: Why no cover was put into a library track's file
        cover.failure = tr("The album has no cover.");
    } else if (image.isNull()) {
        //: Why no cover was put into a library track's file; %1: the reason
        cover.failure = tr("The album's cover could not be fetched: %1").arg(error->localizedDescription());
    } else {
        cover.artwork = encoded(image, m_largestSize);
    }
    // The album is kept so that no other album can take its address while the save runs.
    return m_covers.insert(album.get(), {album, cover})->second;
}

std::optional<EmbeddedArtworkList> CoverEmbedding::coversAfterSave(const EmbeddedArtworkList &current,
                                                                   const std::optional<EmbeddedArtwork> &ours,
                                                                   bool clearArtworks)
{
    if (clearArtworks) {
        const EmbeddedArtworkList after = ours ? EmbeddedArtworkList{*ours} : EmbeddedArtworkList{};
        return after == current ? std::nullopt : std::optional(after);
    }
    if (!ours)
        return std::nullopt;
    const qint64 ourPixels = pixelCount(ours->data);
    EmbeddedArtworkList after;
    bool placed = false;
    for (const EmbeddedArtwork &cover : current) {
        if (cover.pictureType != FrontCover) {
            after.append(cover);
            continue;
        }
        if (pixelCount(cover.data) >= ourPixels)
            return std::nullopt;
        if (!std::exchange(placed, true))
            after.append(*ours);
    }
    if (!placed)
        after.prepend(*ours);
    return after;
}

EmbeddedArtwork CoverEmbedding::encoded(const QImage &image, int largestSize)
{
    QImage scaled = image;
    if (image.width() > largestSize || image.height() > largestSize)
        scaled = image.scaled(largestSize, largestSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(JpegQuality);
    // JPEG has no transparency: what shows through becomes white, not black.
    QImage opaque(scaled.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, scaled);
    }
    writer.write(opaque);
    return {QStringLiteral("image/jpeg"), QString(), FrontCover, buffer.data()};
}

void CoverEmbedding::noteCoversWritten(ScriptingConnection::WriteResult written, LibraryWriteResult &result)
{
    switch (written) {
    case ScriptingConnection::WriteResult::Written:
        break;
    case ScriptingConnection::WriteResult::Refused:
        //: Why the covers of a library track were left as they were
        result.refused.insert(LibraryTrack::ArtworksName, tr("The media library refused to write the covers."));
        break;
    case ScriptingConnection::WriteResult::NoAnswer:
        result.answered = false;
        break;
    }
}
