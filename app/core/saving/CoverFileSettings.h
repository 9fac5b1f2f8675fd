#pragma once

#include <QUrl>

#include <optional>

#include "catalogue/Artwork.h"
#include "platform/Error.h"

class Album;
class CoverFileClaims;
class Preferences;
class SaveJournal;

//! Where and how an album's cover is saved as a file: "Artwork Target"
//! (none: covers are not saved) and "Overwrite Existing Files".
struct CoverFileSettings {
    std::optional<QUrl> folder;
    bool overwriteExistingFiles = false;

    static CoverFileSettings of(const Preferences &preferences);

    //! Saves \a album's cover into the folder under the album's name (never
    //! the censored one), once \a claims has let the album take that name.
    //! Nothing happens when no folder is set. With \a journal, the file is
    //! named in it, with what it replaces, before it is written, so that
    //! Undo Save takes it back whenever the save ends; a file the journal
    //! cannot note is not written. The one way a save writes cover files, in
    //! the window and on the command line.
    ErrorPtr saveCover(const Album &album, CoverFileClaims &claims, SaveJournal *journal = nullptr) const;
};
