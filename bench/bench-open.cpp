// bench-open: opening folders of 2,000 and 20,000 audio files (the demo
// library's files, made once and copied) with the library over files, in
// takes, each beside reading the same files' tags with TagLib in one thread.
// While the library reads, a timer on this thread measures how long its
// event loop stalls (the rows arrive there). Then the 20,000 files are
// added to a window (offscreen), as Add Folder… adds them, watching its
// stalls while the rows come in and its memory with every row in. Prints
// key=value lines; the last is our time over TagLib's sequential one at
// 20,000 files, the median of the takes'.

#include <algorithm>
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include "Benchmark.h"
#include "PairedLibrary.h"
#include "StallWatch.h"
#include "library/FileLibraryConnection.h"
#include "library/LibraryState.h"
#include "library/LibraryTrack.h"
#include "library/MediaLibrary.h"
#include "mainwindow/MainViewController.h"
#include "mainwindow/WindowServices.h"
#include "platform/Progress.h"
#include "preferences/Preferences.h"

namespace {

constexpr int Takes = 3;
constexpr int FilesPerFolder = 100;

using BenchSupport::fail;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const auto match = QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

//! \a count copies of the templates in folders of FilesPerFolder.
QStringList copies(const QStringList &templates, const QString &folder, int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString source = templates.at(i % templates.size());
        const QString subfolder = QDir(folder).filePath(QString::number(i / FilesPerFolder));
        if (i % FilesPerFolder == 0 && !QDir().mkpath(subfolder))
            fail(QStringLiteral("cannot make %1").arg(subfolder));
        paths.append(QDir(subfolder).filePath(QStringLiteral("%1.%2").arg(i).arg(QFileInfo(source).suffix())));
        if (!QFile::copy(source, paths.last()))
            fail(QStringLiteral("cannot copy %1").arg(source));
    }
    return paths;
}

struct Opened
{
    double seconds = 0;
    double maxStallMs = 0;
    qsizetype tracks = 0;
};

//! Adds the folder to a new library and waits for its report; \a keep holds the library.
Opened open(const QString &folder, std::unique_ptr<FileLibraryConnection> *keep = nullptr)
{
    auto connection = std::make_unique<FileLibraryConnection>();
    Opened opened;
    bool finished = false;
    QObject::connect(connection.get(), &FileLibraryConnection::addingFinished, connection.get(),
                     [&](const FileLibraryConnection::AddReport &report) {
                         opened.tracks = report.added.size();
                         finished = true;
                     });
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        opened.maxStallMs = std::max(opened.maxStallMs, sinceTick.nsecsElapsed() / 1e6 - tick.interval());
        sinceTick.restart();
    });
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    tick.start();
    connection->addPaths({folder});
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    opened.seconds = clock.nsecsElapsed() / 1e9;
    if (keep)
        *keep = std::move(connection);
    return opened;
}

struct Shown
{
    double seconds = 0;
    double maxStallMs = 0;
    long residentKilobytes = 0;
    double residentMegabytesBefore = 0;
    double residentMegabytesAfterLeave = 0;
};

//! Adds the folder to a window as its File menu does, and waits until every
//! row is in and read; the memory is measured with the window still open,
//! before the add and once the tracks have left the window again.
Shown openInWindow(const QString &folder, qsizetype expected)
{
    const std::shared_ptr<MediaLibrary> library = MediaLibrary::onSessionBus();
    MainViewController controller(WindowServices::forStoreOfSettings(*Preferences::sharedPreferences(), library, *qApp));
    controller.resize(800, 600);
    controller.show();
    Shown shown;
    shown.residentMegabytesBefore = BenchSupport::trimmedResidentMegabytes();
    QElapsedTimer clock;
    clock.start();
    {
        const BenchSupport::StallWatch stalls;
        controller.addPaths({folder});
        const auto allRead = [&] {
            const auto &tracks = controller.unsortedTracks();
            return !controller.fileAdding().isAdding() && tracks.size() == expected
                && library->state().values(tracks.last()->persistentId()).has_value();
        };
        while (!allRead())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        shown.maxStallMs = stalls.longestMilliseconds();
    }
    shown.seconds = clock.nsecsElapsed() / 1e9;
    shown.residentKilobytes = residentKilobytes();
    BenchSupport::removeUnsortedTracks(controller);
    shown.residentMegabytesAfterLeave = BenchSupport::trimmedResidentMegabytes();
    return shown;
}

