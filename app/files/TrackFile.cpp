#include "TrackFile.h"

#include "FileDescriptorIO.h"
#include "OggFlacFile.h"
#include "OverlayStream.h"
#include "PropertyCodes.h"
#include "StoredForm.h"
#include "WriteJournal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QtEndian>

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apefooter.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace {

using TagLib::PropertyMap;
using TagLib::String;
using TagLib::StringList;

String toTagLib(const QString &text)
{
    return String(text.toUtf8().toStdString(), String::UTF8);
}

QString fromTagLib(const String &text)
{
    return QString::fromUtf8(text.toCString(true));
}

// The same PropertyMap keys work for every format: TagLib maps them onto
// ID3v2 frames, MP4 atoms and Xiph comment fields (see README.md).
const QHash<QString, String> &textKeys()
{
    using namespace PropertyCodes;
    static const QHash<QString, String> keys{
        {Name, "TITLE"},
        {Artist, "ARTIST"},
        {Album, "ALBUM"},
        {AlbumArtist, "ALBUMARTIST"},
        {Composer, "COMPOSER"},
        {Genre, "GENRE"},
        {Comment, "COMMENT"},
        {SortName, "TITLESORT"},
        {SortArtist, "ARTISTSORT"},
        {SortAlbum, "ALBUMSORT"},
        {SortAlbumArtist, "ALBUMARTISTSORT"},
        {SortComposer, "COMPOSERSORT"},
    };
    return keys;
}

const String DateKey = "DATE";

struct NumberPair
{
    int number = 0;
    int count = 0;
};

struct PairKeys
{
    String number;
    String total;
    String legacyTotal; //!< read, and removed on write
};

const PairKeys TrackKeys{"TRACKNUMBER", "TRACKTOTAL", "TOTALTRACKS"};
const PairKeys DiscKeys{"DISCNUMBER", "DISCTOTAL", "TOTALDISCS"};

// "07", "7/12", "2005-03-01": the leading digits, 0 when there are none.
int leadingNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d{1,9})"));
    const QRegularExpressionMatch match = digits.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString firstValue(const PropertyMap &properties, const String &key)
{
    const auto it = properties.find(key);
    return it == properties.end() || it->second.isEmpty() ? QString() : fromTagLib(it->second.front());
}

NumberPair readPair(const PropertyMap &properties, const PairKeys &keys)
{
    const QString combined = firstValue(properties, keys.number);
    NumberPair pair{leadingNumber(combined), 0};
    const qsizetype slash = combined.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        pair.count = leadingNumber(combined.mid(slash + 1));
    for (const String &key : {keys.total, keys.legacyTotal}) {
        const QString total = firstValue(properties, key);
        if (!total.isEmpty()) {
            pair.count = leadingNumber(total);
            break;
        }
    }
    return pair;
}

// ID3v2 and MP4 keep number and count together ("n/m", "0/m" for a count
// alone); Xiph comments keep them in two fields.
void writePair(PropertyMap &properties, const PairKeys &keys, const NumberPair &pair, bool separateTotal)
{
    properties.erase(keys.number);
    properties.erase(keys.total);
    properties.erase(keys.legacyTotal);
    if (separateTotal) {
        if (pair.number > 0)
            properties.replace(keys.number, StringList(String::number(pair.number)));
        if (pair.count > 0)
            properties.replace(keys.total, StringList(String::number(pair.count)));
    } else if (pair.number > 0 || pair.count > 0) {
        QString text = QString::number(pair.number);
        if (pair.count > 0)
            text += QLatin1Char('/') + QString::number(pair.count);
        properties.replace(keys.number, StringList(toTagLib(text)));
    }
}

// TagLib accepts some files with no audio in them (an MP3 is searched for a
// frame); a sample rate shows that audio was found.
bool isAudio(const TagLib::File *file)
{
    return file && file->isValid() && file->audioProperties() && file->audioProperties()->sampleRate() > 0;
}

template<typename File>
File *as(TagLib::File *file)
{
    return static_cast<File *>(file);
}

QByteArray fromByteVector(const TagLib::ByteVector &bytes)
{
    return QByteArray(bytes.data(), int(bytes.size()));
}

TagLib::ByteVector toByteVector(const QByteArray &bytes)
{
    return TagLib::ByteVector(bytes.constData(), static_cast<unsigned int>(bytes.size()));
}

//! Whether a list of covers carries their pictures: counting them needs no
//! copy of bytes that can be hundreds of kilobytes each.
enum class CoverBytes { Copied, Skipped };

QByteArray coverBytes(const TagLib::ByteVector &bytes, CoverBytes kept)
{
    return kept == CoverBytes::Copied ? fromByteVector(bytes) : QByteArray();
}

// The keys that hold a property in every format: a number's count may also
// stand in a field of its own, under either name.
QStringList storageKeys(const QString &code)
{
    using namespace PropertyCodes;
    const auto keysOf = [](const PairKeys &keys) {
        return QStringList{fromTagLib(keys.number), fromTagLib(keys.total), fromTagLib(keys.legacyTotal)};
    };
    if (code == Year)
        return {fromTagLib(DateKey)};
    if (code == TrackNumber || code == TrackCount)
        return keysOf(TrackKeys);
    if (code == DiscNumber || code == DiscCount)
        return keysOf(DiscKeys);
    return {fromTagLib(textKeys().value(code))};
}

QStringList storageKeys(const QStringList &codes)
{
    QStringList keys;
    for (const QString &code : codes) {
        for (const QString &key : storageKeys(code)) {
            if (!keys.contains(key))
                keys.append(key);
        }
    }
    return keys;
}

const QStringList &allStorageKeys()
{
    static const QStringList keys = storageKeys(PropertyCodes::allCodes());
    return keys;
}

// A frame that keyOf() names: a text, a user text or a comment.
StoredForm::Frame storedFrame(const TagLib::ID3v2::Frame *frame)
{
    const auto texts = [](const StringList &list, bool skipFirst) {
        QStringList result;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (!skipFirst || it != list.begin())
                result.append(fromTagLib(*it));
        }
        return result;
    };
    const QByteArray id = fromByteVector(frame->frameID());
    if (const auto *comment = dynamic_cast<const TagLib::ID3v2::CommentsFrame *>(frame))
        return StoredForm::Frame{id, quint8(comment->textEncoding()), fromByteVector(comment->language()),
                                 fromTagLib(comment->description()), {fromTagLib(comment->text())}};
    // Its first field is its description.
    if (const auto *user = dynamic_cast<const TagLib::ID3v2::UserTextIdentificationFrame *>(frame))
        return StoredForm::Frame{id, quint8(user->textEncoding()), {}, fromTagLib(user->description()), texts(user->fieldList(), true)};
    const auto *text = static_cast<const TagLib::ID3v2::TextIdentificationFrame *>(frame);
    return StoredForm::Frame{id, quint8(text->textEncoding()), {}, {}, texts(text->fieldList(), false)};
}

// TagLib's names of frames' properties, which it keeps to its frames.
struct FrameKeys final : TagLib::ID3v2::Frame
{
    using Frame::frameIDToKey;
    using Frame::txxxToKey;
};

// The property key TagLib reads the frame as, as its asProperties() does;
// empty for the frames that carry none of ours (lyrics, pictures, links,
// people, ...).
QString keyOf(const TagLib::ID3v2::Frame *frame)
{
    if (const auto *comment = dynamic_cast<const TagLib::ID3v2::CommentsFrame *>(frame)) {
        const String description = comment->description().upper();
        return description.isEmpty() || description == "COMMENT" ? QStringLiteral("COMMENT")
                                                                  : QStringLiteral("COMMENT:") + fromTagLib(description);
    }
    if (const auto *user = dynamic_cast<const TagLib::ID3v2::UserTextIdentificationFrame *>(frame))
        return fromTagLib(FrameKeys::txxxToKey(user->description()));
    const TagLib::ByteVector id = frame->frameID();
    if (dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame *>(frame) && id != "TIPL" && id != "TMCL")
        return fromTagLib(FrameKeys::frameIDToKey(id));
    return {};
}

void removeFramesOf(TagLib::ID3v2::Tag *tag, const QStringList &keys)
{
    // Not a copy of the tag's frame list: a copy shares its deleting of the frames.
    std::vector<TagLib::ID3v2::Frame *> carrying;
    for (TagLib::ID3v2::Frame *frame : tag->frameList()) {
        const QString key = keyOf(frame);
        if (!key.isEmpty() && keys.contains(key))
            carrying.push_back(frame);
    }
    for (TagLib::ID3v2::Frame *frame : carrying)
        tag->removeFrame(frame);
}

