// bench-scan: the media library stand-in started over a folder of 50,000
// files (links to the demo library's, so that the disk holds them once and
// the scan reads warm files): how long until it answers its first request,
// until TracksChanged has told of every track, and how long SetSelection of
// every file takes then. Prints key=value lines; the last is the time until
// every track is there.

#include <cstdio>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include "PairedLibrary.h"
#include "ScriptingProtocol.h"

using BenchSupport::fail;

namespace {

// With 500 files to a folder, 50,000 files make 100 folders, 000 to 099.
constexpr int FileCount = 50'000;
constexpr int FilesPerFolder = 500;

//! The tracks that TracksChanged has told of.
class Arrivals final : public QObject
{
    Q_OBJECT

public:
    // A set, so that a track told of twice counts once and its size can be held against FileCount.
    QSet<QString> tracks;

public Q_SLOTS:
    void tracksChanged(const QStringList &specifiers) { tracks.unite(QSet<QString>(specifiers.cbegin(), specifiers.cend())); }
};

} // namespace

int benchmark(int argc, char *argv[])
{
    // Comes before the first use of sessionBus(), which connects to whatever bus the environment
    // names at that moment.
    if (const std::optional<int> exitCode = BenchSupport::runOnPrivateBus(argc, argv, "SORRELBY_BENCH_SCAN_BUS"))
        return *exitCode;
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir work;
    if (!work.isValid())
        fail(QStringLiteral("no temporary folder"));
    const QStringList demo = BenchSupport::demoFiles(work.path());
    const QDir library(work.filePath(QStringLiteral("library")));
    QStringList relativePaths;
    for (int i = 0; i < FileCount; ++i) {
        const QString source = demo.at(i % demo.size());
        // File 1234 has 1234 / 500 = 2 and becomes 002/01234 plus its source's suffix. The running
        // number keeps names unique, which link() needs: it refuses a name that exists.
        const QString relative = QStringLiteral("%1/%2.%3").arg(i / FilesPerFolder, 3, 10, QLatin1Char('0')).arg(i, 5, 10, QLatin1Char('0')).arg(QFileInfo(source).suffix());
        QDir().mkpath(QFileInfo(library.filePath(relative)).absolutePath());
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(library.filePath(relative)).constData()) != 0)
            fail(QStringLiteral("cannot link %1").arg(relative));
        relativePaths.append(relative);
    }

    // From any sender: the stand-in is the only one on this private bus, and
    // its first signals may come before its name's owner is known here.
    Arrivals arrivals;
    if (!QDBusConnection::sessionBus().connect(QString(), ScriptingProtocol::ObjectPath, QStringLiteral("org.sorrelby.Scripting1"),
                                               QStringLiteral("TracksChanged"), &arrivals, SLOT(tracksChanged(QStringList))))
        fail(QStringLiteral("cannot listen to TracksChanged"));

    QProcess standIn;
    standIn.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    BenchSupport::endWithParent(standIn);
    QElapsedTimer timer;
    timer.start();
    standIn.start(QStringLiteral(SORRELBY_PROGRAM_MEDIALIBRARY), {QStringLiteral("--no-window"), library.path()});
    QDBusInterface application(ScriptingProtocol::ServiceName, ScriptingProtocol::ObjectPath, QStringLiteral("org.sorrelby.Scripting1"));
    application.setTimeout(60'000);
    // Polls every 5 ms, also after a continue, so the first answer can be measured about that much
    // late.
    for (const QDeadlineTimer deadline(120'000);; QThread::msleep(5)) {
        if (deadline.hasExpired() || standIn.state() == QProcess::NotRunning)
            fail(QStringLiteral("the media library stand-in did not answer"));
        // A call to a name without an owner could only bring an error or make the bus try to start
        // a service.
        if (!QDBusConnection::sessionBus().interface()->isServiceRegistered(ScriptingProtocol::ServiceName))
            continue;
        if (application.call(QStringLiteral("Get"), QStringLiteral("application"), QStringLiteral("sele")).type()
            == QDBusMessage::ReplyMessage)
            break;
    }
    const double firstAnswer = timer.nsecsElapsed() / 1e9;
    // The slot runs on this thread as its events are processed, so signals that came during the
    // polling above are counted from here on.
    for (const QDeadlineTimer deadline(120'000); arrivals.tracks.size() < FileCount;) {
        if (deadline.hasExpired() || standIn.state() == QProcess::NotRunning)
            fail(QStringLiteral("TracksChanged told of %1 tracks only").arg(arrivals.tracks.size()));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    const double allTracks = timer.nsecsElapsed() / 1e9;
    // The loop also ends when a last batch overshoots, say at 50,010 tracks; that fails here.
    if (arrivals.tracks.size() != FileCount)
        fail(QStringLiteral("TracksChanged told of %1 tracks").arg(arrivals.tracks.size()));

    timer.restart();
    // The call blocks until the reply, so the time includes carrying 50,000 paths over the bus.
    const QDBusMessage selected = application.call(QStringLiteral("SetSelection"), relativePaths);
    const double setSelection = timer.nsecsElapsed() / 1e9;
    if (selected.type() != QDBusMessage::ReplyMessage)
        fail(QStringLiteral("SetSelection failed: %1").arg(selected.errorMessage()));
    const QDBusMessage selection = application.call(QStringLiteral("Get"), QStringLiteral("application"), QStringLiteral("sele"));
    // An error reply holds no QDBusVariant and turns into an empty list, which the count below
    // rejects.
    const QStringList selectedTracks = selection.arguments().value(0).value<QDBusVariant>().variant().toStringList();
    if (selectedTracks.size() != FileCount)
        fail(QStringLiteral("the selection does not hold every file"));
    standIn.terminate();
    standIn.waitForFinished();

    // Compared as sets, since order does not matter. A selection of 50,000 entries with a repeated
    // track passes the count above but shrinks here and fails.
    if (QSet<QString>(selectedTracks.cbegin(), selectedTracks.cend()) != arrivals.tracks)
        fail(QStringLiteral("the tracks TracksChanged told of are not those of the files"));

    std::printf("files=%d\n", FileCount);
    std::printf("threads=%d\n", QThread::idealThreadCount());
    std::printf("set_selection_s=%.3f\n", setSelection);
    std::printf("first_answer_s=%.3f\n", firstAnswer);
    std::printf("all_tracks_s=%.3f\n", allTracks);
    return 0;
}

#include "bench-scan.moc"
