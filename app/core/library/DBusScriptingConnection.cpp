#include "DBusScriptingConnection.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QMutexLocker>
#include <QThread>

#include <functional>

#include "ScriptingProtocol.h"
#include "ScriptingTypes.h"
#include "library/LibraryWriteResult.h"
#include "scriptingproxy.h"

namespace {

// Unwraps variants within variants by calling itself, then turns a still marshalled list of
// strings into a QStringList. LibraryState recognises a selection of tracks by that type. Anything
// else comes back unchanged.
QVariant plainValue(const QVariant &value)
{
    if (value.canConvert<QDBusVariant>())
        return plainValue(qvariant_cast<QDBusVariant>(value).variant());
    if (value.canConvert<QDBusArgument>()) {
        const auto argument = qvariant_cast<QDBusArgument>(value);
        if (argument.currentSignature() == QLatin1String("as"))
            return qdbus_cast<QStringList>(argument);
    }
    return value;
}

//! Whether the calling thread runs the application's event loop; a worker
//! may still ask while the application object is already gone.
bool onMainThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// Qt has several error types for a reply that did not come in time; missing one would make each
// later call wait out the full time-out again.
bool isTimeOut(const QDBusError &error)
{
    return error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout
        || error.type() == QDBusError::TimedOut;
}

//! The application, or the bus on its way, holds as many requests as it takes
//! for now, and asks for this one again later.
bool isBusy(const QDBusPendingCall &call)
{
    return call.isError() && call.error().type() == QDBusError::LimitsExceeded;
}

}

DBusScriptingConnection::DBusScriptingConnection(const QDBusConnection &connection, const QString &serviceName,
                                                 int timeoutMs)
    : m_connection(connection)
    , m_serviceName(serviceName)
    , m_timeoutMs(timeoutMs)
    , m_proxy(std::make_unique<ScriptingProxy>(serviceName, ScriptingProtocol::ObjectPath, connection))
{
    // Qt must know how to marshal the custom map and artwork types before a call carries them.
    ScriptingTypes::registerTypes();
    // Covers the calls made through the proxy; the two messages built by hand pass the time-out
    // themselves.
    m_proxy->setTimeout(timeoutMs);
    connect(m_proxy.get(), &ScriptingProxy::TracksChanged, this, &ScriptingConnection::tracksChanged);
    m_watcher = new QDBusServiceWatcher(serviceName, connection, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                // Another owner is another application: give it its own chance.
                noteAnswered();
                // An empty new owner means that the name was given up, so the application is gone.
                Q_EMIT runningChanged(!newOwner.isEmpty());
            });
}

DBusScriptingConnection::~DBusScriptingConnection() = default;

DBusScriptingConnection::Statistics DBusScriptingConnection::statistics() const
{
    return {m_requests, m_blockingOnMainThread, m_failedFast, m_trackReads};
}

bool DBusScriptingConnection::isRunning()
{
    auto message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                  QStringLiteral("/org/freedesktop/DBus"),
                                                  QStringLiteral("org.freedesktop.DBus"),
                                                  QStringLiteral("NameHasOwner"));
    message << m_serviceName;
    // The bus answers this, not the application, so it is asked even while
    // the application does not answer.
    QDBusPendingCall call = m_connection.asyncCall(message, m_timeoutMs);
    ++m_requests;
    if (onMainThread())
        ++m_blockingOnMainThread;
    call.waitForFinished();
    const QDBusMessage reply = call.reply();
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().first().toBool();
}

