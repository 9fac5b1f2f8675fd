#pragma once

#include <QString>

#include <optional>
#include <string_view>

namespace iTunesAPI {

//! The keys of the store's answer entries that the program reads, in
//! declared order; the raw value is the JSON key.
enum class Field : int {
    WrapperType,
    Kind,
    TrackId,
    TrackName,
    TrackCensoredName,
    ArtistName,
    ReleaseDate,
    TrackNumber,
    TrackCount,
    DiscNumber,
    DiscCount,
    PrimaryGenreName,
    CollectionId,
    CollectionName,
    CollectionCensoredName,
    CollectionViewUrl,
    CollectionArtistName,
    ArtworkUrl60,
    ArtworkUrl100,
    TrackTimeMillis,
};

inline constexpr int FieldCount = 20;

QLatin1StringView rawValue(Field field);
//! The field whose raw value is exactly \a rawValue, letter case included.
std::optional<Field> fieldFromRawValue(QStringView rawValue);
//! The same for a key as the JSON reader gives it, in UTF-8.
std::optional<Field> fieldFromRawValue(std::string_view rawValue);

inline size_t qHash(Field field, size_t seed = 0) noexcept
{
    return seed ^ static_cast<size_t>(field);
}

}
