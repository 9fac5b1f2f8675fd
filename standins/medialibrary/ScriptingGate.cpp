/*
 * Takes the calls to one D-Bus interface, checks and counts them on the bus's thread, and runs the
 * adaptor's slots on the adaptor's thread. The constructor builds a table of slots by name and
 * signature; handleMessage() looks a call up in it, reads its arguments, takes their bytes from
 * the budget and queues deliver(), which invokes the slot, sends the reply unless the slot sees to
 * it, and gives the bytes back. A call that fails one of the checks does not reach a slot. What
 * both sides need is kept in a shared Service.
 */
#include "ScriptingGate.h"

#include "ScriptingCallContext.h"
#include "ScriptingProtocol.h"
#include "ScriptingTypes.h"

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMetaClassInfo>

#include <array>

namespace {

//! About what a value took on the bus: a text a byte a character.
qint64 bytesOf(const QVariant &value)
{
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QString>())
        return value.toString().size();
    if (type == QMetaType::fromType<QByteArray>())
        return value.toByteArray().size();
    if (type == QMetaType::fromType<QStringList>()) {
        qint64 bytes = 0;
        for (const QString &text : value.toStringList())
            bytes += text.size() + 1;
        return bytes;
    }
    if (type == QMetaType::fromType<QDBusVariant>())
        return bytesOf(qvariant_cast<QDBusVariant>(value).variant());
    if (type == QMetaType::fromType<QVariantMap>()) {
        qint64 bytes = 0;
        const QVariantMap map = value.toMap();
        // A key counts with its value: "pnam" with the text "Song" is 4 + 4 = 8 bytes, and a
        // number under the same key is 4 + 8 = 12.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            bytes += it.key().size() + bytesOf(it.value());
        return bytes;
    }
    if (type == QMetaType::fromType<EmbeddedArtworkList>()) {
        qint64 bytes = 0;
        for (const EmbeddedArtwork &artwork : qvariant_cast<EmbeddedArtworkList>(value))
            bytes += artwork.mimeType.size() + artwork.description.size() + artwork.data.size() + 4;
        return bytes;
    }
    if (type == QMetaType::fromType<CoverFingerprintList>()) {
        qint64 bytes = 0;
        for (const CoverFingerprint &fingerprint : qvariant_cast<CoverFingerprintList>(value))
            bytes += fingerprint.mimeType.size() + fingerprint.description.size() + fingerprint.hash.size() + 4;
        return bytes;
    }
    if (type.flags() & QMetaType::IsEnumeration || type == QMetaType::fromType<int>() || type == QMetaType::fromType<uint>()
        || type == QMetaType::fromType<bool>() || type == QMetaType::fromType<qlonglong>() || type == QMetaType::fromType<double>())
        return 8;
    qFatal("ScriptingGate: no size for a request's value of type %s; count it in bytesOf()", type.name());
}

//! The argument as the slot takes it; an invalid QVariant if it cannot be.
QVariant argumentAs(const QVariant &given, QMetaType type)
{
    if (given.metaType() == type)
        return given;
    // A default value of the slot's type, for demarshall() to fill in place. Compound types arrive
    // as a QDBusArgument; simple ones come in their own type already and have left above.
    QVariant taken(type);
    if (given.metaType() == QMetaType::fromType<QDBusArgument>()) {
        if (!QDBusMetaType::demarshall(qvariant_cast<QDBusArgument>(given), type, taken.data()))
            return {};
        return taken;
    }
    return {};
}

}

