#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "Benchmark.h"
#include "platform/DefaultsStore.h"
#include "preferences/Preferences.h"

class Album;
class MainViewController;
class DBusScriptingConnection;
class MediaLibrary;
class LibraryTrack;
class QTemporaryDir;

// What the window benchmarks share: a private session bus, a library of
// small files in the media library stand-in, the store stand-in, and 50
// albums of 20 tracks, each track paired with one library track whose state
// has been read.
namespace BenchSupport {

inline constexpr int AlbumCount = 50;
inline constexpr int TracksPerAlbum = 20;
inline constexpr int TrackCount = AlbumCount * TracksPerAlbum;

//! A stand-in started by the bench ends with it, even when the bench fails.
void endWithParent(QProcess &process);

//! The middle of \a values (the mean of the middle two for an even count).
double median(QList<double> values);

//! The demo library's files, made in \a work's folder "demo", sorted.
QStringList demoFiles(const QString &work);
//! \a count copies of \a files in \a folder, cycling through them (and so through their formats).
QStringList copyInTurn(const QStringList &files, const QString &folder, int count);

//! Runs the events of \a milliseconds, so downloads and layouts settle,
//! deleting what asked to be deleted later as the application's loop would.
void settle(int milliseconds);

//! Without \a busVariable set, runs this program again inside
//! dbus-run-session, so it never meets a user's media application, and
//! gives its exit code; nothing when already there.
std::optional<int> runOnPrivateBus(int argc, char *argv[], const char *busVariable);

//! Selects \a paths in the media library stand-in.
void selectInLibrary(const QStringList &paths);

//! Add Selection with \a paths selected, until their rows are in the
//! outline (the selection is fetched on a worker); milliseconds.
double measureAddSelection(MainViewController &controller, const QStringList &paths);

//! Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM"), -1 when unreadable.
long statusKilobytes(const QString &key);
//! Starts the peak of resident memory ("VmHWM") again from what is resident now.
void resetPeakMemory();
//! Resident megabytes once the events of a moment have run and freed
//! memory went back to the system (malloc_trim).
double trimmedResidentMegabytes();
//! Takes every unsorted track out of the window as Remove does, and clears
//! the undo stack, so that nothing the window holds needs them any more.
void removeUnsortedTracks(MainViewController &controller);

//! The store stand-in over a generated catalogue, for the albums' covers,
//! searches and lookups.
class StoreServer final
{
public:
    //! A catalogue of \a albumCount albums, numbered from 200000.
    StoreServer(const QString &work, int albumCount);
    ~StoreServer();
    Q_DISABLE_COPY_MOVE(StoreServer)

    //! The cover of the generated album \a id at \a side pixels.
    QUrl coverUrl(quint64 id, int side) const;
    //! "127.0.0.1:PORT", and its certificate, for the store preferences.
    QString host() const;
    const QString &certificatePath() const { return m_certificatePath; }
    const QString &cataloguePath() const { return m_cataloguePath; }

private:
    QProcess m_process;
    QString m_port;
    QString m_certificatePath;
    QString m_cataloguePath;
};

//! Everything set up, for the life of the object.
class PairedLibrary final
{
public:
    //! The stand-in's library holds \a libraryTracks files (at least
    //! TrackCount); the store's catalogue \a storeAlbums albums (at least AlbumCount).
    PairedLibrary(const QTemporaryDir &work, int libraryTracks, int storeAlbums);
    ~PairedLibrary();
    Q_DISABLE_COPY_MOVE(PairedLibrary)

    const QStringList &libraryPaths() const { return m_libraryPaths; }
    const StoreServer &store() const { return *m_store; }
    QProcess &standIn() { return m_standIn; }
    Preferences &preferences() { return *m_preferences; }
    //! The window's own application object (the shared one) and its transport to the stand-in.
    const std::shared_ptr<MediaLibrary> &library() const { return m_library; }
    const DBusScriptingConnection &transport() const { return *m_transport; }
    //! The first TrackCount library tracks, selected in the stand-in.
    const QList<std::shared_ptr<LibraryTrack>> &selection() const { return m_selection; }
    const QList<std::shared_ptr<Album>> &albums() const { return m_albums; }

private:
    QStringList m_libraryPaths;
    std::unique_ptr<StoreServer> m_store;
    QProcess m_standIn;
    std::shared_ptr<DBusScriptingConnection> m_transport;
    std::shared_ptr<MediaLibrary> m_library;
    QList<std::shared_ptr<LibraryTrack>> m_selection;
    std::unique_ptr<DefaultsStore> m_defaults;
    std::unique_ptr<Preferences> m_preferences;
    QList<std::shared_ptr<Album>> m_albums;
};

} // namespace BenchSupport
