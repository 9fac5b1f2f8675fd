#pragma once

#include "matching/AlbumMatcher.h"
#include "pairing/LibraryTrackDescription.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Album;
class FileLibraryConnection;
class LibraryTrack;
class MediaLibrary;
class StoreClient;
class Track;

//! One run of sorrelby-cli over files: reads them into the in-process
//! library, then groups them into albums and matches each with the store,
//! blocking on local event loops (the program has no window to keep alive).
class LibraryMatch final : public QObject
{
    Q_OBJECT

public:
    //! One file and what the match made of it.
    struct File {
        std::shared_ptr<LibraryTrack> track;
        QString path;
        LibraryTrackDescription description;
        //! Null while unmatched.
        std::shared_ptr<Album> album;
        std::shared_ptr<Track> song;
        //! Why it stays unmatched, in words.
        QString reason;
    };
    //! One album of the files, in the order the files came in.
    struct Group {
        //! Indices into files().
        QList<qsizetype> files;
        AlbumMatcher::Proposal proposal;
    };
    using GroupDone = std::function<void(const Group &group, int index, int count)>;

    LibraryMatch(MediaLibrary &library, FileLibraryConnection &files, StoreClient &store);
    Q_DISABLE_COPY_MOVE(LibraryMatch)

    //! Reads the files and folders (folders with their subfolders). What
    //! could not be read is in unreadable(); false when cancelled.
    bool read(const QStringList &paths);
    //! Matches every album of the files read, telling each as it is done;
    //! false when cancelled between two albums.
    bool match(const GroupDone &groupDone);
    //! Stops at the next album, or the reading at its next file.
    void cancel();

    const QList<File> &files() const { return m_files; }
    const QList<Group> &groups() const { return m_groups; }
    const QStringList &unreadable() const { return m_unreadable; }
    //! True when the store could not be asked for some album.
    bool storeFailed() const { return m_storeFailed; }

private:
    MediaLibrary &m_library;
    FileLibraryConnection &m_connection;
    AlbumMatcher m_matcher;
    QList<File> m_files;
    QList<Group> m_groups;
    QStringList m_unreadable;
    bool m_storeFailed = false;
    bool m_cancelled = false;
    std::shared_ptr<class Progress> m_reading;
};