ScriptingGate::ScriptingGate(QDBusAbstractAdaptor *adaptor, ScriptingCallContext *context, const QDBusConnection &bus,
                             RequestBudget::Limits limits)
    : m_service(std::make_shared<Service>(adaptor, context, bus, limits))
{
    // This comes before the table is built: typeToSignature() below knows a custom type only once
    // it is registered, and demarshall() needs the registration too.
    ScriptingTypes::registerTypes();
    const QMetaObject *interface = adaptor->metaObject();
    m_interface = QString::fromLatin1(interface->classInfo(interface->indexOfClassInfo("D-Bus Interface")).value());
    m_introspection = QString::fromUtf8(interface->classInfo(interface->indexOfClassInfo("D-Bus Introspection")).value());
    // Starting at methodOffset() leaves only the adaptor class's own slots to be called over the
    // bus, not inherited ones such as deleteLater().
    for (int i = interface->methodOffset(); i < interface->methodCount(); ++i) {
        const QMetaMethod method = interface->method(i);
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Public)
            continue;
        // As QtDBus reads a slot: the arguments it answers are references, after those it takes.
        Method entry{method, {}, {}};
        const QList<QByteArray> types = method.parameterTypes();
        for (int p = 0; p < method.parameterCount(); ++p) {
            // Parameter type names are normalized, so a const reference has lost its '&' and only
            // an output keeps it. A slot taking (QString, QVariantMap, QVariantMap &) gets the
            // signature sa{sv} and one output.
            if (types.at(p).endsWith('&'))
                entry.outputs.append(QMetaType::fromName(types.at(p).chopped(1)));
            else
                entry.signature += QLatin1String(QDBusMetaType::typeToSignature(method.parameterMetaType(p)));
        }
        m_methods[QString::fromLatin1(method.name())].append(entry);
    }
}

ScriptingGate::~ScriptingGate() = default;

ScriptingGate::Service::Service(QDBusAbstractAdaptor *adaptor, ScriptingCallContext *context, const QDBusConnection &bus,
                                RequestBudget::Limits limits)
    : adaptor(adaptor)
    , context(context)
    , bus(bus)
    , budget(limits)
{
}

QString ScriptingGate::introspect(const QString &) const
{
    return m_introspection;
}

bool ScriptingGate::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    // Introspection and the other standard interfaces are QtDBus's to answer.
    if (!message.interface().isEmpty() && message.interface() != m_interface)
        return false;
    const Method *found = nullptr;
    if (const auto overloads = m_methods.constFind(message.member()); overloads != m_methods.cend()) {
        // Overloads are told apart by their input signature, which has to match exactly; no
        // argument is converted to fit.
        for (const Method &method : *overloads)
            found = method.signature == message.signature() ? &method : found;
    }
    if (!found) {
        // Without an interface name the call may be meant for another interface of this object, so
        // it is left to QtDBus; false means that it was not handled here.
        if (message.interface().isEmpty())
            return false;
        connection.send(message.createErrorReply(
            QDBusError::UnknownMethod, tr("No method %1 with the signature \"%2\" in %3.")
                                           .arg(message.member(), message.signature(), m_interface)));
        return true;
    }
    // A byte for the request itself, so that one without arguments is counted too.
    Call call{message, found->method, found->outputs, {}, 1};
    const QVariantList given = message.arguments();
    for (int i = 0; i < given.size(); ++i) {
        QVariant argument = argumentAs(given.at(i), found->method.parameterMetaType(i));
        if (!argument.isValid()) {
            connection.send(message.createErrorReply(QDBusError::InvalidArgs,
                                                     tr("Argument %1 of %2 cannot be read.").arg(i + 1).arg(message.member())));
            return true;
        }
        call.bytes += bytesOf(argument);
        call.arguments.append(std::move(argument));
    }
    // Counted before it is queued, so that calls waiting for the adaptor's thread are in the
    // budget. A refused call has taken nothing and so has nothing to release.
    const RequestBudget::Verdict verdict = m_service->budget.take(message.service(), call.bytes);
    if (verdict != RequestBudget::Verdict::Taken) {
        refuse(message, verdict, call.bytes);
        return true;
    }
    // The lambda owns the call and a share of the service, so both live until it has run, even if
    // the gate is gone by then. Queued on the adaptor, it runs in the adaptor's thread and is
    // dropped if the adaptor is destroyed first.
    QMetaObject::invokeMethod(
        m_service->adaptor, [service = m_service, call = std::move(call)] { deliver(*service, call); }, Qt::QueuedConnection);
    return true;
}

