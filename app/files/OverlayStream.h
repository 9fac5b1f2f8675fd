#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <taglib/tiostream.h>

#include <optional>
#include <vector>

//! A TagLib stream over an open file that reads the file only where TagLib
//! asks and keeps what TagLib writes as an overlay: a save touches nothing
//! on disk, and afterwards the changed ranges are known without the audio
//! having been read or copied.
class OverlayStream final : public TagLib::IOStream
{
public:
    //! `file`: a descriptor open for reading, not owned, which must stay
    //! open and unchanged while the stream is used; `length`: its size.
    OverlayStream(int file, qint64 length, QByteArray name);
    //! The same contents with a position of their own, read-only: for
    //! reading back what a save made.
    OverlayStream(const OverlayStream &other);
    ~OverlayStream() override;
    OverlayStream &operator=(const OverlayStream &) = delete;

    TagLib::FileName name() const override;
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector &data) override;
    void insert(const TagLib::ByteVector &data, unsigned long start = 0, unsigned long replace = 0) override;
    void removeBlock(unsigned long start = 0, unsigned long length = 0) override;
    bool readOnly() const override { return m_readOnly; }
    bool isOpen() const override { return true; }
    void seek(long offset, Position position = Beginning) override;
    long tell() const override;
    long length() override;
    void truncate(long length) override;

    //! Whether reading failed at some point (TagLib then saw fewer bytes).
    bool hasReadError() const { return m_readError; }
    qint64 originalLength() const { return m_originalLength; }
    qint64 currentLength() const;

    struct Range
    {
        qint64 offset = 0;
        QByteArray bytes;
    };
    //! Whether every byte kept from the file stays at its offset, so that
    //! writing changedRanges() and setting the new length makes the new
    //! contents: the tag fitted where it was.
    bool keepsFileInPlace() const;
    //! What the overlay holds, in order, adjacent pieces joined.
    QList<Range> changedRanges() const;
    //! Writes the whole new contents to `target` at its current position:
    //! 0, or the errno of what failed.
    int writeTo(int target) const;
    //! The file's own bytes (not the overlay's); nothing when they cannot be read.
    std::optional<QByteArray> readOriginal(qint64 offset, qint64 length) const;

private:
    //! A stretch of the contents: from the file (`source` ≥ 0) or written.
    struct Piece
    {
        qint64 length = 0;
        qint64 source = -1;
        QByteArray bytes;
    };

    //! Replaces [start, start + length) with `data`, zeros filling any gap past the end.
    void replace(qint64 start, qint64 length, const QByteArray &data);
    //! The index of the piece that starts at `offset`, splitting one if needed.
    size_t splitAt(qint64 offset);
    //! Reads the file's bytes through m_window: 0, or the errno.
    int readFile(char *into, qint64 length, qint64 offset);

    int m_file = -1;
    QByteArray m_name;
    qint64 m_originalLength = 0;
    std::vector<Piece> m_pieces;
    qint64 m_position = 0;
    bool m_readOnly = false;
    bool m_readError = false;
    //! The file's bytes from m_windowOffset, read at once for the small reads
    //! that follow: TagLib reads a tag a few bytes at a time.
    QByteArray m_window;
    qint64 m_windowOffset = 0;
};
