#include "ActionRules.h"

#include "catalogue/Album.h"
#include "catalogue/Track.h"
#include "library/LibraryState.h"
#include "library/LibraryTrack.h"
#include "mainwindow/RenameSelection.h"

#include <QUndoStack>

#include <algorithm>
#include <functional>

using Section = OutlineSection;

ActionRules::State ActionRules::read(const OutlineContent &content, const LibraryState &library, bool saving,
                                     const QUndoStack &undoStack)
{
    const RenameSelection::Kinds renaming = RenameSelection::kindsOf(content);
    return {content.selectedRows(), library.isRunningKnown(), library.isRunning(), library.hasSelection(),
            saving, undoStack.canUndo(), undoStack.canRedo(), content.albumToPairWith() != nullptr,
            content.unsortedSectionRowCount() > 0, renaming.files, renaming.applicationTracks};
}

bool ActionRules::allows(Action action, const State &state)
{
    // The rules that walk the selection enable an action on the first row that satisfies them.
    auto anySelectedRow = [&state](const std::function<bool(const OutlineContent::Row &)> &rule) {
        return std::any_of(state.selectedRows.cbegin(), state.selectedRows.cend(), rule);
    };
    switch (action) {
    case Action::PerformSave:
        return anySelectedRow([](const OutlineContent::Row &row) {
            if (row.section != Section::Albums)
                return false;
            const auto album = row.item.as<Album>();
            if (!album)
                return true;
            const auto &tracks = album->tracks();
            return std::any_of(tracks.cbegin(), tracks.cend(), [](const auto &track) { return !track->associatedTracks().isEmpty(); });
        });
    case Action::SaveArtworks:
        return anySelectedRow([](const OutlineContent::Row &row) { return row.section && row.section != Section::UnsortedTracks; });
    case Action::AddLibrarySelection:
        return state.libraryRunning && state.libraryHasSelection;
    case Action::RemoveSelectedItems:
        return anySelectedRow([](const OutlineContent::Row &row) {
            return row.section == Section::Albums || row.section == Section::UnsortedTracks;
        });
    case Action::SearchForSelection:
        return anySelectedRow([](const OutlineContent::Row &row) { return row.item.is<LibraryTrack>() && !row.parent; });
    case Action::PairWithAlbum:
        return state.hasAlbumToPairWith
            && anySelectedRow([](const OutlineContent::Row &row) { return row.section == Section::UnsortedTracks && row.item.is<LibraryTrack>(); });
    case Action::MatchUnsortedTracks:
        return !state.saving && state.hasUnsortedTracks;
    case Action::RenameFiles:
        return !state.saving && state.selectionHasFiles;
    // Not while a save or an undo runs: the stack's state is that work's.
    case Action::Undo:
        return !state.saving && state.canUndo;
    case Action::Redo:
        return !state.saving && state.canRedo;
    case Action::Other:
        break;
    }
    return false;
}

QString ActionRules::addSelectionDisabledReason(const State &state)
{
    if (!state.libraryRunningKnown)
        return QString();
    if (!state.libraryRunning) {
        //: Tooltip and status tip of the disabled "Add Selection" action while the media library is not running
        return tr("The media library is not running.");
    }
    if (!state.libraryHasSelection) {
        //: Tooltip and status tip of the disabled "Add Selection" action while no tracks are selected in the media library
        return tr("Nothing is selected in the media library.");
    }
    return QString();
}

QString ActionRules::renameFilesDisabledReason(const State &state)
{
    if (state.selectionHasFiles || !state.selectionHasApplicationTracks)
        return QString();
    //: Tooltip and status tip of the disabled "Rename Files…" action when the selected tracks are the media application's
    return tr("Tracks of the media application cannot be renamed here: it keeps its files itself.");
}