bool DBusScriptingConnection::mayCall()
{
    // Read without the lock, so calls to an application that answers never touch the mutex.
    if (m_notAnswering) {
        const QMutexLocker locker(&m_probeMutex);
        // The ping's outcome is noticed here, by the next call. After a time-out, the first call
        // sends the ping and fails; once the ping is answered, the following call finds it
        // finished, clears the flag and goes out normally. A ping that ended in an error is
        // replaced by a new one below, so there is at most one at a time.
        if (m_probe && m_probe->isFinished()) {
            const bool answered = !m_probe->isError();
            m_probe.reset();
            if (answered)
                m_notAnswering = false;
        }
        if (m_notAnswering) {
            if (!m_probe) {
                auto ping = QDBusMessage::createMethodCall(m_serviceName, ScriptingProtocol::ObjectPath,
                                                           QStringLiteral("org.freedesktop.DBus.Peer"),
                                                           QStringLiteral("Ping"));
                // Otherwise the bus could start the application just to answer the ping.
                ping.setAutoStartService(false);
                m_probe = m_connection.asyncCall(ping, m_timeoutMs);
            }
            ++m_failedFast;
            return false;
        }
    }
    ++m_requests;
    return true;
}

void DBusScriptingConnection::wait(QDBusPendingCall &call)
{
    if (onMainThread())
        ++m_blockingOnMainThread;
    call.waitForFinished();
    if (call.isError() && isTimeOut(call.error()))
        m_notAnswering = true;
}

QDBusPendingCall DBusScriptingConnection::answerOf(const std::function<QDBusPendingCall()> &send)
{
    QDBusPendingCall call = send();
    wait(call);
    for (int delayMs = FirstBusyDelayMs; isBusy(call) && delayMs <= LastBusyDelayMs; delayMs *= 2) {
        QThread::msleep(delayMs);
        call = send();
        wait(call);
    }
    return call;
}

void DBusScriptingConnection::noteAnswered()
{
    // Other threads may be in mayCall at this moment. Dropping the ping matters as much as
    // clearing the flag, since its result says nothing about the new owner.
    const QMutexLocker locker(&m_probeMutex);
    m_probe.reset();
    m_notAnswering = false;
}

std::optional<QVariant> DBusScriptingConnection::get(const QString &specifier, const QString &code)
{
    if (!mayCall())
        return std::nullopt;
    if (specifier != ScriptingProtocol::ApplicationSpecifier)
        ++m_trackReads;
    QDBusPendingReply<QDBusVariant> reply = answerOf([&] { return m_proxy->Get(specifier, code); });
    if (reply.isError())
        return std::nullopt;
    return plainValue(reply.value().variant());
}

std::optional<QVariantMap> DBusScriptingConnection::getProperties(const QString &specifier, const QStringList &codes)
{
    if (!mayCall())
        return std::nullopt;
    if (specifier != ScriptingProtocol::ApplicationSpecifier)
        ++m_trackReads;
    QDBusPendingReply<QVariantMap> reply = answerOf([&] { return m_proxy->GetProperties(specifier, codes); });
    if (reply.isError())
        return std::nullopt;
    QVariantMap values = reply.value();
    for (auto it = values.begin(); it != values.end(); ++it)
        it.value() = plainValue(it.value());
    return values;
}

std::optional<QHash<QString, QVariantMap>> DBusScriptingConnection::getPropertiesOfTracks(const QStringList &specifiers,
                                                                                         const QStringList &codes)
{
    if (!mayCall())
        return std::nullopt;
    m_trackReads += int(specifiers.size());
    QDBusPendingReply<TrackPropertiesMap> reply = answerOf([&] { return m_proxy->GetPropertiesOfTracks(specifiers, codes); });
    if (reply.isError())
        return std::nullopt;
    // Each track's codes are the request's own strings, not copies from the
    // message: the library state keeps the maps of tens of thousands of tracks.
    QHash<QString, QString> askedCodes;
    for (const QString &code : codes)
        askedCodes.insert(code, code);
    QHash<QString, QVariantMap> answer;
    const TrackPropertiesMap tracks = reply.value();
    answer.reserve(tracks.size());
    for (auto track = tracks.cbegin(); track != tracks.cend(); ++track) {
        QVariantMap values;
        for (auto it = track->cbegin(); it != track->cend(); ++it)
            values.insert(askedCodes.value(it.key(), it.key()), plainValue(it.value()));
        answer.insert(track.key(), values);
    }
    return answer;
}

