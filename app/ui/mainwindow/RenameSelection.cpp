/*
 * Flattens selected albums, songs and library tracks into one pass over distinct library tracks,
 * and tells files from the application's tracks by whether their location is an absolute path.
 * of() and kindsOf() share that pass, walk(), and differ in what their visitor keeps and when it
 * stops. planTracks() works from the collected files alone and reads their values again.
 */
#include "RenameSelection.h"

#include "catalogue/Album.h"
#include "catalogue/Track.h"
#include "library/LibraryTrack.h"
#include "mainwindow/OutlineContent.h"
#include "saving/TrackSavePlan.h"

#include <QDir>
#include <QSet>

#include <functional>

namespace {

const QString LocationName = QStringLiteral("location");

//! Whether the window knows \a track to be a file (true) or the media
//! application's (false); nothing before it has been read.
std::optional<bool> isFile(const LibraryTrack &track)
{
    const std::optional<QVariantMap> values = track.knownValues();
    if (!values)
        return std::nullopt;
    // A missing location reads as an empty string, which is not absolute, so such a track counts
    // as the application's.
    return QDir::isAbsolutePath(values->value(LocationName).toString());
}

using Visit = std::function<bool(const std::shared_ptr<LibraryTrack> &track, const std::shared_ptr<Track> &pairedWith)>;

//! Visits each library track of the selection once, in row order, until \a visit returns false.
void walk(const OutlineContent &content, const Visit &visit)
{
    // A track selected itself and also reached through its song is visited once, with the pairing
    // met first in row order.
    QSet<quint64> seen;
    bool going = true;
    const auto take = [&](const std::shared_ptr<LibraryTrack> &track, const std::shared_ptr<Track> &pairedWith) {
        // Once a visit has returned false, the loops over the current album or song still run out,
        // but without further visits.
        if (going && track && !seen.contains(track->persistentId())) {
            seen.insert(track->persistentId());
            going = visit(track, pairedWith);
        }
    };
    const auto takePairs = [&](const std::shared_ptr<Track> &song) {
        for (const auto &paired : QList(song->associatedTracks()))
            take(paired, song);
    };
    for (const OutlineItem &item : content.selectedItems()) {
        if (!going)
            return;
        if (const auto album = item.as<Album>()) {
            for (const auto &song : QList(album->tracks()))
                takePairs(song);
        } else if (const auto song = item.as<Track>()) {
            takePairs(song);
        } else if (const auto track = item.as<LibraryTrack>()) {
            take(track, content.parentTrack(item));
        }
    }
}

}

RenameSelection RenameSelection::of(const OutlineContent &content)
{
    RenameSelection selection;
    walk(content, [&selection](const std::shared_ptr<LibraryTrack> &track, const std::shared_ptr<Track> &pairedWith) {
        // Not read yet: neither a file nor the application's, as far as the window knows.
        if (const std::optional<bool> file = isFile(*track); file && *file)
            selection.files.append({track, pairedWith});
        else if (file)
            ++selection.applicationTracks;
        return true;
    });
    return selection;
}

RenameSelection::Kinds RenameSelection::kindsOf(const OutlineContent &content)
{
    Kinds kinds;
    walk(content, [&kinds](const std::shared_ptr<LibraryTrack> &track, const std::shared_ptr<Track> &) {
        const std::optional<bool> file = isFile(*track);
        // A plain assignment is enough, as the walk ends at the first file. With a file first and
        // an application track after it, only files is set; in the other order both are.
        kinds.files = file && *file;
        kinds.applicationTracks = kinds.applicationTracks || (file && !*file);
        return !kinds.files;
    });
    return kinds;
}

QList<RenamePlan::Track> RenameSelection::planTracks(const SaveSettings &settings) const
{
    QList<RenamePlan::Track> tracks;
    for (const File &file : files) {
        std::optional<QVariantMap> values = file.track->knownValues();
        // The result can therefore be shorter than files, so indexes of the two need not match.
        if (!values)
            continue;
        if (file.pairedWith) {
            if (const std::optional<TrackSavePlan> plan = TrackSavePlan::of(*file.pairedWith, settings)) {
                // Values a save would write replace those read, and the others stay: a title
                // "Intro" to be saved as "Prelude" is planned as "Prelude".
                for (const auto &[name, value] : plan->writes())
                    values->insert(name, value);
            }
        }
        tracks.append({values->value(LocationName).toString(), *values});
    }
    return tracks;
}
