#pragma once

#include <QUrl>

#include <optional>

#include "catalogue/Artwork.h"
#include "platform/Error.h"

class Album;
class Preferences;

//! Where and how an album's cover is saved as a file: "Artwork Target"
//! (none: covers are not saved) and "Overwrite Existing Files".
struct CoverFileSettings {
    std::optional<QUrl> folder;
    bool overwriteExistingFiles = false;

    static CoverFileSettings of(const Preferences &preferences);

    //! Saves \a album's cover into the folder under the album's name (never
    //! the censored one). Nothing happens when no folder is set. \a saved:
    //! see Artwork::saveToURL().
    ErrorPtr saveCover(const Album &album, Artwork::SavedFile *saved = nullptr) const;
};
