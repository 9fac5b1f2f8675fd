/*
 * Presents an open file as an editable stream by keeping its contents as an ordered list of
 * pieces, each a stretch of the file or bytes held in memory. Reads walk the pieces and fetch file
 * stretches through a cached window. Writes, inserts, removals and truncations end in replace(),
 * which cuts the list at splitAt() boundaries and leaves the file alone. A piece does not store
 * its own offset: that is the sum of the lengths before it. After the edits, keepsFileInPlace()
 * and changedRanges() describe a patch to the same file, while writeTo() produces the whole result
 * elsewhere.
 */
#include "OverlayStream.h"

#include "FileDescriptorIO.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

OverlayStream::OverlayStream(int file, qint64 length, QByteArray name)
    : m_file(file)
    , m_name(std::move(name))
    , m_originalLength(length)
{
    // An empty file starts without a piece, which keeps the rule that no piece has length 0.
    if (length > 0)
        m_pieces.push_back({length, 0, {}});
}

// Starts at position 0 with an empty window and no read error of its own. The piece list is
// copied, so later edits to `other` do not show here, but the descriptor is shared and must
// outlive both.
OverlayStream::OverlayStream(const OverlayStream &other)
    : TagLib::IOStream()
    , m_file(other.m_file)
    , m_name(other.m_name)
    , m_originalLength(other.m_originalLength)
    , m_pieces(other.m_pieces)
    , m_readOnly(true)
{
}

OverlayStream::~OverlayStream() = default;

TagLib::FileName OverlayStream::name() const
{
    return m_name.constData();
}

qint64 OverlayStream::currentLength() const
{
    qint64 total = 0;
    for (const Piece &piece : m_pieces)
        total += piece.length;
    return total;
}

TagLib::ByteVector OverlayStream::readBlock(unsigned long length)
{
    const qint64 end = std::min(currentLength(), m_position + qint64(length));
    if (end <= m_position)
        return {};
    TagLib::ByteVector block(static_cast<unsigned int>(end - m_position), '\0');
    char *into = block.data();
    qint64 pieceStart = 0;
    // Copies the overlap of each piece with the range asked for: with pieces of 100 and 20 bytes,
    // a read of 30 at position 90 takes 10 from the first and 20 from the second.
    for (const Piece &piece : m_pieces) {
        const qint64 pieceEnd = pieceStart + piece.length;
        const qint64 from = std::max(pieceStart, m_position);
        const qint64 to = std::min(pieceEnd, end);
        if (from < to) {
            char *at = into + (from - m_position);
            if (piece.source >= 0) {
                // The block keeps its full size after a failure, so only hasReadError() tells that
                // these bytes cannot be relied on.
                if (readFile(at, to - from, piece.source + (from - pieceStart)) != 0)
                    m_readError = true;
            } else {
                std::copy_n(piece.bytes.constData() + (from - pieceStart), to - from, at);
            }
        }
        pieceStart = pieceEnd;
        if (pieceStart >= end)
            break;
    }
    m_position = end;
    return block;
}

int OverlayStream::readFile(char *into, qint64 length, qint64 offset)
{
    // A file of the demo library is read in one call, and reading its tags
    // took a quarter less time than with a call per TagLib read.
    constexpr qint64 WindowBytes = 64 * 1024;
    constexpr qint64 PageBytes = 4096;
    // An empty window misses for every read of at least one byte, so the first read fills it.
    if (offset < m_windowOffset || offset + length > m_windowOffset + m_window.size()) {
        const qint64 start = offset / PageBytes * PageBytes;
        const qint64 size = std::min(WindowBytes, m_originalLength - start);
        // A stretch that the window cannot hold is read directly and leaves the window as it was:
        // 65,000 bytes at offset 5,000 end at 70,000, past a window of 4,096 to 69,632.
        if (offset + length > start + size)
            return FileDescriptorIO::readExactlyAt(m_file, into, length, offset);
        m_window.resize(size);
        if (const int error = FileDescriptorIO::readExactlyAt(m_file, m_window.data(), size, start)) {
            // A partly filled buffer must not answer the next read.
            m_window.clear();
            return error;
        }
        m_windowOffset = start;
    }
    std::copy_n(m_window.constData() + (offset - m_windowOffset), length, into);
    return 0;
}

void OverlayStream::writeBlock(const TagLib::ByteVector &data)
{
    if (m_readOnly)
        return;
    const qint64 size = data.size();
    // Overwrites what lies ahead and appends the rest: 20 bytes written at position 90 of 100
    // replace 10 and make the length 110. Past the end the clamp gives 0, and replace() fills the
    // gap.
    replace(m_position, std::clamp<qint64>(currentLength() - m_position, 0, size), QByteArray(data.data(), size));
    m_position += size;
}

void OverlayStream::insert(const TagLib::ByteVector &data, unsigned long start, unsigned long replaced)
{
    if (m_readOnly)
        return;
    replace(qint64(start), qint64(replaced), QByteArray(data.data(), data.size()));
    m_position = qint64(start) + data.size();
}

void OverlayStream::removeBlock(unsigned long start, unsigned long length)
{
    if (!m_readOnly)
        replace(qint64(start), qint64(length), {});
}

