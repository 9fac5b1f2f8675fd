#include "instance/SingleInstance.h"
#include "library/MediaLibrary.h"
#include "mainwindow/AppDelegate.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowServices.h"
#include "platform/TerminationSignals.h"
#include "preferences/Preferences.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDBusConnection>
#include <QDir>
#include <QIcon>
#include <QPointer>

int main(int argc, char *argv[])
{
    QApplication::setApplicationName(QStringLiteral("sorrelby"));
    QApplication::setApplicationDisplayName(QStringLiteral("Sorrelby"));
    QApplication::setOrganizationName(QStringLiteral("Sorrelby"));
    QApplication::setApplicationVersion(QStringLiteral(SORRELBY_VERSION));
    // --help and --version are answered before QApplication exists, so they
    // need no display. Only they are ours; any other argument is left to Qt
    // and its platform plugin (the offscreen one keeps -geometry, for one).
    QCommandLineParser arguments;
    //: What "sorrelby --help" says the program does
    arguments.setApplicationDescription(QCoreApplication::translate("main", "Completes the tags of a music library from an online store catalogue."));
    const QCommandLineOption help = arguments.addHelpOption();
    const QCommandLineOption version = arguments.addVersionOption();
    //: The arguments "sorrelby --help" lists: files and folders to add to the window
    arguments.addPositionalArgument(QStringLiteral("paths"), QCoreApplication::translate("main", "Audio files and folders (with their subfolders) to add."),
                                    QStringLiteral("[PATH…]"));
    bool helpWithQtOptions = false;
    {
        QCoreApplication console(argc, argv);
        arguments.parse(QCoreApplication::arguments());
        if (arguments.isSet(version))
            arguments.showVersion();
        if (arguments.isSet(help))
            arguments.showHelp();
        helpWithQtOptions = arguments.isSet(QStringLiteral("help-all"));
    }
    QApplication application(argc, argv);
    // Qt's own options are those of the platform's application, so --help-all
    // waits for it; processing answers it and exits.
    if (helpWithQtOptions)
        arguments.process(application);
    // Read once Qt has taken its own options (-geometry and its value, say) out.
    arguments.parse(QCoreApplication::arguments());
    const QStringList paths = arguments.positionalArguments();
    // One window per session: a later launch hands its files to the first and ends.
    SingleInstance instance(QDBusConnection::sessionBus());
    if (!instance.registerInstance() && SingleInstance::handOver(QDBusConnection::sessionBus(), paths, QDir::currentPath()))
        return 0;
    // Desktops match the window to its desktop entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.sorrelby.Sorrelby"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.sorrelby.Sorrelby"), QIcon(QStringLiteral(":/images/org.sorrelby.Sorrelby-64.png"))));

    // Before anything is written: a signal that comes early waits, in the
    // notifier, for the window to close.
    TerminationSignals termination;
    // The services are made once, here, and handed down; the window reads the
    // settings as it is built, so the defaults are registered first.
    Preferences preferences;
    AppDelegate delegate(application, preferences);
    delegate.installTranslations();
    delegate.applicationWillFinishLaunching();
    const WindowServices services = WindowServices::forStoreOfSettings(preferences, MediaLibrary::onSessionBus(), application);

    QPointer<MainWindow> window = new MainWindow(services);
    window->show();
    QObject::connect(&instance, &SingleInstance::pathsOpened, window, &MainWindow::openPaths);
    if (!paths.isEmpty())
        window->openPaths(paths);
    QObject::connect(&termination, &TerminationSignals::terminationRequested, window, &MainWindow::terminate);
    delegate.applicationDidFinishLaunching(window);

    application.exec();
    // What closing left of the window goes while the services it was given still exist.
    delete window;
    return 0;
}
