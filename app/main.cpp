#include "mainwindow/AppDelegate.h"
#include "mainwindow/MainWindow.h"
#include "platform/TerminationSignals.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sorrelby"));
    QApplication::setApplicationDisplayName(QStringLiteral("Sorrelby"));
    QApplication::setOrganizationName(QStringLiteral("Sorrelby"));
    QApplication::setApplicationVersion(QStringLiteral(SORRELBY_VERSION));

    AppDelegate delegate(application);
    delegate.installTranslations();

    auto *window = new MainWindow;
    window->show();
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, window, &QWidget::close);
    delegate.applicationDidFinishLaunching();

    application.exec();
    return 0;
}
