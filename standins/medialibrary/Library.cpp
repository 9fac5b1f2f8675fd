#include "Library.h"

#include "PropertyCodes.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

Library::Library(QString folder, QObject *parent)
    : QObject(parent)
    , m_folder(QDir(folder).canonicalPath())
{
    // A zero timer fires once the event loop has dispatched the calls that
    // were already waiting. A client's pipelined writes reach us over a few
    // tenths of a millisecond, though, so the timer goes round again until
    // no write has come for a moment: then they all share one rewrite.
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(0);
    connect(&m_flushTimer, &QTimer::timeout, this, [this] {
        if (m_sinceLastWrite.nsecsElapsed() < QuietNanoseconds)
            m_flushTimer.start();
        else
            flushAll();
    });
}

Library::~Library()
{
    flushAll();
    m_diskWriter.flushFiles();
    // Its workers may be reading a large file to its end.
    m_scan.reset();
    TrackFile::recoverInterruptedWrites(m_folder);
}

qint64 Library::idForRelativePath(const QString &relativePath)
{
    return TrackFile::identityOf(relativePath);
}

void Library::startScan()
{
    flushAll();
    // A quiet moment: the files written in place go to disk, and their journals with them.
    m_diskWriter.flushFiles();
    m_scan.reset();
    // What a write that was killed left: copies, and files to make whole.
    TrackFile::recoverInterruptedWrites(m_folder);
    const FolderListing listing = FolderListing::of(m_folder);
    if (listing.notFiles > 0)
        qWarning("medialibrary: left out %d entries named like audio files that are no files (FIFOs, devices, sockets, broken links)",
                 listing.notFiles);
    if (!listing.error.isEmpty())
        qWarning("medialibrary: %s could not be listed whole: %s", qPrintable(m_folder), qPrintable(listing.error));

    // In sorted order, so that the rare hash collision is resolved the same way each run.
    const QDir root(m_folder);
    QHash<qint64, QString> listed;
    m_scanIds.clear();
    m_scanPaths.clear();
    m_unread.clear();
    m_idsByPath.clear();
    for (const FolderScan::Entry &entry : listing.entries) {
        qint64 id = idForRelativePath(entry.relativePath);
        while (listed.contains(id))
            id = (id + 2) & 0xFFFF'FFFF'FFFF;
        listed.insert(id, entry.relativePath);
        m_unread.insert(id, m_scanIds.size());
        m_scanIds.append(id);
        m_scanPaths.append(entry.relativePath);
        m_idsByPath.insert(root.filePath(entry.relativePath), id);
    }
    QList<qint64> gone;
    for (const Track &track : std::as_const(m_tracks)) {
        if (listed.value(track.id) != track.relativePath)
            gone.append(track.id);
    }
    if (!gone.isEmpty()) {
        Q_EMIT tracksAboutToBeRemoved();
        const QSet<qint64> leaving(gone.cbegin(), gone.cend());
        m_tracks.removeIf([&leaving](const Track &track) { return leaving.contains(track.id); });
        reindex();
        Q_EMIT tracksRemoved(gone);
        if (m_selection.removeIf([this](qint64 id) { return !m_indexes.contains(id); }) > 0)
            Q_EMIT selectionChanged();
    }
    m_scan = std::make_unique<FolderScan>(m_folder, listing.entries);
    connect(m_scan.get(), &FolderScan::readsReady, this, &Library::takeReads);
}

void Library::rescan()
{
    startScan();
    load(QList<qint64>(m_unread.keyBegin(), m_unread.keyEnd()));
}

void Library::load(const QList<qint64> &ids)
{
    QList<qsizetype> entries;
    for (qint64 id : ids) {
        if (const auto unread = m_unread.constFind(id); unread != m_unread.cend())
            entries.append(*unread);
    }
    if (entries.isEmpty())
        return;
    m_scan->readNow(entries);
    takeReads();
}

