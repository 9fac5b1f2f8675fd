#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QFuture>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include "ScriptingFailure.h"
#include "TrackFile.h"
#include "TrackFileWriter.h"
#include "library/ScriptingConnection.h"

class Progress;
class QSocketNotifier;

//! The library over the user's own files, in process, behind the same
//! connection as the media application on the bus, on the file engine.
//!
//! A track is a file known by its absolute path: its specifier is
//! "track/ID" with ID TrackFile::identityOf() of the path, so the same file
//! has the same ID in every run, and its "pLoc" is the absolute path, which
//! a save's journal keeps. Values are read when a file is added and cached;
//! the folders of the tracks are watched, and a file that another program
//! changes, replaces or deletes is read again within a second and announced
//! in tracksChanged, as are this connection's own writes (at most ten
//! announcements a second). A track whose file is gone or can no longer be
//! read is missing from every answer until it can be read again.
//!
//! There is no application to end, so it always runs, and its selection is
//! empty: tracks come in through addPaths() and addFiles(). Usable from any
//! thread; made on the thread whose event loop delivers its signals.
class FileLibraryConnection final : public ScriptingConnection
{
    Q_OBJECT

public:
    //! What one addPaths() found, told when it is over.
    struct AddReport
    {
        //! The progress addPaths() returned, to tell the reports apart.
        std::shared_ptr<Progress> progress;
        //! The tracks read, in the order of the paths and their folders' sorted files.
        QList<quint64> added;
        //! Files without an audio format's suffix, left out.
        int skipped = 0;
        //! Files or folders that could not be added, each with why, in words.
        QStringList unreadable;
        bool cancelled = false;
    };

    explicit FileLibraryConnection(QObject *parent = nullptr);
    ~FileLibraryConnection() override;
    Q_DISABLE_COPY_MOVE(FileLibraryConnection)

    //! Adds files and folders (with their subfolders) on worker threads and
    //! returns at once: the progress counts the files read (indeterminate
    //! while the folders are listed) and cancels the rest. Rows come in
    //! through tracksAdded() as they are read; addingFinished() ends it.
    //! Files of no audio format are skipped; anything else that cannot be
    //! read is named in the report (a folder's FIFOs, devices and the like
    //! once for the folder).
    std::shared_ptr<Progress> addPaths(const QStringList &paths);
    //! Reads these files now and adds those that can be read, as a track
    //! named in a journal is found again after a new start. Blocks: for a worker.
    QList<quint64> addFiles(const QStringList &absolutePaths);
    //! The absolute path of a track's file; empty for an unknown ID.
    QString path(quint64 persistentId) const;
    //! Forgets these tracks until their files are added again, so that the
    //! memory of what the window no longer holds goes back. A track still
    //! on its way to tracksAdded()'s listeners, or with a write under way, stays.
    //! The window's library forgets through CombinedLibraryConnection; the
    //! command line keeps what a run read until it ends.
    void forget(const QList<quint64> &persistentIds);
    //! Files of tracks moved (a rename): each track keeps its identity, so
    //! the rows and the undo stack that hold it follow its file, and is read
    //! at its new path, which "pLoc" gives from then on. Blocks: for a worker.
    void filesMoved(const QList<std::pair<QString, QString>> &moves) override;

    bool isRunning() override;
    std::optional<QVariant> get(const QString &specifier, const QString &code) override;
    std::optional<QVariantMap> getProperties(const QString &specifier, const QStringList &codes) override;
    std::optional<QHash<QString, QVariantMap>> getPropertiesOfTracks(const QStringList &specifiers,
                                                                    const QStringList &codes) override;
    PendingWrite setProperties(const QString &specifier, const QVariantMap &values, const QStringList &unset) override;
    PendingWrite setPropertiesIf(const QString &specifier, const QVariantMap &values, const QStringList &unset,
                                 const QVariantMap &expected) override;
    std::optional<int> count(const QString &specifier) override;
    WriteResult deleteElements(const QString &specifier) override;
    std::optional<EmbeddedArtworkList> getArtworks(const QString &specifier) override;
    WriteResult setArtworks(const QString &specifier, const EmbeddedArtworkList &artworks) override;
    ArtworksWritten setArtworksIf(const QString &specifier, const EmbeddedArtworkList &artworks,
                                  const CoverFingerprintList &expected) override;

