#pragma once

#include "preferences/Preferences.h"
#include "saving/CoverFileSettings.h"


//! Everything a save takes from the settings, and what telling whether
//! tracks are saved takes. Read once, on the window's thread, when a save or
//! a reload begins, so that every track of it follows the same settings
//! whatever the preferences window does meanwhile; a save's worker never
//! reads the preferences.
struct SaveSettings {
    //! "Tag Saving Behaviors": a tag the map lacks is ignored.
    TagSavingBehaviorMap tagSavingBehaviors;
    //! "Use Censored Names": the censored names are written and compared.
    bool useCensoredNames = false;
    //! "Case Sensitive": how the names are compared.
    bool caseSensitive = false;
    //! "Embed Artwork": the album's cover goes into each file.
    bool embedArtwork = false;
    //! "Clear Artworks": the covers a file holds are deleted first.
    bool clearArtworks = false;
    //! "Largest Embedded Artwork Size": the embedded cover's largest width and height.
    int largestEmbeddedArtworkSize = 0;
    //! "Save Artwork": the albums' covers are saved as files after the tags.
    bool saveArtwork = false;
    //! Where those files go.
    CoverFileSettings coverFiles;
    //! "Remove Saved Items": the written tracks leave the window.
    bool removeSavedItems = false;
    //! "Keep Saved Albums": an album all of whose tracks were written stays.
    bool keepSavedAlbums = false;

    static SaveSettings of(const Preferences &preferences);
};
