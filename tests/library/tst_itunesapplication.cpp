#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "FakeScriptingConnection.h"
#include "ScriptingProtocol.h"
#include "MediaLibraryStandIn.h"
#include "library/DBusScriptingConnection.h"
#include "library/iTunesApplication.h"
#include "library/iTunesTrack.h"

class tst_iTunesApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points QStandardPaths at separate locations, so the user's own settings and data
    // are left alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void sharedObjectIsMadeOnceAndCanBeReplaced();
    void notRunningWithoutOwner();
    void notRunningWithoutBus();
    void selection_data();
    void selection();

    void tracksOfTheRunningApplication();
    void frozenApplicationTimesOut();

private:
    QTemporaryDir m_folder;
};

void tst_iTunesApplication::sharedObjectIsMadeOnceAndCanBeReplaced()
{
    const auto first = iTunesApplication::sharedApplication();
    std::shared_ptr<iTunesApplication> fromWorker;
    // The worker writes fromWorker by reference; wait() must return before it is compared.
    QThread *worker = QThread::create([&] { fromWorker = iTunesApplication::sharedApplication(); });
    worker->start();
    QVERIFY(worker->wait());
    delete worker;
    QCOMPARE(fromWorker, first);

    const auto fake = std::make_shared<iTunesApplication>(std::make_shared<FakeScriptingConnection>());
    iTunesApplication::setSharedApplication(fake);
    QCOMPARE(iTunesApplication::sharedApplication(), fake);
    // Setting nullptr drops the fake, so the next call has to give some other object.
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
    // The track is built by hand because the empty selection offers none; the write has to report
    // NoAnswer, not Refused.
    const iTunesTrack track(std::make_shared<DBusScriptingConnection>(QDBusConnection::sessionBus(),
                                                                      ScriptingProtocol::ServiceName),
                            nullptr, 1);
    QCOMPARE(track.setValue("name", QString("x")), iTunesTrack::WriteResult::NoAnswer);
}

void tst_iTunesApplication::notRunningWithoutBus()
{
    const QDBusConnection nowhere = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/sorrelby-bus"), QStringLiteral("nowhere"));
    QVERIFY(!nowhere.isConnected());
    const auto connection = std::make_shared<DBusScriptingConnection>(nowhere, ScriptingProtocol::ServiceName);
    const iTunesApplication application(connection);
    QVERIFY(!application.isRunning());
    QVERIFY(application.selection().isEmpty());
    const iTunesTrack track(connection, nullptr, 1);
    QVERIFY(track.values({"name", "year"}).isEmpty());
    QCOMPARE(track.setValue("name", QString("x")), iTunesTrack::WriteResult::NoAnswer);
    // An empty optional means that no count was received, which differs from a track with 0
    // covers.
    QVERIFY(!track.artworkCount());
    QCOMPARE(track.removeAllArtworks(), iTunesTrack::WriteResult::NoAnswer);
}

void tst_iTunesApplication::selection_data()
{
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<QList<quint64>>("ids");
    QTest::newRow("tracks in order") << QVariant(QStringList{"track/3", "track/1", "track/2"})
                                     << QList<quint64>{3, 1, 2};
    // Duplicates are kept: the same track selected twice gives two entries.
    QTest::newRow("a track twice") << QVariant(QStringList{"track/3", "track/3"}) << QList<quint64>{3, 3};
    QTest::newRow("nothing selected") << QVariant(QStringList()) << QList<quint64>();
    // A lone string is not taken as a list of one, even though it names a valid track.
    QTest::newRow("not a list") << QVariant(QString("track/3")) << QList<quint64>();
    // One specifier that is not a track empties the whole selection; track/3 is not kept on its
    // own.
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

void tst_iTunesApplication::tracksOfTheRunningApplication()
{
    const QStringList paths = MediaLibraryStandIn::makeDemoLibrary(m_folder.path());
    QVERIFY(paths.size() >= 2);
    const auto application = iTunesApplication::sharedApplication();
    MediaLibraryStandIn standIn;
    QVERIFY(standIn.start(m_folder.path()));
    QVERIFY(application->isRunning());
    QVERIFY(standIn.setSelection(paths.mid(0, 2)));

    const auto selection = application->selection();
    QCOMPARE(selection.size(), 2);
    // Dereferenced so that the tracks are compared and not the shared pointers, which would differ
    // anyway.
    QVERIFY(!(*selection.at(0) == *selection.at(1)));
    const iTunesTrack &track = *selection.at(0);
    QCOMPARE(track.setValue("name", QString("Ça va")), iTunesTrack::WriteResult::Written);
    QCOMPARE(track.setValue("trackNumber", 7), iTunesTrack::WriteResult::Written);
    // An invalid QVariant unsets the property.
    QCOMPARE(track.setValue("sortName", QVariant()), iTunesTrack::WriteResult::Written);
    QCOMPARE(track.values({"name", "trackNumber"}), (QVariantMap{{"name", "Ça va"}, {"trackNumber", 7}}));
    // The application answers here but turns down a number for a text property, hence Refused.
    QCOMPARE(track.setValue("name", 7.5), iTunesTrack::WriteResult::Refused);
    // With the application running, a write to id 0 is Refused; the same kind of write with nobody
    // on the bus gives NoAnswer.
    QCOMPARE(iTunesTrack(std::make_shared<DBusScriptingConnection>(QDBusConnection::sessionBus(),
                                                                   ScriptingProtocol::ServiceName),
                         nullptr, 0)
                 .setValue("name", QString("x")),
             iTunesTrack::WriteResult::Refused);
    QCOMPARE(track.artworkCount(), 1);
    QCOMPARE(track.removeAllArtworks(), iTunesTrack::WriteResult::Written);
    QCOMPARE(track.artworkCount(), 0);

    standIn.kill();
    // The process is gone once kill() returns, but word of the lost bus name may arrive later, so
    // this retries.
    QTRY_VERIFY(!application->isRunning());
    QVERIFY(application->selection().isEmpty());
    // The track reference is still valid because selection holds its shared pointer.
    QCOMPARE(track.setValue("name", QString("x")), iTunesTrack::WriteResult::NoAnswer);
}

void tst_iTunesApplication::frozenApplicationTimesOut()
{
    const QStringList paths = MediaLibraryStandIn::makeDemoLibrary(m_folder.path());
    QVERIFY(!paths.isEmpty());
    MediaLibraryStandIn standIn;
    QVERIFY(standIn.start(m_folder.path()));
    const auto connection = std::make_shared<DBusScriptingConnection>(QDBusConnection::sessionBus(),
                                                                      ScriptingProtocol::ServiceName, 300);
    const iTunesApplication application(connection);
    QVERIFY(standIn.setSelection(paths.mid(0, 1)));
    // Fetched before the freeze, so that there is a track to write to when the application no
    // longer answers.
    const auto selection = application.selection();
    QCOMPARE(selection.size(), 1);
    standIn.setFrozen(true);
    // A stopped process keeps its bus connection and name, so it still counts as running while its
    // requests go unanswered.
    QVERIFY(application.isRunning());
    QVERIFY(application.selection().isEmpty());
    // beginSetValues() returns a function, and the second pair of parentheses calls it to collect
    // the outcome, which must say that no answer came.
    QVERIFY(!selection.first()->beginSetValues({{"name", QString("x")}, {"year", QVariant()}})().answered);
    standIn.setFrozen(false);
    // This call succeeds only on a reply, which shows that the thawed process takes requests
    // again.
    QVERIFY(standIn.setSelection({}));
}

QTEST_GUILESS_MAIN(tst_iTunesApplication)
#include "tst_itunesapplication.moc"
