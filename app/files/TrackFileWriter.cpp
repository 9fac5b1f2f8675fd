#include "TrackFileWriter.h"

#include <QPromise>

TrackFileWriter::TrackFileWriter()
{
    m_thread.setMaxThreadCount(1);
    // The thread stays: a save hands over a rewrite every few milliseconds.
    m_thread.setExpiryTimeout(-1);
}

TrackFileWriter::~TrackFileWriter()
{
    m_thread.waitForDone();
}

QFuture<std::optional<ScriptingFailure>> TrackFileWriter::commit(std::shared_ptr<TrackFile::Rewrite> rewrite)
{
    // A promise rather than QtConcurrent: a wait for the result never runs
    // the commit on the waiting thread ahead of earlier ones.
    auto promise = std::make_shared<QPromise<std::optional<ScriptingFailure>>>();
    QFuture<std::optional<ScriptingFailure>> result = promise->future();
    promise->start();
    m_thread.start([promise, rewrite = std::move(rewrite)] {
        promise->addResult(rewrite->commit());
        promise->finish();
    });
    return result;
}
