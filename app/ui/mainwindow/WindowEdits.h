#pragma once

#include "matching/AlbumMatcher.h"
#include "pairing/LibraryTrackDescription.h"
#include "pairing/TrackPairing.h"
#include "platform/Error.h"
#include "workspace/PlacedItem.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class LibraryTrack;
class MatchJob;
class MediaLibrary;
class PairingJob;
class OutlineContent;
class OutlineDragging;
class OutlineView;
class QMimeData;
class QWidget;
class TrackEdits;
class UndoHistory;
class Workspace;
struct OutlineItem;
struct StoreSettings;

//! The window's edits as the user makes them, each one step on the undo
//! stack and one change of the workspace: adding the media library's
//! selection (or saying why it cannot be had), removing the selected items,
//! and a drop of tracks, which also forgets that the moved tracks were
//! saved, and Pair with Album, which is a drop by keys; and the albums
//! that a match found for the unsorted tracks. What each edit does to the
//! items is TrackEdits'.
class WindowEdits final
{
    Q_DECLARE_TR_FUNCTIONS(WindowEdits)
    Q_DISABLE_COPY_MOVE(WindowEdits)

public:
    struct Window
    {
        //! Where the alerts are sheets; it owns the edits.
        QWidget &widget;
        Workspace &workspace;
        TrackEdits &edits;
        const OutlineContent &content;
        OutlineView &outline;
        OutlineDragging &dragging;
        UndoHistory &history;
        std::shared_ptr<MediaLibrary> library;
        std::function<void(const QString &text)> showStatus;
        //! Shows an error in an alert on the window.
        std::function<void(const ErrorPtr &error)> presentError;
    };

    //! Matches run on \a matching, the pairings of large drops on \a pairing.
    WindowEdits(Window window, MatchJob &matching, PairingJob &pairing);

    //! Asks the library for its selection on a worker, then adds it.
    void addSelection();
    void removeSelection();
    bool acceptDrop(OutlineView &outlineView, const QMimeData *info, const OutlineItem &item);
    //! Pair with Album: the selected unsorted tracks onto the album to pair
    //! with, as a drop onto it, in one step.
    void pairSelectionWithAlbum();
    //! Matches the selected unsorted tracks (all of them when none is
    //! selected) with the store's albums, asking it with \a settings. The
    //! albums found come into the window with their tracks paired, as one
    //! step, and selected; the status bar says what was found. Tracks whose
    //! tags have not been read are left out, and said to be; when the
    //! store could be asked for none of the groups, an alert says why.
    void matchUnsortedTracks(const StoreSettings &settings);

private:
    //! Takes the library tracks of \a items from where they are and places
    //! them on \a target, in one step, saying what it did. Many tracks onto
    //! an album pair on the pairing job first; while it pairs, later moves
    //! wait their turn behind it, so they take effect in the order made.
    void moveOnto(const QList<PlacedItem> &items, const OutlineItem &target);
    //! The pairing job's hand-over: takes \a tracks from wherever they are
    //! now and places them on \a target by \a pairing, in one step. Tracks
    //! that left the window stay out; a target that left it takes nothing.
    void placePaired(const QList<std::shared_ptr<LibraryTrack>> &tracks, const OutlineItem &target,
                     const QList<LibraryTrackDescription> &descriptions, const TrackPairing::Result &pairing);
    void placeMatches(const QList<AlbumMatcher::Proposal> &proposals);

    Window m_window;
    MatchJob &m_matching;
    PairingJob &m_pairing;
    //! The running match's tracks and what it was told of them.
    QList<std::shared_ptr<LibraryTrack>> m_matchedTracks;
    QList<LibraryTrackDescription> m_matchedDescriptions;
    qsizetype m_unreadTracks = 0;
};
