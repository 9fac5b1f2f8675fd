/*
 * Turns a library track's property map into the description that the pairing works with, folding
 * missing, empty and unusable values into unset optionals. Both entry points end in fromValues, so
 * tracks and plain maps follow the same rules.
 */
#include "LibraryTrackDescription.h"

#include "library/LibraryTrack.h"

namespace {

std::optional<QString> text(const QVariantMap &values, const QString &name)
{
    const QString value = values.value(name).toString();
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

std::optional<qint64> number(const QVariantMap &values, const QString &name)
{
    bool ok = false;
    // A value that does not convert clears ok, and 0 or less counts as unset: "7" gives 7, while
    // "0" and "A1" give nothing.
    const qint64 value = values.value(name).toLongLong(&ok);
    return ok && value > 0 ? std::optional<qint64>(value) : std::nullopt;
}

}

LibraryTrackDescription LibraryTrackDescription::fromValues(const QVariantMap &values)
{
    LibraryTrackDescription description;
    description.name = text(values, QStringLiteral("name"));
    description.artist = text(values, QStringLiteral("artist"));
    description.album = text(values, QStringLiteral("album"));
    description.albumArtist = text(values, QStringLiteral("albumArtist"));
    description.discNumber = number(values, QStringLiteral("discNumber"));
    description.trackNumber = number(values, QStringLiteral("trackNumber"));
    bool ok = false;
    // Read as a double here, since number would lose the fractions of a second.
    const double duration = values.value(QStringLiteral("duration")).toDouble(&ok);
    if (ok && duration > 0)
        description.duration = duration;
    description.location = text(values, QStringLiteral("location"));
    description.year = number(values, QStringLiteral("year"));
    return description;
}

LibraryTrackDescription LibraryTrackDescription::of(const LibraryTrack &track)
{
    return fromValues(track.knownValues().value_or(QVariantMap()));
}
