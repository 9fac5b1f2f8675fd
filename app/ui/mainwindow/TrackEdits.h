#pragma once

#include "mainwindow/OutlineContent.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class Album;
class AlbumCollection;
class Track;
class MediaLibrary;
class LibraryTrack;

//! The window's edits of its library tracks: adding the media library's
//! selection, removing items, and moving dropped tracks under a store track,
//! onto an album (paired by evidence) or back to the unsorted tracks. Works
//! on the controller's unsorted tracks and albums; putting an edit on the
//! undo stack and reloading are WindowEdits'.
class TrackEdits final
{
    Q_DECLARE_TR_FUNCTIONS(TrackEdits)
    Q_DISABLE_COPY_MOVE(TrackEdits)

public:
    TrackEdits(QList<std::shared_ptr<LibraryTrack>> &unsortedTracks, AlbumCollection &albums, const OutlineContent &content);

    //! The unsorted tracks, then those paired with the albums' tracks.
    QList<std::shared_ptr<LibraryTrack>> tracksInWindow() const;
    //! Appends the tracks of \a persistentIds not in the window yet, each once.
    void addTracks(const QList<quint64> &persistentIds, MediaLibrary &library);
    //! Takes \a track from under \a parent, or from the unsorted tracks without one.
    void removeLibraryTrack(const std::shared_ptr<LibraryTrack> &track, const std::shared_ptr<Track> &parent);
    //! Removes the rows' items; search results stay.
    void remove(const QList<OutlineContent::Row> &rows);
    //! Takes the library tracks of the dragged rows (search results skipped)
    //! from where they are, each once; every row is looked up first.
    QList<std::shared_ptr<LibraryTrack>> takeDragged(const QList<int> &rows);
    //! Puts \a tracks under the drop's item; on an album, the status bar's text about the pairing.
    std::optional<QString> place(const QList<std::shared_ptr<LibraryTrack>> &tracks, const OutlineItem &item);

private:
    //! Pairs \a tracks with the album's songs by evidence; the others go to the unsorted tracks.
    QString pairWithAlbum(const QList<std::shared_ptr<LibraryTrack>> &tracks, const Album &album);

    QList<std::shared_ptr<LibraryTrack>> &m_unsortedTracks;
    AlbumCollection &m_albums;
    const OutlineContent &m_content;
};
