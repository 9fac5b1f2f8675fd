/*
 * Serves audio files on disk as tracks of a scripting connection: pool threads read them, requests
 * are answered from a cache or from the file, and changes are committed through a writer. A
 * specifier gives an ID, and the ID a copy of the cached track, so that disk work runs without
 * m_mutex. Reads and writes of a track's properties and covers first wait for its last rewrite,
 * whose continuation has by then refreshed the cache. The sets of changed paths and IDs and both
 * timers belong to the object's own thread and have no lock. Inotify events and finished writes
 * meet in noteChanged(), which gathers them for tracksChanged().
 */
#include "FileLibraryConnection.h"

#include <atomic>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "FolderListing.h"
#include "PropertyCodes.h"
#include "ScriptingProtocol.h"
#include "platform/Progress.h"

using ScriptingProtocol::Specifier;

namespace {

//! Enough to let the next chunk of a large folder start while rows of the
//! last one reach the window.
constexpr qsizetype FilesPerChunk = 32;

// Two absent contents count as the same, so a file that is still unreadable at the next look is
// not announced again.
bool sameContents(const std::optional<TrackFile::Contents> &a, const std::optional<TrackFile::Contents> &b)
{
    if (!a || !b)
        return !a && !b;
    return a->values == b->values && a->coverCount == b->coverCount && a->durationSeconds == b->durationSeconds;
}

// Makes one spelling of a path, on which identities and the comparisons of paths rest. Links are
// not resolved, so a link and its target stay two tracks.
QString absolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}

//! One addPaths(): its files, each one's outcome, and what is left to read.
class FileLibraryConnection::Adding final
{
public:
    struct File
    {
        QString path;
        QString folder;
    };

    std::shared_ptr<Progress> progress;
    // Filled by the listing task before the first chunk starts and not changed afterwards, so the
    // chunks read it without the mutex.
    QList<File> files;
    //! One per file: the track's ID once read.
    std::vector<std::optional<quint64>> ids;
    // Files tried so far, read or not. Atomic because several chunks count at once.
    std::atomic<qint64> done = 0;
    std::atomic<qsizetype> chunksLeft = 0;

    // Guards ids and report once chunks run; the listing task fills both before that without it.
    QMutex mutex;
    AddReport report;
};

FileLibraryConnection::FileLibraryConnection(QObject *parent)
{
    setParent(parent);
    // Non-blocking, so that readWatchEvents() can read until nothing is left instead of hanging
    // the event loop. If this fails, the descriptor stays negative and everything but the noticing
    // of outside changes still works.
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify >= 0) {
        m_watchNotifier = new QSocketNotifier(m_inotify, QSocketNotifier::Read, this);
        connect(m_watchNotifier, &QSocketNotifier::activated, this, &FileLibraryConnection::readWatchEvents);
    }
    // Not restarted by later events, so that a file written to all the time
    // is still read again within a second.
    m_rereadTimer.setSingleShot(true);
    m_rereadTimer.setInterval(RereadDelayMs);
    connect(&m_rereadTimer, &QTimer::timeout, this, &FileLibraryConnection::rereadChanged);
    m_changeTimer.setSingleShot(true);
    m_changeTimer.setInterval(ChangeIntervalMs);
    // The set is emptied before the signal goes out, so a change noted by a listener starts the
    // next round instead of being lost. Sorting gives the specifiers a fixed order, which a QSet
    // does not have.
    connect(&m_changeTimer, &QTimer::timeout, this, [this] {
        QStringList specifiers;
        for (quint64 id : std::as_const(m_changed))
            specifiers.append(ScriptingProtocol::trackSpecifier(id));
        m_changed.clear();
        specifiers.sort();
        Q_EMIT tracksChanged(specifiers);
    });
}

FileLibraryConnection::~FileLibraryConnection()
{
    // Readers may still add tracks; what they queue for this thread dies with it.
    m_readers.waitForDone();
    QList<QFuture<std::optional<ScriptingFailure>>> writes;
    QSet<QString> folders;
    {
        // The futures are copied out and waited for without the lock: the continuation of a write
        // takes m_mutex itself, and waiting with it held would never end.
        const QMutexLocker locker(&m_mutex);
        writes = m_lastWrites.values();
        folders = m_foldersWritten;
    }
    for (QFuture<std::optional<ScriptingFailure>> &write : writes)
        write.waitForFinished();
    for (const QString &folder : std::as_const(folders))
        TrackFile::recoverInterruptedWrites(folder);
    if (m_inotify >= 0)
        ::close(m_inotify);
}

