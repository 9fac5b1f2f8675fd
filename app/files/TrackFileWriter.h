#pragma once

#include "ScriptingFailure.h"
#include "TrackFile.h"

#include <QFuture>
#include <QThreadPool>

#include <memory>
#include <optional>

//! Puts prepared rewrites on disk on a thread of its own, one at a time and
//! in the order they were handed over, so that the next file is read and
//! rewritten in memory while the last one is flushed. Usable from any thread.
class TrackFileWriter final
{
public:
    TrackFileWriter();
    //! Waits until every rewrite handed over is on disk or failed.
    ~TrackFileWriter();
    Q_DISABLE_COPY_MOVE(TrackFileWriter)

    //! The commit's result once it has run: nothing, or why the file is as it was.
    QFuture<std::optional<ScriptingFailure>> commit(std::shared_ptr<TrackFile::Rewrite> rewrite);

private:
    //! One thread: the rewrites reach the disk in the order they were made.
    QThreadPool m_thread;
};
