#include "FakeScriptingConnection.h"

#include <QMutexLocker>

#include "library/iTunesTrack.h"

void FakeScriptingConnection::setRunning(bool running)
{
    const QMutexLocker locker(&m_mutex);
    m_running = running;
}

void FakeScriptingConnection::addTrack(quint64 id, const QVariantMap &properties, int artworkCount)
{
    const QMutexLocker locker(&m_mutex);
    m_tracks.insert(id, FakeTrack{properties, artworkCount});
}

void FakeScriptingConnection::setSelection(const QVariant &selection)
{
    const QMutexLocker locker(&m_mutex);
    m_selection = selection;
}

void FakeScriptingConnection::refuseWrites(const QString &code)
{
    const QMutexLocker locker(&m_mutex);
    m_refusedCodes.insert(code);
}

QVariant FakeScriptingConnection::property(quint64 id, const QString &code) const
{
    const QMutexLocker locker(&m_mutex);
    return m_tracks.value(id).properties.value(code);
}

bool FakeScriptingConnection::hasProperty(quint64 id, const QString &code) const
{
    const QMutexLocker locker(&m_mutex);
    return m_tracks.value(id).properties.contains(code);
}

int FakeScriptingConnection::artworks(quint64 id) const
{
    const QMutexLocker locker(&m_mutex);
    return m_tracks.value(id).artworks;
}

QStringList FakeScriptingConnection::log() const
{
    const QMutexLocker locker(&m_mutex);
    return m_log;
}

int FakeScriptingConnection::roundTrips() const
{
    const QMutexLocker locker(&m_mutex);
    return m_roundTrips;
}

void FakeScriptingConnection::clearLog()
{
    const QMutexLocker locker(&m_mutex);
    m_log.clear();
    m_roundTrips = 0;
}

bool FakeScriptingConnection::isRunning()
{
    const QMutexLocker locker(&m_mutex);
    return m_running;
}

std::optional<QVariant> FakeScriptingConnection::get(const QString &specifier, const QString &code)
{
    const QMutexLocker locker(&m_mutex);
    if (specifier == QLatin1String("application")) {
        ++m_roundTrips;
        if (!m_running || code != QLatin1String("sele"))
            return std::nullopt;
        return m_selection;
    }
    FakeTrack *track = trackLocked(specifier);
    if (!track || !track->properties.contains(code))
        return std::nullopt;
    return track->properties.value(code);
}

std::optional<QVariantMap> FakeScriptingConnection::getProperties(const QString &specifier,
                                                                  const QStringList &codes)
{
    const QMutexLocker locker(&m_mutex);
    FakeTrack *track = trackLocked(specifier);
    if (!track)
        return std::nullopt;
    QVariantMap answer;
    for (const QString &code : codes) {
        if (track->properties.contains(code))
            answer.insert(code, track->properties.value(code));
    }
    return answer;
}

QList<ScriptingConnection::WriteResult> FakeScriptingConnection::write(const QString &specifier,
                                                                     const QList<PropertyWrite> &writes)
{
    const QMutexLocker locker(&m_mutex);
    QList<WriteResult> results;
    for (const PropertyWrite &write : writes) {
        FakeTrack *track = trackLocked(specifier);
        const WriteResult result = refusalLocked(track, write.code);
        results.append(result);
        if (result != WriteResult::Written)
            continue;
        if (write.value.isValid()) {
            m_log.append(QStringLiteral("Set %1 %2=%3").arg(specifier, write.code, write.value.toString()));
            track->properties.insert(write.code, write.value);
        } else {
            m_log.append(QStringLiteral("Unset %1 %2").arg(specifier, write.code));
            track->properties.remove(write.code);
        }
    }
    return results;
}

std::optional<int> FakeScriptingConnection::count(const QString &specifier)
{
    const QMutexLocker locker(&m_mutex);
    FakeTrack *track = trackLocked(specifier, QStringLiteral("/cArt"));
    if (!track)
        return std::nullopt;
    return track->artworks;
}

ScriptingConnection::WriteResult FakeScriptingConnection::deleteElements(const QString &specifier)
{
    const QMutexLocker locker(&m_mutex);
    FakeTrack *track = trackLocked(specifier, QStringLiteral("/cArt"));
    if (const WriteResult refusal = refusalLocked(track, QString()); refusal != WriteResult::Written)
        return refusal;
    m_log.append(QStringLiteral("Delete %1").arg(specifier));
    track->artworks = 0;
    return WriteResult::Written;
}

FakeScriptingConnection::FakeTrack *FakeScriptingConnection::trackLocked(const QString &specifier,
                                                                         const QString &suffix)
{
    ++m_roundTrips;
    if (!m_running || !specifier.endsWith(suffix))
        return nullptr;
    const auto id = iTunesTrack::persistentId(specifier.chopped(suffix.size()));
    if (!id)
        return nullptr;
    const auto it = m_tracks.find(*id);
    return it == m_tracks.end() ? nullptr : &*it;
}

ScriptingConnection::WriteResult FakeScriptingConnection::refusalLocked(const FakeTrack *track,
                                                                        const QString &code) const
{
    if (!m_running)
        return WriteResult::NoAnswer;
    if (!track || m_refusedCodes.contains(code))
        return WriteResult::Refused;
    return WriteResult::Written;
}
