/*
 * Saves the matched files in one journaled run: files with a song become pairs, the engine writes
 * them on a worker, and its results are turned back into outcomes by file index. The journal has
 * to exist before the first write, so failing to create it ends the run with nothing written.
 * Covers come last and go into the same journal; a cancel or a journal error skips them.
 */
#include "SaveRun.h"

#include "LibraryMatch.h"
#include "RunOnWorker.h"
#include "catalogue/Album.h"
#include "catalogue/Track.h"
#include "library/LibraryTrack.h"
#include "platform/Progress.h"
#include "saving/CoverFileClaims.h"
#include "saving/SaveEngine.h"
#include "saving/SaveJournal.h"
#include "saving/SaveSettings.h"


SaveRun::Outcome SaveRun::run(const LibraryMatch &match, ScriptingConnection &connection, const Preferences &preferences,
                              const std::shared_ptr<Progress> &progress)
{
    QList<SaveEngine::Pair> pairs;
    // Unmatched files are skipped, so pair and file numbers drift apart: with songs for files 0
    // and 2 this holds 0 and 2, and result 1 belongs to file 2.
    QList<qsizetype> fileOfPair;
    QList<std::shared_ptr<Album>> albums;
    for (qsizetype i = 0; i < match.files().size(); ++i) {
        const LibraryMatch::File &file = match.files()[i];
        if (!file.song)
            continue;
        pairs.append({file.song, file.track});
        fileOfPair.append(i);
        // Compares pointers, so the songs of one matched album add it once and its cover is saved
        // once.
        if (!albums.contains(file.album))
            albums.append(file.album);
    }
    // Read once, before the worker starts.
    const SaveSettings settings = SaveSettings::of(preferences);

    Outcome outcome;
    QString journalError;
    const std::unique_ptr<SaveJournal> journal = SaveJournal::create(SaveJournal::folder(), &journalError);
    if (!journal) {
        outcome.journalError = journalError;
        return outcome;
    }
    progress->setTotalUnitCount(pairs.size());
    // The captured locals outlive the work, as this call waits for it. The worker asks the
    // progress whether to stop, which this thread can cancel meanwhile.
    const SaveEngine::Outcome engine = runOnWorker([&] {
        return SaveEngine::save(pairs, settings, connection, journal.get(), [&progress] { return progress->isCancelled(); }, *progress);
    });
    outcome.journalError = engine.journalError;
    outcome.cancelled = progress->isCancelled();
    for (qsizetype i = 0; i < engine.results.size(); ++i) {
        const LibraryWriteResult &result = engine.results[i];
        MatchPrinter::Written written{result.isWritten(), {}};
        if (!result.answered)
            written.reason = result.mayHaveBeenWritten ? QStringLiteral("it may or may not have been written") : QStringLiteral("no answer");
        // Each refused entry is added to the reason, so two of them read "name: x; album: y".
        for (auto it = result.refused.cbegin(); it != result.refused.cend(); ++it)
            written.reason += (written.reason.isEmpty() ? QString() : QStringLiteral("; ")) + it.key() + QStringLiteral(": ") + it.value();
        outcome.written.insert(fileOfPair[i], written);
    }
    // The engine may stop early: with 5 pairs and 3 results, pairs 3 and 4 get their entry here,
    // with the cancel or the journal error as reason.
    for (qsizetype i = engine.results.size(); i < fileOfPair.size(); ++i)
        outcome.written.insert(fileOfPair[i], {false, outcome.cancelled ? QStringLiteral("stopped before it") : outcome.journalError});

    if (settings.saveArtwork && !outcome.cancelled && outcome.journalError.isEmpty()) {
        // One set of claims serves all albums of the run.
        CoverFileClaims claims;
        // In the save's journal, so that undo takes them back with the tags.
        for (const auto &album : std::as_const(albums)) {
            // A failed cover is noted and the next album still gets its turn; the tags already
            // written stay.
            if (const ErrorPtr error = settings.coverFiles.saveCover(*album, claims, journal.get()))
                outcome.coverFailures.append(error->localizedDescription());
        }
    }
    return outcome;
}