void OverlayStream::seek(long offset, Position position)
{
    qint64 base = 0;
    if (position == Current)
        base = m_position;
    else if (position == End)
        base = currentLength();
    // A position before the start becomes 0, while one past the end is kept: reads there return
    // nothing.
    m_position = std::max<qint64>(0, base + offset);
}

long OverlayStream::tell() const
{
    return long(m_position);
}

long OverlayStream::length()
{
    return long(currentLength());
}

// Also lengthens: the added bytes are zeros held in memory.
void OverlayStream::truncate(long length)
{
    if (m_readOnly)
        return;
    const qint64 total = currentLength();
    if (length < total)
        replace(length, total - length, {});
    else if (length > total)
        replace(total, 0, QByteArray(length - total, '\0'));
}

// Cutting a 100-byte file piece at 30 leaves {30, source 0} and {70, source 30} and returns 1. An
// offset at or past the end returns the number of pieces, which is where an append goes.
size_t OverlayStream::splitAt(qint64 offset)
{
    qint64 pieceStart = 0;
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        if (pieceStart == offset)
            return i;
        Piece &piece = m_pieces[i];
        if (offset < pieceStart + piece.length) {
            const qint64 head = offset - pieceStart;
            Piece tail{piece.length - head, piece.source >= 0 ? piece.source + head : -1,
                       piece.source >= 0 ? QByteArray() : piece.bytes.mid(head)};
            piece.length = head;
            if (piece.source < 0)
                piece.bytes.truncate(head);
            m_pieces.insert(m_pieces.begin() + qsizetype(i) + 1, std::move(tail));
            return i + 1;
        }
        pieceStart += piece.length;
    }
    return m_pieces.size();
}

void OverlayStream::replace(qint64 start, qint64 length, const QByteArray &data)
{
    const qint64 total = currentLength();
    // The gap becomes a piece of zeros, after which `start` is the end and nothing is left to
    // replace.
    if (start > total) {
        m_pieces.push_back({start - total, -1, QByteArray(start - total, '\0')});
        length = 0;
    }
    length = std::min(length, std::max<qint64>(0, currentLength() - start));
    const size_t first = splitAt(start);
    // The second cut is never before the first, so it cannot shift the index in `first`.
    const size_t last = splitAt(start + length);
    m_pieces.erase(m_pieces.begin() + qsizetype(first), m_pieces.begin() + qsizetype(last));
    if (!data.isEmpty())
        m_pieces.insert(m_pieces.begin() + qsizetype(first), Piece{data.size(), -1, data});
}

bool OverlayStream::keepsFileInPlace() const
{
    // Compares each file piece's source with its offset in the new contents. One byte inserted at
    // the front moves source 0 to offset 1 and gives false; a same-size overwrite or a shortened
    // end gives true.
    qint64 offset = 0;
    for (const Piece &piece : m_pieces) {
        if (piece.source >= 0 && piece.source != offset)
            return false;
        offset += piece.length;
    }
    return true;
}

QList<OverlayStream::Range> OverlayStream::changedRanges() const
{
    QList<Range> ranges;
    qint64 offset = 0;
    for (const Piece &piece : m_pieces) {
        if (piece.source < 0) {
            // Two written pieces at 10 to 14 and 14 to 20 become one range of 10 bytes at offset
            // 10.
            if (!ranges.isEmpty() && ranges.last().offset + ranges.last().bytes.size() == offset)
                ranges.last().bytes += piece.bytes;
            else
                ranges.append({offset, piece.bytes});
        }
        offset += piece.length;
    }
    return ranges;
}

int OverlayStream::writeTo(int target) const
{
    constexpr qint64 ChunkSize = 1 << 20;
    QByteArray chunk;
    for (const Piece &piece : m_pieces) {
        if (piece.source < 0) {
            if (const int error = FileDescriptorIO::writeAll(target, piece.bytes.constData(), piece.length))
                return error;
            continue;
        }
        // The kernel copies the file's own stretches without passing them through here.
        loff_t from = piece.source;
        qint64 left = piece.length;
        while (left > 0) {
            // The call advances `from` by what it copied and, given no target offset, uses and
            // moves the target's own position, so it mixes with writeAll().
            const ssize_t n = ::copy_file_range(m_file, &from, target, nullptr, size_t(left), 0);
            if (n > 0) {
                left -= n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // Nothing copied while bytes are still due means the file ended early. The errors
            // listed here only say that this kind of copy is unavailable; others end the write.
            if (n == 0 || (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP))
                return n == 0 ? EIO : errno;
            // No copy in the kernel between these two: through a buffer then.
            chunk.resize(std::min(left, ChunkSize));
            if (const int error = FileDescriptorIO::readExactlyAt(m_file, chunk.data(), chunk.size(), from))
                return error;
            if (const int error = FileDescriptorIO::writeAll(target, chunk.constData(), chunk.size()))
                return error;
            // The buffered read does not move `from`, so it is advanced by hand before the kernel
            // copy is tried again for the rest.
            from += chunk.size();
            left -= chunk.size();
        }
    }
    return 0;
}

std::optional<QByteArray> OverlayStream::readOriginal(qint64 offset, qint64 length) const
{
    QByteArray bytes(length, Qt::Uninitialized);
    if (FileDescriptorIO::readExactlyAt(m_file, bytes.data(), length, offset) != 0)
        return std::nullopt;
    return bytes;
}
