#include "PairingOutcome.h"

#include "LeftTrackReason.h"
#include "catalogue/Album.h"

#include <QCoreApplication>
#include <QMap>
#include <QStringList>

#include <cmath>

namespace PairingOutcome {

namespace {

//! A number of left tracks with one reason, to follow "N tracks left unsorted:".
QString leftFor(TrackPairing::LeftReason reason, int count)
{
    switch (reason) {
    case TrackPairing::LeftReason::NoSuchTitle:
        //: Part of the status bar text after a pairing: how many tracks no song of the album has the title of
        return QCoreApplication::translate("PairingOutcome", "%n with a title no song has", nullptr, count);
    case TrackPairing::LeftReason::LengthDiffers:
        //: Part of the status bar text after a pairing: how many tracks (%n) are longer or shorter than their song by more than %1 seconds
        return QCoreApplication::translate("PairingOutcome", "%n whose length differs by more than %1 s", nullptr, count)
            .arg(int(std::lround(TrackPairing::lengthTolerance())));
    case TrackPairing::LeftReason::SongTaken:
        //: Part of the status bar text after a pairing: how many tracks name a song by title or number that another track fits better
        return QCoreApplication::translate("PairingOutcome", "%n whose song another track fits better", nullptr, count);
    case TrackPairing::LeftReason::Ambiguous:
        //: Part of the status bar text after a pairing: how many tracks fit several songs alike
        return QCoreApplication::translate("PairingOutcome", "%n fitting several songs alike", nullptr, count);
    case TrackPairing::LeftReason::NothingToGoBy:
        //: Part of the status bar text after a pairing: how many tracks have neither a title nor a number
        return QCoreApplication::translate("PairingOutcome", "%n with neither a title nor a number", nullptr, count);
    }
    return {};
}

}

QString summary(const TrackPairing::Result &result, const QList<LibraryTrackDescription> &tracks, const Album &album)
{
    //: Status bar text after tracks were paired with an album; %n is how many were paired
    QString message = QCoreApplication::translate("PairingOutcome", "%n tracks paired.", nullptr, int(result.pairs.size()));
    if (result.unpaired.size() == 1) {
        const QString reason = LeftTrackReason::text(result.left.value(0), tracks.at(result.unpaired.first()), album);
        //: Status bar text after a pairing left one track unsorted; %1 is why, e.g. "It is 12 s longer than “Anchors”."
        message += u' ' + QCoreApplication::translate("PairingOutcome", "1 track left unsorted. %1").arg(reason);
    } else if (!result.unpaired.isEmpty()) {
        // In the order of the reasons, so the text does not depend on the tracks' order.
        QMap<TrackPairing::LeftReason, int> counts;
        for (const TrackPairing::Left &left : result.left)
            ++counts[left.reason];
        QStringList parts;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            parts.append(leftFor(it.key(), it.value()));
        //: Separator between the reasons of the tracks left unsorted by a pairing
        const QString separator = QCoreApplication::translate("PairingOutcome", ", ");
        //: Status bar text after a pairing: %n tracks were left unsorted, %1 lists how many for each reason, e.g. "2 with a title no song has, 1 whose song another track fits better"
        message += u' ' + QCoreApplication::translate("PairingOutcome", "%n tracks left unsorted: %1.", nullptr, int(result.unpaired.size())).arg(parts.join(separator));
    }
    return message;
}

QString whyLeft(const TrackPairing::Left &left, const LibraryTrackDescription &track, const Album &album)
{
    //: Tooltip of a track that a pairing left unsorted: %1 is the album, %2 why, e.g. "No song of the album is called “Anchors”."
    return QCoreApplication::translate("PairingOutcome", "Not paired with “%1”. %2").arg(album.name(), LeftTrackReason::text(left, track, album));
}

}
