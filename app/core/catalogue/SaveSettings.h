#pragma once

#include "preferences/Preferences.h"

//! What saving store tracks into library tracks, and telling whether they
//! are saved, take from the settings. Read once when a save or a reload
//! begins, so that every track of it follows the same settings.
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

    static SaveSettings of(const Preferences &preferences);
};
