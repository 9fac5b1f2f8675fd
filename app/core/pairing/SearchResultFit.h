#pragma once

#include "pairing/LibraryTrackDescription.h"

#include <QList>

class SearchResult;

//! How well a search result fits library tracks, judged only from what the
//! search answer gives (the album's name, its artist and its track count),
//! so that finding the album costs no further request.
//!
//! A track fits when its album tag agrees with the album's name, its artist
//! or album artist tag agrees with the album's artist, and its track number
//! is within the album's track count; an unknown tag neither agrees nor
//! contradicts, but a track needs one of the names to agree. Names agree as
//! the pairing compares titles, and an artist also where the one names the
//! other among others ("Mira Sol & Dana Ferro").
//! Pure: reads nothing but its arguments.
struct SearchResultFit {
    //! The tracks with an album, artist or album artist tag; the others say nothing.
    qsizetype judged = 0;
    //! Of those, the ones that fit; never more than the album's track count.
    qsizetype fitting = 0;

    static SearchResultFit of(const QList<LibraryTrackDescription> &tracks, const SearchResult &result);
};
