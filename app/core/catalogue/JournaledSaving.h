#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "catalogue/TrackSaving.h"

class SaveJournal;
class ScriptingConnection;
struct SaveSettings;

//! Saving that can be taken back: TrackSaving::saveInOrder with each batch
//! of library tracks journaled first.
namespace JournaledSaving {

struct Outcome
{
    //! One per library track reached, in order, as saveInOrder gives them.
    QList<LibraryWriteResult> results;
    //! Set when the journal could not be written: nothing more was sent.
    QString journalError;
};

//! Before a batch's writes are sent, reads the batch's current values of
//! what the save writes in one request, and the covers of each track whose
//! covers it changes, and has them in \a journal on disk. Batches grow, so
//! that the first writes start soon and a save costs a few syncs. A track
//! that cannot be read is not written (reported as not answered). Every
//! track follows \a settings.
Outcome saveInOrder(const QList<TrackSaving::Pair> &pairs, const SaveSettings &settings, SaveJournal &journal,
                    ScriptingConnection &connection, const std::function<bool()> &cancelled = {},
                    const std::function<void()> &trackDone = {});

}
