#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Progress;
class SaveJournal;
class ScriptingConnection;

//! Taking a journaled save back (Undo) and putting it again (Redo).
//!
//! A track is written only where its values are still those the save left
//! (or, for Redo, those it found): a property already at its goal is left,
//! and a track with any other value was changed since and is not touched at
//! all. Every write is conditional (SetPropertiesIf, SetArtworksIf), so a
//! track edited by anyone between the read and its write is not touched
//! further and is named as changed since. So a save cut short by a crash is
//! undone exactly for the tracks it reached, and running either twice
//! changes nothing more. Where the journal has how the file held the values
//! before and after the save (their stored forms: ID3v2 frames with their
//! encodings, languages and descriptions), those are written too, and
//! expected as the other side left them. Cover files the
//! save wrote go the same way: Undo removes one that still holds what the
//! save wrote (or puts back the file it replaced), Redo writes it again, and
//! one changed since is left and named.
namespace SaveReversal {

enum class Direction { Undo, Redo };

struct Outcome
{
    //! The library tracks written.
    QList<quint64> written;
    //! Library paths of the tracks changed since: what changed is left as it
    //! is (a track whose covers changed as its write was made may have its
    //! tags back already).
    QStringList changed;
    //! Library paths of the tracks not written, each with the reason.
    QStringList failed;
    //! Cover files the save wrote that were changed since, left as they are.
    QStringList changedCoverFiles;

    bool isComplete() const { return changed.isEmpty() && failed.isEmpty() && changedCoverFiles.isEmpty(); }
};

//! The number of library tracks in the journal: the units of run().
qsizetype trackCount(const SaveJournal &journal);

//! Reads the tracks' values in one request per batch, then writes back what
//! is to be written on the save engine, one track's request on its way
//! while the library writes the previous one. Blocks: for a worker. One unit
//! of \a progress is completed per track of the journal.
Outcome run(const SaveJournal &journal, Direction direction, ScriptingConnection &connection, Progress &progress);

}
