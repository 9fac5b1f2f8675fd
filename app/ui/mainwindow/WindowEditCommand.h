#pragma once

#include <QPointer>
#include <QUndoCommand>

#include "workspace/WindowSnapshot.h"

class UndoHistory;

//! An edit of the window (adding, pairing, removing) on the undo stack:
//! Undo and Redo put the window's items back as they were before and after.
class WindowEditCommand final : public QUndoCommand
{
public:
    //! Pushed after the edit was made: the first redo() does nothing.
    WindowEditCommand(UndoHistory *history, const QString &text, WindowSnapshot before, WindowSnapshot after);

    void undo() override;
    void redo() override;

private:
    const QPointer<UndoHistory> m_history;
    const WindowSnapshot m_before;
    const WindowSnapshot m_after;
    bool m_done = true;
};
