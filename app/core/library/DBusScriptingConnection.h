#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QMutex>

#include "library/ScriptingConnection.h"

class ScriptingProxy;
class QDBusServiceWatcher;

//! The scripting transport over D-Bus, through the proxy generated from the
//! interface's XML, to the application's bus name.
//!
//! Calls block the calling thread without an event loop, so they are safe
//! from any thread, and each gives up after the time-out. An application
//! that keeps its name but stops answering costs one time-out: from then on
//! every call fails at once while a ping in the background waits for it to
//! answer again (or for another owner of the name).
class DBusScriptingConnection final : public ScriptingConnection
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMs = 10000;

    //! What the connection has done since it was made; the benchmarks read it.
    struct Statistics
    {
        int requests = 0;
        //! Requests that waited on the thread of the application's event loop.
        int blockingOnMainThread = 0;
        int failedFast = 0;
        //! Tracks whose properties were asked for, once per track and request.
        int trackReads = 0;
    };

    //! Made on the thread whose event loop delivers the signals.
    DBusScriptingConnection(const QDBusConnection &connection, const QString &serviceName,
                            int timeoutMs = DefaultTimeoutMs);
    ~DBusScriptingConnection() override;
    Q_DISABLE_COPY_MOVE(DBusScriptingConnection)

    bool isRunning() override;
    std::optional<QVariant> get(const QString &specifier, const QString &code) override;
    std::optional<QVariantMap> getProperties(const QString &specifier, const QStringList &codes) override;
    std::optional<QHash<QString, QVariantMap>> getPropertiesOfTracks(const QStringList &specifiers,
                                                                    const QStringList &codes) override;
    PendingWrite setProperties(const QString &specifier, const QVariantMap &values, const QStringList &unset) override;
    PendingWrite setPropertiesIf(const QString &specifier, const QVariantMap &values, const QStringList &unset,
                                 const QVariantMap &expected) override;
    std::optional<int> count(const QString &specifier) override;
    WriteResult deleteElements(const QString &specifier) override;
    std::optional<EmbeddedArtworkList> getArtworks(const QString &specifier) override;
    WriteResult setArtworks(const QString &specifier, const EmbeddedArtworkList &artworks) override;
    ArtworksWritten setArtworksIf(const QString &specifier, const EmbeddedArtworkList &artworks,
                                  const CoverFingerprintList &expected) override;

    Statistics statistics() const;
    //! True from a time-out until the application answers again.
    bool isNotAnswering() const { return m_notAnswering; }

private:
    //! False when calls fail fast for now; counts the call either way.
    bool mayCall();
    //! Waits for \a call, and notes a time-out or a lost application.
    void wait(QDBusPendingCall &call);
    //! Sends with \a send and waits for the answer. While the application is
    //! busy (it holds as many requests as it takes, and asks for this one
    //! again), sends it again after 50, 100, ... 1,600 ms, then gives up.
    //! Writes sent ahead of their answers are not sent again: a later write
    //! of the track could then be overtaken.
    QDBusPendingCall answerOf(const std::function<QDBusPendingCall()> &send);
    void noteAnswered();
    //! The values as the bus carries them; those it cannot carry into \a unsendable, refused.
    static QVariantMap wireValues(const QVariantMap &values, QMap<QString, QString> &unsendable);
    //! The answer of a write that failed: the application's refusal of every
    //! code, or no answer when the bus had nobody to give it to.
    PropertiesWritten failedWrite(const QDBusError &error, const QStringList &codes, const QMap<QString, QString> &unsendable) const;
    //! Of an answered call: written, refused by the application (or it was busy), or no answer.
    static WriteResult resultOf(const QDBusPendingCall &call);
    //! What an error of the application means, translated; its own message,
    //! in its language, goes beneath as a detail.
    static QString refusalInOurWords(const QString &errorName);

    static constexpr int FirstBusyDelayMs = 50;
    static constexpr int LastBusyDelayMs = 1600;

    QDBusConnection m_connection;
    const QString m_serviceName;
    const int m_timeoutMs;
    std::unique_ptr<ScriptingProxy> m_proxy;
    QDBusServiceWatcher *m_watcher = nullptr;

    std::atomic<bool> m_notAnswering = false;
    QMutex m_probeMutex;
    std::optional<QDBusPendingCall> m_probe;

    std::atomic<int> m_requests = 0;
    std::atomic<int> m_blockingOnMainThread = 0;
    std::atomic<int> m_failedFast = 0;
    std::atomic<int> m_trackReads = 0;
};