    //! A file another program changed is read again this long after the
    //! first sign of it, with whatever else changed meanwhile.
    static constexpr int RereadDelayMs = 200;
    //! tracksChanged is sent at most this often, with every track changed meanwhile.
    static constexpr int ChangeIntervalMs = 100;

Q_SIGNALS:
    //! Tracks of an addPaths() that have been read, as they come in.
    void tracksAdded(const QList<quint64> &persistentIds);
    void addingFinished(const FileLibraryConnection::AddReport &report);

private:
    struct FileTrack
    {
        QString path;
        //! Where writes keep their copies and what they stay inside: the
        //! folder it was added with, else its own folder.
        QString folder;
        //! The file's canonical path: a link's track and its target's share it.
        QString file;
        //! Nothing while the file is gone or cannot be read.
        std::optional<TrackFile::Contents> contents;
    };
    class Adding;

    //! The track of a "track/ID" (or "track/ID/cArt", \a artworks) specifier.
    std::optional<quint64> trackOf(const QString &specifier, bool artworks) const;
    std::optional<FileTrack> trackCopy(quint64 id) const;
    //! The track whose file is at \a path, with the mutex held.
    std::optional<quint64> trackAt(const QString &path) const;
    //! The track whose file is at \a path once its last rewrite is on disk,
    //! with a copy of it; the mutex not held.
    std::optional<std::pair<quint64, FileTrack>> settledTrackAt(const QString &path);
    QVariantMap valuesOf(const FileTrack &track, const QStringList &codes) const;
    //! Reads the file and adds or updates its track; its ID. \a arriving:
    //! tracksAdded() will tell of it, and until then it is not forgotten.
    quint64 readInto(const QString &path, const QString &folder, QString *problem, bool arriving = false);
    //! Waits until the last rewrite of the track is on disk.
    void settle(quint64 id);
    //! Whether the file, as a rewrite read it under its lock, still holds
    //! what a conditional write expects.
    using Condition = std::function<bool(const TrackFile::Rewrite &rewrite)>;
    //! Writes \a edit in one rewrite, handed to the writer; nothing or why not.
    //! With \a holds, only if it says yes; else nothing is written (and
    //! nothing failed).
    QFuture<std::optional<ScriptingFailure>> write(quint64 id, const TrackFile::Edit &edit, const Condition &holds = {});
    //! setProperties(), and setPropertiesIf() with \a expected.
    PendingWrite writeProperties(const QString &specifier, const QVariantMap &values, const QStringList &unset,
                                 const QVariantMap *expected);
    //! On this object's thread, from any.
    void noteChanged(const QList<quint64> &ids);
    void watchFolder(const QString &folder);
    void readWatchEvents();
    void rereadChanged();

    mutable QMutex m_mutex;
    QHash<quint64, FileTrack> m_tracks;
    //! The tracks whose files moved, by their new paths, as their identities
    //! are of their first paths.
    QHash<QString, quint64> m_movedIds;
    QHash<quint64, QFuture<std::optional<ScriptingFailure>>> m_lastWrites;
    //! Tracks read by an adding that tracksAdded() has not told yet, how many times.
    QHash<quint64, int> m_arriving;
    QSet<QString> m_foldersWritten;
    TrackFileWriter m_writer;
    QThreadPool m_readers;

    int m_inotify = -1;
    QSocketNotifier *m_watchNotifier = nullptr;
    QHash<int, QString> m_watchedFolders;
    QSet<QString> m_changedPaths;
    QTimer m_rereadTimer;
    QSet<quint64> m_changed;
    QTimer m_changeTimer;
};

Q_DECLARE_METATYPE(FileLibraryConnection::AddReport)