// Starts one listing task, which then starts a task for each chunk of files on the same pool. The
// chunks send tracksAdded() as they end, and whichever task finishes last sends addingFinished().
std::shared_ptr<Progress> FileLibraryConnection::addPaths(const QStringList &paths)
{
    auto adding = std::make_shared<Adding>();
    adding->progress = Progress::progressWithTotalUnitCount(-1);
    adding->report.progress = adding->progress;
    m_readers.start([this, adding, paths] {
        // Listed first, so that the progress has its total before the first
        // file is read; a file given twice (or in two folders given) is read once.
        QSet<QString> listed;
        // The first listing of a file wins, and with it the folder its writes stay inside. Given
        // /m and then /m/a/x.flac, the file is listed once, with /m as its folder.
        const auto list = [&](const QString &file, const QString &folder) {
            if (!listed.contains(file)) {
                listed.insert(file);
                adding->files.append({file, folder});
            }
        };
        for (const QString &given : paths) {
            const QString path = absolute(given);
            const QFileInfo info(path);
            // What a write cut short by a crash left is made whole before it is read.
            TrackFile::recoverInterruptedWrites(info.isDir() ? path : info.absolutePath());
            if (info.isDir()) {
                const FolderListing listing = FolderListing::of(path, [&] { return adding->progress->isCancelled(); });
                for (const FolderListing::Entry &entry : listing.entries)
                    list(QDir(path).filePath(entry.relativePath), path);
                adding->report.skipped += listing.otherFiles;
                if (listing.notFiles > 0) {
                    //: %1: a folder's path; what is left out are named pipes, devices, sockets and folders whose names end like audio files'
                    const QString left = tr("\"%1\" holds %n entries named like audio files that are not files; they were left out.", "", listing.notFiles);
                    adding->report.unreadable.append(left.arg(path));
                }
                if (!listing.error.isEmpty()) {
                    //: %1: a folder's path, %2 the system's reason
                    adding->report.unreadable.append(tr("\"%1\" could not be read whole: %2").arg(path, listing.error));
                }
            } else if (!info.exists() && !info.isSymLink()) {
                //: %1: a path the user gave
                adding->report.unreadable.append(tr("\"%1\" does not exist.").arg(path));
            } else if (!TrackFile::isTrackPath(path)) {
                ++adding->report.skipped;
            } else {
                // The engine says why a FIFO, a device or a broken link is no track.
                list(path, info.absolutePath());
            }
        }
        adding->ids.resize(size_t(adding->files.size()));
        adding->progress->setTotalUnitCount(adding->files.size());
        adding->progress->setCompletedUnitCount(0);
        // Rounded up: 33 files make (33 + 31) / 32 = 2 chunks, and no files make none.
        const qsizetype chunks = (adding->files.size() + FilesPerChunk - 1) / FilesPerChunk;
        // The one more stands for this listing task. Without it, a quick first chunk could bring
        // the count to zero while others are still being started, and an adding without files
        // would never be reported.
        adding->chunksLeft = chunks + 1;
        const auto chunkDone = [this, adding] {
            if (--adding->chunksLeft > 0)
                return;
            AddReport report;
            {
                const QMutexLocker locker(&adding->mutex);
                // Walks the slots in listing order, so the report keeps that order whichever chunk
                // ended first. Empty slots are files that failed or were not reached before a
                // cancel.
                for (const std::optional<quint64> &id : adding->ids) {
                    if (id)
                        adding->report.added.append(*id);
                }
                adding->report.cancelled = adding->progress->isCancelled();
                report = adding->report;
            }
            // Queued to the object's thread. A chunk queues its tracksAdded() before it counts
            // itself done, so this signal comes after those of all chunks.
            QMetaObject::invokeMethod(this, [this, report] { Q_EMIT addingFinished(report); });
        };
        for (qsizetype chunk = 0; chunk < chunks; ++chunk) {
            m_readers.start([this, adding, chunk, chunkDone] {
                QList<quint64> read;
                // The last chunk may be short: with 70 files, chunk 2 runs from 64 to 70, not to
                // 96.
                const qsizetype end = std::min(adding->files.size(), (chunk + 1) * FilesPerChunk);
                // A cancel is looked for before each file, so one being read is finished and still
                // reported.
                for (qsizetype i = chunk * FilesPerChunk; i < end && !adding->progress->isCancelled(); ++i) {
                    const Adding::File &file = adding->files.at(i);
                    QString problem;
                    // Marked as arriving, so that forget() leaves the track alone until the
                    // listeners have been told of it below.
                    const quint64 id = readInto(file.path, file.folder, &problem, true);
                    {
                        const QMutexLocker locker(&adding->mutex);
                        // The text decides, not the ID: readInto() returns an ID for a failed file
                        // too.
                        if (problem.isEmpty()) {
                            adding->ids[size_t(i)] = id;
                            read.append(id);
                        } else {
                            adding->report.unreadable.append(problem);
                        }
                    }
                    adding->progress->setCompletedUnitCount(++adding->done);
                }
                if (!read.isEmpty()) {
                    // The signal is sent before the mutex is taken, as a listener may call methods
                    // that lock it. The arrivals are counted down after it, so forget() cannot
                    // drop a track before its listeners know it. A count is needed because two
                    // addings may bring the same track; the entry goes with the last one.
                    QMetaObject::invokeMethod(this, [this, read] {
                        Q_EMIT tracksAdded(read);
                        const QMutexLocker locker(&m_mutex);
                        for (quint64 id : read) {
                            const auto arriving = m_arriving.find(id);
                            if (--*arriving == 0)
                                m_arriving.erase(arriving);
                        }
                    });
                }
                chunkDone();
            });
        }
        // Gives back the listing task's own share; with no files this is the call that sends the
        // report.
        chunkDone();
    });
    return adding->progress;
}

