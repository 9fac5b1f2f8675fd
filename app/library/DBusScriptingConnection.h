#pragma once

#include <QDBusConnection>

#include "library/ScriptingConnection.h"

class QDBusMessage;

//! The scripting transport over D-Bus, as the media application publishes
//! it: bus name = the bundle identifier, object "/application", interface
//! "org.sorrelby.Scripting1".
//!
//! Calls block without an event loop (QDBus::Block, or waiting on pending
//! calls), so they are safe from any thread, and each gives up after the
//! time-out.
class DBusScriptingConnection final : public ScriptingConnection
{
public:
    static constexpr int DefaultTimeoutMs = 10000;

    DBusScriptingConnection(const QDBusConnection &connection, const QString &serviceName,
                            int timeoutMs = DefaultTimeoutMs);
    Q_DISABLE_COPY_MOVE(DBusScriptingConnection)

    bool isRunning() override;
    std::optional<QVariant> get(const QString &specifier, const QString &code) override;
    std::optional<QVariantMap> getProperties(const QString &specifier, const QStringList &codes) override;
    QList<WriteResult> write(const QString &specifier, const QList<PropertyWrite> &writes) override;
    std::optional<int> count(const QString &specifier) override;
    WriteResult deleteElements(const QString &specifier) override;

private:
    //! The reply's first argument, or nothing when the call failed.
    std::optional<QVariant> call(const QString &method, const QVariantList &arguments);
    QDBusMessage send(const QDBusMessage &message);
    QDBusMessage methodCall(const QString &method, const QVariantList &arguments) const;

    QDBusConnection m_connection;
    const QString m_serviceName;
    const int m_timeoutMs;
};
