// bench-reload: reloads the main outline holding 50 albums of 20 tracks, each
// track paired with one library track of the media library stand-in, first
// with 100 rows expanded, then with 2,000. Prints key=value lines: the time
// and the library round trips per reload for each, what one saved() check
// costs, the resident memory, and last the ratio of the two reload times.
// Before that last line, a block on long lists: Add Selection of 10,000
// library tracks, reloads with 1,000 and 10,000 unsorted tracks, resident
// memory before the 10,000 came and after they left the window again, a
// 2,000-album search answer and a 100,000-song lookup in both orders.
//
// It runs itself inside dbus-run-session, so it never meets a user's media
// application; the stand-ins are started from the build folder.

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "PairedLibrary.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "saving/SaveComparison.h"
#include "saving/SaveSettings.h"
#include "catalogue/SearchResult.h"
#include "catalogue/Track.h"
#include "library/DBusScriptingConnection.h"
#include "library/LibraryState.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"
#include "loomwright/AsyncImageView.h"
#include "mainwindow/MainViewController.h"
#include "mainwindow/WindowServices.h"
#include "rows/RowSettings.h"
#include "platform/OutlineView.h"
#include "rows/AlbumTableCellView.h"
#include "rows/TrackTableCellView.h"
#include "store/iTunesAnswerParser.h"

using namespace BenchSupport;

