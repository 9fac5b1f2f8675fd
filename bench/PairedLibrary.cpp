/*
 * Builds the surroundings in which a window benchmark measures, and holds the timing and memory
 * helpers used there. Setup follows a fixed order: demo files are made and copied, the store
 * process starts and prints its port, the library process takes its name on the session bus, and
 * the albums, whose cover URLs carry that port, are paired with the tracks selected over the bus.
 * runOnPrivateBus belongs before all of this, since the selecting and the library's transport use
 * whichever session bus the process finds. Waits that depend on the window run the event loop;
 * waits for other processes block.
 */
#include "PairedLibrary.h"

#include <algorithm>
#include <csignal>
#include <cstdio>

#include <malloc.h>
#include <sys/prctl.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUndoStack>

#include "ScriptingProtocol.h"
#include "catalogue/Album.h"
#include "catalogue/Artwork.h"
#include "catalogue/Track.h"
#include "library/DBusScriptingConnection.h"
#include "library/LibraryState.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"
#include "mainwindow/MainViewController.h"
#include "platform/OutlineView.h"

namespace BenchSupport {

namespace {

// Ids nest: album 3 has id 200003 and its tracks 20000300 to 20000319, which stay distinct while
// an album has at most 100 tracks. The store must be running already, as the cover URLs need its
// port.
std::shared_ptr<Album> makeAlbum(int index, const StoreServer &store)
{
    // The generated catalogue numbers its albums from 200000.
    const quint64 id = 200000 + index;
    // The year cycles through 2000 to 2019, so index 23 gives 2003 again.
    const QDateTime released(QDate(2000 + index % 20, 5, 1), QTime(7, 0), Qt::UTC);
    const QString artist = QStringLiteral("The Harbours %1").arg(index);
    auto album = std::make_shared<Album>(id, QStringLiteral("Album %1").arg(index), QStringLiteral("Album %1").arg(index),
                                         QUrl(QStringLiteral("https://store.example/album/%1").arg(id)),
                                         std::make_shared<Artwork>(store.coverUrl(id, 60), store.coverUrl(id, 100)),
                                         TracksPerAlbum, released, QStringLiteral("Rock"), artist);
    for (int i = 0; i < TracksPerAlbum; ++i) {
        const QString name = QStringLiteral("Song %1.%2").arg(index).arg(i + 1);
        album->addTrack(std::make_shared<Track>(id * 100 + i, name, name, artist, released, i + 1, TracksPerAlbum, 1, 1,
                                                QStringLiteral("Rock")));
    }
    return album;
}

}

QStringList demoFiles(const QString &work)
{
    QProcess demo;
    demo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    demo.setStandardOutputFile(QProcess::nullDevice());
    demo.start(QStringLiteral(SORRELBY_SOURCE_DIR "/scripts/make-demo-library"),
               {work + QStringLiteral("/demo"), QStringLiteral("--tagger"), QStringLiteral(SORRELBY_PROGRAM_MEDIALIBRARY_TAG)});
    if (!demo.waitForFinished(120000) || demo.exitCode() != 0)
        fail(QStringLiteral("make-demo-library failed"));
    QStringList files;
    for (QDirIterator it(work + QStringLiteral("/demo"), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files.append(it.next());
    // A directory iterator promises no order; sorting gives copyInTurn the same sequence each
    // time, and so the same source for each copy's number.
    files.sort();
    if (files.isEmpty())
        fail(QStringLiteral("no demo files"));
    return files;
}

// Numbers are padded to five digits so that the names sort in copying order: copy 7 of an MP3 is
// 00007.mp3. The list of files must not be empty, as its size is the divisor, and a target that
// already exists is a failure, since QFile::copy does not overwrite.
QStringList copyInTurn(const QStringList &files, const QString &folder, int count)
{
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString source = files.at(i % files.size());
        const QString path = QStringLiteral("%1/%2.%3").arg(folder).arg(i, 5, 10, QLatin1Char('0')).arg(QFileInfo(source).suffix());
        if (!QFile::copy(source, path))
            fail(QStringLiteral("cannot copy %1").arg(source));
        paths.append(path);
    }
    return paths;
}

// The list is taken by value, so sorting leaves the caller's order alone. With four values middle
// is 2, and the result is the mean of the second and third.
double median(QList<double> values)
{
    if (values.isEmpty())
        fail(QStringLiteral("no values"));
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

// Selecting happens before the clock starts, so only the adding is timed. The outline must hold no
// other rows at the call, because the count has to match exactly: 1000 paths end the wait at 1001
// rows.
double measureAddSelection(MainViewController &controller, const QStringList &paths)
{
    selectInLibrary(paths);
    QElapsedTimer timer;
    timer.start();
    controller.addLibrarySelection();
    // The unsorted section: its header and one row per track.
    for (const QDeadlineTimer deadline(120000); controller.outlineView()->numberOfRows() != paths.size() + 1;) {
        if (deadline.hasExpired())
            fail(QStringLiteral("Add Selection of %1 tracks gave %2 rows").arg(paths.size()).arg(controller.outlineView()->numberOfRows()));
        // The window's work is done on this thread's event loop, so the wait has to run events;
        // merely sleeping would keep the rows from appearing.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return timer.nsecsElapsed() / 1e6;
}

// A line such as "VmRSS:   2048 kB" gives 2048; a key that is not there gives -1 as well.
long statusKilobytes(const QString &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const auto match = QRegularExpression(key + QStringLiteral(":\\s+(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

void resetPeakMemory()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        fail(QStringLiteral("cannot reset the peak memory"));
}

double trimmedResidentMegabytes()
{
    // Objects waiting for deferred deletion are freed first; trimming before that would leave
    // their memory in the figure.
    settle(200);
    ::malloc_trim(0);
    return statusKilobytes(QStringLiteral("VmRSS")) / 1024.0;
}

// Selects the rows from the first unsorted track to the outline's end, so it relies on that
// section being the last one. A first row below 0 leaves the selection empty.
void removeUnsortedTracks(MainViewController &controller)
{
    OutlineView *outline = controller.outlineView();
    const int firstRow = outline->rowForItem(controller.unsortedTracks().value(0));
    QList<int> rows;
    for (int row = firstRow; firstRow >= 0 && row < outline->numberOfRows(); ++row)
        rows.append(row);
    outline->selectRowIndexes(rows, false);
    controller.removeSelectedItems();
    if (!controller.unsortedTracks().isEmpty())
        fail(QStringLiteral("%1 tracks stayed after their removal").arg(controller.unsortedTracks().size()));
    controller.undoStack()->clear();
    // The rows drawn last hold their tracks until the next reload.
    controller.reloadData();
}

// Has to be called before the process starts: the modifier runs in the child between fork and
// exec, and the death signal set there stays in force across the exec. Linux ties it to the thread
// that started the child, so that thread must live as long as the child is needed.
void endWithParent(QProcess &process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

void settle(int milliseconds)
{
    // The pause between rounds keeps the loop from spinning while no events are pending.
    for (const QDeadlineTimer deadline(milliseconds); !deadline.hasExpired(); QThread::msleep(5)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Outside a running event loop, processEvents leaves deferred deletions pending, so they
        // are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The variable marks the inner run: the outer process sets it for its child and only waits, while
// the child finds it set and gets nothing back, which tells it to go on. Call this before making
// an application object, as the outer run makes its own.
std::optional<int> runOnPrivateBus(int argc, char *argv[], const char *busVariable)
{
    if (!qEnvironmentVariableIsEmpty(busVariable))
        return std::nullopt;
    QCoreApplication application(argc, argv);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(busVariable), QStringLiteral("1"));
    QProcess session;
    session.setProcessEnvironment(environment);
    session.setProcessChannelMode(QProcess::ForwardedChannels);
    session.start(QStringLiteral("dbus-run-session"),
                  QStringList{QStringLiteral("--"), QCoreApplication::applicationFilePath()} + application.arguments().mid(1));
    // There is no time limit, because the whole benchmark runs within this wait.
    if (!session.waitForFinished(-1) || session.exitStatus() != QProcess::NormalExit)
        fail(QStringLiteral("dbus-run-session failed"));
    return session.exitCode();
}

void selectInLibrary(const QStringList &paths)
{
    auto select = QDBusMessage::createMethodCall(ScriptingProtocol::ServiceName, ScriptingProtocol::ObjectPath,
                                                 ScriptingProtocol::Interface, QStringLiteral("SetSelection"));
    select << paths;
    if (QDBusConnection::sessionBus().call(select, QDBus::Block, 60000).type() != QDBusMessage::ReplyMessage)
        fail(QStringLiteral("cannot select the tracks"));
}

// Runs the same program twice: the first run prints the catalogue into the file and must end
// before the second serves it. Port 0 lets the system choose a free port, which is then learnt
// from the line the server prints.
StoreServer::StoreServer(const QString &work, int albumCount)
    : m_cataloguePath(work + QStringLiteral("/catalogue.json"))
{
    QProcess generate;
    generate.setStandardOutputFile(m_cataloguePath);
    generate.start(QStringLiteral(SORRELBY_PROGRAM_STORE_STANDIN),
                   {QStringLiteral("--generate-catalogue"), QString::number(albumCount)});
    if (!generate.waitForFinished(60000) || generate.exitCode() != 0)
        fail(QStringLiteral("cannot generate a catalogue"));
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endWithParent(m_process);
    m_process.start(QStringLiteral(SORRELBY_PROGRAM_STORE_STANDIN),
                    {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet"),
                     QStringLiteral("--catalogue"), m_cataloguePath});
    // One read may bring only part of a line, so this goes on until a whole one is there or ten
    // seconds pass without output.
    while (m_process.waitForReadyRead(10000) && !m_process.canReadLine()) {
    }
    const auto match = QRegularExpression(QStringLiteral("^port=(\\d+) certificate=(.+)$"))
                           .match(QString::fromUtf8(m_process.readLine()).trimmed());
    if (!match.hasMatch())
        fail(QStringLiteral("the store stand-in did not start"));
    m_port = match.captured(1);
    m_certificatePath = match.captured(2);
}

StoreServer::~StoreServer()
{
    m_process.terminate();
    m_process.waitForFinished();
}

// The third placeholder appears twice and one arg() fills both: album 200003 at side 60 ends in
// /image/200003/60x60bb.jpg.
QUrl StoreServer::coverUrl(quint64 id, int side) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/image/%2/%3x%3bb.jpg").arg(m_port).arg(id).arg(side));
}

QString StoreServer::host() const
{
    return QStringLiteral("127.0.0.1:") + m_port;
}

PairedLibrary::PairedLibrary(const QTemporaryDir &work, int libraryTracks, int storeAlbums)
    : m_libraryPaths(copyInTurn(demoFiles(work.path()), work.filePath(QStringLiteral("library")), libraryTracks))
    , m_store(std::make_unique<StoreServer>(work.path(), storeAlbums))
{
    // Needs at least 1000 paths, as first() does not accept a count beyond the list's size.
    const QStringList paths = m_libraryPaths.first(TrackCount);
    m_standIn.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endWithParent(m_standIn);
    m_standIn.start(QStringLiteral(SORRELBY_PROGRAM_MEDIALIBRARY), {QStringLiteral("--no-window"), work.filePath(QStringLiteral("library"))});
    if (!m_standIn.waitForStarted())
        fail(QStringLiteral("cannot start the media library stand-in"));
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // A started process does not yet answer calls, so its bus name is awaited; the selection below
    // is sent to that name.
    for (const QDeadlineTimer deadline(60000); !bus.interface()->isServiceRegistered(ScriptingProtocol::ServiceName); QThread::msleep(20)) {
        if (deadline.hasExpired() || m_standIn.state() != QProcess::Running)
            fail(QStringLiteral("the media library stand-in did not start"));
    }
    selectInLibrary(paths);
    // The window's own application object, so that the rows read its state;
    // made here so that the transport's figures can be read.
    m_transport = std::make_shared<DBusScriptingConnection>(bus, ScriptingProtocol::ServiceName);
    m_library = MediaLibrary::withFiles(m_transport);
    MediaLibrary::setSharedApplication(m_library);
    // Reads back what was just selected. The pairing below indexes into this list, hence the check
    // of its size.
    m_selection = m_library->selection();
    if (m_selection.size() != TrackCount)
        fail(QStringLiteral("the selection holds %1 tracks").arg(m_selection.size()));

    m_defaults = std::make_unique<DefaultsStore>(work.filePath(QStringLiteral("settings.conf")));
    m_preferences = std::make_unique<Preferences>(*m_defaults);
    m_preferences->initializeDefaultValues();
    Preferences::setSharedPreferences(m_preferences.get());

    for (int i = 0; i < AlbumCount; ++i) {
        m_albums.append(makeAlbum(i, *m_store));
        const auto &tracks = m_albums.last()->tracks();
        // Track 4 of album 3, both counted from 0, takes library track 3 * 20 + 4 = 64, so no
        // library track is paired twice.
        for (int t = 0; t < TracksPerAlbum; ++t)
            tracks.at(t)->setAssociatedTracks({m_selection.at(i * TracksPerAlbum + t)});
    }

    // Every paired track known, as once the window has shown them.
    QList<quint64> ids;
    for (const auto &track : std::as_const(m_selection))
        ids.append(track->persistentId());
    m_library->state().setWatchedTracks(ids);
    // Waiting here keeps these first reads out of whatever is timed later.
    m_library->state().waitForIdle();
}

// The shared preferences are a plain pointer to an object owned here, so it is cleared before the
// members are destroyed.
PairedLibrary::~PairedLibrary()
{
    Preferences::setSharedPreferences(nullptr);
    MediaLibrary::setSharedApplication(nullptr);
    m_standIn.terminate();
    m_standIn.waitForFinished();
}

} // namespace BenchSupport