// Reads on the calling thread and sends no tracksAdded(): the caller gets the IDs directly. A file
// that cannot be read is left out without a reason, so the answer may be shorter than the input.
QList<quint64> FileLibraryConnection::addFiles(const QStringList &absolutePaths)
{
    QList<quint64> ids;
    for (const QString &given : absolutePaths) {
        // A relative path would be resolved against the process's current folder and could name
        // another file.
        if (QDir::isRelativePath(given))
            continue;
        const QString path = absolute(given);
        QString problem;
        const quint64 id = readInto(path, QFileInfo(path).absolutePath(), &problem);
        if (problem.isEmpty())
            ids.append(id);
    }
    return ids;
}

// Answers from the cache if the track has contents, else reads the file and stores the track.
// Callers must look at problem, which is empty on success: the returned ID alone does not say that
// a track was added.
quint64 FileLibraryConnection::readInto(const QString &path, const QString &folder, QString *problem, bool arriving)
{
    quint64 id = quint64(TrackFile::identityOf(path));
    {
        const QMutexLocker locker(&m_mutex);
        // A track moved here keeps the identity of where it was.
        id = m_movedIds.value(path, id);
        const auto known = m_tracks.constFind(id);
        if (known != m_tracks.cend() && known->path != path) {
            //: %1 and %2: two paths whose identities collide, which is very rare
            *problem = tr("\"%1\" cannot be added beside \"%2\", which has the same identity.").arg(path, known->path);
            return id;
        }
        // A known track without contents falls through and is read again, which is how a file that
        // came back is picked up by adding it.
        if (known != m_tracks.cend() && known->contents) {
            problem->clear();
            if (arriving)
                ++m_arriving[id];
            return id;
        }
    }
    // Read without the mutex, so that a slow disk does not hold up other requests. Two threads may
    // thus read the same file at once; the later insert replaces the earlier under the same ID.
    FileTrack track{path, folder, QFileInfo(path).canonicalFilePath(), TrackFile(path, folder).read(problem)};
    if (!track.contents)
        return id;
    problem->clear();
    // Its own folder is watched, not the one it was added with, as a watch does not reach into
    // subfolders. This comes before the lock because watchFolder() takes the same mutex.
    watchFolder(QFileInfo(path).absolutePath());
    const QMutexLocker locker(&m_mutex);
    m_tracks.insert(id, track);
    if (arriving)
        ++m_arriving[id];
    return id;
}

// A track that must stay is passed over without notice. Entries of m_movedIds are kept, so a moved
// file that is added again gets its former ID back.
void FileLibraryConnection::forget(const QList<quint64> &persistentIds)
{
    const QMutexLocker locker(&m_mutex);
    for (quint64 id : persistentIds) {
        const auto write = m_lastWrites.constFind(id);
        if (m_arriving.contains(id) || (write != m_lastWrites.cend() && !write->isFinished()))
            continue;
        // A finished future is of no more use, so it goes along with the track.
        if (write != m_lastWrites.cend())
            m_lastWrites.erase(write);
        m_tracks.remove(id);
    }
}