namespace {

constexpr int Reloads = 30;
constexpr int ReloadTakes = 5;
// The library holds this many files; the paired part above selects the first TrackCount.
constexpr int LongListTracks = 10000;
constexpr int SearchAnswerAlbums = 2000;
constexpr int LookupSongs = 100000;
constexpr char PrivateBusVariable[] = "SORRELBY_BENCH_RELOAD_BUS";

struct Measurement {
    double millisecondsPerReload = 0;
    double roundTripsPerReload = 0;
    int windowThreadCalls = 0;
    int rowViews = 0;
};

//! Reloads as the window does after every change, letting the events of
//! each reload run before the next; the median time.
Measurement measureReloads(MainViewController &controller, const DBusScriptingConnection &transport)
{
    OutlineView *outline = controller.outlineView();
    controller.reloadData();
    settle(300);
    const DBusScriptingConnection::Statistics before = transport.statistics();
    const int requestsBefore = outline->rowViewRequestCount();
    std::vector<qint64> times;
    QElapsedTimer timer;
    for (int i = 0; i < Reloads; ++i) {
        timer.start();
        controller.reloadData();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        times.push_back(timer.nsecsElapsed());
    }
    std::nth_element(times.begin(), times.begin() + Reloads / 2, times.end());
    Measurement measurement;
    measurement.millisecondsPerReload = times.at(Reloads / 2) / 1e6;
    // The reloads' own requests go out from the worker once the loop runs again.
    MediaLibrary::sharedApplication()->state().waitForIdle();
    const DBusScriptingConnection::Statistics after = transport.statistics();
    measurement.roundTripsPerReload = double(after.requests - before.requests) / Reloads;
    measurement.windowThreadCalls = after.blockingOnMainThread - before.blockingOnMainThread;
    measurement.rowViews = (outline->rowViewRequestCount() - requestsBefore) / Reloads;
    return measurement;
}

QJsonObject albumEntry(int index, const StoreServer &covers)
{
    const quint64 id = 300000 + index;
    return QJsonObject{{QLatin1String("wrapperType"), QStringLiteral("collection")},
                       {QLatin1String("collectionType"), QStringLiteral("Album")},
                       {QLatin1String("collectionId"), qint64(id)},
                       {QLatin1String("collectionName"), QStringLiteral("Long Album %1").arg(index)},
                       {QLatin1String("collectionCensoredName"), QStringLiteral("Long Album %1").arg(index)},
                       {QLatin1String("collectionViewUrl"), QStringLiteral("https://store.example/album/%1").arg(id)},
                       {QLatin1String("artworkUrl60"), covers.coverUrl(200000 + index % AlbumCount, 60).toString()},
                       {QLatin1String("artworkUrl100"), covers.coverUrl(200000 + index % AlbumCount, 100).toString()},
                       {QLatin1String("trackCount"), 12},
                       {QLatin1String("releaseDate"), QStringLiteral("2005-03-01T08:00:00Z")},
                       {QLatin1String("primaryGenreName"), QStringLiteral("Rock")},
                       {QLatin1String("artistName"), QStringLiteral("The Long Lists")}};
}

QByteArray answer(const QJsonArray &results)
{
    return QJsonDocument(QJsonObject{{QLatin1String("resultCount"), results.size()}, {QLatin1String("results"), results}}).toJson(QJsonDocument::Compact);
}

//! A lookup answer of one album with LookupSongs songs on ten discs, in
//! ascending (the store's) or descending order.
QByteArray lookupAnswer(const StoreServer &covers, bool ascending)
{
    QJsonObject album = albumEntry(0, covers);
    QJsonArray results{album};
    album.insert(QLatin1String("wrapperType"), QStringLiteral("track"));
    album.insert(QLatin1String("kind"), QStringLiteral("song"));
    album.insert(QLatin1String("discCount"), 10);
    album.insert(QLatin1String("trackCount"), LookupSongs / 10);
    for (int i = 0; i < LookupSongs; ++i) {
        const int song = ascending ? i : LookupSongs - 1 - i;
        QJsonObject entry = album;
        entry.insert(QLatin1String("trackId"), qint64(1000000 + song));
        entry.insert(QLatin1String("trackName"), QStringLiteral("Part %1").arg(song));
        entry.insert(QLatin1String("trackCensoredName"), QStringLiteral("Part %1").arg(song));
        entry.insert(QLatin1String("discNumber"), 1 + song / (LookupSongs / 10));
        entry.insert(QLatin1String("trackNumber"), 1 + song % (LookupSongs / 10));
        results.append(entry);
    }
    return answer(results);
}

//! Parsing the answer and reading the album's tracks, as a finished lookup does; milliseconds.
double measureLookup(const QByteArray &body)
{
    QElapsedTimer timer;
    timer.start();
    const StoreAnswer result = iTunesAPI::parseAPIData(body);
    if (result.albums.size() != 1 || result.albums.first()->tracks().size() != LookupSongs)
        fail(QStringLiteral("the lookup answer gave no album of %1 songs").arg(LookupSongs));
    return timer.nsecsElapsed() / 1e6;
}

//! Add Selection, reloads with long unsorted lists, a long search answer and
//! a long lookup, each in a window of its own. Prints its own block.
void printLongListFigures(const QStringList &libraryPaths, const DBusScriptingConnection &transport,
                          const StoreServer &covers)
{
    double addMilliseconds[2] = {};
    double reloadMilliseconds[2] = {};
    double residentBefore = 0;
    double residentAfterLeave = 0;
    const int counts[2] = {LongListTracks / 10, LongListTracks};
    for (int i = 0; i < 2; ++i) {
        MainViewController controller(WindowServices::forStoreOfSettings(*Preferences::sharedPreferences(), MediaLibrary::sharedApplication(), *qApp));
        controller.resize(800, 600);
        controller.show();
        residentBefore = trimmedResidentMegabytes();
        addMilliseconds[i] = measureAddSelection(controller, libraryPaths.first(counts[i]));
        reloadMilliseconds[i] = measureReloads(controller, transport).millisecondsPerReload;
        removeUnsortedTracks(controller);
        residentAfterLeave = trimmedResidentMegabytes();
    }

    // What a search's completion does with the answer: parse it, keep its
    // results and show them.
    QJsonArray albums;
    for (int i = 0; i < SearchAnswerAlbums; ++i)
        albums.append(albumEntry(i, covers));
    const QByteArray searchAnswer = answer(albums);
    double searchMilliseconds = 0;
    {
        MainViewController controller(WindowServices::forStoreOfSettings(*Preferences::sharedPreferences(), MediaLibrary::sharedApplication(), *qApp));
        controller.resize(800, 600);
        controller.show();
        settle(200);
        QElapsedTimer timer;
        timer.start();
        const StoreAnswer result = iTunesAPI::parseAPIData(searchAnswer);
        QList<std::shared_ptr<SearchResult>> results;
        for (const auto &album : result.albums)
            results.append(std::make_shared<SearchResult>(*album));
        controller.setSearchResults(results);
        controller.setShowsSearch(true);
        controller.reloadData();
        QCoreApplication::processEvents();
        searchMilliseconds = timer.nsecsElapsed() / 1e6;
        if (controller.outlineView()->numberOfRows() != SearchAnswerAlbums + 1)
            fail(QStringLiteral("%1 search rows instead of %2").arg(controller.outlineView()->numberOfRows()).arg(SearchAnswerAlbums + 1));
        settle(300); // the covers of the rows on screen, before the window goes
    }

    const double lookupAscending = measureLookup(lookupAnswer(covers, true));
    const double lookupDescending = measureLookup(lookupAnswer(covers, false));

    std::printf("ms_add_1000_tracks=%.3f\n", addMilliseconds[0]);
    std::printf("ms_add_10000_tracks=%.3f\n", addMilliseconds[1]);
    std::printf("ms_reload_1000_unsorted=%.3f\n", reloadMilliseconds[0]);
    std::printf("ms_reload_10000_unsorted=%.3f\n", reloadMilliseconds[1]);
    std::printf("rss_before_add_10000_mb=%.1f\n", residentBefore);
    std::printf("rss_after_leave_mb=%.1f\n", residentAfterLeave);
    std::printf("rss_kept_after_leave_10000_mb=%.1f\n", residentAfterLeave - residentBefore);
    std::printf("ms_search_2000_albums=%.3f\n", searchMilliseconds);
    std::printf("ms_lookup_100000_songs_ascending=%.3f\n", lookupAscending);
    std::printf("ms_lookup_100000_songs_descending=%.3f\n", lookupDescending);
    std::printf("ratio_10000_to_1000_unsorted=%.3f\n", reloadMilliseconds[1] / reloadMilliseconds[0]);
}

}

