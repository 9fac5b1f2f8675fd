#pragma once

#include "catalogue/TrackTag.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class Album;
class LibraryTrack;

//! A song of the store catalogue, with the library tracks paired with it.
//!
//! Its ten catalogue fields, and its length where the store gives one, are
//! fixed at construction; built from an answer entry by
//! iTunesAPI::Record<Track>. Its album is set by
//! Album::addTrack and not kept alive by the track. Equal, and hashed, by id.
class Track final
{
public:
    using Tag = TrackTag;

    Track(quint64 id, QString name, QString censoredName, QString artistName, QDateTime releaseDate, qint64 trackNumber,
          qint64 trackCount, qint64 discNumber, qint64 discCount, QString genre,
          std::optional<qint64> timeMillis = std::nullopt);
    Q_DISABLE_COPY_MOVE(Track)

    quint64 id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &censoredName() const { return m_censoredName; }
    const QString &artistName() const { return m_artistName; }
    const QDateTime &releaseDate() const { return m_releaseDate; }
    qint64 trackNumber() const { return m_trackNumber; }
    qint64 trackCount() const { return m_trackCount; }
    qint64 discNumber() const { return m_discNumber; }
    qint64 discCount() const { return m_discCount; }
    const QString &genre() const { return m_genre; }
    //! The year of the release date in the user's calendar and time zone.
    int releaseYear() const;
    //! The song's length (trackTimeMillis), when the store gives it.
    std::optional<qint64> timeMillis() const { return m_timeMillis; }

    //! The album whose tracks hold this track, while it exists.
    std::shared_ptr<Album> album() const { return m_album.lock(); }
    void setAlbum(const std::weak_ptr<Album> &album) { m_album = album; }

    //! The user's library tracks paired with this one; starts empty.
    const QList<std::shared_ptr<LibraryTrack>> &associatedTracks() const { return m_associatedTracks; }
    void setAssociatedTracks(const QList<std::shared_ptr<LibraryTrack>> &tracks) { m_associatedTracks = tracks; }

    bool operator==(const Track &other) const { return m_id == other.m_id; }

private:
    const quint64 m_id;
    const QString m_name;
    const QString m_censoredName;
    const QString m_artistName;
    const QDateTime m_releaseDate;
    const qint64 m_trackNumber;
    const qint64 m_trackCount;
    const qint64 m_discNumber;
    const qint64 m_discCount;
    const QString m_genre;
    const std::optional<qint64> m_timeMillis;
    std::weak_ptr<Album> m_album;
    QList<std::shared_ptr<LibraryTrack>> m_associatedTracks;
};

inline size_t qHash(const Track &track, size_t seed = 0) noexcept
{
    return qHash(track.id(), seed);
}