QString FileLibraryConnection::path(quint64 persistentId) const
{
    const QMutexLocker locker(&m_mutex);
    return m_tracks.value(persistentId).path;
}

bool FileLibraryConnection::isRunning()
{
    return true;
}

// Checks the form and kind of the specifier alone; whether a track with this ID exists is for the
// caller to find out.
std::optional<quint64> FileLibraryConnection::trackOf(const QString &specifier, bool artworks) const
{
    const std::optional<Specifier> parsed = ScriptingProtocol::parseSpecifier(specifier);
    if (!parsed || parsed->kind != (artworks ? Specifier::Kind::Artworks : Specifier::Kind::Track))
        return std::nullopt;
    return parsed->trackId;
}

// Gives a copy, so the caller can go on without the mutex. It may be out of date as soon as it is
// returned, which is why later writers to m_tracks look the ID up again.
std::optional<FileLibraryConnection::FileTrack> FileLibraryConnection::trackCopy(quint64 id) const
{
    const QMutexLocker locker(&m_mutex);
    const auto found = m_tracks.constFind(id);
    if (found == m_tracks.cend())
        return std::nullopt;
    return *found;
}

// The track must have contents, which the duration and the stored form read unchecked. A code
// without a value is left out of the map, and the callers decide what that means.
QVariantMap FileLibraryConnection::valuesOf(const FileTrack &track, const QStringList &codes) const
{
    QVariantMap values;
    for (const QString &code : codes) {
        if (code == ScriptingProtocol::LocationCode)
            values.insert(code, track.path);
        else if (code == ScriptingProtocol::DurationCode)
            values.insert(code, track.contents->durationSeconds);
        else if (code == ScriptingProtocol::StoredFormCode)
            values.insert(code, TrackFile::storedFormOf(*track.contents, codes));
        else if (track.contents->values.contains(code))
            values.insert(code, track.contents->values.value(code));
    }
    return values;
}

std::optional<QVariant> FileLibraryConnection::get(const QString &specifier, const QString &code)
{
    if (specifier == ScriptingProtocol::ApplicationSpecifier)
        return code == ScriptingProtocol::SelectionCode ? std::optional<QVariant>(QStringList()) : std::nullopt;
    const std::optional<QVariantMap> values = getProperties(specifier, {code});
    if (!values || !values->contains(code))
        return std::nullopt;
    return values->value(code);
}

// Answers whole or not at all: one code without a value fails the request. The codes are compared
// as a set, so a code asked for twice counts once.
std::optional<QVariantMap> FileLibraryConnection::getProperties(const QString &specifier, const QStringList &codes)
{
    const std::optional<quint64> id = trackOf(specifier, false);
    const std::optional<FileTrack> track = id ? trackCopy(*id) : std::nullopt;
    if (!track || !track->contents)
        return std::nullopt;
    settle(*id);
    // Copied again after the wait, because the rewrite waited for may have changed the cached
    // values.
    const QVariantMap values = valuesOf(*trackCopy(*id), codes);
    // As the bus answers: a code that is no property fails the request.
    if (values.size() != QSet<QString>(codes.cbegin(), codes.cend()).size())
        return std::nullopt;
    return values;
}

// A malformed specifier or an unknown code fails the whole request. A known code that a track has
// no value for is merely missing from that track's map, unlike in getProperties().
std::optional<QHash<QString, QVariantMap>> FileLibraryConnection::getPropertiesOfTracks(const QStringList &specifiers,
                                                                                       const QStringList &codes)
{
    QList<quint64> ids;
    for (const QString &specifier : specifiers) {
        const std::optional<quint64> id = trackOf(specifier, false);
        if (!id)
            return std::nullopt;
        ids.append(*id);
    }
    // Checked up front, since valuesOf() would drop an unknown code without a word.
    for (const QString &code : codes) {
        if (!ScriptingProtocol::propertyForCode(code) && code != ScriptingProtocol::StoredFormCode)
            return std::nullopt;
    }
    QHash<QString, QVariantMap> answer;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        settle(ids.at(i));
        const std::optional<FileTrack> track = trackCopy(ids.at(i));
        // A track whose file is gone is missing from the answer.
        if (track && track->contents)
            answer.insert(specifiers.at(i), valuesOf(*track, codes));
    }
    return answer;
}

