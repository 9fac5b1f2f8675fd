// Takes the pictures of the preference panes shown in the user's guide: each pane
// in the preferences window, with a fresh set of settings, offscreen.
//
//     pane-screenshots OUTPUT_DIR      writes pane-general.png, pane-store.png, pane-tags.png

#include <cstdio>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTranslator>
#include <QUrl>

#include "loomwright/PreferencesViewController.h"
#include "panes/PreferencesWindow.h"
#include "platform/DefaultsStore.h"
#include "preferences/Preferences.h"

namespace {

//! Lets resizing animations and layouts settle.
void settle()
{
    // Waits a fixed 400 ms instead of watching for a condition. processEvents() returns as soon as
    // nothing is pending, so the short sleep keeps the loop from spinning at full load between
    // timer ticks.
    const QDeadlineTimer deadline(400);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: pane-screenshots OUTPUT_DIR\n");
        return 2;
    }
    const QDir output(arguments.at(1));
    if (!QDir().mkpath(output.path())) {
        std::fprintf(stderr, "pane-screenshots: cannot create %s\n", qPrintable(output.path()));
        return 1;
    }

    // Pictures of a first launch in the United States; the user's own
    // settings are never read.
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTranslator english;
    if (english.load(QStringLiteral(":/i18n/sorrelby_en.qm")))
        QCoreApplication::installTranslator(&english);
    QTemporaryDir settingsDir;
    DefaultsStore store(settingsDir.filePath(QStringLiteral("preferences.ini")));
    Preferences preferences(store);
    preferences.initializeDefaultValues();
    preferences.setArtworkTarget(QUrl::fromLocalFile(QStringLiteral("/home/you/Music/Covers")));
    preferences.setSaveArtwork(true);

    PreferencesWindow *window = PreferencesWindow::showPreferences(preferences);
    const std::pair<PreferencesWindow::Tab, const char *> shots[] = {
        {PreferencesWindow::GeneralTab, "pane-general.png"},
        {PreferencesWindow::StoreTab, "pane-store.png"},
        {PreferencesWindow::TagsTab, "pane-tags.png"},
    };
    int failures = 0;
    for (const auto &[tab, name] : shots) {
        window->tabViewController()->setCurrentIndex(tab);
        settle();
        const QString path = output.filePath(QLatin1String(name));
        if (window->grab().save(path)) {
            std::printf("%s\n", qPrintable(path));
        } else {
            std::fprintf(stderr, "pane-screenshots: cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    delete window;
    return failures ? 1 : 0;
}
