#pragma once

#include "CoverFingerprint.h"
#include "FolderScan.h"
#include "ScriptingFailure.h"
#include "TrackFile.h"
#include "TrackFileWriter.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

//! The tracks of a music folder and the application's selection.
//!
//! A track's ID is derived from its path relative to the folder, so a file
//! keeps its ID across runs and whatever other files come and go, and a copy
//! of the folder has the same IDs. Values are read when the folder is scanned
//! and taken from each write as it rendered them into the file; the file is
//! the truth, this is its cache.
//!
//! A scan lists the folder at once and reads the files in the background
//! (FolderScan): tracks come as their files are read, and a track whose
//! file is listed but not read yet is read when it is asked for (load()).
//!
//! Writes wait in memory until the event loop has had no new write for a
//! moment, so that a burst of writes to one file (a client saving a track
//! sends its values together) costs one safe rewrite, not one per value.
//! A rewrite of setValues() reaches the disk on a thread of its own, so that
//! the next file is read and rewritten in memory while the last is flushed;
//! whatever reads or writes a track waits for its rewrite first.
class Library final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Library)

public:
    struct Track
    {
        qint64 id = 0;
        QString path;         //!< absolute
        QString relativePath; //!< to the folder, with '/'
        TrackFile::Contents contents;
        QString readError;    //!< why the file could not be read, if it could not
        //! The file read: `path`, or where a link leads (empty for a broken link).
        QString file;
    };

    //! Empty until the first scan.
    explicit Library(QString folder, QObject *parent = nullptr);
    ~Library() override;

    QString folder() const { return m_folder; }

    //! Reads the folder again, its files in the background: the tracks of
    //! gone files are removed at once, those of new files are added as they
    //! are read (tracksAdded()), and a file that stays keeps its track, its ID
    //! and its values until it is read again (trackChanged() if they differ).
    //! A scan under way is dropped for the new one.
    void startScan();
    //! startScan(), returning once every file is read.
    void rescan();
    //! Whether files listed by the last scan are still to be read.
    bool isScanning() const { return !m_unread.isEmpty(); }
    //! Reads now the files of these tracks that the scan has listed and not
    //! read yet, so that whatever names a track is answered from its file as
    //! it is now; their tracks are then in tracks(). Returns at once for tracks read.
    void load(const QList<qint64> &ids);

    //! In the order their files were first read.
    const QList<Track> &tracks() const { return m_tracks; }
    //! Index into tracks(), or -1 (also for a track not read yet: see load()).
    int indexOf(qint64 id) const;

    //! In the order of the window's rows, or as given to setSelectionByPaths().
    QList<qint64> selection() const { return m_selection; }
    void setSelection(const QList<qint64> &ids);
    //! Absolute paths or paths relative to the folder; files not read yet are read first.
    std::optional<ScriptingFailure> setSelectionByPaths(const QStringList &paths);

    //! Told once a write is on disk, or why it is not.
    using WriteDone = std::function<void(const std::optional<ScriptingFailure> &failure)>;

    //! What the file holds: a QString or an int, by the code's type. Writes
    //! that still wait are not in it; flush() first to see them.
    QVariant value(qint64 id, const QString &code) const;
    //! Checks the code, the value and what can be seen of the file without
    //! reading it, and returns why the write is refused. Otherwise the write
    //! waits with the file's other waiting writes until the event loop has
    //! had no new write for a moment, or until flush(), the track's covers are
    //! deleted, the folder is rescanned or the library goes away; then they
    //! reach the disk in one rewrite and `done` is told how its own write went.
    //! `value` is a QString or an int by the code's type, the empty text
    //! also for a number; a null QVariant sets no value.
    std::optional<ScriptingFailure> setValue(qint64 id, const QString &code, const QVariant &value, WriteDone done = {});
    //! Writes what waits for the track now.
    void flush(qint64 id);
    //! How setValues() went.
    struct ValuesWritten
    {
        //! The codes that were not written, each with why.
        QMap<QString, ScriptingFailure> refused;
        //! Of a conditional write: the expected codes that held other
        //! values, with those values; nothing was written then.
        QVariantMap found;
    };
    using ValuesDone = std::function<void(const ValuesWritten &written)>;
    //! Writes several values in one rewrite of the file, after what waits for
    //! it, and tells `done` once they are on disk. The rewrite is made at
    //! once; the disk's part runs on the writer thread while the event loop
    //! goes on, and `done` is told on this thread, in the order of the calls.
    //! A value is as for setValue(). With `expected` (values as for
    //! setValue()), the write is made only if the file, read under the
    //! rewrite's lock, holds them, and only whole: one value refused refuses
    //! every one.
    void setValues(qint64 id, const QVariantMap &values, ValuesDone done,
                   const std::optional<QVariantMap> &expected = std::nullopt);
    void flushAll();
    std::optional<ScriptingFailure> removeCovers(qint64 id);
    //! The track's embedded covers exactly as the file stores them.
    std::variant<EmbeddedArtworkList, ScriptingFailure> covers(qint64 id);
    //! Replaces every cover of the track with these, in order, in one rewrite.
    //! With `expected`, only if the file, read under the rewrite's lock,
    //! holds those covers, in order; otherwise nothing is written and
    //! `found`, when given, names the covers it holds.
    std::optional<ScriptingFailure> setCovers(qint64 id, const EmbeddedArtworkList &covers,
                                              const std::optional<CoverFingerprintList> &expected = std::nullopt,
                                              std::optional<CoverFingerprintList> *found = nullptr);

    //! The ID that a file at `relativePath` gets when nothing else has it.
    static qint64 idForRelativePath(const QString &relativePath);

