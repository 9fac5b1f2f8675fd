/*
 * Moves library tracks between the unsorted list and the store tracks they are paired with, and
 * takes them or whole albums out. A drag is two steps: takeDragged() lifts the tracks from where
 * they are and returns them, then place() puts them on a track, an album or the unsorted list. A
 * store track's pairings are changed by copying its list, editing the copy and setting it back.
 */
#include "TrackEdits.h"

#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/Track.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"
#include "pairing/TrackPairing.h"

#include <QSet>

using Section = MainViewController::Section;

namespace {
// Library tracks are equal by their identity in the library, not by object.
bool containsTrack(const QList<std::shared_ptr<LibraryTrack>> &list, const std::shared_ptr<LibraryTrack> &track)
{
    return std::any_of(list.cbegin(), list.cend(), [&track](const auto &other) { return *other == *track; });
}

// Takes out the first equal entry only, which may be another object than the one passed in. False
// means the list held none and is unchanged.
bool removeTrack(QList<std::shared_ptr<LibraryTrack>> &list, const std::shared_ptr<LibraryTrack> &track)
{
    const auto found = std::find_if(list.cbegin(), list.cend(), [&track](const auto &other) { return *other == *track; });
    if (found == list.cend())
        return false;
    list.erase(found);
    return true;
}

void appendUnique(QList<std::shared_ptr<LibraryTrack>> &list, const std::shared_ptr<LibraryTrack> &track)
{
    if (!containsTrack(list, track))
        list.append(track);
}
}

TrackEdits::TrackEdits(QList<std::shared_ptr<LibraryTrack>> &unsortedTracks, AlbumCollection &albums, const OutlineContent &content)
    : m_unsortedTracks(unsortedTracks)
    , m_albums(albums)
    , m_content(content)
{
}

// Unsorted tracks come first, then the paired ones in album order. A library track paired with two
// songs appears twice.
QList<std::shared_ptr<LibraryTrack>> TrackEdits::tracksInWindow() const
{
    QList<std::shared_ptr<LibraryTrack>> tracks = m_unsortedTracks;
    for (const auto &album : m_albums) {
        for (const auto &track : album->tracks())
            tracks.append(track->associatedTracks());
    }
    return tracks;
}

void TrackEdits::addTracks(const QList<quint64> &persistentIds, MediaLibrary &library)
{
    // By identity in a set: a selection of thousands must not compare every pair.
    QSet<quint64> present;
    for (const auto &track : tracksInWindow())
        present.insert(track->persistentId());
    for (quint64 id : persistentIds) {
        // The set grows along with the list, so an id given twice, such as 7, 7, is added once.
        if (!present.contains(id)) {
            present.insert(id);
            m_unsortedTracks.append(library.track(id));
        }
    }
}

// The parent decides which list is searched: its pairings when there is one, otherwise the
// unsorted tracks. A track that is in neither place is no error.
void TrackEdits::removeLibraryTrack(const std::shared_ptr<LibraryTrack> &track, const std::shared_ptr<Track> &parent)
{
    if (parent) {
        QList<std::shared_ptr<LibraryTrack>> associated = parent->associatedTracks();
        removeTrack(associated, track);
        parent->setAssociatedTracks(associated);
    } else {
        removeTrack(m_unsortedTracks, track);
    }
}

void TrackEdits::remove(const QList<OutlineContent::Row> &rows)
{
    // Each row carries its item and parent, so removing one does not change what the later rows
    // refer to.
    for (const OutlineContent::Row &row : rows) {
        if (row.item.isNull() || row.section == Section::SearchResults)
            continue;
        if (const auto album = row.item.as<Album>()) {
            m_albums.removeAlbum(album);
        } else if (const auto track = row.item.as<Track>()) {
            // The song stays in its album and only loses its pairings, which do not return to the
            // unsorted list.
            track->setAssociatedTracks({});
        } else if (const auto libraryTrack = row.item.as<LibraryTrack>()) {
            removeLibraryTrack(libraryTrack, row.parent);
        }
    }
}

