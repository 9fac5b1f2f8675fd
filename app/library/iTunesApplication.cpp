/*
 * Keeps the process-wide application object behind a mutex and turns the application's selection
 * into track objects. The first reader creates the shared object, and a replacement goes in under
 * the same lock. Tracks share ownership of the connection, so they outlive the application object
 * that made them.
 */
#include "iTunesApplication.h"

#include <utility>

#include <QMutex>
#include <QMutexLocker>

#include "library/DBusScriptingConnection.h"
#include "library/iTunesTrack.h"

namespace {

const QString ApplicationSpecifier = QStringLiteral("application");
const QString SelectionCode = QStringLiteral("sele");

QMutex sharedMutex;
std::shared_ptr<iTunesApplication> sharedInstance;

}

iTunesApplication::iTunesApplication(std::shared_ptr<ScriptingConnection> connection)
    : m_connection(std::move(connection))
{
}

std::shared_ptr<iTunesApplication> iTunesApplication::sharedApplication()
{
    const QMutexLocker locker(&sharedMutex);
    if (!sharedInstance) {
        sharedInstance = std::make_shared<iTunesApplication>(
            std::make_shared<DBusScriptingConnection>(QDBusConnection::sessionBus(), BundleIdentifier));
    }
    return sharedInstance;
}

void iTunesApplication::setSharedApplication(std::shared_ptr<iTunesApplication> application)
{
    const QMutexLocker locker(&sharedMutex);
    // Callers already holding the old object keep it alive through their own pointers.
    sharedInstance = std::move(application);
}

bool iTunesApplication::isRunning() const
{
    return m_connection->isRunning();
}

QList<std::shared_ptr<iTunesTrack>> iTunesApplication::selection() const
{
    const auto answer = m_connection->get(ApplicationSpecifier, SelectionCode);
    if (!answer || answer->typeId() != QMetaType::QStringList)
        return {};
    QList<std::shared_ptr<iTunesTrack>> tracks;
    for (const QString &specifier : answer->toStringList()) {
        const auto id = iTunesTrack::persistentId(specifier);
        // One entry that is not a plain track specifier empties the whole answer: "track/7"
        // followed by "playlist/2" gives no tracks, not one.
        if (!id)
            return {};
        tracks.append(std::make_shared<iTunesTrack>(m_connection, *id));
    }
    return tracks;
}
