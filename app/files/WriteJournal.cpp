#include "WriteJournal.h"

#include "FileDescriptorIO.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A record: the magic, the payload's length (8 bytes, big-endian), its
// SHA-256 and the payload. A record cut short by a crash fails its hash: its
// writes had not begun, as a file is only changed once its record is on disk.
constexpr char Magic[8] = {'S', 'B', 'Y', 'W', 'A', 'L', '0', '1'};
constexpr qsizetype HashSize = 32;
constexpr qsizetype HeaderSize = sizeof(Magic) + 8 + HashSize;
const char JournalSuffix[] = ".journal";

QByteArray encode(const QList<WriteJournal::Entry> &entries)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << quint32(entries.size());
    for (const WriteJournal::Entry &entry : entries) {
        out << entry.relativePath << entry.device << entry.inode << entry.lengthBefore << entry.lengthAfter
            << quint32(entry.patches.size());
        for (const WriteJournal::Patch &patch : entry.patches)
            out << patch.offset << patch.before << patch.after;
    }
    QByteArray record(Magic, sizeof(Magic));
    QDataStream header(&record, QIODevice::WriteOnly | QIODevice::Append);
    header << quint64(payload.size());
    record += QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
    return record + payload;
}

//! The entries of every whole record, in order, up to the first that is not.
QList<WriteJournal::Entry> decode(const QByteArray &journal)
{
    QList<WriteJournal::Entry> entries;
    qsizetype at = 0;
    while (journal.size() - at >= HeaderSize && std::memcmp(journal.constData() + at, Magic, sizeof(Magic)) == 0) {
        quint64 length = 0;
        QDataStream(journal.mid(at + sizeof(Magic), 8)) >> length;
        if (length > quint64(journal.size() - at - HeaderSize))
            break;
        const QByteArray payload = journal.mid(at + HeaderSize, qsizetype(length));
        if (QCryptographicHash::hash(payload, QCryptographicHash::Sha256) != journal.mid(at + sizeof(Magic) + 8, HashSize))
            break;
        QDataStream in(payload);
        in.setVersion(QDataStream::Qt_6_4);
        quint32 count = 0;
        in >> count;
        for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            WriteJournal::Entry entry;
            quint32 patches = 0;
            in >> entry.relativePath >> entry.device >> entry.inode >> entry.lengthBefore >> entry.lengthAfter >> patches;
            for (quint32 p = 0; p < patches && in.status() == QDataStream::Ok; ++p) {
                WriteJournal::Patch patch;
                in >> patch.offset >> patch.before >> patch.after;
                entry.patches.append(patch);
            }
            if (in.status() == QDataStream::Ok)
                entries.append(entry);
        }
        at += HeaderSize + qsizetype(length);
    }
    return entries;
}