QList<std::shared_ptr<LibraryTrack>> TrackEdits::takeDragged(const QList<int> &rows)
{
    // Every row is looked up before anything moves, so the rows keep their meaning.
    QList<std::pair<OutlineItem, std::shared_ptr<Track>>> dragged;
    for (int row : rows) {
        if (m_content.sectionOfRow(row) == Section::SearchResults)
            continue;
        const OutlineItem draggedItem = m_content.itemAtRow(row);
        // The parent is noted now as well, because it tells later which list a library track must
        // leave.
        dragged.append({draggedItem, m_content.parentTrack(draggedItem)});
    }
    QList<std::shared_ptr<LibraryTrack>> moved;
    // A selection may hold an album and also a library track inside it. The album's turn takes
    // that track; at its own turn appendUnique() finds it already in the result and the removal
    // finds nothing left, so it moves once.
    auto takeAssociated = [&moved](const std::shared_ptr<Track> &track) {
        for (const auto &associated : track->associatedTracks())
            appendUnique(moved, associated);
        track->setAssociatedTracks({});
    };
    for (const auto &[draggedItem, parent] : dragged) {
        if (const auto album = draggedItem.as<Album>()) {
            for (const auto &track : album->tracks())
                takeAssociated(track);
        } else if (const auto track = draggedItem.as<Track>()) {
            takeAssociated(track);
        } else if (const auto libraryTrack = draggedItem.as<LibraryTrack>()) {
            appendUnique(moved, libraryTrack);
            removeLibraryTrack(libraryTrack, parent);
        }
    }
    return moved;
}

// Only a drop on an album returns a text, since only there does the pairing decide where each
// track goes. This adds the tracks without taking them from their old place, which is the part of
// takeDragged().
std::optional<QString> TrackEdits::place(const QList<std::shared_ptr<LibraryTrack>> &tracks, const OutlineItem &item)
{
    if (const auto track = item.as<Track>()) {
        QList<std::shared_ptr<LibraryTrack>> associated = track->associatedTracks();
        for (const auto &libraryTrack : tracks)
            associated.append(libraryTrack);
        track->setAssociatedTracks(associated);
    } else if (const auto album = item.as<Album>()) {
        return pairWithAlbum(tracks, *album);
    } else {
        // Any other target, a library track's row among them, means the unsorted list.
        m_unsortedTracks.append(tracks);
    }
    return std::nullopt;
}

QString TrackEdits::pairWithAlbum(const QList<std::shared_ptr<LibraryTrack>> &tracks, const Album &album)
{
    // Built in the order of the tracks, so an index in the pairing's result points at the same
    // place in both lists.
    QList<LibraryTrackDescription> descriptions;
    for (const auto &track : tracks)
        descriptions.append(OutlineContent::describe(*track));
    const TrackPairing::Result result = TrackPairing::pair(descriptions, album);
    for (const TrackPairing::Pair &pair : result.pairs) {
        const std::shared_ptr<Track> &song = album.tracks().at(pair.albumTrack);
        // The new track joins those the song already has, so a drop never replaces an earlier
        // pairing.
        QList<std::shared_ptr<LibraryTrack>> associated = song->associatedTracks();
        associated.append(tracks.at(pair.libraryTrack));
        song->setAssociatedTracks(associated);
    }
    // What found no song goes to the unsorted list, so it does not vanish from the window after a
    // drag has lifted it.
    for (qsizetype index : result.unpaired)
        m_unsortedTracks.append(tracks.at(index));
    //: Status bar text after tracks were dropped onto an album; %n is how many were paired
    QString message = tr("%n tracks paired.", nullptr, int(result.pairs.size()));
    // Ten pairs and two leftovers give both sentences; with no leftovers the first stands alone.
    if (!result.unpaired.isEmpty()) {
        //: Status bar text after tracks were dropped onto an album; %n is how many are left unsorted
        message += QLatin1Char(' ') + tr("%n tracks left unsorted.", nullptr, int(result.unpaired.size()));
    }
    return message;
}
