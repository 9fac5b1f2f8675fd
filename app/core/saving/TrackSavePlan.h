#pragma once

#include "catalogue/TrackTag.h"
#include "preferences/TagSavingBehavior.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>
#include <utility>

class Track;
struct SaveSettings;

//! What saving a store track does to each library track paired with it:
//! every tag with its saving behaviour and the value written, and whether
//! the covers are deleted. Saving sends it; the changes pane shows it, so the
//! two can never tell different stories.
struct TrackSavePlan
{
    struct TagWrite
    {
        TrackTag tag = TrackTag::Name;
        TagSavingBehavior behavior = TagSavingBehavior::Ignore;
        //! What the library receives; invalid is no value. Unused for Ignore.
        QVariant value;
    };

    //! In Track::Tag order.
    std::array<TagWrite, TrackTags::Count> tags;
    bool clearArtworks = false;

    //! The plan by \a settings; nothing when the track's album is gone,
    //! since two of the tags are the album's.
    static std::optional<TrackSavePlan> of(const Track &track, const SaveSettings &settings);
    //! What a behaviour writes for the store's \a value: that value, the
    //! empty text, or nothing at all.
    static std::optional<QVariant> writtenValue(TagSavingBehavior behavior, const QVariant &value);

    //! The properties to send, by name, the ignored ones left out.
    QList<std::pair<QString, QVariant>> writes() const;
};