StoredForm id3v2StoredForm(const TagLib::ID3v2::Tag *tag)
{
    StoredForm form;
    if (!tag)
        return form;
    form.version = tag->header()->majorVersion() < 4 ? 3 : 4;
    // As a write renders them: ID3v2.3 has neither UTF-8 nor UTF-16 without a byte order mark.
    const auto written = [&form](quint8 encoding) {
        return form.version < 4 && (encoding == String::UTF8 || encoding == String::UTF16BE) ? quint8(String::UTF16) : encoding;
    };
    for (const TagLib::ID3v2::Frame *frame : tag->frameList()) {
        const QString key = keyOf(frame);
        if (!allStorageKeys().contains(key))
            continue;
        StoredForm::Frame stored = storedFrame(frame);
        stored.encoding = written(stored.encoding);
        form.frames[key].append(stored);
    }
    return form;
}

TagLib::ID3v2::Frame *id3v2Frame(const StoredForm::Frame &stored)
{
    const auto encoding = String::Type(stored.encoding);
    StringList texts;
    for (const QString &text : stored.texts)
        texts.append(toTagLib(text));
    if (stored.id == "COMM") {
        auto *comment = new TagLib::ID3v2::CommentsFrame(encoding);
        comment->setLanguage(toByteVector(stored.language));
        comment->setDescription(toTagLib(stored.description));
        comment->setText(texts.isEmpty() ? String() : texts.front());
        return comment;
    }
    if (stored.id == "TXXX") {
        auto *user = new TagLib::ID3v2::UserTextIdentificationFrame(encoding);
        user->setDescription(toTagLib(stored.description));
        user->setText(texts);
        return user;
    }
    auto *text = new TagLib::ID3v2::TextIdentificationFrame(toByteVector(stored.id), encoding);
    text->setText(texts);
    return text;
}

// Puts back the frames of each key of `form` as they were, and the tag's version.
void writeStoredForm(TagLib::ID3v2::Tag *tag, const StoredForm &form)
{
    removeFramesOf(tag, form.frames.keys());
    for (const QList<StoredForm::Frame> &stored : form.frames) {
        for (const StoredForm::Frame &frame : stored)
            tag->addFrame(id3v2Frame(frame));
    }
    if (form.version != 0)
        tag->header()->setMajorVersion(uint(form.version));
}

// TagLib's own setProperties() drops every frame whose properties differ
// from the map's, and makes the frames of a key anew: two comments or two
// lyrics in different languages become one, and the frames of unchanged
// keys lose their encodings. Only the frames of the keys that change are
// made anew here; the rest stay as they are.
PropertyMap setId3v2Properties(TagLib::ID3v2::Tag *tag, const PropertyMap &properties)
{
    const PropertyMap before = tag->properties();
    QStringList changed;
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        if (!before.contains(it->first) || before[it->first] != it->second)
            changed.append(fromTagLib(it->first));
    }
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!properties.contains(it->first))
            changed.append(fromTagLib(it->first));
    }
    // Keys of another tag of the file (an APE tag's, when the ID3v2 tag is
    // new): TagLib knows which frames take them.
    if (!std::all_of(changed.cbegin(), changed.cend(), [](const QString &key) { return allStorageKeys().contains(key); }))
        return tag->setProperties(properties);
    removeFramesOf(tag, changed);
    for (const QString &key : std::as_const(changed)) {
        const auto values = properties.find(toTagLib(key));
        if (values != properties.end() && !values->second.isEmpty())
            tag->addFrame(TagLib::ID3v2::Frame::createTextualFrame(values->first, values->second));
    }
    return PropertyMap();
}

// The ID3v2 version that a write keeps: readers tell 2.3 from 2.4 (some
// read only 2.3). TagLib writes 2.3 and 2.4; a 2.2 tag becomes 2.3, which
// every reader of 2.2 reads too, and a file without one gets 2.4.
TagLib::ID3v2::Version id3v2Version(const TagLib::ID3v2::Tag *tag)
{
    return tag && tag->header()->majorVersion() < 4 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4;
}

// Covers by the kind of tag that holds them; the formats below combine these.

EmbeddedArtworkList id3v2Covers(const TagLib::ID3v2::Tag *tag, CoverBytes bytes)
{
    EmbeddedArtworkList covers;
    if (!tag)
        return covers;
    for (const TagLib::ID3v2::Frame *frame : tag->frameList("APIC")) {
        if (const auto *picture = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame *>(frame))
            covers.append({fromTagLib(picture->mimeType()), fromTagLib(picture->description()), uint(picture->type()),
                           coverBytes(picture->picture(), bytes)});
    }
    return covers;
}

void removeId3v2Covers(TagLib::ID3v2::Tag *tag)
{
    if (tag)
        tag->removeFrames("APIC");
}

bool addId3v2Cover(TagLib::ID3v2::Tag *tag, const EmbeddedArtwork &cover)
{
    auto *frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setMimeType(toTagLib(cover.mimeType));
    frame->setDescription(toTagLib(cover.description));
    frame->setType(TagLib::ID3v2::AttachedPictureFrame::Type(cover.pictureType));
    frame->setPicture(toByteVector(cover.data));
    tag->addFrame(frame);
    return true;
}

// ID3v2 keeps the tag's size in 28 bits.
std::optional<QString> id3v2Limit(const TagLib::ID3v2::Tag *tag)
{
    constexpr unsigned int TagLimit = 0x0FFFFFFF;
    if (tag && tag->render(id3v2Version(tag)).size() > TagLimit + TagLib::ID3v2::Header::size())
        return TrackFile::tr("An ID3v2 tag holds at most %1 bytes (256 MiB), all its frames together.").arg(TagLimit);
    return std::nullopt;
}

EmbeddedArtwork fromPicture(const TagLib::FLAC::Picture &picture, CoverBytes bytes)
{
    return {fromTagLib(picture.mimeType()), fromTagLib(picture.description()), uint(picture.type()),
            coverBytes(picture.data(), bytes)};
}

TagLib::FLAC::Picture *toPicture(const EmbeddedArtwork &cover)
{
    auto *picture = new TagLib::FLAC::Picture;
    picture->setType(TagLib::FLAC::Picture::Type(cover.pictureType));
    picture->setMimeType(toTagLib(cover.mimeType));
    picture->setDescription(toTagLib(cover.description));
    picture->setData(toByteVector(cover.data));
    return picture;
}

EmbeddedArtworkList xiphCovers(TagLib::Ogg::XiphComment *comment, CoverBytes bytes)
{
    EmbeddedArtworkList covers;
    if (comment) {
        for (const TagLib::FLAC::Picture *picture : comment->pictureList())
            covers.append(fromPicture(*picture, bytes));
    }
    return covers;
}

void removeXiphCovers(TagLib::Ogg::XiphComment *comment)
{
    if (comment)
        comment->removeAllPictures();
}

bool addXiphCover(TagLib::Ogg::XiphComment *comment, const EmbeddedArtwork &cover)
{
    comment->addPicture(toPicture(cover));
    return true;
}

// FLAC keeps a metadata block's length in 24 bits; TagLib would cut a longer
// one short and leave a file that no longer decodes. Ogg FLAC keeps its
// comment, covers included, in such a block too.
constexpr unsigned int FlacBlockLimit = 0xFFFFFF;

std::optional<QString> flacCommentLimit(TagLib::Ogg::XiphComment *comment)
{
    if (comment && comment->render(false).size() > FlacBlockLimit)
        return TrackFile::tr("A FLAC file's comment block holds at most %1 bytes (16 MiB), all its fields together.")
            .arg(FlacBlockLimit);
    return std::nullopt;
}

std::optional<QString> flacLimit(TagLib::File *file)
{
    auto *flac = as<TagLib::FLAC::File>(file);
    if (std::optional<QString> exceeded = flacCommentLimit(flac->xiphComment(true)))
        return exceeded;
    for (const TagLib::FLAC::Picture *picture : flac->pictureList()) {
        if (picture->render().size() > FlacBlockLimit)
            return TrackFile::tr("A FLAC file's cover holds at most %1 bytes (16 MiB).").arg(FlacBlockLimit);
    }
    return std::nullopt;
}

QString mp4MimeType(TagLib::MP4::CoverArt::Format format)
{
    switch (format) {
    case TagLib::MP4::CoverArt::PNG:
        return QStringLiteral("image/png");
    case TagLib::MP4::CoverArt::BMP:
        return QStringLiteral("image/bmp");
    case TagLib::MP4::CoverArt::GIF:
        return QStringLiteral("image/gif");
    case TagLib::MP4::CoverArt::JPEG:
        return QStringLiteral("image/jpeg");
    case TagLib::MP4::CoverArt::Unknown:
        break;
    }
    return QString();
}

