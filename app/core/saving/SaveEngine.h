#pragma once

#include <functional>
#include <memory>
#include <utility>

#include <QList>
#include <QString>

#include "library/LibraryWriteResult.h"

class LibraryTrack;
class Progress;
class SaveJournal;
class ScriptingConnection;
class Track;
struct SaveSettings;

//! The one way the program writes library tracks: a save of store tracks
//! into the library tracks paired with them, journaled so that it can be
//! taken back, and the writes of Undo and Redo (SaveReversal). Blocks on the
//! library's answers: for a worker. Reads nothing but what it is given.
namespace SaveEngine {

using Pair = std::pair<std::shared_ptr<Track>, std::shared_ptr<LibraryTrack>>;
//! Asked before each track's request: once it says yes nothing more is sent.
using Cancelled = std::function<bool()>;

struct Outcome
{
    //! One per library track reached, in order.
    QList<LibraryWriteResult> results;
    //! Set when the journal could not be written: nothing more was sent.
    QString journalError;
};

//! Writes each pair's TrackSavePlan as \a settings say, in order. Before a
//! batch's writes are sent, reads the batch's current values of what the
//! save writes in one request, and the covers of each track whose covers it
//! changes, and has them in \a journal on disk (without a journal, the save
//! cannot be taken back), with how the files hold those values (their
//! stored forms); once a batch is answered, reads its files' stored forms
//! again, for Undo to find them as the save left them. Batches grow, so that the
//! first writes start soon and a save costs a few syncs. A track that cannot
//! be read is not written (reported as not answered); a track whose album is
//! gone is refused. What is on its way when \a cancelled says yes is written
//! completely and counted. One unit of \a progress is completed per track.
Outcome save(const QList<Pair> &pairs, const SaveSettings &settings, ScriptingConnection &connection, SaveJournal *journal,
             const Cancelled &cancelled, Progress &progress);

//! Begins the write of one library track; the returned call waits for its answer.
using BeginWrite = std::function<std::function<LibraryWriteResult()>(qsizetype index)>;
//! \a count writes in order, each request sent before the previous one's
//! answer is awaited, so that the library writes one file while the next
//! request travels; stops sending once \a cancelled says yes, and completes
//! one unit of \a progress per answer.
QList<LibraryWriteResult> writeInOrder(qsizetype count, const BeginWrite &begin, const Cancelled &cancelled, Progress &progress);

}
