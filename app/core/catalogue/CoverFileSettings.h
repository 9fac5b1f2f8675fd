#pragma once

#include <QUrl>

#include <optional>

class Preferences;

//! Where and how an album's cover is saved as a file: "Artwork Target"
//! (none: covers are not saved) and "Overwrite Existing Files".
struct CoverFileSettings {
    std::optional<QUrl> folder;
    bool overwriteExistingFiles = false;

    static CoverFileSettings of(const Preferences &preferences);
};
