/*
 * Copies the preferences a save needs into one plain value.
 */
#include "SaveSettings.h"

#include "preferences/Preferences.h"

SaveSettings SaveSettings::of(const Preferences &preferences)
{
    // Filled by position, so the order must match the struct's fields: two swapped bools would
    // still compile.
    return {preferences.tagSavingBehaviors(), preferences.useCensoredNames(),      preferences.caseSensitive(),
            preferences.embedArtwork(),       preferences.clearArtworks(),         int(preferences.largestEmbeddedArtworkSize()),
            preferences.saveArtwork(),        CoverFileSettings::of(preferences),  preferences.removeSavedItems(),
            preferences.keepSavedAlbums()};
}
