/*
 * Copies the preferences a save needs into one value, in the struct's member order.
 */
#include "SaveSettings.h"

SaveSettings SaveSettings::of(const Preferences &preferences)
{
    return {preferences.tagSavingBehaviors(), preferences.useCensoredNames(), preferences.caseSensitive(),
            preferences.embedArtwork(), preferences.clearArtworks(), int(preferences.largestEmbeddedArtworkSize())};
}