QVariantMap DBusScriptingConnection::wireValues(const QVariantMap &values, QMap<QString, QString> &unsendable)
{
    QVariantMap wire;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (const std::optional<QVariant> value = protocolValue(it.value()))
            wire.insert(it.key(), *value);
        else
            //: A value that the scripting interface cannot carry, refused before it is sent
            unsendable.insert(it.key(), tr("The value cannot be sent to the media library."));
    }
    return wire;
}

ScriptingConnection::PropertiesWritten DBusScriptingConnection::failedWrite(const QDBusError &error, const QStringList &codes,
                                                                           const QMap<QString, QString> &unsendable) const
{
    // Only the application's own errors and its being busy are answers; the
    // bus's others (no owner, no reply in time, disconnected) mean nobody is listening.
    if (error.type() == QDBusError::LimitsExceeded) {
        PropertiesWritten refusedAll{true, unsendable};
        //: Why a track was not written: the media application held as many requests as it takes (large covers of other programs); its own words follow as a detail
        const QString reason = LibraryWriteResult::refusal(tr("The media application was busy with other requests. Save again in a moment."), error.message());
        for (const QString &code : codes)
            refusedAll.refused.insert(code, reason);
        return refusedAll;
    }
    if (!ScriptingProtocol::isApplicationError(error.name())) {
        // No reply: it had the request, and quit or is still at it. No owner: nobody had it.
        PropertiesWritten unanswered;
        unanswered.reachedTheApplication = isTimeOut(error);
        return unanswered;
    }
    PropertiesWritten refusedAll{true, unsendable};
    const QString reason = LibraryWriteResult::refusal(refusalInOurWords(error.name()), error.message());
    for (const QString &code : codes)
        refusedAll.refused.insert(code, reason);
    return refusedAll;
}

ScriptingConnection::PendingWrite DBusScriptingConnection::setProperties(const QString &specifier,
                                                                       const QVariantMap &values,
                                                                       const QStringList &unset)
{
    QMap<QString, QString> unsendable;
    const QVariantMap wire = wireValues(values, unsendable);
    if (!mayCall())
        return [] { return PropertiesWritten{}; };
    auto reply = std::make_shared<QDBusPendingReply<StringMap>>(m_proxy->SetProperties(specifier, wire, unset));
    return [this, reply, unsendable, codes = QStringList(wire.keys()) + unset] {
        wait(*reply);
        if (reply->isError())
            return failedWrite(reply->error(), codes, unsendable);
        PropertiesWritten written{true, {}};
        const StringMap answer = reply->value();
        // Every code refused for one reason: the file could not be written, not one of its tags.
        const QStringList reasons = answer.values();
        const bool wholeFile = answer.size() == codes.size() && reasons.count(reasons.value(0)) == reasons.size();
        //: Why the media application did not write a tag it was sent; its own words follow as a detail
        const QString ours = wholeFile ? refusalInOurWords(ScriptingProtocol::errorName(ScriptingProtocol::Error::WriteFailed))
                                       : tr("The media application did not write this tag.");
        for (auto it = answer.cbegin(); it != answer.cend(); ++it)
            written.refused.insert(it.key(), LibraryWriteResult::refusal(ours, it.value()));
        written.refused.insert(unsendable);
        return written;
    };
}

ScriptingConnection::PendingWrite DBusScriptingConnection::setPropertiesIf(const QString &specifier,
                                                                         const QVariantMap &values,
                                                                         const QStringList &unset,
                                                                         const QVariantMap &expected)
{
    QMap<QString, QString> unsendable;
    const QVariantMap wire = wireValues(values, unsendable);
    QMap<QString, QString> conditionUnsendable;
    const QVariantMap condition = wireValues(expected, conditionUnsendable);
    const QStringList codes = QStringList(values.keys()) + unset;
    // Written whole or not at all: a value or a condition that cannot travel refuses it all.
    if (!unsendable.isEmpty() || !conditionUnsendable.isEmpty()) {
        PropertiesWritten refusedAll{true, {}};
        const QString reason = (unsendable.isEmpty() ? conditionUnsendable : unsendable).first();
        for (const QString &code : codes)
            refusedAll.refused.insert(code, reason);
        return [refusedAll] { return refusedAll; };
    }
    if (!mayCall())
        return [] { return PropertiesWritten{}; };
    auto reply = std::make_shared<QDBusPendingReply<StringMap>>(m_proxy->SetPropertiesIf(specifier, wire, unset, condition));
    return [this, reply, codes] {
        wait(*reply);
        if (reply->isError())
            return failedWrite(reply->error(), codes, {});
        PropertiesWritten written{true, {}};
        // Texts as they are, numbers in decimal: each back in its property's kind.
        const StringMap found = reply->value();
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            const ScriptingProtocol::Property *property = ScriptingProtocol::propertyForCode(it.key());
            const bool number = property && property->kind == ScriptingProtocol::ValueKind::Number;
            written.found.insert(it.key(), number ? QVariant(it.value().toInt()) : QVariant(it.value()));
        }
        return written;
    };
}