// What is waited for is the continuation set up in write(), so the cache is up to date too when
// this returns. A track never written gives a default future, which counts as finished. Must not
// be called with m_mutex held, as the continuation needs it.
void FileLibraryConnection::settle(quint64 id)
{
    QFuture<std::optional<ScriptingFailure>> last;
    {
        const QMutexLocker locker(&m_mutex);
        last = m_lastWrites.value(id);
    }
    last.waitForFinished();
}

// Prepares the rewrite on the calling thread, after waiting for the track's previous one, and
// leaves the commit to m_writer. A condition that does not hold gives the same empty result as a
// success, so the caller must note the outcome in the condition itself.
QFuture<std::optional<ScriptingFailure>> FileLibraryConnection::write(quint64 id, const TrackFile::Edit &edit, const Condition &holds)
{
    const auto failed = [](const ScriptingFailure &failure) {
        return QtFuture::makeReadyFuture<std::optional<ScriptingFailure>>(failure);
    };
    // One file's rewrites in order: the next is read once the last is on disk.
    settle(id);
    const std::optional<FileTrack> track = trackCopy(id);
    if (!track)
        return failed({ScriptingFailure::Kind::NoSuchObject, tr("No track has the ID %1.").arg(id)});
    std::variant<std::unique_ptr<TrackFile::Rewrite>, ScriptingFailure> prepared =
        TrackFile(track->path, track->folder).prepare(edit);
    if (const auto *refused = std::get_if<ScriptingFailure>(&prepared))
        return failed(*refused);
    // Shared, because both the writer and the continuation that refreshes the cache need the
    // rewrite.
    std::shared_ptr<TrackFile::Rewrite> rewrite = std::move(std::get<std::unique_ptr<TrackFile::Rewrite>>(prepared));
    // Read from the file under the rewrite's lock, not from what was cached:
    // another program may have written it since.
    if (holds && !holds(*rewrite))
        return QtFuture::makeReadyFuture<std::optional<ScriptingFailure>>(std::nullopt);
    QFuture<std::optional<ScriptingFailure>> written =
        m_writer.commit(rewrite).then(QtFuture::Launch::Sync, [this, id, rewrite](const std::optional<ScriptingFailure> &failure) {
            if (!failure) {
                // Every track of the file reads what was written: a link's and its target's.
                QList<quint64> changed{id};
                {
                    const QMutexLocker locker(&m_mutex);
                    // Empty if the file had no canonical path when it was last looked up, as with
                    // a missing file. Such tracks must not match each other, hence the check for
                    // emptiness below.
                    const QString file = m_tracks.value(id).file;
                    for (auto it = m_tracks.begin(); it != m_tracks.end(); ++it) {
                        if (it.key() == id || (!file.isEmpty() && it->file == file)) {
                            it->contents = rewrite->contents();
                            if (it.key() != id)
                                changed.append(it.key());
                        }
                    }
                }
                noteChanged(changed);
            }
            return failure;
        });
    // Locked only now: if the commit is already over, the continuation above runs on this thread
    // while it is being attached, and it takes the same mutex.
    const QMutexLocker locker(&m_mutex);
    m_lastWrites.insert(id, written);
    // Remembered for the destructor, which tidies up after interrupted writes in these folders.
    m_foldersWritten.insert(track->folder);
    return written;
}

ScriptingConnection::PendingWrite FileLibraryConnection::setProperties(const QString &specifier,
                                                                     const QVariantMap &values,
                                                                     const QStringList &unset)
{
    return writeProperties(specifier, values, unset, nullptr);
}

ScriptingConnection::PendingWrite FileLibraryConnection::setPropertiesIf(const QString &specifier,
                                                                       const QVariantMap &values,
                                                                       const QStringList &unset,
                                                                       const QVariantMap &expected)
{
    return writeProperties(specifier, values, unset, &expected);
}

