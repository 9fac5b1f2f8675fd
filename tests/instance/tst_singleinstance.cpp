/*
 * Checks over the session bus that one launch holds the service name and that a later one can pass
 * its paths to it. The connection named "first" stands for the open window and "second" for the
 * launch that follows. Paths go out through `handOver` on a worker, come in as the `pathsOpened`
 * signal, and the sender's future tells whether they were taken. The connections are closed after
 * each test, so no name carries over into the next.
 */
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QtConcurrent>
#include <QtTest>

#include "instance/SingleInstance.h"

// Each side on a connection of its own, as two programs on one bus. A
// hand-over waits for its answer, so it is sent from a worker while this
// thread's event loop delivers it to the window.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    // A name that is already connected gives the same connection again, so all uses of "second"
    // within a test are one side on the bus.
    static QDBusConnection connection(const QString &name)
    {
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    }

    static QFuture<bool> handOverLater(const QStringList &paths, const QString &workingFolder)
    {
        // The arguments are captured by copy, as the worker may still run after this method has
        // returned.
        return QtConcurrent::run([paths, workingFolder] {
            return SingleInstance::handOver(connection(QStringLiteral("second")), paths, workingFolder);
        });
    }

private Q_SLOTS:
    void cleanup()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("first"));
        QDBusConnection::disconnectFromBus(QStringLiteral("second"));
    }

    void firstLaunchTakesTheName()
    {
        SingleInstance first(connection(QStringLiteral("first")));
        QVERIFY(first.registerInstance());
        SingleInstance second(connection(QStringLiteral("second")));
        QVERIFY(!second.registerInstance());
        // The refused second registration must not have cost the first its name.
        QVERIFY(connection(QStringLiteral("second")).interface()->isServiceRegistered(SingleInstance::ServiceName));
    }

    void handOver_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("received");
        QTest::newRow("none: the window is raised") << QStringList() << QStringList();
        // The slash at the end of a folder is dropped on the way.
        QTest::newRow("absolute") << QStringList{QStringLiteral("/music/a.mp3"), QStringLiteral("/music/b/")}
                                  << QStringList{QStringLiteral("/music/a.mp3"), QStringLiteral("/music/b")};
        // Joined to /home/u, "../Music/x/../b" climbs to /home, enters Music and drops x again,
        // which leaves /home/Music/b.
        QTest::newRow("relative to the launch's folder")
            << QStringList{QStringLiteral("a.flac"), QStringLiteral("../Music/x/../b"), QStringLiteral(".")}
            << QStringList{QStringLiteral("/home/u/a.flac"), QStringLiteral("/home/Music/b"), QStringLiteral("/home/u")};
    }

    void handOver()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, received);
        SingleInstance first(connection(QStringLiteral("first")));
        QVERIFY(first.registerInstance());
        QSignalSpy opened(&first, &SingleInstance::pathsOpened);

        QFuture<bool> handedOver = handOverLater(paths, QStringLiteral("/home/u"));
        // Waits while running the event loop, which the window needs to answer. Asking the future
        // for its result here would block that loop, and the worker with it.
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toStringList(), received);
        QTRY_VERIFY(handedOver.isFinished());
        QVERIFY(handedOver.result());
    }

    void noWindowTakesThem()
    {
        {
            SingleInstance first(connection(QStringLiteral("first")));
            QVERIFY(first.registerInstance());
        }
        // A window that ended gives the name up for the next launch.
        QFuture<bool> handedOver = handOverLater({QStringLiteral("/music")}, QStringLiteral("/"));
        QTRY_VERIFY(handedOver.isFinished());
        QVERIFY(!handedOver.result());
        // The connection whose hand-over just failed can still take the name itself.
        SingleInstance next(connection(QStringLiteral("second")));
        QVERIFY(next.registerInstance());
    }

    // A caller on the bus that gives a path without its folder is not
    // guessed at: such a path is left out.
    void relativePathsFromTheBusAreLeftOut()
    {
        SingleInstance first(connection(QStringLiteral("first")));
        QVERIFY(first.registerInstance());
        QSignalSpy opened(&first, &SingleInstance::pathsOpened);
        QFuture<bool> called = QtConcurrent::run([] {
            // The call is built by hand because `handOver` would bring a working folder along, and
            // here the relative path has to arrive bare.
            QDBusMessage call = QDBusMessage::createMethodCall(SingleInstance::ServiceName, SingleInstance::ObjectPath,
                                                               SingleInstance::InterfaceName, QStringLiteral("OpenPaths"));
            call << QStringList{QStringLiteral("relative.mp3"), QStringLiteral("/music/a.mp3")};
            // Leaving a path out is no error to the caller: it still gets a normal reply.
            return connection(QStringLiteral("second")).call(call).type() == QDBusMessage::ReplyMessage;
        });
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toStringList(), QStringList{QStringLiteral("/music/a.mp3")});
        QTRY_VERIFY(called.isFinished());
        QVERIFY(called.result());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
