// store-query [--host H] [--trust PEM] [--country CC] [--limit N] [--english] [--timeout S]
//             search TERM | lookup ID | parse FILE | url search TERM | url lookup ID
//             | pair ANSWER.json TRACKS.tsv
//
// Prints the parsed albums as JSON, one album a line, or the request address
// (url). Answers go through the program's own checks: a search keeps at most
// its limit, a lookup gives the album asked for or fails. pair reads a lookup
// answer and local tracks, one a line with the tab-separated columns name,
// artist, disc, track and duration in seconds (empty where unknown), and
// prints for each track, in order, the disc and track number of its album
// track (tab-separated) or "-". A failure prints the error's domain, code and
// the words that the window shows for it (or what is wrong with a file) on
// standard error and exits with 1; a bad command line exits with 2.

#include "catalogue/Album.h"
#include "catalogue/Artwork.h"
#include "catalogue/Track.h"
#include "errors/DescriptiveError.h"
#include "pairing/TrackPairing.h"
#include "platform/DefaultsStore.h"
#include "platform/UrlSession.h"
#include "preferences/Preferences.h"
#include "store/CertificateTrust.h"
#include "store/StoreDateFormatter.h"
#include "store/StoreSettings.h"
#include "store/iTunesAnswerParser.h"
#include "store/iTunesRequests.h"
#include "store/iTunesStoreClient.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Goes through the store code's own formatter, so that printed dates keep the form used there.
QString date(const QDateTime &value)
{
    return iTunesAPI::storeDateFormatter().stringFromDate(value);
}

// QJsonObject sorts its keys, so the printed order is alphabetical whatever the order here. Ids
// are cast because JSON values take signed 64-bit integers, not unsigned ones. An unknown duration
// is written as null rather than left out, so each track has the same keys.
QJsonObject trackJson(const Track &track)
{
    return {
        {"id", qint64(track.id())},
        {"name", track.name()},
        {"censoredName", track.censoredName()},
        {"artistName", track.artistName()},
        {"releaseDate", date(track.releaseDate())},
        {"trackNumber", track.trackNumber()},
        {"trackCount", track.trackCount()},
        {"discNumber", track.discNumber()},
        {"discCount", track.discCount()},
        {"genre", track.genre()},
        {"timeMillis", track.timeMillis() ? QJsonValue(*track.timeMillis()) : QJsonValue()},
    };
}

// The album must have an artwork object, which is dereferenced at once; only its high-resolution
// address may be missing, and is then null. The songs are nested in the order the album holds
// them.
QJsonObject albumJson(const Album &album)
{
    const Artwork &artwork = *album.artwork();
    QJsonArray tracks;
    for (const std::shared_ptr<Track> &track : album.tracks())
        tracks.append(trackJson(*track));
    return {
        {"id", qint64(album.id())},
        {"name", album.name()},
        {"censoredName", album.censoredName()},
        {"viewURL", album.viewURL().toString()},
        {"artwork", QJsonObject{
                        {"url60", artwork.url60().toString()},
                        {"url100", artwork.url100().toString()},
                        {"hiResURL", artwork.hiResURL() ? QJsonValue(artwork.hiResURL()->toString()) : QJsonValue()},
                    }},
        {"trackCount", album.trackCount()},
        {"releaseDate", date(album.releaseDate())},
        {"genre", album.genre()},
        {"artistName", album.artistName()},
        {"tracks", tracks},
    };
}

//! The error's domain and code, then the words that the window shows for it.
int fail(const ErrorPtr &error)
{
    // The cast makes the code fit %lld whatever integer type it has. The error must not be null:
    // callers test it first.
    std::fprintf(stderr, "%s %lld %s\n", qPrintable(error->domain()), static_cast<long long>(error->code()),
                 qPrintable(DescriptiveError(error).localizedDescription()));
    return 1;
}

// An error wins over albums: when there is one, nothing goes to standard output. An answer without
// albums and without an error prints nothing and still returns 0, so a search that found nothing
// is a success.
int printAlbums(const StoreAnswer &result)
{
    if (result.error)
        return fail(result.error);
    // Compact form keeps an album on one line even if a name contains a line break, which JSON
    // writes as an escape.
    for (const std::shared_ptr<Album> &album : result.albums)
        std::printf("%s\n", QJsonDocument(albumJson(*album)).toJson(QJsonDocument::Compact).constData());
    return 0;
}