TagLib::MP4::CoverArt::Format mp4Format(const QString &mimeType)
{
    if (mimeType == QLatin1String("image/png"))
        return TagLib::MP4::CoverArt::PNG;
    if (mimeType == QLatin1String("image/bmp"))
        return TagLib::MP4::CoverArt::BMP;
    if (mimeType == QLatin1String("image/gif"))
        return TagLib::MP4::CoverArt::GIF;
    if (mimeType == QLatin1String("image/jpeg") || mimeType == QLatin1String("image/jpg"))
        return TagLib::MP4::CoverArt::JPEG;
    return TagLib::MP4::CoverArt::Unknown;
}

// MP4 keeps neither a description nor a picture type: its covers read as front covers.
EmbeddedArtworkList mp4Covers(TagLib::File *file, CoverBytes bytes)
{
    EmbeddedArtworkList covers;
    TagLib::MP4::Tag *tag = as<TagLib::MP4::File>(file)->tag();
    if (tag->contains("covr")) {
        for (const TagLib::MP4::CoverArt &art : tag->item("covr").toCoverArtList())
            covers.append({mp4MimeType(art.format()), QString(), 3, coverBytes(art.data(), bytes)});
    }
    return covers;
}

bool addMp4Cover(TagLib::File *file, const EmbeddedArtwork &cover)
{
    TagLib::MP4::Tag *tag = as<TagLib::MP4::File>(file)->tag();
    TagLib::MP4::CoverArtList covers;
    if (tag->contains("covr"))
        covers = tag->item("covr").toCoverArtList();
    covers.append(TagLib::MP4::CoverArt(mp4Format(cover.mimeType), toByteVector(cover.data)));
    tag->setItem("covr", TagLib::MP4::Item(covers));
    return true;
}

// APE tags keep a cover as a binary item named for its picture type, holding
// the description, a zero byte and the image; there is one item per type,
// the items read in the order of their names, and no MIME type.
const std::array<const char *, 21> &apeCoverKeys()
{
    static const std::array<const char *, 21> keys{
        "COVER ART (OTHER)", "COVER ART (PNG ICON)", "COVER ART (ICON)", "COVER ART (FRONT)",
        "COVER ART (BACK)", "COVER ART (LEAFLET)", "COVER ART (MEDIA)", "COVER ART (LEAD ARTIST)",
        "COVER ART (ARTIST)", "COVER ART (CONDUCTOR)", "COVER ART (BAND)", "COVER ART (COMPOSER)",
        "COVER ART (LYRICIST)", "COVER ART (RECORDING LOCATION)", "COVER ART (DURING RECORDING)",
        "COVER ART (DURING PERFORMANCE)", "COVER ART (VIDEO CAPTURE)", "COVER ART (FISH)",
        "COVER ART (ILLUSTRATION)", "COVER ART (BAND LOGOTYPE)", "COVER ART (PUBLISHER LOGOTYPE)",
    };
    return keys;
}

QString imageMimeType(const TagLib::ByteVector &image)
{
    if (image.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("image/jpeg");
    if (image.startsWith(TagLib::ByteVector("\x89PNG\r\n\x1A\n", 8)))
        return QStringLiteral("image/png");
    if (image.startsWith("GIF8"))
        return QStringLiteral("image/gif");
    if (image.startsWith("BM"))
        return QStringLiteral("image/bmp");
    return QString();
}

EmbeddedArtworkList apeCovers(const TagLib::APE::Tag *tag, CoverBytes bytes)
{
    EmbeddedArtworkList covers;
    if (!tag)
        return covers;
    const TagLib::APE::ItemListMap &items = tag->itemListMap();
    for (auto it = items.begin(); it != items.end(); ++it) {
        const auto *key = std::find(apeCoverKeys().begin(), apeCoverKeys().end(), it->first.upper());
        if (key == apeCoverKeys().end() || it->second.type() != TagLib::APE::Item::Binary)
            continue;
        const TagLib::ByteVector value = it->second.binaryData();
        const int end = value.find('\0');
        const TagLib::ByteVector image = end < 0 ? value : value.mid(static_cast<unsigned int>(end) + 1);
        covers.append({imageMimeType(image), end < 0 ? QString() : QString::fromUtf8(fromByteVector(value.mid(0, static_cast<unsigned int>(end)))),
                       uint(key - apeCoverKeys().begin()), coverBytes(image, bytes)});
    }
    return covers;
}

void removeApeCovers(TagLib::APE::Tag *tag)
{
    if (!tag)
        return;
    for (const char *key : apeCoverKeys())
        tag->removeItem(key);
}

bool addApeCover(TagLib::APE::Tag *tag, const EmbeddedArtwork &cover)
{
    if (cover.pictureType >= apeCoverKeys().size() || tag->itemListMap().contains(apeCoverKeys()[cover.pictureType]))
        return false;
    const char *key = apeCoverKeys()[cover.pictureType];
    tag->setItem(key, TagLib::APE::Item(key, toByteVector(cover.description.toUtf8() + '\0' + cover.data), true));
    return true;
}

const TagLib::String AsfPictureKey = "WM/Picture";

EmbeddedArtworkList asfCovers(TagLib::File *file, CoverBytes bytes)
{
    EmbeddedArtworkList covers;
    for (const TagLib::ASF::Attribute &attribute : as<TagLib::ASF::File>(file)->tag()->attribute(AsfPictureKey)) {
        const TagLib::ASF::Picture picture = attribute.toPicture();
        if (picture.isValid())
            covers.append({fromTagLib(picture.mimeType()), fromTagLib(picture.description()), uint(picture.type()),
                           coverBytes(picture.picture(), bytes)});
    }
    return covers;
}

bool addAsfCover(TagLib::File *file, const EmbeddedArtwork &cover)
{
    TagLib::ASF::Picture picture;
    picture.setMimeType(toTagLib(cover.mimeType));
    picture.setDescription(toTagLib(cover.description));
    picture.setType(TagLib::ASF::Picture::Type(cover.pictureType));
    picture.setPicture(toByteVector(cover.data));
    as<TagLib::ASF::File>(file)->tag()->addAttribute(AsfPictureKey, TagLib::ASF::Attribute(picture));
    return true;
}

// ASF has an attribute for a composer's sort name that TagLib's property
// names do not reach.
const TagLib::String ComposerSortKey = "COMPOSERSORT";
const TagLib::String AsfComposerSortKey = "WM/ComposerSortOrder";

PropertyMap asfProperties(TagLib::File *file)
{
    PropertyMap properties = file->properties();
    const TagLib::ASF::AttributeList sortNames = as<TagLib::ASF::File>(file)->tag()->attribute(AsfComposerSortKey);
    if (!sortNames.isEmpty())
        properties.replace(ComposerSortKey, StringList(sortNames.front().toString()));
    return properties;
}

PropertyMap setAsfProperties(TagLib::File *file, PropertyMap properties)
{
    TagLib::ASF::Tag *tag = as<TagLib::ASF::File>(file)->tag();
    const auto sortName = properties.find(ComposerSortKey);
    if (sortName == properties.end() || sortName->second.isEmpty()) {
        tag->removeItem(AsfComposerSortKey);
    } else {
        tag->setAttribute(AsfComposerSortKey, TagLib::ASF::Attribute(sortName->second.front()));
    }
    properties.erase(ComposerSortKey);
    return file->setProperties(properties);
}

// Only the tag kinds the file already has, plus ID3v2; nothing is copied
// between them beyond what setProperties() already did.
bool saveMpeg(TagLib::File *file)
{
    auto *mpeg = as<TagLib::MPEG::File>(file);
    int tags = TagLib::MPEG::File::ID3v2;
    if (mpeg->hasID3v1Tag())
        tags |= TagLib::MPEG::File::ID3v1;
    if (mpeg->hasAPETag())
        tags |= TagLib::MPEG::File::APE;
    return mpeg->save(tags, TagLib::File::StripNone, id3v2Version(mpeg->ID3v2Tag()), TagLib::File::DoNotDuplicate);
}

bool saveWav(TagLib::File *file)
{
    auto *wav = as<TagLib::RIFF::WAV::File>(file);
    const auto tags = wav->hasInfoTag() ? TagLib::RIFF::WAV::File::AllTags : TagLib::RIFF::WAV::File::ID3v2;
    return wav->save(tags, TagLib::File::StripNone, id3v2Version(wav->hasID3v2Tag() ? wav->ID3v2Tag() : nullptr));
}

bool saveFile(TagLib::File *file)
{
    return file->save();
}

std::optional<QString> withinLimits(TagLib::File *)
{
    return std::nullopt;
}

// The ID3v2 tag that some FLAC files start with is no tag of ours, but TagLib
// renders it again as 2.4 on every save: its bytes as they were go back in.
unsigned int flacLeadingId3v2Size(TagLib::File *file, const QByteArray &leadingBytes)
{
    auto *flac = as<TagLib::FLAC::File>(file);
    return flac->hasID3v2Tag() && leadingBytes.startsWith("ID3") ? flac->ID3v2Tag()->header()->completeTagSize() : 0;
}

} // namespace

