/*
 * Copies the store preferences into one value, in its fields' declaration order.
 */
#include "StoreSettings.h"

#include "preferences/Preferences.h"

StoreSettings StoreSettings::of(const Preferences &preferences)
{
    return {preferences.storeHost(), preferences.iTunesStore(), preferences.useEnglishTags(), preferences.numberOfSearchResults()};
}
