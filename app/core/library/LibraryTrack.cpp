/*
 * Reads and writes one library track by property name, translating names to codes for the request
 * and codes back to names in the answer. knownValues() uses only what LibraryState has stored; the
 * other reads and the writes go to the connection and bypass that store. Each object given a state
 * counts itself there for as long as it lives. beginSetValues() splits a save into sending and
 * waiting, and setValue() does both at once.
 */
#include "LibraryTrack.h"

#include <utility>

#include <QHash>

#include "ScriptingProtocol.h"
#include "library/LibraryState.h"

namespace {

//! Unknown names are missing; so are the read-only properties, which cannot be written.
QString writableCode(const QString &propertyName)
{
    const ScriptingProtocol::Property *property = ScriptingProtocol::propertyForName(propertyName);
    return property && property->writable ? property->code : QString();
}

}

LibraryTrack::LibraryTrack(std::shared_ptr<ScriptingConnection> connection, std::shared_ptr<LibraryState> state,
                         quint64 persistentId)
    : m_connection(std::move(connection))
    , m_state(std::move(state))
    , m_persistentId(persistentId)
{
    // Both members are const, so the destructor releases exactly the track that was retained here,
    // on the same state.
    if (m_state)
        m_state->retain(m_persistentId);
}

LibraryTrack::~LibraryTrack()
{
    if (m_state)
        m_state->release(m_persistentId);
}

std::optional<QVariantMap> LibraryTrack::knownValues() const
{
    if (!m_state)
        return std::nullopt;
    const std::optional<QVariantMap> byCode = m_state->values(m_persistentId);
    if (!byCode)
        return std::nullopt;
    QVariantMap byName;
    for (auto it = byCode->cbegin(); it != byCode->cend(); ++it) {
        if (const ScriptingProtocol::Property *property = ScriptingProtocol::propertyForCode(it.key()))
            byName.insert(property->name, it.value());
    }
    return byName;
}

QVariantMap LibraryTrack::values(const QStringList &propertyNames) const
{
    QStringList codes;
    QHash<QString, QString> namesByCode;
    for (const QString &name : propertyNames) {
        const QString code = propertyCode(name);
        // A name repeated in the list is asked for once, and an unknown one is skipped. If nothing
        // is left, no request is made.
        if (code.isEmpty() || namesByCode.contains(code))
            continue;
        codes.append(code);
        namesByCode.insert(code, name);
    }
    QVariantMap answer;
    if (codes.isEmpty())
        return answer;
    const auto byCode = m_connection->getProperties(ScriptingProtocol::trackSpecifier(m_persistentId), codes);
    if (!byCode)
        return answer;
    for (auto it = byCode->cbegin(); it != byCode->cend(); ++it) {
        const auto name = namesByCode.constFind(it.key());
        if (name != namesByCode.cend())
            answer.insert(*name, it.value());
    }
    return answer;
}

LibraryTrack::WriteResult LibraryTrack::setValue(const QString &propertyName, const QVariant &value) const
{
    const LibraryWriteResult result = beginSetValues({{propertyName, value}})();
    // Tested first: without an answer the refusals may be empty, which would otherwise pass for
    // Written.
    if (!result.answered)
        return WriteResult::NoAnswer;
    return result.refused.isEmpty() ? WriteResult::Written : WriteResult::Refused;
}

LibraryTrack::PendingSave LibraryTrack::beginSetValues(const QList<std::pair<QString, QVariant>> &values) const
{
    LibraryWriteResult unsent{m_persistentId, true, {}};
    QVariantMap written;
    QStringList unset;
    QHash<QString, QString> namesByCode;
    for (const auto &[name, value] : values) {
        const QString code = writableCode(name);
        if (code.isEmpty()) {
            //: A property name that the media library does not have, refused without asking it
            unsent.refused.insert(name, ScriptingConnection::tr("The media library has no such property."));
            continue;
        }
        namesByCode.insert(code, name);
        // A later value of a name replaces an earlier one, as separate writes would.
        written.remove(code);
        unset.removeAll(code);
        // A code ends up in written or in unset, not in both: "year" given as 1990 and then as an
        // invalid value has been taken out of written above and goes into unset alone.
        if (value.isValid())
            written.insert(code, value);
        else
            unset.append(code);
    }
    ScriptingConnection::PendingWrite pending;
    // If every name was refused, pending stays empty and the returned call gives just those
    // refusals, without a request.
    if (!namesByCode.isEmpty())
        pending = m_connection->setProperties(ScriptingProtocol::trackSpecifier(m_persistentId), written, unset);
    // Captures copies and not this track, so the call does not need the LibraryTrack to be alive
    // still.
    return [pending = std::move(pending), unsent, namesByCode] {
        LibraryWriteResult result = unsent;
        if (pending) {
            const ScriptingConnection::PropertiesWritten answer = pending();
            result.answered = answer.answered;
            result.mayHaveBeenWritten = answer.reachedTheApplication;
            // Refusals come back by code and join those of the unknown names; a code without a
            // name in the map is reported under the code itself.
            for (auto it = answer.refused.cbegin(); it != answer.refused.cend(); ++it)
                result.refused.insert(namesByCode.value(it.key(), it.key()), it.value());
        }
        return result;
    };
}

// Like the other artwork calls, this goes straight to the connection and neither reads nor updates
// the library state.
std::optional<int> LibraryTrack::artworkCount() const
{
    return m_connection->count(ScriptingProtocol::artworksSpecifier(m_persistentId));
}

LibraryTrack::WriteResult LibraryTrack::removeAllArtworks() const
{
    return m_connection->deleteElements(ScriptingProtocol::artworksSpecifier(m_persistentId));
}

std::optional<EmbeddedArtworkList> LibraryTrack::artworks() const
{
    return m_connection->getArtworks(ScriptingProtocol::artworksSpecifier(m_persistentId));
}

LibraryTrack::WriteResult LibraryTrack::setArtworks(const EmbeddedArtworkList &artworks) const
{
    return m_connection->setArtworks(ScriptingProtocol::artworksSpecifier(m_persistentId), artworks);
}

// Read-only properties have their code here too, since values() may ask for them; writes go
// through writableCode() instead.
QString LibraryTrack::propertyCode(const QString &propertyName)
{
    const ScriptingProtocol::Property *property = ScriptingProtocol::propertyForName(propertyName);
    return property ? property->code : QString();
}
