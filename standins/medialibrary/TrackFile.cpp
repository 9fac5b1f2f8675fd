#include "TrackFile.h"

#include "PropertyCodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TagLib::PropertyMap;
using TagLib::String;
using TagLib::StringList;

const QString LeftoverMarker = QStringLiteral(".medialibrary-");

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

int coverCount(TagLib::File *file, TrackFile::Format format)
{
    int count = 0;
    if (format == TrackFile::Format::Mp3) {
        auto *mpeg = static_cast<TagLib::MPEG::File *>(file);
        if (mpeg->hasID3v2Tag())
            count += mpeg->ID3v2Tag()->frameList("APIC").size();
    } else if (format == TrackFile::Format::Mp4) {
        TagLib::MP4::Tag *tag = static_cast<TagLib::MP4::File *>(file)->tag();
        if (tag->contains("covr"))
            count += tag->item("covr").toCoverArtList().size();
    } else if (format == TrackFile::Format::Flac) {
        count += static_cast<TagLib::FLAC::File *>(file)->pictureList().size();
    }
    if (TagLib::Ogg::XiphComment *comment = xiphComment(file, format))
        count += comment->pictureList().size();
    return count;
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

void addCover(TagLib::File *file, TrackFile::Format format, const TrackFile::Cover &cover)
{
    const TagLib::ByteVector data(cover.data.constData(), static_cast<unsigned int>(cover.data.size()));
    const String mimeType = toTagLib(cover.mimeType);
    switch (format) {
    case TrackFile::Format::Mp3: {
        auto *frame = new TagLib::ID3v2::AttachedPictureFrame;
        frame->setMimeType(mimeType);
        frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        frame->setPicture(data);
        static_cast<TagLib::MPEG::File *>(file)->ID3v2Tag(true)->addFrame(frame);
        return;
    }
    case TrackFile::Format::Mp4: {
        TagLib::MP4::Tag *tag = static_cast<TagLib::MP4::File *>(file)->tag();
        TagLib::MP4::CoverArtList covers;
        if (tag->contains("covr"))
            covers = tag->item("covr").toCoverArtList();
        covers.append(TagLib::MP4::CoverArt(cover.mimeType == QLatin1String("image/png")
                                                ? TagLib::MP4::CoverArt::PNG
                                                : TagLib::MP4::CoverArt::JPEG,
                                            data));
        tag->setItem("covr", TagLib::MP4::Item(covers));
        return;
    }
    case TrackFile::Format::Flac:
    case TrackFile::Format::OggVorbis:
    case TrackFile::Format::Opus: {
        auto *picture = new TagLib::FLAC::Picture;
        picture->setType(TagLib::FLAC::Picture::FrontCover);
        picture->setMimeType(mimeType);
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
    return mpeg->save(tags, TagLib::File::StripNone, TagLib::ID3v2::v4, TagLib::File::DoNotDuplicate);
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
        contents.duration = audio->lengthInMilliseconds() / 1000.0;
    return contents;
}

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

bool TrackFile::isLeftoverCopy(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.medialibrary-[A-Za-z0-9]{6}$"));
    return pattern.match(fileName).hasMatch();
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

TrackFile::TrackFile(QString path)
    : m_path(std::move(path))
{
}

std::optional<TrackFile::Contents> TrackFile::read(QString *errorMessage) const
{
    const auto fail = [&](const QString &message) -> std::optional<Contents> {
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
    return contentsOf(file.get(), *format);
}

std::optional<QString> TrackFile::openLocked(QFile &original) const
{
    if (!formatForPath(m_path))
        return tr("\"%1\" is not an MP3, MP4, FLAC, Ogg Vorbis or Opus file.").arg(m_path);
    const QFileInfo info(m_path);
    if (!info.exists())
        return tr("\"%1\" no longer exists.").arg(m_path);
    // Root may write anywhere; a file without any write permission is still
    // treated as read-only, as the user marked it so.
    constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (!info.isFile() || !info.isWritable() || !(info.permissions() & anyWrite))
        return tr("\"%1\" is read-only.").arg(m_path);

    original.setFileName(m_path);
    if (!original.open(QIODevice::ReadOnly))
        return tr("\"%1\" cannot be opened: %2").arg(m_path, original.errorString());
    const int fd = original.handle();
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || (::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK))
        return tr("\"%1\" is locked by another program.").arg(m_path);
    return std::nullopt;
}

std::optional<QString> TrackFile::checkWritable() const
{
    QFile original;
    return openLocked(original);
}

std::optional<QString> TrackFile::write(const Edit &edit, Contents *written) const
{
    QFile original;
    if (const std::optional<QString> refused = openLocked(original))
        return refused;
    const Format format = *formatForPath(m_path);
    const QByteArray bytes = original.readAll();
    if (original.error() != QFileDevice::NoError)
        return tr("\"%1\" cannot be read: %2").arg(m_path, original.errorString());

    TagLib::ByteVectorStream stream(TagLib::ByteVector(bytes.constData(), static_cast<unsigned int>(bytes.size())));
    const std::unique_ptr<TagLib::File> file = openFile(format, &stream);
    if (!isAudio(file.get()))
        return tr("\"%1\" is not an audio file that can be read.").arg(m_path);
    if (!applyValues(file.get(), format, edit.values))
        return tr("The tags of \"%1\" cannot hold these values.").arg(m_path);
    if (edit.removeCovers)
        removeCovers(file.get(), format);
    if (edit.addCover)
        addCover(file.get(), format, *edit.addCover);
    if (!save(file.get(), format))
        return tr("The tags of \"%1\" cannot be saved.").arg(m_path);

    const TagLib::ByteVector *saved = stream.data();
    if (std::optional<QString> failure =
            replaceContents(original.handle(), QByteArray::fromRawData(saved->data(), static_cast<qsizetype>(saved->size()))))
        return failure;
    // The tags that were just rendered into the file: reading the file again
    // would parse the same bytes once more.
    if (written)
        *written = contentsOf(file.get(), format);
    return std::nullopt;
}

std::optional<QString> TrackFile::replaceContents(int originalFd, const QByteArray &contents) const
{
    struct stat status = {};
    if (::fstat(originalFd, &status) != 0)
        return tr("\"%1\" cannot be examined: %2").arg(m_path, systemError(errno));

    const QFileInfo info(m_path);
    QByteArray copyPath = QFile::encodeName(info.absolutePath() + QLatin1String("/.") + info.fileName() + LeftoverMarker
                                            + QLatin1String("XXXXXX"));
    const int copy = ::mkstemp(copyPath.data());
    if (copy < 0)
        return tr("No copy of \"%1\" can be made beside it: %2").arg(m_path, systemError(errno));
    const auto fail = [&](const QString &message) -> std::optional<QString> {
        const int error = errno;
        ::close(copy);
        ::unlink(copyPath.constData());
        return message.arg(m_path, systemError(error));
    };

    if (::fchmod(copy, status.st_mode & 07777) != 0)
        return fail(tr("The permissions of \"%1\" cannot be kept: %2"));
    struct stat copyStatus = {};
    if (::fstat(copy, &copyStatus) != 0
        || ((copyStatus.st_uid != status.st_uid || copyStatus.st_gid != status.st_gid)
            && ::fchown(copy, status.st_uid, status.st_gid) != 0))
        return fail(tr("The owner of \"%1\" cannot be kept: %2"));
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
    if (::close(copy) != 0) {
        const int error = errno;
        ::unlink(copyPath.constData());
        return tr("The copy of \"%1\" cannot be written: %2").arg(m_path, systemError(error));
    }
    if (::rename(copyPath.constData(), QFile::encodeName(m_path).constData()) != 0) {
        const int error = errno;
        ::unlink(copyPath.constData());
        return tr("\"%1\" cannot be replaced: %2").arg(m_path, systemError(error));
    }
    // No fsync of the folder: a rename lost to a power cut leaves the old
    // file, which is as whole as the new one, and the sync costs as much as
    // the copy's.
    return std::nullopt;
}
