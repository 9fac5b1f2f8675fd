/*
 * Keeps what is known of the library current without making readers wait. Requests run on a single
 * worker thread, and their results are posted back to the object's own thread, where they are
 * stored and announced. Asking for a read only adds tracks to m_pendingReads; readPending() hands
 * the gathered set to the worker, and applyValues() stores what differs. m_mutex guards what other
 * threads may read or count, while the pending and held sets belong to the object's thread.
 */
#include "LibraryState.h"

#include <algorithm>
#include <utility>

#include <QCoreApplication>
#include <QMutexLocker>

#include "ScriptingProtocol.h"
#include "library/ScriptingConnection.h"

namespace {

QList<quint64> trackIds(const QStringList &specifiers)
{
    QList<quint64> ids;
    for (const QString &specifier : specifiers) {
        const auto parsed = ScriptingProtocol::parseSpecifier(specifier);
        if (parsed && parsed->kind == ScriptingProtocol::Specifier::Kind::Track)
            ids.append(parsed->trackId);
    }
    return ids;
}

QStringList trackSpecifiers(const QList<quint64> &ids)
{
    QStringList specifiers;
    for (quint64 id : ids)
        specifiers.append(ScriptingProtocol::trackSpecifier(id));
    return specifiers;
}

//! Tracks per request: an answer is held whole while it is read, in the bus
//! message and in what is made of it, so a large selection's would take
//! hundreds of megabytes at once (and over 128 MiB, more than the bus carries).
//! The developer's guide quotes it.
constexpr qsizetype TracksPerRead = 2000;

//! The tracks in the parts that are read in one request each.
QList<QList<quint64>> readParts(const QList<quint64> &ids)
{
    // With 4500 tracks the parts hold 2000, 2000 and 500, as mid() stops at the end of the list.
    // No tracks give no parts, and so no request.
    QList<QList<quint64>> parts;
    for (qsizetype first = 0; first < ids.size(); first += TracksPerRead)
        parts.append(ids.mid(first, TracksPerRead));
    return parts;
}

//! Every property of the tracks, read in one request.
std::optional<QHash<quint64, QVariantMap>> readTracks(ScriptingConnection &connection, const QList<quint64> &ids)
{
    // No answer gives nothing, while a track that the answer leaves out is just missing from the
    // hash. readPending() relies on the difference: the first keeps old values, the second drops
    // them.
    const auto answer = connection.getPropertiesOfTracks(trackSpecifiers(ids), ScriptingProtocol::allCodes());
    if (!answer)
        return std::nullopt;
    QHash<quint64, QVariantMap> values;
    values.reserve(answer->size());
    for (auto it = answer->cbegin(); it != answer->cend(); ++it) {
        const auto parsed = ScriptingProtocol::parseSpecifier(it.key());
        if (parsed && parsed->kind == ScriptingProtocol::Specifier::Kind::Track)
            values.insert(parsed->trackId, it.value());
    }
    return values;
}

//! The selection as track identities; nothing when it cannot be read, empty
//! when it is empty or not a list of tracks (a playlist, say).
std::optional<QList<quint64>> readSelection(ScriptingConnection &connection)
{
    const auto answer = connection.get(ScriptingProtocol::ApplicationSpecifier, ScriptingProtocol::SelectionCode);
    if (!answer)
        return std::nullopt;
    if (answer->typeId() != QMetaType::QStringList)
        return QList<quint64>();
    const QStringList specifiers = answer->toStringList();
    const QList<quint64> ids = trackIds(specifiers);
    // One specifier that is not a track empties the whole result: three specifiers with two tracks
    // among them give an empty list, not the two.
    return ids.size() == specifiers.size() ? ids : QList<quint64>();
}

}