// Counterpart of fail() for trouble with an input file. Both return 1, so callers can return the
// result directly as the exit status.
int failFile(const QString &path, const QString &message)
{
    std::fprintf(stderr, "store-query: %s: %s\n", qPrintable(path), qPrintable(message));
    return 1;
}

//! A number column: empty is unknown; anything else must read whole and not negative.
bool readNumber(const QString &text, std::optional<qint64> *number)
{
    // Leaves *number as it was, which for a fresh description means unset: unknown is kept apart
    // from 0.
    if (text.trimmed().isEmpty())
        return true;
    bool ok = false;
    // The whole text has to be a number in range: " 3 " gives 3, while "3/12" and "-1" are
    // refused.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < 0)
        return false;
    *number = value;
    return true;
}

//! The local tracks of TRACKS.tsv; a message naming the line when one
//! cannot be read. Empty lines are skipped; columns missing at the end of
//! a line are empty.
std::optional<QList<LibraryTrackDescription>> readTracks(const QByteArray &bytes, QString *message)
{
    QList<LibraryTrackDescription> tracks;
    // A file ending in a line break yields one empty piece at the end, which is skipped below like
    // other empty lines. Lines are counted before skipping, so a message names the line an editor
    // would show.
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (qsizetype number = 1; number <= lines.size(); ++number) {
        QString line = lines[number - 1];
        // Files with Windows line ends would otherwise carry the carriage return into the last
        // column.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // Empty parts are kept, so a column keeps its position: a name followed by three tabs and
        // "4" has an unknown artist and disc, and track 4.
        QStringList columns = line.split(QLatin1Char('\t'));
        if (columns.size() > 5) {
            *message = QStringLiteral("line %1: %2 columns, at most 5 (name, artist, disc, track, duration)").arg(number).arg(columns.size());
            return std::nullopt;
        }
        // Makes the fixed indexes 0 to 4 below valid for short lines.
        while (columns.size() < 5)
            columns.append(QString());
        LibraryTrackDescription track;
        // Not trimmed, unlike the numbers: a name of spaces counts as given. An empty column
        // leaves the value unset instead of storing an empty text.
        if (!columns[0].isEmpty())
            track.name = columns[0];
        if (!columns[1].isEmpty())
            track.artist = columns[1];
        if (!readNumber(columns[2], &track.discNumber) || !readNumber(columns[3], &track.trackNumber)) {
            *message = QStringLiteral("line %1: disc and track must be whole numbers, not \"%2\", \"%3\"").arg(number).arg(columns[2], columns[3]);
            return std::nullopt;
        }
        if (!columns[4].trimmed().isEmpty()) {
            bool ok = false;
            const double seconds = columns[4].trimmed().toDouble(&ok);
            // The sign check alone would let infinity and not-a-number through, as neither is
            // below zero. Fractions such as 215.5 are accepted.
            if (!ok || seconds < 0 || !std::isfinite(seconds)) {
                *message = QStringLiteral("line %1: the duration must be seconds, not \"%2\"").arg(number).arg(columns[4]);
                return std::nullopt;
            }
            track.duration = seconds;
        }
        tracks.append(track);
    }
    return tracks;
}

// Parses the saved answer, picks its one album with songs, reads the local tracks and runs the
// pairing on both, without a network request. The answer is checked first, so when both files are
// bad, its error is the one reported.
int printPairs(const QString &answerPath, const QString &tracksPath)
{
    QFile answerFile(answerPath);
    if (!answerFile.open(QIODevice::ReadOnly))
        return failFile(answerPath, answerFile.errorString());
    const StoreAnswer answer = iTunesAPI::parseAPIData(answerFile.readAll());
    if (answer.error)
        return fail(answer.error);
    // Albums listed without songs offer nothing to pair with, so they do not count towards the one
    // album needed.
    QList<std::shared_ptr<Album>> withSongs;
    for (const auto &album : answer.albums) {
        if (!album->tracks().isEmpty())
            withSongs.append(album);
    }
    // With several albums, a printed disc and track number would not say which album it belongs
    // to; with none, there is nothing to pair.
    if (withSongs.size() != 1)
        return failFile(answerPath, QStringLiteral("a lookup answer with the songs of one album is needed, this one has songs of %1").arg(withSongs.size()));
    const Album &album = *withSongs.first();

    QFile tracksFile(tracksPath);
    if (!tracksFile.open(QIODevice::ReadOnly))
        return failFile(tracksPath, tracksFile.errorString());
    QString message;
    const std::optional<QList<LibraryTrackDescription>> tracks = readTracks(tracksFile.readAll(), &message);
    if (!tracks)
        return failFile(tracksPath, message);

    // Each track starts as unpaired, and pairs overwrite their own line. A pair holds indexes into
    // the two lists, so the input order is kept: if only the second of three tracks matches disc
    // 1, track 4, the output is "-", "1", tab, "4", then "-". Empty input lines have no output
    // line.
    QStringList lines(tracks->size(), QStringLiteral("-"));
    for (const TrackPairing::Pair &pair : TrackPairing::pair(*tracks, album).pairs) {
        const Track &song = *album.tracks().at(pair.albumTrack);
        lines[pair.libraryTrack] = QStringLiteral("%1\t%2").arg(song.discNumber()).arg(song.trackNumber());
    }
    for (const QString &line : lines)
        std::printf("%s\n", qPrintable(line));
    return 0;
}

