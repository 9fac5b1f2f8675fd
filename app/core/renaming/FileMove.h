#pragma once

#include <QString>

#include <optional>

//! Moving one file so that it is never lost, never half there and never put
//! over another file: at every moment it is whole at its old place, its new
//! place, or both (a copy across file systems just before the original is
//! removed), and settle() brings a move cut short to one place.
//!
//! Within a file system a move is one rename(2) that refuses to replace
//! (RENAME_NOREPLACE; link and unlink where the file system lacks it).
//! Across file systems the file is copied to a temporary name beside its
//! new place, synced, renamed into place the same way, its folder synced,
//! and only then the original removed.
class FileMove final
{
public:
    enum class Status { Moved, TargetExists, SourceMissing, Failed };
    struct Result
    {
        Status status = Status::Failed;
        //! The system's reason, for Failed.
        QString reason;
    };
    enum class Place { AtSource, AtTarget, Gone, Both };
    //! What tells a file apart from an edited one: its size and the time it
    //! was last written, which a move keeps.
    struct Identity
    {
        qint64 size = -1;
        qint64 modifiedNanoseconds = 0;
        bool operator==(const Identity &other) const = default;
    };

    //! Moves \a from to \a to, which must not exist; \a temporary is a name
    //! of ours in \a to's folder for a copy across file systems.
    static Result move(const QString &from, const QString &to, const QString &temporary);

    //! Where a move of \a from to \a to that may have been cut short left the
    //! file, after finishing what can be finished: the copy at \a temporary
    //! is removed, and \a from is removed when \a to is the same file or its
    //! complete copy. Both: two different files are there.
    static Place settle(const QString &from, const QString &to, const QString &temporary);

    //! Nothing for what is not a regular file.
    static std::optional<Identity> identity(const QString &path);

    //! So that names made or removed in \a folder survive a crash.
    static bool syncFolder(const QString &folder);
};
