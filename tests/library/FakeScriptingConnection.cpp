/*
 * Stands in for the media application in tests: tracks, selection and covers are kept in memory
 * and answered through the scripting interface. Tests set the state up and look at it through
 * plain accessors, while the code under test goes through the specifier-based calls, which count
 * round trips and log their writes. All state is guarded by one mutex, so both sides may be on
 * different threads. Methods ending in `Locked` expect their caller to hold it.
 */
#include "FakeScriptingConnection.h"

#include <QMutexLocker>

#include <algorithm>

#include "PropertyCodes.h"
#include "ScriptingProtocol.h"

void FakeScriptingConnection::setRunning(bool running)
{
    {
        const QMutexLocker locker(&m_mutex);
        m_running = running;
    }
    // Sent after the lock is given up, since a directly connected slot may call `isRunning` or
    // another method that takes the same mutex.
    Q_EMIT runningChanged(running);
}

// Replaces a track of the same id. Only the number of covers is given, so `count` can say 2 while
// `getArtworks` returns an empty list, until covers are set or deleted.
void FakeScriptingConnection::addTrack(quint64 id, const QVariantMap &properties, int artworkCount)
{
    const QMutexLocker locker(&m_mutex);
    m_tracks.insert(id, FakeTrack{properties, artworkCount, {}});
}

void FakeScriptingConnection::setSelection(const QVariant &selection)
{
    const QMutexLocker locker(&m_mutex);
    m_selection = selection;
}

// Holds for the code on every track, not for a single one.
void FakeScriptingConnection::refuseWrites(const QString &code)
{
    const QMutexLocker locker(&m_mutex);
    m_refusedCodes.insert(code);
}

// An unknown track and an absent property both give an invalid value; `hasProperty` tells an
// absent property from one stored as invalid. Like the other accessors for tests, it works while
// the application is not running and counts no round trip.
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

EmbeddedArtworkList FakeScriptingConnection::covers(quint64 id) const
{
    const QMutexLocker locker(&m_mutex);
    return m_tracks.value(id).covers;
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

// Counts `getProperties` and `getPropertiesOfTracks`, but not the single-value `get`.
int FakeScriptingConnection::reads(quint64 id) const
{
    const QMutexLocker locker(&m_mutex);
    return m_reads.value(id);
}

// The reads per track are not reset, so a test that clears in between has to compare them with an
// earlier count.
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
        // Counted here because this branch does not pass through `trackLocked`, which counts for
        // the tracks.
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
    // The specifier needs no check here: `trackLocked` returned a track, so it has parsed already.
    ++m_reads[ScriptingProtocol::parseSpecifier(specifier)->trackId];
    QVariantMap answer;
    for (const QString &code : codes) {
        // A property the track lacks is left out of the answer, not returned as an empty value.
        if (track->properties.contains(code))
            answer.insert(code, track->properties.value(code));
    }
    return answer;
}

std::optional<QHash<QString, QVariantMap>> FakeScriptingConnection::getPropertiesOfTracks(const QStringList &specifiers,
                                                                                         const QStringList &codes)
{
    const QMutexLocker locker(&m_mutex);
    // One trip for the whole list, so three tracks cost 1 here and 3 through `getProperties`. This
    // is why the loop looks the tracks up itself and does not call `trackLocked`.
    ++m_roundTrips;
    if (!m_running)
        return std::nullopt;
    QHash<QString, QVariantMap> answer;
    for (const QString &specifier : specifiers) {
        const auto parsed = ScriptingProtocol::parseSpecifier(specifier);
        // A specifier that does not parse ends up like an unknown track: it is missing from the
        // answer, and the others are still read.
        const auto it = parsed ? m_tracks.constFind(parsed->trackId) : m_tracks.cend();
        if (it == m_tracks.cend())
            continue;
        ++m_reads[parsed->trackId];
        QVariantMap values;
        for (const QString &code : codes) {
            if (it->properties.contains(code))
                values.insert(code, it->properties.value(code));
        }
        answer.insert(specifier, values);
    }
    return answer;
}

// The write is finished when this returns. The callable it hands back merely delivers the ready
// answer, so a caller that never calls it has still written.
ScriptingConnection::PendingWrite FakeScriptingConnection::setProperties(const QString &specifier, const QVariantMap &values,
                                                                       const QStringList &unset)
{
    const QMutexLocker locker(&m_mutex);
    return setPropertiesLocked(specifier, trackLocked(specifier), values, unset);
}

ScriptingConnection::PendingWrite FakeScriptingConnection::setPropertiesIf(const QString &specifier, const QVariantMap &values,
                                                                         const QStringList &unset, const QVariantMap &expected)
{
    const QMutexLocker locker(&m_mutex);
    FakeTrack *track = trackLocked(specifier);
    // Without a track or a running application there is nothing to compare, and
    // `setPropertiesLocked` below forms the answer for both cases.
    if (track && m_running) {
        PropertiesWritten answer{true, {}};
        // Collects where the track no longer holds what the caller expected. One such difference
        // is enough to stop the write.
        answer.found = PropertyCodes::differing(expected, track->properties);
        // Whole or not at all: one code refused refuses every one.
        const QStringList codes = QStringList(values.keys()) + unset;
        if (std::any_of(codes.cbegin(), codes.cend(), [this](const QString &code) { return m_refusedCodes.contains(code); })) {
            for (const QString &code : codes)
                answer.refused.insert(code, QStringLiteral("refused"));
        }
        // Returns before anything is changed or logged. The caller gets the differences and the
        // refusals together if there are both.
        if (!answer.found.isEmpty() || !answer.refused.isEmpty())
            return [answer] { return answer; };
    }
    return setPropertiesLocked(specifier, track, values, unset);
}

