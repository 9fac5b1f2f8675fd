#include "FolderScan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <deque>
#include <vector>

struct FolderScan::State
{
    State(const QString &folder, const QList<Entry> &entries)
        : folder(folder)
        , root(folder)
        , entries(entries)
        , claimed(std::make_unique<std::atomic<bool>[]>(size_t(entries.size())))
        , done(size_t(entries.size()), false)
    {
    }

    //! True for the one thread that takes the entry.
    bool claim(qsizetype index) { return !claimed[size_t(index)].exchange(true); }
    //! The next entry to read, wanted ones first; -1 when none is left.
    qsizetype next();
    Read read(qsizetype index) const;
    //! Gives whether readsReady() is to be sent.
    bool deliver(Read read);

    const QString folder;
    const QDir root;
    const QList<Entry> entries;
    std::unique_ptr<std::atomic<bool>[]> claimed;
    std::atomic<qsizetype> cursor = 0;
    std::atomic<bool> stopped = false;
    std::atomic<quint64> writes = 0;
    std::atomic<bool> hasWanted = false;

    QMutex mutex;
    QWaitCondition delivered;
    std::deque<qsizetype> wanted;
    QList<Read> ready;
    //! Entries whose read is in `ready` or was taken.
    std::vector<bool> done;
    bool announced = false;
};

qsizetype FolderScan::State::next()
{
    if (hasWanted) {
        const QMutexLocker locker(&mutex);
        while (!wanted.empty()) {
            const qsizetype index = wanted.front();
            wanted.pop_front();
            if (claim(index))
                return index;
        }
        hasWanted = false;
    }
    for (qsizetype index = cursor++; index < entries.size(); index = cursor++) {
        if (claim(index))
            return index;
    }
    return -1;
}

FolderScan::Read FolderScan::State::read(qsizetype index) const
{
    Read read;
    read.index = index;
    read.writesBefore = writes;
    const Entry &entry = entries.at(index);
    const QString path = root.filePath(entry.relativePath);
    read.contents = TrackFile(path, folder).read(&read.error).value_or(TrackFile::emptyContents());
    // The folder is canonical and no link to a folder is followed, so only
    // a link has a path of its own to resolve.
    read.file = entry.isLink ? QFileInfo(path).canonicalFilePath() : path;
    return read;
}

bool FolderScan::State::deliver(Read read)
{
    bool announce = false;
    {
        const QMutexLocker locker(&mutex);
        done[size_t(read.index)] = true;
        ready.append(std::move(read));
        announce = !std::exchange(announced, true);
    }
    delivered.wakeAll();
    return announce;
}

FolderScan::FolderScan(const QString &folder, const QList<Entry> &entries, QObject *parent)
    : QObject(parent)
    , m_state(std::make_shared<State>(folder, entries))
{
    const int workers = int(std::min<qsizetype>(QThreadPool::globalInstance()->maxThreadCount(), entries.size()));
    for (int i = 0; i < workers; ++i) {
        m_workers.append(QtConcurrent::run([state = m_state, this] {
            for (qsizetype index; !state->stopped && (index = state->next()) >= 0;) {
                // Sent to this object's thread; the destructor waits for the workers.
                if (state->deliver(state->read(index)))
                    QMetaObject::invokeMethod(this, &FolderScan::readsReady, Qt::QueuedConnection);
            }
        }));
    }
}

FolderScan::~FolderScan()
{
    m_state->stopped = true;
    for (QFuture<void> &worker : m_workers)
        worker.waitForFinished();
}

void FolderScan::readNow(const QList<qsizetype> &indexes)
{
    State &state = *m_state;
    {
        const QMutexLocker locker(&state.mutex);
        state.wanted.insert(state.wanted.end(), indexes.cbegin(), indexes.cend());
        state.hasWanted = true;
    }
    // This thread reads with the workers, which take the wanted entries first.
    for (qsizetype index : indexes) {
        if (state.claim(index))
            state.deliver(state.read(index));
    }
    // And waits for those that a worker had begun.
    const QMutexLocker locker(&state.mutex);
    for (qsizetype index : indexes) {
        while (!state.done[size_t(index)])
            state.delivered.wait(&state.mutex);
    }
}

QList<FolderScan::Read> FolderScan::takeReads()
{
    QList<Read> reads;
    {
        const QMutexLocker locker(&m_state->mutex);
        reads.swap(m_state->ready);
        m_state->announced = false;
    }
    for (Read &read : reads) {
        if (m_written.value(read.file, 0) > read.writesBefore)
            read = m_state->read(read.index);
    }
    return reads;
}

void FolderScan::noteWritten(const QString &file)
{
    if (!file.isEmpty())
        m_written.insert(file, ++m_state->writes);
}
