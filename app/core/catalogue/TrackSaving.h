#pragma once

#include <functional>
#include <memory>
#include <utility>

#include <QList>

#include "library/LibraryWriteResult.h"

class Track;
class LibraryTrack;
struct SaveSettings;

//! Saving many library tracks in order, as a save does.
namespace TrackSaving {

using Pair = std::pair<std::shared_ptr<Track>, std::shared_ptr<LibraryTrack>>;

//! Track::saveToTrack for each pair, in order, with each request sent before
//! the previous one's answer is awaited, so that the library writes one file
//! while the next request travels. \a cancelled is asked before each request:
//! once it says yes nothing more is sent, and what is on its way is written
//! completely and counted. \a trackDone is called after each answer. Every
//! track follows \a settings, read when the save began; each album's cover
//! is fetched once for all its tracks.
QList<LibraryWriteResult> saveInOrder(const QList<Pair> &pairs, const SaveSettings &settings,
                                      const std::function<bool()> &cancelled = {}, const std::function<void()> &trackDone = {});

//! Begins a write of one library track; the returned call waits for its answer.
using BeginWrite = std::function<std::function<LibraryWriteResult()>(qsizetype index)>;
//! The same order and pipelining for \a count writes of any kind.
QList<LibraryWriteResult> writeInOrder(qsizetype count, const BeginWrite &begin, const std::function<bool()> &cancelled = {},
                                       const std::function<void()> &trackDone = {});

}