void Library::takeReads()
{
    if (!m_scan)
        return;
    const QDir root(m_folder);
    QList<Track> added;
    for (FolderScan::Read &read : m_scan->takeReads()) {
        const qint64 id = m_scanIds.at(read.index);
        if (!m_unread.remove(id))
            continue;
        if (const int index = indexOf(id); index >= 0) {
            Track &track = m_tracks[index];
            if (track.file != read.file) {
                m_idsByFile.remove(track.file, id);
                m_idsByFile.insert(read.file, id);
                track.file = read.file;
            }
            if (track.contents == read.contents && track.readError == read.error)
                continue;
            track.contents = std::move(read.contents);
            track.readError = read.error;
            Q_EMIT trackChanged(index);
            continue;
        }
        Track track;
        track.id = id;
        track.relativePath = m_scanPaths.at(read.index);
        track.path = root.filePath(track.relativePath);
        track.contents = std::move(read.contents);
        track.readError = read.error;
        track.file = read.file;
        added.append(std::move(track));
    }
    if (!added.isEmpty()) {
        const int first = int(m_tracks.size());
        const int last = first + int(added.size()) - 1;
        Q_EMIT tracksAboutToBeAdded(first, last);
        for (Track &track : added) {
            m_indexes.insert(track.id, int(m_tracks.size()));
            m_idsByFile.insert(track.file, track.id);
            m_tracks.append(std::move(track));
        }
        Q_EMIT tracksAdded(first, last);
    }
}

void Library::reindex()
{
    m_indexes.clear();
    m_idsByFile.clear();
    for (qsizetype i = 0; i < m_tracks.size(); ++i) {
        m_indexes.insert(m_tracks.at(i).id, int(i));
        m_idsByFile.insert(m_tracks.at(i).file, m_tracks.at(i).id);
    }
}

int Library::indexOf(qint64 id) const
{
    return m_indexes.value(id, -1);
}

void Library::setSelection(const QList<qint64> &ids)
{
    QList<qint64> known;
    QSet<qint64> seen;
    for (qint64 id : ids) {
        if (m_indexes.contains(id) && !seen.contains(id)) {
            seen.insert(id);
            known.append(id);
        }
    }
    if (known == m_selection)
        return;
    m_selection = known;
    Q_EMIT selectionChanged();
}

std::optional<ScriptingFailure> Library::setSelectionByPaths(const QStringList &paths)
{
    const QDir root(m_folder);
    QList<qint64> ids;
    for (const QString &path : paths) {
        // A link is a track of its own, so its path is looked for as given first.
        const QString absolute = QDir::cleanPath(root.absoluteFilePath(path));
        const QString canonical = QFileInfo(absolute).canonicalFilePath();
        auto found = m_idsByPath.constFind(absolute);
        if (found == m_idsByPath.cend())
            found = m_idsByPath.constFind(canonical);
        if (canonical.isEmpty() || found == m_idsByPath.cend())
            return ScriptingFailure{ScriptingFailure::Kind::NoSuchObject,
                                    tr("No track of the library has the file \"%1\".").arg(path)};
        ids.append(*found);
    }
    load(ids);
    setSelection(ids);
    return std::nullopt;
}

QVariant Library::value(qint64 id, const QString &code) const
{
    const int index = indexOf(id);
    return index < 0 ? QVariant() : m_tracks.at(index).contents.values.value(code);
}

std::optional<ScriptingFailure> Library::checkWritable(const Track &track) const
{
    const TrackFile file(track.path, m_folder);
    std::optional<QString> refused = file.checkWritable();
    // A file that could not be read when last seen is tried again, as it may
    // have been mended since; a good file is not read here, which keeps a
    // write cheap until its rewrite.
    QString readError;
    if (!refused && !track.readError.isEmpty() && !file.read(&readError))
        refused = readError;
    if (refused)
        return ScriptingFailure{ScriptingFailure::Kind::WriteFailed, *refused};
    return std::nullopt;
}

std::optional<ScriptingFailure> Library::setValue(qint64 id, const QString &code, const QVariant &value, WriteDone done)
{
    const int index = indexOf(id);
    if (index < 0)
        return ScriptingFailure{ScriptingFailure::Kind::NoSuchObject, tr("No track has the ID %1.").arg(id)};
    if (std::optional<ScriptingFailure> refused = PropertyCodes::checkValue(code, value))
        return refused;
    // The file is checked once per rewrite: later writes join the first, and
    // the rewrite checks it again anyway.
    settle(id);
    if (!m_pending.contains(id)) {
        if (std::optional<ScriptingFailure> refused = checkWritable(m_tracks.at(index)))
            return refused;
    }
    m_pending[id].append({code, value, std::move(done)});
    m_sinceLastWrite.start();
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
    return std::nullopt;
}

