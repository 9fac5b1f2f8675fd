#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "FakeScriptingConnection.h"
#include "ScriptingProtocol.h"
#include "MediaLibraryStandIn.h"
#include "library/DBusScriptingConnection.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"

class tst_MediaLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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

void tst_MediaLibrary::sharedObjectIsMadeOnceAndCanBeReplaced()
{
    const auto first = MediaLibrary::sharedApplication();
    std::shared_ptr<MediaLibrary> fromWorker;
    QThread *worker = QThread::create([&] { fromWorker = MediaLibrary::sharedApplication(); });
    worker->start();
    // The worker writes fromWorker by reference, so it must have finished before the value is
    // compared. Deleting a QThread that still runs would also abort the program.
    QVERIFY(worker->wait());
    delete worker;
    QCOMPARE(fromWorker, first);

    const auto fake = std::make_shared<MediaLibrary>(std::make_shared<FakeScriptingConnection>());
    MediaLibrary::setSharedApplication(fake);
    QCOMPARE(MediaLibrary::sharedApplication(), fake);
    // Null drops the replacement, and the next call returns a different object. Without this the
    // later tests that use sharedApplication() would talk to the fake.
    MediaLibrary::setSharedApplication(nullptr);
    QVERIFY(MediaLibrary::sharedApplication() != fake);
}

void tst_MediaLibrary::notRunningWithoutOwner()
{
    // The test runs on its own bus, where nobody owns the name.
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    const auto application = MediaLibrary::sharedApplication();
    QVERIFY(!application->isRunning());
    QVERIFY(application->selection().isEmpty());
    // Built directly on the bus, since the empty selection offers no track to write to. With no
    // owner for the name, the write must give NoAnswer and not Refused.
    const LibraryTrack track(std::make_shared<DBusScriptingConnection>(QDBusConnection::sessionBus(),
                                                                      ScriptingProtocol::ServiceName),
                            nullptr, 1);
    QCOMPARE(track.setValue("name", QString("x")), LibraryTrack::WriteResult::NoAnswer);
}

void tst_MediaLibrary::notRunningWithoutBus()
{
    // No bus listens at this path. connectToBus() still returns a connection object, whose
    // isConnected() is false, and the classes under test must cope with it.
    const QDBusConnection nowhere = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/sorrelby-bus"), QStringLiteral("nowhere"));
    QVERIFY(!nowhere.isConnected());
    const auto connection = std::make_shared<DBusScriptingConnection>(nowhere, ScriptingProtocol::ServiceName);
    const MediaLibrary application(connection);
    QVERIFY(!application.isRunning());
    QVERIFY(application.selection().isEmpty());
    const LibraryTrack track(connection, nullptr, 1);
    QVERIFY(track.values({"name", "year"}).isEmpty());
    QCOMPARE(track.setValue("name", QString("x")), LibraryTrack::WriteResult::NoAnswer);
    QVERIFY(!track.artworkCount());
    QCOMPARE(track.removeAllArtworks(), LibraryTrack::WriteResult::NoAnswer);
}

void tst_MediaLibrary::selection_data()
{
    // A QVariant column, because the answer may have the wrong type: the "not a list" row passes a
    // plain string.
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<QList<quint64>>("ids");
    QTest::newRow("tracks in order") << QVariant(QStringList{"track/3", "track/1", "track/2"})
                                     << QList<quint64>{3, 1, 2};
    // The selection is a list and not a set, so a repeated track stays repeated.
    QTest::newRow("a track twice") << QVariant(QStringList{"track/3", "track/3"}) << QList<quint64>{3, 3};
    QTest::newRow("nothing selected") << QVariant(QStringList()) << QList<quint64>();
    QTest::newRow("not a list") << QVariant(QString("track/3")) << QList<quint64>();
    // One entry that is no track empties the whole result: "track/3" is dropped along with
    // "playlist/9", not returned alone.
    QTest::newRow("a playlist among tracks") << QVariant(QStringList{"track/3", "playlist/9"})
                                             << QList<quint64>();
}

