// sorrelby-cli: matches folders of files with the store's albums, writes the
// store's tags into them, renames them by their tags, and takes the last save
// or rename back; without a window.

#include "CliSettings.h"
#include "CommandLine.h"
#include "LibraryMatch.h"
#include "MatchPrinter.h"
#include "Output.h"
#include "RenameRun.h"
#include "SaveRun.h"
#include "UndoRun.h"
#include "library/FileLibraryConnection.h"
#include "library/MediaLibrary.h"
#include "matching/PoliteStoreSession.h"
#include "platform/Progress.h"
#include "platform/TerminationSignals.h"
#include "platform/UrlSession.h"
#include "store/StoreSettings.h"
#include "store/CertificateTrust.h"
#include "store/iTunesStoreClient.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

//! Reads and matches the files, printing each album as it is matched unless
//! \a printAlbums is false; the exit status when the run cannot go on.
std::optional<int> readAndMatch(const CommandLine &commandLine, LibraryMatch &run, bool printAlbums)
{
    // The result is kept, not tested at once, so that the files that could not be read are
    // reported even when reading was stopped.
    const bool read = run.read(commandLine.paths);
    for (const QString &problem : run.unreadable())
        Output::note(problem);
    if (!read)
        return Output::fail(QStringLiteral("stopped while reading the files; nothing was written"));
    if (run.files().isEmpty())
        return Output::fail(QStringLiteral("no audio files in %1").arg(commandLine.paths.join(QStringLiteral(", "))));
    const MatchPrinter printer(stdout, commandLine.json);
    // Progress is shown for each album whether or not it is printed, so a save is not silent while
    // it matches.
    const bool finished = run.match([&](const LibraryMatch::Group &group, int index, int count) {
        MatchPrinter::progress(run, group, index, count);
        if (printAlbums)
            printer.print(run, group);
    });
    if (!finished)
        return Output::fail(QStringLiteral("stopped between two albums; nothing was written"));
    // One album the store could not be asked for is enough to end the run before the save, even if
    // the others matched. When matching alone, albums printed up to then stay printed.
    if (run.storeFailed())
        return Output::fail(QStringLiteral("the store could not be asked for every album; nothing was written"));
    return std::nullopt;
}

// Matches the files and, for the save command, writes them. The order of the locals matters: the
// match uses the library, the connection and the store, and the signal handler refers to the match
// and the progress, so each is declared after what it uses and destroyed before it.
int matchOrSave(const CommandLine &commandLine, Preferences &preferences)
{
    const auto files = std::make_shared<FileLibraryConnection>();
    MediaLibrary library(files);
    iTunesStoreClient store(std::make_unique<UrlSession>(PoliteStoreSession::configuration(preferences.storeHost())),
                            [&preferences] { return StoreSettings::of(preferences); });
    LibraryMatch run(library, *files, store);
    // Made before matching starts, although only the save uses it, so that the handler below has
    // something to cancel at any time. A signal that comes between matching and saving thus hands
    // the save a progress that is already cancelled.
    const std::shared_ptr<Progress> saving = Progress::progressWithTotalUnitCount(0);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &run, [&run, &saving] {
        run.cancel();
        saving->cancel();
    });

    const bool saves = commandLine.command == CommandLine::Command::Save;
    // When saving, albums are not printed as they match; they are printed once after the save,
    // together with what became of each file.
    if (const std::optional<int> stopped = readAndMatch(commandLine, run, !saves))
        return *stopped;
    if (!saves)
        return 0;

    const SaveRun::Outcome outcome = SaveRun::run(run, *files, preferences, saving);
    // The results come before the checks for errors, so a save that stopped halfway still shows
    // which files were written.
    const MatchPrinter printer(stdout, commandLine.json);
    for (const LibraryMatch::Group &group : run.groups())
        printer.print(run, group, outcome.written);
    for (const QString &failure : outcome.coverFailures)
        Output::note(failure);
    // The most specific reason wins: a journal that could not be made, then a cancelled save, then
    // single files or covers that failed. Only one of them is given as the final message.
    if (!outcome.journalError.isEmpty())
        return Output::fail(outcome.journalError);
    if (outcome.cancelled)
        return Output::fail(QStringLiteral("stopped between two files; what was written can be taken back with sorrelby-cli undo"));
    // True for an empty result as well, so a run in which no file was there to write ends with 0
    // unless a cover failed.
    const bool everyFileWritten = std::all_of(outcome.written.cbegin(), outcome.written.cend(),
                                              [](const MatchPrinter::Written &written) { return written.written; });
    if (!everyFileWritten || !outcome.coverFailures.isEmpty())
        return Output::fail(QStringLiteral("not every matched file could be written"));
    return 0;
}

}

int main(int argc, char *argv[])
{
    // Has to exist before the arguments are read from it below.
    QCoreApplication application(argc, argv);
    // The window's names, so that both read the same settings, cache and journals.
    QCoreApplication::setApplicationName(QStringLiteral("sorrelby"));
    QCoreApplication::setOrganizationName(QStringLiteral("Sorrelby"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SORRELBY_VERSION));

    int exitCode = 0;
    QString message;
    const std::optional<CommandLine> commandLine = CommandLine::parse(QCoreApplication::arguments(), &exitCode, &message);
    if (!commandLine) {
        // No command line does not always mean an error: with exit code 0 the message is the
        // output asked for and goes to stdout, otherwise it goes to stderr.
        std::fprintf(exitCode == 0 ? stdout : stderr, "%s", message.toUtf8().constData());
        return exitCode;
    }
    CliSettings settings(*commandLine);
    if (!settings.isValid())
        return Output::fail(QStringLiteral("the settings could not be read"));
    // Done before the commands part ways, so certificates that cannot be loaded stop an undo or a
    // rename as well as a match.
    if (const ErrorPtr error = iTunesAPI::trustStoreCertificates(settings.preferences().storeTrustedCertificates()))
        return Output::fail(error->localizedDescription());

    // Files a crashed rename left at two places are brought to one before anything reads them.
    RenameRun::recover();
    if (commandLine->command == CommandLine::Command::Undo)
        return UndoRun::run();
    if (commandLine->command == CommandLine::Command::Rename)
        return RenameRun::run(*commandLine);
    // Every command other than undo and rename ends up here; matchOrSave() itself tells a save
    // from a plain match.
    return matchOrSave(*commandLine, settings.preferences());
}
