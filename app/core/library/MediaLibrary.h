#pragma once

#include <memory>

#include <QList>
#include <QString>

class FileLibraryConnection;
class LibraryState;
class ScriptingConnection;
class LibraryTrack;

//! The media application, reached through its scripting interface, and
//! the user's own files beside it.
//!
//! One shared object per process, made on first use for the application's
//! bus name (ScriptingProtocol::ServiceName) on the session bus, with a
//! library over files whose tracks it holds too. It holds the transport and
//! the library state that the window reads; with no bus, or no application
//! owning the name, it answers "not running" and gives nothing but the files.
//! Every request is bounded by a time-out. Usable from any thread; made on
//! the main thread, whose event loop keeps its state current.
class MediaLibrary final
{
public:
    //! \a files: the library over files whose tracks \a connection holds, if any.
    explicit MediaLibrary(std::shared_ptr<ScriptingConnection> connection,
                          std::shared_ptr<FileLibraryConnection> files = nullptr);
    ~MediaLibrary();
    Q_DISABLE_COPY_MOVE(MediaLibrary)

    //! The media application on the session bus, by its bus name, beside a new library over files.
    static std::shared_ptr<MediaLibrary> onSessionBus();
    //! The application behind \a application beside a new library over files.
    static std::shared_ptr<MediaLibrary> withFiles(std::shared_ptr<ScriptingConnection> application);
    //! The shared object, made on first use (once, even when two threads ask first).
    static std::shared_ptr<MediaLibrary> sharedApplication();
    //! Replaces the shared object for every later reader (tests use it to
    //! put in a fake library); nullptr goes back to the session bus.
    static void setSharedApplication(std::shared_ptr<MediaLibrary> application);

    //! Asks the bus; blocks, so never on the window's thread (the window reads state()).
    bool isRunning() const;
    //! The selected tracks, in the application's order; empty when nothing is
    //! selected, when the application is not running or does not answer, and
    //! when the selection is not a list of tracks (a playlist, say). Blocks.
    QList<std::shared_ptr<LibraryTrack>> selection() const;
    //! The track with the application's identity \a persistentId.
    std::shared_ptr<LibraryTrack> track(quint64 persistentId) const;

    //! What is known of the library without asking it.
    LibraryState &state() const { return *m_state; }
    const std::shared_ptr<ScriptingConnection> &connection() const { return m_connection; }
    //! Where the user's files and folders are added; null when this library holds none.
    const std::shared_ptr<FileLibraryConnection> &files() const { return m_files; }

private:
    const std::shared_ptr<ScriptingConnection> m_connection;
    const std::shared_ptr<FileLibraryConnection> m_files;
    const std::shared_ptr<LibraryState> m_state;
};
