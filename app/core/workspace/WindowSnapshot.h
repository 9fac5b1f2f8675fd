#pragma once

#include <memory>
#include <utility>

#include <QHash>
#include <QList>
#include <QString>

class Album;
class Track;
class LibraryTrack;

//! What the window holds of the user's work: the albums, the pairings and
//! the unsorted library tracks, taken before and after an edit or a save
//! so that Undo and Redo can put either back.
struct WindowSnapshot
{
    QList<std::shared_ptr<LibraryTrack>> unsortedTracks;
    QList<std::shared_ptr<Album>> albums;
    //! Every store track of those albums with its paired library tracks.
    QList<std::pair<std::shared_ptr<Track>, QList<std::shared_ptr<LibraryTrack>>>> pairings;
    //! By library track identity: the store track whose tags it last received.
    QHash<quint64, std::weak_ptr<Track>> savedPairings;
    //! By library track identity: why a pairing left it unsorted.
    QHash<quint64, QString> leftReasons;

    //! The same albums, pairings and unsorted tracks.
    bool holdsSameItems(const WindowSnapshot &other) const
    {
        return unsortedTracks == other.unsortedTracks && albums == other.albums && pairings == other.pairings;
    }
};
