#pragma once

#include "platform/UrlSession.h"

#include <functional>
#include <memory>

class MediaLibrary;
class Preferences;
class QObject;
class StoreClient;
struct StoreSettings;

//! What the window works with, made once by the program (or by a test, with
//! fakes) and handed down to the window and its collaborators, which never
//! reach for shared instances themselves.
struct WindowServices {
    Preferences &preferences;
    //! The library the tracks come from and are saved into.
    std::shared_ptr<MediaLibrary> library;
    //! Where searches and album lookups go.
    std::shared_ptr<StoreClient> store;
    //! Where the search results' songs are looked up in the background, to
    //! tell albums apart: within the service's request budget. None looks
    //! nothing up.
    std::shared_ptr<StoreClient> songStore = nullptr;
    //! Makes, on the thread that calls it, a store client for matching many
    //! albums with fixed \a settings: the same store as \a store, its answers
    //! kept on disk. None: the window cannot match.
    using MatchingStore = std::function<std::unique_ptr<StoreClient>(const StoreSettings &settings)>;
    MatchingStore matchingStore = {};

    //! The services of the program: the store that the settings of
    //! \a preferences name, reached through a session with \a configuration
    //! (the songs' lookups through a polite one, PoliteStoreSession),
    //! whose certificates the settings name are trusted while \a context lives.
    static WindowServices forStoreOfSettings(Preferences &preferences, std::shared_ptr<MediaLibrary> library, QObject &context,
                                             const UrlSession::Configuration &configuration = UrlSession::Configuration());
};