Q_SIGNALS:
    //! Tracks `first` to `last` of tracks() are coming, at its end.
    void tracksAboutToBeAdded(int first, int last);
    void tracksAdded(int first, int last);
    //! A scan found files gone: their tracks are leaving tracks(), which is reordered.
    void tracksAboutToBeRemoved();
    void tracksRemoved(const QList<qint64> &ids);
    void trackChanged(int index);
    void selectionChanged();

private:
    struct PendingWrite
    {
        QString code;
        QVariant value;
        WriteDone done;
    };

    //! A rewrite on its way to the disk.
    struct Commit
    {
        qint64 id = 0;
        std::shared_ptr<TrackFile::Rewrite> rewrite;
        QFuture<std::optional<ScriptingFailure>> result;
        WriteDone done;
    };

    //! Finishes the commits that reached the disk, in order.
    void completeCommits();
    //! Waits until the track's rewrites are on disk, and finishes them.
    void settle(qint64 id);
    void settleAll();
    //! Waits until the first `count` commits are on disk, and finishes them.
    void settleFirst(qsizetype count);
    std::optional<ScriptingFailure> checkWritable(const Track &track) const;
    //! Whether the file, as a rewrite read it under its lock, still holds
    //! what a conditional write expects.
    using Condition = std::function<bool(const TrackFile::Rewrite &rewrite)>;
    //! With `holds`, only if it says yes; else nothing is written (and nothing failed).
    std::optional<ScriptingFailure> write(qint64 id, const TrackFile::Edit &edit, const Condition &holds = {});
    //! Takes what a rewrite of the track's file put in it, for every track of that file.
    void setWritten(int index, const TrackFile::Contents &contents);
    //! Takes the scan's reads into the tracks.
    void takeReads();
    //! m_indexes and m_idsByFile from m_tracks.
    void reindex();

    QString m_folder;
    QList<Track> m_tracks;
    QHash<qint64, int> m_indexes;
    //! Tracks by their files' canonical paths: a link's track and its target's share one.
    QMultiHash<QString, qint64> m_idsByFile;
    //! Tracks by their absolute paths as listed, read or not.
    QHash<QString, qint64> m_idsByPath;
    std::unique_ptr<FolderScan> m_scan;
    //! By the index of the scan's entry.
    QList<qint64> m_scanIds;
    QStringList m_scanPaths;
    //! The tracks listed whose files the scan has not read yet, with their entries' indexes.
    QHash<qint64, qsizetype> m_unread;
    QList<qint64> m_selection;
    //! Measured with bench-save: 0.2 ms takes a whole track's writes in about
    //! four tracks of five; with no wait at all only one in three.
    static constexpr qint64 QuietNanoseconds = 200'000;

    TrackFileWriter m_diskWriter;
    std::deque<Commit> m_commits;
    QHash<qint64, QList<PendingWrite>> m_pending;
    QTimer m_flushTimer;
    QElapsedTimer m_sinceLastWrite;
};
