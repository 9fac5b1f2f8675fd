#include "library/MediaLibrary.h"
#include "mainwindow/AppDelegate.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowServices.h"
#include "platform/TerminationSignals.h"
#include "preferences/Preferences.h"

#include <QApplication>
#include <QCommandLineParser>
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
    QObject::connect(&termination, &TerminationSignals::terminationRequested, window, &MainWindow::terminate);
    delegate.applicationDidFinishLaunching(window);

    application.exec();
    // What closing left of the window goes while the services it was given still exist.
    delete window;
    return 0;
}
