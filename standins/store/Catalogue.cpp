/*
 * Turns catalogue JSON into albums and tracks and builds two hash indexes for finding them by id.
 * fromFile only reads the bytes and puts the path in front of errors; fromJson does the checking.
 * It wraps each JSON object in a FieldReader, reads the fields in one go and looks at the
 * collected error once afterwards. The first problem ends the load, so a returned catalogue is
 * complete and its ids are unique. The indexes hold list positions, which stay right because the
 * lists are not changed after loading.
 */
#include "Catalogue.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// Reads the catalogue's fields and remembers the first that is missing or of
// the wrong type, so the error names it.
class FieldReader
{
public:
    // The text in where opens the error message, as in "album 3, track 2: "trackId" must be ...".
    FieldReader(const QJsonObject &object, QString where)
        : m_object(object)
        , m_where(std::move(where))
    {
    }

    // An optional field may be left out, which gives an empty string, but if present it must be a
    // string: even a JSON null is then an error.
    QString text(const char *key, bool required = true)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isString())
            return value.toString();
        if (required || !value.isUndefined())
            fail(key, "a text");
        return {};
    }

    // JSON numbers arrive as doubles, so a whole number is recognised by converting to qint64 and
    // back: 3.5 becomes 3 and no longer matches. A missing or non-numeric value fails the isDouble
    // test. The 0 returned then is a filler, so callers must check error() before using it.
    qint64 number(const char *key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        const double number = value.toDouble(-1);
        if (!value.isDouble() || number < 0 || number != double(qint64(number))) {
            fail(key, "a whole number of at least 0");
            return 0;
        }
        return qint64(number);
    }

    // A missing object is accepted and read as an empty one, so optional fields looked up in it
    // simply come out empty.
    QJsonObject object(const char *key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isObject())
            fail(key, "an object");
        return value.toObject();
    }

    QJsonArray array(const char *key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (!value.isArray())
            fail(key, "an array");
        return value.toArray();
    }

    // Later failures are ignored, so one broken object reports its first bad field in reading
    // order.
    void fail(const char *key, const char *expected)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1: \"%2\" must be %3").arg(m_where, QLatin1String(key), QLatin1String(expected));
    }

    const QString &error() const { return m_error; }

private:
    QJsonObject m_object;
    QString m_where;
    QString m_error;
};

// Callers may pass a null errorMessage when they don't want the reason.
bool fail(QString *errorMessage, const QString &message)
{
    if (errorMessage)
        *errorMessage = message;
    return false;
}

} // namespace

