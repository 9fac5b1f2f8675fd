/*
 * Moves a file with Linux system calls and works out where an interrupted move left it.
 * FileMove::move tries a rename that refuses to replace, and turns to copyAcross when the kernel
 * reports two file systems; the finished copy is then placed by that same rename helper. settle
 * relies on nothing but what is on disk, so it can run after a crash. Errno is saved wherever
 * another call could overwrite it before it is used.
 */
#include "FileMove.h"

#include "FileDescriptorIO.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// lstat does not follow links, so a dangling symbolic link still counts as occupying its name.
bool exists(const QByteArray &path)
{
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0;
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

FileMove::Result result(FileMove::Status status, int error = 0)
{
    return {status, error ? systemReason(error) : QString()};
}

//! Puts \a from at \a to within one file system without replacing anything;
//! \a acrossFileSystems is set when the two are on different ones.
FileMove::Result renameWithoutReplacing(const QByteArray &from, const QByteArray &to, bool *acrossFileSystems = nullptr)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return result(FileMove::Status::Moved);
    const int error = errno;
    // EXDEV still ends as Failed further down; move looks at the flag and discards that result.
    if (error == EXDEV && acrossFileSystems)
        *acrossFileSystems = true;
    if (error == EEXIST)
        return result(FileMove::Status::TargetExists);
    // ENOENT also comes when the target's folder is missing, so the source is looked up before it
    // is called gone.
    if (error == ENOENT && !exists(from))
        return result(FileMove::Status::SourceMissing);
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        return result(FileMove::Status::Failed, error);
    // A file system without RENAME_NOREPLACE: a link refuses to replace too.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return result(FileMove::Status::Moved);
    }
    const int linkError = errno;
    if (linkError == EEXIST)
        return result(FileMove::Status::TargetExists);
    // EPERM is how link reports a file system without hard links.
    if (linkError != EPERM && linkError != ENOTSUP)
        return result(FileMove::Status::Failed, linkError);
    // Neither (FAT): only the moment between this look and the rename is open.
    if (exists(to))
        return result(FileMove::Status::TargetExists);
    if (::rename(from.constData(), to.constData()) != 0)
        return result(FileMove::Status::Failed, errno);
    return result(FileMove::Status::Moved);
}

bool copyContents(int in, int out)
{
    for (;;) {
        // Null offsets make the kernel advance both descriptors' own positions. If a later call is
        // refused, the read loop below continues where this one stopped instead of starting over.
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (copied == 0)
            return true;
        if (copied > 0)
            continue;
        if (errno == EINTR)
            continue;
        // These errors mean the kernel cannot copy between this pair of files, so plain reading
        // and writing is tried; others, such as a full disk, end the copy.
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return false;
        break;
    }
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t read = ::read(in, buffer.data(), buffer.size());
        if (read == 0)
            return true;
        if (read < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (FileDescriptorIO::writeAll(out, buffer.data(), read) != 0)
            return false;
    }
}

