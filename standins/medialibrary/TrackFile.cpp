#include "TrackFile.h"

#include "PropertyCodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QRegularExpression>

#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TagLib::PropertyMap;
using TagLib::String;
using TagLib::StringList;

// The encoding has to be named, because TagLib takes a std::string for Latin-1 by default: "é" is
// the bytes C3 A9 in UTF-8 and would arrive as two characters.
String toTagLib(const QString &text)
{
    return String(text.toUtf8().toStdString(), String::UTF8);
}

// The argument true asks TagLib for UTF-8 instead of Latin-1. The result is read as a
// zero-terminated string, so a text with a null inside ends there: "ab", null, "cd" comes back as
// "ab".
QString fromTagLib(const String &text)
{
    return QString::fromUtf8(text.toCString(true));
}

// The same PropertyMap keys work for every format: TagLib maps them onto
// ID3v2 frames, MP4 atoms and Xiph comment fields (see README.md).
const QHash<QString, String> &textKeys()
{
    using namespace PropertyCodes;
    // applyValues() looks up here each code that isText() accepts, and a code missing from the
    // table would give it an empty key. contentsOf() walks the whole table, so a new entry is also
    // read and compared after a write.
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

// The whole date sits under this key. The Year code is its leading digits, so "2005-03-01" reads
// as 2005.
const String DateKey = "DATE";

// Zero stands for "not there" in both halves, on reading and on writing, so a track numbered 0 is
// the same as a track without a number.
struct NumberPair
{
    int number = 0;
    int count = 0;
};

// The property names for one number and its count. Where the two share a field, `number` holds
// both as "n/m" and `total` is not written.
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
    // Nine digits at most keep toInt() in range, since 999999999 is below 2147483647; a longer run
    // is cut to its first nine. A sign is not a digit, so "-3" gives 0.
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d{1,9})"));
    const QRegularExpressionMatch match = digits.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// A missing key and a key with an empty list both give a null string, which callers see as empty.
// When a field has several values, the ones after the first are ignored.
QString firstValue(const PropertyMap &properties, const String &key)
{
    const auto it = properties.find(key);
    return it == properties.end() || it->second.isEmpty() ? QString() : fromTagLib(it->second.front());
}

