#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Audio files of real size for the benchmarks and the kill test: four
// minutes of pink noise (which compresses as music does) with a 500 × 500
// cover, made once with ffmpeg and kept in the cache folder.
namespace RealSizeFiles {

struct Format
{
    const char *key;      //!< in figures' names: "mp3"
    const char *fileName; //!< in the cache folder
    QStringList codec;    //!< ffmpeg's arguments for the audio and the layout
};

//! MP3 at 128 kbit/s (ID3v2.3), FLAC, and MP4 (AAC at 128 kbit/s, its index after the audio).
const QList<Format> &formats();
//! MP4 with its index before the audio, as a stream or an iTunes file has
//! it: a tag that outgrows its room there moves the audio.
const Format &mp4IndexFirst();

//! The file of \a format, made if it is not in the cache yet (under a name
//! of its own until it is whole, so that a run cut short keeps nothing);
//! empty on failure, with why in \a error.
QString path(const Format &format, QString *error);

} // namespace RealSizeFiles