void Library::flush(qint64 id)
{
    settle(id);
    const QList<PendingWrite> writes = m_pending.take(id);
    if (writes.isEmpty())
        return;
    const auto answer = [](const PendingWrite &pending, const std::optional<ScriptingFailure> &failure) {
        if (pending.done)
            pending.done(failure);
    };
    // Later values of a code replace earlier ones, as separate writes would.
    TrackFile::Edit edit;
    for (const PendingWrite &pending : writes)
        edit.values.insert(pending.code, pending.value);
    const std::optional<ScriptingFailure> failure = write(id, edit);
    if (!failure || writes.size() == 1) {
        for (const PendingWrite &pending : writes)
            answer(pending, failure);
        return;
    }
    // The file may have refused one value only: each write on its own then,
    // so that every one gets the answer it would have had alone.
    for (const PendingWrite &pending : writes) {
        TrackFile::Edit single;
        single.values.insert(pending.code, pending.value);
        answer(pending, write(id, single));
    }
}

void Library::setValues(qint64 id, const QVariantMap &values, ValuesDone done, const std::optional<QVariantMap> &expected)
{
    ValuesWritten written;
    const auto refuseAll = [&](const ScriptingFailure &failure) {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            written.refused.insert(it.key(), failure);
        done(written);
    };
    const int index = indexOf(id);
    if (index < 0) {
        refuseAll({ScriptingFailure::Kind::NoSuchObject, tr("No track has the ID %1.").arg(id)});
        return;
    }
    flush(id);
    TrackFile::Edit edit;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (std::optional<ScriptingFailure> failure = PropertyCodes::checkValue(it.key(), it.value()))
            written.refused.insert(it.key(), *failure);
        else
            edit.values.insert(it.key(), it.value());
    }
    if (expected && !written.refused.isEmpty()) {
        refuseAll(written.refused.first());
        return;
    }
    // A failure of the rewrite refuses every value it was to write.
    auto answer = [written, codes = edit.values.keys(), done = std::move(done)](const std::optional<ScriptingFailure> &failure,
                                                                               const QVariantMap &found = {}) mutable {
        if (failure) {
            for (const QString &code : std::as_const(codes))
                written.refused.insert(code, *failure);
        }
        written.found = found;
        done(written);
    };
    if (edit.values.isEmpty()) {
        answer(std::nullopt);
        return;
    }
    if (std::optional<ScriptingFailure> failure = checkWritable(m_tracks.at(index))) {
        answer(failure);
        return;
    }
    std::variant<std::unique_ptr<TrackFile::Rewrite>, ScriptingFailure> prepared =
        TrackFile(m_tracks.at(index).path, m_folder).prepare(edit);
    if (const auto *failure = std::get_if<ScriptingFailure>(&prepared)) {
        answer(*failure);
        return;
    }
    std::shared_ptr<TrackFile::Rewrite> rewrite = std::move(std::get<std::unique_ptr<TrackFile::Rewrite>>(prepared));
    // The file as the rewrite read it, locked: another program may have
    // written it since the scan, and the lock keeps out any other writer
    // that honours it until the rewrite is on disk.
    if (expected) {
        if (const QVariantMap found = TrackFile::differing(*expected, rewrite->original()); !found.isEmpty()) {
            rewrite.reset();
            answer(std::nullopt, found);
            return;
        }
    }
    Commit commit{id, std::move(rewrite), {}, std::move(answer)};
    commit.result = m_diskWriter.commit(commit.rewrite);
    // On this thread, once the result is there.
    commit.result.then(this, [this](const std::optional<ScriptingFailure> &) { completeCommits(); });
    m_commits.push_back(std::move(commit));
}

void Library::completeCommits()
{
    while (!m_commits.empty() && m_commits.front().result.isFinished()) {
        const Commit commit = std::move(m_commits.front());
        m_commits.pop_front();
        const std::optional<ScriptingFailure> failure = commit.result.result();
        if (const int index = indexOf(commit.id); !failure && index >= 0) {
            setWritten(index, commit.rewrite->contents());
        }
        commit.done(failure);
    }
}

void Library::settle(qint64 id)
{
    const auto last = std::find_if(m_commits.crbegin(), m_commits.crend(), [id](const Commit &commit) { return commit.id == id; });
    settleFirst(m_commits.crend() - last);
}

void Library::settleAll()
{
    settleFirst(qsizetype(m_commits.size()));
}

