#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class LibraryTrack;

//! What the pairing knows of one library track: its tags, its length and
//! where its file is. Anything may be unknown; an empty text and a number
//! of 0 or less are taken as unknown too, as the library writes them.
struct LibraryTrackDescription {
    std::optional<QString> name;
    std::optional<QString> artist;
    std::optional<QString> album;
    std::optional<QString> albumArtist;
    std::optional<qint64> discNumber;
    std::optional<qint64> trackNumber;
    //! In seconds.
    std::optional<double> duration;
    //! The file's path relative to the library folder.
    std::optional<QString> location;
    std::optional<qint64> year;

    //! From property values by name, as the library bridge gives them; a
    //! missing or empty value is unknown.
    static LibraryTrackDescription fromValues(const QVariantMap &values);
    //! What the library state knows of \a track: the one place it is read
    //! for the pairing. A track not read yet is described by nothing.
    static LibraryTrackDescription of(const LibraryTrack &track);
};
