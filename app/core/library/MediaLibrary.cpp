/*
 * Joins the media application's transport and a library over the user's files into one connection,
 * and builds tracks on top of it. Each track made here shares that connection and one library
 * state with the object that made it. The process-wide object lives behind a mutex: it is built on
 * first request and let go when the program is about to quit.
 */
#include "MediaLibrary.h"

#include <utility>

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

#include "ScriptingProtocol.h"
#include "library/CombinedLibraryConnection.h"
#include "library/DBusScriptingConnection.h"
#include "library/FileLibraryConnection.h"
#include "library/LibraryState.h"
#include "library/LibraryTrack.h"

namespace {

QMutex sharedMutex;
std::shared_ptr<MediaLibrary> sharedInstance;

}

// The state is built from the member, not the parameter, which has been moved from by then. This
// relies on m_connection being declared before m_state.
MediaLibrary::MediaLibrary(std::shared_ptr<ScriptingConnection> connection, std::shared_ptr<FileLibraryConnection> files)
    : m_connection(std::move(connection))
    , m_files(std::move(files))
    , m_state(std::make_shared<LibraryState>(m_connection))
{
}

MediaLibrary::~MediaLibrary() = default;

std::shared_ptr<MediaLibrary> MediaLibrary::onSessionBus()
{
    return withFiles(std::make_shared<DBusScriptingConnection>(QDBusConnection::sessionBus(), ScriptingProtocol::ServiceName));
}

std::shared_ptr<MediaLibrary> MediaLibrary::withFiles(std::shared_ptr<ScriptingConnection> application)
{
    // The same files object goes to the combined connection and to the library, so what is added
    // through files() lands where the connection looks for tracks.
    auto files = std::make_shared<FileLibraryConnection>();
    return std::make_shared<MediaLibrary>(std::make_shared<CombinedLibraryConnection>(std::move(application), files), files);
}

std::shared_ptr<MediaLibrary> MediaLibrary::sharedApplication()
{
    const QMutexLocker locker(&sharedMutex);
    if (!sharedInstance) {
        sharedInstance = onSessionBus();
        // Its bus objects must go while the bus still exists, not among the
        // program's last static destructors.
        if (QCoreApplication *application = QCoreApplication::instance()) {
            // The slot takes sharedMutex itself, so it must not be run from here, where the lock
            // is still held. At quit it clears whatever object is shared then, even one put in by
            // setSharedApplication().
            QObject::connect(application, &QCoreApplication::aboutToQuit, application,
                             [] { setSharedApplication(nullptr); }, Qt::SingleShotConnection);
        }
    }
    return sharedInstance;
}

void MediaLibrary::setSharedApplication(std::shared_ptr<MediaLibrary> application)
{
    const QMutexLocker locker(&sharedMutex);
    // If nobody else holds the old object, it is destroyed here with the mutex locked, so its
    // destruction must not call back into sharedApplication().
    sharedInstance = std::move(application);
}

bool MediaLibrary::isRunning() const
{
    return m_connection->isRunning();
}

QList<std::shared_ptr<LibraryTrack>> MediaLibrary::selection() const
{
    const auto answer = m_connection->get(ScriptingProtocol::ApplicationSpecifier, ScriptingProtocol::SelectionCode);
    if (!answer || answer->typeId() != QMetaType::QStringList)
        return {};
    QList<std::shared_ptr<LibraryTrack>> tracks;
    for (const QString &specifier : answer->toStringList()) {
        const auto parsed = ScriptingProtocol::parseSpecifier(specifier);
        // One specifier of another kind empties the whole answer: "track/5" followed by
        // "track/9/cArt" gives no tracks, not one.
        if (!parsed || parsed->kind != ScriptingProtocol::Specifier::Kind::Track)
            return {};
        tracks.append(track(parsed->trackId));
    }
    return tracks;
}

std::shared_ptr<LibraryTrack> MediaLibrary::track(quint64 persistentId) const
{
    return std::make_shared<LibraryTrack>(m_connection, m_state, persistentId);
}
