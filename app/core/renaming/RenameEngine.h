#pragma once

#include "renaming/RenameJournal.h"
#include "saving/SaveJournal.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class Progress;
class RenamePlan;

//! Runs renames, takes them back, and finishes at start what a crash left
//! open, all through RenameJournal: each file ends at its old or its new
//! place, whole (see FileMove).
//!
//! A rename that fails, or is cancelled, partway takes back what it moved.
//! Folders the rename leaves empty are removed, and Undo removes the ones
//! it made. Each call blocks until its files are moved: call it on a
//! worker. Safe to use from two programs at once; a journal in use by one
//! is left to it.
class RenameEngine final
{
public:
    //! A file that did not end where it was meant to, and why.
    struct LeftAlone
    {
        QString path;
        QString reason;
        //! Undo left it because it was changed after the rename, as meant.
        bool changedSince = false;
    };
    struct Outcome
    {
        //! Every file is where the call meant it to be.
        bool succeeded = false;
        //! Why the call did not happen, or was taken back; empty otherwise.
        QString error;
        qsizetype movedCount = 0;
        QList<LeftAlone> leftAlone;
        //! rename()'s, for undo(); 0 when it moved nothing that stays moved.
        qint64 sequence = 0;
    };

    //! The rename that undo() takes back by default.
    struct LastRename
    {
        qint64 sequence = 0;
        //! See RenameJournal::savesBefore().
        quint64 savesBefore = 0;
        //! The files it moved, covers included.
        qsizetype fileCount = 0;
        //! Each file's place before and after the rename.
        QList<std::pair<QString, QString>> moves;
        //! When it ended.
        QDateTime finished;
    };

    //! Renames journaled in \a journalFolder, each ordered after the newest
    //! save journal of \a saveJournalFolder.
    explicit RenameEngine(QString journalFolder = RenameJournal::folder(), QString saveJournalFolder = SaveJournal::folder());

    //! Moves the files of \a plan, refusing the whole plan when any of its
    //! moves has a problem. Cancelling \a progress takes back what moved.
    Outcome rename(const RenamePlan &plan, const std::shared_ptr<Progress> &progress = {});

    //! The newest rename that Undo takes back; none when none, or when the
    //! newest rename still runs (then \a running is set).
    std::optional<LastRename> lastRename(bool *running = nullptr) const;
    //! Puts every file of the rename \a sequence (the newest by default)
    //! back where it was; a file changed since, gone, or whose old place is
    //! taken, is left alone and named.
    Outcome undo(std::optional<qint64> sequence = std::nullopt, const std::shared_ptr<Progress> &progress = {});

    //! Finishes every rename a crash cut short, and every Undo, or takes back
    //! one that was being taken back; one outcome for each. Programs call it
    //! at start.
    QList<Outcome> recover();

private:
    void moveForward(RenameJournal &journal, int fromStage, const std::shared_ptr<Progress> &progress, Outcome &outcome);
    //! Moves back the first \a reached steps of \a stage, last first; with
    //! \a onlyUnchanged a file changed since is left alone.
    void moveBack(RenameJournal &journal, int stage, qsizetype reached, bool onlyUnchanged, Outcome &outcome);
    void takeBack(RenameJournal &journal, int stage, qsizetype reached, const QString &reason, Outcome &outcome);
    void undoFrom(RenameJournal &journal, int stage, Outcome &outcome);
    //! The journal of the rename \a sequence, or of the newest finished one
    //! (none, with \a busy set, while the newest rename still runs).
    std::unique_ptr<RenameJournal> journalToUndo(std::optional<qint64> sequence, bool *busy) const;

    const QString m_journalFolder;
    const QString m_saveJournalFolder;
};