void tst_MediaLibrary::selection()
{
    QFETCH(QVariant, answer);
    QFETCH(QList<quint64>, ids);
    const auto library = std::make_shared<FakeScriptingConnection>();
    library->setSelection(answer);
    const MediaLibrary application(library);
    QList<quint64> selected;
    for (const auto &track : application.selection())
        selected.append(track->persistentId());
    QCOMPARE(selected, ids);
}

void tst_MediaLibrary::tracksOfTheRunningApplication()
{
    const QStringList paths = MediaLibraryStandIn::makeDemoLibrary(m_folder.path());
    // The test selects the first two paths and compares them as two different tracks.
    QVERIFY(paths.size() >= 2);
    const auto application = MediaLibrary::sharedApplication();
    MediaLibraryStandIn standIn;
    QVERIFY(standIn.start(m_folder.path()));
    QVERIFY(application->isRunning());
    QVERIFY(standIn.setSelection(paths.mid(0, 2)));

    const auto selection = application->selection();
    QCOMPARE(selection.size(), 2);
    QVERIFY(!(*selection.at(0) == *selection.at(1)));
    // The reference stays valid because selection holds the track until the end of the test, even
    // after the application is killed.
    const LibraryTrack &track = *selection.at(0);
    // The "Ç" and the "à"-like bytes aside, a text beyond ASCII must come back unchanged from the
    // read below.
    QCOMPARE(track.setValue("name", QString("Ça va")), LibraryTrack::WriteResult::Written);
    QCOMPARE(track.setValue("trackNumber", 7), LibraryTrack::WriteResult::Written);
    QCOMPARE(track.setValue("sortName", QVariant()), LibraryTrack::WriteResult::Written);
    QCOMPARE(track.values({"name", "trackNumber"}), (QVariantMap{{"name", "Ça va"}, {"trackNumber", 7}}));
    QCOMPARE(track.setValue("name", 7.5), LibraryTrack::WriteResult::Refused);
    // Track 0 is refused because the application is there to answer. The same kind of write gave
    // NoAnswer when nobody owned the name.
    QCOMPARE(LibraryTrack(std::make_shared<DBusScriptingConnection>(QDBusConnection::sessionBus(),
                                                                   ScriptingProtocol::ServiceName),
                         nullptr, 0)
                 .setValue("name", QString("x")),
             LibraryTrack::WriteResult::Refused);
    QCOMPARE(track.artworkCount(), 1);
    QCOMPARE(track.removeAllArtworks(), LibraryTrack::WriteResult::Written);
    QCOMPARE(track.artworkCount(), 0);

    standIn.kill();
    // The bus may notice the end of the process a little later, so the check is repeated while
    // events are processed.
    QTRY_VERIFY(!application->isRunning());
    QVERIFY(application->selection().isEmpty());
    QCOMPARE(track.setValue("name", QString("x")), LibraryTrack::WriteResult::NoAnswer);
}

void tst_MediaLibrary::frozenApplicationTimesOut()
{
    const QStringList paths = MediaLibraryStandIn::makeDemoLibrary(m_folder.path());
    QVERIFY(!paths.isEmpty());
    MediaLibraryStandIn standIn;
    QVERIFY(standIn.start(m_folder.path()));
    // Built here and not taken from sharedApplication(), so that the 300 applies to this test
    // alone.
    const auto connection = std::make_shared<DBusScriptingConnection>(QDBusConnection::sessionBus(),
                                                                      ScriptingProtocol::ServiceName, 300);
    const MediaLibrary application(connection);
    QVERIFY(standIn.setSelection(paths.mid(0, 1)));
    // Fetched before the freeze, because the write below needs a track and a frozen application
    // would give an empty selection.
    const auto selection = application.selection();
    QCOMPARE(selection.size(), 1);
    standIn.setFrozen(true);
    // A frozen application still counts as running. So isRunning() returning true does not promise
    // that the next request gets an answer.
    QVERIFY(application.isRunning());
    QVERIFY(application.selection().isEmpty());
    QVERIFY(!selection.first()->beginSetValues({{"name", QString("x")}, {"year", QVariant()}})().answered);
    standIn.setFrozen(false);
    QVERIFY(standIn.setSelection({}));
}

QTEST_GUILESS_MAIN(tst_MediaLibrary)
#include "tst_medialibrary.moc"
