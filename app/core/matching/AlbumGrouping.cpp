/*
 * Gives each track a text key made from its tags and folder, and gathers tracks with equal keys. A
 * first pass notes which albums in which folders have an album artist; the second uses those notes
 * to place tracks that lack one.
 */
#include "AlbumGrouping.h"

#include "pairing/SearchTerms.h"
#include "pairing/TextSimilarity.h"

#include <QFileInfo>
#include <QHash>

namespace {

QString folderOf(const LibraryTrackDescription &track)
{
    // Tracks without a location share the empty folder, so they can still group with each other.
    return track.location ? QFileInfo(*track.location).path() : QString();
}

// Needs a track with an album tag; callers check that first.
QString albumName(const LibraryTrackDescription &track)
{
    return TextSimilarity::normalized(SearchTerms::cleanedAlbum(*track.album));
}

//! Texts apart by the unit separator, which no tag holds.
QString albumInFolder(const LibraryTrackDescription &track)
{
    return albumName(track) + QChar(0x1f) + folderOf(track);
}

QString keyOf(const LibraryTrackDescription &track)
{
    // The leading letter keeps the three kinds of key apart, so an album and folder never equal a
    // folder and artist with the same texts.
    const QChar separator(0x1f);
    if (track.album) {
        const QString album = albumName(track);
        if (track.albumArtist)
            return QStringLiteral("a") + separator + album + separator + TextSimilarity::normalized(*track.albumArtist);
        return QStringLiteral("f") + separator + album + separator + folderOf(track);
    }
    return QStringLiteral("n") + separator + folderOf(track) + separator + TextSimilarity::normalized(track.artist.value_or(QString()));
}

}

QList<AlbumGrouping::Group> AlbumGrouping::of(const QList<LibraryTrackDescription> &tracks)
{
    // A track of a careless rip may lack the album artist that the others
    // of its folder and album carry: it joins their group.
    QHash<QString, QString> keyOfAlbumInFolder;
    for (const LibraryTrackDescription &track : tracks) {
        // If one album in one folder carries two album artists, the later track's key replaces the
        // earlier one.
        if (track.album && track.albumArtist)
            keyOfAlbumInFolder.insert(albumInFolder(track), keyOf(track));
    }
    QList<Group> groups;
    QHash<QString, qsizetype> groupOfKey;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const LibraryTrackDescription &track = tracks[i];
        // With tracks 0 and 1 naming an album artist and track 2 of the same album and folder
        // naming none, track 2 takes their "a" key and the group is 0, 1, 2. If no track there
        // names one, its own "f" key is used.
        const QString key = track.album && !track.albumArtist ? keyOfAlbumInFolder.value(albumInFolder(track), keyOf(track))
                                                                : keyOf(track);
        auto found = groupOfKey.constFind(key);
        if (found == groupOfKey.constEnd()) {
            // The size before the append is the index the new group is about to get.
            found = groupOfKey.insert(key, groups.size());
            groups.append(Group{});
        }
        groups[*found].members.append(i);
    }
    return groups;
}
