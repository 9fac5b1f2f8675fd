#pragma once

#include <QList>
#include <QString>

#include <functional>

//! The track files of a folder and its subfolders, as the libraries read
//! them: named like audio files, regular files or links to them, without
//! following links to folders and without the engine's copies folders.
//! Only links are looked at beyond the folders' own entries, so listing
//! costs little and opens nothing (a FIFO or a device cannot make it wait).
struct FolderListing
{
    struct Entry
    {
        QString relativePath; //!< to the folder, with '/'
        bool isLink = false;  //!< a symbolic link, whose target is the file read
    };

    //! Sorted by relative path.
    QList<Entry> entries;
    //! Entries named like audio files that are no files: FIFOs, devices,
    //! sockets, links to them or to nothing; they are never read.
    int notFiles = 0;
    //! Files not named like audio files.
    int otherFiles = 0;
    //! Why part of the folder could not be listed, if it could not.
    QString error;

    //! Stops early, with what it found so far, once \a cancelled says so.
    static FolderListing of(const QString &folder, const std::function<bool()> &cancelled = {});
};
