#pragma once

#include "platform/DefaultsStore.h"

#include <QObject>

class QApplication;
class QWidget;

//! Prepares the application around its event loop: translations before any
//! window exists, the preference defaults once launching has finished.
//! It tells once, at start, of a settings file that could not be read.
class AppDelegate final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppDelegate)

public:
    explicit AppDelegate(QApplication &application);

    //! Installs the English string table and, above it, the user's language.
    void installTranslations();
    //! Registers the preference defaults and the first-launch tag map; says
    //! on \a mainWindow when the settings file could not be read.
    void applicationDidFinishLaunching(QWidget *mainWindow);
    //! Closing the main window quits.
    bool applicationShouldTerminateAfterLastWindowClosed() const { return true; }

private:
    static void showUnreadableSettings(QWidget *mainWindow, const DefaultsStore::UnreadableFile &file);

    QApplication &m_application;
};