void ScriptingGate::refuse(const QDBusMessage &message, RequestBudget::Verdict verdict, qint64 bytes) const
{
    using Verdict = RequestBudget::Verdict;
    const RequestBudget::Limits limits = m_service->budget.limits();
    QDBusMessage refusal;
    // A request over the limit for one request cannot fit later either, so it is a bad value; the
    // other two refusals depend on what is held at the moment and invite a retry.
    switch (verdict) {
    case Verdict::TooLarge:
        refusal = message.createErrorReply(
            ScriptingProtocol::errorName(ScriptingProtocol::Error::BadValue),
            tr("The request is too large: it carries %1 bytes, and one may carry at most %2.")
                .arg(QString::number(bytes), QString::number(limits.perRequest)));
        break;
    case Verdict::OverClientBudget:
        refusal = message.createErrorReply(
            QDBusError::LimitsExceeded,
            tr("Too many pending requests from this client: with this one of %1 bytes they would carry more than the "
               "%2 bytes a client may have pending. Retry once earlier ones are answered.")
                .arg(QString::number(bytes), QString::number(limits.perClient)));
        break;
    case Verdict::OverTotalBudget:
        refusal = message.createErrorReply(
            QDBusError::LimitsExceeded,
            tr("The media library is busy: with this request of %1 bytes, the pending requests of all clients would "
               "carry more than %2 bytes. Retry once earlier ones are answered.")
                .arg(QString::number(bytes), QString::number(limits.total)));
        break;
    case Verdict::Taken:
        return;
    }
    m_service->bus.send(refusal);
}

void ScriptingGate::deliver(Service &service, const Call &call)
{
    const QMetaType returnType = call.method.returnMetaType();
    const bool returnsValue = returnType.id() != QMetaType::Void;
    QVariant returned = returnsValue ? QVariant(returnType) : QVariant();
    QVariantList outputs;
    for (const QMetaType type : call.outputs)
        outputs.append(QVariant(type));
    const QList<QByteArray> typeNames = call.method.parameterTypes();
    // QMetaMethod::invoke() takes at most ten arguments, and the ones left empty end the list.
    // Inputs fill the front and outputs follow, as in the slot's parameters: two inputs and one
    // output use 0, 1 and 2.
    std::array<QGenericArgument, 10> arguments{};
    for (qsizetype i = 0; i < call.arguments.size(); ++i)
        arguments[i] = QGenericArgument(typeNames.at(i).constData(), call.arguments.at(i).constData());
    // The slot writes its answers through these pointers into outputs, so the list must not be
    // changed between here and the invocation.
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        const qsizetype at = call.arguments.size() + i;
        arguments[at] = QGenericArgument(typeNames.at(at).constData(), outputs[i].data());
    }
    ScriptingCallContext::Call context{call.message, service.bus};
    bool invoked = false;
    {
        const ScriptingCallContext::Scope scope(service.context, &context);
        invoked = call.method.invoke(service.adaptor, Qt::DirectConnection,
                                     returnsValue ? QGenericReturnArgument(call.method.typeName(), returned.data())
                                                  : QGenericReturnArgument(),
                                     arguments[0], arguments[1], arguments[2], arguments[3], arguments[4], arguments[5],
                                     arguments[6], arguments[7], arguments[8], arguments[9]);
    }
    Q_ASSERT_X(invoked, "ScriptingGate", "the adaptor's slot takes what its signature says");
    // The slot has set answered if it sent an error or will reply later, and another reply here
    // would be a second one for the same call. The return value goes first, then the outputs in
    // parameter order.
    if (!context.answered && call.message.isReplyRequired())
        service.bus.send(call.message.createReply(returnsValue ? QVariantList{returned} + outputs : outputs));
    // This has to be the client and count that handleMessage() took: a smaller count would leave
    // part of the budget occupied, and a larger one can end the program in release().
    service.budget.release(call.message.service(), call.bytes);
}
