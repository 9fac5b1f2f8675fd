/*
 * Gathers the saving rules and the artwork choice into one value.
 */
#include "RowSettings.h"

#include "preferences/Preferences.h"

RowSettings RowSettings::of(const Preferences &preferences)
{
    return {SaveSettings::of(preferences), preferences.useLowResolutionArtwork()};
}
