#pragma once

#include "renaming/RenameEngine.h"
#include "saving/SaveJournal.h"

#include <memory>
#include <optional>

//! What Undo takes back first in a new run: the last save or the last
//! rename, whichever came last by their journals' order (never the clock).
//! A save already taken back, or one that wrote nothing, leaves the rename
//! before it. Reads the journals: find it on a worker.
struct LastChange
{
    enum class Kind {
        Nothing,
        Save, //!< newestSave
        Rename, //!< rename
        //! The newest rename still runs, in this or another program: nothing
        //! is taken back under it.
        RenameRunning,
        //! Nothing is left because the last save was taken back.
        SaveTakenBack,
    };

    Kind kind = Kind::Nothing;
    //! The newest save's journal, whatever kind is.
    std::shared_ptr<SaveJournal> newestSave;
    std::optional<RenameEngine::LastRename> rename;

    static LastChange find(const QString &saveJournalFolder, const RenameEngine &renames);
};