//! One request of the store client.
using Request = std::function<std::shared_ptr<StoreClient::Task>(StoreClient &store, const StoreClient::Completion &completion)>;

//! Sends \a request through the store client that the window uses and
//! prints what it makes of the answer.
int fetchAndPrint(const Preferences &preferences, const UrlSession::Configuration &configuration, const Request &request)
{
    // The client asks for its settings through this callback, which refers to the caller's
    // preferences; they must outlive the client.
    iTunesStoreClient store(std::make_unique<UrlSession>(configuration), [&preferences] { return StoreSettings::of(preferences); });
    QEventLoop loop;
    // Stays a failure unless the completion replaces it.
    int status = 1;
    const std::shared_ptr<StoreClient::Task> task = request(store, [&](const StoreAnswer &answer) {
        status = printAlbums(answer);
        loop.quit();
    });
    // The completion has to arrive while this loop runs: quit() called before exec() would have no
    // effect. It writes to locals of this function, which are still alive then.
    loop.exec();
    return status;
}

// Returns 2 so that a bad command line can be told from a failed request or file, which give 1.
int usage(const QCommandLineParser &parser, const QString &message)
{
    std::fprintf(stderr, "store-query: %s\n\n%s", qPrintable(message), qPrintable(parser.helpText()));
    return 2;
}

}

