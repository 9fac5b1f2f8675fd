/*
 * Runs writes in order with at most two begun and unanswered; saveInOrder() only supplies the
 * writes, and writeInOrder() holds the loop.
 */
#include "TrackSaving.h"

#include "catalogue/CoverEmbedding.h"
#include "catalogue/Track.h"
#include "library/LibraryTrack.h"

namespace TrackSaving {

QList<LibraryWriteResult> saveInOrder(const QList<Pair> &pairs, const SaveSettings &settings,
                                      const std::function<bool()> &cancelled, const std::function<void()> &trackDone)
{
    // Shared by reference by every write, so it has to outlive the loop.
    CoverEmbedding covers(settings);
    return writeInOrder(
        pairs.size(),
        [&pairs, &settings, &covers](qsizetype i) { return pairs.at(i).first->beginSaveToTrack(*pairs.at(i).second, settings, covers); },
        cancelled, trackDone);
}

QList<LibraryWriteResult> writeInOrder(qsizetype count, const BeginWrite &begin, const std::function<bool()> &cancelled,
                                       const std::function<void()> &trackDone)
{
    QList<LibraryWriteResult> results;
    std::function<LibraryWriteResult()> inFlight;
    const auto finishInFlight = [&] {
        if (!inFlight)
            return;
        // Emptied before the wait is called, so no answer is awaited twice.
        results.append(std::exchange(inFlight, {})());
        if (trackDone)
            trackDone();
    };
    for (qsizetype i = 0; i < count; ++i) {
        if (cancelled && cancelled())
            break;
        // Three writes run as begin 0, begin 1, finish 0, begin 2, finish 1, finish 2.
        auto next = begin(i);
        finishInFlight();
        inFlight = std::move(next);
    }
    // Also reached after a cancel: the last write begun still gets its result.
    finishInFlight();
    return results;
}

}
