#pragma once

#include "saving/SaveSettings.h"

class Preferences;

//! What the rows take from the settings, read once per reload and handed to
//! each row as it is set up, so that the rows never read the preferences.
struct RowSettings {
    //! How names are shown and compared, and what counts as saved.
    SaveSettings saving;
    //! "Use Low Resolution Artwork": which size of cover the rows load.
    bool useLowResolutionArtwork = false;

    static RowSettings of(const Preferences &preferences);
};