// Turns the options into preferences and a session configuration, then reads the command. parse
// and pair finish inside their branches; search and lookup prepare both an address and a request,
// and the url prefix decides which is used.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("store-query"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Asks the store catalogue and prints the albums the client reads from the answer, one JSON object a line."));
    parser.addHelpOption();
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Store host, with an optional :port."), QStringLiteral("H"));
    const QCommandLineOption trust(QStringLiteral("trust"), QStringLiteral("PEM file of certificates to trust."), QStringLiteral("PEM"));
    const QCommandLineOption country(QStringLiteral("country"), QStringLiteral("Store country code."), QStringLiteral("CC"));
    const QCommandLineOption limit(QStringLiteral("limit"), QStringLiteral("Number of search results."), QStringLiteral("N"));
    const QCommandLineOption english(QStringLiteral("english"), QStringLiteral("Ask for English names."));
    const QCommandLineOption timeout(QStringLiteral("timeout"), QStringLiteral("Seconds to wait for the next bytes of an answer (60)."), QStringLiteral("S"));
    parser.addOptions({host, trust, country, limit, english, timeout});
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("search TERM | lookup ID | parse FILE | url search TERM | url lookup ID | pair ANSWER.json TRACKS.tsv"));
    // Ends the program itself for --help or an unknown option, so nothing below runs then.
    parser.process(application);

    // The options go into settings of our own, never the user's.
    QTemporaryDir settingsFolder;
    if (!settingsFolder.isValid())
        return usage(parser, QStringLiteral("cannot make a temporary folder for the settings"));
    // Declared after the folder and before the preferences: destruction goes in reverse, so both
    // are gone before the folder is deleted.
    DefaultsStore store(settingsFolder.filePath(QStringLiteral("settings.ini")));
    Preferences preferences(store);
    // Defaults come first, so an option that is not given keeps its default and one that is given
    // overrides it.
    preferences.initializeDefaultValues();
    Preferences::setSharedPreferences(&preferences);
    if (parser.isSet(host))
        preferences.setStoreHost(parser.value(host));
    if (parser.isSet(trust))
        preferences.setStoreTrustedCertificates(parser.value(trust));
    if (parser.isSet(country))
        preferences.setITunesStore(parser.value(country));
    if (parser.isSet(limit)) {
        bool ok = false;
        const qint64 number = parser.value(limit).toLongLong(&ok);
        // A partial number such as "20x" is refused, not cut to 20.
        if (!ok)
            return usage(parser, QStringLiteral("--limit needs a whole number"));
        preferences.setNumberOfSearchResults(number);
    }
    // Set even without the option, unlike the others: leaving it out means false, whatever the
    // default is.
    preferences.setUseEnglishTags(parser.isSet(english));
    UrlSession::Configuration configuration;
    if (parser.isSet(timeout)) {
        bool ok = false;
        const double seconds = parser.value(timeout).toDouble(&ok);
        // Written as a negated range so that not-a-number fails too, since its comparisons are
        // false. Zero is refused, and a day is the most accepted.
        if (!ok || !(seconds > 0 && seconds <= 24 * 3600))
            return usage(parser, QStringLiteral("--timeout needs a number of seconds"));
        // The session takes whole milliseconds, and the rest is cut off: 2.5 becomes 2500, 1.2345
        // becomes 1234.
        configuration.timeout = std::chrono::milliseconds(qint64(seconds * 1000));
    }
    // Done before the command is looked at, so certificates are in place for any request. An error
    // here also stops parse and pair, which send none.
    if (const ErrorPtr error = iTunesAPI::trustStoreCertificates(preferences.storeTrustedCertificates()))
        return fail(error);

    QStringList arguments = parser.positionalArguments();
    const bool urlOnly = !arguments.isEmpty() && arguments.first() == QStringLiteral("url");
    // With the prefix gone, "url lookup 5" is read by the same branches as "lookup 5".
    if (urlOnly)
        arguments.removeFirst();
    // Guarantees at least one argument after the command is taken, which the branches below rely
    // on.
    if (arguments.size() < 2)
        return usage(parser, QStringLiteral("a command and its argument are needed"));
    const QString command = arguments.takeFirst();

    QUrl url;
    Request request;
    if (command == QStringLiteral("search")) {
        // Words need no quoting in the shell: search the lanterns looks for "the lanterns".
        const QString term = arguments.join(QLatin1Char(' '));
        // Built even when the request will be sent, so a term that gives no address is reported as
        // a usage error beforehand.
        const std::optional<QUrl> search = iTunesAPI::searchURLForTerm(term, StoreSettings::of(preferences));
        if (!search)
            return usage(parser, QStringLiteral("the term gives no search address"));
        url = *search;
        // The term is copied into the function, which is called after this branch has ended.
        request = [term](StoreClient &store, const StoreClient::Completion &completion) { return store.search(term, completion); };
    } else if (command == QStringLiteral("lookup") && arguments.size() == 1) {
        bool ok = false;
        const quint64 id = arguments.first().toULongLong(&ok);
        if (!ok)
            return usage(parser, QStringLiteral("the album id must be a whole number"));
        // The id goes into the address here and is captured below, so the printed address and the
        // request name the same album.
        url = iTunesAPI::lookupURLForId(id, StoreSettings::of(preferences));
        request = [id](StoreClient &store, const StoreClient::Completion &completion) { return store.lookup(id, completion); };
    } else if (command == QStringLiteral("parse") && arguments.size() == 1 && !urlOnly) {
        QFile file(arguments.first());
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "store-query: %s: %s\n", qPrintable(file.fileName()), qPrintable(file.errorString()));
            return 1;
        }
        // Uses the same printing as a fetched answer, so a saved answer can be compared with a
        // live one.
        return printAlbums(iTunesAPI::parseAPIData(file.readAll()));
    } else if (command == QStringLiteral("pair") && arguments.size() == 2 && !urlOnly) {
        return printPairs(arguments[0], arguments[1]);
    } else {
        // A known command with the wrong number of arguments ends here as well, as do "url parse"
        // and "url pair", which have no address to show.
        return usage(parser, QStringLiteral("unknown command"));
    }

    if (urlOnly) {
        // The encoded form is printed, with spaces and other special characters escaped, so it can
        // be used as it stands. Nothing is sent.
        std::printf("%s\n", url.toEncoded().constData());
        return 0;
    }
    // Only search and lookup get this far, and both have set the request.
    return fetchAndPrint(preferences, configuration, request);
}
