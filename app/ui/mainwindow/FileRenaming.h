#pragma once

#include "mainwindow/RenameUndoCommand.h"

#include <QObject>

#include <memory>

class MediaLibrary;
class OutlineContent;
class Preferences;
class QUndoStack;
class QWidget;
class SaveJob;

//! Rename Files… of the window: opens the dialog for the selection's files
//! (RenameSelection), runs the rename on the save job behind its progress
//! sheet, puts it on the undo stack as one step, and tells the library the
//! files' new paths, so that the rows follow the files. At the start it
//! finishes what a crash left of a rename. Main thread only.
class FileRenaming final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileRenaming)

public:
    FileRenaming(const OutlineContent &content, SaveJob &job, QUndoStack &stack, std::shared_ptr<MediaLibrary> library,
                 Preferences &preferences, QWidget &window);

    //! Opens the dialog for the selection; a rename follows when it is accepted.
    void renameSelection();
    //! Moves the files of \a request on the job: put on the stack when it is
    //! new, told to \a command when it is a Redo.
    void beginRename(const RenameUndoCommand::Request &request, RenameUndoCommand *command = nullptr);
    //! Puts the files of \a command's rename back, on the job.
    void beginUndo(RenameUndoCommand *command);

Q_SIGNALS:
    //! A short text for the status bar about what a rename or its Undo did.
    void statusMessage(const QString &text);
    //! Once at start, after the renames a crash cut short were finished:
    //! from then on the journals say which rename Undo takes back.
    void recovered();

private:
    //! On the job's worker: tells the library where the files are now; the
    //! rows follow as it announces the tracks changed.
    void follow(const QList<std::pair<QString, QString>> &moved);
    void showFailure(const QString &message, const QString &error, const QStringList &leftAlone);

    const OutlineContent &m_content;
    SaveJob &m_job;
    QUndoStack &m_stack;
    const std::shared_ptr<MediaLibrary> m_library;
    Preferences &m_preferences;
    QWidget &m_window;
};
