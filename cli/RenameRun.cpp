/*
 * Renames in three phases: the paths are read into a library, a plan is made from the tags of the
 * files found, and the plan is either only printed or handed to the engine on a worker thread.
 * Every refusal comes before the engine is called, so those exits leave the files as they were.
 * Reading and renaming have a progress each, and one signal handler cancels both, whichever phase
 * is running. recover() stands apart and needs neither paths nor a plan.
 */
#include "RenameRun.h"

#include "CommandLine.h"
#include "Output.h"
#include "PathReading.h"
#include "RunOnWorker.h"
#include "catalogue/TrackTag.h"
#include "library/LibraryTrack.h"
#include "library/MediaLibrary.h"
#include "platform/Progress.h"
#include "platform/TerminationSignals.h"
#include "renaming/RenameEngine.h"
#include "renaming/RenameFormat.h"
#include "renaming/RenamePlan.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// All tags are asked for, as nothing here looks at which of them the format uses.
QStringList tagNames()
{
    QStringList names;
    for (TrackTag tag : TrackTags::allTags())
        names.append(TrackTags::rawValue(tag));
    return names;
}

//! Where the format starts when no --to is given: the deepest folder that
//! holds every path named, a folder counting as itself, so that renaming
//! "Unsorted" sorts its files into it and leaves no emptied folder behind.
QString defaultTarget(const QStringList &paths)
{
    // For the folder /m/A and the file /m/A/x.mp3 the list holds /m/A/file and /m/A/x.mp3, whose
    // common folder is /m/A. Without the added name the folder would count as an entry of /m. The
    // name is only compared; no such file is made.
    QStringList inside;
    for (const QString &path : paths) {
        const QFileInfo info(QDir::current().absoluteFilePath(path));
        // A name inside each folder, so that the folder itself is a candidate.
        inside.append(info.isDir() ? QDir(info.absoluteFilePath()).filePath(QStringLiteral("file")) : info.absoluteFilePath());
    }
    return RenamePlan::commonRoot(inside);
}

// A null outcome means that nothing has been moved yet. Only the JSON form uses the outcome; the
// text form shows the plan alone.
void printMoves(const RenamePlan &plan, bool json, const RenameEngine::Outcome *outcome)
{
    // Keyed by the path before the move, which is how each move is looked up below.
    QHash<QString, QString> leftAlone;
    if (outcome) {
        for (const RenameEngine::LeftAlone &file : outcome->leftAlone)
            leftAlone.insert(file.path, file.reason);
    }
    for (const RenamePlan::Move &move : plan.moves()) {
        if (json) {
            QJsonObject object{{QStringLiteral("from"), move.from},
                               {QStringLiteral("to"), move.to},
                               {QStringLiteral("cover"), move.isCover},
                               {QStringLiteral("problem"), move.problem.isEmpty() ? QJsonValue::Null : QJsonValue(move.problem)}};
            if (outcome) {
                // A rename that stopped with an error put back what it had moved.
                const bool moved = outcome->error.isEmpty() && !leftAlone.contains(move.from) && move.from != move.to;
                // False too for a file that already had its name, with a null reason unless the
                // engine gave one.
                object.insert(QStringLiteral("moved"), moved);
                object.insert(QStringLiteral("reason"), leftAlone.contains(move.from) ? QJsonValue(leftAlone.value(move.from)) : QJsonValue::Null);
            }
            std::fprintf(stdout, "%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
            continue;
        }
        QString line = move.from == move.to ? QStringLiteral("%1  (keeps its name)").arg(move.from)
                                            : QStringLiteral("%1 → %2").arg(move.from, move.to);
        if (move.isCover)
            line += QStringLiteral("  (cover)");
        if (!move.problem.isEmpty())
            line += QStringLiteral("  (refused: %1)").arg(move.problem);
        Output::line(line);
    }
    // Messages on standard error may follow; flushing keeps the moves ahead of them when both
    // streams go to one place.
    std::fflush(stdout);
}

}

