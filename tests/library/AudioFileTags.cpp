#include "AudioFileTags.h"

#include <QFile>

#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/attachedpictureframe.h>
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

std::optional<QList<QByteArray>> pictures(const QString &path)
{
    const TagLib::FileRef ref(QFile::encodeName(path).constData());
    if (ref.isNull())
        return std::nullopt;
    const auto bytes = [](const TagLib::ByteVector &data) { return QByteArray(data.data(), qsizetype(data.size())); };
    QList<QByteArray> found;
    const auto addXiph = [&](const TagLib::List<TagLib::FLAC::Picture *> &list) {
        for (const TagLib::FLAC::Picture *picture : list)
            found.append(bytes(picture->data()));
    };
    TagLib::File *file = ref.file();
    if (auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(file)) {
        if (mpeg->hasID3v2Tag()) {
            for (const TagLib::ID3v2::Frame *frame : mpeg->ID3v2Tag()->frameList("APIC"))
                found.append(bytes(static_cast<const TagLib::ID3v2::AttachedPictureFrame *>(frame)->picture()));
        }
    } else if (auto *mp4 = dynamic_cast<TagLib::MP4::File *>(file)) {
        const TagLib::MP4::Tag *tag = mp4->tag();
        if (tag && tag->contains("covr")) {
            for (const TagLib::MP4::CoverArt &cover : tag->item("covr").toCoverArtList())
                found.append(bytes(cover.data()));
        }
    } else if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(file)) {
        addXiph(flac->pictureList());
        if (flac->hasXiphComment())
            addXiph(flac->xiphComment()->pictureList());
    } else if (auto *vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File *>(file)) {
        addXiph(vorbis->tag()->pictureList());
    } else if (auto *opus = dynamic_cast<TagLib::Ogg::Opus::File *>(file)) {
        addXiph(opus->tag()->pictureList());
    } else {
        return std::nullopt;
    }
    return found;
}

int pictureCount(const QString &path)
{
    const std::optional<QList<QByteArray>> found = pictures(path);
    return found ? int(found->size()) : -1;
}

}
