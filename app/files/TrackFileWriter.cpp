#include "TrackFileWriter.h"

#include <QFile>
#include <QHash>

#include <sys/stat.h>

namespace {

//! A journal larger than this has its files flushed and is emptied before it takes more.
constexpr qint64 JournalLimit = 64 * 1024 * 1024;

} // namespace

TrackFileWriter::TrackFileWriter()
{
    m_thread.setMaxThreadCount(1);
    // The thread stays: a save hands over a rewrite every few milliseconds.
    m_thread.setExpiryTimeout(-1);
}

TrackFileWriter::~TrackFileWriter()
{
    m_thread.waitForDone();
    // Each journal flushes its files before it goes.
    m_journals.clear();
}

QFuture<std::optional<ScriptingFailure>> TrackFileWriter::commit(std::shared_ptr<TrackFile::Rewrite> rewrite)
{
    // A promise rather than QtConcurrent: a wait for the result never runs
    // the commit on the waiting thread ahead of earlier ones.
    auto promise = std::make_shared<QPromise<std::optional<ScriptingFailure>>>();
    QFuture<std::optional<ScriptingFailure>> result = promise->future();
    promise->start();
    const QMutexLocker locker(&m_mutex);
    m_queue.push_back({std::move(rewrite), std::move(promise)});
    if (!m_draining) {
        m_draining = true;
        m_thread.start([this] { drain(); });
    }
    return result;
}

void TrackFileWriter::flushFiles()
{
    // On the writer's thread, after the drain that runs or is due.
    auto flushed = std::make_shared<QPromise<void>>();
    QFuture<void> done = flushed->future();
    flushed->start();
    m_thread.start([this, flushed] {
        m_journals.clear();
        flushed->finish();
    });
    done.waitForFinished();
}

void TrackFileWriter::drain()
{
    for (;;) {
        std::vector<Queued> batch;
        {
            const QMutexLocker locker(&m_mutex);
            batch.swap(m_queue);
            if (batch.empty()) {
                m_draining = false;
                return;
            }
        }
        commitBatch(std::move(batch));
    }
}

WriteJournal *TrackFileWriter::journalFor(const TrackFile::Rewrite &rewrite)
{
    const std::variant<int, QString> folder = rewrite.copiesFolderParent();
    struct stat status = {};
    if (!std::holds_alternative<int>(folder) || ::fstat(std::get<int>(folder), &status) != 0)
        return nullptr;
    const std::pair<quint64, quint64> key{quint64(status.st_dev), quint64(status.st_ino)};
    auto found = m_journals.find(key);
    if (found == m_journals.end()) {
        std::variant<std::unique_ptr<WriteJournal>, QString> made =
            WriteJournal::create(std::get<int>(folder), QFile::encodeName(TrackFile::CopiesFolder));
        if (!std::holds_alternative<std::unique_ptr<WriteJournal>>(made))
            return nullptr;
        found = m_journals.emplace(key, std::move(std::get<std::unique_ptr<WriteJournal>>(made))).first;
    }
    return found->second.get();
}

void TrackFileWriter::commitBatch(std::vector<Queued> batch)
{
    // The in-place entries of the batch go into their journals together,
    // with one flush per journal, before any file is touched.
    std::vector<WriteJournal *> journals(batch.size(), nullptr);
    QHash<WriteJournal *, QList<WriteJournal::Entry>> entries;
    for (size_t i = 0; i < batch.size(); ++i) {
        const std::optional<WriteJournal::Entry> &entry = batch[i].rewrite->inPlaceEntry();
        if (!entry)
            continue;
        journals[i] = journalFor(*batch[i].rewrite);
        if (journals[i])
            entries[journals[i]].append(*entry);
    }
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        WriteJournal &journal = *it.key();
        if (journal.size() > JournalLimit) {
            while (journal.flushOne()) {
            }
        }
        // Without a journal on disk, the copy's way is the safe one.
        if (journal.append(*it)) {
            for (WriteJournal *&used : journals) {
                if (used == it.key())
                    used = nullptr;
            }
        }
    }

    for (size_t i = 0; i < batch.size(); ++i) {
        TrackFile::Rewrite &rewrite = *batch[i].rewrite;
        std::optional<ScriptingFailure> failure;
        if (!journals[i]) {
            failure = rewrite.commit();
        } else if (std::optional<QString> failed = rewrite.writeInPlace(*rewrite.inPlaceEntry())) {
            // Taken back the same way, so that no replay brings it back.
            const WriteJournal::Entry undo = rewrite.undoEntry();
            if (!journals[i]->append({undo}))
                rewrite.writeInPlace(undo);
            failure = ScriptingFailure{ScriptingFailure::Kind::WriteFailed, *failed};
            journals[i]->noteWritten(undo);
        } else {
            journals[i]->noteWritten(*rewrite.inPlaceEntry());
        }
        rewrite.release();
        batch[i].promise->addResult(failure);
        batch[i].promise->finish();
    }
}
