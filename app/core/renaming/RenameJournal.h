#pragma once

#include "renaming/FileMove.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

//! What one rename moves, on disk before anything moves, so that a crash,
//! a failure or Undo can bring every file to one of its places.
//!
//! One file per rename in folder(), named and ordered by a sequence number
//! inside it: a header line, then the plan in one line (steps, the folders
//! the rename makes and those it may leave empty), then a line for each
//! change of phase or stage, each synced before what it announces begins. A journal
//! whose plan line is cut short moved nothing. Held under an exclusive
//! lock (flock) while open, so that two programs never work on one. A
//! rename taken back, or undone, deletes its journal; the newest
//! KeptJournals renames stay undoable.
class RenameJournal final
{
public:
    struct Step
    {
        QString from;
        QString to;
        //! Of the file before it moved.
        FileMove::Identity identity;
        //! 1, or 2 for a file whose new place is another's old one: stage 1
        //! puts it aside, stage 2 in place. No place is both left and filled
        //! within one stage, so a stage cut short is resumed step by step.
        int stage = 1;
    };
    enum class Phase { Moving, TakingBack, Done, Undoing };
    struct State
    {
        Phase phase = Phase::Moving;
        int stage = 1;
        //! TakingBack: the steps of the stage before this one moved.
        qsizetype reached = 0;
    };
    enum class OpenStatus { Opened, Busy, Unstarted, Unreadable };

    static constexpr int KeptJournals = 20;

    //! "renames" in the program's state folder.
    static QString folder();
    //! A new journal holding nothing yet, with the next sequence number,
    //! begun after the save \a savesBefore (SaveJournal's sequence; 0: none);
    //! null with \a error set when it cannot be written.
    static std::unique_ptr<RenameJournal> create(const QString &folder, quint64 savesBefore, QString *error);
    //! The journals of \a folder, oldest first.
    static QStringList paths(const QString &folder);
    //! Reads and locks the journal at \a path; null unless \a status is Opened.
    static std::unique_ptr<RenameJournal> open(const QString &path, OpenStatus *status);

    ~RenameJournal();
    Q_DISABLE_COPY_MOVE(RenameJournal)

    QString path() const { return m_file.fileName(); }
    qint64 sequence() const { return m_sequence; }
    //! The newest save's sequence when the rename began: renames and saves
    //! keep sequences of their own, and this orders the one against the other.
    quint64 savesBefore() const { return m_savesBefore; }
    const State &state() const { return m_state; }
    const QList<Step> &steps() const { return m_steps; }
    //! The indexes of the steps of \a stage, in order.
    QList<qsizetype> stepsOf(int stage) const;
    //! Shallowest first.
    const QStringList &createdFolders() const { return m_createdFolders; }
    //! Deepest first.
    const QStringList &foldersToRemoveIfEmpty() const { return m_foldersToRemoveIfEmpty; }
    //! The name of ours beside \a path for a file of this rename on its way
    //! there: a step's copy across file systems, or a file stepping aside.
    QString temporaryPathBeside(const QString &path, const QString &purpose) const;

    //! Writes the plan and syncs it; false when that failed.
    bool writePlan(const QList<Step> &steps, const QStringList &createdFolders, const QStringList &foldersToRemoveIfEmpty);
    bool setState(const State &state);
    //! Deletes the journal: its rename is over and cannot be undone.
    void remove();
    //! Deletes the oldest finished journals beyond the kept ones.
    static void prune(const QString &folder);

private:
    explicit RenameJournal(const QString &path);
    bool lock();
    bool writeLine(const QByteArray &line);
    OpenStatus read();

    QFile m_file;
    qint64 m_sequence = 0;
    quint64 m_savesBefore = 0;
    State m_state;
    QList<Step> m_steps;
    QStringList m_createdFolders;
    QStringList m_foldersToRemoveIfEmpty;
};
