#pragma once

//! The window's actions whose enabled state ActionRules decide.
enum class WindowAction { PerformSave, SaveArtworks, AddLibrarySelection, RemoveSelectedItems, SearchForSelection, PairWithAlbum, MatchUnsortedTracks, RenameFiles, Undo, Redo, Other };