//! What the library does with one format: everything that differs between
//! formats is here, so that a format is one entry of formats().
struct TrackFile::Format
{
    const char *name;
    //! Lower case. Formats that share a suffix are told apart by their contents.
    QStringList suffixes;
    //! The types a file manager gives these files, for the desktop entry.
    QStringList mimeTypes;
    std::unique_ptr<TagLib::File> (*open)(TagLib::IOStream *stream);
    EmbeddedArtworkList (*covers)(TagLib::File *file, CoverBytes bytes);
    void (*removeCovers)(TagLib::File *file);
    //! False when the tags cannot hold the cover beside the others.
    bool (*addCover)(TagLib::File *file, const EmbeddedArtwork &cover);
    //! Why the tags as they are now cannot be written, nothing when they can.
    std::optional<QString> (*exceededLimit)(TagLib::File *file) = withinLimits;
    bool (*save)(TagLib::File *file) = saveFile;
    //! Xiph comments keep a number and its count in two fields, the others as "n/m".
    bool separateTotals = false;
    PropertyMap (*properties)(TagLib::File *file) = [](TagLib::File *file) { return file->properties(); };
    //! Gives back what the tags did not take.
    PropertyMap (*setProperties)(TagLib::File *file, PropertyMap properties) =
        [](TagLib::File *file, PropertyMap properties) { return file->setProperties(properties); };
    //! The bytes a leading tag that is not ours takes, kept as they are;
    //! `leadingBytes`: the file's first bytes.
    unsigned int (*foreignLeadingTagSize)(TagLib::File *file, const QByteArray &leadingBytes) = nullptr;
    //! The ID3v2 tag that holds the properties, made if `create`; null for
    //! a format that keeps them elsewhere, and without `create` for a file without one.
    TagLib::ID3v2::Tag *(*id3v2Tag)(TagLib::File *file, bool create) = nullptr;
};

namespace {

using Format = TrackFile::Format;

template<typename File>
TagLib::Ogg::XiphComment *oggComment(TagLib::File *file)
{
    return as<File>(file)->tag();
}

template<typename File>
Format xiphFormat(const char *name, QStringList suffixes, QStringList mimeTypes)
{
    return Format{
        .name = name,
        .suffixes = suffixes,
        .mimeTypes = mimeTypes,
        .open = [](TagLib::IOStream *stream) -> std::unique_ptr<TagLib::File> { return std::make_unique<File>(stream); },
        .covers = [](TagLib::File *file, CoverBytes bytes) { return xiphCovers(oggComment<File>(file), bytes); },
        .removeCovers = [](TagLib::File *file) { removeXiphCovers(oggComment<File>(file)); },
        .addCover = [](TagLib::File *file, const EmbeddedArtwork &cover) { return addXiphCover(oggComment<File>(file), cover); },
        .separateTotals = true,
    };
}

template<typename File>
TagLib::APE::Tag *apeTag(TagLib::File *file, bool create = false)
{
    return as<File>(file)->APETag(create);
}

// ffmpeg reads no APE tag over 16 MiB (its items and footer: the header is
// not counted), and so none of its covers: measured with WavPack, a cover
// of 16,776,900 bytes beside a few texts is read, one of 16,777,000 is not.
constexpr qsizetype ApeTagLimit = 16 * 1024 * 1024;

std::optional<QString> apeTagLimit(const TagLib::APE::Tag *tag)
{
    if (tag && qsizetype(tag->render().size()) - qsizetype(TagLib::APE::Footer::size()) > ApeTagLimit)
        return TrackFile::tr("An APE tag holds at most %1 bytes (16 MiB), all its items together, as ffmpeg reads no larger one.")
            .arg(ApeTagLimit);
    return std::nullopt;
}

template<typename File>
Format apeFormat(const char *name, QStringList suffixes, QStringList mimeTypes)
{
    return Format{
        .name = name,
        .suffixes = suffixes,
        .mimeTypes = mimeTypes,
        .open = [](TagLib::IOStream *stream) -> std::unique_ptr<TagLib::File> { return std::make_unique<File>(stream); },
        .covers = [](TagLib::File *file, CoverBytes bytes) { return apeCovers(apeTag<File>(file), bytes); },
        .removeCovers = [](TagLib::File *file) { removeApeCovers(apeTag<File>(file)); },
        .addCover = [](TagLib::File *file, const EmbeddedArtwork &cover) { return addApeCover(apeTag<File>(file, true), cover); },
        .exceededLimit = [](TagLib::File *file) { return apeTagLimit(apeTag<File>(file)); },
    };
}

template<typename File>
TagLib::ID3v2::Tag *riffId3v2Tag(TagLib::File *file);
template<>
TagLib::ID3v2::Tag *riffId3v2Tag<TagLib::RIFF::AIFF::File>(TagLib::File *file)
{
    return as<TagLib::RIFF::AIFF::File>(file)->tag();
}
template<>
TagLib::ID3v2::Tag *riffId3v2Tag<TagLib::RIFF::WAV::File>(TagLib::File *file)
{
    return as<TagLib::RIFF::WAV::File>(file)->ID3v2Tag();
}

template<typename File>
Format riffFormat(const char *name, const QStringList &suffixes, const QStringList &mimeTypes,
                  bool (*save)(TagLib::File *file))
{
    return Format{
        .name = name,
        .suffixes = suffixes,
        .mimeTypes = mimeTypes,
        .open = [](TagLib::IOStream *stream) -> std::unique_ptr<TagLib::File> { return std::make_unique<File>(stream); },
        .covers = [](TagLib::File *file, CoverBytes bytes) { return id3v2Covers(riffId3v2Tag<File>(file), bytes); },
        .removeCovers = [](TagLib::File *file) { removeId3v2Covers(riffId3v2Tag<File>(file)); },
        .addCover = [](TagLib::File *file, const EmbeddedArtwork &cover) { return addId3v2Cover(riffId3v2Tag<File>(file), cover); },
        .exceededLimit = [](TagLib::File *file) { return id3v2Limit(riffId3v2Tag<File>(file)); },
        .save = save,
        .setProperties = [](TagLib::File *file, PropertyMap properties) {
            // As TagLib's own: a WAV file's INFO chunk takes them too.
            if constexpr (std::is_same_v<File, TagLib::RIFF::WAV::File>)
                as<File>(file)->InfoTag()->setProperties(properties);
            return setId3v2Properties(riffId3v2Tag<File>(file), properties);
        },
        .id3v2Tag = [](TagLib::File *file, bool create) {
            return create || as<File>(file)->hasID3v2Tag() ? riffId3v2Tag<File>(file) : nullptr;
        },
    };
}

TagLib::ID3v2::Tag *mpegId3v2Tag(TagLib::File *file)
{
    auto *mpeg = as<TagLib::MPEG::File>(file);
    return mpeg->hasID3v2Tag() ? mpeg->ID3v2Tag() : nullptr;
}

// Tried in this order for a suffix that several formats share.
const QList<Format> &formats()
{
    static const QList<Format> table{
        {
            .name = "MP3",
            .suffixes = {"mp3"},
            .mimeTypes = {"audio/mpeg"},
            .open = [](TagLib::IOStream *stream) -> std::unique_ptr<TagLib::File> {
                return std::make_unique<TagLib::MPEG::File>(stream, TagLib::ID3v2::FrameFactory::instance());
            },
            .covers = [](TagLib::File *file, CoverBytes bytes) { return id3v2Covers(mpegId3v2Tag(file), bytes); },
            .removeCovers = [](TagLib::File *file) { removeId3v2Covers(mpegId3v2Tag(file)); },
            .addCover = [](TagLib::File *file, const EmbeddedArtwork &cover) {
                return addId3v2Cover(as<TagLib::MPEG::File>(file)->ID3v2Tag(true), cover);
            },
            .exceededLimit = [](TagLib::File *file) { return id3v2Limit(as<TagLib::MPEG::File>(file)->ID3v2Tag(true)); },
            .save = saveMpeg,
            .setProperties = [](TagLib::File *file, PropertyMap properties) {
                auto *mpeg = as<TagLib::MPEG::File>(file);
                // As TagLib's own: an ID3v1 tag takes them too, when there is one.
                if (mpeg->ID3v1Tag())
                    mpeg->ID3v1Tag()->setProperties(properties);
                return setId3v2Properties(mpeg->ID3v2Tag(true), properties);
            },
            .id3v2Tag = [](TagLib::File *file, bool create) {
                return create ? as<TagLib::MPEG::File>(file)->ID3v2Tag(true) : mpegId3v2Tag(file);
            },
        },
        {
            .name = "MP4",
            .suffixes = {"m4a", "mp4"},
            .mimeTypes = {"audio/mp4", "audio/x-m4a"},
            .open = [](TagLib::IOStream *stream) -> std::unique_ptr<TagLib::File> {
                return std::make_unique<TagLib::MP4::File>(stream);
            },
            .covers = mp4Covers,
            .removeCovers = [](TagLib::File *file) { as<TagLib::MP4::File>(file)->tag()->removeItem("covr"); },
            .addCover = addMp4Cover,
        },
        {
            .name = "FLAC",
            .suffixes = {"flac"},
            .mimeTypes = {"audio/flac", "audio/x-flac"},
            .open = [](TagLib::IOStream *stream) -> std::unique_ptr<TagLib::File> {
                return std::make_unique<TagLib::FLAC::File>(stream, TagLib::ID3v2::FrameFactory::instance());
            },
            .covers = [](TagLib::File *file, CoverBytes bytes) {
                auto *flac = as<TagLib::FLAC::File>(file);
                EmbeddedArtworkList covers;
                for (const TagLib::FLAC::Picture *picture : flac->pictureList())
                    covers.append(fromPicture(*picture, bytes));
                return covers + xiphCovers(flac->hasXiphComment() ? flac->xiphComment() : nullptr, bytes);
            },
            .removeCovers = [](TagLib::File *file) {
                auto *flac = as<TagLib::FLAC::File>(file);
                flac->removePictures();
                removeXiphCovers(flac->hasXiphComment() ? flac->xiphComment() : nullptr);
            },
            .addCover = [](TagLib::File *file, const EmbeddedArtwork &cover) {
                as<TagLib::FLAC::File>(file)->addPicture(toPicture(cover));
                return true;
            },
            .exceededLimit = flacLimit,
            .separateTotals = true,
            .foreignLeadingTagSize = flacLeadingId3v2Size,
        },
        xiphFormat<TagLib::Ogg::Vorbis::File>("Ogg Vorbis", {"ogg", "oga"}, {"audio/ogg", "audio/x-vorbis+ogg"}),
        [] {
            Format oggFlac = xiphFormat<OggFlacFile>("Ogg FLAC", {"oga", "ogg"}, {"audio/x-flac+ogg"});
            oggFlac.exceededLimit = [](TagLib::File *file) { return flacCommentLimit(oggComment<OggFlacFile>(file)); };
            return oggFlac;
        }(),
        xiphFormat<TagLib::Ogg::Speex::File>("Speex", {"spx", "oga", "ogg"}, {"audio/x-speex", "audio/x-speex+ogg"}),
        xiphFormat<TagLib::Ogg::Opus::File>("Opus", {"opus", "ogg", "oga"}, {"audio/x-opus+ogg"}),
        riffFormat<TagLib::RIFF::AIFF::File>("AIFF", {"aiff", "aif", "aifc"}, {"audio/x-aiff", "audio/x-aifc"}, [](TagLib::File *file) {
            auto *aiff = as<TagLib::RIFF::AIFF::File>(file);
            return aiff->save(id3v2Version(aiff->hasID3v2Tag() ? aiff->tag() : nullptr));
        }),
        riffFormat<TagLib::RIFF::WAV::File>("WAV", {"wav"}, {"audio/x-wav", "audio/vnd.wave"}, saveWav),
        apeFormat<TagLib::WavPack::File>("WavPack", {"wv"}, {"audio/x-wavpack"}),
        apeFormat<TagLib::APE::File>("Monkey's Audio", {"ape"}, {"audio/x-ape"}),
        apeFormat<TagLib::MPC::File>("Musepack", {"mpc", "mp+", "mpp"}, {"audio/x-musepack"}),
        {
            .name = "ASF",
            .suffixes = {"wma", "asf"},
            .mimeTypes = {"audio/x-ms-wma"},
            .open = [](TagLib::IOStream *stream) -> std::unique_ptr<TagLib::File> {
                return std::make_unique<TagLib::ASF::File>(stream);
            },
            .covers = asfCovers,
            .removeCovers = [](TagLib::File *file) { as<TagLib::ASF::File>(file)->tag()->removeItem(AsfPictureKey); },
            .addCover = addAsfCover,
            .properties = asfProperties,
            .setProperties = setAsfProperties,
        },
    };
    return table;
}

// Writes only the codes in `values`; everything else in the tags is kept.
// Returns false when TagLib could not take one of the values.
bool applyValues(TagLib::File *file, const Format &format, const QVariantMap &values)
{
    using namespace PropertyCodes;
    PropertyMap properties = format.properties(file);
    NumberPair track = readPair(properties, TrackKeys);
    NumberPair disc = readPair(properties, DiscKeys);
    bool tracksChanged = false;
    bool discsChanged = false;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString &code = it.key();
        if (isText(code)) {
            const QString text = it.value().toString();
            const String &key = textKeys().value(code);
            if (text.isEmpty())
                properties.erase(key);
            else
                properties.replace(key, StringList(toTagLib(text)));
            continue;
        }
        const int number = it.value().toInt();
        if (code == Year) {
            // A full date stays as it is while its year is unchanged.
            if (number <= 0)
                properties.erase(DateKey);
            else if (leadingNumber(firstValue(properties, DateKey)) != number)
                properties.replace(DateKey, StringList(String::number(number)));
        } else if (code == TrackNumber || code == TrackCount) {
            (code == TrackNumber ? track.number : track.count) = number;
            tracksChanged = true;
        } else {
            (code == DiscNumber ? disc.number : disc.count) = number;
            discsChanged = true;
        }
    }
    if (tracksChanged)
        writePair(properties, TrackKeys, track, format.separateTotals);
    if (discsChanged)
        writePair(properties, DiscKeys, disc, format.separateTotals);