LibraryState::LibraryState(std::shared_ptr<ScriptingConnection> connection)
    : m_connection(std::move(connection))
{
    // Results are posted to this object's thread, so an object made on a worker is moved before
    // any connection or job can deliver to it.
    if (QCoreApplication::instance() && thread() != QCoreApplication::instance()->thread())
        moveToThread(QCoreApplication::instance()->thread());
    m_worker.setMaxThreadCount(1);
    connect(m_connection.get(), &ScriptingConnection::tracksChanged, this, [this](const QStringList &specifiers) {
        QList<quint64> watched;
        {
            const QMutexLocker locker(&m_mutex);
            for (quint64 id : trackIds(specifiers)) {
                if (m_watched.contains(id))
                    watched.append(id);
            }
        }
        // Moves the held tracks to the back: with 1, 2 and 3 changed and 2 held, 1 and 3 are read
        // now and 2 waits in m_changedWhileHeld for releaseReads().
        const auto held = std::partition(watched.begin(), watched.end(), [this](quint64 id) { return !m_held.contains(id); });
        m_changedWhileHeld.unite(QSet<quint64>(held, watched.end()));
        watched.erase(held, watched.end());
        refresh(watched);
    });
    connect(m_connection.get(), &ScriptingConnection::runningChanged, this, [this](bool running) {
        setRunning(running);
        if (running) {
            // Another instance may hold other values.
            refresh(QList<quint64>(m_watched.cbegin(), m_watched.cend()));
            refreshSelection();
        } else {
            setHasSelection(false);
        }
    });
    m_worker.start([this] {
        const bool running = m_connection->isRunning();
        QMetaObject::invokeMethod(this, [this, running] {
            setRunning(running);
            if (running)
                refreshSelection();
        });
    });
}

LibraryState::~LibraryState()
{
    // Jobs on the worker use this object and its members, so they have to end before any member is
    // destroyed.
    m_worker.waitForDone();
}

// Returns a copy made under the lock, so a reader on another thread can keep it while a later
// answer replaces the entry.
std::optional<QVariantMap> LibraryState::values(quint64 persistentId) const
{
    const QMutexLocker locker(&m_mutex);
    const auto found = m_values.constFind(persistentId);
    if (found == m_values.cend())
        return std::nullopt;
    return *found;
}

// Replaces the watched set. From {1, 2} to {2, 3}, track 3 is queued for reading, 2 only if it has
// no values yet, and 1 loses its values unless a LibraryTrack still retains it.
void LibraryState::setWatchedTracks(const QList<quint64> &persistentIds)
{
    QList<quint64> left;
    {
        const QMutexLocker locker(&m_mutex);
        const QSet<quint64> watched(persistentIds.cbegin(), persistentIds.cend());
        // A track that comes back is read again: its changes were not followed meanwhile.
        for (quint64 id : watched) {
            if (!m_watched.contains(id) || !m_values.contains(id))
                m_pendingReads.insert(id);
        }
        for (quint64 id : std::as_const(m_watched)) {
            if (!watched.contains(id) && !m_liveTracks.contains(id)) {
                m_values.remove(id);
                left.append(id);
            }
        }
        m_watched = watched;
        // Under the lock, so that a track that comes back meanwhile is not forgotten.
        if (!left.isEmpty())
            m_connection->forgetTracks(left);
    }
    scheduleReads();
}

void LibraryState::retain(quint64 persistentId)
{
    const QMutexLocker locker(&m_mutex);
    ++m_liveTracks[persistentId];
}

void LibraryState::release(quint64 persistentId)
{
    const QMutexLocker locker(&m_mutex);
    const auto live = m_liveTracks.find(persistentId);
    // With two objects, the first release leaves a count of one and stops here; the second reaches
    // zero and goes on. An identity that was never retained is ignored.
    if (live == m_liveTracks.end() || --*live > 0)
        return;
    m_liveTracks.erase(live);
    if (m_watched.contains(persistentId))
        return;
    m_values.remove(persistentId);
    m_connection->forgetTracks({persistentId});
}

