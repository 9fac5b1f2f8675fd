#include "Album.h"

#include "catalogue/Artwork.h"
#include "catalogue/SearchResult.h"
#include "preferences/Preferences.h"
#include "store/iTunesType.h"

#include <algorithm>
#include <iterator>
#include <utility>

using iTunesAPI::Field;

static_assert(iTunesType<Album>);

Album::Album(quint64 id, QString name, QString censoredName, iTunesAPI::Address viewURL, std::shared_ptr<Artwork> artwork, qint64 trackCount,
             QDateTime releaseDate, QString genre, QString artistName)
    : m_id(id)
    , m_name(std::move(name))
    , m_censoredName(std::move(censoredName))
    , m_viewURL(std::move(viewURL))
    , m_artwork(std::move(artwork))
    , m_trackCount(trackCount)
    , m_releaseDate(std::move(releaseDate))
    , m_genre(std::move(genre))
    , m_artistName(std::move(artistName))
{
}

Album::Album(const SearchResult &searchResult)
    : Album(searchResult.id(), searchResult.name(), searchResult.censoredName(), searchResult.viewAddress(), searchResult.artwork(),
            searchResult.trackCount(), searchResult.releaseDate(), searchResult.genre(), searchResult.artistName())
{
}

const QList<Field> &Album::requiredFields()
{
    static const QList<Field> fields{
        Field::CollectionId, Field::CollectionName, Field::CollectionCensoredName, Field::CollectionViewUrl,
        Field::TrackCount,   Field::ReleaseDate,    Field::PrimaryGenreName,       Field::ArtistName,
    };
    return fields;
}

std::shared_ptr<Album> Album::fromFieldMap(const iTunesAPI::FieldMap &map)
{
    const auto id = map.unsignedInteger(Field::CollectionId);
    const auto name = map.text(Field::CollectionName);
    const auto censoredName = map.text(Field::CollectionCensoredName);
    const auto viewURL = map.address(Field::CollectionViewUrl);
    const auto trackCount = map.integer(Field::TrackCount);
    const auto releaseDate = map.date(Field::ReleaseDate);
    const auto genre = map.text(Field::PrimaryGenreName);
    auto artistName = map.text(Field::ArtistName);
    if (!id || !name || !censoredName || !viewURL || !trackCount || !releaseDate || !genre || !artistName)
        return nullptr;
    // A compilation names its own artist; its songs keep theirs.
    if (auto collectionArtistName = map.text(Field::CollectionArtistName))
        artistName = std::move(collectionArtistName);
    std::shared_ptr<Artwork> artwork = Artwork::fromFieldMap(map);
    if (!artwork)
        return nullptr;
    return std::make_shared<Album>(*id, *name, *censoredName, *viewURL, std::move(artwork), *trackCount, *releaseDate, *genre,
                                   *artistName);
}

void Album::addTrack(const std::shared_ptr<Track> &track)
{
    Q_ASSERT_X(!weak_from_this().expired(), "Album::addTrack", "albums are made with std::make_shared");
    track->setAlbum(weak_from_this());
    QMutexLocker locker(&m_tracksMutex);
    m_addedTracks.append(track);
}

const QList<std::shared_ptr<Track>> &Album::tracks() const
{
    QMutexLocker locker(&m_tracksMutex);
    if (m_addedTracks.isEmpty())
        return m_tracks;
    const auto before = [](const std::shared_ptr<Track> &a, const std::shared_ptr<Track> &b) {
        return a->discNumber() < b->discNumber() || (a->discNumber() == b->discNumber() && a->trackNumber() < b->trackNumber());
    };
    // Of tracks with the same disc and track numbers the one added last goes
    // first: newest first, kept by the stable sort, and std::merge puts the
    // added ones before the earlier ones they equal.
    QList<std::shared_ptr<Track>> added = std::exchange(m_addedTracks, {});
    std::reverse(added.begin(), added.end());
    std::stable_sort(added.begin(), added.end(), before);
    QList<std::shared_ptr<Track>> merged;
    merged.reserve(m_tracks.size() + added.size());
    std::merge(added.cbegin(), added.cend(), m_tracks.cbegin(), m_tracks.cend(), std::back_inserter(merged), before);
    m_tracks = std::move(merged);
    return m_tracks;
}

bool Album::hasSameArtistNameAsTracks() const
{
    const auto &all = tracks();
    return std::all_of(all.cbegin(), all.cend(),
                       [this](const std::shared_ptr<Track> &track) { return track->artistName() == m_artistName; });
}

ErrorPtr Album::saveArtworkFile() const
{
    const std::optional<QUrl> folder = Preferences::sharedPreferences()->artworkTarget();
    if (!folder)
        return nullptr;
    return m_artwork->saveToURL(*folder, m_name);
}

QString Album::description() const
{
    // The word stays plural for one track.
    return QStringLiteral("\"%1\" (%2 tracks)").arg(m_name, QString::number(tracks().size()));
}

QList<LibraryWriteResult> Album::save() const
{
    QList<LibraryWriteResult> results;
    for (const auto &track : tracks())
        results.append(track->save());
    return results;
}

bool Album::saved() const
{
    const auto &all = tracks();
    return std::all_of(all.cbegin(), all.cend(), [](const auto &track) { return track->saved(); });
}