int benchmark(int argc, char *argv[])
{
    if (const std::optional<int> exitCode = runOnPrivateBus(argc, argv, PrivateBusVariable))
        return *exitCode;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir work;
    if (!work.isValid())
        fail(QStringLiteral("no temporary folder"));

    PairedLibrary paired(work, LongListTracks, AlbumCount);
    const QStringList &libraryPaths = paired.libraryPaths();
    const StoreServer &covers = paired.store();
    const DBusScriptingConnection &transport = paired.transport();
    const QList<std::shared_ptr<Album>> &albums = paired.albums();

    // What the tick costs alone.
    int requestsBefore = transport.statistics().requests;
    const SaveSettings settings = SaveSettings::of(*Preferences::sharedPreferences());
    for (const auto &album : albums) {
        for (const auto &track : album->tracks()) {
            if (!SaveComparison::isSaved(*track, settings) && !SaveComparison::trackState(*track, settings).saved.has_value())
                fail(QStringLiteral("a paired track is not known after its read"));
        }
    }
    const double savedRoundTrips = double(transport.statistics().requests - requestsBefore) / TrackCount;
    // What showing one paired track's row costs: its colour and its tick.
    requestsBefore = transport.statistics().requests;
    {
        TrackTableCellView row;
        for (const auto &track : albums.first()->tracks())
            row.setupForTrack(track, RowSettings::of(*Preferences::sharedPreferences()));
    }
    const double trackRowRoundTrips = double(transport.statistics().requests - requestsBefore) / TracksPerAlbum;

    {
        MainViewController controller(WindowServices::forStoreOfSettings(*Preferences::sharedPreferences(), MediaLibrary::sharedApplication(), *qApp));
        controller.resize(800, 600);
        controller.show();
        settle(200);
        for (const auto &album : std::as_const(albums))
            controller.albumCollection()->addAlbum(album, false);
        controller.reloadData();
        OutlineView *outline = controller.outlineView();

        // 100 rows: the 50 albums, two of them open, ten tracks of the first
        // open; 2,000 rows: every album open, and all tracks but the last 50.
        const auto showRows = [&](int rows) {
            int trackIndex = 0;
            for (qsizetype a = 0; a < albums.size(); ++a) {
                const bool openAlbum = rows == 2000 || a < 2;
                if (openAlbum)
                    outline->expandItem(albums.at(a));
                for (qsizetype t = 0; t < albums.at(a)->tracks().size(); ++t, ++trackIndex) {
                    const auto &track = albums.at(a)->tracks().at(t);
                    const bool openTrack = rows == 2000 ? trackIndex < TrackCount - 50 : (a == 0 && t < 10);
                    if (openAlbum && openTrack)
                        outline->expandItem(track);
                    else if (openAlbum)
                        outline->collapseItem(track);
                }
                if (!openAlbum)
                    outline->collapseItem(albums.at(a));
            }
            controller.reloadData();
            if (outline->numberOfRows() != rows)
                fail(QStringLiteral("%1 rows instead of %2").arg(outline->numberOfRows()).arg(rows));
        };
        // Timings of a few milliseconds drift with the machine's load, so the
        // two sizes take turns and each take compares neighbours in time.
        showRows(100);
        // The covers of the rows on screen arrive first.
        settle(1500);
        Measurement small;
        Measurement large;
        QList<double> ratios;
        int windowThreadCalls = 0;
        for (int take = 0; take < ReloadTakes; ++take) {
            showRows(100);
            small = measureReloads(controller, transport);
            showRows(2000);
            large = measureReloads(controller, transport);
            ratios.append(large.millisecondsPerReload / small.millisecondsPerReload);
            windowThreadCalls += small.windowThreadCalls + large.windowThreadCalls;
        }

        // Memory once every album's row has been on screen with its cover.
        QSet<const Album *> coveredAlbums;
        QScrollBar *scrollBar = outline->verticalScrollBar();
        for (int position = 0; position <= scrollBar->maximum() + scrollBar->pageStep(); position += scrollBar->pageStep()) {
            scrollBar->setValue(position);
            for (const QDeadlineTimer deadline(3000); !deadline.hasExpired();) {
                settle(20);
                bool waiting = false;
                for (const auto &album : std::as_const(albums)) {
                    const auto *view = qobject_cast<AlbumTableCellView *>(outline->viewAtRow(outline->rowForItem(album)));
                    if (view && view->asyncImageView()->image().isNull())
                        waiting = true;
                    else if (view)
                        coveredAlbums.insert(album.get());
                }
                if (!waiting)
                    break;
            }
        }

        std::printf("albums=%d\n", AlbumCount);
        std::printf("paired_library_tracks=%d\n", TrackCount);
        std::printf("row_views_per_reload_100=%d\n", small.rowViews);
        std::printf("row_views_per_reload_2000=%d\n", large.rowViews);
        std::printf("ms_per_reload_100=%.3f\n", small.millisecondsPerReload);
        std::printf("ms_per_reload_2000=%.3f\n", large.millisecondsPerReload);
        std::printf("round_trips_per_reload_100=%.1f\n", small.roundTripsPerReload);
        std::printf("round_trips_per_reload_2000=%.1f\n", large.roundTripsPerReload);
        std::printf("window_thread_bus_calls=%d\n", windowThreadCalls);
        std::printf("round_trips_per_track_row=%.2f\n", trackRowRoundTrips);
        std::printf("saved_round_trips_per_paired_track=%.2f\n", savedRoundTrips);
        std::printf("covers_shown=%d\n", int(coveredAlbums.size()));
        std::printf("resident_kb_50_albums=%ld\n", statusKilobytes(QStringLiteral("VmRSS")));
        printLongListFigures(libraryPaths, transport, covers);
        QStringList takeRatios;
        for (const double ratio : std::as_const(ratios))
            takeRatios.append(QString::number(ratio, 'f', 3));
        std::printf("ratios_2000_to_100=%s\n", qPrintable(takeRatios.join(u',')));
        std::printf("ratio_2000_to_100=%.3f\n", BenchSupport::median(ratios));
    }
    return 0;
}
