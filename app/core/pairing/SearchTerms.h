#pragma once

#include "pairing/LibraryTrackDescription.h"

#include <QList>
#include <QString>
#include <QStringList>

//! The search terms that find the album of some library tracks: from their
//! most common album and artist tags, with what a store's album name never
//! carries taken off the album tag (an edition, a year, a disc).
//! Pure: reads nothing but its arguments.
class SearchTerms final
{
public:
    //! \a album without bracketed edition and year suffixes ("(Deluxe
    //! Edition)", "[Remastered 2011]", "(2008)") and disc markers ("Disc 1",
    //! "CD2"); \a album itself when nothing would be left.
    static QString cleanedAlbum(const QString &album);

    //! The terms to try in turn: album and artist, the album alone, the
    //! artist alone; each at most once, none empty.
    static QStringList forTracks(const QList<LibraryTrackDescription> &tracks);

    //! The most common tag among \a values; of equally common ones, the
    //! first in text order, so that the result does not depend on hashing.
    static QString mostCommon(const QStringList &values);
};