    const PropertyMap rejected = format.setProperties(file, properties);
    for (auto it = rejected.begin(); it != rejected.end(); ++it) {
        if (properties.contains(it->first))
            return false;
    }
    return true;
}

// Puts a leading tag that is not ours back in front as it was read.
void keepLeadingTag(OverlayStream &saved, const QByteArray &originalTag)
{
    if (originalTag.isEmpty())
        return;
    // TagLib leaves out a tag that has no frames left.
    saved.seek(0);
    const TagLib::ByteVector start = saved.readBlock(TagLib::ID3v2::Header::size());
    const unsigned int rendered = start.startsWith(TagLib::ID3v2::Header::fileIdentifier())
                                      ? TagLib::ID3v2::Header(start).completeTagSize()
                                      : 0;
    saved.insert(TagLib::ByteVector(originalTag.constData(), static_cast<unsigned int>(originalTag.size())), 0, rendered);
}

TrackFile::Contents contentsOf(TagLib::File *file, const Format &format)
{
    using namespace PropertyCodes;
    TrackFile::Contents contents;
    const PropertyMap properties = format.properties(file);
    for (auto it = textKeys().cbegin(); it != textKeys().cend(); ++it) {
        const auto found = properties.find(it.value());
        contents.values.insert(it.key(), found == properties.end() ? QString() : fromTagLib(found->second.toString("; ")));
    }
    const NumberPair track = readPair(properties, TrackKeys);
    const NumberPair disc = readPair(properties, DiscKeys);
    contents.values.insert(Year, leadingNumber(firstValue(properties, DateKey)));
    contents.values.insert(TrackNumber, track.number);
    contents.values.insert(TrackCount, track.count);
    contents.values.insert(DiscNumber, disc.number);
    contents.values.insert(DiscCount, disc.count);
    contents.coverCount = int(format.covers(file, CoverBytes::Skipped).size());
    if (format.id3v2Tag)
        contents.stored = id3v2StoredForm(format.id3v2Tag(file, false));
    if (const TagLib::AudioProperties *audio = file->audioProperties())
        contents.durationSeconds = audio->lengthInMilliseconds() / 1000.0;
    return contents;
}

QList<const Format *> formatsForPath(const QString &path)
{
    QList<const Format *> candidates;
    const QFileInfo info(path);
    if (info.fileName().startsWith(QLatin1Char('.')))
        return candidates;
    const QString suffix = info.suffix().toLower();
    for (const Format &format : formats()) {
        if (format.suffixes.contains(suffix))
            candidates.append(&format);
    }
    return candidates;
}

QString unreadableFormatMessage(const QString &path)
{
    QStringList names;
    for (const Format &format : formats())
        names.append(QString::fromUtf8(format.name));
    //: %2: the names of the audio formats, separated by commas
    return TrackFile::tr("\"%1\" is not a file of a format the library reads (%2).").arg(path, names.join(QStringLiteral(", ")));
}

struct OpenedFile
{
    std::unique_ptr<TagLib::File> file;
    const Format *format = nullptr;
};

