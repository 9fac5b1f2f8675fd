// What is not a regular file never hangs the media library: FIFOs, devices
// and folders named like audio files in the folder, and a track's file that
// becomes one, or is deleted, after the scan. Every request answers, with
// what happened in words, and a termination signal ends the process.

#include "DemoLibrary.h"
#include "ScriptingProtocol.h"
#include "ScriptingTypes.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

namespace {

const QString Service = ScriptingProtocol::ServiceName;

// Returns while the call is still pending. Tests then poll isFinished() with QTRY_VERIFY, which
// has a timeout, so a request that is never answered fails the test instead of blocking it.
QDBusPendingCall callAsync(const QString &method, const QVariantList &arguments)
{
    QDBusInterface application(Service, ScriptingProtocol::ObjectPath, ScriptingProtocol::Interface);
    return application.asyncCallWithArgumentList(method, arguments);
}

// Replies carry their value as a D-Bus variant in the first argument. value(0) yields an invalid
// QVariant when there is none, so an empty or error reply unwraps to an invalid value instead of
// reading out of range.
QVariant unwrap(const QDBusMessage &reply)
{
    return qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant();
}

}

// Each test talks over the session bus to a media library process of its own, started by init() on
// a fresh folder and ended by cleanup(). The generated audio files are made once and copied from,
// which keeps the setup of a test short.
class tst_NotFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // StringMap and EmbeddedArtworkList can only be sent or read over D-Bus once their types
        // are registered, so this precedes any call.
        ScriptingTypes::registerTypes();
        QVERIFY(m_template.isValid());
        QVERIFY(!DemoLibrary::make(m_template.path()).isEmpty());
    }

    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        const QDir root(m_folder->path());
        // Two real tracks, a link to one of them, and what is no file.
        QVERIFY(QFile::copy(templateOf(QStringLiteral(".mp3")), root.filePath(QStringLiteral("real.mp3"))));
        QVERIFY(QFile::copy(templateOf(QStringLiteral(".flac")), root.filePath(QStringLiteral("victim.flac"))));
        QVERIFY(QFile::link(root.filePath(QStringLiteral("real.mp3")), root.filePath(QStringLiteral("alias.mp3"))));
        // Opening a FIFO for reading normally blocks until someone opens it for writing, and
        // nobody does here; a scan that simply opened it would never end.
        QCOMPARE(::mkfifo(QFile::encodeName(root.filePath(QStringLiteral("pipe.mp3"))).constData(), 0644), 0);
        // Reading this device never reaches an end of file, so a reader that goes on to the end
        // would not return.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), root.filePath(QStringLiteral("zero.flac"))));
        QVERIFY(QFile::link(QStringLiteral("/dev/urandom"), root.filePath(QStringLiteral("random.ogg"))));
        QVERIFY(root.mkdir(QStringLiteral("folder.opus")));

        m_process = std::make_unique<QProcess>();
        m_process->start(SORRELBY_PROGRAM_MEDIALIBRARY, {QStringLiteral("--no-window"), m_folder->path()});
        QVERIFY(m_process->waitForStarted());
        // Also stops waiting when the process exits early, so that a failed start shows up at once
        // in the state check below rather than as a timeout.
        QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(Service)
                    || m_process->state() == QProcess::NotRunning);
        QCOMPARE(m_process->state(), QProcess::Running);
    }

    void cleanup()
    {
        // A test may have ended the process already, as the termination test does. Otherwise it is
        // killed outright, which works even if it no longer responds to requests.
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished();
        }
        m_process.reset();
        // The bus drops the name only after the process's connection is gone. Without this wait,
        // the next init() could take the old registration for the new process being ready.
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(Service));
        m_folder.reset();
    }

    // The scan ends, leaves out what is no file and says so once (a folder
    // named like a track is scanned as a folder).
    void scanLeavesOutWhatIsNoFile()
    {
        // All three names in one request: the link counts as a track of its own next to its
        // target.
        QDBusPendingCall selection = callAsync(QStringLiteral("SetSelection"),
                                               {QStringList{QStringLiteral("real.mp3"), QStringLiteral("alias.mp3"), QStringLiteral("victim.flac")}});
        QTRY_VERIFY(selection.isFinished());
        QVERIFY2(!selection.isError(), qPrintable(selection.error().message()));
        for (const QString &notFile : {QStringLiteral("pipe.mp3"), QStringLiteral("zero.flac"), QStringLiteral("random.ogg"),
                                       QStringLiteral("folder.opus")}) {
            // Asked for one at a time, so that each name has to be refused by itself and not
            // because of another in the list.
            QDBusPendingCall refused = callAsync(QStringLiteral("SetSelection"), {QStringList{notFile}});
            QTRY_VERIFY(refused.isFinished());
            QCOMPARE(refused.error().name(), ScriptingProtocol::errorName(ScriptingProtocol::Error::NoSuchObject));
        }
        QByteArray errors;
        // The condition is evaluated again on each try and appends what has arrived since, as the
        // message may come in pieces.
        QTRY_VERIFY((errors += m_process->readAllStandardError()).contains("left out"));
        // The three are pipe.mp3, zero.flac and random.ogg. folder.opus is not among them, and a
        // count of 1 means the line is written once for all, not per entry.
        QCOMPARE(errors.count("left out 3 entries"), 1);
    }

    // The first column picks what replaces the file, the second is a part of the message to
    // expect. The FIFO's reason is also the beginning of the device's, so a message naming both
    // kinds satisfies either row.
    void requestsOnATrackThatIsNoLongerAFile_data()
    {
        QTest::addColumn<QString>("becomes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a FIFO") << QStringLiteral("fifo") << QStringLiteral("is no longer a file: it is a named pipe");
        QTest::newRow("a link to a device") << QStringLiteral("device") << QStringLiteral("is no longer a file: it is a named pipe, a device");
        QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("is no longer a file: it is a folder");
        QTest::newRow("deleted") << QStringLiteral("deleted") << QStringLiteral("was deleted");
    }

    // Every request answers, and those that need the file say what happened to it.
    void requestsOnATrackThatIsNoLongerAFile()
    {
        QFETCH(QString, becomes);
        QFETCH(QString, reason);
        // The specifier has to be fetched while the file is still a regular one, since a track is
        // found here by selecting it.
        const QString track = selectedTrack(QStringLiteral("victim.flac"));
        QVERIFY(!track.isEmpty());
        const QByteArray path = QFile::encodeName(QDir(m_folder->path()).filePath(QStringLiteral("victim.flac")));
        // The path must be free before something else can take it. For "deleted" no branch below
        // applies and the path stays empty.
        QCOMPARE(::unlink(path.constData()), 0);
        if (becomes == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(path.constData(), 0644), 0);
        else if (becomes == QLatin1String("device"))
            QCOMPARE(::symlink("/dev/zero", path.constData()), 0);
        else if (becomes == QLatin1String("folder"))
            QCOMPARE(::mkdir(path.constData(), 0755), 0);

        const QString covers = track + QStringLiteral("/cArt");
        // Only the start of a PNG followed by filler. The request is expected to fail because of
        // the track's file, and the reason is compared to make sure of that.
        const EmbeddedArtworkList cover{{QStringLiteral("image/png"), QString(), 3, QByteArray("\x89PNG\r\n\x1a\nrest", 12)}};
        const QList<std::pair<QString, QVariantList>> needTheFile{
            {QStringLiteral("GetArtworks"), {covers}},
            {QStringLiteral("SetArtworks"), {covers, QVariant::fromValue(cover)}},
            {QStringLiteral("Set"), {track, QStringLiteral("pnam"), QVariant::fromValue(QDBusVariant(QStringLiteral("New")))}},
        };
        for (const auto &[method, arguments] : needTheFile) {
            QDBusPendingCall call = callAsync(method, arguments);
            QTRY_VERIFY2(call.isFinished(), qPrintable(method));
            QVERIFY2(call.isError(), qPrintable(method));
            QCOMPARE(call.error().name(), ScriptingProtocol::errorName(ScriptingProtocol::Error::WriteFailed));
            QVERIFY2(call.error().message().contains(reason), qPrintable(method + ": " + call.error().message()));
            // A generic complaint about a read-only file would hide what really happened to it.
            QVERIFY2(!call.error().message().contains(QLatin1String("read-only")), qPrintable(call.error().message()));
        }
        // SetProperties reports failures per code: the call itself succeeds and the map holds a
        // message for each code that was not written. A missing entry reads as an empty string,
        // which fails the check.
        QDBusPendingReply<StringMap> written =
            callAsync(QStringLiteral("SetProperties"), {track, QVariantMap{{QStringLiteral("pArt"), QStringLiteral("Someone")}}, QStringList()});
        QTRY_VERIFY(written.isFinished());
        QVERIFY2(written.value().value(QStringLiteral("pArt")).contains(reason), qPrintable(written.value().value(QStringLiteral("pArt"))));
        // What was read before still answers; the other tracks are untouched.
        QDBusPendingCall name = callAsync(QStringLiteral("Get"), {track, QStringLiteral("pnam")});
        QTRY_VERIFY(name.isFinished());
        QVERIFY(!name.isError());
        QDBusPendingCall other = callAsync(QStringLiteral("Get"), {selectedTrack(QStringLiteral("real.mp3")), QStringLiteral("pnam")});
        QTRY_VERIFY(other.isFinished());
        QVERIFY(!other.isError());
    }

    // pnam is both set and unset in one request while pArt is only set. The whole request is
    // refused: pArt is reported as well, although nothing is wrong with it alone, and the name
    // stays as it was.
    void refusesSettingAndUnsettingOneCode()
    {
        const QString track = selectedTrack(QStringLiteral("real.mp3"));
        QDBusPendingCall before = callAsync(QStringLiteral("Get"), {track, QStringLiteral("pnam")});
        QTRY_VERIFY(before.isFinished());
        QDBusPendingReply<StringMap> written = callAsync(
            QStringLiteral("SetProperties"),
            {track, QVariantMap{{QStringLiteral("pnam"), QStringLiteral("Both")}, {QStringLiteral("pArt"), QStringLiteral("Fine")}},
             QStringList{QStringLiteral("pnam")}});
        QTRY_VERIFY(written.isFinished());
        // A map lists its keys sorted, and "pArt" precedes "pnam" because capitals compare lower
        // than small letters.
        QCOMPARE(written.value().keys(), (QStringList{QStringLiteral("pArt"), QStringLiteral("pnam")}));
        QVERIFY(written.value().value(QStringLiteral("pnam")).contains(QLatin1String("both sets and unsets pnam")));
        QDBusPendingCall after = callAsync(QStringLiteral("Get"), {track, QStringLiteral("pnam")});
        QTRY_VERIFY(after.isFinished());
        QCOMPARE(unwrap(after.reply()), unwrap(before.reply()));
    }

    // A link and its target are one file: a write through either reads back through both.
    void readsThroughALinkSeeItsWrites()
    {
        const QString real = selectedTrack(QStringLiteral("real.mp3"));
        const QString alias = selectedTrack(QStringLiteral("alias.mp3"));
        // The link and its target have different specifiers, so the test really addresses two
        // tracks that share one file.
        QVERIFY(real != alias);
        for (const auto &[writeTo, readFrom] : {std::pair{alias, real}, std::pair{real, alias}}) {
            // The name includes the specifier written to, so the second pass writes a different
            // text and cannot succeed on what the first one left.
            const QString name = QStringLiteral("Written through ") + writeTo;
            QDBusPendingReply<StringMap> written =
                callAsync(QStringLiteral("SetProperties"), {writeTo, QVariantMap{{QStringLiteral("pnam"), name}}, QStringList()});
            QTRY_VERIFY(written.isFinished());
            // An empty map means that no code failed.
            QCOMPARE(written.value(), StringMap());
            QDBusPendingCall read = callAsync(QStringLiteral("Get"), {readFrom, QStringLiteral("pnam")});
            QTRY_VERIFY(read.isFinished());
            QCOMPARE(unwrap(read.reply()).toString(), name);
        }
    }

    void terminationEndsTheProcess_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void terminationEndsTheProcess()
    {
        QFETCH(int, signal);
        // Busy with requests on what is no file when the signal comes.
        const QString track = selectedTrack(QStringLiteral("victim.flac"));
        const QByteArray path = QFile::encodeName(QDir(m_folder->path()).filePath(QStringLiteral("victim.flac")));
        QCOMPARE(::unlink(path.constData()), 0);
        QCOMPARE(::mkfifo(path.constData(), 0644), 0);
        QList<QDBusPendingCall> calls;
        // Sent without waiting for answers, so the signal can arrive while requests are still
        // queued or being served.
        for (int i = 0; i < 20; ++i)
            calls.append(callAsync(QStringLiteral("GetArtworks"), {track + QStringLiteral("/cArt")}));
        QCOMPARE(::kill(pid_t(m_process->processId()), signal), 0);
        QTRY_COMPARE(m_process->state(), QProcess::NotRunning);
        // A process that dies of a signal's default action is reported as a crash. NormalExit with
        // code 0 therefore shows that it caught the signal and left by its own way out.
        QCOMPARE(m_process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_process->exitCode(), 0);
    }

