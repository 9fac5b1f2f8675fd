#pragma once

#include <QString>

class LibraryTrack;

//! How the window names a library track in questions and results: its file,
//! as the library state last read it.
namespace LibraryTrackLabel {

//! The file's path in the library folder; the track's title while the path
//! is not known, and its identity while nothing is. Never asks the library.
QString of(const LibraryTrack &track);

}