int RenameRun::run(const CommandLine &commandLine)
{
    const auto files = std::make_shared<FileLibraryConnection>();
    MediaLibrary library(files);
    std::shared_ptr<Progress> reading;
    // Made before the reading, so that a signal during reading or planning is already recorded in
    // it when the engine gets it.
    const std::shared_ptr<Progress> renaming = Progress::progressWithTotalUnitCount(0);
    bool cancelled = false;
    TerminationSignals termination;
    // Before the reading has begun there is no progress to cancel; the flag then makes the
    // callback below cancel it at once.
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &termination, [&] {
        cancelled = true;
        if (reading)
            reading->cancel();
        renaming->cancel();
    });

    const FileLibraryConnection::AddReport report = PathReading::read(*files, commandLine.paths, [&](const std::shared_ptr<Progress> &progress) {
        reading = progress;
        if (cancelled)
            reading->cancel();
    });
    // An unreadable file is reported but does not stop the rest, and does not by itself change the
    // exit status.
    for (const QString &problem : report.unreadable)
        Output::note(problem);
    if (report.cancelled)
        return Output::fail(QStringLiteral("stopped while reading the files; nothing was moved"));
    if (report.added.isEmpty())
        return Output::fail(QStringLiteral("no audio files in %1").arg(commandLine.paths.join(QStringLiteral(", "))));

    const QStringList names = tagNames();
    QList<RenamePlan::Track> tracks;
    for (quint64 id : report.added)
        tracks.append({files->path(id), library.track(id)->values(names)});
    // A relative folder counts from the current directory: in /home/me, "../Music" becomes
    // /home/Music.
    const QString target = commandLine.targetFolder ? QDir::cleanPath(QDir::current().absoluteFilePath(*commandLine.targetFolder))
                                                    : defaultTarget(commandLine.paths);
    const RenamePlan plan = RenamePlan::make(tracks, RenameFormat(commandLine.format.value_or(RenameFormat::defaultText())), target);
    if (!plan.error().isEmpty())
        return Output::fail(plan.error());

    // One problem is enough to hold back the whole plan, as a partial rename could leave an album
    // split over two folders.
    const qsizetype refused = std::count_if(plan.moves().cbegin(), plan.moves().cend(),
                                            [](const RenamePlan::Move &move) { return !move.problem.isEmpty(); });
    // A dry run, a refused plan and a plan without changes all end here after printing. The
    // refusal is tested first, so a dry run with a problem also exits with 1.
    if (commandLine.dryRun || refused > 0 || plan.changedCount() == 0) {
        printMoves(plan, commandLine.json, nullptr);
        if (refused > 0)
            return Output::fail(QStringLiteral("%1 of %2 files cannot be renamed as planned; nothing was moved").arg(refused).arg(plan.moves().size()));
        // Left out with --json, where every line of standard output is an object.
        if (!commandLine.json)
            Output::line(plan.changedCount() == 0 ? QStringLiteral("Every file has its name already.")
                                                  : QStringLiteral("%1 files would move; nothing was moved.").arg(plan.changedCount()));
        return 0;
    }

    // Text shows the plan before the files move. JSON waits for the outcome, because each object
    // also says whether its file was moved.
    if (!commandLine.json)
        printMoves(plan, false, nullptr);
    // The lambda refers to locals, which is sound because runOnWorker returns only once the work
    // is done. Its event loop lets a signal cancel the renaming meanwhile.
    const RenameEngine::Outcome outcome = runOnWorker([&] { return RenameEngine().rename(plan, renaming); });
    if (commandLine.json)
        printMoves(plan, true, &outcome);
    else if (outcome.movedCount > 0)
        Output::line(QStringLiteral("Moved %1 of %2 files; sorrelby-cli undo puts them back.").arg(outcome.movedCount).arg(plan.changedCount()));
    // Told in both forms, even though the JSON objects carry the same reasons.
    for (const RenameEngine::LeftAlone &file : outcome.leftAlone)
        Output::note(QStringLiteral("%1: %2").arg(file.path, file.reason));
    // An error comes before the general message below, so that only one of them is printed.
    if (!outcome.error.isEmpty())
        return Output::fail(outcome.error);
    return outcome.succeeded ? 0 : Output::fail(QStringLiteral("not every file could be moved"));
}

void RenameRun::recover()
{
    // Several renames may be reported, each with its own files left alone and its own end; with
    // none, nothing is printed.
    for (const RenameEngine::Outcome &outcome : RenameEngine().recover()) {
        for (const RenameEngine::LeftAlone &file : outcome.leftAlone)
            Output::note(QStringLiteral("%1: %2").arg(file.path, file.reason));
        if (!outcome.error.isEmpty())
            Output::note(QStringLiteral("a rename that a program's end cut short: %1").arg(outcome.error));
        else
            Output::note(QStringLiteral("a rename, or its undo, that a program's end cut short was finished"));
    }
}
