/*
 * Moves the catalogue values into the track's constant members and derives the release year from
 * the stored date.
 */
#include "Track.h"

#include <utility>

Track::Track(quint64 id, QString name, QString censoredName, QString artistName, QDateTime releaseDate, qint64 trackNumber,
             qint64 trackCount, qint64 discNumber, qint64 discCount, QString genre, std::optional<qint64> timeMillis)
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
    , m_timeMillis(timeMillis)
{
}

int Track::releaseYear() const
{
    // The zone can change the year: 2020-12-31 23:30 UTC is already 2021 at UTC+1. An invalid date
    // gives 0.
    return m_releaseDate.toLocalTime().date().year();
}

