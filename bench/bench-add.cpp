// bench-add: Add Selection of 50,000 library tracks of the media library
// stand-in into a window, then their removal. Prints key=value lines: the
// time of the add, the library requests it made, the peak of resident
// memory during it, resident memory before, with the tracks and after their
// removal (once the undo stack no longer holds them, after malloc_trim), and
// last how much of what the add took stayed.
//
// It runs itself inside dbus-run-session, so it never meets a user's media
// application; the stand-ins are started from the build folder.

#include <cstdio>
#include <malloc.h>

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUndoStack>

#include "Benchmark.h"
#include "PairedLibrary.h"
#include "library/DBusScriptingConnection.h"
#include "library/LibraryState.h"
#include "library/MediaLibrary.h"
#include "mainwindow/MainViewController.h"
#include "mainwindow/WindowServices.h"
#include "platform/OutlineView.h"

using namespace BenchSupport;

namespace {

constexpr int Tracks = 50000;
constexpr char PrivateBusVariable[] = "SORRELBY_BENCH_ADD_BUS";

//! Resident megabytes once freed memory went back to the system.
double trimmedResidentMegabytes()
{
    settle(200);
    ::malloc_trim(0);
    return statusKilobytes(QStringLiteral("VmRSS")) / 1024.0;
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
    PairedLibrary paired(work, Tracks, AlbumCount);
    const DBusScriptingConnection &transport = paired.transport();

    MainViewController controller(WindowServices::forStoreOfSettings(paired.preferences(), paired.library(), *qApp));
    controller.resize(800, 600);
    controller.show();
    const double before = trimmedResidentMegabytes();
    resetPeakMemory();
    const int requestsBefore = transport.statistics().requests;
    const double addMilliseconds = measureAddSelection(controller, paired.libraryPaths());
    // Whatever the add still asks for once its rows show counts too.
    settle(500);
    paired.library()->state().waitForIdle();
    const int requests = transport.statistics().requests - requestsBefore;
    const double peak = statusKilobytes(QStringLiteral("VmHWM")) / 1024.0;
    const double added = trimmedResidentMegabytes();

    OutlineView *outline = controller.outlineView();
    QList<int> rows;
    for (int row = 1; row < outline->numberOfRows(); ++row)
        rows.append(row);
    outline->selectRowIndexes(rows, false);
    controller.removeSelectedItems();
    if (!controller.unsortedTracks().isEmpty())
        fail(QStringLiteral("%1 tracks stayed after their removal").arg(controller.unsortedTracks().size()));
    controller.undoStack()->clear();
    controller.reloadData();
    const double after = trimmedResidentMegabytes();

    std::printf("tracks=%d\n", Tracks);
    std::printf("ms_add=%.1f\n", addMilliseconds);
    std::printf("library_requests_add=%d\n", requests);
    std::printf("peak_mb_add=%.1f\n", peak);
    std::printf("resident_mb_before=%.1f\n", before);
    std::printf("resident_mb_added=%.1f\n", added);
    std::printf("resident_mb_removed=%.1f\n", after);
    std::printf("mb_kept_after_removal=%.1f\n", after - before);
    return 0;
}
