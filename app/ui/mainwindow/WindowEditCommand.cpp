#include "WindowEditCommand.h"

#include <utility>

#include "mainwindow/UndoHistory.h"
#include "workspace/Workspace.h"

WindowEditCommand::WindowEditCommand(UndoHistory *history, const QString &text, WindowSnapshot before,
                                     WindowSnapshot after)
    : QUndoCommand(text)
    , m_history(history)
    , m_before(std::move(before))
    , m_after(std::move(after))
{
}

void WindowEditCommand::undo()
{
    if (m_history)
        m_history->workspace().restore(m_before);
}

void WindowEditCommand::redo()
{
    if (std::exchange(m_done, false))
        return;
    if (m_history)
        m_history->workspace().restore(m_after);
}