std::optional<Catalogue> Catalogue::fromFile(const QString &path, QString *errorMessage)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(errorMessage, QStringLiteral("%1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    // The parser's message goes into a local first, so that the path can be put in front: "path:
    // album 3: ...".
    QString message;
    std::optional<Catalogue> catalogue = fromJson(file.readAll(), &message);
    if (!catalogue)
        fail(errorMessage, QStringLiteral("%1: %2").arg(path, message));
    return catalogue;
}

std::optional<Catalogue> Catalogue::fromJson(const QByteArray &json, QString *errorMessage)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        fail(errorMessage, QStringLiteral("not JSON at offset %1: %2").arg(parseError.offset).arg(parseError.errorString()));
        return std::nullopt;
    }
    // If the document is an array, object() gives an empty object, so the error reported is the
    // missing "albums" array.
    FieldReader top(document.object(), QStringLiteral("top level"));
    const QJsonArray albums = top.array("albums");
    if (!top.error().isEmpty()) {
        fail(errorMessage, top.error());
        return std::nullopt;
    }

    Catalogue catalogue;
    catalogue.m_albums.reserve(albums.size());
    for (qsizetype a = 0; a < albums.size(); ++a) {
        // An element that isn't an object becomes an empty one and fails at its first required
        // field, collectionId. Positions in messages count from 1, so index 0 is "album 1".
        FieldReader reader(albums.at(a).toObject(), QStringLiteral("album %1").arg(a + 1));
        CatalogueAlbum album;
        album.collectionId = reader.number("collectionId");
        album.artistId = reader.number("artistId");
        album.collectionName = reader.text("collectionName");
        album.collectionCensoredName = reader.text("collectionCensoredName");
        album.artistName = reader.text("artistName");
        album.collectionArtistName = reader.text("collectionArtistName", false);
        album.releaseDate = reader.text("releaseDate");
        album.primaryGenreName = reader.text("primaryGenreName");
        album.country = reader.text("country");
        album.collectionExplicitness = reader.text("collectionExplicitness");
        album.copyright = reader.text("copyright");
        FieldReader english(reader.object("english"), QStringLiteral("album %1, english").arg(a + 1));
        album.englishCollectionName = english.text("collectionName", false);
        album.englishArtistName = english.text("artistName", false);
        const QJsonArray tracks = reader.array("tracks");
        // None of the values read above may be trusted before this check. The album's own error is
        // reported ahead of one in its "english" object.
        if (!reader.error().isEmpty() || !english.error().isEmpty()) {
            fail(errorMessage, reader.error().isEmpty() ? english.error() : reader.error());
            return std::nullopt;
        }
        // Served exactly as written, so it must already have the service's form.
        static const QRegularExpression dateForm(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"));
        // Both tests are needed: the pattern fixes the exact layout, and the parse refuses
        // impossible dates such as 2005-02-30T08:00:00Z, which fit the pattern.
        if (!dateForm.match(album.releaseDate).hasMatch() || !QDateTime::fromString(album.releaseDate, Qt::ISODate).isValid()) {
            fail(errorMessage, QStringLiteral("album %1: \"releaseDate\" is not a date like 2005-03-01T08:00:00Z").arg(a + 1));
            return std::nullopt;
        }
        if (catalogue.m_albumIndex.contains(album.collectionId)) {
            fail(errorMessage, QStringLiteral("album %1: collectionId %2 is used twice").arg(a + 1).arg(album.collectionId));
            return std::nullopt;
        }

        for (qsizetype t = 0; t < tracks.size(); ++t) {
            const QString where = QStringLiteral("album %1, track %2").arg(a + 1).arg(t + 1);
            FieldReader trackReader(tracks.at(t).toObject(), where);
            CatalogueTrack track;
            track.trackId = trackReader.number("trackId");
            track.discNumber = trackReader.number("discNumber");
            track.discCount = trackReader.number("discCount");
            track.trackNumber = trackReader.number("trackNumber");
            track.trackCount = trackReader.number("trackCount");
            track.trackName = trackReader.text("trackName");
            track.trackCensoredName = trackReader.text("trackCensoredName");
            track.artistName = trackReader.text("artistName");
            track.trackExplicitness = trackReader.text("trackExplicitness");
            track.trackTimeMillis = trackReader.number("trackTimeMillis");
            FieldReader trackEnglish(trackReader.object("english"), where + QStringLiteral(", english"));
            track.englishTrackName = trackEnglish.text("trackName", false);
            if (!trackReader.error().isEmpty() || !trackEnglish.error().isEmpty()) {
                fail(errorMessage, trackReader.error().isEmpty() ? trackEnglish.error() : trackReader.error());
                return std::nullopt;
            }
            // Track ids must be unique across the whole catalogue, not just within their album,
            // because m_trackIndex is one flat table.
            if (catalogue.m_trackIndex.contains(track.trackId)) {
                fail(errorMessage, QStringLiteral("%1: trackId %2 is used twice").arg(where).arg(track.trackId));
                return std::nullopt;
            }
            // The pair (a, t) is the track's final position: an element is either appended or ends
            // the load, so list positions match the JSON array's. The third track of the first
            // album is stored as {0, 2}.
            catalogue.m_trackIndex.insert(track.trackId, {a, t});
            album.tracks.append(std::move(track));
        }
        catalogue.m_albumIndex.insert(album.collectionId, a);
        catalogue.m_albums.append(std::move(album));
    }
    return catalogue;
}

// The pointer leads into m_albums, so it must not be used after the catalogue is gone. An unknown
// id gives null.
const CatalogueAlbum *Catalogue::albumWithId(qint64 collectionId) const
{
    const auto found = m_albumIndex.constFind(collectionId);
    return found == m_albumIndex.constEnd() ? nullptr : &m_albums.at(*found);
}

// Gives the album and an index rather than a track pointer, so a caller can reach the album's
// fields too. The album pointer has the same lifetime limit as that of albumWithId.
std::optional<std::pair<const CatalogueAlbum *, qsizetype>> Catalogue::trackWithId(qint64 trackId) const
{
    const auto found = m_trackIndex.constFind(trackId);
    if (found == m_trackIndex.constEnd())
        return std::nullopt;
    return std::pair{&m_albums.at(found->first), found->second};
}
