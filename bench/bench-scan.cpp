// bench-scan: the media library stand-in started over a folder of 50,000
// files (links to the demo library's, so that the disk holds them once and
// the scan reads warm files): how long until it answers its first request,
// and how long SetSelection of every file takes. Prints key=value lines; the
// last is the time to the first answer.

#include <cstdio>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include "PairedLibrary.h"
#include "ScriptingProtocol.h"

using BenchSupport::fail;

namespace {

constexpr int FileCount = 50'000;
constexpr int FilesPerFolder = 500;

} // namespace

int benchmark(int argc, char *argv[])
{
    if (const std::optional<int> exitCode = BenchSupport::runOnPrivateBus(argc, argv, "SORRELBY_BENCH_SCAN_BUS"))
        return *exitCode;
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir work;
    if (!work.isValid())
        fail(QStringLiteral("no temporary folder"));
    const QStringList demo = BenchSupport::demoFiles(work.path());
    const QDir library(work.filePath(QStringLiteral("library")));
    QStringList relativePaths;
    for (int i = 0; i < FileCount; ++i) {
        const QString source = demo.at(i % demo.size());
        const QString relative = QStringLiteral("%1/%2.%3").arg(i / FilesPerFolder, 3, 10, QLatin1Char('0')).arg(i, 5, 10, QLatin1Char('0')).arg(QFileInfo(source).suffix());
        QDir().mkpath(QFileInfo(library.filePath(relative)).absolutePath());
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(library.filePath(relative)).constData()) != 0)
            fail(QStringLiteral("cannot link %1").arg(relative));
        relativePaths.append(relative);
    }

    QProcess standIn;
    standIn.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    BenchSupport::endWithParent(standIn);
    QElapsedTimer timer;
    timer.start();
    standIn.start(QStringLiteral(SORRELBY_PROGRAM_MEDIALIBRARY), {QStringLiteral("--no-window"), library.path()});
    QDBusInterface application(ScriptingProtocol::ServiceName, ScriptingProtocol::ObjectPath, QStringLiteral("org.sorrelby.Scripting1"));
    application.setTimeout(60'000);
    for (const QDeadlineTimer deadline(120'000);; QThread::msleep(5)) {
        if (deadline.hasExpired() || standIn.state() == QProcess::NotRunning)
            fail(QStringLiteral("the media library stand-in did not answer"));
        if (!QDBusConnection::sessionBus().interface()->isServiceRegistered(ScriptingProtocol::ServiceName))
            continue;
        if (application.call(QStringLiteral("Get"), QStringLiteral("application"), QStringLiteral("sele")).type()
            == QDBusMessage::ReplyMessage)
            break;
    }
    const double firstAnswer = timer.nsecsElapsed() / 1e9;

    timer.restart();
    const QDBusMessage selected = application.call(QStringLiteral("SetSelection"), relativePaths);
    const double setSelection = timer.nsecsElapsed() / 1e9;
    if (selected.type() != QDBusMessage::ReplyMessage)
        fail(QStringLiteral("SetSelection failed: %1").arg(selected.errorMessage()));
    const QDBusMessage selection = application.call(QStringLiteral("Get"), QStringLiteral("application"), QStringLiteral("sele"));
    if (selection.arguments().value(0).value<QDBusVariant>().variant().toStringList().size() != FileCount)
        fail(QStringLiteral("the selection does not hold every file"));
    standIn.terminate();
    standIn.waitForFinished();

    std::printf("files=%d\n", FileCount);
    std::printf("set_selection_seconds=%.3f\n", setSelection);
    std::printf("first_answer_seconds=%.3f\n", firstAnswer);
    return 0;
}
