/*
 * Builds a track from one store answer. The list of required fields and the reading of the map
 * name the same ten fields, and a track is made only when all ten are there, so a Track built this
 * way has no field left unset.
 */
#include "Track.h"

#include "store/iTunesType.h"

using iTunesAPI::Field;

// Stops the build here if Track no longer offers what iTunesType demands.
static_assert(iTunesType<Track>);

Track::Track(quint64 id, QString name, QString censoredName, QString artistName, QDateTime releaseDate, qint64 trackNumber,
             qint64 trackCount, qint64 discNumber, qint64 discCount, QString genre)
    : m_id(id)
    , m_name(std::move(name))
    , m_censoredName(std::move(censoredName))
    , m_artistName(std::move(artistName))
    , m_releaseDate(std::move(releaseDate))
    , m_trackNumber(trackNumber)
    , m_trackCount(trackCount)
    , m_discNumber(discNumber)
    , m_discCount(discCount)
    , m_genre(std::move(genre))
{
}

const QList<Field> &Track::requiredFields()
{
    // Built once and kept for the life of the program, so the returned reference stays valid. A
    // field that fromFieldMap reads belongs in this list as well.
    static const QList<Field> fields{
        Field::TrackId,     Field::TrackName,  Field::TrackCensoredName, Field::ArtistName, Field::ReleaseDate,
        Field::TrackNumber, Field::TrackCount, Field::DiscNumber,        Field::DiscCount,  Field::PrimaryGenreName,
    };
    return fields;
}

std::shared_ptr<Track> Track::fromFieldMap(const iTunesAPI::FieldMap &map)
{
    const auto id = map.unsignedInteger(Field::TrackId);
    const auto name = map.text(Field::TrackName);
    const auto censoredName = map.text(Field::TrackCensoredName);
    const auto artistName = map.text(Field::ArtistName);
    const auto releaseDate = map.date(Field::ReleaseDate);
    const auto trackNumber = map.integer(Field::TrackNumber);
    const auto trackCount = map.integer(Field::TrackCount);
    const auto discNumber = map.integer(Field::DiscNumber);
    const auto discCount = map.integer(Field::DiscCount);
    const auto genre = map.text(Field::PrimaryGenreName);
    // This tests for presence, not for value: a disc number of 0 returned by the map is accepted,
    // while a single missing field rejects the whole track.
    if (!id || !name || !censoredName || !artistName || !releaseDate || !trackNumber || !trackCount || !discNumber || !discCount || !genre)
        return nullptr;
    return std::make_shared<Track>(*id, *name, *censoredName, *artistName, *releaseDate, *trackNumber, *trackCount, *discNumber,
                                   *discCount, *genre);
}
