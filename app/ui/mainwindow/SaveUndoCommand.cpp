/*
 * Hands both directions of a finished save to the window's history, with the same journal each
 * time: Undo goes with the snapshot from before the save, Redo with the one from after it.
 */
#include "SaveUndoCommand.h"

#include <QCoreApplication>

#include <utility>

#include "saving/SaveJournal.h"
#include "mainwindow/UndoHistory.h"

SaveUndoCommand::SaveUndoCommand(UndoHistory *history, std::shared_ptr<SaveJournal> journal,
                                 std::optional<WindowSnapshot> before, std::optional<WindowSnapshot> after)
    //: What the Edit menu offers to undo after saving: it reads "Undo Save"
    : QUndoCommand(QCoreApplication::translate("SaveUndoCommand", "Save"))
    , m_history(history)
    , m_journal(std::move(journal))
    , m_before(std::move(before))
    , m_after(std::move(after))
{
}

void SaveUndoCommand::undo()
{
    if (m_history)
        m_history->beginSaveReversal(m_journal, SaveReversal::Direction::Undo, m_before);
}

void SaveUndoCommand::redo()
{
    // QUndoStack::push() calls redo() at once, when the save is already written. Clearing the flag
    // here lets each later call through.
    if (std::exchange(m_done, false))
        return;
    if (m_history)
        m_history->beginSaveReversal(m_journal, SaveReversal::Direction::Redo, m_after);
}
