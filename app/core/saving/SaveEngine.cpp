#include "SaveEngine.h"

#include <algorithm>
#include <optional>

#include <QCoreApplication>
#include <QSet>

#include "ScriptingProtocol.h"
#include "catalogue/Track.h"
#include "library/LibraryTrack.h"
#include "library/ScriptingConnection.h"
#include "platform/Progress.h"
#include "saving/CoverEmbedding.h"
#include "saving/SaveJournal.h"
#include "saving/SaveSettings.h"
#include "saving/TrackSavePlan.h"

namespace SaveEngine {

namespace {

constexpr qsizetype FirstBatch = 25;
constexpr qsizetype LargestBatch = 400;

struct PlannedTrack
{
    //! Nothing when the album is gone.
    std::optional<TrackSavePlan> plan;
    //! The written values by code; an invalid value unsets.
    QVariantMap after;
    //! The covers the save leaves, when it changes them.
    std::optional<EmbeddedArtworkList> artworksAfter;
    //! Why the album's cover could not be embedded.
    QString coverFailure;
    //! In the journal, or gone from the library (the write is refused, nothing to take back).
    bool sendable = false;
};

LibraryWriteResult albumGone(quint64 persistentId)
{
    LibraryWriteResult unwritten{persistentId, true, {}};
    //: Why nothing was written to a library track: its store album left the window meanwhile
    unwritten.refused.insert(TrackTags::rawValue(TrackTag::AlbumName), QCoreApplication::translate("Track", "The album is gone."));
    return unwritten;
}

//! Sends the tags by code; the returned call waits for them, then writes the covers exactly as journaled.
std::function<LibraryWriteResult()> beginWrite(ScriptingConnection &connection, quint64 persistentId, const PlannedTrack &planned)
{
    QVariantMap values;
    QStringList unset;
    for (auto it = planned.after.cbegin(); it != planned.after.cend(); ++it) {
        if (it.value().isValid())
            values.insert(it.key(), it.value());
        else
            unset.append(it.key());
    }
    ScriptingConnection::PendingWrite pending;
    if (!values.isEmpty() || !unset.isEmpty())
        pending = connection.setProperties(ScriptingProtocol::trackSpecifier(persistentId), values, unset);
    return [&connection, persistentId, pending = std::move(pending), after = planned.artworksAfter, failure = planned.coverFailure] {
        LibraryWriteResult result{persistentId, true, {}};
        if (pending) {
            const ScriptingConnection::PropertiesWritten answer = pending();
            result.answered = answer.answered;
            result.mayHaveBeenWritten = answer.reachedTheApplication;
            for (auto it = answer.refused.cbegin(); it != answer.refused.cend(); ++it) {
                const ScriptingProtocol::Property *property = ScriptingProtocol::propertyForCode(it.key());
                result.refused.insert(property ? property->name : it.key(), it.value());
            }
        }
        // A refused tag does not stop the others, but a library that no longer answers has no covers to change.
        if (!result.answered)
            return result;
        if (!failure.isEmpty())
            result.refused.insert(LibraryTrack::ArtworksName, failure);
        if (after) {
            CoverEmbedding::noteCoversWritten(connection.setArtworks(ScriptingProtocol::artworksSpecifier(persistentId), *after), result);
            // Its tags were written already.
            result.mayHaveBeenWritten = !result.answered;
        }
        return result;
    };
}

QString journalFailure(const SaveJournal &journal)
{
    //: Why a save stopped: the undo journal could not be written to disk; %1 is its path
    return QCoreApplication::translate("JournaledSaving", "The undo journal %1 could not be written.").arg(journal.path());
}

//! Reads how the files of the batch's journaled tracks that were answered
//! hold what was written, and has it in the journal for Undo to expect;
//! false when the journal could not be written.
bool keepStoredAfter(SaveJournal &journal, ScriptingConnection &connection, const QList<SaveJournal::Entry> &entries,
                     const QList<LibraryWriteResult> &results, const QStringList &codes)
{
    QSet<quint64> answered;
    for (const LibraryWriteResult &result : results) {
        if (result.answered)
            answered.insert(result.persistentId);
    }
    QStringList specifiers;
    for (const SaveJournal::Entry &entry : entries) {
        if (!entry.storedBefore.isEmpty() && answered.contains(entry.persistentId))
            specifiers.append(ScriptingProtocol::trackSpecifier(entry.persistentId));
    }
    if (specifiers.isEmpty())
        return true;
    // Without an answer Undo writes these tracks' values only, as for a save cut short.
    const auto current = connection.getPropertiesOfTracks(specifiers, codes);
    if (!current)
        return true;
    QHash<quint64, QByteArray> forms;
    for (const QString &specifier : std::as_const(specifiers)) {
        const QByteArray form = current->value(specifier).value(ScriptingProtocol::StoredFormCode).toByteArray();
        if (!form.isEmpty())
            forms.insert(ScriptingProtocol::parseSpecifier(specifier)->trackId, form);
    }
    return forms.isEmpty() || journal.appendStoredAfter(forms);
}

}

Outcome save(const QList<Pair> &pairs, const SaveSettings &settings, ScriptingConnection &connection, SaveJournal *journal,
             const Cancelled &cancelled, Progress &progress)
{
    Outcome outcome;
    CoverEmbedding covers(settings);
    qsizetype batchSize = FirstBatch;
    for (qsizetype first = 0; first < pairs.size(); first += batchSize, batchSize = std::min(batchSize * 2, LargestBatch)) {
        if (cancelled && cancelled())
            break;
        const QList<Pair> batch = pairs.mid(first, batchSize);
        QList<PlannedTrack> planned;
        QStringList specifiers;
        // The stored form, of the codes written, is read with them.
        QStringList codes{ScriptingProtocol::LocationCode, ScriptingProtocol::StoredFormCode};
        for (const auto &[track, libraryTrack] : batch) {
            PlannedTrack plan{TrackSavePlan::of(*track, settings), {}, std::nullopt, {}, false};
            if (plan.plan) {
                for (const auto &[name, value] : plan.plan->writes()) {
                    const QString code = LibraryTrack::propertyCode(name);
                    plan.after.insert(code, value);
                    if (!codes.contains(code))
                        codes.append(code);
                }
            }
            planned.append(plan);
            specifiers.append(ScriptingProtocol::trackSpecifier(libraryTrack->persistentId()));
        }
        const auto current = connection.getPropertiesOfTracks(specifiers, codes);
        QList<SaveJournal::Entry> entries;
        for (qsizetype i = 0; current && i < batch.size(); ++i) {
            PlannedTrack &plan = planned[i];
            const auto values = current->constFind(specifiers.at(i));
            if (!plan.plan)
                continue;
            if (values == current->cend()) {
                plan.sendable = true;
                continue;
            }
            SaveJournal::Entry entry{batch.at(i).second->persistentId(), values->value(ScriptingProtocol::LocationCode).toString(),
                                     {}, plan.after, std::nullopt, std::nullopt,
                                     values->value(ScriptingProtocol::StoredFormCode).toByteArray(), {}};
            for (auto it = plan.after.cbegin(); it != plan.after.cend(); ++it)
                entry.before.insert(it.key(), values->value(it.key()));
            if (covers.mayChangeCovers()) {
                const std::optional<EmbeddedArtworkList> current =
                    connection.getArtworks(ScriptingProtocol::artworksSpecifier(entry.persistentId));
                if (!current)
                    continue;
                std::optional<EmbeddedArtwork> ours;
                if (covers.embedsArtwork()) {
                    const CoverEmbedding::Cover &cover = covers.coverFor(batch.at(i).first->album());
                    ours = cover.artwork;
                    if (!ours)
                        plan.coverFailure = cover.failure;
                }
                plan.artworksAfter = CoverEmbedding::coversAfterSave(*current, ours, covers.clearsArtworks());
                if (plan.artworksAfter && journal) {
                    entry.artworksBefore = journal->keepCovers(*current);
                    entry.artworksAfter = journal->keepCovers(*plan.artworksAfter);
                }
            }
            plan.sendable = true;
            entries.append(entry);
        }
        if (journal && !entries.isEmpty() && !journal->append(entries)) {
            outcome.journalError = journalFailure(*journal);
            break;
        }
        const QList<LibraryWriteResult> results = writeInOrder(
            batch.size(),
            [&](qsizetype i) -> std::function<LibraryWriteResult()> {
                const quint64 id = batch.at(i).second->persistentId();
                const PlannedTrack &plan = planned.at(i);
                if (!plan.plan)
                    return [id] { return albumGone(id); };
                // Not in the journal for want of an answer: writing it could not be taken back.
                if (!plan.sendable)
                    return [id] { return LibraryWriteResult{id, false, {}}; };
                return beginWrite(connection, id, plan);
            },
            cancelled, progress);
        outcome.results += results;
        if (journal && !keepStoredAfter(*journal, connection, entries, results, codes)) {
            outcome.journalError = journalFailure(*journal);
            break;
        }
        if (cancelled && cancelled())
            break;
    }
    return outcome;
}

QList<LibraryWriteResult> writeInOrder(qsizetype count, const BeginWrite &begin, const Cancelled &cancelled, Progress &progress)
{
    QList<LibraryWriteResult> results;
    std::function<LibraryWriteResult()> inFlight;
    const auto finishInFlight = [&] {
        if (!inFlight)
            return;
        results.append(std::exchange(inFlight, {})());
        progress.setCompletedUnitCount(progress.completedUnitCount() + 1);
    };
    for (qsizetype i = 0; i < count; ++i) {
        if (cancelled && cancelled())
            break;
        auto next = begin(i);
        finishInFlight();
        inFlight = std::move(next);
    }
    finishInFlight();
    return results;
}

}
