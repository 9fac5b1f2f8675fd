#pragma once

#include "renaming/RenameEngine.h"
#include "renaming/RenamePlan.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUndoCommand>

#include <optional>
#include <utility>

class FileRenaming;

//! A rename of files on the undo stack: Undo puts every file back through
//! the rename's journal, Redo makes the same plan again and moves the files
//! anew, each on a worker behind the progress sheet. A rename of an earlier
//! run can only be taken back: its plan is not kept.
class RenameUndoCommand final : public QUndoCommand
{
public:
    //! What a rename was made of, to make it again.
    struct Request
    {
        QList<RenamePlan::Track> tracks;
        QString format;
        QString targetFolder;
    };

    //! Pushed after the rename of journal \a sequence moved \a moved (the
    //! tracks' old and new paths): the first redo() does nothing.
    RenameUndoCommand(FileRenaming *renaming, Request request, qint64 sequence, QList<std::pair<QString, QString>> moved);
    //! The last rename of an earlier run, which leaves the stack once undone.
    RenameUndoCommand(FileRenaming *renaming, const RenameEngine::LastRename &earlier);

    void undo() override;
    void redo() override;

    const Request &request() const { return m_request; }
    qint64 sequence() const { return m_sequence; }
    const QList<std::pair<QString, QString>> &moved() const { return m_moved; }
    //! After a Redo, the rename it made.
    void setRenamed(qint64 sequence, QList<std::pair<QString, QString>> moved);

    //! Of an earlier run: nothing in the window says which rename it is, so
    //! Undo asks first, once.
    bool asksBeforeUndo() const { return m_earlier && !m_undoConfirmed; }
    void confirmUndo() { m_undoConfirmed = true; }
    //! Of an earlier run: when it ended and how many files it moved.
    const std::optional<RenameEngine::LastRename> &earlier() const { return m_earlier; }

private:
    const QPointer<FileRenaming> m_renaming;
    const Request m_request;
    qint64 m_sequence = 0;
    QList<std::pair<QString, QString>> m_moved;
    bool m_done = true;
    std::optional<RenameEngine::LastRename> m_earlier;
    bool m_undoConfirmed = false;
};
