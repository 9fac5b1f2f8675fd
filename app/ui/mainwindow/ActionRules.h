#pragma once

#include "mainwindow/WindowAction.h"
#include "mainwindow/OutlineContent.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

class LibraryState;
class QUndoStack;

//! Which of the window's actions may run, as a function of the selection and
//! of what the window knows of the media library and of its undo stack.
//! Keeps no state: the controller reads a State and asks.
class ActionRules final
{
    Q_DECLARE_TR_FUNCTIONS(ActionRules)

public:
    using Action = WindowAction;

    struct State {
        //! In row order.
        QList<OutlineContent::Row> selectedRows;
        //! Whether the library has answered whether it runs at all.
        bool libraryRunningKnown = false;
        bool libraryRunning = false;
        //! The media application had tracks selected when last asked.
        bool libraryHasSelection = false;
        bool saving = false;
        bool canUndo = false;
        bool canRedo = false;
        //! Pair with Album would pair with an album (OutlineContent::albumToPairWith).
        bool hasAlbumToPairWith = false;
        bool hasUnsortedTracks = false;
        //! What Rename Files… would take (see RenameSelection::kindsOf()).
        bool selectionHasFiles = false;
        bool selectionHasApplicationTracks = false;
    };

    //! The state now: the outline's selection, the library's last answers, the undo stack.
    static State read(const OutlineContent &content, const LibraryState &library, bool saving, const QUndoStack &undoStack);
    static bool allows(Action action, const State &state);
    //! Why "Add Selection" cannot run in that state; empty when it can, and
    //! before the library has answered, so no wrong reason shows.
    static QString addSelectionDisabledReason(const State &state);
    //! Why "Rename Files…" cannot run for the selection: its tracks are the
    //! media application's; empty otherwise.
    static QString renameFilesDisabledReason(const State &state);
};