private:
    // Returns the first match in whatever order the directories are walked, so callers can rely on
    // the suffix alone. With no match the path is empty, the copy in init() fails and the test
    // stops there.
    QString templateOf(const QString &suffix) const
    {
        QDirIterator it(m_template.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(suffix))
                return path;
        }
        return {};
    }

    //! The specifier of the track of \a relativePath, through the selection.
    QString selectedTrack(const QString &relativePath)
    {
        // The first request waits for the scan.
        QDBusPendingCall selected = callAsync(QStringLiteral("SetSelection"), {QStringList{relativePath}});
        // Blocks without running the event loop, unlike the polling in the tests. An unknown path
        // comes back as an error and gives an empty specifier.
        selected.waitForFinished();
        if (selected.isError())
            return {};
        // Reading the selection back turns the path into a specifier, as SetSelection takes paths.
        // Each use replaces the process's selection, so a specifier needed later has to be kept by
        // the caller.
        QDBusPendingCall selection = callAsync(QStringLiteral("Get"), {ScriptingProtocol::ApplicationSpecifier, ScriptingProtocol::SelectionCode});
        selection.waitForFinished();
        return unwrap(selection.reply()).toStringList().value(0);
    }

    // Lives for the whole run; the tests only copy from it, so changes made through the media
    // library never reach it.
    QTemporaryDir m_template;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QProcess> m_process;
};

QTEST_GUILESS_MAIN(tst_NotFiles)
#include "tst_notfiles.moc"
