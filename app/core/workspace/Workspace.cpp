/*
 * Holds the state of the window's work and sends changed() when it is altered. Each setter changes
 * its part first and then calls announce(), which stays silent while a change() runs, so a group
 * of edits is seen when finished. The pairings live in the albums' songs themselves, while saved
 * pairings and left reasons are kept here by library track identity.
 */
#include "Workspace.h"

#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/Track.h"
#include "library/LibraryTrack.h"

#include <QSet>

Workspace::Workspace(std::shared_ptr<StoreClient> store, QObject *parent)
    : QObject(parent)
    , m_albums(new AlbumCollection(std::move(store), this))
{
    for (auto signal : {&AlbumCollection::albumAdded, &AlbumCollection::albumRemoved, &AlbumCollection::albumStartedLoading,
                        &AlbumCollection::albumFinishedLoading})
        connect(m_albums, signal, this, &Workspace::announce);
}

Workspace::~Workspace() = default;

void Workspace::setUnsortedTracks(const QList<std::shared_ptr<LibraryTrack>> &tracks)
{
    m_unsortedTracks = tracks;
    announce();
}

void Workspace::appendUnsortedTracks(const QList<std::shared_ptr<LibraryTrack>> &tracks)
{
    m_unsortedTracks.append(tracks);
    announce();
}

void Workspace::setPairedTracks(const std::shared_ptr<Track> &track, const QList<std::shared_ptr<LibraryTrack>> &libraryTracks)
{
    track->setAssociatedTracks(libraryTracks);
    announce();
}

void Workspace::rememberSaved(const QList<SaveEngine::Pair> &written)
{
    for (const auto &[track, libraryTrack] : written)
        m_savedPairings.insert(libraryTrack->persistentId(), track);
    announce();
}

void Workspace::forgetSaved(const QList<std::shared_ptr<LibraryTrack>> &tracks)
{
    for (const auto &track : tracks)
        m_savedPairings.remove(track->persistentId());
    announce();
}

QList<SaveEngine::Pair> Workspace::unsavedPairs() const
{
    QList<SaveEngine::Pair> pairs;
    for (const auto &album : *m_albums) {
        for (const auto &track : album->tracks()) {
            for (const auto &libraryTrack : track->associatedTracks()) {
                // A track never saved, or saved from a song that no longer exists, gives null here
                // and counts as unsaved. One saved under song A and moved to B is unsaved as well,
                // but back under A it counts as saved unless forgetSaved() dropped its entry.
                if (m_savedPairings.value(libraryTrack->persistentId()).lock() != track)
                    pairs.append({track, libraryTrack});
            }
        }
    }
    return pairs;
}

WindowSnapshot Workspace::snapshot() const
{
    WindowSnapshot snapshot{m_unsortedTracks, m_albums->albums(), {}, m_savedPairings, m_leftReasons};
    for (const auto &album : snapshot.albums) {
        // Albums are held by pointer, so later edits to their songs would show through; the paired
        // lists are therefore copied out.
        for (const auto &track : album->tracks())
            snapshot.pairings.append({track, track->associatedTracks()});
    }
    return snapshot;
}

void Workspace::restore(const WindowSnapshot &snapshot)
{
    change([&] {
        m_unsortedTracks = snapshot.unsortedTracks;
        for (const auto &album : m_albums->albums()) {
            if (!snapshot.albums.contains(album))
                m_albums->removeAlbum(album);
        }
        for (const auto &album : snapshot.albums)
            m_albums->addAlbum(album, album->tracks().isEmpty());
        QHash<const Track *, QList<std::shared_ptr<LibraryTrack>>> pairings;
        for (const auto &[track, libraryTracks] : snapshot.pairings)
            pairings.insert(track.get(), libraryTracks);
        for (const auto &album : m_albums->albums()) {
            // A song the snapshot does not know, such as one that arrived after it was taken, gets
            // an empty list, so no later pair survives.
            for (const auto &track : album->tracks())
                track->setAssociatedTracks(pairings.value(track.get()));
        }
        m_savedPairings = snapshot.savedPairings;
        m_leftReasons = snapshot.leftReasons;
    });
}

void Workspace::setLeftReason(quint64 persistentId, const QString &reason)
{
    if (reason.isEmpty())
        m_leftReasons.remove(persistentId);
    else
        m_leftReasons.insert(persistentId, reason);
    announce();
}

void Workspace::change(const std::function<void()> &edit)
{
    // The count lets changes nest: the end of an inner one takes it from 2 to 1 and is silent, the
    // outer one's takes it to 0 and announces. The edit must return normally, or the count stays
    // up.
    ++m_changing;
    edit();
    // An edit that changed nothing is still announced: the window shows its outcome.
    if (--m_changing == 0)
        Q_EMIT changed();
}

void Workspace::announce()
{
    if (m_changing == 0)
        Q_EMIT changed();
}
