/*
 * Saves tracks to the library in growing batches, recording the old and new values of planned
 * writes in a journal before sending them. Each batch is planned, its current values are read in
 * one query, the entries are appended to the journal, and then TrackSaving::writeInOrder sends the
 * writes. Cancelling or a failed journal append ends the loop, and the outcome keeps the results
 * of the earlier batches.
 */
#include "JournaledSaving.h"

#include <algorithm>
#include <optional>

#include <QCoreApplication>

#include "ScriptingProtocol.h"
#include "catalogue/SaveJournal.h"
#include "catalogue/Track.h"
#include "catalogue/TrackSavePlan.h"
#include "library/ScriptingConnection.h"
#include "library/iTunesTrack.h"

namespace JournaledSaving {

namespace {

// Batches hold up to 25, 50, 100, 200 and then 400 tracks each, so the first results come early
// and long saves need fewer queries.
constexpr qsizetype FirstBatch = 25;
constexpr qsizetype LargestBatch = 400;

// What is to be done with one pair. The plans, the specifiers and the batch share the same index,
// so each pair must add exactly one plan and one specifier.
struct PlannedTrack
{
    std::optional<TrackSavePlan> writes;
    //! The written values by code.
    QVariantMap after;
    //! In the journal, or gone from the library (the write is refused, nothing to take back).
    bool sendable = false;
};

}

Outcome saveInOrder(const QList<TrackSaving::Pair> &pairs, SaveJournal &journal, ScriptingConnection &connection,
                    const std::function<bool()> &cancelled, const std::function<void()> &trackDone)
{
    Outcome outcome;
    qsizetype batchSize = FirstBatch;
    // The start moves on by the old size before the size doubles. With 100 pairs the batches start
    // at 0, 25 and 75, and the last one holds the remaining 25.
    for (qsizetype first = 0; first < pairs.size(); first += batchSize, batchSize = std::min(batchSize * 2, LargestBatch)) {
        if (cancelled && cancelled())
            break;
        const QList<TrackSaving::Pair> batch = pairs.mid(first, batchSize);
        QList<PlannedTrack> planned;
        QStringList specifiers;
        // The location is requested even when no track writes it, since each journal entry stores
        // it. The other codes are the union of what the batch's tracks write.
        QStringList codes{ScriptingProtocol::LocationCode};
        for (const auto &[track, libraryTrack] : batch) {
            PlannedTrack plan{TrackSavePlan::of(*track), {}, false};
            if (plan.writes) {
                for (const auto &[name, value] : plan.writes->writes()) {
                    const QString code = iTunesTrack::propertyCode(name);
                    plan.after.insert(code, value);
                    if (!codes.contains(code))
                        codes.append(code);
                }
            }
            planned.append(plan);
            specifiers.append(ScriptingProtocol::trackSpecifier(libraryTrack->persistentId()));
        }
        // If this query fails, the loop below does not run and no planned track becomes sendable,
        // so each of them reports an unsuccessful result without being written.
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
            // The old values cover exactly the codes about to be written, which pairs each new
            // value with the one it replaces.
            for (auto it = plan.after.cbegin(); it != plan.after.cend(); ++it)
                entry.before.insert(it.key(), values->value(it.key()));
            if (plan.writes->clearArtworks) {
                // Artworks are read only for a track whose covers will be cleared. If they cannot
                // be read, the track gets no entry and stays unsendable.
                entry.artworksBefore = connection.getArtworks(ScriptingProtocol::artworksSpecifier(entry.persistentId));
                if (!entry.artworksBefore)
                    continue;
                entry.artworksAfter = EmbeddedArtworkList();
            }
            plan.sendable = true;
            entries.append(entry);
        }
        // This must precede the writes: when the append fails, nothing of this batch has been sent
        // yet.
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
                if (!plan.writes)
                    return track->beginSaveToTrack(*libraryTrack);
                // Not in the journal for want of an answer: writing it could not be taken back.
                if (!plan.sendable) {
                    return [id = libraryTrack->persistentId()] { return LibraryWriteResult{id, false, {}}; };
                }
                return libraryTrack->beginSetValues(plan.writes->writes(), plan.writes->clearArtworks);
            },
            cancelled, trackDone);
        if (cancelled && cancelled())
            break;
    }
    return outcome;
}

}
