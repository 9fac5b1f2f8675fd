#pragma once

#include <memory>
#include <optional>

#include <QPointer>
#include <QUndoCommand>

#include "workspace/WindowSnapshot.h"

class UndoHistory;
class SaveJournal;

//! A save on the undo stack: Undo writes the journal's old values back into
//! the library tracks, Redo writes the saved ones again, each on a worker
//! behind the progress sheet. Within the run that saved, the window's items
//! go back too; a save offered again after a new start has no window state.
class SaveUndoCommand final : public QUndoCommand
{
public:
    //! Pushed after the save was written: the first redo() does nothing.
    SaveUndoCommand(UndoHistory *history, std::shared_ptr<SaveJournal> journal,
                    std::optional<WindowSnapshot> before = std::nullopt, std::optional<WindowSnapshot> after = std::nullopt);

    void undo() override;
    void redo() override;

    const std::shared_ptr<SaveJournal> &journal() const { return m_journal; }
    //! Offered again after a new start: nothing in the window says which
    //! save it is, so Undo asks first, once.
    bool asksBeforeUndo() const { return !m_before && !m_undoConfirmed; }
    void confirmUndo() { m_undoConfirmed = true; }

private:
    const QPointer<UndoHistory> m_history;
    const std::shared_ptr<SaveJournal> m_journal;
    const std::optional<WindowSnapshot> m_before;
    const std::optional<WindowSnapshot> m_after;
    bool m_done = true;
    bool m_undoConfirmed = false;
};
