// bench-hang: the window with 50 albums of 20 tracks on screen, each track
// paired with a library track of the media library stand-in, while the
// stand-in is stopped with SIGSTOP for 15 s and keeps its bus name. Meanwhile
// the window reloads, searches the store stand-in (each answer is shown and
// its first new album loaded), scrolls its rows and asks the library again
// for its state (as when the window becomes active). Prints key=value lines:
// what it did, how the library's calls went and whether the rows kept their
// state, and last max_stall_ms, the longest time the window's event loop did
// not run during the stop and the 3 s after it.
//
// It runs itself inside dbus-run-session, so it never meets a user's media
// application; the stand-ins are started from the build folder.

#include <algorithm>
#include <csignal>
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "PairedLibrary.h"
#include "StallWatch.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "saving/SaveComparison.h"
#include "saving/SaveSettings.h"
#include "catalogue/SearchResult.h"
#include "catalogue/Track.h"
#include "library/DBusScriptingConnection.h"
#include "library/LibraryState.h"
#include "library/MediaLibrary.h"
#include "mainwindow/MainViewController.h"
#include "mainwindow/WindowServices.h"
#include "platform/OutlineView.h"

using namespace BenchSupport;

namespace {

constexpr char PrivateBusVariable[] = "SORRELBY_BENCH_HANG_BUS";
//! Albums of the store's catalogue beyond the paired ones: what the searches find and load.
constexpr int NewAlbums = 30;
constexpr int StopMs = 15000;
constexpr int AfterStopMs = 3000;
constexpr int ReloadEveryMs = 250;
constexpr int ScrollEveryMs = 100;
constexpr int SearchEveryMs = 1500;
constexpr int AskLibraryEveryMs = 1000;

//! The names of the catalogue's albums that the window does not hold yet.
QStringList newAlbumNames(const QString &cataloguePath)
{
    QFile file(cataloguePath);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read the catalogue"));
    const QJsonArray albums = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("albums")).toArray();
    QStringList names;
    for (qsizetype i = AlbumCount; i < albums.size(); ++i)
        names.append(albums.at(i).toObject().value(QLatin1String("collectionName")).toString());
    if (names.size() != NewAlbums)
        fail(QStringLiteral("the catalogue holds %1 new albums").arg(names.size()));
    return names;
}

int knownPairedTracks(const QList<std::shared_ptr<Album>> &albums)
{
    int known = 0;
    const SaveSettings settings = SaveSettings::of(*Preferences::sharedPreferences());
    for (const auto &album : albums) {
        for (const auto &track : album->tracks())
            known += SaveComparison::trackState(*track, settings).saved.has_value() ? 1 : 0;
    }
    return known;
}

bool hasAlbum(const MainViewController &controller, quint64 id)
{
    const auto &held = controller.albumCollection()->albums();
    return std::any_of(held.cbegin(), held.cend(), [id](const auto &album) { return album->id() == id; });
}

//! What the window was asked to do while the library did not answer.
struct Activity
{
    int reloads = 0;
    int scrolls = 0;
    int searches = 0;
    int searchesAnswered = 0;
    int albumsLoaded = 0;
    int libraryAsked = 0;
};

