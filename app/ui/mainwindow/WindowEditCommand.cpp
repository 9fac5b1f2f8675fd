/*
 * Swaps the workspace between snapshots taken before and after an edit, as QUndoStack calls undo()
 * and redo().
 */
#include "WindowEditCommand.h"

#include <utility>

#include "mainwindow/UndoHistory.h"
#include "workspace/Workspace.h"

WindowEditCommand::WindowEditCommand(UndoHistory *history, const QString &text, WindowSnapshot before,
                                     WindowSnapshot after, int mergeId)
    : QUndoCommand(text)
    , m_history(history)
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_mergeId(mergeId)
{
}

bool WindowEditCommand::mergeWith(const QUndoCommand *other)
{
    // Only a command just pushed, never undone, carries the window's state as it is now.
    m_after = static_cast<const WindowEditCommand *>(other)->m_after;
    // m_before stays, so edits A to B and B to C undo straight to A.
    return true;
}

void WindowEditCommand::undo()
{
    // Null once the history is destroyed.
    if (m_history)
        m_history->workspace().restore(m_before);
}

void WindowEditCommand::redo()
{
    // QUndoStack::push() calls redo() at once; clearing the flag lets later calls restore.
    if (std::exchange(m_done, false))
        return;
    if (m_history)
        m_history->workspace().restore(m_after);
}