// Sorts the values into those refused and those to write, then hands the latter to one rewrite.
// Without expected, a refused value does not stop the others: with A valid, B invalid and C to
// unset, A and C are written and B is refused. With expected, all three are refused. The returned
// function blocks until the commit is over; waiting for an earlier write and preparing this one
// happen before it is returned.
ScriptingConnection::PendingWrite FileLibraryConnection::writeProperties(const QString &specifier,
                                                                       const QVariantMap &values,
                                                                       const QStringList &unset,
                                                                       const QVariantMap *expected)
{
    // The union of set and unset codes without repeats, so that a refusal of the whole request
    // names each code once.
    QStringList codes = values.keys();
    for (const QString &code : unset) {
        if (!codes.contains(code))
            codes.append(code);
    }
    const auto refuseAll = [codes](const QString &reason) {
        PropertiesWritten answer{true, {}};
        for (const QString &code : codes)
            answer.refused.insert(code, reason);
        return [answer] { return answer; };
    };
    const std::optional<quint64> id = trackOf(specifier, false);
    if (!id)
        return refuseAll(tr("\"%1\" is not a track specifier.").arg(specifier));
    if (const std::optional<ScriptingFailure> contradiction = PropertyCodes::checkRequest(values, unset))
        return refuseAll(contradiction->message);

    PropertiesWritten answer{true, {}};
    TrackFile::Edit edit;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // What the bus would carry, so that both libraries take the same values.
        const QVariant value = protocolValue(it.value()).value_or(it.value());
        if (const std::optional<ScriptingFailure> refused = PropertyCodes::checkValue(it.key(), value))
            answer.refused.insert(it.key(), refused->message);
        else
            edit.values.insert(it.key(), value);
    }
    // Unsetting is carried as an invalid QVariant in the same edit, so values set and removed
    // reach the file in one rewrite.
    for (const QString &code : unset) {
        if (const std::optional<ScriptingFailure> refused = PropertyCodes::checkValue(code, QVariant()))
            answer.refused.insert(code, refused->message);
        else
            edit.values.insert(code, QVariant());
    }
    QVariantMap condition;
    if (expected) {
        // A condition that cannot be checked, or a value that cannot be
        // written, refuses the whole write: it is written whole or not at all.
        for (auto it = expected->cbegin(); it != expected->cend(); ++it) {
            const QVariant value = protocolValue(it.value()).value_or(it.value());
            if (const std::optional<ScriptingFailure> refused = PropertyCodes::checkValue(it.key(), value))
                return refuseAll(refused->message);
            // Brought to the same form as the values to write, so that an equal value is not taken
            // for a different one because of its type.
            condition.insert(it.key(), value);
        }
        // The first refused value gives its reason to all codes, since none of them is written.
        if (!answer.refused.isEmpty())
            return refuseAll(answer.refused.first());
    }
    // Nothing is left to write, so the file is not opened and the refusals are the whole answer.
    if (edit.values.isEmpty())
        return [answer] { return answer; };
    // Shared between the condition, which fills it during write(), and the returned function,
    // which reads it after this method's locals are gone.
    auto found = std::make_shared<QVariantMap>();
    Condition holds;
    if (expected) {
        holds = [condition, found](const TrackFile::Rewrite &rewrite) {
            *found = TrackFile::differing(condition, rewrite.original());
            return found->isEmpty();
        };
    }
    QFuture<std::optional<ScriptingFailure>> written = write(*id, edit, holds);
    return [answer, written, found, codes = edit.values.keys()]() mutable {
        written.waitForFinished();
        // A failure of the rewrite refuses every value it was to write.
        if (const std::optional<ScriptingFailure> failure = written.result()) {
            for (const QString &code : std::as_const(codes))
                answer.refused.insert(code, failure->message);
        }
        // Not empty when the condition did not hold. No failure is reported then, so this is what
        // tells an unmet condition from a finished write.
        answer.found = *found;
        return answer;
    };
}

// Answered from the cache, after the last rewrite has refreshed it. The specifier must be the
// artworks one; a plain track specifier gives nothing.
std::optional<int> FileLibraryConnection::count(const QString &specifier)
{
    const std::optional<quint64> id = trackOf(specifier, true);
    if (!id)
        return std::nullopt;
    settle(*id);
    const std::optional<FileTrack> track = trackCopy(*id);
    if (!track || !track->contents)
        return std::nullopt;
    return track->contents->coverCount;
}

// Replaces the covers with an empty list, so it takes an artworks specifier and removes them all
// at once.
ScriptingConnection::WriteResult FileLibraryConnection::deleteElements(const QString &specifier)
{
    return setArtworks(specifier, {});
}

std::optional<EmbeddedArtworkList> FileLibraryConnection::getArtworks(const QString &specifier)
{
    const std::optional<quint64> id = trackOf(specifier, true);
    if (!id)
        return std::nullopt;
    settle(*id);
    const std::optional<FileTrack> track = trackCopy(*id);
    if (!track)
        return std::nullopt;
    // Covers are not cached, only their number is, so they are read from the file at each request.
    return TrackFile(track->path, track->folder).readCovers();
}