// Unlike setWatchedTracks() this drops no track, and it reads even those already known. They are
// watched before the read is asked for, because applyValues() discards answers for unwatched
// tracks.
void LibraryState::watch(const QList<quint64> &persistentIds)
{
    {
        const QMutexLocker locker(&m_mutex);
        m_watched.unite(QSet<quint64>(persistentIds.cbegin(), persistentIds.cend()));
    }
    refresh(persistentIds);
}

void LibraryState::refresh(const QList<quint64> &persistentIds)
{
    m_pendingReads.unite(QSet<quint64>(persistentIds.cbegin(), persistentIds.cend()));
    scheduleReads();
}

void LibraryState::holdReads(const QList<quint64> &persistentIds)
{
    // Only announced changes are held back; a direct refresh() of a held track still reads it.
    // Repeated calls add up.
    m_held.unite(QSet<quint64>(persistentIds.cbegin(), persistentIds.cend()));
}

void LibraryState::releaseReads()
{
    // Copied before the sets are cleared. A track that changed five times while held is in the set
    // once, and so is read once.
    const QList<quint64> changed(m_changedWhileHeld.cbegin(), m_changedWhileHeld.cend());
    m_held.clear();
    m_changedWhileHeld.clear();
    refresh(changed);
}

void LibraryState::scheduleReads()
{
    if (m_pendingReads.isEmpty() || m_readScheduled)
        return;
    // What is asked for in one turn of the event loop is read together.
    m_readScheduled = true;
    QMetaObject::invokeMethod(this, &LibraryState::readPending, Qt::QueuedConnection);
}

void LibraryState::readPending()
{
    // Reset before the worker starts, so that tracks asked for while it reads schedule a further
    // turn.
    m_readScheduled = false;
    const QList<quint64> ids(m_pendingReads.cbegin(), m_pendingReads.cend());
    m_pendingReads.clear();
    if (ids.isEmpty())
        return;
    m_worker.start([this, ids] {
        // The connection splits the tracks into groups, and each group is cut to at most 2000
        // tracks. A part's result is posted once it is read, without waiting for the parts after
        // it.
        for (const QStringList &group : m_connection->requestGroups(trackSpecifiers(ids))) {
            for (const QList<quint64> &part : readParts(trackIds(group))) {
                const std::optional<QHash<quint64, QVariantMap>> values = readTracks(*m_connection, part);
                // A failed read keeps what is known: a library that does not
                // answer leaves its rows as they were.
                if (!values)
                    continue;
                // The part was answered, so a track without an entry is one the application no
                // longer gives; applyValues() removes its values.
                QList<quint64> gone;
                for (quint64 id : part) {
                    if (!values->contains(id))
                        gone.append(id);
                }
                QMetaObject::invokeMethod(this, [this, values = *values, gone] { applyValues(values, gone); });
            }
        }
    });
}

void LibraryState::applyValues(const QHash<quint64, QVariantMap> &values, const QList<quint64> &gone)
{
    QList<quint64> changed;
    {
        const QMutexLocker locker(&m_mutex);
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            // The track may have left the window between request and answer. Storing it now could
            // leave an entry that no later change of the watched set removes.
            if (!m_watched.contains(it.key()))
                continue;
            const auto old = m_values.constFind(it.key());
            if (old == m_values.cend() || *old != it.value()) {
                m_values.insert(it.key(), it.value());
                changed.append(it.key());
            }
        }
        for (quint64 id : gone) {
            if (m_values.remove(id))
                changed.append(id);
        }
    }
    // Emitted after the lock is released: a slot that calls values() directly would otherwise
    // block on the same mutex, which is not recursive.
    if (!changed.isEmpty())
        Q_EMIT valuesChanged(changed);
}

bool LibraryState::isRunning() const
{
    const QMutexLocker locker(&m_mutex);
    return m_running;
}

bool LibraryState::isRunningKnown() const
{
    const QMutexLocker locker(&m_mutex);
    return m_runningKnown;
}

