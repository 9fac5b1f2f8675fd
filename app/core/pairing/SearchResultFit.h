#pragma once

#include "pairing/LibraryTrackDescription.h"

#include <QList>

class Album;
class SearchResult;

//! How well a search result fits library tracks: from what the search
//! answer gives (the album's name, its artist, its track count and year),
//! so that finding the album costs no further request, or, once they are
//! known, from the album's songs, which tell apart what the answer cannot.
//!
//! By the answer, a track fits when its album tag agrees with the album's
//! name, its artist or album artist tag agrees with the album's artist, its
//! track number is within the album's track count and its year is within a
//! year of the release; an unknown tag neither agrees nor contradicts, but
//! a track needs one of the names to agree. Names agree as the pairing
//! compares titles, and an artist also where the one names the other among
//! others ("Mira Sol & Dana Ferro").
//! Pure: reads nothing but its arguments.
struct SearchResultFit {
    //! The tracks with an album, artist or album artist tag; the others say nothing.
    qsizetype judged = 0;
    //! Of those, the ones that fit; never more than the album's track count.
    qsizetype fitting = 0;

    static SearchResultFit of(const QList<LibraryTrackDescription> &tracks, const SearchResult &result);
    //! By the songs of the looked-up \a album: every track is judged, and
    //! those fit that the pairing places by their title or their length
    //! (numbers alone fit any album of enough songs).
    static SearchResultFit ofSongs(const QList<LibraryTrackDescription> &tracks, const Album &album);

    //! The index of the one fit that more tracks fit than any other; -1 when
    //! none fits or the best are alike.
    static qsizetype best(const QList<SearchResultFit> &fits);
    //! The results that only their songs can tell apart: the indices of
    //! those that share the highest fit when two or more do.
    static QList<qsizetype> toTellApart(const QList<SearchResultFit> &fits);
};
