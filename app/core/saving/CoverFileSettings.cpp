#include "CoverFileSettings.h"

#include "catalogue/Album.h"
#include "catalogue/Artwork.h"
#include "preferences/Preferences.h"

CoverFileSettings CoverFileSettings::of(const Preferences &preferences)
{
    return {preferences.artworkTarget(), preferences.overwriteExistingFiles()};
}

ErrorPtr CoverFileSettings::saveCover(const Album &album, Artwork::SavedFile *saved) const
{
    if (!folder)
        return nullptr;
    return album.artwork()->saveToURL(*folder, album.name(), overwriteExistingFiles, saved);
}
