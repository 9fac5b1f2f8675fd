#pragma once

#include "pairing/LibraryTrackDescription.h"

#include <QList>
#include <QString>

//! Sorts library tracks into the albums they most likely came from, by
//! their tags and folders, before any album is looked for.
//!
//! Tracks group by album tag (without edition and disc suffixes) and album
//! artist. Where the album artist is missing, tracks that share an album
//! tag and a folder are one group whatever their artists (a compilation
//! ripped without one). Tracks without an album tag group by folder and
//! artist. So a folder holding two albums splits by their tags, and the
//! discs of one album in folders of their own come together by their tags.
//! Pure: reads nothing but its arguments.
class AlbumGrouping final
{
public:
    struct Group {
        //! Indices into the tracks, in order.
        QList<qsizetype> members;
    };

    //! Groups in the order of their first track; the folder of a track is
    //! that of its location.
    static QList<Group> of(const QList<LibraryTrackDescription> &tracks);
};