// Removal and addition go into one edit, so there is no state on disk in between without covers.
// Blocks until the commit is over.
ScriptingConnection::WriteResult FileLibraryConnection::setArtworks(const QString &specifier,
                                                                  const EmbeddedArtworkList &artworks)
{
    const std::optional<quint64> id = trackOf(specifier, true);
    if (!id || TrackFile::checkCovers(artworks))
        return WriteResult::Refused;
    TrackFile::Edit edit;
    edit.removeCovers = true;
    edit.addCovers = artworks;
    QFuture<std::optional<ScriptingFailure>> written = write(*id, edit);
    written.waitForFinished();
    return written.result() ? WriteResult::Refused : WriteResult::Written;
}

ScriptingConnection::ArtworksWritten FileLibraryConnection::setArtworksIf(const QString &specifier,
                                                                        const EmbeddedArtworkList &artworks,
                                                                        const CoverFingerprintList &expected)
{
    const std::optional<quint64> id = trackOf(specifier, true);
    if (!id || TrackFile::checkCovers(artworks))
        return {WriteResult::Refused};
    TrackFile::Edit edit;
    edit.removeCovers = true;
    edit.addCovers = artworks;
    std::optional<CoverFingerprintList> found;
    // Called before write() returns, on this thread.
    QFuture<std::optional<ScriptingFailure>> written = write(*id, edit, [&expected, &found](const TrackFile::Rewrite &rewrite) {
        // A rewrite that gives no original covers counts as one with an empty list, and so meets
        // an empty expectation.
        const CoverFingerprintList held = CoverFingerprint::of(rewrite.originalCovers().value_or(EmbeddedArtworkList()));
        if (held != expected)
            found = held;
        return !found;
    });
    written.waitForFinished();
    // Must be asked before the result of the write: an unmet condition leaves that without a
    // failure, and it would pass for Written.
    if (found)
        return {WriteResult::Refused, found};
    return {written.result() ? WriteResult::Refused : WriteResult::Written};
}

// m_changed and its timer are touched only on the object's thread, so a call from a worker is
// queued there. A running timer is not restarted: changes at 0, 30 and 90 ms go out together at
// about 100 ms, and steady changes cannot put the signal off.
void FileLibraryConnection::noteChanged(const QList<quint64> &ids)
{
    QMetaObject::invokeMethod(this, [this, ids] {
        for (quint64 id : ids)
            m_changed.insert(id);
        if (!m_changeTimer.isActive())
            m_changeTimer.start();
    });
}

// Adding a folder again is harmless: inotify returns the watch it already has, and the entry is
// written anew. If no watch can be had, the tracks still work, but outside changes there go
// unnoticed. Takes m_mutex, so it must not be held by the caller.
void FileLibraryConnection::watchFolder(const QString &folder)
{
    if (m_inotify < 0)
        return;
    // Events of the folder's own entries: a file written in place, replaced
    // by a rename (as our writes and most taggers' do), deleted or made anew.
    const int watch = ::inotify_add_watch(m_inotify, QFile::encodeName(folder).constData(),
                                          IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM
                                              | IN_MOVED_TO | IN_ONLYDIR);
    if (watch < 0)
        return;
    const QMutexLocker locker(&m_mutex);
    m_watchedFolders.insert(watch, folder);
}

void FileLibraryConnection::readWatchEvents()
{
    // Aligned, because the bytes are read in place as inotify_event structures.
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        // Reads until the queue is empty, where the non-blocking descriptor makes read() fail and
        // the loop end.
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        if (length <= 0)
            break;
        const QMutexLocker locker(&m_mutex);
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            // An event is a header followed by a name of len bytes, padding included. The offset
            // moves on before the checks, so that their continue cannot stay at the same event.
            offset += ssize_t(sizeof(inotify_event) + event->len);
            // The kernel has ended this watch, for example because the folder was deleted, and its
            // number no longer stands for the folder.
            if (event->mask & IN_IGNORED) {
                m_watchedFolders.remove(event->wd);
                continue;
            }
            // An event without a name is about the folder itself, not about a file in it.
            if (event->len == 0 || !m_watchedFolders.contains(event->wd))
                continue;
            const QString path = m_watchedFolders.value(event->wd) + QLatin1Char('/') + QFile::decodeName(event->name);
            // Other files in the folder, such as ones that are not tracks, are dropped here.
            // trackAt() relies on the mutex taken above.
            if (trackAt(path))
                m_changedPaths.insert(path);
        }
    }
    if (!m_changedPaths.isEmpty() && !m_rereadTimer.isActive())
        m_rereadTimer.start();
}

