#pragma once

#include "FolderListing.h"
#include "TrackFile.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

//! Reads the track files of a music folder on the global thread pool's
//! threads while the thread that made it goes on: the reads reach that
//! thread as they are done (readsReady(), takeReads()). A file wanted before
//! its turn is read at once, on the calling thread and the pool's together
//! (readNow()). Every file is read once, by whichever thread takes it first.
class FolderScan final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderScan)

public:
    using Entry = FolderListing::Entry;

    struct Read
    {
        //! Into the entries.
        qsizetype index = 0;
        TrackFile::Contents contents;
        //! Why the file could not be read, if it could not.
        QString error;
        //! The file read: the entry's absolute path, or where its link leads
        //! (empty for a broken link).
        QString file;
        //! How many writes noteWritten() had counted when the read began.
        quint64 writesBefore = 0;
    };

    //! `folder`: absolute and canonical, as the entries are relative to it.
    FolderScan(const QString &folder, const QList<Entry> &entries, QObject *parent = nullptr);
    //! Stops the pool's reads and waits for those under way; reads not
    //! taken are dropped.
    ~FolderScan() override;

    //! Returns once each of these entries has been read, reading those that
    //! no thread has begun yet; their reads are then among takeReads().
    void readNow(const QList<qsizetype> &indexes);
    //! The reads done since the last call.
    QList<Read> takeReads();
    //! A write has changed `file` (a path as Read::file gives it): a read of
    //! it that began before is done again before takeReads() gives it.
    void noteWritten(const QString &file);

Q_SIGNALS:
    //! Reads are waiting for takeReads(); sent once until they are taken.
    void readsReady();

private:
    struct State;

    std::shared_ptr<State> m_state;
    QList<QFuture<void>> m_workers;
    //! The files written during the scan, with the count of writes after each one's last.
    QHash<QString, quint64> m_written;
};
