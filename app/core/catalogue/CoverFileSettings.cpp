/*
 * Gathers the cover file settings from the preferences at one moment.
 */
#include "CoverFileSettings.h"

#include "preferences/Preferences.h"

CoverFileSettings CoverFileSettings::of(const Preferences &preferences)
{
    return {preferences.artworkTarget(), preferences.overwriteExistingFiles()};
}
