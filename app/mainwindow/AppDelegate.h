#pragma once

#include <QObject>

class QApplication;

//! Prepares the application around its event loop: translations before any
//! window exists, the preference defaults once launching has finished.
class AppDelegate final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppDelegate)

public:
    explicit AppDelegate(QApplication &application);

    //! Installs the English string table and, above it, the user's language.
    void installTranslations();
    //! Registers the preference defaults and the first-launch tag map.
    void applicationDidFinishLaunching();
    //! Closing the main window quits.
    bool applicationShouldTerminateAfterLastWindowClosed() const { return true; }

private:
    QApplication &m_application;
};
