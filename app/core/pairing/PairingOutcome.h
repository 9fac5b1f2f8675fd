#pragma once

#include "pairing/LibraryTrackDescription.h"
#include "pairing/TrackPairing.h"

#include <QList>
#include <QString>

class Album;

//! What a pairing of library tracks with an album did, in words a user
//! reads: how many were paired and why the others were left.
namespace PairingOutcome {

//! For the status bar: the pairs, then why the one track left was left, or
//! how many were left for each reason.
QString summary(const TrackPairing::Result &result, const QList<LibraryTrackDescription> &tracks, const Album &album);
//! For the row of a track left by the pairing: which album and why.
QString whyLeft(const TrackPairing::Left &left, const LibraryTrackDescription &track, const Album &album);

}