// The first of the candidates that finds audio in the stream.
OpenedFile openFile(const QList<const Format *> &candidates, TagLib::IOStream *stream)
{
    for (const Format *format : candidates) {
        stream->seek(0);
        std::unique_ptr<TagLib::File> file = format->open(stream);
        if (isAudio(file.get()))
            return {std::move(file), format};
    }
    return {};
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A track's file that is gone or has become something else than a file: a
// FIFO or a device would never end a read, so nothing but a regular file is
// read or written.
std::optional<QString> notAFile(const QString &path, int error, mode_t mode)
{
    if (error == ENOENT)
        return TrackFile::tr("\"%1\" was deleted.").arg(path);
    if (error != 0)
        return std::nullopt;
    if (S_ISDIR(mode))
        return TrackFile::tr("\"%1\" is no longer a file: it is a folder.").arg(path);
    if (!S_ISREG(mode))
        return TrackFile::tr("\"%1\" is no longer a file: it is a named pipe, a device or a socket, which is never read.").arg(path);
    return std::nullopt;
}

// The copies folder in the library folder `folder` (made if needed), for
// the file in `directory`; copies and journals live in a folder of their
// own, where a name of ours can be neither too long nor taken for a user's file.
std::variant<int, QString> openCopiesFolder(int folder, int directory, const QString &path)
{
    const QByteArray copiesName = QFile::encodeName(TrackFile::CopiesFolder);
    if (::mkdirat(folder, copiesName.constData(), 0700) != 0 && errno != EEXIST)
        return TrackFile::tr("No copy of \"%1\" can be made in the library folder: %2").arg(path, systemError(errno));
    const int copies = ::openat(folder, copiesName.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (copies < 0)
        return TrackFile::tr("No copy of \"%1\" can be made in the library folder: %2").arg(path, systemError(errno));
    struct stat copiesStatus = {};
    struct stat directoryStatus = {};
    if (::fstat(copies, &copiesStatus) != 0 || ::fstat(directory, &directoryStatus) != 0
        || copiesStatus.st_dev != directoryStatus.st_dev) {
        ::close(copies);
        return TrackFile::tr("\"%1\" is on another file system than the library folder, so no copy can replace it whole.").arg(path);
    }
    return copies;
}

// The bytes of a save in place that differ from the file's, as patches: a
// tag rendered again is mostly what it was (a cover), and only the changed
// stretches are journaled and written. Stretches closer than a few bytes
// are joined, as a patch of its own costs more than the bytes between.
std::optional<QList<WriteJournal::Patch>> differences(const OverlayStream &stream)
{
    constexpr qsizetype JoinedGap = 64;
    QList<WriteJournal::Patch> patches;
    for (const OverlayStream::Range &range : stream.changedRanges()) {
        const qsizetype inFile = qsizetype(std::clamp<qint64>(stream.originalLength() - range.offset, 0, range.bytes.size()));
        const std::optional<QByteArray> original = stream.readOriginal(range.offset, inFile);
        if (!original)
            return std::nullopt;
        for (qsizetype i = 0; i < inFile;) {
            if (range.bytes.at(i) == original->at(i)) {
                ++i;
                continue;
            }
            qsizetype last = i;
            for (qsizetype j = i + 1; j < inFile && j - last <= JoinedGap; ++j) {
                if (range.bytes.at(j) != original->at(j))
                    last = j;
            }
            patches.append({range.offset + i, original->mid(i, last + 1 - i), range.bytes.mid(i, last + 1 - i)});
            i = last + 1;
        }
        if (range.bytes.size() > inFile)
            patches.append({range.offset + inFile, {}, range.bytes.mid(inFile)});
    }
    // What a shorter file leaves off, so that the write can be taken back.
    if (stream.currentLength() < stream.originalLength()) {
        const std::optional<QByteArray> tail =
            stream.readOriginal(stream.currentLength(), stream.originalLength() - stream.currentLength());
        if (!tail)
            return std::nullopt;
        patches.append({stream.currentLength(), *tail, {}});
    }
    return patches;
}

// What is at the path, links followed, without opening it.
std::optional<QString> notAFile(const QString &path)
{
    struct stat status = {};
    const int error = ::stat(QFile::encodeName(path).constData(), &status) == 0 ? 0 : errno;
    return notAFile(path, error, status.st_mode);
}

} // namespace

namespace {

QStringList eachOnce(QStringList TrackFile::Format::*list)
{
    QStringList all;
    for (const TrackFile::Format &format : formats()) {
        for (const QString &item : format.*list) {
            if (!all.contains(item))
                all.append(item);
        }
    }
    return all;
}

}

QStringList TrackFile::mimeTypes()
{
    return eachOnce(&Format::mimeTypes);
}

QStringList TrackFile::suffixes()
{
    return eachOnce(&Format::suffixes);
}

bool TrackFile::isTrackPath(const QString &path)
{
    return !formatsForPath(path).isEmpty();
}

TrackFile::Contents TrackFile::emptyContents()
{
    Contents contents;
    for (const QString &code : PropertyCodes::textCodes())
        contents.values.insert(code, QString());
    for (const QString &code : PropertyCodes::numberCodes())
        contents.values.insert(code, 0);
    return contents;
}

qint64 TrackFile::identityOf(const QString &name)
{
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1);
    const auto high = qFromBigEndian<quint64>(hash.constData());
    return static_cast<qint64>(high >> 16) | 1;
}

std::optional<ScriptingFailure> TrackFile::checkCovers(const EmbeddedArtworkList &covers)
{
    if (covers.size() > MaxCovers)
        return ScriptingFailure{ScriptingFailure::Kind::BadValue,
                                tr("A file holds at most %1 covers, as ffmpeg reads no more (1,000 streams, its audio one of them).")
                                    .arg(MaxCovers)};
    for (const EmbeddedArtwork &cover : covers) {
        if (cover.pictureType > 20)
            return ScriptingFailure{ScriptingFailure::Kind::BadValue,
                                    tr("%1 is not a picture type: the types are 0 to 20.").arg(cover.pictureType)};
        if (cover.data.isEmpty())
            return ScriptingFailure{ScriptingFailure::Kind::BadValue, tr("A cover needs its picture's bytes.")};
    }
    return std::nullopt;
}

QByteArray TrackFile::storedFormOf(const Contents &contents, const QStringList &codes)
{
    if (!contents.stored)
        return {};
    QStringList written;
    for (const QString &code : codes) {
        if (PropertyCodes::allCodes().contains(code))
            written.append(code);
    }
    return contents.stored->subset(storageKeys(written.isEmpty() ? PropertyCodes::allCodes() : written)).toBytes();
}

QVariantMap TrackFile::differing(const QVariantMap &expected, const Contents &held)
{
    QVariantMap values = expected;
    const QVariant storedBytes = values.take(PropertyCodes::Stored);
    QVariantMap found = PropertyCodes::differing(values, held.values);
    if (storedBytes.isValid()) {
        const std::optional<StoredForm> form = StoredForm::fromBytes(storedBytes.toByteArray());
        const StoredForm heldForm = held.stored.value_or(StoredForm()).subset(form ? form->frames.keys() : QStringList());
        if (!form || !held.stored || heldForm != *form)
            found.insert(PropertyCodes::Stored, held.stored ? heldForm.toBytes() : QByteArray());
    }
    return found;
}

TrackFile::TrackFile(QString path, QString folder)
    : m_path(std::move(path))
    , m_folder(folder.isEmpty() ? QFileInfo(m_path).absolutePath() : std::move(folder))
{
}

template<typename Result, typename Read>
std::optional<Result> TrackFile::readWith(QString *errorMessage, const Read &read) const
{
    const auto fail = [&](const QString &message) -> std::optional<Result> {
        if (errorMessage)
            *errorMessage = message;
        return std::nullopt;
    };
    const QList<const Format *> candidates = formatsForPath(m_path);
    if (candidates.isEmpty())
        return fail(unreadableFormatMessage(m_path));
    if (const std::optional<QString> refused = notAFile(m_path))
        return fail(*refused);
    // Without blocking, and checked again once open, in case it changed
    // kind meanwhile: opening a FIFO would wait for a writer.
    const int descriptor = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status = {};
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0) {
        const int error = errno;
        if (descriptor >= 0)
            ::close(descriptor);
        return fail(notAFile(m_path, error, 0).value_or(tr("\"%1\" cannot be opened: %2").arg(m_path, systemError(error))));
    }
    if (const std::optional<QString> refused = notAFile(m_path, 0, status.st_mode)) {
        ::close(descriptor);
        return fail(*refused);
    }
    const auto closeFile = qScopeGuard([descriptor] { ::close(descriptor); });
    // Read where TagLib asks, as a write reads it: a buffered FILE costs a
    // third more here, as TagLib seeks often and asks for the length again
    // and again (measured with the demo library's files).
    OverlayStream stream(descriptor, status.st_size, QFile::encodeName(m_path));
    const OpenedFile opened = openFile(candidates, &stream);
    if (stream.hasReadError())
        return fail(tr("\"%1\" cannot be read: %2").arg(m_path, systemError(EIO)));
    if (!opened.file)
        return fail(tr("\"%1\" is not an audio file that can be read.").arg(m_path));
    return read(opened.file.get(), *opened.format);
}

