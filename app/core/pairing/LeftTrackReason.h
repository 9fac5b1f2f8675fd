#pragma once

#include "pairing/LibraryTrackDescription.h"
#include "pairing/TrackPairing.h"

#include <QString>

class Album;

//! Why the pairing left a library track, in words a user reads (a row's
//! tooltip, the status bar, the command line).
namespace LeftTrackReason {

QString text(const TrackPairing::Left &left, const LibraryTrackDescription &track, const Album &album);

}
