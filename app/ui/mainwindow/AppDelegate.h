#pragma once

#include "platform/DefaultsStore.h"

#include <QObject>

class Preferences;
class QApplication;
class QWidget;

//! Prepares the application around its event loop: translations and the
//! preference defaults before any window exists. It tells once, at start,
//! of a settings file that could not be read.
class AppDelegate final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppDelegate)

public:
    AppDelegate(QApplication &application, Preferences &preferences);

    //! Installs the English string table and, above it, the user's language.
    void installTranslations();
    //! Registers the preference defaults and the first-launch tag map, before
    //! a window reads them.
    void applicationWillFinishLaunching();
    //! Says on \a mainWindow when the settings file could not be read.
    void applicationDidFinishLaunching(QWidget *mainWindow);
    //! Closing the main window quits.
    bool applicationShouldTerminateAfterLastWindowClosed() const { return true; }

private:
    static void showUnreadableSettings(QWidget *mainWindow, const DefaultsStore::UnreadableFile &file);

    QApplication &m_application;
    Preferences &m_preferences;
};
