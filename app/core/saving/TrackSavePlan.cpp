/*
 * Works out which tag values a save would write for one track under given settings. of() pairs
 * each tag with its behavior and resolved value, and writes() reduces that to raw keys and values
 * in the same order, leaving out ignored tags.
 */
#include "TrackSavePlan.h"

#include "catalogue/Album.h"
#include "saving/SaveSettings.h"
#include "catalogue/Track.h"

std::optional<TrackSavePlan> TrackSavePlan::of(const Track &track, const SaveSettings &settings)
{
    // The album's name and artist are read below, so a track without an album yields no plan.
    const std::shared_ptr<Album> album = track.album();
    if (!album)
        return std::nullopt;
    const TagSavingBehaviorMap &behaviors = settings.tagSavingBehaviors;
    const bool censored = settings.useCensoredNames;
    // Rows must follow TrackTag's order: the plan is filled by row, while SeveralIntoOneQuestion
    // looks its entries up by the enum's value.
    const std::array<std::pair<TrackTag, QVariant>, TrackTags::Count> values = {{
        {TrackTag::Name, censored ? track.censoredName() : track.name()},
        {TrackTag::Artist, track.artistName()},
        {TrackTag::Year, track.releaseYear()},
        {TrackTag::TrackNumber, track.trackNumber()},
        {TrackTag::TrackCount, track.trackCount()},
        {TrackTag::DiscNumber, track.discNumber()},
        {TrackTag::DiscCount, track.discCount()},
        {TrackTag::Genre, track.genre()},
        {TrackTag::AlbumName, censored ? album->censoredName() : album->name()},
        {TrackTag::AlbumArtist, album->artistName()},
        // The store has no values for the rest.
        {TrackTag::SortName, QVariant()},
        {TrackTag::SortArtist, QVariant()},
        {TrackTag::SortAlbumName, QVariant()},
        {TrackTag::SortAlbumArtist, QVariant()},
        {TrackTag::Composer, QVariant()},
        {TrackTag::SortComposer, QVariant()},
        {TrackTag::Comment, QVariant()},
    }};
    TrackSavePlan plan;
    plan.clearArtworks = settings.clearArtworks;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto &[tag, value] = values.at(i);
        const TagSavingBehavior behavior = behaviors.value(tag, TagSavingBehavior::Ignore);
        // An ignored tag and a saved one without a store value both get an invalid QVariant here,
        // so only the behavior tells them apart.
        plan.tags.at(i) = {tag, behavior, writtenValue(behavior, value).value_or(QVariant())};
    }
    return plan;
}

std::optional<QVariant> TrackSavePlan::writtenValue(TagSavingBehavior behavior, const QVariant &value)
{
    switch (behavior) {
    case TagSavingBehavior::Ignore:
        return std::nullopt;
    case TagSavingBehavior::Clear:
        // The empty text for every tag alike, number properties included.
        return QVariant(QStringLiteral(""));
    case TagSavingBehavior::Save:
        return value;
    }
    return std::nullopt;
}

QList<std::pair<QString, QVariant>> TrackSavePlan::writes() const
{
    QList<std::pair<QString, QVariant>> writes;
    for (const TagWrite &write : tags) {
        // Tests the behavior, not the value: a cleared tag is listed with the empty text, and a
        // saved one even when its value is invalid.
        if (write.behavior != TagSavingBehavior::Ignore)
            writes.append({TrackTags::rawValue(write.tag), write.value});
    }
    return writes;
}
