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
    //! Pushed after the edit was made: the first redo() does nothing. Edits
    //! of one \a mergeId (not -1) that follow each other are one step.
    WindowEditCommand(UndoHistory *history, const QString &text, WindowSnapshot before, WindowSnapshot after,
                      int mergeId = -1);

    void undo() override;
    void redo() override;
    int id() const override { return m_mergeId; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    const QPointer<UndoHistory> m_history;
    const WindowSnapshot m_before;
    WindowSnapshot m_after;
    const int m_mergeId;
    bool m_done = true;
};
