#pragma once

#include <QString>

#include <optional>

class Album;
class Track;
struct SaveSettings;

//! Whether the library tracks paired with a store track already carry the
//! store's values, from what the library state knows; never asks the
//! library. A row shows it, and a window asks it before closing.
namespace SaveComparison {

struct TrackState
{
    //! Nothing while some paired library track's values are not known yet.
    std::optional<bool> saved = true;
    //! The name of the paired library track when exactly one is paired (a row shows both).
    std::optional<QString> pairedName;
};

//! False for a track when its album is gone or a library property has
//! another type than the store's value; true for a track without pairs.
TrackState trackState(const Track &track, const SaveSettings &settings);
//! trackState(), a value not known yet counting as not saved.
bool isSaved(const Track &track, const SaveSettings &settings);
//! True when every track is saved, and for an album without tracks.
bool isSaved(const Album &album, const SaveSettings &settings);
//! Whether \a libraryName is the track's plain name, compared as
//! trackState() compares names: composed and decomposed forms alike, case
//! as \a settings say.
bool hasName(const Track &track, const QString &libraryName, const SaveSettings &settings);

}
