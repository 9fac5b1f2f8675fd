/*
 * Runs the demo media application as a child process and drives it from a test. The start method
 * spawns it and polls the session bus until its service name appears; only then can setSelection
 * get a reply, since that goes over D-Bus. Freezing, thawing and ending go by signals to the same
 * QProcess. The two static methods need no running application: they make the audio files and
 * retag one through a separate program.
 */
#include "MediaLibraryStandIn.h"

#include "DemoLibrary.h"

#include <csignal>

#include <sys/prctl.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include "ScriptingProtocol.h"
#include "library/MediaLibrary.h"

MediaLibraryStandIn::~MediaLibraryStandIn()
{
    // A stopped process keeps SIGTERM pending, so without the thaw a frozen one would sit out the
    // five seconds below.
    setFrozen(false);
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        kill();
}

bool MediaLibraryStandIn::tagElsewhere(const QString &path, const QJsonObject &values)
{
    QTemporaryDir manifestFolder;
    QFile manifest(manifestFolder.filePath(QStringLiteral("manifest.json")));
    if (!manifest.open(QIODevice::WriteOnly))
        return false;
    manifest.write(QJsonDocument(QJsonArray{QJsonObject{{QStringLiteral("file"), path}, {QStringLiteral("values"), values}}}).toJson());
    // Closing flushes the buffer, so the tagger finds the whole manifest.
    manifest.close();
    QProcess tagger;
    tagger.start(QStringLiteral(SORRELBY_PROGRAM_MEDIALIBRARY_TAG), {manifest.fileName()});
    return tagger.waitForFinished(30000) && tagger.exitStatus() == QProcess::NormalExit && tagger.exitCode() == 0;
}

QStringList MediaLibraryStandIn::makeDemoLibrary(const QString &folder)
{
    return DemoLibrary::make(folder);
}

bool MediaLibraryStandIn::start(const QString &folder)
{
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    // Ends with the test even when the test aborts (a sanitizer's report), so
    // that it leaves nothing running and holds no pipe of ctest's open.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start(QStringLiteral(SORRELBY_PROGRAM_MEDIALIBRARY), {QStringLiteral("--no-window"), folder});
    if (!m_process.waitForStarted())
        return false;
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    const QDeadlineTimer deadline(30000);
    while (!bus->isServiceRegistered(ScriptingProtocol::ServiceName)) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return false;
        // Runs the event loop, which also lets m_process notice that the child has exited.
        QTest::qWait(20);
    }
    return true;
}

bool MediaLibraryStandIn::setSelection(const QStringList &paths)
{
    auto message = QDBusMessage::createMethodCall(ScriptingProtocol::ServiceName,
                                                  QStringLiteral("/application"),
                                                  QStringLiteral("org.sorrelby.Scripting1"),
                                                  QStringLiteral("SetSelection"));
    message << paths;
    return QDBusConnection::sessionBus().call(message).type() == QDBusMessage::ReplyMessage;
}

void MediaLibraryStandIn::kill()
{
    m_process.kill();
    m_process.waitForFinished();
}

void MediaLibraryStandIn::setFrozen(bool frozen)
{
    // The process ID is 0 when nothing runs, and kill(0, ...) would signal the test's own process
    // group.
    if (m_process.state() == QProcess::Running)
        ::kill(pid_t(m_process.processId()), frozen ? SIGSTOP : SIGCONT);
}
