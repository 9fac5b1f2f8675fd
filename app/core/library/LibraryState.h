#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QVariantMap>

class ScriptingConnection;

//! What the window knows of the media library, kept current by a worker so
//! that the window reads it and never waits on the bus.
//!
//! It holds the last-read properties (by code) of the library tracks that
//! the window shows, whether the application runs, and whether it has a
//! selection. Tracks are read when they are first watched, when the
//! application says they changed, and when asked; whether it runs follows the
//! bus. A track not read yet has no values: "not known yet", never a guess.
//! Lives on the application's main thread; its readers may be on any thread.
class LibraryState final : public QObject
{
    Q_OBJECT

public:
    explicit LibraryState(std::shared_ptr<ScriptingConnection> connection);
    ~LibraryState() override;
    Q_DISABLE_COPY_MOVE(LibraryState)

    //! The last-read properties of a track by code, nothing before the first answer.
    std::optional<QVariantMap> values(quint64 persistentId) const;

    //! The tracks in the window: those not known yet, or watched again, are
    //! read; only watched tracks follow the application's changes. The values
    //! of the others are kept while a LibraryTrack of theirs lives (on the
    //! undo stack, say), so that what is kept follows what the window holds;
    //! once neither holds a track, the connection may forget it (forgetTracks()).
    void setWatchedTracks(const QList<quint64> &persistentIds);
    //! Adds tracks to the watched ones and reads them.
    void watch(const QList<quint64> &persistentIds);
    //! Reads these tracks again.
    void refresh(const QList<quint64> &persistentIds);
    //! Leaves the changes the application announces for these tracks unread
    //! until releaseReads(): a save reads what it wrote once it is done,
    //! and reading each track while it is being written slows the save.
    void holdReads(const QList<quint64> &persistentIds);
    //! Reads the held tracks that changed meanwhile, and holds none.
    void releaseReads();

    bool isRunning() const;
    //! False until the bus has first said whether the application runs.
    bool isRunningKnown() const;
    bool hasSelection() const;
    //! Asks again whether the application has a selection.
    void refreshSelection();

    struct Selection
    {
        bool running = false;
        //! False when the application did not answer in time.
        bool answered = false;
        //! In the application's order; their values are in the state on arrival.
        QList<quint64> persistentIds;
    };
    //! Reads the selection and its tracks' properties, then calls \a done on
    //! this object's thread. The selected tracks are watched from then on, so
    //! adding them to the window reads nothing more.
    void fetchSelection(std::function<void(const Selection &)> done);

    //! Counts the LibraryTrack objects of a track, which keep its values
    //! known; called by LibraryTrack, from any thread.
    void retain(quint64 persistentId);
    void release(quint64 persistentId);

    //! Waits until every request asked for so far has been answered (tests, benchmarks).
    void waitForIdle();

Q_SIGNALS:
    void valuesChanged(const QList<quint64> &persistentIds);
    void runningChanged(bool running);
    void hasSelectionChanged(bool hasSelection);

private:
    void scheduleReads();
    void readPending();
    void applyValues(const QHash<quint64, QVariantMap> &values, const QList<quint64> &gone);
    void setRunning(bool running);
    void setHasSelection(bool hasSelection);

    const std::shared_ptr<ScriptingConnection> m_connection;
    //! One thread, so requests are answered in the order they were asked.
    QThreadPool m_worker;

    mutable QMutex m_mutex;
    QHash<quint64, QVariantMap> m_values;
    QSet<quint64> m_watched;
    //! The number of LibraryTrack objects per track.
    QHash<quint64, int> m_liveTracks;
    bool m_running = false;
    bool m_runningKnown = false;
    bool m_hasSelection = false;

    //! Tracks to read at the worker's next turn, gathered into as few requests as carry them.
    QSet<quint64> m_pendingReads;
    QSet<quint64> m_held;
    QSet<quint64> m_changedWhileHeld;
    bool m_readScheduled = false;
};