// Judges each code by itself, unlike `setPropertiesIf`: with "pArt" refused, a write of "pArt" and
// "pnam" still changes "pnam".
ScriptingConnection::PendingWrite FakeScriptingConnection::setPropertiesLocked(const QString &specifier, FakeTrack *track,
                                                                             const QVariantMap &values, const QStringList &unset)
{
    // Begins with whether the application runs. If it does not, no code is listed as refused, and
    // this flag alone tells the caller that there was no answer.
    PropertiesWritten answer{m_running, {}};
    // Logged in the protocol's order, one line a property, as separate writes would read.
    for (const QString &code : ScriptingProtocol::allCodes()) {
        // A code both set and unset is set.
        const bool isSet = values.contains(code);
        if (!isSet && !unset.contains(code))
            continue;
        const WriteResult result = refusalLocked(track, code);
        if (result == WriteResult::Refused)
            answer.refused.insert(code, QStringLiteral("refused"));
        // Past this point `track` is not null, because `refusalLocked` refuses a missing one.
        if (result != WriteResult::Written)
            continue;
        if (isSet) {
            m_log.append(QStringLiteral("Set %1 %2=%3").arg(specifier, code, values.value(code).toString()));
            track->properties.insert(code, values.value(code));
        } else {
            m_log.append(QStringLiteral("Unset %1 %2").arg(specifier, code));
            track->properties.remove(code);
        }
    }
    return [answer] { return answer; };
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
    // Asked before the log line, so a delete that was refused leaves no trace in the log.
    if (const WriteResult refusal = refusalLocked(track, QString()); refusal != WriteResult::Written)
        return refusal;
    m_log.append(QStringLiteral("Delete %1").arg(specifier));
    // Number and list are emptied together, so that `count` and `getArtworks` agree from here on.
    track->artworks = 0;
    track->covers.clear();
    return WriteResult::Written;
}

std::optional<EmbeddedArtworkList> FakeScriptingConnection::getArtworks(const QString &specifier)
{
    const QMutexLocker locker(&m_mutex);
    FakeTrack *track = trackLocked(specifier, QStringLiteral("/cArt"));
    if (!track)
        return std::nullopt;
    return track->covers;
}

ScriptingConnection::WriteResult FakeScriptingConnection::setArtworks(const QString &specifier,
                                                                    const EmbeddedArtworkList &artworks)
{
    const QMutexLocker locker(&m_mutex);
    FakeTrack *track = trackLocked(specifier, QStringLiteral("/cArt"));
    if (const WriteResult refusal = refusalLocked(track, QString()); refusal != WriteResult::Written)
        return refusal;
    m_log.append(QStringLiteral("SetArtworks %1 %2").arg(specifier).arg(artworks.size()));
    track->covers = artworks;
    // The number follows the list and replaces whatever `addTrack` was given.
    track->artworks = int(artworks.size());
    return WriteResult::Written;
}

// There are two kinds of refusal: one for a missing track carries no fingerprints, while one for
// covers that differ from `expected` also returns those the track holds, so the caller can see
// what is there now.
ScriptingConnection::ArtworksWritten FakeScriptingConnection::setArtworksIf(const QString &specifier,
                                                                            const EmbeddedArtworkList &artworks,
                                                                            const CoverFingerprintList &expected)
{
    const QMutexLocker locker(&m_mutex);
    FakeTrack *track = trackLocked(specifier, QStringLiteral("/cArt"));
    if (const WriteResult refusal = refusalLocked(track, QString()); refusal != WriteResult::Written)
        return {refusal};
    // Compared and written under the fake's lock, as the file's lock would.
    if (const CoverFingerprintList held = CoverFingerprint::of(track->covers); held != expected)
        return {WriteResult::Refused, held};
    // Logged under a name of its own, so tests can tell a conditional write from a plain
    // `SetArtworks`.
    m_log.append(QStringLiteral("SetArtworksIf %1 %2").arg(specifier).arg(artworks.size()));
    track->covers = artworks;
    track->artworks = int(artworks.size());
    return {WriteResult::Written};
}

// The pointer leads into `m_tracks` and is good only while the caller keeps the lock.
FakeScriptingConnection::FakeTrack *FakeScriptingConnection::trackLocked(const QString &specifier,
                                                                         const QString &suffix)
{
    // Counted before any check, as a call that fails has made its trip too.
    ++m_roundTrips;
    if (!m_running || !specifier.endsWith(suffix))
        return nullptr;
    const auto parsed = ScriptingProtocol::parseSpecifier(specifier);
    // The suffix test alone would let a covers specifier through when a track is wanted, since
    // every text ends with an empty suffix. Comparing the kind rules that out.
    const auto kind = suffix.isEmpty() ? ScriptingProtocol::Specifier::Kind::Track : ScriptingProtocol::Specifier::Kind::Artworks;
    if (!parsed || parsed->kind != kind)
        return nullptr;
    const auto it = m_tracks.find(parsed->trackId);
    return it == m_tracks.end() ? nullptr : &*it;
}

// Says what would become of a write and changes nothing: `Written` means that the caller may go
// ahead. The running check comes first, so a missing track in a stopped application is `NoAnswer`,
// not `Refused`.
ScriptingConnection::WriteResult FakeScriptingConnection::refusalLocked(const FakeTrack *track,
                                                                        const QString &code) const
{
    if (!m_running)
        return WriteResult::NoAnswer;
    if (!track || m_refusedCodes.contains(code))
        return WriteResult::Refused;
    return WriteResult::Written;
}
