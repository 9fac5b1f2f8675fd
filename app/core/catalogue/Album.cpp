/*
 * Keeps an album's tracks in disc and track order while letting them arrive in any order. addTrack
 * only appends to a pending list; the next tracks() sorts that list and merges it into the ordered
 * one, so the artist check and the description, which both read through tracks(), see the
 * additions. One mutex covers both lists, but the reference tracks() returns is used after the
 * lock is released.
 */
#include "Album.h"

#include "catalogue/Artwork.h"
#include "catalogue/SearchResult.h"

#include <algorithm>
#include <iterator>
#include <utility>

Album::Album(AlbumFields fields)
    : CatalogueAlbum(std::move(fields))
{
}

Album::Album(quint64 id, QString name, QString censoredName, WebAddress viewURL, std::shared_ptr<Artwork> artwork, qint64 trackCount,
             QDateTime releaseDate, QString genre, QString artistName)
    : Album(AlbumFields{id, std::move(name), std::move(censoredName), std::move(viewURL), std::move(artwork), trackCount,
                        std::move(releaseDate), std::move(genre), std::move(artistName)})
{
}

Album::Album(const SearchResult &searchResult)
    : Album(searchResult.fields())
{
}

void Album::addTrack(const std::shared_ptr<Track> &track)
{
    // The weak reference exists only once a shared_ptr owns the album, so a constructor cannot add
    // tracks.
    Q_ASSERT_X(!weak_from_this().expired(), "Album::addTrack", "albums are made with std::make_shared");
    track->setAlbum(weak_from_this());
    QMutexLocker locker(&m_tracksMutex);
    m_addedTracks.append(track);
}

const QList<std::shared_ptr<Track>> &Album::tracks() const
{
    QMutexLocker locker(&m_tracksMutex);
    // With nothing pending the list is not touched, so references handed out earlier stay good.
    if (m_addedTracks.isEmpty())
        return m_tracks;
    const auto before = [](const std::shared_ptr<Track> &a, const std::shared_ptr<Track> &b) {
        return a->discNumber() < b->discNumber() || (a->discNumber() == b->discNumber() && a->trackNumber() < b->trackNumber());
    };
    // Of tracks with the same disc and track numbers the one added last goes
    // first: newest first, kept by the stable sort, and std::merge puts the
    // added ones before the earlier ones they equal.
    QList<std::shared_ptr<Track>> added = std::exchange(m_addedTracks, {});
    // Say C is already merged and A, then B, are added, all disc 1 track 3: reversing gives B, A,
    // and the merge gives B, A, C.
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
                       [this](const std::shared_ptr<Track> &track) { return track->artistName() == artistName(); });
}

QString Album::description() const
{
    // The word stays plural for one track.
    return QStringLiteral("\"%1\" (%2 tracks)").arg(name(), QString::number(tracks().size()));
}
