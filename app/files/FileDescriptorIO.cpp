/*
 * Loops over the system's read and write calls, each round going on where the last one stopped; a
 * length of 0 makes no call and gives 0.
 */
#include "FileDescriptorIO.h"

#include <cerrno>

#include <unistd.h>

namespace FileDescriptorIO {

int readExactlyAt(int file, char *into, qint64 length, qint64 offset)
{
    while (length > 0) {
        const ssize_t n = ::pread(file, into, size_t(length), offset);
        if (n < 0 && errno == EINTR)
            continue;
        // At the end of the file pread gives 0 and sets no errno, so EIO is given in its place.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        // After 4 of 10 bytes, the next round asks for 6 at offset + 4.
        into += n;
        length -= n;
        offset += n;
    }
    return 0;
}

int writeAll(int file, const char *from, qint64 length)
{
    while (length > 0) {
        const ssize_t n = ::write(file, from, size_t(length));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        from += n;
        length -= n;
    }
    return 0;
}

int writeAllAt(int file, const char *from, qint64 length, qint64 offset)
{
    while (length > 0) {
        const ssize_t n = ::pwrite(file, from, size_t(length), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        from += n;
        length -= n;
        offset += n;
    }
    return 0;
}

} // namespace FileDescriptorIO
