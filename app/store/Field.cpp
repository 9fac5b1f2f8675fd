/*
 * Translates between the field enum and the key texts of the store's JSON. Both directions use one
 * table whose index is the enum's number, so the order of the entries is the mapping itself:
 * "trackId" stands at index 2 and belongs to the field with the value 2.
 */
#include "Field.h"

#include <array>

namespace iTunesAPI {

namespace {

// In declared order; when adding a field, also update FieldCount.
constexpr std::array<QLatin1StringView, FieldCount> rawValues{
    QLatin1StringView("wrapperType"),
    QLatin1StringView("kind"),
    QLatin1StringView("trackId"),
    QLatin1StringView("trackName"),
    QLatin1StringView("trackCensoredName"),
    QLatin1StringView("artistName"),
    QLatin1StringView("releaseDate"),
    QLatin1StringView("trackNumber"),
    QLatin1StringView("trackCount"),
    QLatin1StringView("discNumber"),
    QLatin1StringView("discCount"),
    QLatin1StringView("primaryGenreName"),
    QLatin1StringView("collectionId"),
    QLatin1StringView("collectionName"),
    QLatin1StringView("collectionCensoredName"),
    QLatin1StringView("collectionViewUrl"),
    QLatin1StringView("collectionArtistName"),
    QLatin1StringView("artworkUrl60"),
    QLatin1StringView("artworkUrl100"),
    QLatin1StringView("trackTimeMillis"),
};

}

// A value outside the table makes at() throw std::out_of_range instead of reading past the end.
QLatin1StringView rawValue(Field field)
{
    return rawValues.at(static_cast<size_t>(field));
}

// The match is exact, case included: "trackid" finds nothing, though "trackId" does.
std::optional<Field> fieldFromRawValue(QStringView rawValue)
{
    for (size_t i = 0; i < rawValues.size(); ++i) {
        if (rawValue == rawValues[i])
            return static_cast<Field>(i);
    }
    return std::nullopt;
}

}
