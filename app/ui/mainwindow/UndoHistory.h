#pragma once

#include "saving/SaveReversal.h"
#include "workspace/WindowSnapshot.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FileRenaming;
class MediaLibrary;
class RenameUndoCommand;
class QUndoCommand;
class QUndoStack;
class QWidget;
class SaveJob;
class SaveJournal;
class SaveUndoCommand;
class Workspace;

//! The window's undo stack: its own edits (adding, pairing, removing) as
//! snapshots of the workspace, and saves through their journals, whose undo
//! and redo write the library tracks again on the save job. At the start it
//! offers the last save or rename of an earlier run, and it names in an
//! alert what a save's journal or an undo could not do. Main thread only.
class UndoHistory final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UndoHistory)

public:
    //! Keeps the journals in \a journalFolder and reverses saves on \a job
    //! into \a library; its alerts are sheets on \a window, which owns it.
    UndoHistory(Workspace &workspace, SaveJob &job, std::shared_ptr<MediaLibrary> library, QString journalFolder, QWidget &window);
    ~UndoHistory() override;

    QUndoStack *stack() const { return m_stack; }
    const QString &journalFolder() const { return m_journalFolder; }
    Workspace &workspace() const { return m_workspace; }

    //! Makes \a edit, as one change of the workspace, and puts it on the undo
    //! stack when it changed the window's items; edits of one \a mergeId
    //! (not -1) that follow each other are one step.
    void recordEdit(const QString &text, const std::function<void()> &edit, int mergeId = -1);
    //! Puts a written save on the undo stack.
    void recordSave(const std::shared_ptr<SaveJournal> &journal, const WindowSnapshot &before);
    //! Offers to undo the last save or rename of an earlier run (the one
    //! that came last), read on a worker; a rename is taken back by \a renaming.
    void offerLastChange(FileRenaming &renaming);
    //! Undoes the last step; a save or rename of an earlier run only once
    //! the user has been told which it is and agreed.
    void undo();
    //! Undoes or redoes a journaled save on the job, then puts \a windowState
    //! back when given; names the tracks left alone or not written in an alert.
    void beginSaveReversal(const std::shared_ptr<SaveJournal> &journal, SaveReversal::Direction direction,
                           const std::optional<WindowSnapshot> &windowState);

Q_SIGNALS:
    //! A short text for the status bar about what Undo or Redo wrote back.
    void statusMessage(const QString &text);

private:
    void askToUndoEarlierSave(SaveUndoCommand *command);
    void askToUndoEarlierRename(RenameUndoCommand *command);
    //! Asks \a message with \a informativeText; \a confirmed and Undo follow
    //! when the user agrees and \a command is still the next step back.
    void askBeforeUndo(const QUndoCommand *command, const QString &message, const QString &informativeText,
                       const QString &undoButton, const QString &objectName, const std::function<void()> &confirmed);
    void showReversalAlert(const SaveReversal::Outcome &outcome, SaveReversal::Direction direction);

    Workspace &m_workspace;
    SaveJob &m_job;
    const std::shared_ptr<MediaLibrary> m_library;
    QWidget &m_window;
    QUndoStack *const m_stack;
    const QString m_journalFolder;
};
