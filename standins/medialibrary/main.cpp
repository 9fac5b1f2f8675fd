// medialibrary [--no-window] FOLDER: the media application stand-in. Serves
// the tracks of FOLDER on the session bus as "org.sorrelby.MediaLibrary".

#include "Library.h"
#include "LibraryWindow.h"
#include "ScriptingGate.h"
#include "ScriptingService.h"
#include "scriptingadaptor.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QFileInfo>
#include <QScopeGuard>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>

#include <pthread.h>
#include <unistd.h>

#include <dbus/dbus.h>

namespace {

void fail(const QString &message)
{
    std::fprintf(stderr, "medialibrary: %s\n", qPrintable(message));
}

// SIGTERM, SIGINT and SIGHUP end the process within a second, whatever it is
// doing: the event loop is asked to quit, and whatever still runs a moment
// later (a long scan, the last rewrites) is cut short, which a crash-safe
// write survives. Called before any thread starts, so that every thread
// leaves the signals to the one that waits for them.
void endSoonOnTermination()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&signals, signal);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals] {
        int received = 0;
        sigwait(&signals, &received);
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        constexpr int DeadlineMs = 800;
        ::usleep(DeadlineMs * 1000);
        ::_exit(0);
    }).detach();
}

} // namespace

int main(int argc, char *argv[])
{
    // Headless runs (and the help) need no display, so the application kind
    // is chosen before the arguments are parsed.
    bool noWindow = false;
    bool needsNoDisplay = false;
    for (int i = 1; i < argc; ++i) {
        noWindow = noWindow || std::strcmp(argv[i], "--no-window") == 0;
        needsNoDisplay = needsNoDisplay || noWindow || std::strcmp(argv[i], "-h") == 0
                         || std::strncmp(argv[i], "--help", 6) == 0;
    }
    endSoonOnTermination();
    const std::unique_ptr<QCoreApplication> app(needsNoDisplay ? new QCoreApplication(argc, argv)
                                                               : new QApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("medialibrary"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        //: Command-line help
        QCoreApplication::translate("main", "Serves the audio files of a folder as the media application on the session bus."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("no-window"),
                      //: Command-line help
                      QCoreApplication::translate("main", "Run without a window; the selection is set over the bus.")});
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 //: Command-line help
                                 QCoreApplication::translate("main", "The music folder, scanned with its subfolders."));
    parser.process(*app);
    if (parser.positionalArguments().size() != 1 || !QFileInfo(parser.positionalArguments().first()).isDir()) {
        //: Command-line error
        fail(QCoreApplication::translate("main", "give one existing music folder."));
        return 2;
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        //: Start-up error; %1 is the bus's own message
        fail(QCoreApplication::translate("main", "cannot reach the session bus: %1").arg(bus.lastError().message()));
        return 1;
    }
    // libdbus stops reading a connection while the calls it has handed over
    // hold more than its budget, and starts it again from the thread that
    // frees the last of them, where QtDBus cannot: the service went deaf for
    // good. So libdbus's budget is never reached; the gate holds what is held
    // to its own, judging each call on QtDBus's thread as it is read.
    dbus_connection_set_max_received_size(static_cast<DBusConnection *>(bus.internalPointer()),
                                          std::numeric_limits<long>::max());

    // The object is in place before the name is taken, and calls wait in the
    // event loop until the folder is listed; they are answered while its
    // files are read, a file that a call names being read at once. A
    // refused second instance has not touched the folder.
    Library library(parser.positionalArguments().first());
    ScriptingService service(&library);
    const auto gate = std::make_unique<ScriptingGate>(new ScriptingAdaptor(&service), &service, bus);
    gate->moveToThread(bus.interface()->thread());
    bus.registerVirtualObject(ScriptingProtocol::ObjectPath, gate.get());
    const auto endGate = qScopeGuard([&] {
        bus.unregisterObject(ScriptingProtocol::ObjectPath);
        // Once the calls handed to it before are judged, nothing reaches it
        // any more, and it can go from here.
        QMetaObject::invokeMethod(gate.get(), [] {}, Qt::BlockingQueuedConnection);
    });
    QObject::connect(&service, &ScriptingService::TracksChanged, &service, [bus](const QStringList &specifiers) {
        QDBusMessage changed = QDBusMessage::createSignal(ScriptingProtocol::ObjectPath, ScriptingProtocol::Interface,
                                                          QStringLiteral("TracksChanged"));
        changed << specifiers;
        bus.send(changed);
    });
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> registered = bus.interface()->registerService(
        ScriptingProtocol::ServiceName, QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    if (!registered.isValid() || registered.value() != QDBusConnectionInterface::ServiceRegistered) {
        //: Start-up error when another instance runs; %1 is the bus name
        fail(QCoreApplication::translate("main", "another media library is already running: the bus name %1 has an owner.")
                 .arg(ScriptingProtocol::ServiceName));
        return 1;
    }
    library.startScan();

    std::unique_ptr<LibraryWindow> window;
    if (!noWindow) {
        window = std::make_unique<LibraryWindow>(&library);
        window->show();
    }
    return app->exec();
}
