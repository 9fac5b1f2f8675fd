#include "WindowEditCommand.h"

#include <utility>

#include "mainwindow/MainViewController.h"

WindowEditCommand::WindowEditCommand(MainViewController *controller, const QString &text, WindowSnapshot before,
                                     WindowSnapshot after)
    : QUndoCommand(text)
    , m_controller(controller)
    , m_before(std::move(before))
    , m_after(std::move(after))
{
}

void WindowEditCommand::undo()
{
    if (m_controller)
        m_controller->restoreSnapshot(m_before);
}

void WindowEditCommand::redo()
{
    if (std::exchange(m_done, false))
        return;
    if (m_controller)
        m_controller->restoreSnapshot(m_after);
}
