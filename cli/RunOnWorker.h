#pragma once

#include <QEventLoop>
#include <QFutureWatcher>
#include <QtConcurrent>

//! Runs \a work on a worker of the global pool and waits for its result in an
//! event loop, so that the calling thread still takes termination signals.
template<typename Work>
auto runOnWorker(Work work) -> decltype(work())
{
    QFutureWatcher<decltype(work())> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(std::move(work)));
    if (!watcher.isFinished())
        loop.exec();
    return watcher.result();
}
