#pragma once

#include "library/MediaLibrary.h"
#include "mainwindow/WindowServices.h"

//! What a window under test works with, handed in as the program hands in
//! its own: \a preferences, the library the test has made the shared one (a
//! fake, or a stand-in on the bus) and the store that the settings name.
inline WindowServices windowServices(Preferences &preferences, QObject &context,
                                     const UrlSession::Configuration &configuration = UrlSession::Configuration())
{
    return WindowServices::forStoreOfSettings(preferences, MediaLibrary::sharedApplication(), context, configuration);
}