//! Runs the window's loop for \a milliseconds while timers reload, scroll,
//! search (and load the first new album of each answer) and ask the library.
void exercise(MainViewController &controller, const QStringList &searchTerms, int milliseconds, Activity &activity)
{
    OutlineView *outline = controller.outlineView();
    QScrollBar *scrollBar = outline->verticalScrollBar();
    QTimer reload, scroll, search, askLibrary;
    QObject::connect(&reload, &QTimer::timeout, [&] {
        controller.reloadData();
        ++activity.reloads;
    });
    QObject::connect(&scroll, &QTimer::timeout, [&] {
        const int next = scrollBar->value() + scrollBar->singleStep() * 3;
        scrollBar->setValue(next > scrollBar->maximum() ? 0 : next);
        ++activity.scrolls;
    });
    QObject::connect(&search, &QTimer::timeout, [&] {
        controller.beginSearchForTerm(searchTerms.at(activity.searches++ % searchTerms.size()));
    });
    QObject::connect(&askLibrary, &QTimer::timeout, [&] {
        controller.refreshLibraryState();
        ++activity.libraryAsked;
    });
    // An answer is shown by the search's completion; its first album not yet
    // in the window is then chosen, which loads it.
    QTimer choose;
    bool awaitingAnswer = false;
    QObject::connect(&search, &QTimer::timeout, [&] { awaitingAnswer = true; });
    QObject::connect(&choose, &QTimer::timeout, [&] {
        if (!awaitingAnswer || controller.searching())
            return;
        awaitingAnswer = false;
        if (controller.searchResults().isEmpty())
            return;
        ++activity.searchesAnswered;
        for (int row = 0; row < outline->numberOfRows(); ++row) {
            const auto result = outline->itemAtRow(row).as<SearchResult>();
            if (result && !hasAlbum(controller, result->id())) {
                controller.selectSearchResultAtRow(row);
                break;
            }
        }
    });
    const QMetaObject::Connection loaded = QObject::connect(controller.albumCollection(), &AlbumCollection::albumFinishedLoading,
                                                            [&] { ++activity.albumsLoaded; });
    reload.start(ReloadEveryMs);
    scroll.start(ScrollEveryMs);
    search.start(SearchEveryMs);
    askLibrary.start(AskLibraryEveryMs);
    choose.start(20);
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(loaded);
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

    PairedLibrary paired(work, TrackCount, AlbumCount + NewAlbums);
    paired.preferences().setStoreHost(paired.store().host());
    paired.preferences().setStoreTrustedCertificates(paired.store().certificatePath());
    const QStringList searchTerms = newAlbumNames(paired.store().cataloguePath());
    const DBusScriptingConnection &transport = paired.transport();
    const QList<std::shared_ptr<Album>> &albums = paired.albums();

    MainViewController controller(WindowServices::forStoreOfSettings(*Preferences::sharedPreferences(), MediaLibrary::sharedApplication(), *qApp));
    controller.resize(800, 600);
    controller.show();
    settle(200);
    for (const auto &album : albums)
        controller.albumCollection()->addAlbum(album, false);
    // The albums, two of them open, ten tracks of the first open: 100 rows.
    OutlineView *outline = controller.outlineView();
    outline->expandItem(albums.at(0));
    outline->expandItem(albums.at(1));
    for (int t = 0; t < 10; ++t)
        outline->expandItem(albums.at(0)->tracks().at(t));
    controller.reloadData();
    settle(1500);
    if (knownPairedTracks(albums) != TrackCount)
        fail(QStringLiteral("the paired tracks are not known before the stop"));

    // The same activity while the library answers, for comparison.
    Activity answering;
    double answeringStall = 0;
    {
        const StallWatch watch;
        exercise(controller, searchTerms, 3000, answering);
        answeringStall = watch.longestMilliseconds();
    }

    const qint64 pid = paired.standIn().processId();
    const DBusScriptingConnection::Statistics before = transport.statistics();
    Activity stopped;
    double stall = 0;
    int knownWhileStopped = 0;
    {
        const StallWatch watch;
        ::kill(pid_t(pid), SIGSTOP);
        exercise(controller, searchTerms, StopMs, stopped);
        knownWhileStopped = knownPairedTracks(albums);
        ::kill(pid_t(pid), SIGCONT);
        exercise(controller, searchTerms, AfterStopMs, stopped);
        stall = watch.longestMilliseconds();
    }
    const DBusScriptingConnection::Statistics after = transport.statistics();
    // The library answers again: the next request is answered.
    controller.refreshLibraryState();
    paired.library()->state().waitForIdle();
    const bool answersAgain = !transport.isNotAnswering();

    std::printf("albums=%d\n", AlbumCount);
    std::printf("paired_library_tracks=%d\n", TrackCount);
    std::printf("stop_ms=%d\n", StopMs);
    std::printf("max_stall_ms_answering=%.1f\n", answeringStall);
    std::printf("searches_answered=%d\n", stopped.searchesAnswered);
    std::printf("albums_loaded=%d\n", stopped.albumsLoaded);
    std::printf("scrolls=%d\n", stopped.scrolls);
    std::printf("library_asked=%d\n", stopped.libraryAsked);
    std::printf("library_requests=%d\n", after.requests - before.requests);
    std::printf("window_thread_bus_calls=%d\n", after.blockingOnMainThread - before.blockingOnMainThread);
    std::printf("paired_tracks_known_while_stopped=%d\n", knownWhileStopped);
    std::printf("answers_again=%d\n", answersAgain ? 1 : 0);
    std::printf("reloads=%d\n", stopped.reloads);
    std::printf("calls_failed_fast=%d\n", after.failedFast - before.failedFast);
    std::printf("max_stall_ms=%.1f\n", stall);
    return 0;
}
