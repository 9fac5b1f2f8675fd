/*
 * Saves tracks to the library in growing batches, noting in the undo journal what each write
 * replaces before it is sent. For each batch it plans the writes, asks the library for the present
 * values in one request, reads covers track by track where the settings may change them, appends
 * the entries to the journal and only then writes. A track whose present state could not be read
 * is not written. Cancelling is checked between batches and also handed to the writing step; a
 * journal failure ends the save.
 */
#include "JournaledSaving.h"

#include <algorithm>
#include <optional>

#include <QCoreApplication>

#include "ScriptingProtocol.h"
#include "catalogue/CoverEmbedding.h"
#include "catalogue/SaveJournal.h"
#include "catalogue/SaveSettings.h"
#include "catalogue/Track.h"
#include "catalogue/TrackSavePlan.h"
#include "library/ScriptingConnection.h"
#include "library/LibraryTrack.h"

namespace JournaledSaving {

namespace {

constexpr qsizetype FirstBatch = 25;
constexpr qsizetype LargestBatch = 400;

// Filled in two passes: the writes and their values before the library is asked, the rest from its
// answers. sendable starts false, so a track skipped on the way stays unwritten.
struct PlannedTrack
{
    std::optional<TrackSavePlan> writes;
    //! The written values by code.
    QVariantMap after;
    //! The covers the save leaves, when it changes them.
    std::optional<EmbeddedArtworkList> artworksAfter;
    //! Why the album's cover could not be embedded.
    QString coverFailure;
    //! In the journal, or gone from the library (the write is refused, nothing to take back).
    bool sendable = false;
};

}

// When the journal fails, the outcome still carries the results of the earlier batches, which stay
// written and journaled.
Outcome saveInOrder(const QList<TrackSaving::Pair> &pairs, const SaveSettings &settings, SaveJournal &journal,
                    ScriptingConnection &connection, const std::function<bool()> &cancelled,
                    const std::function<void()> &trackDone)
{
    Outcome outcome;
    CoverEmbedding covers(settings);
    qsizetype batchSize = FirstBatch;
    // The step moves on by the size just used, then doubles it up to the limit: 100 pairs go as
    // 25, 50 and the remaining 25, while a long save settles at 400.
    for (qsizetype first = 0; first < pairs.size(); first += batchSize, batchSize = std::min(batchSize * 2, LargestBatch)) {
        if (cancelled && cancelled())
            break;
        const QList<TrackSaving::Pair> batch = pairs.mid(first, batchSize);
        QList<PlannedTrack> planned;
        QStringList specifiers;
        // The location is asked for even when no track writes it, because each journal entry
        // records it.
        QStringList codes{ScriptingProtocol::LocationCode};
        for (const auto &[track, libraryTrack] : batch) {
            PlannedTrack plan{TrackSavePlan::of(*track, settings), {}, std::nullopt, {}, false};
            if (plan.writes) {
                for (const auto &[name, value] : plan.writes->writes()) {
                    const QString code = LibraryTrack::propertyCode(name);
                    plan.after.insert(code, value);
                    // One request serves the whole batch, so it asks for the union of the tracks'
                    // codes, each once.
                    if (!codes.contains(code))
                        codes.append(code);
                }
            }
            planned.append(plan);
            specifiers.append(ScriptingProtocol::trackSpecifier(libraryTrack->persistentId()));
        }
        // Without an answer the loop below does not run: the journal gets nothing, and every track
        // with planned writes stays unsendable.
        const auto current = connection.getPropertiesOfTracks(specifiers, codes);
        QList<SaveJournal::Entry> entries;
        for (qsizetype i = 0; current && i < batch.size(); ++i) {
            PlannedTrack &plan = planned[i];
            const auto values = current->constFind(specifiers.at(i));
            if (!plan.writes)
                continue;
            if (values == current->cend()) {
                plan.sendable = true;
                continue;
            }
            SaveJournal::Entry entry{batch.at(i).second->persistentId(), values->value(ScriptingProtocol::LocationCode).toString(),
                                     {}, plan.after, std::nullopt, std::nullopt};
            // Takes only the codes this track writes, though the answer covers those of the whole
            // batch, so before and after hold the same keys.
            for (auto it = plan.after.cbegin(); it != plan.after.cend(); ++it)
                entry.before.insert(it.key(), values->value(it.key()));
            if (covers.mayChangeCovers()) {
                const std::optional<EmbeddedArtworkList> current =
                    connection.getArtworks(ScriptingProtocol::artworksSpecifier(entry.persistentId));
                // Covers that cannot be read cannot be put back, so the track is left out
                // altogether, its tags included.
                if (!current)
                    continue;
                std::optional<EmbeddedArtwork> ours;
                if (covers.embedsArtwork()) {
                    const CoverEmbedding::Cover &cover = covers.coverFor(batch.at(i).first->album());
                    ours = cover.artwork;
                    // A missing cover does not hold back the tags: the reason is kept and reported
                    // with the track's result.
                    if (!ours)
                        plan.coverFailure = cover.failure;
                }
                // No value means the covers stay as they are; the entry then notes none and the
                // write below sends none.
                plan.artworksAfter = CoverEmbedding::coversAfterSave(*current, ours, covers.clearsArtworks());
                if (plan.artworksAfter) {
                    entry.artworksBefore = current;
                    entry.artworksAfter = plan.artworksAfter;
                }
            }
            plan.sendable = true;
            entries.append(entry);
        }
        // Must come before the first write of the batch, so that a crash midway leaves no planned
        // change the journal does not name. On failure nothing of this batch is sent.
        if (!entries.isEmpty() && !journal.append(entries)) {
            //: Why a save stopped: the undo journal could not be written to disk; %1 is its path
            outcome.journalError = QCoreApplication::translate("JournaledSaving", "The undo journal %1 could not be written.")
                                       .arg(journal.path());
            break;
        }
        outcome.results += TrackSaving::writeInOrder(
            batch.size(),
            [&](qsizetype i) -> std::function<LibraryWriteResult()> {
                const auto &[track, libraryTrack] = batch.at(i);
                const PlannedTrack &plan = planned.at(i);
                // Without planned writes there is no journal entry, and the track goes through its
                // own save.
                if (!plan.writes)
                    return track->beginSaveToTrack(*libraryTrack, settings, covers);
                // Not in the journal for want of an answer: writing it could not be taken back.
                if (!plan.sendable) {
                    return [id = libraryTrack->persistentId()] { return LibraryWriteResult{id, false, {}}; };
                }
                // The covers follow once the tags are answered, exactly as journaled.
                return [pending = libraryTrack->beginSetValues(plan.writes->writes()), libraryTrack = libraryTrack,
                        after = plan.artworksAfter, failure = plan.coverFailure] {
                    LibraryWriteResult result = pending();
                    // Without an answer to the tags the covers are not sent either.
                    if (!result.answered)
                        return result;
                    if (!failure.isEmpty())
                        result.refused.insert(LibraryTrack::ArtworksName, failure);
                    if (after)
                        CoverEmbedding::noteCoversWritten(libraryTrack->setArtworks(*after), result);
                    return result;
                };
            },
            cancelled, trackDone);
        if (cancelled && cancelled())
            break;
    }
    return outcome;
}

}
