#include "AudioFileTags.h"

#include <QFile>

#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

namespace AudioFileTags {

namespace {

QString first(const TagLib::PropertyMap &properties, const char *key)
{
    const auto it = properties.find(key);
    if (it == properties.end() || it->second.isEmpty())
        return {};
    return QString::fromStdWString(it->second.front().toWString());
}

//! "3/12" gives 3 and, as the total, 12; formats that keep the total apart
//! name it under one of \a totalKeys.
std::pair<int, int> numberAndTotal(const TagLib::PropertyMap &properties, const char *key,
                                   std::initializer_list<const char *> totalKeys)
{
    const QStringList parts = first(properties, key).split(u'/');
    int total = parts.size() > 1 ? parts.at(1).trimmed().toInt() : 0;
    for (const char *totalKey : totalKeys) {
        if (total == 0)
            total = first(properties, totalKey).toInt();
    }
    return {parts.at(0).trimmed().toInt(), total};
}

}

QVariantMap read(const QString &path)
{
    const TagLib::FileRef file(QFile::encodeName(path).constData());
    if (file.isNull())
        return {};
    const TagLib::PropertyMap properties = file.file()->properties();
    const auto [trackNumber, trackCount] = numberAndTotal(properties, "TRACKNUMBER", {"TRACKTOTAL", "TOTALTRACKS"});
    const auto [discNumber, discCount] = numberAndTotal(properties, "DISCNUMBER", {"DISCTOTAL", "TOTALDISCS"});
    return {
        {"name", first(properties, "TITLE")},
        {"artist", first(properties, "ARTIST")},
        {"album", first(properties, "ALBUM")},
        {"albumArtist", first(properties, "ALBUMARTIST")},
        {"composer", first(properties, "COMPOSER")},
        {"genre", first(properties, "GENRE")},
        {"comment", first(properties, "COMMENT")},
        {"sortName", first(properties, "TITLESORT")},
        {"sortArtist", first(properties, "ARTISTSORT")},
        {"sortAlbum", first(properties, "ALBUMSORT")},
        {"sortAlbumArtist", first(properties, "ALBUMARTISTSORT")},
        {"sortComposer", first(properties, "COMPOSERSORT")},
        {"year", first(properties, "DATE").left(4).toInt()},
        {"trackNumber", trackNumber},
        {"trackCount", trackCount},
        {"discNumber", discNumber},
        {"discCount", discCount},
    };
}

int pictureCount(const QString &path)
{
    const TagLib::FileRef ref(QFile::encodeName(path).constData());
    if (ref.isNull())
        return -1;
    TagLib::File *file = ref.file();
    if (auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(file))
        return mpeg->hasID3v2Tag() ? int(mpeg->ID3v2Tag()->frameList("APIC").size()) : 0;
    if (auto *mp4 = dynamic_cast<TagLib::MP4::File *>(file)) {
        const TagLib::MP4::Tag *tag = mp4->tag();
        return tag && tag->contains("covr") ? int(tag->item("covr").toCoverArtList().size()) : 0;
    }
    if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(file)) {
        const int comments = flac->hasXiphComment() ? int(flac->xiphComment()->pictureList().size()) : 0;
        return int(flac->pictureList().size()) + comments;
    }
    if (auto *vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File *>(file))
        return int(vorbis->tag()->pictureList().size());
    if (auto *opus = dynamic_cast<TagLib::Ogg::Opus::File *>(file))
        return int(opus->tag()->pictureList().size());
    return -1;
}

}
