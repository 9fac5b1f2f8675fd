// sorrelby-cli: matches folders of files with the store's albums, writes the
// store's tags into them, and takes the last save back; without a window.

#include "CliSettings.h"
#include "CommandLine.h"
#include "LibraryMatch.h"
#include "MatchPrinter.h"
#include "RunOnWorker.h"
#include "SaveRun.h"
#include "library/FileLibraryConnection.h"
#include "library/MediaLibrary.h"
#include "matching/PoliteStoreSession.h"
#include "platform/Progress.h"
#include "platform/TerminationSignals.h"
#include "saving/SaveJournal.h"
#include "saving/SaveReversal.h"
#include "platform/UrlSession.h"
#include "store/StoreSettings.h"
#include "store/CertificateTrust.h"
#include "store/iTunesStoreClient.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

int failWith(const QString &message)
{
    std::fprintf(stderr, "sorrelby-cli: %s\n", qPrintable(message));
    return 1;
}

//! Reads and matches the files, printing each album as it is matched unless
//! \a printAlbums is false; the exit status when the run cannot go on.
std::optional<int> readAndMatch(const CommandLine &commandLine, LibraryMatch &run, bool printAlbums)
{
    const bool read = run.read(commandLine.paths);
    for (const QString &problem : run.unreadable())
        std::fprintf(stderr, "sorrelby-cli: %s\n", qPrintable(problem));
    if (!read)
        return failWith(QStringLiteral("stopped while reading the files; nothing was written"));
    if (run.files().isEmpty())
        return failWith(QStringLiteral("no audio files in %1").arg(commandLine.paths.join(QStringLiteral(", "))));
    const MatchPrinter printer(stdout, commandLine.json);
    const bool finished = run.match([&](const LibraryMatch::Group &group, int index, int count) {
        MatchPrinter::progress(run, group, index, count);
        if (printAlbums)
            printer.print(run, group);
    });
    if (!finished)
        return failWith(QStringLiteral("stopped between two albums; nothing was written"));
    if (run.storeFailed())
        return failWith(QStringLiteral("the store could not be asked for every album; nothing was written"));
    return std::nullopt;
}

int matchOrSave(const CommandLine &commandLine, Preferences &preferences)
{
    const auto files = std::make_shared<FileLibraryConnection>();
    MediaLibrary library(files);
    iTunesStoreClient store(std::make_unique<UrlSession>(PoliteStoreSession::configuration(preferences.storeHost())),
                            [&preferences] { return StoreSettings::of(preferences); });
    LibraryMatch run(library, *files, store);
    const std::shared_ptr<Progress> saving = Progress::progressWithTotalUnitCount(0);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &run, [&run, &saving] {
        run.cancel();
        saving->cancel();
    });

    const bool saves = commandLine.command == CommandLine::Command::Save;
    if (const std::optional<int> stopped = readAndMatch(commandLine, run, !saves))
        return *stopped;
    if (!saves)
        return 0;

    const SaveRun::Outcome outcome = SaveRun::run(run, *files, preferences, saving);
    const MatchPrinter printer(stdout, commandLine.json);
    for (const LibraryMatch::Group &group : run.groups())
        printer.print(run, group, outcome.written);
    for (const QString &failure : outcome.coverFailures)
        std::fprintf(stderr, "sorrelby-cli: %s\n", qPrintable(failure));
    if (!outcome.journalError.isEmpty())
        return failWith(outcome.journalError);
    if (outcome.cancelled)
        return failWith(QStringLiteral("stopped between two files; what was written can be taken back with sorrelby-cli undo"));
    const bool everyFileWritten = std::all_of(outcome.written.cbegin(), outcome.written.cend(),
                                              [](const MatchPrinter::Written &written) { return written.written; });
    if (!everyFileWritten || !outcome.coverFailures.isEmpty())
        return failWith(QStringLiteral("not every matched file could be written"));
    return 0;
}

int undo()
{
    const std::shared_ptr<SaveJournal> journal = SaveJournal::openLatest(SaveJournal::folder());
    if (!journal || journal->entries().isEmpty())
        return failWith(QStringLiteral("there is no save to take back"));
    if (journal->isUndone())
        return failWith(QStringLiteral("the last save was taken back already"));
    QStringList locations;
    for (const SaveJournal::Entry &entry : journal->entries())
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
        if (!connection->isRunning())
            return failWith(QStringLiteral("the last save was made in the media library, which is not running"));
    }
    const std::shared_ptr<Progress> progress = Progress::progressWithTotalUnitCount(SaveReversal::trackCount(*journal));
    const SaveReversal::Outcome outcome
        = runOnWorker([&] { return SaveReversal::run(*journal, SaveReversal::Direction::Undo, *connection, *progress); });
    // A track that could not be written is tried again by the next undo.
    if (outcome.failed.isEmpty())
        journal->setUndone(true);
    std::printf("Took back the save of %lld of %lld tracks.\n", static_cast<long long>(outcome.written.size()),
                static_cast<long long>(SaveReversal::trackCount(*journal)));
    for (const QString &changed : outcome.changed)
        std::printf("  changed since the save, left as it is: %s\n", qPrintable(changed));
    for (const QString &failed : outcome.failed)
        std::printf("  not written: %s\n", qPrintable(failed));
    return outcome.failed.isEmpty() ? 0 : failWith(QStringLiteral("not every track could be put back"));
}

}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // The window's names, so that both read the same settings, cache and journals.
    QCoreApplication::setApplicationName(QStringLiteral("sorrelby"));
    QCoreApplication::setOrganizationName(QStringLiteral("Sorrelby"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SORRELBY_VERSION));

    int exitCode = 0;
    QString message;
    const std::optional<CommandLine> commandLine = CommandLine::parse(QCoreApplication::arguments(), &exitCode, &message);
    if (!commandLine) {
        std::fprintf(exitCode == 0 ? stdout : stderr, "%s", message.toUtf8().constData());
        return exitCode;
    }
    CliSettings settings(*commandLine);
    if (!settings.isValid())
        return failWith(QStringLiteral("the settings could not be read"));
    if (const ErrorPtr error = iTunesAPI::trustStoreCertificates(settings.preferences().storeTrustedCertificates()))
        return failWith(error->localizedDescription());

    if (commandLine->command == CommandLine::Command::Undo)
        return undo();
    return matchOrSave(*commandLine, settings.preferences());
}
