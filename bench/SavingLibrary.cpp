/*
 * Sets up what a save is measured on: an album whose titles vary by take, and copied files served
 * over D-Bus by a separate process. The constructor puts the shared preferences in place first,
 * then makes the copies, starts the process and connects. It returns only once the process runs
 * and the selection has the wanted size. The destructor stops the process before it drops the
 * connection.
 */
#include "SavingLibrary.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include "PairedLibrary.h"
#include "ScriptingProtocol.h"
#include "catalogue/Album.h"
#include "catalogue/Track.h"
#include "library/DBusScriptingConnection.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"

namespace BenchSupport {

std::shared_ptr<Album> longPlayer(int trackCount, int take)
{
    const QDateTime released(QDate(2011, 10, 14), QTime(7, 0), Qt::UTC);
    auto album = std::make_shared<Album>(9001, "Long Player", "Long Player", QUrl("https://store.example/album/9001"),
                                         nullptr, trackCount, released, "Jazz", "Mira Sol");
    for (int i = 0; i < trackCount; ++i) {
        // Both numbers count from 1: i = 2 and take = 0 give "Song 3, take 1", with id 900102.
        const QString name = QStringLiteral("Song %1, take %2").arg(i + 1).arg(take + 1);
        album->addTrack(std::make_shared<Track>(900100 + i, name, name, "Mira Sol", released, i + 1, trackCount, 1, 1, "Jazz"));
    }
    return album;
}

SavingLibrary::SavingLibrary(const QTemporaryDir &work, int trackCount, const QStringList &files)
    : m_demoFiles(files.isEmpty() ? BenchSupport::demoFiles(work.path()) : files)
    , m_defaults(std::make_unique<DefaultsStore>(work.filePath(QStringLiteral("settings.conf"))))
    , m_preferences(std::make_unique<Preferences>(*m_defaults))
{
    m_preferences->initializeDefaultValues();
    Preferences::setSharedPreferences(m_preferences.get());
    // Given files get a folder named after the first one's suffix, such as library-flac, apart
    // from the default set's folder in the same work folder.
    const QString folder = work.filePath(files.isEmpty() ? QStringLiteral("library") : QStringLiteral("library-") + QFileInfo(files.first()).suffix());
    m_paths = copyInTurn(m_demoFiles, folder, trackCount);

    m_standIn.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endWithParent(m_standIn);
    m_standIn.start(QStringLiteral(SORRELBY_PROGRAM_MEDIALIBRARY), {QStringLiteral("--no-window"), folder});
    m_transport = std::make_shared<DBusScriptingConnection>(QDBusConnection::sessionBus(), ScriptingProtocol::ServiceName);
    m_library = std::make_unique<MediaLibrary>(m_transport);
    // The deadline is made once, so the 30 s cover the whole wait, asked about every 20 ms.
    for (const QDeadlineTimer deadline(30000); !m_library->isRunning(); QThread::msleep(20)) {
        if (deadline.hasExpired())
            fail(QStringLiteral("the media library stand-in did not start"));
    }
    selectInLibrary(m_paths);
    m_selection = m_library->selection();
    if (m_selection.size() != trackCount)
        fail(QStringLiteral("the selection holds %1 tracks").arg(m_selection.size()));
}

SavingLibrary::~SavingLibrary()
{
    stop();
    m_library.reset();
    m_transport.reset();
    // The shared pointer does not own the preferences, so it is cleared before the members are
    // destroyed.
    Preferences::setSharedPreferences(nullptr);
}

void SavingLibrary::stop()
{
    m_standIn.terminate();
    m_standIn.waitForFinished();
}

} // namespace BenchSupport
