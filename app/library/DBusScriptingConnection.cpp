#include "DBusScriptingConnection.h"

#include <limits>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

const QString ObjectPath = QStringLiteral("/application");
const QString Interface = QStringLiteral("org.sorrelby.Scripting1");

//! Our values as D-Bus sees them: texts as 's', whole numbers as 'i'.
std::optional<QDBusVariant> wireValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return QDBusVariant(value.toString());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        // A number the property cannot hold is refused rather than truncated.
        if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            return std::nullopt;
        return QDBusVariant(static_cast<qint32>(number));
    }
    default:
        return std::nullopt;
    }
}

QVariant plainValue(const QVariant &value)
{
    if (value.canConvert<QDBusVariant>())
        return plainValue(qvariant_cast<QDBusVariant>(value).variant());
    if (value.canConvert<QDBusArgument>()) {
        const auto argument = qvariant_cast<QDBusArgument>(value);
        if (argument.currentSignature() == QLatin1String("as"))
            return qdbus_cast<QStringList>(argument);
        if (argument.currentSignature() == QLatin1String("a{sv}")) {
            QVariantMap map = qdbus_cast<QVariantMap>(argument);
            for (auto it = map.begin(); it != map.end(); ++it)
                it.value() = plainValue(it.value());
            return map;
        }
    }
    return value;
}

}

DBusScriptingConnection::DBusScriptingConnection(const QDBusConnection &connection,
                                                 const QString &serviceName, int timeoutMs)
    : m_connection(connection)
    , m_serviceName(serviceName)
    , m_timeoutMs(timeoutMs)
{
}

bool DBusScriptingConnection::isRunning()
{
    if (!m_connection.isConnected())
        return false;
    auto message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                  QStringLiteral("/org/freedesktop/DBus"),
                                                  QStringLiteral("org.freedesktop.DBus"),
                                                  QStringLiteral("NameHasOwner"));
    message << m_serviceName;
    const auto answer = send(message);
    return answer && answer->toBool();
}

std::optional<QVariant> DBusScriptingConnection::get(const QString &specifier, const QString &code)
{
    return call(QStringLiteral("Get"), {specifier, code});
}

std::optional<QVariantMap> DBusScriptingConnection::getProperties(const QString &specifier,
                                                                  const QStringList &codes)
{
    const auto answer = call(QStringLiteral("GetProperties"), {specifier, codes});
    if (!answer || answer->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return answer->toMap();
}

bool DBusScriptingConnection::set(const QString &specifier, const QString &code, const QVariant &value)
{
    const auto wire = wireValue(value);
    if (!wire)
        return false;
    return call(QStringLiteral("Set"), {specifier, code, QVariant::fromValue(*wire)}).has_value();
}

bool DBusScriptingConnection::unset(const QString &specifier, const QString &code)
{
    return call(QStringLiteral("Unset"), {specifier, code}).has_value();
}

std::optional<int> DBusScriptingConnection::count(const QString &specifier)
{
    const auto answer = call(QStringLiteral("Count"), {specifier});
    if (!answer || answer->typeId() != QMetaType::Int)
        return std::nullopt;
    return answer->toInt();
}

bool DBusScriptingConnection::deleteElements(const QString &specifier)
{
    return call(QStringLiteral("Delete"), {specifier}).has_value();
}

std::optional<QVariant> DBusScriptingConnection::call(const QString &method, const QVariantList &arguments)
{
    if (!m_connection.isConnected())
        return std::nullopt;
    auto message = QDBusMessage::createMethodCall(m_serviceName, ObjectPath, Interface, method);
    message.setArguments(arguments);
    // Never start an application that is not running: not running means "nothing".
    message.setAutoStartService(false);
    return send(message);
}

std::optional<QVariant> DBusScriptingConnection::send(const QDBusMessage &message)
{
    const QDBusMessage reply = m_connection.call(message, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    const QVariantList arguments = reply.arguments();
    // A call without a result still succeeded.
    return arguments.isEmpty() ? QVariant() : plainValue(arguments.first());
}