bool LibraryState::hasSelection() const
{
    const QMutexLocker locker(&m_mutex);
    return m_hasSelection;
}

void LibraryState::setRunning(bool running)
{
    {
        const QMutexLocker locker(&m_mutex);
        // m_running starts as false, so a first answer of "not running" does not change it. The
        // exchange lets that answer through all the same, and runningChanged(false) tells
        // listeners that the state is now known.
        const bool wasKnown = std::exchange(m_runningKnown, true);
        if (m_running == running && wasKnown)
            return;
        m_running = running;
    }
    Q_EMIT runningChanged(running);
}

void LibraryState::setHasSelection(bool hasSelection)
{
    {
        const QMutexLocker locker(&m_mutex);
        if (m_hasSelection == hasSelection)
            return;
        m_hasSelection = hasSelection;
    }
    Q_EMIT hasSelectionChanged(hasSelection);
}

void LibraryState::refreshSelection()
{
    m_worker.start([this] {
        const std::optional<QList<quint64>> selection = readSelection(*m_connection);
        if (!selection)
            return;
        QMetaObject::invokeMethod(this, [this, has = !selection->isEmpty()] { setHasSelection(has); });
    });
}

// The callback also runs when the application is not running or does not answer, so it must look
// at running and answered before it takes an empty list for an empty selection.
void LibraryState::fetchSelection(std::function<void(const Selection &)> done)
{
    m_worker.start([this, done = std::move(done)] {
        Selection selection;
        selection.running = m_connection->isRunning();
        std::optional<QHash<quint64, QVariantMap>> values;
        if (selection.running) {
            const std::optional<QList<quint64>> ids = readSelection(*m_connection);
            selection.answered = ids.has_value();
            if (ids && !ids->isEmpty()) {
                values.emplace();
                values->reserve(ids->size());
                for (const QList<quint64> &part : readParts(*ids)) {
                    const std::optional<QHash<quint64, QVariantMap>> read = readTracks(*m_connection, part);
                    if (!read) {
                        // One failed part discards those before it: of 4500 tracks, a failed
                        // second request leaves answered false and persistentIds empty, rather
                        // than passing off the first 2000 as the selection.
                        values.reset();
                        break;
                    }
                    values->insert(*read);
                }
                selection.answered = values.has_value();
                if (values)
                    selection.persistentIds = *ids;
            }
        }
        QMetaObject::invokeMethod(this, [this, selection, values = std::move(values), done] {
            // Tracks the window shows already whose values changed; the new
            // ones are shown by whoever adds them.
            QList<quint64> changed;
            if (values) {
                const QMutexLocker locker(&m_mutex);
                for (auto it = values->cbegin(); it != values->cend(); ++it) {
                    const auto old = m_values.constFind(it.key());
                    if (m_watched.contains(it.key()) && old != m_values.cend() && *old != it.value())
                        changed.append(it.key());
                    // Watched, so that the window's next set of watched
                    // tracks, with these in it, does not read them again.
                    m_watched.insert(it.key());
                    m_values.insert(it.key(), it.value());
                }
            }
            // An empty selection counts as answered and clears the flag; an unanswered one leaves
            // it as it was.
            if (selection.answered)
                setHasSelection(!selection.persistentIds.isEmpty());
            // Called once the values are stored and the lock is released, so that the callback can
            // read the new tracks through values().
            done(selection);
            if (!changed.isEmpty())
                Q_EMIT valuesChanged(changed);
        });
    });
}

void LibraryState::waitForIdle()
{
    // The first delivery runs a scheduled readPending(), which starts the worker; the second
    // delivers the results, whose slots may ask for more, hence the loop. Call it on the object's
    // thread, where its posted events may be delivered.
    do {
        QCoreApplication::sendPostedEvents(this);
        m_worker.waitForDone();
        QCoreApplication::sendPostedEvents(this);
    } while (m_readScheduled || m_worker.activeThreadCount() > 0);
}
