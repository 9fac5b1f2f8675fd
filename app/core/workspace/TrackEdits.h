#pragma once

#include "matching/AlbumMatcher.h"
#include "workspace/PlacedItem.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <memory>

class Album;
class LibraryTrack;
class MediaLibrary;
class Track;
class Workspace;

//! The window's edits of its library tracks: adding the media library's
//! selection, removing items, and moving dropped tracks under a store track,
//! onto an album (paired by evidence) or back to the unsorted tracks. Works
//! on the workspace's unsorted tracks and albums; which items the user meant
//! is the outline's to say, and putting an edit on the undo stack is
//! WindowEdits'.
class TrackEdits final
{
    Q_DECLARE_TR_FUNCTIONS(TrackEdits)
    Q_DISABLE_COPY_MOVE(TrackEdits)

public:
    explicit TrackEdits(Workspace &workspace);

    //! The unsorted tracks, then those paired with the albums' tracks.
    QList<std::shared_ptr<LibraryTrack>> tracksInWindow() const;
    //! Appends the tracks of \a persistentIds not in the window yet, each once.
    void addTracks(const QList<quint64> &persistentIds, MediaLibrary &library);
    //! Takes \a track from under \a parent, or from the unsorted tracks without one.
    void removeLibraryTrack(const std::shared_ptr<LibraryTrack> &track, const std::shared_ptr<Track> &parent);
    //! Removes albums, store tracks' pairs and library tracks; other items stay.
    void remove(const QList<PlacedItem> &items);
    //! Takes the library tracks of the dragged items from where they are, each once.
    QList<std::shared_ptr<LibraryTrack>> takeDragged(const QList<PlacedItem> &items);
    //! The library tracks of the dragged items, each once, in order; nothing moves.
    static QList<std::shared_ptr<LibraryTrack>> draggedTracks(const QList<PlacedItem> &items);
    //! Takes \a tracks from wherever they are in the window now. The
    //! answer runs beside \a tracks: null where one has left the window.
    QList<std::shared_ptr<LibraryTrack>> takeTracks(const QList<std::shared_ptr<LibraryTrack>> &tracks);
    //! Pairs \a tracks (described by \a descriptions) with \a album's songs
    //! by \a pairing, made of them in that order; the others go to the
    //! unsorted tracks, saying why. A null track stays out. The status bar's
    //! text about the pairing.
    QString placePairing(const QList<std::shared_ptr<LibraryTrack>> &tracks, const QList<LibraryTrackDescription> &descriptions,
                         const Album &album, const TrackPairing::Result &pairing);
    //! Puts \a tracks under the drop's item: a store track, an album (paired
    //! by evidence; the tracks left keep why) or the unsorted tracks. Gives
    //! the status bar's text of what it did.
    QString place(const QList<std::shared_ptr<LibraryTrack>> &tracks, const OutlineItem &item);

    //! What placing a match did.
    struct MatchPlacement {
        //! The albums that took tracks, in the order of the groups.
        QList<std::shared_ptr<Album>> albums;
        //! Groups that stayed unsorted as a whole.
        int groupsLeft = 0;
        //! Tracks of the albums found that none of its songs took.
        int tracksLeft = 0;
    };
    //! Adds the albums that \a proposals found for \a tracks (unsorted
    //! tracks, described by \a descriptions) with those tracks paired; an
    //! album the window holds already takes them itself. A track no longer
    //! unsorted stays where it is. The tracks left stay unsorted, and the
    //! workspace keeps why.
    MatchPlacement placeMatches(const QList<std::shared_ptr<LibraryTrack>> &tracks, const QList<LibraryTrackDescription> &descriptions,
                                const QList<AlbumMatcher::Proposal> &proposals);

private:
    //! Pairs \a tracks with the album's songs by evidence; the others go to the unsorted tracks.
    QString pairWithAlbum(const QList<std::shared_ptr<LibraryTrack>> &tracks, const Album &album);
    //! The album of the window with \a found's id, or \a found, added.
    std::shared_ptr<Album> albumInWindow(const std::shared_ptr<Album> &found);

    Workspace &m_workspace;
};
