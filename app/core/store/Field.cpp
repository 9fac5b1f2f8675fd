#include "Field.h"

#include <algorithm>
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

QLatin1StringView rawValue(Field field)
{
    return rawValues.at(static_cast<size_t>(field));
}

std::optional<Field> fieldFromRawValue(QStringView rawValue)
{
    // The keys are ASCII and hold no '?', so the characters that Latin-1
    // lacks (made '?') or writes as other bytes cannot make a key match.
    const QByteArray latin1 = rawValue.toLatin1();
    return fieldFromRawValue(std::string_view(latin1.constData(), size_t(latin1.size())));
}

std::optional<Field> fieldFromRawValue(std::string_view rawValue)
{
    // Every key of every answer entry comes here: only the fields of the
    // key's length (three at most) are compared. A field longer than
    // `longest` or one too many of a length stops the table compiling.
    constexpr size_t longest = 22;
    constexpr size_t perLength = 3;
    static constexpr auto byLength = [] {
        std::array<std::array<int, perLength>, longest + 1> table{};
        for (auto &fields : table)
            fields.fill(-1);
        for (size_t i = 0; i < rawValues.size(); ++i) {
            auto &fields = table.at(size_t(rawValues[i].size()));
            *std::find(fields.begin(), fields.end(), -1) = int(i);
        }
        return table;
    }();
    if (rawValue.size() > longest)
        return std::nullopt;
    for (const int i : byLength[rawValue.size()]) {
        if (i < 0)
            break;
        if (rawValue == std::string_view(rawValues[size_t(i)].data(), size_t(rawValues[size_t(i)].size())))
            return static_cast<Field>(i);
    }
    return std::nullopt;
}

}
