#include "WindowEdits.h"

#include "MatchJob.h"
#include "OutlineContent.h"
#include "OutlineDragging.h"
#include "PairingJob.h"
#include "SheetAlert.h"
#include "workspace/TrackEdits.h"
#include "UndoHistory.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/Track.h"
#include "library/LibraryState.h"
#include "library/LibraryTrack.h"
#include "library/MediaLibrary.h"
#include "platform/OutlineView.h"
#include "workspace/Workspace.h"

#include <QPointer>
#include <QWidget>

namespace {
//! Library tracks times songs from which a drop pairs on a worker: some tens
//! of milliseconds of pairing. When changing it, run bench-pairing --window.
constexpr qsizetype PairsWorthAWorker = 100'000;
}

WindowEdits::WindowEdits(Window window, MatchJob &matching, PairingJob &pairing)
    : m_window(std::move(window))
    , m_matching(matching)
    , m_pairing(pairing)
{
    QObject::connect(&m_matching, &MatchJob::finished, &m_window.widget,
                     [this](const QList<AlbumMatcher::Proposal> &proposals) { placeMatches(proposals); });
    QObject::connect(&m_matching, &MatchJob::cancelled, &m_window.widget, [this] {
        m_matchedTracks.clear();
        m_matchedDescriptions.clear();
        //: Status bar text after the user cancelled Match Unsorted Tracks
        m_window.showStatus(tr("Matching cancelled; nothing changed."));
    });
}

void WindowEdits::addSelection()
{
    const std::shared_ptr<MediaLibrary> library = m_window.library;
    library->state().fetchSelection([this, window = QPointer<QWidget>(&m_window.widget), library](const LibraryState::Selection &selection) {
        // The window owns this object: with it gone, so is this.
        if (!window)
            return;
        if (!selection.running) {
            //: Error message of Add Selection when no media application owns its name on the session bus
            SheetAlert::inform(window, tr("The media library is not running"),
                               //: Informative text of the 'The media library is not running' error. Keep the menu item's name as the File menu reads it
                               tr("Start the media library and select tracks in it, then try again. "
                                  "To work on your music files without it, choose File ▸ Add Folder…"));
            return;
        }
        if (!selection.answered) {
            //: Error message when the media application runs but did not answer in time
            SheetAlert::inform(window, tr("The media library is not answering"),
                               //: Informative text for the 'The media library is not answering' error
                               tr("It may be busy. Please try again in a moment."));
            return;
        }
        //: The name of adding the media application's selection on the undo stack: the Edit menu reads "Undo Add Selection"
        m_window.history.recordEdit(tr("Add Selection"), [&] { m_window.edits.addTracks(selection.persistentIds, *library); });
    });
}

void WindowEdits::removeSelection()
{
    const QList<OutlineContent::Row> selection = m_window.content.selectedRows();
    //: The name of removing items from the window on the undo stack: the Edit menu reads "Undo Remove"
    m_window.history.recordEdit(tr("Remove"), [&] { m_window.edits.remove(OutlineContent::editableItems(selection)); });
}

bool WindowEdits::acceptDrop(OutlineView &outlineView, const QMimeData *info, const OutlineItem &item)
{
    const std::optional<QList<int>> rows = m_window.dragging.takeDroppedRows(outlineView, info);
    if (!rows)
        return false;
    moveOnto(m_window.content.draggedItems(*rows), item);
    return true;
}

void WindowEdits::pairSelectionWithAlbum()
{
    const std::shared_ptr<Album> album = m_window.content.albumToPairWith();
    QList<PlacedItem> tracks;
    for (const auto &track : m_window.content.selectedUnsortedTracks())
        tracks.append({track, nullptr});
    if (album && !tracks.isEmpty())
        moveOnto(tracks, album);
}

void WindowEdits::moveOnto(const QList<PlacedItem> &items, const OutlineItem &target)
{
    // The tracks the rows meant now; where they are when their turn comes is looked up then.
    const QList<std::shared_ptr<LibraryTrack>> tracks = TrackEdits::draggedTracks(items);
    const std::shared_ptr<Album> album = target.as<Album>();
    if (m_pairing.isBusy() || (album && tracks.size() * album->tracks().size() >= PairsWorthAWorker)) {
        m_pairing.start(album ? tracks : QList<std::shared_ptr<LibraryTrack>>(), album,
                        [this, tracks, target](const QList<LibraryTrackDescription> &descriptions, const TrackPairing::Result &pairing) {
                            placePaired(tracks, target, descriptions, pairing);
                        });
        return;
    }
    //: The name of a drop of tracks on the undo stack: the Edit menu reads "Undo Pairing"
    m_window.history.recordEdit(tr("Pairing"), [&] {
        const QList<std::shared_ptr<LibraryTrack>> moved = m_window.edits.takeDragged(items);
        m_window.workspace.forgetSaved(moved);
        m_window.showStatus(m_window.edits.place(moved, target));
    });
}

