// The program's client of the media application when the application is busy:
// it holds as many requests as it takes, refuses the next with the bus's
// LimitsExceeded, and asks for it again later.

#include "library/DBusScriptingConnection.h"
#include "ScriptingProtocol.h"
#include "ScriptingTypes.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

const QString BusyService = QStringLiteral("org.sorrelby.test.BusyApplication");

//! Refuses its first calls as busy, then answers every call as a media application would.
class BusyApplication final : public QDBusVirtualObject
{
public:
    explicit BusyApplication(int busyCalls)
        : m_busyCalls(busyCalls)
    {
    }

    int calls() const { return m_calls; }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (++m_calls <= m_busyCalls) {
            connection.send(message.createErrorReply(QDBusError::LimitsExceeded,
                                                     QStringLiteral("Too many pending requests. Retry once earlier ones are answered.")));
            return true;
        }
        if (message.member() == QLatin1String("Get"))
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(QStringLiteral("A Name")))));
        else if (message.member() == QLatin1String("SetProperties"))
            connection.send(message.createReply(QVariant::fromValue(StringMap())));
        else
            connection.send(message.createReply());
        return true;
    }

private:
    const int m_busyCalls;
    std::atomic<int> m_calls = 0;
};

}

class tst_DBusScriptingConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        ScriptingTypes::registerTypes();
        m_thread.start();
    }

    void cleanupTestCase()
    {
        m_thread.quit();
        m_thread.wait();
    }

    void cleanup()
    {
        if (m_application) {
            QDBusConnection bus(BusyService);
            bus.unregisterObject(ScriptingProtocol::ObjectPath);
            bus.unregisterService(BusyService);
            QMetaObject::invokeMethod(m_application.get(), [] {}, Qt::BlockingQueuedConnection);
            m_application.reset();
            QDBusConnection::disconnectFromBus(BusyService);
        }
    }

    // A read or a cover write refused as busy is sent again until it is taken.
    void busyForAMomentIsAskedAgain()
    {
        start(3);
        const auto connection = client();
        QCOMPARE(connection->get(QStringLiteral("track/1"), QStringLiteral("pnam")), std::optional<QVariant>(QStringLiteral("A Name")));
        QCOMPARE(m_application->calls(), 4);
        QCOMPARE(connection->setArtworks(QStringLiteral("track/1/cArt"), {}), ScriptingConnection::WriteResult::Written);
        QVERIFY(!connection->isNotAnswering());
    }

    // Busy for longer, it is refused: no answer to a read, a cover write not written.
    void busyForLongIsRefused()
    {
        start(1000);
        const auto connection = client();
        QCOMPARE(connection->get(QStringLiteral("track/1"), QStringLiteral("pnam")), std::nullopt);
        const int sent = m_application->calls();
        QVERIFY2(sent > 1 && sent < 10, qPrintable(QString::number(sent)));
        QCOMPARE(connection->setArtworks(QStringLiteral("track/1/cArt"), {}), ScriptingConnection::WriteResult::Refused);
        QCOMPARE(m_application->calls(), 2 * sent);
        // Busy is an answer: the application is not taken for one that stopped answering.
        QVERIFY(!connection->isNotAnswering());
    }

    // A write sent ahead of its answer is not sent again (a later write of the
    // track could overtake it); every code of it is refused, saying why.
    void aWriteSentAheadIsRefusedAsBusy()
    {
        start(1);
        const auto connection = client();
        const ScriptingConnection::PropertiesWritten written =
            connection->setProperties(QStringLiteral("track/1"), {{QStringLiteral("pnam"), QStringLiteral("New")}},
                                      {QStringLiteral("pYr ")})();
        QVERIFY(written.answered);
        QCOMPARE(written.refused.keys(), (QStringList{QStringLiteral("pYr "), QStringLiteral("pnam")}));
        for (const QString &reason : written.refused) {
            QVERIFY2(reason.startsWith(QLatin1String("The media application was busy with other requests.")), qPrintable(reason));
            QVERIFY2(reason.contains(QLatin1String("Retry once earlier ones are answered")), qPrintable(reason));
        }
        QCOMPARE(m_application->calls(), 1);
    }

private:
    void start(int busyCalls)
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, BusyService);
        QVERIFY(bus.isConnected());
        m_application = std::make_unique<BusyApplication>(busyCalls);
        m_application->moveToThread(&m_thread);
        QVERIFY(bus.registerVirtualObject(ScriptingProtocol::ObjectPath, m_application.get()));
        QVERIFY(bus.registerService(BusyService));
    }

    std::unique_ptr<DBusScriptingConnection> client() const
    {
        return std::make_unique<DBusScriptingConnection>(QDBusConnection::sessionBus(), BusyService, 2000);
    }

    QThread m_thread;
    std::unique_ptr<BusyApplication> m_application;
};

QTEST_GUILESS_MAIN(tst_DBusScriptingConnection)
#include "tst_dbusscriptingconnection.moc"
