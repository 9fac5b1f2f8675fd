#pragma once

#include "ScriptingFailure.h"
#include "TrackFile.h"

#include <QFuture>
#include <QMutex>
#include <QPromise>
#include <QThreadPool>

#include "WriteJournal.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

//! Puts prepared rewrites on disk on a thread of its own, in the order they
//! were handed over, so that the next file is read and rewritten in memory
//! while the last one is written. Usable from any thread.
//!
//! A rewrite whose tags fit where they were is written in place, after its
//! entry is in this writer's write-ahead journal of the library folder: the
//! rewrites that wait together share one journal flush, and is done once
//! the file holds it, as the journal can make it whole after any crash. The
//! files themselves are flushed when their journal has grown large, and
//! when the writer goes; then the journal is emptied. Any other rewrite
//! goes through a copy renamed over the file.
class TrackFileWriter final
{
public:
    TrackFileWriter();
    //! Waits until every rewrite handed over is on disk or failed, and
    //! every file written in place is flushed.
    ~TrackFileWriter();
    Q_DISABLE_COPY_MOVE(TrackFileWriter)

    //! The commit's result once it has run: nothing, or why the file is as it was.
    QFuture<std::optional<ScriptingFailure>> commit(std::shared_ptr<TrackFile::Rewrite> rewrite);
    //! Once what was handed over is written, flushes the files written in
    //! place and removes the journals, as the writer's end does; returns then.
    void flushFiles();

private:
    struct Queued
    {
        std::shared_ptr<TrackFile::Rewrite> rewrite;
        std::shared_ptr<QPromise<std::optional<ScriptingFailure>>> promise;
    };
    //! On the thread: commits what waits until nothing is left.
    void drain();
    void commitBatch(std::vector<Queued> batch);
    //! The journal of the rewrite's library folder, made if needed; nothing
    //! when none can be made (the rewrite then goes through a copy).
    WriteJournal *journalFor(const TrackFile::Rewrite &rewrite);

    //! One thread: the rewrites reach the disk in the order they were made.
    QThreadPool m_thread;
    QMutex m_mutex;
    std::vector<Queued> m_queue;
    bool m_draining = false;
    //! The thread's own, by the library folder's device and inode.
    std::map<std::pair<quint64, quint64>, std::unique_ptr<WriteJournal>> m_journals;
};
