#pragma once

#include <QString>

#include <array>
#include <optional>

//! The seventeen library-track properties that saving can write, in declared
//! order. Reached as Track::Tag. The raw value is at once the library's
//! property name, the key saving writes under and the key of the stored
//! per-tag map of saving behaviours.
enum class TrackTag : int {
    Name,
    Artist,
    Year,
    TrackNumber,
    TrackCount,
    DiscNumber,
    DiscCount,
    Genre,
    AlbumName,
    AlbumArtist,
    SortName,
    SortArtist,
    SortAlbumName,
    SortAlbumArtist,
    Composer,
    SortComposer,
    Comment,
};

namespace TrackTags {

inline constexpr int Count = 17;

QString rawValue(TrackTag tag);
//! Exact, case-sensitive comparison with the raw values; anything else gives none.
std::optional<TrackTag> fromRawValue(const QString &rawValue);
const std::array<TrackTag, Count> &allTags();
//! True for the ten tags that the store supplies a value for.
bool isSaveSupported(TrackTag tag);
//! False for the five number properties.
bool isClearSupported(TrackTag tag);
//! The display name, from the string table under "Tag: " + raw value.
QString localizedName(TrackTag tag);

}

inline size_t qHash(TrackTag tag, size_t seed = 0) noexcept
{
    return seed ^ static_cast<size_t>(tag);
}