void WindowEdits::placePaired(const QList<std::shared_ptr<LibraryTrack>> &tracks, const OutlineItem &target,
                              const QList<LibraryTrackDescription> &descriptions, const TrackPairing::Result &pairing)
{
    std::shared_ptr<Album> album = target.as<Album>();
    if (const auto song = target.as<Track>())
        album = song->album();
    if (!target.isNull() && (!album || m_window.workspace.albums().indexOf(album) < 0)) {
        //: Status bar text when the album that tracks were dropped onto left the window before they were paired
        m_window.showStatus(tr("The album left the window before the tracks were paired; nothing moved."));
        return;
    }
    m_window.history.recordEdit(tr("Pairing"), [&] {
        const QList<std::shared_ptr<LibraryTrack>> taken = m_window.edits.takeTracks(tracks);
        QList<std::shared_ptr<LibraryTrack>> present = taken;
        present.removeAll(nullptr);
        m_window.workspace.forgetSaved(present);
        if (target.is<Album>())
            m_window.showStatus(m_window.edits.placePairing(taken, descriptions, *album, pairing));
        else
            m_window.showStatus(m_window.edits.place(present, target));
    });
}

void WindowEdits::matchUnsortedTracks(const StoreSettings &settings)
{
    if (m_matching.isRunning() || !m_matching.canMatch())
        return;
    QList<std::shared_ptr<LibraryTrack>> tracks = m_window.content.selectedUnsortedTracks();
    if (tracks.isEmpty())
        tracks = m_window.workspace.unsortedTracks();
    if (tracks.isEmpty())
        return;
    // Without its tags a track would be matched by nothing but its length.
    const qsizetype all = tracks.size();
    tracks.removeIf([](const auto &track) { return !track->knownValues(); });
    m_unreadTracks = all - tracks.size();
    if (tracks.isEmpty()) {
        //: Status bar text when Match Unsorted Tracks has nothing to go by yet
        m_window.showStatus(tr("The tracks' tags have not been read yet; match them once they are shown."));
        return;
    }
    QList<LibraryTrackDescription> descriptions;
    for (const auto &track : std::as_const(tracks))
        descriptions.append(LibraryTrackDescription::of(*track));
    m_matchedTracks = tracks;
    m_matchedDescriptions = descriptions;
    m_matching.start(descriptions, settings);
}

void WindowEdits::placeMatches(const QList<AlbumMatcher::Proposal> &proposals)
{
    const QList<std::shared_ptr<LibraryTrack>> tracks = std::exchange(m_matchedTracks, {});
    const QList<LibraryTrackDescription> descriptions = std::exchange(m_matchedDescriptions, {});
    TrackEdits::MatchPlacement placement;
    //: The name of Match Unsorted Tracks on the undo stack: the Edit menu reads "Undo Match Unsorted Tracks"
    m_window.history.recordEdit(tr("Match Unsorted Tracks"), [&] { placement = m_window.edits.placeMatches(tracks, descriptions, proposals); });
    QList<int> rows;
    for (const auto &album : std::as_const(placement.albums)) {
        if (const int row = m_window.outline.rowForItem(album); row >= 0 && !rows.contains(row))
            rows.append(row);
    }
    // Selected, they are what the changes pane shows and what Save writes.
    if (!rows.isEmpty())
        m_window.outline.selectRowIndexes(rows, false);
    const qsizetype failed = std::count_if(proposals.cbegin(), proposals.cend(), [](const auto &proposal) { return proposal.error != nullptr; });
    //: Status bar text after Match Unsorted Tracks; %n albums were found and added with their tracks paired
    QString message = tr("%n albums found.", nullptr, int(placement.albums.size()));
    if (placement.groupsLeft > 0) {
        //: Status bar text after Match Unsorted Tracks; %n groups of tracks found no album and stay unsorted (their tooltips say why)
        message += QLatin1Char(' ') + tr("%n groups left unsorted.", nullptr, placement.groupsLeft);
    }
    if (failed > 0) {
        //: Status bar text after Match Unsorted Tracks; for %n groups of tracks the store could not be asked
        message += QLatin1Char(' ') + tr("The store could not be asked for %n of them.", nullptr, int(failed));
    }
    if (placement.tracksLeft > 0) {
        //: Status bar text after Match Unsorted Tracks; %n tracks of the albums found paired with none of their songs
        message += QLatin1Char(' ') + tr("%n tracks the albums lack stay unsorted.", nullptr, placement.tracksLeft);
    }
    if (m_unreadTracks > 0) {
        //: Status bar text after Match Unsorted Tracks; %n tracks were left out because their tags had not been read
        message += QLatin1Char(' ') + tr("%n tracks whose tags have not been read were left out.", nullptr, int(m_unreadTracks));
    }
    m_window.showStatus(message);
    // Nothing came of it at all: the reason is worth more than a line.
    if (failed > 0 && failed == proposals.size())
        m_window.presentError(proposals.first().error);
}
