// sorrelby-cli: matches folders of files with the store's albums, without a window.

#include "CliSettings.h"
#include "CommandLine.h"
#include "LibraryMatch.h"
#include "MatchPrinter.h"
#include "library/FileLibraryConnection.h"
#include "library/MediaLibrary.h"
#include "matching/PoliteStoreSession.h"
#include "platform/TerminationSignals.h"
#include "platform/UrlSession.h"
#include "store/StoreSettings.h"
#include "store/CertificateTrust.h"
#include "store/iTunesStoreClient.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

int failWith(const QString &message)
{
    std::fprintf(stderr, "sorrelby-cli: %s\n", qPrintable(message));
    return 1;
}

int match(const CommandLine &commandLine, Preferences &preferences)
{
    const auto files = std::make_shared<FileLibraryConnection>();
    MediaLibrary library(files);
    iTunesStoreClient store(std::make_unique<UrlSession>(PoliteStoreSession::configuration(preferences.storeHost())),
                            [&preferences] { return StoreSettings::of(preferences); });
    LibraryMatch run(library, *files, store);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &run, &LibraryMatch::cancel);

    const bool read = run.read(commandLine.paths);
    for (const QString &problem : run.unreadable())
        std::fprintf(stderr, "sorrelby-cli: %s\n", qPrintable(problem));
    if (!read)
        return failWith(QStringLiteral("stopped while reading the files"));
    if (run.files().isEmpty())
        return failWith(QStringLiteral("no audio files in %1").arg(commandLine.paths.join(QStringLiteral(", "))));

    const MatchPrinter printer(stdout, commandLine.json);
    const bool finished = run.match([&](const LibraryMatch::Group &group, int index, int count) {
        MatchPrinter::progress(run, group, index, count);
        printer.print(run, group);
    });
    if (!finished)
        return failWith(QStringLiteral("stopped between two albums; nothing was written"));
    if (run.storeFailed())
        return failWith(QStringLiteral("the store could not be asked for every album"));
    return 0;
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

    return match(*commandLine, settings.preferences());
}
