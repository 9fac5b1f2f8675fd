// bench-add: Add Selection of 50,000 library tracks of the media library
// stand-in into a window, then their removal. Prints key=value lines: the
// time of the add, the library requests it made, the peak of resident
// memory during it, resident memory before, with the tracks and after they
// left the window (removed, and the undo stack no longer holds them; after
// malloc_trim), how much of what the add took stayed, and last how often
// each track's properties were read.
//
// It runs itself inside dbus-run-session, so it never meets a user's media
// application; the stand-ins are started from the build folder.

#include <cstdio>

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "Benchmark.h"
#include "PairedLibrary.h"
#include "library/DBusScriptingConnection.h"
#include "library/LibraryState.h"
#include "library/MediaLibrary.h"
#include "mainwindow/MainViewController.h"
#include "mainwindow/WindowServices.h"

using namespace BenchSupport;

namespace {

constexpr int Tracks = 50000;
constexpr char PrivateBusVariable[] = "SORRELBY_BENCH_ADD_BUS";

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
    PairedLibrary paired(work, Tracks, AlbumCount);
    const DBusScriptingConnection &transport = paired.transport();

    MainViewController controller(WindowServices::forStoreOfSettings(paired.preferences(), paired.library(), *qApp));
    controller.resize(800, 600);
    controller.show();
    const double residentBefore = trimmedResidentMegabytes();
    resetPeakMemory();
    const DBusScriptingConnection::Statistics before = transport.statistics();
    const double addMilliseconds = measureAddSelection(controller, paired.libraryPaths());
    // Whatever the add still asks for once its rows show counts too.
    settle(500);
    paired.library()->state().waitForIdle();
    const int requests = transport.statistics().requests - before.requests;
    const int trackReads = transport.statistics().trackReads - before.trackReads;
    const double peak = statusKilobytes(QStringLiteral("VmHWM")) / 1024.0;
    const double added = trimmedResidentMegabytes();

    removeUnsortedTracks(controller);
    const double after = trimmedResidentMegabytes();

    std::printf("tracks=%d\n", Tracks);
    std::printf("ms_add=%.1f\n", addMilliseconds);
    std::printf("library_requests_add=%d\n", requests);
    std::printf("peak_mb_add=%.1f\n", peak);
    std::printf("rss_before_mb=%.1f\n", residentBefore);
    std::printf("rss_added_mb=%.1f\n", added);
    std::printf("rss_after_leave_mb=%.1f\n", after);
    std::printf("rss_kept_after_leave_mb=%.1f\n", after - residentBefore);
    std::printf("property_reads_per_track=%.2f\n", double(trackReads) / Tracks);
    return 0;
}
