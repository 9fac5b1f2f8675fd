#pragma once

#include "renaming/RenamePlan.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUndoCommand>

#include <utility>

class FileRenaming;

//! A rename of files on the undo stack: Undo puts every file back through
//! the rename's journal, Redo makes the same plan again and moves the files
//! anew, each on a worker behind the progress sheet.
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

    void undo() override;
    void redo() override;

    const Request &request() const { return m_request; }
    qint64 sequence() const { return m_sequence; }
    const QList<std::pair<QString, QString>> &moved() const { return m_moved; }
    //! After a Redo, the rename it made.
    void setRenamed(qint64 sequence, QList<std::pair<QString, QString>> moved);

private:
    const QPointer<FileRenaming> m_renaming;
    const Request m_request;
    qint64 m_sequence = 0;
    QList<std::pair<QString, QString>> m_moved;
    bool m_done = true;
};