QByteArray readAt(int file, qint64 offset, qint64 length)
{
    QByteArray bytes(std::max<qint64>(length, 0), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(file, bytes.data() + got, size_t(bytes.size() - got), offset + got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

//! The entry's file, reached from the library folder without following a
//! link; -1 when it is not there.
int openEntryFile(int folder, const QByteArray &relativePath, int access)
{
    QList<QByteArray> names = relativePath.split('/');
    const QByteArray name = names.takeLast();
    int directory = ::dup(folder);
    for (const QByteArray &part : std::as_const(names)) {
        const int next = directory < 0 ? -1 : ::openat(directory, part.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (directory >= 0)
            ::close(directory);
        directory = next;
    }
    if (directory < 0)
        return -1;
    const int file = ::openat(directory, name.constData(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    ::close(directory);
    return file;
}

enum class Replay { Applied, Unchanged, Skipped, Retry };

//! Writes the entry's new bytes again if its file holds, byte for byte,
//! the old or the new ones; a file changed otherwise since is left alone.
Replay replay(int folder, const WriteJournal::Entry &entry)
{
    const int file = openEntryFile(folder, entry.relativePath, O_RDWR);
    if (file < 0)
        return Replay::Skipped;
    const auto done = [file](Replay result) {
        ::close(file);
        return result;
    };
    struct stat status = {};
    if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode) || quint64(status.st_dev) != entry.device
        || quint64(status.st_ino) != entry.inode)
        return done(Replay::Skipped);
    // A writer that still lives holds the file's lock while it writes.
    if (::flock(file, LOCK_EX | LOCK_NB) != 0)
        return done(Replay::Retry);
    const qint64 length = status.st_size;
    if (length < std::min(entry.lengthBefore, entry.lengthAfter) || length > std::max(entry.lengthBefore, entry.lengthAfter))
        return done(Replay::Skipped);
    bool changed = length != entry.lengthAfter;
    for (const WriteJournal::Patch &patch : entry.patches) {
        const QByteArray now = readAt(file, patch.offset, std::min<qint64>(patch.after.size(), length - patch.offset));
        for (qsizetype i = 0; i < now.size(); ++i) {
            if (now.at(i) == patch.after.at(i))
                continue;
            if (i >= patch.before.size() || now.at(i) != patch.before.at(i))
                return done(Replay::Skipped);
            changed = true;
        }
        changed = changed || now.size() < patch.after.size();
    }
    if (!changed)
        return done(Replay::Unchanged);
    for (const WriteJournal::Patch &patch : entry.patches) {
        if (FileDescriptorIO::writeAllAt(file, patch.after.constData(), patch.after.size(), patch.offset) != 0)
            return done(Replay::Retry);
    }
    if (::ftruncate(file, entry.lengthAfter) != 0 || ::fdatasync(file) != 0)
        return done(Replay::Retry);
    return done(Replay::Applied);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

bool WriteJournal::isJournalName(const char *name)
{
    const size_t length = std::strlen(name);
    return length > sizeof(JournalSuffix) - 1
           && std::strcmp(name + length - (sizeof(JournalSuffix) - 1), JournalSuffix) == 0;
}

WriteJournal::WriteJournal(int folder, QByteArray copiesName, int copies, int file, QByteArray name)
    : m_folder(folder)
    , m_copiesName(std::move(copiesName))
    , m_copies(copies)
    , m_file(file)
    , m_name(std::move(name))
{
}

std::variant<std::unique_ptr<WriteJournal>, QString> WriteJournal::create(int folder, const QByteArray &copiesName)
{
    const auto failed = [](int error) {
        return tr("No write-ahead journal can be made in the library folder: %1").arg(systemError(error));
    };
    const int ownFolder = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    const int copies = ::openat(folder, copiesName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (ownFolder < 0 || copies < 0) {
        const int error = errno;
        for (int fd : {ownFolder, copies}) {
            if (fd >= 0)
                ::close(fd);
        }
        return failed(error);
    }
    QByteArray name;
    int file = -1;
    for (int attempt = 0; file < 0 && attempt < 100; ++attempt) {
        name = QByteArray::number(QRandomGenerator::global()->generate64(), 36) + JournalSuffix;
        file = ::openat(copies, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file < 0 && errno != EEXIST)
            break;
    }
    // The journal's name must survive a crash as surely as its entries:
    // the copies folder is flushed, and the library folder that holds it.
    const int parent = copies >= 0 ? ::openat(copies, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    const bool durable = file >= 0 && ::flock(file, LOCK_EX | LOCK_NB) == 0 && ::fsync(file) == 0 && ::fsync(copies) == 0
                         && parent >= 0 && ::fsync(parent) == 0;
    const int error = errno;
    if (parent >= 0)
        ::close(parent);
    auto journal = std::unique_ptr<WriteJournal>(new WriteJournal(ownFolder, copiesName, copies, file, name));
    if (!durable)
        return failed(error);
    return journal;
}

WriteJournal::~WriteJournal()
{
    while (flushOne()) {
    }
    if (m_file >= 0 && !m_kept)
        ::unlinkat(m_copies, m_name.constData(), 0);
    for (int fd : {m_file, m_copies}) {
        if (fd >= 0)
            ::close(fd);
    }
    if (!m_kept)
        ::unlinkat(m_folder, m_copiesName.constData(), AT_REMOVEDIR);
    ::close(m_folder);
}

std::optional<QString> WriteJournal::append(const QList<Entry> &entries)
{
    const QByteArray record = encode(entries);
    int error = FileDescriptorIO::writeAllAt(m_file, record.constData(), record.size(), m_size);
    if (error == 0 && ::fdatasync(m_file) != 0)
        error = errno;
    if (error != 0) {
        // What was written of it fails its hash, and the next record goes over it.
        return tr("The write-ahead journal cannot be written: %1").arg(systemError(error));
    }
    m_size += record.size();
    return std::nullopt;
}

void WriteJournal::noteWritten(const Entry &entry)
{
    m_unflushed.insert({entry.device, entry.inode}, entry.relativePath);
}

bool WriteJournal::flushOne()
{
    if (m_unflushed.isEmpty())
        return false;
    const std::pair<quint64, quint64> identity = m_unflushed.firstKey();
    const QByteArray relativePath = m_unflushed.take(identity);
    // By its path again, as holding every file open could run out of
    // descriptors; a file that went meanwhile was replaced whole, or its
    // entry finds nothing at a replay either.
    // Read-only: a flush is no write, for those who watch the file.
    const int file = openEntryFile(m_folder, relativePath, O_RDONLY);
    struct stat status = {};
    if (file >= 0 && ::fstat(file, &status) == 0 && quint64(status.st_dev) == identity.first
        && quint64(status.st_ino) == identity.second && ::fdatasync(file) != 0)
        m_kept = true;
    if (file >= 0)
        ::close(file);
    // Not flushed: should the old entries come back after a crash, their
    // files hold the new bytes already, and a replay writes nothing.
    if (m_unflushed.isEmpty() && !m_kept && ::ftruncate(m_file, 0) == 0)
        m_size = 0;
    return true;
}

int WriteJournal::recover(int folder, int copies)
{
    int made = 0;
    // Its own descriptor: a duplicate would share (and move) the caller's place in the listing.
    DIR *entries = ::fdopendir(::openat(copies, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!entries)
        return made;
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(entries)) {
        if (isJournalName(entry->d_name))
            names.append(entry->d_name);
    }
    ::closedir(entries);
    for (const QByteArray &name : std::as_const(names)) {
        const int file = ::openat(copies, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (file < 0)
            continue;
        struct stat status = {};
        // A living writer holds its journal's lock.
        if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode) || ::flock(file, LOCK_EX | LOCK_NB) != 0) {
            ::close(file);
            continue;
        }
        bool retry = false;
        for (const Entry &entry : decode(readAt(file, 0, status.st_size))) {
            const Replay result = replay(folder, entry);
            retry = retry || result == Replay::Retry;
            made += result == Replay::Applied ? 1 : 0;
        }
        // A file that its writer still held, or that could not be written,
        // keeps the journal for another start.
        if (!retry)
            ::unlinkat(copies, name.constData(), 0);
        ::close(file);
    }
    return made;
}
