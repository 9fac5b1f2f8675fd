#include "RenameUndoCommand.h"

#include "mainwindow/FileRenaming.h"

#include <QCoreApplication>

RenameUndoCommand::RenameUndoCommand(FileRenaming *renaming, Request request, qint64 sequence, QList<std::pair<QString, QString>> moved)
    //: What the Edit menu offers to undo after Rename Files…: it reads "Undo Rename"
    : QUndoCommand(QCoreApplication::translate("RenameUndoCommand", "Rename"))
    , m_renaming(renaming)
    , m_request(std::move(request))
    , m_sequence(sequence)
    , m_moved(std::move(moved))
{
}

RenameUndoCommand::RenameUndoCommand(FileRenaming *renaming, const RenameEngine::LastRename &earlier)
    : RenameUndoCommand(renaming, {}, earlier.sequence, earlier.moves)
{
    m_earlier = earlier;
}

void RenameUndoCommand::undo()
{
    if (m_renaming)
        m_renaming->beginUndo(this);
    // Without its plan it cannot be made again.
    setObsolete(m_earlier.has_value());
}

void RenameUndoCommand::redo()
{
    if (std::exchange(m_done, false))
        return;
    if (m_renaming)
        m_renaming->beginRename(m_request, this);
}

void RenameUndoCommand::setRenamed(qint64 sequence, QList<std::pair<QString, QString>> moved)
{
    m_sequence = sequence;
    m_moved = std::move(moved);
}
