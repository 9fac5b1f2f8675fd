#pragma once

#include <QString>

class Preferences;

//! What the store's requests take from the settings, read when a request
//! is made so that a changed setting holds for the next one.
struct StoreSettings {
    //! "Store Host": host and port of the service.
    QString host;
    //! "iTunes Store": the country code.
    QString country;
    //! "Use English Tags": asks for the English names.
    bool useEnglishTags = false;
    //! "Number of Search Results": what a search asks for.
    qint64 numberOfSearchResults = 0;

    static StoreSettings of(const Preferences &preferences);
};
