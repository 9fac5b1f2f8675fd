#pragma once

#include <memory>

#include <QList>
#include <QString>

class ScriptingConnection;
class iTunesTrack;

//! The media application, reached through its scripting interface.
//!
//! One shared object per process, made on first use for the bundle
//! identifier "com.apple.iTunes" over the session bus. With no bus, or no
//! application owning the name, it answers "not running" and gives nothing;
//! every request is bounded by a time-out. Usable from any thread.
class iTunesApplication final
{
public:
    static inline const QString BundleIdentifier = QStringLiteral("com.apple.iTunes");

    explicit iTunesApplication(std::shared_ptr<ScriptingConnection> connection);
    Q_DISABLE_COPY_MOVE(iTunesApplication)

    //! The shared object, made on first use (once, even when two threads ask first).
    static std::shared_ptr<iTunesApplication> sharedApplication();
    //! Replaces the shared object for every later reader (tests use it to
    //! put in a fake library); nullptr goes back to the session bus.
    static void setSharedApplication(std::shared_ptr<iTunesApplication> application);

    //! True exactly while the application can be reached.
    bool isRunning() const;
    //! The selected tracks, in the application's order; empty when nothing is
    //! selected, when the application is not running or does not answer, and
    //! when the selection is not a list of tracks (a playlist, say).
    QList<std::shared_ptr<iTunesTrack>> selection() const;

private:
    const std::shared_ptr<ScriptingConnection> m_connection;
};
