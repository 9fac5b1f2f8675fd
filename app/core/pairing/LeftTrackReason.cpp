#include "LeftTrackReason.h"

#include "catalogue/Album.h"
#include "catalogue/Track.h"

#include <QCoreApplication>

#include <cmath>

namespace LeftTrackReason {

QString text(const TrackPairing::Left &left, const LibraryTrackDescription &track, const Album &album)
{
    const QString song = left.albumTrack >= 0 && left.albumTrack < album.tracks().size() ? album.tracks().at(left.albumTrack)->name()
                                                                                          : QString();
    const QString name = track.name.value_or(QString());
    switch (left.reason) {
    case TrackPairing::LeftReason::NoSuchTitle:
        if (name.isEmpty())
            //: Why a track was not paired with a song of the album: it has no title and its numbers fit no song
            return QCoreApplication::translate("LeftTrackReason", "No song of the album fits it.");
        //: Why a track was not paired with a song of the album; %1 is the track's title
        return QCoreApplication::translate("LeftTrackReason", "No song of the album is called “%1”.").arg(name);
    case TrackPairing::LeftReason::LengthDiffers: {
        const int seconds = int(std::lround(std::abs(left.lengthDifference)));
        if (left.lengthDifference > 0)
            //: Why a track was not paired: %1 is the song's title, %n the seconds by which the track is longer
            return QCoreApplication::translate("LeftTrackReason", "It is %n s longer than “%1”.", nullptr, seconds).arg(song);
        //: Why a track was not paired: %1 is the song's title, %n the seconds by which the track is shorter
        return QCoreApplication::translate("LeftTrackReason", "It is %n s shorter than “%1”.", nullptr, seconds).arg(song);
    }
    case TrackPairing::LeftReason::SongTaken:
        //: Why a track was not paired: the song its title or number names (%1) went to a track that fits it better
        return QCoreApplication::translate("LeftTrackReason", "Another track fits “%1” better.").arg(song);
    case TrackPairing::LeftReason::Ambiguous:
        //: Why a track was not paired: %1 is one of several songs it fits alike
        return QCoreApplication::translate("LeftTrackReason", "It fits “%1” and another song alike.").arg(song);
    case TrackPairing::LeftReason::NothingToGoBy:
        //: Why a track was not paired: it has no title and no numbers
        return QCoreApplication::translate("LeftTrackReason", "It has neither a title nor a number to go by.");
    }
    return {};
}

}