// Takes over the gathered paths and empties the set, so events that arrive during the reading
// start a round of their own. The files are read on the pool.
void FileLibraryConnection::rereadChanged()
{
    const QStringList paths(m_changedPaths.cbegin(), m_changedPaths.cend());
    m_changedPaths.clear();
    m_readers.start([this, paths] {
        QList<quint64> changed;
        for (const QString &path : paths) {
            // Waits for a rewrite of our own first. Such a rewrite raises events too, but the
            // cache then already holds what it wrote, and equal contents are not announced again.
            const std::optional<std::pair<quint64, FileTrack>> settled = settledTrackAt(path);
            if (!settled)
                continue;
            const auto &[id, track] = *settled;
            const std::optional<TrackFile::Contents> contents = TrackFile(track.path, track.folder).read();
            const QMutexLocker locker(&m_mutex);
            const auto found = m_tracks.find(id);
            // A file that moved meanwhile was read at its new place.
            if (found == m_tracks.end() || found->path != track.path || sameContents(found->contents, contents))
                continue;
            // May be nothing, if the file is gone or unreadable. The track itself stays, so its
            // path is still recognised when the file comes back.
            found->contents = contents;
            changed.append(id);
        }
        if (!changed.isEmpty())
            noteChanged(changed);
    });
}

// Takes the mutex twice with the wait in between, so the track may be forgotten meanwhile; the
// second look-up catches that.
std::optional<std::pair<quint64, FileLibraryConnection::FileTrack>> FileLibraryConnection::settledTrackAt(const QString &path)
{
    std::optional<quint64> id;
    {
        const QMutexLocker locker(&m_mutex);
        id = trackAt(path);
    }
    if (!id)
        return std::nullopt;
    settle(*id);
    const std::optional<FileTrack> track = trackCopy(*id);
    if (!track)
        return std::nullopt;
    return std::pair(*id, *track);
}

std::optional<quint64> FileLibraryConnection::trackAt(const QString &path) const
{
    const quint64 own = quint64(TrackFile::identityOf(path));
    // The path is compared as well: after a move from A to B the track still sits under the
    // identity of A, yet A must no longer find it.
    if (const auto track = m_tracks.constFind(own); track != m_tracks.cend() && track->path == path)
        return own;
    // The ID may belong to a track since forgotten, so a caller that needs the track must still
    // look it up.
    if (const auto moved = m_movedIds.constFind(path); moved != m_movedIds.cend())
        return *moved;
    return std::nullopt;
}

// Expects the files to be at their new paths already, and from spelled as the track's path is.
// Moves of files that are no tracks are passed over. The changes are announced together at the
// end.
void FileLibraryConnection::filesMoved(const QList<std::pair<QString, QString>> &moves)
{
    QList<quint64> changed;
    for (const auto &[from, to] : moves) {
        const std::optional<std::pair<quint64, FileTrack>> settled = settledTrackAt(from);
        if (!settled)
            continue;
        const auto &[id, track] = *settled;
        // Writes stay inside the folder the track was added with while it is still there.
        const QString ownFolder = QFileInfo(to).absolutePath();
        // A track added with /m/rock keeps that folder when moved to /m/rock/a/x.flac, but takes
        // /m/jazz when moved to /m/jazz/x.flac. The added slash keeps /m/rock2 from passing as
        // part of /m/rock.
        const QString folder = to.startsWith(track.folder + QLatin1Char('/')) ? track.folder : ownFolder;
        const std::optional<TrackFile::Contents> contents = TrackFile(to, folder).read();
        watchFolder(ownFolder);
        const QMutexLocker locker(&m_mutex);
        const auto found = m_tracks.find(id);
        if (found == m_tracks.end())
            continue;
        // After A to B and then B to C, the entry for B goes and C leads to the identity of A.
        // Moved back to A, the path gives the ID by itself and needs no entry.
        m_movedIds.remove(from);
        if (quint64(TrackFile::identityOf(to)) != id)
            m_movedIds.insert(to, id);
        *found = FileTrack{to, folder, QFileInfo(to).canonicalFilePath(), contents};
        changed.append(id);
    }
    if (!changed.isEmpty())
        noteChanged(changed);
}
