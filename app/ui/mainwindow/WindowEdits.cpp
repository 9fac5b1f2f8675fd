#include "WindowEdits.h"

#include "OutlineContent.h"
#include "OutlineDragging.h"
#include "SheetAlert.h"
#include "workspace/TrackEdits.h"
#include "UndoHistory.h"
#include "library/LibraryState.h"
#include "library/MediaLibrary.h"
#include "workspace/Workspace.h"
#include "library/LibraryTrack.h"
#include "catalogue/Album.h"

#include <QPointer>
#include <QWidget>

WindowEdits::WindowEdits(Window window)
    : m_window(std::move(window))
{
}

void WindowEdits::addSelection()
{
    const std::shared_ptr<MediaLibrary> library = m_window.library;
    library->state().fetchSelection([this, window = QPointer<QWidget>(&m_window.widget), library](const LibraryState::Selection &selection) {
        // The window owns this object: with it gone, so is this.
        if (!window)
            return;
        if (!selection.running) {
            //: Error message informing the user that iTunes is not currently running.
            SheetAlert::inform(window, tr("iTunes is not running"),
                               //: Informative text for the 'iTunes is not running' error
                               tr("Please launch iTunes and try again."));
            return;
        }
        if (!selection.answered) {
            //: Error message when the media application runs but did not answer in time
            SheetAlert::inform(window, tr("iTunes is not answering"),
                               //: Informative text for the 'iTunes is not answering' error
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
    //: The name of a drop of tracks on the undo stack: the Edit menu reads "Undo Pairing"
    m_window.history.recordEdit(tr("Pairing"), [&] {
        const QList<std::shared_ptr<LibraryTrack>> moved = m_window.edits.takeDragged(items);
        m_window.workspace.forgetSaved(moved);
        m_window.showStatus(m_window.edits.place(moved, target));
    });
}
