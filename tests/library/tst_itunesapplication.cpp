#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include "FakeScriptingConnection.h"
#include "library/DBusScriptingConnection.h"
#include "library/iTunesApplication.h"
#include "library/iTunesTrack.h"

class tst_iTunesApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void sharedObjectIsMadeOnceAndCanBeReplaced();
    void notRunningWithoutOwner();
    void notRunningWithoutBus();
    void selection_data();
    void selection();
};

void tst_iTunesApplication::sharedObjectIsMadeOnceAndCanBeReplaced()
{
    const auto first = iTunesApplication::sharedApplication();
    std::shared_ptr<iTunesApplication> fromWorker;
    QThread *worker = QThread::create([&] { fromWorker = iTunesApplication::sharedApplication(); });
    worker->start();
    QVERIFY(worker->wait());
    delete worker;
    QCOMPARE(fromWorker, first);

    const auto fake = std::make_shared<iTunesApplication>(std::make_shared<FakeScriptingConnection>());
    iTunesApplication::setSharedApplication(fake);
    QCOMPARE(iTunesApplication::sharedApplication(), fake);
    iTunesApplication::setSharedApplication(nullptr);
    QVERIFY(iTunesApplication::sharedApplication() != fake);
}

void tst_iTunesApplication::notRunningWithoutOwner()
{
    // The test runs on its own bus, where nobody owns the name.
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    const auto application = iTunesApplication::sharedApplication();
    QVERIFY(!application->isRunning());
    QVERIFY(application->selection().isEmpty());
    QVERIFY(!iTunesTrack(std::make_shared<DBusScriptingConnection>(QDBusConnection::sessionBus(),
                                                                   iTunesApplication::BundleIdentifier),
                         1)
                 .setValue("name", QString("x")));
}

void tst_iTunesApplication::notRunningWithoutBus()
{
    const QDBusConnection nowhere = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/sorrelby-bus"), QStringLiteral("nowhere"));
    QVERIFY(!nowhere.isConnected());
    const auto connection = std::make_shared<DBusScriptingConnection>(nowhere, iTunesApplication::BundleIdentifier);
    const iTunesApplication application(connection);
    QVERIFY(!application.isRunning());
    QVERIFY(application.selection().isEmpty());
    const iTunesTrack track(connection, 1);
    QVERIFY(!track.value("name"));
    QVERIFY(track.values({"name", "year"}).isEmpty());
    QVERIFY(!track.setValue("name", QString("x")));
    QVERIFY(!track.artworkCount());
    QVERIFY(!track.removeAllArtworks());
}

void tst_iTunesApplication::selection_data()
{
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<QList<quint64>>("ids");
    QTest::newRow("tracks in order") << QVariant(QStringList{"track/3", "track/1", "track/2"})
                                     << QList<quint64>{3, 1, 2};
    QTest::newRow("a track twice") << QVariant(QStringList{"track/3", "track/3"}) << QList<quint64>{3, 3};
    QTest::newRow("nothing selected") << QVariant(QStringList()) << QList<quint64>();
    QTest::newRow("not a list") << QVariant(QString("track/3")) << QList<quint64>();
    QTest::newRow("a playlist among tracks") << QVariant(QStringList{"track/3", "playlist/9"})
                                             << QList<quint64>();
}

void tst_iTunesApplication::selection()
{
    QFETCH(QVariant, answer);
    QFETCH(QList<quint64>, ids);
    const auto library = std::make_shared<FakeScriptingConnection>();
    library->setSelection(answer);
    const iTunesApplication application(library);
    QList<quint64> selected;
    for (const auto &track : application.selection())
        selected.append(track->persistentId());
    QCOMPARE(selected, ids);
}

QTEST_GUILESS_MAIN(tst_iTunesApplication)
#include "tst_itunesapplication.moc"
