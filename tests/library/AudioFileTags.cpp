/*
 * Opens an audio file through TagLib's FileRef and turns its tags into plain Qt values. Texts and
 * numbers come from the format-neutral PropertyMap; covers need the concrete file class, so
 * pictures() finds it by dynamic_cast and passes the tag to the helper that knows its picture
 * layout. An unreadable file stays distinct from one without tags: read() gives an empty map
 * instead of one with blank values, pictures() gives nullopt instead of an empty list. No state is
 * kept between calls; each call opens the file again and copies out what it returns.
 */
#include "AudioFileTags.h"

#include <QFile>

#include <taglib/aifffile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/oggfile.h>
#include <taglib/opusfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

namespace AudioFileTags {

namespace {

// A tag may hold several values, and only the front one is used. An absent key gives a null
// QString, which toInt() turns into 0, so callers need no check of their own.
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
    // Splitting an empty string still gives one empty part, so parts.at(0) below is valid even
    // when the tag is absent.
    const QStringList parts = first(properties, key).split(u'/');
    int total = parts.size() > 1 ? parts.at(1).trimmed().toInt() : 0;
    // A total after the slash wins. For a plain "3" the keys are tried in order until one gives a
    // number other than 0.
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

namespace {

// This QByteArray constructor makes a deep copy, so the result outlives the TagLib file it came
// from.
QByteArray bytes(const TagLib::ByteVector &data)
{
    return QByteArray(data.data(), int(data.size()));
}

void addId3v2(QList<Picture> &pictures, const TagLib::ID3v2::Tag *tag)
{
    for (const TagLib::ID3v2::Frame *frame : tag->frameList("APIC")) {
        const auto *picture = static_cast<const TagLib::ID3v2::AttachedPictureFrame *>(frame);
        pictures.append({uint(picture->type()), bytes(picture->picture())});
    }
}

// Serves FLAC's own picture blocks and the pictures in Xiph comments alike, as TagLib hands out
// both as FLAC::Picture.
void addFlac(QList<Picture> &pictures, const TagLib::List<TagLib::FLAC::Picture *> &list)
{
    for (const TagLib::FLAC::Picture *picture : list)
        pictures.append({uint(picture->type()), bytes(picture->data())});
}

// APE tags name a cover's item after its type; the item holds a description, a zero byte and the image.
void addApe(QList<Picture> &pictures, const TagLib::APE::Tag *tag)
{
    // The position in this list is the picture type: "COVER ART (FRONT)" stands at index 3, the
    // front cover's number in Picture.
    static const QByteArrayList types{"COVER ART (OTHER)", "COVER ART (PNG ICON)", "COVER ART (ICON)", "COVER ART (FRONT)",
                                      "COVER ART (BACK)"};
    const TagLib::APE::ItemListMap &items = tag->itemListMap();
    for (auto it = items.begin(); it != items.end(); ++it) {
        const QByteArray key(it->first.toCString());
        if (!key.startsWith("COVER ART ("))
            continue;
        const QByteArray value = bytes(it->second.binaryData());
        // For "a.jpg", a zero byte and the image, indexOf gives 5 and the image starts at 6.
        // Without a zero byte, -1 + 1 is 0 and the whole value is kept.
        pictures.append({uint(types.indexOf(key)), value.mid(value.indexOf('\0') + 1)});
    }
}

}

std::optional<QList<Picture>> pictures(const QString &path)
{
    const TagLib::FileRef ref(QFile::encodeName(path).constData());
    if (ref.isNull())
        return std::nullopt;
    TagLib::File *file = ref.file();
    QList<Picture> pictures;
    if (auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(file)) {
        if (mpeg->hasID3v2Tag())
            addId3v2(pictures, mpeg->ID3v2Tag());
    } else if (auto *aiff = dynamic_cast<TagLib::RIFF::AIFF::File *>(file)) {
        addId3v2(pictures, aiff->tag());
    } else if (auto *wav = dynamic_cast<TagLib::RIFF::WAV::File *>(file)) {
        addId3v2(pictures, wav->ID3v2Tag());
    } else if (auto *mp4 = dynamic_cast<TagLib::MP4::File *>(file)) {
        const TagLib::MP4::Tag *tag = mp4->tag();
        if (tag && tag->contains("covr")) {
            for (const TagLib::MP4::CoverArt &cover : tag->item("covr").toCoverArtList())
                pictures.append({3, bytes(cover.data())});
        }
    } else if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(file)) {
        // Picture blocks come first, then the pictures in the Xiph comment; a cover stored in both
        // places is listed twice.
        addFlac(pictures, flac->pictureList());
        if (flac->hasXiphComment())
            addFlac(pictures, flac->xiphComment()->pictureList());
    } else if (auto *ogg = dynamic_cast<TagLib::Ogg::File *>(file)) {
        // Ogg::File is the common base of the Vorbis and Opus files, and its tag() returns the
        // general Tag type, hence the second cast.
        if (auto *comment = dynamic_cast<TagLib::Ogg::XiphComment *>(ogg->tag()))
            addFlac(pictures, comment->pictureList());
    } else if (auto *wavPack = dynamic_cast<TagLib::WavPack::File *>(file)) {
        if (wavPack->hasAPETag())
            addApe(pictures, wavPack->APETag());
    } else if (auto *asf = dynamic_cast<TagLib::ASF::File *>(file)) {
        for (const TagLib::ASF::Attribute &attribute : asf->tag()->attribute("WM/Picture")) {
            const TagLib::ASF::Picture picture = attribute.toPicture();
            pictures.append({uint(picture.type()), bytes(picture.picture())});
        }
    } else {
        // A format with no branch here counts as unreadable, so pictureCount() gives -1 for it and
        // not 0.
        return std::nullopt;
    }
    return pictures;
}

int pictureCount(const QString &path)
{
    const std::optional<QList<Picture>> found = pictures(path);
    return found ? int(found->size()) : -1;
}

}
