/*
 * Saves tracks in order with an overlap of one: the next save is begun before the previous one is
 * finished. Results keep the order of the pairs, and a save already begun is finished even after
 * cancelling.
 */
#include "TrackSaving.h"

#include "catalogue/CoverEmbedding.h"
#include "catalogue/Track.h"
#include "library/iTunesTrack.h"

namespace TrackSaving {

QList<LibraryWriteResult> saveInOrder(const QList<Pair> &pairs, const std::function<bool()> &cancelled,
                                      const std::function<void()> &trackDone)
{
    QList<LibraryWriteResult> results;
    CoverEmbedding covers;
    std::function<LibraryWriteResult()> inFlight;
    const auto finishInFlight = [&] {
        if (!inFlight)
            return;
        // Emptying inFlight before the call ensures that the final finishInFlight cannot run the
        // same save twice.
        results.append(std::exchange(inFlight, {})());
        if (trackDone)
            trackDone();
    };
    for (const auto &[track, libraryTrack] : pairs) {
        if (cancelled && cancelled())
            break;
        auto next = track->beginSaveToTrack(*libraryTrack, covers);
        finishInFlight();
        inFlight = std::move(next);
    }
    finishInFlight();
    return results;
}

}