//! The same files' tags and audio properties, one after the other.
double readSequentially(const QStringList &paths)
{
    QElapsedTimer clock;
    clock.start();
    qsizetype fields = 0;
    for (const QString &path : paths) {
        const TagLib::FileRef file(QFile::encodeName(path).constData(), true);
        if (file.isNull() || !file.audioProperties())
            fail(QStringLiteral("TagLib cannot read %1").arg(path));
        fields += qsizetype(file.file()->properties().size());
    }
    if (fields == 0)
        fail(QStringLiteral("TagLib read no tags"));
    return clock.nsecsElapsed() / 1e9;
}

}

int benchmark(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Preferences::sharedPreferences()->initializeDefaultValues();
    qRegisterMetaType<FileLibraryConnection::AddReport>();
    QTemporaryDir scratch;
    if (!scratch.isValid())
        fail(QStringLiteral("no scratch folder"));
    QProcess make;
    make.start(QStringLiteral(SORRELBY_SOURCE_DIR "/scripts/make-demo-library"),
               {scratch.filePath(QStringLiteral("demo")), QStringLiteral("--tagger"), QStringLiteral(SORRELBY_PROGRAM_MEDIALIBRARY_TAG)});
    if (!make.waitForFinished(120000) || make.exitCode() != 0)
        fail(QStringLiteral("make-demo-library failed"));
    QStringList templates;
    QDirIterator it(scratch.filePath(QStringLiteral("demo")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        templates.append(it.next());
    templates.sort();

    const QList<int> sizes{2000, 20000};
    QHash<int, QStringList> paths;
    for (int size : sizes)
        paths.insert(size, copies(templates, scratch.filePath(QString::number(size)), size));

    QHash<int, QList<double>> ours;
    QHash<int, QList<double>> taglib;
    double maxStallMs = 0;
    for (int take = 0; take < Takes; ++take) {
        for (int size : sizes) {
            const Opened opened = open(scratch.filePath(QString::number(size)));
            if (opened.tracks != size)
                fail(QStringLiteral("%1 of %2 files were added").arg(opened.tracks).arg(size));
            ours[size].append(opened.seconds);
            maxStallMs = std::max(maxStallMs, opened.maxStallMs);
            taglib[size].append(readSequentially(paths.value(size)));
        }
    }
    const long before = residentKilobytes();
    std::unique_ptr<FileLibraryConnection> kept;
    open(scratch.filePath(QStringLiteral("20000")), &kept);
    const long after = residentKilobytes();
    kept.reset();
    const Shown window = openInWindow(scratch.filePath(QStringLiteral("20000")), 20000);

    std::printf("cores=%d\n", QThread::idealThreadCount());
    for (int size : sizes) {
        std::printf("open_%d_seconds=%.3f\n", size, median(ours.value(size)));
        std::printf("taglib_sequential_%d_seconds=%.3f\n", size, median(taglib.value(size)));
    }
    std::printf("ratio_per_file_20000_to_2000=%.3f\n",
                (median(ours.value(20000)) / 20000) / (median(ours.value(2000)) / 2000));
    std::printf("window_open_20000_seconds=%.3f\n", window.seconds);
    std::printf("max_stall_ms_library=%.1f\n", maxStallMs);
    std::printf("max_stall_ms_window=%.1f\n", window.maxStallMs);
    std::printf("max_stall_ms=%.1f\n", std::max(maxStallMs, window.maxStallMs));
    std::printf("resident_mb_20000=%.1f\n", window.residentKilobytes / 1024.0);
    std::printf("rss_before_window_20000_mb=%.1f\n", window.residentMegabytesBefore);
    std::printf("rss_after_leave_mb=%.1f\n", window.residentMegabytesAfterLeave);
    std::printf("rss_kept_after_leave_mb=%.1f\n", window.residentMegabytesAfterLeave - window.residentMegabytesBefore);
    std::printf("resident_mb_20000_tracks_in_library=%.1f\n", after / 1024.0);
    std::printf("library_growth_mb_20000_tracks=%.1f\n", (after - before) / 1024.0);
    std::printf("ratio_to_taglib_sequential=%.3f\n", median(ours.value(20000)) / median(taglib.value(20000)));
    return 0;
}
