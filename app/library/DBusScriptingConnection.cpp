/*
 * Carries out scripting requests as D-Bus method calls and turns the replies into plain Qt values
 * or write results. Reads go through call(), which builds the message, blocks for the reply and
 * unwraps its first argument; any failure comes out as an empty optional. Property writes are all
 * sent asynchronously first and then waited for in order. Whether the application is running is
 * asked of the bus daemon, not of the application.
 */
#include "DBusScriptingConnection.h"

#include <limits>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>

namespace {

const QString ObjectPath = QStringLiteral("/application");
const QString Interface = QStringLiteral("org.sorrelby.Scripting1");
const QString ErrorPrefix = QStringLiteral("org.sorrelby.Scripting1.Error.");

//! Our values as D-Bus sees them: texts as 's', whole numbers as 'i'.
std::optional<QDBusVariant> wireValue(const QVariant &value)
{
    // Goes by the exact stored type, not by what QVariant could convert, so a bool or a double is
    // refused rather than quietly sent as a number.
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
        // For an int-sized property 2147483647 still gets here, while a qlonglong of 2147483648
        // has been turned away above.
        return QDBusVariant(static_cast<qint32>(number));
    }
    default:
        return std::nullopt;
    }
}

// Sorts a reply by its type and, for an error, by the prefix of its name:
// "org.sorrelby.Scripting1.Error.X" gives Refused, "org.freedesktop.DBus.Error.NoReply" gives
// NoAnswer.
ScriptingConnection::WriteResult resultOf(const QDBusMessage &reply)
{
    using WriteResult = ScriptingConnection::WriteResult;
    if (reply.type() == QDBusMessage::ReplyMessage)
        return WriteResult::Written;
    // Only the application's own errors are answers; the bus's (no owner,
    // no reply in time, disconnected) mean nobody is listening.
    if (reply.type() == QDBusMessage::ErrorMessage && reply.errorName().startsWith(ErrorPrefix))
        return WriteResult::Refused;
    return WriteResult::NoAnswer;
}

// Strips the D-Bus wrappers from a value, calling itself until a plain one is left: a variant is
// opened, "as" becomes a QStringList and "a{sv}" a QVariantMap. A container of any other signature
// is returned as it came, still a QDBusArgument, so the type checks of the callers turn it away.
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
            // A map's value may itself be a variant or a container, so each one is unwrapped in
            // turn.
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
    // Addressed to the bus daemon, so methodCall(), which targets the application, is not used. An
    // application that owns its name but has stopped answering still counts as running.
    auto message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                  QStringLiteral("/org/freedesktop/DBus"),
                                                  QStringLiteral("org.freedesktop.DBus"),
                                                  QStringLiteral("NameHasOwner"));
    message << m_serviceName;
    const QDBusMessage reply = send(message);
    // An error reply, such as the one given without a bus, reads as not running.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().first().toBool();
}

std::optional<QVariant> DBusScriptingConnection::get(const QString &specifier, const QString &code)
{
    return call(QStringLiteral("Get"), {specifier, code});
}

std::optional<QVariantMap> DBusScriptingConnection::getProperties(const QString &specifier,
                                                                  const QStringList &codes)
{
    const auto answer = call(QStringLiteral("GetProperties"), {specifier, codes});
    // Checked before converting, because toMap() would turn a reply of another kind into an empty
    // map that looks like a real answer.
    if (!answer || answer->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return answer->toMap();
}

QList<ScriptingConnection::WriteResult> DBusScriptingConnection::write(const QString &specifier,
                                                                     const QList<PropertyWrite> &writes)
{
    // One slot per write, left empty where the value was refused, which keeps the results in step
    // with the writes. Of three writes with an unsupported second value, two requests go out and
    // the results are reply, Refused, reply.
    QList<std::optional<QDBusPendingCall>> calls;
    for (const PropertyWrite &write : writes) {
        std::optional<QDBusMessage> message;
        // Only an invalid QVariant means "no value". An empty text is valid and goes out through
        // Set.
        if (!write.value.isValid())
            message = methodCall(QStringLiteral("Unset"), {specifier, write.code});
        else if (const auto wire = wireValue(write.value))
            message = methodCall(QStringLiteral("Set"), {specifier, write.code, QVariant::fromValue(*wire)});
        // A value that D-Bus cannot carry is refused here, without a request.
        calls.append(message ? std::optional(m_connection.asyncCall(*message, m_timeoutMs)) : std::nullopt);
    }
    QList<WriteResult> results;
    for (std::optional<QDBusPendingCall> &call : calls) {
        if (!call) {
            results.append(WriteResult::Refused);
            continue;
        }
        // All requests are out by now, so the time spent waiting here also serves the later ones.
        call->waitForFinished();
        results.append(resultOf(call->reply()));
    }
    return results;
}

std::optional<int> DBusScriptingConnection::count(const QString &specifier)
{
    const auto answer = call(QStringLiteral("Count"), {specifier});
    // Only a 32-bit signed number is accepted; a count sent as another integer type gives nothing.
    if (!answer || answer->typeId() != QMetaType::Int)
        return std::nullopt;
    return answer->toInt();
}

ScriptingConnection::WriteResult DBusScriptingConnection::deleteElements(const QString &specifier)
{
    // Uses send() rather than call(), because resultOf() needs the error name that call() drops.
    return resultOf(send(methodCall(QStringLiteral("Delete"), {specifier})));
}

std::optional<QVariant> DBusScriptingConnection::call(const QString &method, const QVariantList &arguments)
{
    const QDBusMessage reply = send(methodCall(method, arguments));
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    const QVariantList results = reply.arguments();
    // A successful reply without arguments gives an optional holding an invalid QVariant, which
    // differs from the empty optional of a failed call.
    return results.isEmpty() ? QVariant() : plainValue(results.first());
}

QDBusMessage DBusScriptingConnection::methodCall(const QString &method, const QVariantList &arguments) const
{
    auto message = QDBusMessage::createMethodCall(m_serviceName, ObjectPath, Interface, method);
    message.setArguments(arguments);
    // Never start an application that is not running: not running means "nothing".
    message.setAutoStartService(false);
    return message;
}

QDBusMessage DBusScriptingConnection::send(const QDBusMessage &message)
{
    // Without a bus this answers at once with a "disconnected" error.
    return m_connection.call(message, QDBus::Block, m_timeoutMs);
}