QString DBusScriptingConnection::refusalInOurWords(const QString &errorName)
{
    using ScriptingProtocol::Error;
    if (errorName == ScriptingProtocol::errorName(Error::NoSuchObject)) {
        //: Why a track was not written: the media application no longer has it; its own words follow as a detail
        return tr("The track is no longer in the media library.");
    }
    if (errorName == ScriptingProtocol::errorName(Error::BadCode)) {
        //: Why a track was not written: the media application does not know a tag it was sent; its own words follow as a detail
        return tr("The media application does not know one of the tags.");
    }
    if (errorName == ScriptingProtocol::errorName(Error::BadValue)) {
        //: Why a track was not written: the media application refused a value it was sent; its own words follow as a detail
        return tr("The media application refused one of the values.");
    }
    //: Why a track was not written: the media application could not write its file (read-only, no space, ...); its own words follow as a detail
    return tr("The media application could not write the file.");
}

std::optional<int> DBusScriptingConnection::count(const QString &specifier)
{
    if (!mayCall())
        return std::nullopt;
    QDBusPendingReply<int> reply = answerOf([&] { return m_proxy->Count(specifier); });
    if (reply.isError())
        return std::nullopt;
    return reply.value();
}

ScriptingConnection::WriteResult DBusScriptingConnection::resultOf(const QDBusPendingCall &call)
{
    if (!call.isError())
        return WriteResult::Written;
    return ScriptingProtocol::isApplicationError(call.error().name()) || isBusy(call) ? WriteResult::Refused
                                                                                      : WriteResult::NoAnswer;
}

ScriptingConnection::WriteResult DBusScriptingConnection::deleteElements(const QString &specifier)
{
    if (!mayCall())
        return WriteResult::NoAnswer;
    return resultOf(answerOf([&] { return m_proxy->Delete(specifier); }));
}

std::optional<EmbeddedArtworkList> DBusScriptingConnection::getArtworks(const QString &specifier)
{
    if (!mayCall())
        return std::nullopt;
    QDBusPendingReply<EmbeddedArtworkList> reply = answerOf([&] { return m_proxy->GetArtworks(specifier); });
    if (reply.isError())
        return std::nullopt;
    return reply.value();
}

ScriptingConnection::WriteResult DBusScriptingConnection::setArtworks(const QString &specifier,
                                                                    const EmbeddedArtworkList &artworks)
{
    if (!mayCall())
        return WriteResult::NoAnswer;
    return resultOf(answerOf([&] { return m_proxy->SetArtworks(specifier, artworks); }));
}

ScriptingConnection::ArtworksWritten DBusScriptingConnection::setArtworksIf(const QString &specifier,
                                                                            const EmbeddedArtworkList &artworks,
                                                                            const CoverFingerprintList &expected)
{
    if (!mayCall())
        return {};
    QDBusPendingReply<bool, CoverFingerprintList> reply =
        answerOf([&] { return m_proxy->SetArtworksIf(specifier, artworks, expected); });
    const WriteResult result = resultOf(reply);
    if (result != WriteResult::Written || reply.argumentAt<0>())
        return {result};
    return {WriteResult::Refused, reply.argumentAt<1>()};
}