void Library::settleFirst(qsizetype count)
{
    // Copies, as a wait may finish commits, which removes them.
    QList<QFuture<std::optional<ScriptingFailure>>> results;
    for (qsizetype i = 0; i < count; ++i)
        results.append(m_commits.at(size_t(i)).result);
    for (QFuture<std::optional<ScriptingFailure>> &result : results)
        result.waitForFinished();
    completeCommits();
}

void Library::flushAll()
{
    settleAll();
    m_flushTimer.stop();
    while (!m_pending.isEmpty())
        flush(m_pending.constBegin().key());
}

std::optional<ScriptingFailure> Library::removeCovers(qint64 id)
{
    flush(id);
    const int index = indexOf(id);
    if (index >= 0 && m_tracks.at(index).contents.coverCount == 0)
        return std::nullopt;
    TrackFile::Edit edit;
    edit.removeCovers = true;
    return write(id, edit);
}

std::variant<EmbeddedArtworkList, ScriptingFailure> Library::covers(qint64 id)
{
    flush(id);
    const int index = indexOf(id);
    if (index < 0)
        return ScriptingFailure{ScriptingFailure::Kind::NoSuchObject, tr("No track has the ID %1.").arg(id)};
    QString error;
    if (std::optional<EmbeddedArtworkList> covers = TrackFile(m_tracks.at(index).path, m_folder).readCovers(&error))
        return *covers;
    return ScriptingFailure{ScriptingFailure::Kind::WriteFailed, error};
}

std::optional<ScriptingFailure> Library::setCovers(qint64 id, const EmbeddedArtworkList &covers,
                                                   const std::optional<CoverFingerprintList> &expected,
                                                   std::optional<CoverFingerprintList> *found)
{
    flush(id);
    const int index = indexOf(id);
    if (index < 0)
        return ScriptingFailure{ScriptingFailure::Kind::NoSuchObject, tr("No track has the ID %1.").arg(id)};
    if (std::optional<ScriptingFailure> refused = TrackFile::checkCovers(covers))
        return refused;
    if (std::optional<ScriptingFailure> refused = checkWritable(m_tracks.at(index)))
        return refused;
    TrackFile::Edit edit;
    edit.removeCovers = true;
    edit.addCovers = covers;
    if (!expected)
        return write(id, edit);
    return write(id, edit, [&expected, found](const TrackFile::Rewrite &rewrite) {
        const CoverFingerprintList held = CoverFingerprint::of(rewrite.originalCovers().value_or(EmbeddedArtworkList()));
        if (held == *expected)
            return true;
        if (found)
            *found = held;
        return false;
    });
}

std::optional<ScriptingFailure> Library::write(qint64 id, const TrackFile::Edit &edit, const Condition &holds)
{
    const int index = indexOf(id);
    if (index < 0)
        return ScriptingFailure{ScriptingFailure::Kind::NoSuchObject, tr("No track has the ID %1.").arg(id)};
    settle(id);
    std::variant<std::unique_ptr<TrackFile::Rewrite>, ScriptingFailure> prepared =
        TrackFile(m_tracks.at(index).path, m_folder).prepare(edit);
    if (const auto *failure = std::get_if<ScriptingFailure>(&prepared))
        return *failure;
    // Through the writer, which writes in place what fits.
    const std::shared_ptr<TrackFile::Rewrite> rewrite = std::move(std::get<std::unique_ptr<TrackFile::Rewrite>>(prepared));
    // Dropped, the rewrite lets go of the file untouched.
    if (holds && !holds(*rewrite))
        return std::nullopt;
    QFuture<std::optional<ScriptingFailure>> result = m_diskWriter.commit(rewrite);
    result.waitForFinished();
    if (const std::optional<ScriptingFailure> failure = result.result())
        return failure;
    setWritten(index, rewrite->contents());
    return std::nullopt;
}

void Library::setWritten(int index, const TrackFile::Contents &contents)
{
    // A link and its target are tracks of one file: each reads what was
    // written through the other.
    const QString file = QFileInfo(m_tracks.at(index).path).canonicalFilePath();
    QList<qint64> ids = file.isEmpty() ? QList<qint64>() : m_idsByFile.values(file);
    if (!ids.contains(m_tracks.at(index).id))
        ids.append(m_tracks.at(index).id);
    // A read of the file that the scan began before this write is done again.
    if (isScanning())
        m_scan->noteWritten(file);
    for (qint64 id : std::as_const(ids)) {
        const int same = indexOf(id);
        m_tracks[same].contents = contents;
        m_tracks[same].readError.clear();
        Q_EMIT trackChanged(same);
    }
}
