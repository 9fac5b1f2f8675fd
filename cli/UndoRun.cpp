/*
 * Takes back the newest save or rename from the command line and reports how far that got. The
 * kind that LastChange::find() reports picks one of two helpers, or a message that nothing can be
 * taken back now. Each helper does its work through runOnWorker(), then prints what was restored
 * and what was left, and its return value becomes the exit status.
 */
#include "UndoRun.h"

#include "Output.h"
#include "RunOnWorker.h"
#include "library/FileLibraryConnection.h"
#include "library/MediaLibrary.h"
#include "platform/Progress.h"
#include "renaming/LastChange.h"
#include "saving/SaveJournal.h"
#include "saving/SaveReversal.h"

#include <QDir>

namespace {

// The journal's entries decide which connection the tracks are written through, and one connection
// serves them all. Locations /m/a.mp3 and /m/b.mp3 go through the file connection; a single
// location that is not an absolute path sends the whole journal to the media library instead.
int undoSave(SaveJournal &journal)
{
    QStringList locations;
    for (const SaveJournal::Entry &entry : journal.entries())
        locations.append(entry.location);
    // A save of files names them by their whole path; one in the media application by its place in its library.
    const bool ofFiles = std::all_of(locations.cbegin(), locations.cend(), [](const QString &location) { return QDir::isAbsolutePath(location); });
    std::shared_ptr<ScriptingConnection> connection;
    if (ofFiles) {
        auto files = std::make_shared<FileLibraryConnection>();
        files->addFiles(locations);
        connection = files;
    } else {
        connection = MediaLibrary::sharedApplication()->connection();
        // Checked before anything is written. Returning here leaves the journal not marked as
        // undone, so the same save can be taken back once the library runs.
        if (!connection->isRunning())
            return Output::fail(QStringLiteral("the last save was made in the media library, which is not running"));
    }
    const std::shared_ptr<Progress> progress = Progress::progressWithTotalUnitCount(SaveReversal::trackCount(journal));
    const SaveReversal::Outcome outcome
        = runOnWorker([&] { return SaveReversal::run(journal, SaveReversal::Direction::Undo, *connection, *progress); });
    // A track that could not be written is tried again by the next undo.
    if (outcome.failed.isEmpty())
        journal.setUndone(true);
    std::printf("Took back the save of %lld of %lld tracks.\n", static_cast<long long>(outcome.written.size()),
                static_cast<long long>(SaveReversal::trackCount(journal)));
    for (const QString &changed : outcome.changed)
        std::printf("  changed since the save, left as it is: %s\n", qPrintable(changed));
    for (const QString &coverFile : outcome.changedCoverFiles)
        std::printf("  cover file changed since the save, left as it is: %s\n", qPrintable(coverFile));
    for (const QString &failed : outcome.failed)
        std::printf("  not written: %s\n", qPrintable(failed));
    // Only failed tracks make the status a failure. Tracks and cover files changed since the save
    // are listed above but still count as success, and the journal is marked undone despite them.
    return outcome.failed.isEmpty() ? 0 : Output::fail(QStringLiteral("not every track could be put back"));
}

int undoRename(RenameEngine &engine, const RenameEngine::LastRename &rename)
{
    const RenameEngine::Outcome outcome = runOnWorker([&] { return engine.undo(rename.sequence); });
    if (!outcome.error.isEmpty())
        return Output::fail(outcome.error);
    Output::line(QStringLiteral("Took back the rename of %1 of %2 files.").arg(outcome.movedCount).arg(rename.fileCount));
    // Stays true when no file was left alone. One file left for another reason than a change since
    // the rename turns it false for good: with changedSince true, false, true it ends false, and
    // the command fails.
    bool onlyChanged = true;
    for (const RenameEngine::LeftAlone &file : outcome.leftAlone) {
        Output::line(QStringLiteral("  left where it is: %1: %2").arg(file.path, file.reason));
        onlyChanged = onlyChanged && file.changedSince;
    }
    return onlyChanged ? 0 : Output::fail(QStringLiteral("not every file could be put back"));
}

}

int UndoRun::run()
{
    RenameEngine renames;
    // The engine that is searched here also carries out the undo, so it has to live until
    // undoRename() returns. The save and the rename in the result are dereferenced only under
    // their own kinds.
    const LastChange last = LastChange::find(SaveJournal::folder(), renames);
    switch (last.kind) {
    case LastChange::Kind::RenameRunning:
        return Output::fail(QStringLiteral("a rename is still running; undo when it is over"));
    case LastChange::Kind::Save:
        return undoSave(*last.newestSave);
    case LastChange::Kind::Rename:
        return undoRename(renames, *last.rename);
    case LastChange::Kind::SaveTakenBack:
        return Output::fail(QStringLiteral("the last save was taken back already, and no rename is left to take back"));
    case LastChange::Kind::Nothing:
        break;
    }
    return Output::fail(QStringLiteral("there is no save or rename to take back"));
}
