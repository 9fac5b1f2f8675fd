#include "SingleInstance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>

#include "SingleInstanceAdaptor.h"

SingleInstance::SingleInstance(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    new SingleInstanceAdaptor(this);
}

SingleInstance::~SingleInstance()
{
    if (m_registered) {
        m_bus.unregisterObject(ObjectPath);
        m_bus.unregisterService(ServiceName);
    }
}

bool SingleInstance::registerInstance()
{
    if (!m_bus.isConnected())
        return true;
    // The object first: a launch that sees the name can call it at once.
    if (!m_bus.registerObject(ObjectPath, this))
        return false;
    if (!m_bus.registerService(ServiceName)) {
        m_bus.unregisterObject(ObjectPath);
        return false;
    }
    m_registered = true;
    return true;
}

bool SingleInstance::handOver(QDBusConnection bus, const QStringList &paths, const QString &workingFolder)
{
    if (!bus.isConnected())
        return false;
    const QDir folder(workingFolder);
    QStringList absolute;
    for (const QString &path : paths)
        absolute.append(QDir::cleanPath(folder.absoluteFilePath(path)));
    QDBusMessage call = QDBusMessage::createMethodCall(ServiceName, ObjectPath, InterfaceName, QStringLiteral("OpenPaths"));
    call << absolute;
    // Not started by the bus: only a window already running may take them.
    call.setAutoStartService(false);
    return bus.call(call, QDBus::Block, HandOverTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

void SingleInstance::OpenPaths(const QStringList &paths)
{
    QStringList absolute;
    for (const QString &path : paths) {
        // The contract asks for absolute paths; a relative one has no folder to resolve against here.
        if (QDir::isAbsolutePath(path))
            absolute.append(QDir::cleanPath(path));
    }
    Q_EMIT pathsOpened(absolute);
}
