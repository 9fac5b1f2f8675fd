#pragma once

#include "catalogue/TrackTag.h"
#include "library/LibraryWriteResult.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class Album;
class CoverEmbedding;
class LibraryTrack;
struct SaveSettings;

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

    //! Writes the store's values into every paired library track, in order;
    //! one result per library track.
    QList<LibraryWriteResult> save(const SaveSettings &settings) const;
    QList<LibraryWriteResult> saveToTracks(const QList<std::shared_ptr<LibraryTrack>> &libraryTracks,
                                           const SaveSettings &settings) const;
    //! Writes the seventeen tags by their saving behaviours in one request,
    //! then, once the tags were answered, changes the library track's covers
    //! as "Clear Artworks" and "Embed Artwork" say (CoverEmbedding). A tag
    //! the library refuses does not stop the others. Writes nothing when the
    //! album is gone, since two of the tags are the album's.
    LibraryWriteResult saveToTrack(const LibraryTrack &libraryTrack, const SaveSettings &settings) const;
    //! saveToTrack() in two steps: the tags' request goes out now; the
    //! returned call waits for its answer and writes the covers. So the next
    //! track's request can be on its way while the library writes this one.
    //! \a covers, made from the same \a settings and kept by the caller for
    //! the whole save, shares the albums' covers between tracks; the
    //! returned call must be made while it and \a libraryTrack exist.
    std::function<LibraryWriteResult()> beginSaveToTrack(const LibraryTrack &libraryTrack, const SaveSettings &settings,
                                                         CoverEmbedding &covers) const;
    //! Writes one tag by its saving behaviour; an invalid \a value is none.
    static void saveTag(Tag tag, const LibraryTrack &libraryTrack, const QVariant &value, const SaveSettings &settings);
    //! Whether every paired library track already carries the store's
    //! values, from what the library state knows; never asks the library.
    //! False when the album is gone, a value is not known yet, or a library
    //! property has another type.
    bool saved(const SaveSettings &settings) const;
    //! saved(), and the name of the paired library track when exactly one
    //! is paired (a row shows both).
    struct SavedState {
        //! Nothing while some paired library track's values are not known yet.
        std::optional<bool> saved = true;
        std::optional<QString> pairedName;
    };
    SavedState savedState(const SaveSettings &settings) const;
    //! Whether \a libraryName is this track's plain name, compared as
    //! savedState() compares names: composed and decomposed forms alike,
    //! case as \a settings say.
    bool hasName(const QString &libraryName, const SaveSettings &settings) const;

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