FileMove::Result copyAcross(const QByteArray &from, const QByteArray &to, const QByteArray &temporary)
{
    // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from waiting for a writer
    // if the path is a FIFO; the fstat check then turns down whatever is not a regular file.
    const int in = ::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return result(errno == ENOENT ? FileMove::Status::SourceMissing : FileMove::Status::Failed, errno);
    struct stat status {};
    if (::fstat(in, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(in);
        return result(FileMove::Status::Failed, EINVAL);
    }
    // An early look that spares a long copy; the rename at the end is what decides.
    if (exists(to)) {
        ::close(in);
        return result(FileMove::Status::TargetExists);
    }
    // A temporary of ours left by a move cut short holds nothing of value.
    ::unlink(temporary.constData());
    // Created readable by the owner alone, so the contents are not exposed before fchmod applies
    // the original's mode.
    const int out = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return result(FileMove::Status::Failed, error);
    }
    bool copied = copyContents(in, out);
    int error = copied ? 0 : errno;
    if (copied) {
        ::fchmod(out, status.st_mode & 07777);
        // Only possible for root; a user's own file keeps its owner anyway.
        [[maybe_unused]] const int owned = ::fchown(out, status.st_uid, status.st_gid);
        // The time it was written makes the copy the same file to Undo.
        const struct timespec times[2] = {status.st_atim, status.st_mtim};
        // The times are set after the last write, which would otherwise change them again; settle
        // needs the modification time equal to the nanosecond. The fsync comes before the rename
        // so that the final name does not appear ahead of its data.
        copied = ::futimens(out, times) == 0 && ::fsync(out) == 0;
        error = copied ? 0 : errno;
    }
    ::close(in);
    // close can report a delayed write error. An earlier failure keeps its own errno.
    if (::close(out) != 0 && copied) {
        copied = false;
        error = errno;
    }
    if (!copied) {
        ::unlink(temporary.constData());
        return result(FileMove::Status::Failed, error);
    }
    const FileMove::Result placed = renameWithoutReplacing(temporary, to);
    if (placed.status != FileMove::Status::Moved) {
        ::unlink(temporary.constData());
        return placed;
    }
    // The copy must be there for good before the original goes.
    FileMove::syncFolder(QFileInfo(QFile::decodeName(to)).path());
    // On failure the file is whole at both places; RenameEngine counts this step among those to
    // take back, and settle recognises the complete copy.
    if (::unlink(from.constData()) != 0)
        return result(FileMove::Status::Failed, errno);
    return result(FileMove::Status::Moved);
}

// An unreadable file counts as different, so settle then keeps both.
bool sameContents(const QByteArray &first, const QByteArray &second)
{
    QFile a(QFile::decodeName(first));
    QFile b(QFile::decodeName(second));
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    while (!a.atEnd()) {
        if (a.read(1 << 20) != b.read(1 << 20))
            return false;
    }
    return true;
}

}

FileMove::Result FileMove::move(const QString &from, const QString &to, const QString &temporary)
{
    const QByteArray source = encoded(from);
    const QByteArray target = encoded(to);
    bool acrossFileSystems = false;
    const Result renamed = renameWithoutReplacing(source, target, &acrossFileSystems);
    if (acrossFileSystems)
        return copyAcross(source, target, encoded(temporary));
    return renamed;
}

// The two paths must differ: equal paths would pass as the same file and the unlink would remove
// it. RenameEngine plans no step from a path to itself.
FileMove::Place FileMove::settle(const QString &from, const QString &to, const QString &temporary)
{
    const QByteArray source = encoded(from);
    const QByteArray target = encoded(to);
    ::unlink(encoded(temporary).constData());
    struct stat sourceStatus {};
    struct stat targetStatus {};
    const bool atSource = ::lstat(source.constData(), &sourceStatus) == 0;
    const bool atTarget = ::lstat(target.constData(), &targetStatus) == 0;
    if (!atSource)
        return atTarget ? Place::AtTarget : Place::Gone;
    if (!atTarget)
        return Place::AtSource;
    // Two names for one inode are what a move by link and unlink leaves when it stops between the
    // two calls; removing the source name keeps the data.
    const bool sameFile = sourceStatus.st_dev == targetStatus.st_dev && sourceStatus.st_ino == targetStatus.st_ino;
    // The cheap comparisons come first, so contents are read only when size and modification time
    // already match.
    const bool completeCopy = S_ISREG(sourceStatus.st_mode) && S_ISREG(targetStatus.st_mode)
        && sourceStatus.st_size == targetStatus.st_size && sourceStatus.st_mtim.tv_sec == targetStatus.st_mtim.tv_sec
        && sourceStatus.st_mtim.tv_nsec == targetStatus.st_mtim.tv_nsec && sameContents(source, target);
    // If the source cannot be removed, the answer is Both even for identical files.
    if ((sameFile || completeCopy) && ::unlink(source.constData()) == 0)
        return Place::AtTarget;
    return Place::Both;
}

std::optional<FileMove::Identity> FileMove::identity(const QString &path)
{
    struct stat status {};
    if (::lstat(encoded(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    return Identity{qint64(status.st_size), qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

// An fsync of the file does not cover its directory entry, hence this one on the folder.
bool FileMove::syncFolder(const QString &folder)
{
    const int descriptor = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}
