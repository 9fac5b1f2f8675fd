/*
 * Moves library tracks between the unsorted list and the pairings of store songs. Pairings change
 * by copying a song's list, altering it and setting it back whole, and the workspace announces
 * each such step by itself unless the caller runs the edit inside Workspace::change(). A move
 * takes two steps: the tracks are taken out of the window, then placed. The placing methods add
 * without removing, so without the first step a track would sit in two places. placeMatches
 * differs: it takes the tracks it pairs off the unsorted list itself.
 */
#include "TrackEdits.h"

#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/Track.h"
#include "errors/DescriptiveError.h"
#include "library/LibraryTrack.h"
#include "library/MediaLibrary.h"
#include "pairing/LeftTrackReason.h"
#include "pairing/LibraryTrackDescription.h"
#include "pairing/PairingOutcome.h"
#include "pairing/TrackPairing.h"
#include "workspace/Workspace.h"

#include <QSet>

namespace {
// Library tracks are equal by their identity in the library, not by object.
bool removeTrack(QList<std::shared_ptr<LibraryTrack>> &list, const std::shared_ptr<LibraryTrack> &track)
{
    const auto found = std::find_if(list.cbegin(), list.cend(), [&track](const auto &other) { return *other == *track; });
    if (found == list.cend())
        return false;
    list.erase(found);
    return true;
}
}

TrackEdits::TrackEdits(Workspace &workspace)
    : m_workspace(workspace)
{
}

