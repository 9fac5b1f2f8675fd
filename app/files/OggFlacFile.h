#pragma once

#include <taglib/oggflacfile.h>

//! An Ogg FLAC file whose comment block keeps its "last metadata block" flag.
//! TagLib writes the comment without the flag; where the comment was the last
//! block (as ffmpeg writes it) TagLib then looks past it for more and cannot
//! read the file it wrote.
class OggFlacFile final : public TagLib::Ogg::FLAC::File
{
public:
    explicit OggFlacFile(TagLib::IOStream *stream);

    bool save() override;
};