std::optional<TrackFile::Contents> TrackFile::read(QString *errorMessage) const
{
    return readWith<Contents>(errorMessage, contentsOf);
}

std::optional<EmbeddedArtworkList> TrackFile::readCovers(QString *errorMessage) const
{
    return readWith<EmbeddedArtworkList>(errorMessage, [](TagLib::File *file, const Format &format) {
        return format.covers(file, CoverBytes::Copied);
    });
}

//! The file a write goes to, reached from the library folder one name at a
//! time without following a link, so that no folder swapped for a link since
//! the path was resolved can lead the write elsewhere.
class TrackFile::Target final
{
public:
    Target() = default;
    ~Target()
    {
        for (int fd : {file, directory, folder}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    Q_DISABLE_COPY_MOVE(Target)

    int folder = -1;    //!< the library folder
    int directory = -1; //!< the folder the file is in
    int file = -1;      //!< read-only, with our lock held
    QByteArray name;    //!< the file's name in `directory`
    QByteArray relativePath; //!< from the folder, links resolved
};

std::optional<QString> TrackFile::openLocked(Target &target) const
{
    if (!isTrackPath(m_path))
        return unreadableFormatMessage(m_path);
    if (const std::optional<QString> refused = notAFile(m_path))
        return refused;
    // A link is written through to its target, which must be inside the folder.
    const QString resolved = QFileInfo(m_path).canonicalFilePath();
    if (resolved.isEmpty())
        return tr("\"%1\" was deleted.").arg(m_path);
    const QString folder = QDir(m_folder).canonicalPath();
    if (folder.isEmpty() || !resolved.startsWith(folder + QLatin1Char('/')))
        return tr("\"%1\" is outside the library folder \"%2\", and nothing outside it is written.").arg(m_path, m_folder);

    const auto unreachable = [&](int error) {
        return notAFile(m_path, error, 0)
            .value_or(tr("\"%1\" cannot be reached inside the library folder: %2").arg(m_path, systemError(error)));
    };
    target.folder = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (target.folder < 0)
        return unreachable(errno);
    target.relativePath = QFile::encodeName(resolved.mid(folder.size() + 1));
    QList<QByteArray> names = target.relativePath.split('/');
    target.name = names.takeLast();
    target.directory = ::dup(target.folder);
    for (const QByteArray &name : std::as_const(names)) {
        const int next = ::openat(target.directory, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        ::close(target.directory);
        target.directory = next;
        if (next < 0)
            return unreachable(error);
    }
    target.file = ::openat(target.directory, target.name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (target.file < 0)
        return unreachable(errno);

    // Root may write anywhere; a file without any write permission is still
    // treated as read-only, as the user marked it so. Write access is also
    // refused for the immutable attribute.
    struct stat status = {};
    if (::fstat(target.file, &status) != 0)
        return unreachable(errno);
    if (const std::optional<QString> refused = notAFile(m_path, 0, status.st_mode))
        return refused;
    if (!(status.st_mode & 0222)
        || ::faccessat(target.directory, target.name.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        return tr("\"%1\" is read-only.").arg(m_path);
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::flock(target.file, LOCK_EX | LOCK_NB) != 0
        || (::fcntl(target.file, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK))
        return tr("\"%1\" is locked by another program.").arg(m_path);
    return std::nullopt;
}

std::optional<QString> TrackFile::checkWritable() const
{
    Target target;
    return openLocked(target);
}

int TrackFile::recoverInterruptedWrites(const QString &folder)
{
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return 0;
    int recovered = 0;
    const QByteArray copiesName = QFile::encodeName(CopiesFolder);
    const int copies = ::openat(folderFd, copiesName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (copies >= 0) {
        recovered = WriteJournal::recover(folderFd, copies);
        // Unlinking never follows a link out of the folder. The journals
        // left are those of living writers, or of files to make whole at
        // another start.
        if (DIR *entries = ::fdopendir(::openat(copies, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))) {
            // unlinkat() without AT_REMOVEDIR leaves folders (and "." and "..").
            while (const dirent *entry = ::readdir(entries)) {
                if (!WriteJournal::isJournalName(entry->d_name))
                    ::unlinkat(copies, entry->d_name, 0);
            }
            ::closedir(entries);
        }
        ::close(copies);
        ::unlinkat(folderFd, copiesName.constData(), AT_REMOVEDIR);
    }
    ::close(folderFd);
    return recovered;
}

TrackFile::Rewrite::Rewrite(const TrackFile &file, std::unique_ptr<Target> target, std::unique_ptr<OverlayStream> stream,
                            Contents original, Contents contents, std::optional<WriteJournal::Entry> inPlace)
    : m_path(file.m_path)
    , m_folder(file.m_folder)
    , m_target(std::move(target))
    , m_stream(std::move(stream))
    , m_original(std::move(original))
    , m_contents(std::move(contents))
    , m_inPlace(std::move(inPlace))
{
}

TrackFile::Rewrite::~Rewrite() = default;

std::optional<ScriptingFailure> TrackFile::Rewrite::commit()
{
    std::optional<QString> failure = TrackFile(m_path, m_folder).replaceContents(*m_target, *m_stream);
    // The lock goes with the descriptors, once the new file is in place.
    release();
    if (failure)
        return ScriptingFailure{ScriptingFailure::Kind::WriteFailed, *failure};
    return std::nullopt;
}

void TrackFile::Rewrite::release()
{
    m_stream.reset();
    m_target.reset();
}

std::variant<int, QString> TrackFile::Rewrite::copiesFolderParent() const
{
    const std::variant<int, QString> copies = openCopiesFolder(m_target->folder, m_target->directory, m_path);
    if (const int *descriptor = std::get_if<int>(&copies)) {
        ::close(*descriptor);
        return m_target->folder;
    }
    return copies;
}

WriteJournal::Entry TrackFile::Rewrite::undoEntry() const
{
    WriteJournal::Entry undo = *m_inPlace;
    std::swap(undo.lengthBefore, undo.lengthAfter);
    for (WriteJournal::Patch &patch : undo.patches) {
        // Past the old end there was nothing: the truncation takes it back.
        const QByteArray written = patch.after;
        patch.after = patch.before;
        patch.before = written;
    }
    return undo;
}

std::optional<QString> TrackFile::Rewrite::writeInPlace(const WriteJournal::Entry &entry)
{
    const auto failed = [this](int error) {
        return tr("\"%1\" cannot be written: %2").arg(m_path, systemError(error));
    };
    const int file = ::openat(m_target->directory, m_target->name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return failed(errno);
    const auto closeFile = qScopeGuard([file] { ::close(file); });
    struct stat opened = {};
    struct stat locked = {};
    if (::fstat(file, &opened) != 0 || ::fstat(m_target->file, &locked) != 0 || opened.st_ino != locked.st_ino
        || opened.st_dev != locked.st_dev)
        return tr("\"%1\" was replaced by another file while it was written.").arg(m_path);
    for (const WriteJournal::Patch &patch : entry.patches) {
        if (const int error = FileDescriptorIO::writeAllAt(file, patch.after.constData(), patch.after.size(), patch.offset))
            return failed(error);
    }
    if (entry.lengthAfter != opened.st_size && ::ftruncate(file, entry.lengthAfter) != 0)
        return failed(errno);
    // What reached the file is read back through the other descriptor.
    for (const WriteJournal::Patch &patch : entry.patches) {
        QByteArray readBack(patch.after.size(), Qt::Uninitialized);
        if (::pread(m_target->file, readBack.data(), size_t(readBack.size()), patch.offset) != readBack.size()
            || readBack != patch.after)
            return tr("\"%1\" does not read back as it was written.").arg(m_path);
    }
    return std::nullopt;
}

std::optional<ScriptingFailure> TrackFile::write(const Edit &edit, Contents *written) const
{
    std::variant<std::unique_ptr<Rewrite>, ScriptingFailure> prepared = prepare(edit);
    if (auto *refused = std::get_if<ScriptingFailure>(&prepared))
        return *refused;
    Rewrite &rewrite = *std::get<std::unique_ptr<Rewrite>>(prepared);
    std::optional<ScriptingFailure> failure = rewrite.commit();
    if (!failure && written)
        *written = rewrite.contents();
    return failure;
}

std::variant<std::unique_ptr<TrackFile::Rewrite>, ScriptingFailure> TrackFile::prepare(const Edit &edit) const
{
    const auto failed = [](const QString &message) {
        return ScriptingFailure{ScriptingFailure::Kind::WriteFailed, message};
    };
    auto target = std::make_unique<Target>();
    if (const std::optional<QString> refused = openLocked(*target))
        return failed(*refused);
    struct stat status = {};
    if (::fstat(target->file, &status) != 0)
        return failed(tr("\"%1\" cannot be read: %2").arg(m_path, systemError(errno)));
    // TagLib reads what it needs of the file through the overlay, and saves into it.
    auto overlay = std::make_unique<OverlayStream>(target->file, status.st_size, QFile::encodeName(m_path));
    OverlayStream &stream = *overlay;
    const OpenedFile opened = openFile(formatsForPath(m_path), &stream);
    if (!opened.file)
        return failed(tr("\"%1\" is not an audio file that can be read.").arg(m_path));
    TagLib::File *file = opened.file.get();
    const Format &format = *opened.format;
    const Contents before = contentsOf(file, format);
    Contents expected = before;
    const TagLib::AudioProperties *audio = file->audioProperties();
    const std::array audioBefore{audio->lengthInMilliseconds(), audio->sampleRate(), audio->channels()};
    QByteArray foreignTag;
    if (format.foreignLeadingTagSize) {
        const unsigned int size = format.foreignLeadingTagSize(file, stream.readOriginal(0, std::min<qint64>(3, status.st_size)).value_or(QByteArray()));
        foreignTag = stream.readOriginal(0, size).value_or(QByteArray());
    }

    // The stored form is written after the values, over the frames they made.
    QVariantMap values = edit.values;
    const QVariant storedBytes = values.take(PropertyCodes::Stored);
    const std::optional<StoredForm> stored = storedBytes.isValid() ? StoredForm::fromBytes(storedBytes.toByteArray()) : std::nullopt;
    if (storedBytes.isValid() && (!stored || !format.id3v2Tag))
        return ScriptingFailure{ScriptingFailure::Kind::BadValue,
                                tr("\"%1\" was left unchanged: its tags cannot take these ID3v2 frames.").arg(m_path)};
    if (!applyValues(file, format, values))
        return ScriptingFailure{ScriptingFailure::Kind::BadValue, tr("The tags of \"%1\" cannot hold these values.").arg(m_path)};
    if (stored)
        writeStoredForm(format.id3v2Tag(file, true), *stored);
    std::optional<EmbeddedArtworkList> originalCovers;
    if (edit.removeCovers) {
        originalCovers = format.covers(file, CoverBytes::Copied);
        format.removeCovers(file);
    }
    for (const EmbeddedArtwork &cover : edit.addCovers) {
        if (format.addCover(file, cover))
            continue;
        //: %2: the file's format, "WavPack"
        const QString message = tr("\"%1\" was left unchanged: a %2 file holds one cover of each picture type.");
        return ScriptingFailure{ScriptingFailure::Kind::BadValue, message.arg(m_path, QString::fromUtf8(format.name))};
    }
    if (const std::optional<QString> limit = format.exceededLimit(file))
        return ScriptingFailure{ScriptingFailure::Kind::BadValue,
                                tr("\"%1\" was left unchanged: %2").arg(m_path, *limit)};
    if (!format.save(file))
        return failed(tr("The tags of \"%1\" cannot be saved.").arg(m_path));
    keepLeadingTag(stream, foreignTag);

    // What TagLib rendered is read back before it may replace the file: the
    // audio as it was, the values asked for, the other values as they were.
    OverlayStream savedStream(stream);
    const std::unique_ptr<TagLib::File> saved = format.open(&savedStream);
    if (!isAudio(saved.get()))
        return failed(tr("\"%1\" was left unchanged: its rewritten contents are no audio that can be read.").arg(m_path));
    audio = saved->audioProperties();
    if (audioBefore != std::array{audio->lengthInMilliseconds(), audio->sampleRate(), audio->channels()})
        return failed(tr("\"%1\" was left unchanged: its rewritten audio differs from the original.").arg(m_path));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        expected.values.insert(it.key(), PropertyCodes::isText(it.key()) ? QVariant(it->toString()) : QVariant(it->toInt()));
    expected.coverCount = (edit.removeCovers ? 0 : expected.coverCount) + int(edit.addCovers.size());
    const Contents readBack = contentsOf(saved.get(), format);
    for (auto it = expected.values.cbegin(); it != expected.values.cend(); ++it) {
        if (readBack.values.value(it.key()) == *it)
            continue;
        // Not the value itself: a text that held a null cannot travel on the bus.
        const bool asked = values.contains(it.key());
        const QString readAs = readBack.values.value(it.key()).toString();
        return asked ? ScriptingFailure{ScriptingFailure::Kind::BadValue,
                                        tr("\"%1\" was left unchanged: %2 would read back as \"%3\", not as written.")
                                            .arg(m_path, it.key(), readAs)}
                     : failed(tr("\"%1\" was left unchanged: %2 would read back as \"%3\", not as it was.")
                                  .arg(m_path, it.key(), readAs));
    }
    if (stored) {
        StoredForm held = readBack.stored.value_or(StoredForm()).subset(stored->frames.keys());
        // A tag left without frames is not written at all.
        if (held.version == 0)
            held.version = stored->version;
        if (held != *stored)
            return ScriptingFailure{ScriptingFailure::Kind::BadValue,
                                    tr("\"%1\" was left unchanged: its ID3v2 frames would not read back as written.").arg(m_path)};
    }
    if (readBack.coverCount != expected.coverCount)
        return failed(tr("\"%1\" was left unchanged: it would read back with %2 covers, not %3.")
                          .arg(m_path)
                          .arg(readBack.coverCount)
                          .arg(expected.coverCount));

    if (stream.hasReadError() || savedStream.hasReadError())
        return failed(tr("\"%1\" was left unchanged: it could not be read whole.").arg(m_path));

    std::optional<WriteJournal::Entry> inPlace;
    if (stream.keepsFileInPlace()) {
        std::optional<QList<WriteJournal::Patch>> patches = differences(stream);
        if (!patches)
            return failed(tr("\"%1\" was left unchanged: it could not be read whole.").arg(m_path));
        inPlace = WriteJournal::Entry{target->relativePath, quint64(status.st_dev), quint64(status.st_ino),
                                      stream.originalLength(), stream.currentLength(), *patches};
    }
    std::unique_ptr<Rewrite> rewrite(new Rewrite(*this, std::move(target), std::move(overlay), before, readBack, std::move(inPlace)));
    rewrite->m_originalCovers = std::move(originalCovers);
    return rewrite;
}

std::optional<QString> TrackFile::replaceContents(const Target &target, const OverlayStream &contents) const
{
    struct stat status = {};
    if (::fstat(target.file, &status) != 0)
        return tr("\"%1\" cannot be examined: %2").arg(m_path, systemError(errno));

    const std::variant<int, QString> opened = openCopiesFolder(target.folder, target.directory, m_path);
    if (const QString *refused = std::get_if<QString>(&opened))
        return *refused;
    const int copies = std::get<int>(opened);
    const auto closeCopies = qScopeGuard([&] { ::close(copies); });

    QByteArray copyName;
    int copy = -1;
    for (int attempt = 0; copy < 0 && attempt < 100; ++attempt) {
        copyName = QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        copy = ::openat(copies, copyName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (copy < 0 && errno != EEXIST)
            break;
    }
    if (copy < 0)
        return tr("No copy of \"%1\" can be made in the library folder: %2").arg(m_path, systemError(errno));
    const auto fail = [&](const QString &message) -> std::optional<QString> {
        const int error = errno;
        ::close(copy);
        ::unlinkat(copies, copyName.constData(), 0);
        return message.arg(m_path, systemError(error));
    };

    if (::fchmod(copy, status.st_mode & 07777) != 0)
        return fail(tr("The permissions of \"%1\" cannot be kept: %2"));
    struct stat copyStatus = {};
    if (::fstat(copy, &copyStatus) != 0
        || ((copyStatus.st_uid != status.st_uid || copyStatus.st_gid != status.st_gid)
            && ::fchown(copy, status.st_uid, status.st_gid) != 0))
        return fail(tr("The owner of \"%1\" cannot be kept: %2"));
    if (const int error = contents.writeTo(copy)) {
        errno = error;
        return fail(tr("The copy of \"%1\" cannot be written: %2"));
    }
    // The data must be on disk before the rename makes it the file.
    if (::fsync(copy) != 0)
        return fail(tr("The copy of \"%1\" cannot be flushed to disk: %2"));
    if (::close(copy) != 0) {
        const int error = errno;
        ::unlinkat(copies, copyName.constData(), 0);
        return tr("The copy of \"%1\" cannot be written: %2").arg(m_path, systemError(error));
    }
    if (::renameat(copies, copyName.constData(), target.directory, target.name.constData()) != 0) {
        const int error = errno;
        ::unlinkat(copies, copyName.constData(), 0);
        return tr("\"%1\" cannot be replaced: %2").arg(m_path, systemError(error));
    }
    // No fsync of the folder: a rename lost to a power cut leaves the old
    // file, which is as whole as the new one, and the sync costs as much as
    // the copy's.
    return std::nullopt;
}
