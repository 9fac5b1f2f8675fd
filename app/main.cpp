#include "mainwindow/AppDelegate.h"
#include "mainwindow/MainWindow.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication::setApplicationName(QStringLiteral("sorrelby"));
    QApplication::setApplicationDisplayName(QStringLiteral("Sorrelby"));
    QApplication::setOrganizationName(QStringLiteral("Sorrelby"));
    QApplication::setApplicationVersion(QStringLiteral(SORRELBY_VERSION));
    // --help and --version are answered before QApplication exists, so they
    // need no display. Only they are ours; any other argument is left to Qt
    // and its platform plugin (the offscreen one keeps -geometry, for one).
    {
        QCoreApplication console(argc, argv);
        QCommandLineParser arguments;
        //: What "sorrelby --help" says the program does
        arguments.setApplicationDescription(QCoreApplication::translate("main", "Completes the tags of a music library from an online store catalogue."));
        const QCommandLineOption help = arguments.addHelpOption();
        const QCommandLineOption version = arguments.addVersionOption();
        arguments.parse(QCoreApplication::arguments());
        if (arguments.isSet(version))
            arguments.showVersion();
        if (arguments.isSet(help))
            arguments.showHelp();
    }
    QApplication application(argc, argv);
    // Desktops match the window to its desktop entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.sorrelby.Sorrelby"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.sorrelby.Sorrelby"), QIcon(QStringLiteral(":/images/org.sorrelby.Sorrelby-64.png"))));

    AppDelegate delegate(application);
    delegate.installTranslations();

    auto *window = new MainWindow;
    window->show();
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, window, &QWidget::close);
    delegate.applicationDidFinishLaunching(window);

    application.exec();
    return 0;
}
