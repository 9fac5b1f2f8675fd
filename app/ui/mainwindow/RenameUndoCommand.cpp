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

void RenameUndoCommand::undo()
{
    if (m_renaming)
        m_renaming->beginUndo(this);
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
