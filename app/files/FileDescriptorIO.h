#pragma once

#include <QtGlobal>

//! Whole reads and writes on a file descriptor, retried after a signal and
//! after a short count. Each gives 0 or the errno.
namespace FileDescriptorIO {

//! Reads exactly `length` bytes at `offset`; EIO when the file ends first.
int readExactlyAt(int file, char *into, qint64 length, qint64 offset);
//! Writes all `length` bytes at the descriptor's position.
int writeAll(int file, const char *from, qint64 length);
//! Writes all `length` bytes at `offset`, leaving the position alone.
int writeAllAt(int file, const char *from, qint64 length, qint64 offset);

} // namespace FileDescriptorIO
