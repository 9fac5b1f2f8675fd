#include "OggFlacFile.h"

#include <taglib/xiphcomment.h>

namespace {

// A FLAC metadata block header: the flag and type in one byte, then a 24-bit length.
constexpr unsigned char LastBlockFlag = 0x80;
constexpr unsigned char BlockTypeMask = 0x7F;
constexpr unsigned char CommentBlockType = 4;
constexpr unsigned int BlockHeaderSize = 4;
// Ogg FLAC puts the comment right after the mapping's first packet.
constexpr unsigned int CommentPacket = 1;

} // namespace

OggFlacFile::OggFlacFile(TagLib::IOStream *stream)
    : TagLib::Ogg::FLAC::File(stream)
{
}

bool OggFlacFile::save()
{
    const TagLib::ByteVector before = packet(CommentPacket);
    const auto flagAndType = before.size() < BlockHeaderSize ? 0 : static_cast<unsigned char>(before[0]);
    if ((flagAndType & BlockTypeMask) != CommentBlockType)
        return TagLib::Ogg::FLAC::File::save();

    const TagLib::ByteVector comment = tag()->render(false);
    TagLib::ByteVector block = TagLib::ByteVector::fromUInt(comment.size());
    block[0] = char(CommentBlockType | (flagAndType & LastBlockFlag));
    block.append(comment);
    setPacket(CommentPacket, block);
    return TagLib::Ogg::File::save();
}