// A total in its own field wins over one after the slash. "7/12" alone gives 7 of 12; with a
// TRACKTOTAL of "10" beside it the result is 7 of 10. The older name is looked at when the usual
// one is missing or empty.
NumberPair readPair(const PropertyMap &properties, const PairKeys &keys)
{
    const QString combined = firstValue(properties, keys.number);
    NumberPair pair{leadingNumber(combined), 0};
    const qsizetype slash = combined.indexOf(QLatin1Char('/'));
    // With no number in front, as in "/12", the number is 0 and the count 12.
    if (slash >= 0)
        pair.count = leadingNumber(combined.mid(slash + 1));
    for (const String &key : {keys.total, keys.legacyTotal}) {
        const QString total = firstValue(properties, key);
        if (!total.isEmpty()) {
            // The first field with text in it ends the search even when that text has no digits,
            // in which case the count is 0.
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
    // The three names are cleared before anything is written. A pair of zeros therefore removes
    // the fields, and a count under the older name cannot outlive a change and be read again.
    properties.erase(keys.number);
    properties.erase(keys.total);
    properties.erase(keys.legacyTotal);
    if (separateTotal) {
        if (pair.number > 0)
            properties.replace(keys.number, StringList(String::number(pair.number)));
        if (pair.count > 0)
            properties.replace(keys.total, StringList(String::number(pair.count)));
    } else if (pair.number > 0 || pair.count > 0) {
        // Number 3 and count 12 give "3/12", number 3 alone gives "3". A zero number is written
        // only to carry a count.
        QString text = QString::number(pair.number);
        if (pair.count > 0)
            text += QLatin1Char('/') + QString::number(pair.count);
        properties.replace(keys.number, StringList(toTagLib(text)));
    }
}

std::unique_ptr<TagLib::File> openFile(TrackFile::Format format, TagLib::IOStream *stream)
{
    switch (format) {
    case TrackFile::Format::Mp3:
        return std::make_unique<TagLib::MPEG::File>(stream, TagLib::ID3v2::FrameFactory::instance());
    case TrackFile::Format::Mp4:
        return std::make_unique<TagLib::MP4::File>(stream);
    case TrackFile::Format::Flac:
        return std::make_unique<TagLib::FLAC::File>(stream, TagLib::ID3v2::FrameFactory::instance());
    case TrackFile::Format::OggVorbis:
        return std::make_unique<TagLib::Ogg::Vorbis::File>(stream);
    case TrackFile::Format::Opus:
        return std::make_unique<TagLib::Ogg::Opus::File>(stream);
    }
    return nullptr;
}

// TagLib accepts some files with no audio in them (an MP3 is searched for a
// frame); a sample rate shows that audio was found.
bool isAudio(const TagLib::File *file)
{
    // The order matters: each test relies on what the ones before it have established, down to the
    // audio properties whose sample rate is read last.
    return file && file->isValid() && file->audioProperties() && file->audioProperties()->sampleRate() > 0;
}

TagLib::Ogg::XiphComment *xiphComment(TagLib::File *file, TrackFile::Format format)
{
    switch (format) {
    case TrackFile::Format::Flac: {
        auto *flac = static_cast<TagLib::FLAC::File *>(file);
        return flac->hasXiphComment() ? flac->xiphComment() : nullptr;
    }
    case TrackFile::Format::OggVorbis:
        return static_cast<TagLib::Ogg::Vorbis::File *>(file)->tag();
    case TrackFile::Format::Opus:
        return static_cast<TagLib::Ogg::Opus::File *>(file)->tag();
    case TrackFile::Format::Mp3:
    case TrackFile::Format::Mp4:
        break;
    }
    return nullptr;
}

EmbeddedArtwork fromPicture(const TagLib::FLAC::Picture &picture)
{
    return {fromTagLib(picture.mimeType()), fromTagLib(picture.description()), uint(picture.type()),
            QByteArray(picture.data().data(), int(picture.data().size()))};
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
    // An unknown format falls through to the empty MIME type, which tells callers that the kind of
    // image is not recorded.
    case TagLib::MP4::CoverArt::Unknown:
        break;
    }
    return QString();
}

// The reverse of mp4MimeType(). Both spellings of the JPEG type are accepted, so a cover added as
// "image/jpg" reads back as "image/jpeg". An unlisted type is stored as Unknown and reads back
// with an empty MIME type.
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
EmbeddedArtworkList coversOf(TagLib::File *file, TrackFile::Format format)
{
    EmbeddedArtworkList covers;
    if (format == TrackFile::Format::Mp3) {
        auto *mpeg = static_cast<TagLib::MPEG::File *>(file);
        if (mpeg->hasID3v2Tag()) {
            for (const TagLib::ID3v2::Frame *frame : mpeg->ID3v2Tag()->frameList("APIC")) {
                const auto *picture = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame *>(frame);
                if (!picture)
                    continue;
                covers.append({fromTagLib(picture->mimeType()), fromTagLib(picture->description()), uint(picture->type()),
                               QByteArray(picture->picture().data(), int(picture->picture().size()))});
            }
        }
    } else if (format == TrackFile::Format::Mp4) {
        TagLib::MP4::Tag *tag = static_cast<TagLib::MP4::File *>(file)->tag();
        if (tag->contains("covr")) {
            for (const TagLib::MP4::CoverArt &art : tag->item("covr").toCoverArtList())
                covers.append({mp4MimeType(art.format()), QString(), 3, QByteArray(art.data().data(), int(art.data().size()))});
        }
    } else if (format == TrackFile::Format::Flac) {
        for (const TagLib::FLAC::Picture *picture : static_cast<TagLib::FLAC::File *>(file)->pictureList())
            covers.append(fromPicture(*picture));
    }
    if (TagLib::Ogg::XiphComment *comment = xiphComment(file, format)) {
        for (const TagLib::FLAC::Picture *picture : comment->pictureList())
            covers.append(fromPicture(*picture));
    }
    return covers;
}

int coverCount(TagLib::File *file, TrackFile::Format format)
{
    return int(coversOf(file, format).size());
}

void removeCovers(TagLib::File *file, TrackFile::Format format)
{
    if (format == TrackFile::Format::Mp3) {
        auto *mpeg = static_cast<TagLib::MPEG::File *>(file);
        if (mpeg->hasID3v2Tag())
            mpeg->ID3v2Tag()->removeFrames("APIC");
    } else if (format == TrackFile::Format::Mp4) {
        static_cast<TagLib::MP4::File *>(file)->tag()->removeItem("covr");
    } else if (format == TrackFile::Format::Flac) {
        static_cast<TagLib::FLAC::File *>(file)->removePictures();
    }
    if (TagLib::Ogg::XiphComment *comment = xiphComment(file, format))
        comment->removeAllPictures();
}

void addCover(TagLib::File *file, TrackFile::Format format, const EmbeddedArtwork &cover)
{
    const TagLib::ByteVector data(cover.data.constData(), static_cast<unsigned int>(cover.data.size()));
    const String mimeType = toTagLib(cover.mimeType);
    const String description = toTagLib(cover.description);
    switch (format) {
    case TrackFile::Format::Mp3: {
        auto *frame = new TagLib::ID3v2::AttachedPictureFrame;
        frame->setMimeType(mimeType);
        frame->setDescription(description);
        frame->setType(TagLib::ID3v2::AttachedPictureFrame::Type(cover.pictureType));
        frame->setPicture(data);
        static_cast<TagLib::MPEG::File *>(file)->ID3v2Tag(true)->addFrame(frame);
        return;
    }
    case TrackFile::Format::Mp4: {
        TagLib::MP4::Tag *tag = static_cast<TagLib::MP4::File *>(file)->tag();
        TagLib::MP4::CoverArtList covers;
        if (tag->contains("covr"))
            covers = tag->item("covr").toCoverArtList();
        covers.append(TagLib::MP4::CoverArt(mp4Format(cover.mimeType), data));
        tag->setItem("covr", TagLib::MP4::Item(covers));
        return;
    }
    case TrackFile::Format::Flac:
    case TrackFile::Format::OggVorbis:
    case TrackFile::Format::Opus: {
        auto *picture = new TagLib::FLAC::Picture;
        picture->setType(TagLib::FLAC::Picture::Type(cover.pictureType));
        picture->setMimeType(mimeType);
        picture->setDescription(description);
        picture->setData(data);
        if (format == TrackFile::Format::Flac)
            static_cast<TagLib::FLAC::File *>(file)->addPicture(picture);
        else
            xiphComment(file, format)->addPicture(picture);
        return;
    }
    }
}

// Writes only the codes in `values`; everything else in the tags is kept.
// Returns false when TagLib could not take one of the values.
bool applyValues(TagLib::File *file, TrackFile::Format format, const QVariantMap &values)
{
    using namespace PropertyCodes;
    PropertyMap properties = file->properties();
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
    const bool separateTotals = xiphComment(file, format) || format == TrackFile::Format::Flac;
    if (tracksChanged)
        writePair(properties, TrackKeys, track, separateTotals);
    if (discsChanged)
        writePair(properties, DiscKeys, disc, separateTotals);

    const PropertyMap rejected = file->setProperties(properties);
    for (auto it = rejected.begin(); it != rejected.end(); ++it) {
        if (properties.contains(it->first))
            return false;
    }
    return true;
}

// The ID3v2 version that a write keeps: readers tell 2.3 from 2.4 (some
// read only 2.3). TagLib writes 2.3 and 2.4; a 2.2 tag becomes 2.3, which
// every reader of 2.2 reads too, and a file without one gets 2.4.
TagLib::ID3v2::Version id3v2Version(const TagLib::ID3v2::Tag *tag)
{
    // A null tag counts as "no tag" and gives 2.4, so callers pass null for a file that has none.
    // Major versions 2 and 3 are below 4 and give 2.3.
    return tag && tag->header()->majorVersion() < 4 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4;
}

bool save(TagLib::File *file, TrackFile::Format format)
{
    if (format != TrackFile::Format::Mp3)
        return file->save();
    // Only the tag kinds the file already has, plus ID3v2; nothing is copied
    // between them beyond what setProperties() already did.
    auto *mpeg = static_cast<TagLib::MPEG::File *>(file);
    int tags = TagLib::MPEG::File::ID3v2;
    if (mpeg->hasID3v1Tag())
        tags |= TagLib::MPEG::File::ID3v1;
    if (mpeg->hasAPETag())
        tags |= TagLib::MPEG::File::APE;
    return mpeg->save(tags, TagLib::File::StripNone, id3v2Version(mpeg->ID3v2Tag()), TagLib::File::DoNotDuplicate);
}

// The ID3v2 tag that some FLAC files start with is no tag of ours, but TagLib
// renders it again as 2.4 on every save: its bytes as they were go back in.
void keepFlacId3v2Tag(TagLib::ByteVectorStream &saved, const QByteArray &originalTag)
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

// FLAC keeps a block's length in 24 bits; TagLib would cut a longer one short
// and leave a file that no longer decodes. ID3v2 keeps the tag's size in 28.
std::optional<QString> exceededLimit(TagLib::File *file, TrackFile::Format format)
{
    if (format == TrackFile::Format::Flac) {
        constexpr unsigned int BlockLimit = 0xFFFFFF;
        auto *flac = static_cast<TagLib::FLAC::File *>(file);
        if (flac->xiphComment(true)->render(false).size() > BlockLimit)
            return TrackFile::tr("A FLAC file's comment block holds at most %1 bytes (16 MiB), all its fields together.")
                .arg(BlockLimit);
        for (const TagLib::FLAC::Picture *picture : flac->pictureList()) {
            if (picture->render().size() > BlockLimit)
                return TrackFile::tr("A FLAC file's cover holds at most %1 bytes (16 MiB).").arg(BlockLimit);
        }
    } else if (format == TrackFile::Format::Mp3) {
        constexpr unsigned int TagLimit = 0x0FFFFFFF;
        const TagLib::ID3v2::Tag *tag = static_cast<TagLib::MPEG::File *>(file)->ID3v2Tag(true);
        if (tag->render(id3v2Version(tag)).size() > TagLimit + TagLib::ID3v2::Header::size())
            return TrackFile::tr("An ID3v2 tag holds at most %1 bytes (256 MiB), all its frames together.").arg(TagLimit);
    }
    return std::nullopt;
}

TrackFile::Contents contentsOf(TagLib::File *file, TrackFile::Format format)
{
    using namespace PropertyCodes;
    TrackFile::Contents contents;
    const PropertyMap properties = file->properties();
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
    contents.coverCount = coverCount(file, format);
    if (const TagLib::AudioProperties *audio = file->audioProperties())
        contents.durationSeconds = audio->lengthInMilliseconds() / 1000.0;
    return contents;
}

// Takes the error as an argument because `errno` may be changed by calls made between the failure
// and the message.
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

std::optional<TrackFile::Format> TrackFile::formatForPath(const QString &path)
{
    static const QHash<QString, Format> suffixes{
        {QStringLiteral("mp3"), Format::Mp3},
        {QStringLiteral("m4a"), Format::Mp4},
        {QStringLiteral("mp4"), Format::Mp4},
        {QStringLiteral("flac"), Format::Flac},
        {QStringLiteral("ogg"), Format::OggVorbis},
        {QStringLiteral("oga"), Format::OggVorbis},
        {QStringLiteral("opus"), Format::Opus},
    };
    const QString fileName = QFileInfo(path).fileName();
    if (fileName.startsWith(QLatin1Char('.')))
        return std::nullopt;
    const auto it = suffixes.constFind(QFileInfo(path).suffix().toLower());
    if (it == suffixes.cend())
        return std::nullopt;
    return *it;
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

// Without a folder, the file's own folder becomes the limit that a write may not leave. The second
// initializer reads m_path, as `path` has been moved from by then, so m_path has to be declared
// before m_folder.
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
    const std::optional<Format> format = formatForPath(m_path);
    if (!format)
        return fail(tr("\"%1\" is not an MP3, MP4, FLAC, Ogg Vorbis or Opus file.").arg(m_path));
    TagLib::FileStream stream(QFile::encodeName(m_path).constData(), true);
    if (!stream.isOpen())
        return fail(tr("\"%1\" cannot be opened.").arg(m_path));
    const std::unique_ptr<TagLib::File> file = openFile(*format, &stream);
    if (!isAudio(file.get()))
        return fail(tr("\"%1\" is not an audio file that can be read.").arg(m_path));
    return read(file.get(), *format);
}

std::optional<TrackFile::Contents> TrackFile::read(QString *errorMessage) const
{
    return readWith<Contents>(errorMessage, contentsOf);
}

std::optional<EmbeddedArtworkList> TrackFile::readCovers(QString *errorMessage) const
{
    return readWith<EmbeddedArtworkList>(errorMessage, coversOf);
}

//! The file a write goes to, reached from the library folder one name at a
//! time without following a link, so that no folder swapped for a link since
//! the path was resolved can lead the write elsewhere.
class TrackFile::Target final
{
public:
    Target() = default;
    // Closing `file` is what releases the lock. A descriptor of -1 was not opened, so a target
    // that openLocked() filled halfway is cleaned up as well. Copying is disabled because two
    // objects would close the same descriptors.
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
};

std::optional<QString> TrackFile::openLocked(Target &target) const
{
    if (!formatForPath(m_path))
        return tr("\"%1\" is not an MP3, MP4, FLAC, Ogg Vorbis or Opus file.").arg(m_path);
    // A link is written through to its target, which must be inside the folder.
    const QString resolved = QFileInfo(m_path).canonicalFilePath();
    if (resolved.isEmpty())
        return tr("\"%1\" no longer exists.").arg(m_path);
    const QString folder = QDir(m_folder).canonicalPath();
    if (folder.isEmpty() || !resolved.startsWith(folder + QLatin1Char('/')))
        return tr("\"%1\" is outside the library folder \"%2\", and nothing outside it is written.").arg(m_path, m_folder);

    const auto unreachable = [&](int error) {
        return error == ENOENT ? tr("\"%1\" no longer exists.").arg(m_path)
                               : tr("\"%1\" cannot be reached inside the library folder: %2").arg(m_path, systemError(error));
    };
    target.folder = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (target.folder < 0)
        return unreachable(errno);
    QList<QByteArray> names = QFile::encodeName(resolved.mid(folder.size() + 1)).split('/');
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
    if (!S_ISREG(status.st_mode) || !(status.st_mode & 0222)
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

// Takes the lock and gives it up again when `target` goes out of scope, so the answer describes
// this moment. A later write repeats the same tests.
std::optional<QString> TrackFile::checkWritable() const
{
    Target target;
    return openLocked(target);
}

// Deletes the files in the copies folder without asking whose they are, so it must not run while a
// write into the same folder is under way, as that write would lose its copy before the rename. A
// missing folder is no error, and failures are not reported.
void TrackFile::removeLeftoverCopies(const QString &folder)
{
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    const QByteArray copiesName = QFile::encodeName(CopiesFolder);
    // Opened for reading because its entries are listed, which a descriptor opened with O_PATH
    // does not allow. O_NOFOLLOW makes the call fail if the name is a link.
    const int copies = ::openat(folderFd, copiesName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // closedir() also closes the descriptor that fdopendir() was given, so it gets a duplicate and
    // `copies` stays usable for unlinkat(). The folder is removed at the end, which succeeds when
    // nothing is left in it.
    if (copies >= 0) {
        // Unlinking never follows a link out of the folder.
        if (DIR *entries = ::fdopendir(::dup(copies))) {
            // unlinkat() without AT_REMOVEDIR leaves folders (and "." and "..").
            while (const dirent *entry = ::readdir(entries))
                ::unlinkat(copies, entry->d_name, 0);
            ::closedir(entries);
        }
        ::close(copies);
        ::unlinkat(folderFd, copiesName.constData(), AT_REMOVEDIR);
    }
    ::close(folderFd);
}

std::optional<ScriptingFailure> TrackFile::write(const Edit &edit, Contents *written) const
{
    const auto failed = [](const QString &message) {
        return ScriptingFailure{ScriptingFailure::Kind::WriteFailed, message};
    };
    Target target;
    if (const std::optional<QString> refused = openLocked(target))
        return failed(*refused);
    const Format format = *formatForPath(m_path);
    QFile original;
    if (!original.open(target.file, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return failed(tr("\"%1\" cannot be read: %2").arg(m_path, original.errorString()));
    const QByteArray bytes = original.readAll();
    if (original.error() != QFileDevice::NoError)
        return failed(tr("\"%1\" cannot be read: %2").arg(m_path, original.errorString()));

    TagLib::ByteVectorStream stream(TagLib::ByteVector(bytes.constData(), static_cast<unsigned int>(bytes.size())));
    const std::unique_ptr<TagLib::File> file = openFile(format, &stream);
    if (!isAudio(file.get()))
        return failed(tr("\"%1\" is not an audio file that can be read.").arg(m_path));
    Contents expected = contentsOf(file.get(), format);
    const TagLib::AudioProperties *audio = file->audioProperties();
    const std::array audioBefore{audio->lengthInMilliseconds(), audio->sampleRate(), audio->channels()};
    QByteArray flacId3v2Tag;
    if (format == Format::Flac && static_cast<TagLib::FLAC::File *>(file.get())->hasID3v2Tag() && bytes.startsWith("ID3"))
        flacId3v2Tag = bytes.left(static_cast<TagLib::FLAC::File *>(file.get())->ID3v2Tag()->header()->completeTagSize());

    if (!applyValues(file.get(), format, edit.values))
        return ScriptingFailure{ScriptingFailure::Kind::BadValue, tr("The tags of \"%1\" cannot hold these values.").arg(m_path)};
    if (edit.removeCovers)
        removeCovers(file.get(), format);
    for (const EmbeddedArtwork &cover : edit.addCovers)
        addCover(file.get(), format, cover);
    if (const std::optional<QString> limit = exceededLimit(file.get(), format))
        return ScriptingFailure{ScriptingFailure::Kind::BadValue,
                                tr("\"%1\" was left unchanged: %2").arg(m_path, *limit)};
    if (!save(file.get(), format))
        return failed(tr("The tags of \"%1\" cannot be saved.").arg(m_path));
    keepFlacId3v2Tag(stream, flacId3v2Tag);

    // What TagLib rendered is read back before it may replace the file: the
    // audio as it was, the values asked for, the other values as they were.
    TagLib::ByteVectorStream savedStream(*stream.data());
    const std::unique_ptr<TagLib::File> saved = openFile(format, &savedStream);
    if (!isAudio(saved.get()))
        return failed(tr("\"%1\" was left unchanged: its rewritten contents are no audio that can be read.").arg(m_path));
    audio = saved->audioProperties();
    if (audioBefore != std::array{audio->lengthInMilliseconds(), audio->sampleRate(), audio->channels()})
        return failed(tr("\"%1\" was left unchanged: its rewritten audio differs from the original.").arg(m_path));
    for (auto it = edit.values.cbegin(); it != edit.values.cend(); ++it)
        expected.values.insert(it.key(), PropertyCodes::isText(it.key()) ? QVariant(it->toString()) : QVariant(it->toInt()));
    expected.coverCount = (edit.removeCovers ? 0 : expected.coverCount) + int(edit.addCovers.size());
    const Contents readBack = contentsOf(saved.get(), format);
    for (auto it = expected.values.cbegin(); it != expected.values.cend(); ++it) {
        if (readBack.values.value(it.key()) == *it)
            continue;
        // Not the value itself: a text that held a null cannot travel on the bus.
        const bool asked = edit.values.contains(it.key());
        const QString readAs = readBack.values.value(it.key()).toString();
        return asked ? ScriptingFailure{ScriptingFailure::Kind::BadValue,
                                        tr("\"%1\" was left unchanged: %2 would read back as \"%3\", not as written.")
                                            .arg(m_path, it.key(), readAs)}
                     : failed(tr("\"%1\" was left unchanged: %2 would read back as \"%3\", not as it was.")
                                  .arg(m_path, it.key(), readAs));
    }
    if (readBack.coverCount != expected.coverCount)
        return failed(tr("\"%1\" was left unchanged: it would read back with %2 covers, not %3.")
                          .arg(m_path)
                          .arg(readBack.coverCount)
                          .arg(expected.coverCount));

    const TagLib::ByteVector *data = stream.data();
    if (std::optional<QString> failure =
            replaceContents(target, QByteArray::fromRawData(data->data(), static_cast<qsizetype>(data->size()))))
        return failed(*failure);
    if (written)
        *written = readBack;
    return std::nullopt;
}

// Writes a complete copy beside the library's files, gives it the original's permissions and
// owner, flushes it and renames it into place. A failure at one of these steps removes the copy
// and leaves the original as it was.
std::optional<QString> TrackFile::replaceContents(const Target &target, const QByteArray &contents) const
{
    struct stat status = {};
    struct stat directoryStatus = {};
    if (::fstat(target.file, &status) != 0 || ::fstat(target.directory, &directoryStatus) != 0)
        return tr("\"%1\" cannot be examined: %2").arg(m_path, systemError(errno));

    // The copies live in a folder of their own, where a name of ours can be
    // neither too long nor taken for a user's file.
    const QByteArray copiesName = QFile::encodeName(CopiesFolder);
    // An existing folder is reused, so EEXIST is not a failure. The mode 0700 keeps other users
    // out of the copies.
    if (::mkdirat(target.folder, copiesName.constData(), 0700) != 0 && errno != EEXIST)
        return tr("No copy of \"%1\" can be made in the library folder: %2").arg(m_path, systemError(errno));
    // The folder may have existed before, so it is opened without following a link of that name.
    const int copies = ::openat(target.folder, copiesName.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (copies < 0)
        return tr("No copy of \"%1\" can be made in the library folder: %2").arg(m_path, systemError(errno));
    const auto closeCopies = qScopeGuard([&] { ::close(copies); });
    struct stat copiesStatus = {};
    // rename() cannot move a file from one file system to another. Comparing the devices finds
    // this out before the data is written.
    if (::fstat(copies, &copiesStatus) != 0 || copiesStatus.st_dev != directoryStatus.st_dev)
        return tr("\"%1\" is on another file system than the library folder, so no copy can replace it whole.").arg(m_path);

    QByteArray copyName;
    int copy = -1;
    // The name is a random 64-bit number in base 36, at most 13 characters. O_EXCL refuses a name
    // that exists, and another is then tried; a different error would come back each time, so it
    // ends the loop at once.
    for (int attempt = 0; copy < 0 && attempt < 100; ++attempt) {
        copyName = QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        copy = ::openat(copies, copyName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (copy < 0 && errno != EEXIST)
            break;
    }
    if (copy < 0)
        return tr("No copy of \"%1\" can be made in the library folder: %2").arg(m_path, systemError(errno));
    // Cleans up for the steps during which the copy is open. The message arrives with its places
    // for the path and the error unfilled, and errno is saved before close() and unlinkat() can
    // change it.
    const auto fail = [&](const QString &message) -> std::optional<QString> {
        const int error = errno;
        ::close(copy);
        ::unlinkat(copies, copyName.constData(), 0);
        return message.arg(m_path, systemError(error));
    };

    // 07777 takes the permission bits together with set-user-ID, set-group-ID and sticky, and
    // leaves out the file type that st_mode also holds.
    if (::fchmod(copy, status.st_mode & 07777) != 0)
        return fail(tr("The permissions of \"%1\" cannot be kept: %2"));
    struct stat copyStatus = {};
    // The owner is changed only if it differs, because an ordinary user may not give files away
    // and would fail here without need when editing files of their own.
    if (::fstat(copy, &copyStatus) != 0
        || ((copyStatus.st_uid != status.st_uid || copyStatus.st_gid != status.st_gid)
            && ::fchown(copy, status.st_uid, status.st_gid) != 0))
        return fail(tr("The owner of \"%1\" cannot be kept: %2"));
    // One write() may take just part of the data. If it takes 4096 of 10000 bytes, the next call
    // starts at 4096 with 5904 left. A call interrupted by a signal is repeated.
    for (qsizetype written = 0; written < contents.size();) {
        const ssize_t n = ::write(copy, contents.constData() + written, static_cast<size_t>(contents.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(tr("The copy of \"%1\" cannot be written: %2"));
        written += n;
    }
    // The data must be on disk before the rename makes it the file.
    if (::fsync(copy) != 0)
        return fail(tr("The copy of \"%1\" cannot be flushed to disk: %2"));
    // Some file systems report a failed write as late as close(). The cleanup is done by hand,
    // since fail() would close the descriptor a second time.
    if (::close(copy) != 0) {
        const int error = errno;
        ::unlinkat(copies, copyName.constData(), 0);
        return tr("The copy of \"%1\" cannot be written: %2").arg(m_path, systemError(error));
    }
    // The rename swaps the file in one step, so a reader finds the old file or the new one and not
    // a part of either. It goes through the directory descriptor from openLocked(), not through
    // the path, so it lands in the folder that was checked there.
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
