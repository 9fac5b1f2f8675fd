#pragma once

#include "catalogue/CatalogueAlbum.h"
#include "catalogue/Track.h"
#include "platform/Error.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QString>
#include <QUrl>

#include <memory>

class Artwork;
class SearchResult;

//! An album of the store catalogue: its nine catalogue fields (a shared
//! cover among them) fixed at construction, and its songs in disc and track
//! order. Built from an answer entry by iTunesAPI::Record<Album>.
//!
//! Made with std::make_shared (addTrack hands its tracks a weak reference).
//! An album equals only itself: two objects with the same id are different
//! albums, although they hash alike. It owns its tracks; they refer back to
//! it without owning it.
class Album final : public CatalogueAlbum, public std::enable_shared_from_this<Album>
{
public:
    explicit Album(AlbumFields fields);
    Album(quint64 id, QString name, QString censoredName, WebAddress viewURL, std::shared_ptr<Artwork> artwork, qint64 trackCount,
          QDateTime releaseDate, QString genre, QString artistName);
    //! Takes the result's nine values and shares its artwork; no tracks.
    explicit Album(const SearchResult &searchResult);
    Q_DISABLE_COPY_MOVE(Album)


    //! In disc and track order. Safe from any thread while no track is added.
    const QList<std::shared_ptr<Track>> &tracks() const;
    //! Makes this album the track's album and inserts it before the first
    //! track of a later disc, or of the same disc with a track number not
    //! below its own; at the end when there is none. Tracks added in a row
    //! are sorted in once, when the tracks are next read, so a lookup of n
    //! songs costs n log n in any order.
    void addTrack(const std::shared_ptr<Track> &track);

    //! True when every track's artist is exactly the album's, and for an album without tracks.
    bool hasSameArtistNameAsTracks() const;

    //! "<name>" (<number of tracks> tracks)
    QString description() const;

    bool operator==(const Album &other) const { return this == &other; }

private:
    //! Guards the two lists: the first read after additions merges them,
    //! and a save's worker may be that reader.
    mutable QMutex m_tracksMutex;
    mutable QList<std::shared_ptr<Track>> m_tracks;
    //! Added since the last read, in the order added.
    mutable QList<std::shared_ptr<Track>> m_addedTracks;
};

inline size_t qHash(const Album &album, size_t seed = 0) noexcept
{
    return qHash(album.id(), seed);
}

//! Albums as keys: hashed by id, compared by identity (shared_ptr's ==).
inline size_t qHash(const std::shared_ptr<Album> &album, size_t seed = 0) noexcept
{
    return album ? qHash(*album, seed) : seed;
}
