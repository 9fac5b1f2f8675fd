/*
 * Maps property names to four-character codes and passes reads and writes for one track to the
 * scripting connection. The track is addressed by a specifier built from its identity, and its
 * covers by that specifier with a suffix. Names without a code are sorted out here, before any
 * request, and the answers are then matched back to the names or positions the caller gave. No
 * property value is cached, so each read asks the application again.
 */
#include "iTunesTrack.h"

#include <algorithm>
#include <utility>

#include <QHash>

namespace {

const QString TrackPrefix = QStringLiteral("track/");
const QString ArtworksCode = QStringLiteral("cArt");

const QHash<QString, QString> &propertyCodes()
{
    // Each code may stand under one name only, since values() finds its way back from code to
    // name. Codes are exactly four characters long, so the trailing space in the one for "year"
    // belongs to it.
    static const QHash<QString, QString> codes = {
        {QStringLiteral("name"), QStringLiteral("pnam")},
        {QStringLiteral("artist"), QStringLiteral("pArt")},
        {QStringLiteral("album"), QStringLiteral("pAlb")},
        {QStringLiteral("albumArtist"), QStringLiteral("pAlA")},
        {QStringLiteral("composer"), QStringLiteral("pCmp")},
        {QStringLiteral("genre"), QStringLiteral("pGen")},
        {QStringLiteral("comment"), QStringLiteral("pCmt")},
        {QStringLiteral("sortName"), QStringLiteral("pSNm")},
        {QStringLiteral("sortArtist"), QStringLiteral("pSAr")},
        {QStringLiteral("sortAlbum"), QStringLiteral("pSAl")},
        {QStringLiteral("sortAlbumArtist"), QStringLiteral("pSAA")},
        {QStringLiteral("sortComposer"), QStringLiteral("pSCm")},
        {QStringLiteral("year"), QStringLiteral("pYr ")},
        {QStringLiteral("trackNumber"), QStringLiteral("pTrN")},
        {QStringLiteral("trackCount"), QStringLiteral("pTrC")},
        {QStringLiteral("discNumber"), QStringLiteral("pDsN")},
        {QStringLiteral("discCount"), QStringLiteral("pDsC")},
        // Read only: the media application refuses to write them.
        {QStringLiteral("duration"), QStringLiteral("pDur")},
        {QStringLiteral("location"), QStringLiteral("pLoc")},
    };
    return codes;
}

}

iTunesTrack::iTunesTrack(std::shared_ptr<ScriptingConnection> connection, quint64 persistentId)
    : m_connection(std::move(connection))
    , m_persistentId(persistentId)
{
}

std::optional<QVariant> iTunesTrack::value(const QString &propertyName) const
{
    const QString code = propertyCode(propertyName);
    // An unknown name ends here, without a request.
    if (code.isEmpty())
        return std::nullopt;
    return m_connection->get(specifier(m_persistentId), code);
}

QVariantMap iTunesTrack::values(const QStringList &propertyNames) const
{
    QStringList codes;
    QHash<QString, QString> namesByCode;
    for (const QString &name : propertyNames) {
        const QString code = propertyCode(name);
        // Drops unknown names and repeats: "name" given twice is asked for once.
        if (code.isEmpty() || namesByCode.contains(code))
            continue;
        codes.append(code);
        namesByCode.insert(code, name);
    }
    QVariantMap answer;
    if (codes.isEmpty())
        return answer;
    const auto byCode = m_connection->getProperties(specifier(m_persistentId), codes);
    if (!byCode)
        return answer;
    for (auto it = byCode->cbegin(); it != byCode->cend(); ++it) {
        // Codes that were not asked for are ignored, and a code missing from the reply leaves its
        // name out of the answer.
        const auto name = namesByCode.constFind(it.key());
        if (name != namesByCode.cend())
            answer.insert(*name, it.value());
    }
    return answer;
}

iTunesTrack::WriteResult iTunesTrack::setValue(const QString &propertyName, const QVariant &value) const
{
    // setValues() gives one result per pair, so first() has exactly one to take.
    return setValues({{propertyName, value}}).first();
}

// Sends only the pairs with a known name, then lines the results up with the full list. For
// "name", an unknown name and "year", two writes go out and the results are the first answer,
// Refused, the second answer.
QList<iTunesTrack::WriteResult> iTunesTrack::setValues(const QList<std::pair<QString, QVariant>> &values) const
{
    QList<ScriptingConnection::PropertyWrite> writes;
    for (const auto &[name, value] : values) {
        const QString code = propertyCode(name);
        if (!code.isEmpty())
            writes.append({code, value});
    }
    const QList<WriteResult> written = writes.isEmpty() ? QList<WriteResult>()
                                                        : m_connection->write(specifier(m_persistentId), writes);
    // Unknown names were never sent; they are refused in their places.
    QList<WriteResult> results;
    // Index into the answers; it advances only for names that were sent. Should the connection
    // give fewer results than writes, the rest count as NoAnswer.
    qsizetype next = 0;
    for (const auto &[name, value] : values)
        results.append(propertyCode(name).isEmpty() ? WriteResult::Refused : written.value(next++, WriteResult::NoAnswer));
    return results;
}

std::optional<int> iTunesTrack::artworkCount() const
{
    return m_connection->count(artworksSpecifier());
}

iTunesTrack::WriteResult iTunesTrack::removeAllArtworks() const
{
    return m_connection->deleteElements(artworksSpecifier());
}

QString iTunesTrack::propertyCode(const QString &propertyName)
{
    // QHash::value() gives an empty string for an absent key, which the other methods take as
    // "unknown name".
    return propertyCodes().value(propertyName);
}

QString iTunesTrack::specifier(quint64 persistentId)
{
    return TrackPrefix + QString::number(persistentId);
}

// Reverses specifier(): "track/42" gives 42, while "track/", "track/+42" and "track/42/cArt" give
// nothing.
std::optional<quint64> iTunesTrack::persistentId(const QString &specifier)
{
    if (!specifier.startsWith(TrackPrefix))
        return std::nullopt;
    const QStringView digits = QStringView(specifier).mid(TrackPrefix.size());
    // Decimal digits only: no sign, no spaces, no element suffix.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    // Digits alone may still be too large: 18446744073709551615 is the last number that fits, and
    // one more clears ok.
    const quint64 id = digits.toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

QString iTunesTrack::artworksSpecifier() const
{
    // For track 42 this is "track/42/cArt", the list that is both counted and deleted.
    return specifier(m_persistentId) + u'/' + ArtworksCode;
}
