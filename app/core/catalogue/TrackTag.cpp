/*
 * Translates tags to and from text by using the enum's number as the index into one table, and
 * decides from the same enum which tags can be saved or cleared. The enum, Count and the table
 * must change together.
 */
#include "TrackTag.h"

#include <QCoreApplication>

namespace TrackTags {

// Same order as the enum. Too few entries would still compile and leave null pointers at the end.
static constexpr std::array<const char *, Count> RawValues = {
    "name", "artist", "year", "trackNumber", "trackCount", "discNumber", "discCount",
    "genre", "album", "albumArtist", "sortName", "sortArtist", "sortAlbum",
    "sortAlbumArtist", "composer", "sortComposer", "comment",
};

QString rawValue(TrackTag tag)
{
    return QString::fromLatin1(RawValues.at(static_cast<size_t>(tag)));
}

std::optional<TrackTag> fromRawValue(const QString &rawValue)
{
    for (size_t i = 0; i < RawValues.size(); ++i) {
        if (rawValue == QLatin1String(RawValues[i]))
            return static_cast<TrackTag>(i);
    }
    return std::nullopt;
}

const std::array<TrackTag, Count> &allTags()
{
    static const std::array<TrackTag, Count> tags = [] {
        std::array<TrackTag, Count> all{};
        for (int i = 0; i < Count; ++i)
            all[size_t(i)] = static_cast<TrackTag>(i);
        return all;
    }();
    return tags;
}

bool isSaveSupported(TrackTag tag)
{
    // Rests on the enum's order: Name (0) to AlbumArtist (9) pass, Composer (14) does not. A tag
    // inserted before AlbumArtist would pass too.
    return static_cast<int>(tag) <= static_cast<int>(TrackTag::AlbumArtist);
}

bool isClearSupported(TrackTag tag)
{
    switch (tag) {
    case TrackTag::Year:
    case TrackTag::TrackNumber:
    case TrackTag::TrackCount:
    case TrackTag::DiscNumber:
    case TrackTag::DiscCount:
        return false;
    default:
        return true;
    }
}

QString localizedName(TrackTag tag)
{
    // TrackNumber gives "Tag: trackNumber", which is also what is shown when no translation is
    // found.
    const QByteArray key = QByteArrayLiteral("Tag: ") + RawValues.at(static_cast<size_t>(tag));
    // The keys are built at run time; lupdate cannot see them, so the English
    // table lists all seventeen by hand in the "TrackTag" context.
    return QCoreApplication::translate("TrackTag", key.constData());
}

}