QList<std::shared_ptr<LibraryTrack>> TrackEdits::tracksInWindow() const
{
    QList<std::shared_ptr<LibraryTrack>> tracks = m_workspace.unsortedTracks();
    for (const auto &album : m_workspace.albums()) {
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
    QList<std::shared_ptr<LibraryTrack>> added;
    for (quint64 id : persistentIds) {
        if (!present.contains(id)) {
            // Marking the id at once also drops a repeat within the selection: for ids 7, 7, 9
            // with 9 in the window already, one track for 7 is added.
            present.insert(id);
            added.append(library.track(id));
        }
    }
    m_workspace.appendUnsortedTracks(added);
}

// The parent decides which list is searched, so it must be the song the track sits under now. When
// the track is not in that list, the list is set back unchanged, yet the track's left reason is
// gone.
void TrackEdits::removeLibraryTrack(const std::shared_ptr<LibraryTrack> &track, const std::shared_ptr<Track> &parent)
{
    // Wherever it goes, the last pairing's word on it is old.
    m_workspace.setLeftReason(track->persistentId(), QString());
    if (parent) {
        QList<std::shared_ptr<LibraryTrack>> associated = parent->associatedTracks();
        removeTrack(associated, track);
        m_workspace.setPairedTracks(parent, associated);
    } else {
        QList<std::shared_ptr<LibraryTrack>> unsorted = m_workspace.unsortedTracks();
        removeTrack(unsorted, track);
        m_workspace.setUnsortedTracks(unsorted);
    }
}

void TrackEdits::remove(const QList<PlacedItem> &items)
{
    for (const auto &[item, parent] : items) {
        if (const auto album = item.as<Album>()) {
            m_workspace.albums().removeAlbum(album);
        } else if (const auto track = item.as<Track>()) {
            // The song stays in its album with an empty list; the library tracks it had are not
            // put among the unsorted tracks.
            m_workspace.setPairedTracks(track, {});
        } else if (const auto libraryTrack = item.as<LibraryTrack>()) {
            removeLibraryTrack(libraryTrack, parent);
        }
    }
}

QList<std::shared_ptr<LibraryTrack>> TrackEdits::takeDragged(const QList<PlacedItem> &items)
{
    // The dragged tracks are all in the window: none comes back null.
    return takeTracks(draggedTracks(items));
}

// An item stands for the tracks beneath it, so an album dragged along with its own songs names
// tracks more than once, and the first mention sets the place. An album with tracks 5 and 6, then
// the song of 6, then a loose 2 gives 5, 6, 2.
QList<std::shared_ptr<LibraryTrack>> TrackEdits::draggedTracks(const QList<PlacedItem> &items)
{
    // By identity in a set: a drop of thousands must not compare every pair.
    QSet<quint64> seen;
    QList<std::shared_ptr<LibraryTrack>> dragged;
    auto add = [&](const std::shared_ptr<LibraryTrack> &track) {
        if (!seen.contains(track->persistentId())) {
            seen.insert(track->persistentId());
            dragged.append(track);
        }
    };
    for (const auto &placed : items) {
        if (const auto album = placed.item.as<Album>()) {
            for (const auto &track : album->tracks()) {
                for (const auto &associated : track->associatedTracks())
                    add(associated);
            }
        } else if (const auto track = placed.item.as<Track>()) {
            for (const auto &associated : track->associatedTracks())
                add(associated);
        } else if (const auto libraryTrack = placed.item.as<LibraryTrack>()) {
            add(libraryTrack);
        }
    }
    return dragged;
}

// Sweeps the whole window for the wanted identities, noting which were met, then builds the answer
// from the request and not from the lists. Its positions thus match those of the given tracks:
// asked for 3, 8, 5 with 8 gone, it gives 3, null, 5, and a pairing's indices still hold.
QList<std::shared_ptr<LibraryTrack>> TrackEdits::takeTracks(const QList<std::shared_ptr<LibraryTrack>> &tracks)
{
    QSet<quint64> wanted;
    for (const auto &track : tracks)
        wanted.insert(track->persistentId());
    QSet<quint64> found;
    // One pass over each list, whatever the number of tracks taken.
    auto keepOthers = [&](const QList<std::shared_ptr<LibraryTrack>> &list) {
        QList<std::shared_ptr<LibraryTrack>> kept;
        for (const auto &track : list) {
            if (wanted.contains(track->persistentId()))
                found.insert(track->persistentId());
            else
                kept.append(track);
        }
        return kept;
    };
    // keepOthers can only leave tracks out, so an equal size means that none was taken. The list
    // is then not set again, which would announce a change for nothing.
    if (const QList<std::shared_ptr<LibraryTrack>> unsorted = keepOthers(m_workspace.unsortedTracks());
        unsorted.size() != m_workspace.unsortedTracks().size())
        m_workspace.setUnsortedTracks(unsorted);
    for (const auto &album : m_workspace.albums()) {
        for (const auto &song : album->tracks()) {
            if (const QList<std::shared_ptr<LibraryTrack>> associated = keepOthers(song->associatedTracks());
                associated.size() != song->associatedTracks().size())
                m_workspace.setPairedTracks(song, associated);
        }
    }
    QList<std::shared_ptr<LibraryTrack>> taken;
    taken.reserve(tracks.size());
    for (const auto &track : tracks) {
        if (!found.contains(track->persistentId())) {
            taken.append(nullptr);
            continue;
        }
        // Wherever it goes, the last pairing's word on it is old.
        m_workspace.setLeftReason(track->persistentId(), QString());
        taken.append(track);
    }
    return taken;
}

// The tracks must be out of their old places already, and none may be null: a single track or
// those for an album are read here without a check. A list with nulls goes through placePairing
// instead.
QString TrackEdits::place(const QList<std::shared_ptr<LibraryTrack>> &tracks, const OutlineItem &item)
{
    if (const auto track = item.as<Track>()) {
        QList<std::shared_ptr<LibraryTrack>> associated = track->associatedTracks();
        for (const auto &libraryTrack : tracks)
            associated.append(libraryTrack);
        m_workspace.setPairedTracks(track, associated);
        // A title is shown just for a single track that has one; a single track without a title
        // gets the counted text below, with a count of 1.
        const std::optional<QString> name = tracks.size() == 1 ? LibraryTrackDescription::of(*tracks.first()).name : std::nullopt;
        // Both titles go in by one arg() call, so a track title that itself holds “%2” is not
        // filled with the song's.
        if (name) {
            //: Status bar text after one track was dropped onto a song: %1 is the track's title, %2 the song's
            return tr("“%1” paired with “%2”.").arg(*name, track->name());
        }
        //: Status bar text after tracks were dropped onto a song; %n is how many, %1 the song's title
        return tr("%n tracks paired with “%1”.", nullptr, int(tracks.size())).arg(track->name());
    }
    if (const auto album = item.as<Album>())
        return pairWithAlbum(tracks, *album);
    m_workspace.appendUnsortedTracks(tracks);
    //: Status bar text after tracks were dropped among the unsorted tracks; %n is how many
    return tr("%n tracks moved to the unsorted tracks.", nullptr, int(tracks.size()));
}

QString TrackEdits::pairWithAlbum(const QList<std::shared_ptr<LibraryTrack>> &tracks, const Album &album)
{
    QList<LibraryTrackDescription> descriptions;
    for (const auto &track : tracks)
        descriptions.append(LibraryTrackDescription::of(*track));
    return placePairing(tracks, descriptions, album, TrackPairing::pair(descriptions, album));
}

// The pairing's positions count the tracks as they were described, so both lists must still run
// side by side, with null holding the place of a track that left. With tracks A, null, C, pairs 0
// to song 2 and 1 to song 0, and 2 unpaired, A goes under the album's third song, the second pair
// is passed over, and C joins the unsorted tracks.
QString TrackEdits::placePairing(const QList<std::shared_ptr<LibraryTrack>> &tracks, const QList<LibraryTrackDescription> &descriptions,
                                 const Album &album, const TrackPairing::Result &pairing)
{
    // What was placed, told as the pairing's outcome: the pairing's own indices, without the tracks that left.
    TrackPairing::Result placed;
    for (const TrackPairing::Pair &pair : pairing.pairs) {
        const std::shared_ptr<LibraryTrack> &track = tracks.at(pair.libraryTrack);
        if (!track)
            continue;
        const std::shared_ptr<Track> &song = album.tracks().at(pair.albumTrack);
        QList<std::shared_ptr<LibraryTrack>> associated = song->associatedTracks();
        associated.append(track);
        m_workspace.setPairedTracks(song, associated);
        placed.pairs.append(pair);
    }
    QList<std::shared_ptr<LibraryTrack>> unpaired;
    for (qsizetype i = 0; i < pairing.unpaired.size(); ++i) {
        const qsizetype index = pairing.unpaired.at(i);
        const std::shared_ptr<LibraryTrack> &track = tracks.at(index);
        if (!track)
            continue;
        unpaired.append(track);
        placed.unpaired.append(index);
        // The reasons run beside the unpaired list, so they are read with i and not with index;
        // value() gives a default one where they are fewer.
        placed.left.append(pairing.left.value(i));
        m_workspace.setLeftReason(track->persistentId(), PairingOutcome::whyLeft(placed.left.last(), descriptions.at(index), album));
    }
    m_workspace.appendUnsortedTracks(unpaired);
    return PairingOutcome::summary(placed, descriptions, album);
}

// Pairs proposal by proposal while the unsorted list still stands, and writes that list and the
// reasons at the end. Positions go through two lists: a pairing counts within its group, and the
// group's members count within tracks and descriptions. With members 4, 7, 9, a pair's
// libraryTrack of 1 means tracks.at(7).
TrackEdits::MatchPlacement TrackEdits::placeMatches(const QList<std::shared_ptr<LibraryTrack>> &tracks,
                                                    const QList<LibraryTrackDescription> &descriptions,
                                                    const QList<AlbumMatcher::Proposal> &proposals)
{
    // A track paired or removed since the proposals were made is missing from this set, and so is
    // not paired a second time.
    QSet<quint64> unsorted;
    for (const auto &track : m_workspace.unsortedTracks())
        unsorted.insert(track->persistentId());
    MatchPlacement placement;
    QHash<quint64, QString> reasons;
    QSet<quint64> paired;
    QList<std::shared_ptr<LibraryTrack>> pairedTracks;
    for (const AlbumMatcher::Proposal &proposal : proposals) {
        const QList<qsizetype> &members = proposal.group.members;
        if (!proposal.album) {
            QString reason = proposal.reason;
            if (const QString failure = proposal.error ? DescriptiveError(proposal.error).localizedDescription() : QString(); !failure.isEmpty())
                reason += QLatin1Char(' ') + failure;
            for (qsizetype member : members)
                reasons.insert(tracks.at(member)->persistentId(), reason);
            ++placement.groupsLeft;
            continue;
        }
        QList<std::pair<std::shared_ptr<LibraryTrack>, std::shared_ptr<Track>>> pairs;
        for (const TrackPairing::Pair &pair : proposal.pairing.pairs) {
            const std::shared_ptr<LibraryTrack> &track = tracks.at(members.at(pair.libraryTrack));
            if (unsorted.contains(track->persistentId()))
                pairs.append({track, proposal.album->tracks().at(pair.albumTrack)});
        }
        // When none of the tracks it would pair is still unsorted, the album is not brought into
        // the window, and this proposal gives no reasons either.
        if (pairs.isEmpty())
            continue;
        const std::shared_ptr<Album> album = albumInWindow(proposal.album);
        const QList<std::shared_ptr<Track>> songs = album->tracks();
        for (const auto &pair : std::as_const(pairs)) {
            // In an album the window held already, its own song of the same id.
            const Track &found = *pair.second;
            const auto song = std::find_if(songs.cbegin(), songs.cend(), [&found](const auto &own) { return *own == found; });
            // The window's own album may lack the song, for one while its songs are not loaded.
            // The track is then not entered as paired, and the list rebuilt below keeps it
            // unsorted.
            if (song == songs.cend())
                continue;
            QList<std::shared_ptr<LibraryTrack>> associated = (*song)->associatedTracks();
            associated.append(pair.first);
            m_workspace.setPairedTracks(*song, associated);
            paired.insert(pair.first->persistentId());
            pairedTracks.append(pair.first);
        }
        placement.albums.append(album);
        for (qsizetype i = 0; i < proposal.pairing.unpaired.size(); ++i) {
            const qsizetype member = members.at(proposal.pairing.unpaired.at(i));
            reasons.insert(tracks.at(member)->persistentId(),
                           LeftTrackReason::text(proposal.pairing.left.value(i), descriptions.at(member), *proposal.album));
            ++placement.tracksLeft;
        }
    }
    // Filtered from the list as it stands, so its order and the tracks outside this match are
    // kept. Until it is set, a paired track is listed both under its song and as unsorted.
    QList<std::shared_ptr<LibraryTrack>> stillUnsorted;
    for (const auto &track : m_workspace.unsortedTracks()) {
        if (!paired.contains(track->persistentId()))
            stillUnsorted.append(track);
    }
    m_workspace.setUnsortedTracks(stillUnsorted);
    // Paired anew, as by a drop; and the last word on a paired track is old.
    m_workspace.forgetSaved(pairedTracks);
    for (const auto &track : std::as_const(pairedTracks))
        m_workspace.setLeftReason(track->persistentId(), QString());
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it)
        m_workspace.setLeftReason(it.key(), it.value());
    return placement;
}

// The album given back may be another object than the one found, with songs of its own, so pairs
// must go to the songs of the answer.
std::shared_ptr<Album> TrackEdits::albumInWindow(const std::shared_ptr<Album> &found)
{
    AlbumCollection &albums = m_workspace.albums();
    for (const auto &album : albums) {
        if (album->id() == found->id())
            return album;
    }
    albums.addAlbum(found, false);
    return found;
}
