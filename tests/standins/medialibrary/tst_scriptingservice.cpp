// The media library stand-in as its client sees it: a medialibrary process on
// a private session bus, serving a fresh copy of the demo library, with every
// write checked again by reading the file with TagLib's format-specific API.

#include <QDataStream>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "DemoLibrary.h"
#include "ScriptingTypes.h"

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/popularimeterframe.h>
#include <taglib/textidentificationframe.h>
#include <taglib/uniquefileidentifierframe.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/speexfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// start() waits until this name is registered and stop() until it is gone, so a test's calls reach
// the process started for it and not the one before.
const QString Service = QStringLiteral("org.sorrelby.MediaLibrary");
// verifyError() appends the short name from a test row, so "BadValue" is compared as the whole
// D-Bus error name with this prefix in front.
const QString ErrorPrefix = QStringLiteral("org.sorrelby.Scripting1.Error.");
// A text file under an audio suffix. audioFiles() has to take it out by name, because it matches
// *.mp3 and fileOf("mp3") could otherwise hand a test a file that holds no audio.
const QString NotAudio = QStringLiteral("Odds and Ends/notes.mp3");

// The order is a contract: the readers below pair TextCodes.at(i) with entry i of their own key
// tables, in loops bounded by this list's size. A code added here needs an entry at the same place
// in each table, or the loops run past the end of the plain arrays.
const QStringList TextCodes{"pnam", "pArt", "pAlb", "pAlA", "pCmp", "pGen", "pCmt", "pSNm", "pSAr", "pSAl", "pSAA", "pSCm"};
// The blank at the end of "pYr " belongs to the code. A badRequests() row sends it without the
// blank and expects BadCode.
const QStringList NumberCodes{"pYr ", "pTrN", "pTrC", "pDsN", "pDsC"};
// The formats of the demo library (scripts/make-demo-library).
const QStringList Suffixes{"mp3", "m4a", "flac", "ogg", "opus", "wav", "aiff", "wv", "wma", "oga", "spx"};
// Formats the library reads that Debian's ffmpeg cannot make, with why.
const QMap<QString, QString> UnmadeFormats{{"mpc", "Debian's ffmpeg has no Musepack encoder"}};
// Debian has no Monkey's Audio encoder: the test writes a file of its own.
const QString MonkeysAudio = QStringLiteral("Odds and Ends/Monkey's Audio.ape");

// The argument true asks TagLib for UTF-8. Without it the text comes out as Latin-1, and the Czech
// and Japanese letters that roundTrip() writes would be lost before the comparison.
QString q(const TagLib::String &text)
{
    return QString::fromUtf8(text.toCString(true));
}

// A file that cannot be opened gives the same empty array as an empty file, so callers that need
// the file to exist check that separately.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies files only, under their path relative to `from`, and makes the directories they need.
// Empty directories and hidden files are not carried over. The target must not hold the same files
// yet, because QFile::copy() refuses to overwrite.
void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
        QDir().mkpath(QFileInfo(target).absolutePath());
        // A failed QVERIFY returns from this function alone. The failure is recorded, but the
        // caller goes on with its next statement.
        QVERIFY(QFile::copy(path, target));
    }
}

// A Monkey's Audio file of its current format (3.99) as its encoder lays one
// out: descriptor, header, seek table and frames, and no tag. TagLib reads
// the stream's properties from the header; the frames are never decoded, so
// they hold only noise of the length the descriptor gives.
QByteArray monkeysAudioFile()
{
    // One full frame holds 73728 * 4 = 294912 blocks, where a block is one sample for each
    // channel.
    constexpr quint32 BlocksPerFrame = 73728 * 4;
    // 7 * 44100 = 308700 blocks make the whole stream, so the second and last frame keeps 308700 -
    // 294912 = 13788 of them. initTestCase() relies on this sum when it expects exactly 7000 ms.
    constexpr quint32 FinalFrameBlocks = 7 * 44100 - BlocksPerFrame; // 7 s in all
    constexpr quint32 TotalFrames = 2;
    constexpr quint32 FrameBytes = 4096;
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    // QDataStream writes big-endian unless told otherwise, which would turn each number of this
    // little-endian format around.
    out.setByteOrder(QDataStream::LittleEndian);
    // Raw, because the stream's own operator for strings would put a length in front of the four
    // letters.
    out.writeRawData("MAC ", 4);
    out << quint16(3990) << quint16(0);
    // The sizes must match what is written here: the descriptor is 4 + 2 + 2 + 7 * 4 + 16 = 52
    // bytes, the header 2 + 2 + 3 * 4 + 2 + 2 + 4 = 24, and the seek table has 4 bytes for each of
    // the two frames.
    out << quint32(52) << quint32(24) << quint32(4 * TotalFrames) << quint32(0) // descriptor, header, seek table, WAV header
        << quint32(TotalFrames * FrameBytes) << quint32(0) << quint32(0);       // frames (low, high), terminating data
    out.writeRawData(QByteArray(16, '\0').constData(), 16);                      // MD5, not checked by readers of tags
    out << quint16(2000) << quint16(0) << BlocksPerFrame << FinalFrameBlocks << TotalFrames // normal compression, flags
        << quint16(16) << quint16(2) << quint32(44100);                          // bits, channels, sample rate
    // 52 + 24 + 8 = 84, so the seek table written next holds the offsets 84 and 84 + 4096 = 4180.
    const quint32 framesStart = 52 + 24 + 4 * TotalFrames;
    for (quint32 frame = 0; frame < TotalFrames; ++frame)
        out << quint32(framesStart + frame * FrameBytes);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated with the same
    // file.
    QRandomGenerator noise(3990);
    // 2 * 4096 / 4 = 2048 numbers of four bytes, which are the 8192 bytes of frames that the
    // descriptor announces.
    for (quint32 i = 0; i < TotalFrames * FrameBytes / 4; ++i)
        out << noise.generate();
    return file;
}

// The length is passed along because tag data may hold zero bytes, at which a plain C string would
// end.
TagLib::ByteVector tagBytes(const QByteArray &bytes)
{
    return TagLib::ByteVector(bytes.constData(), static_cast<unsigned int>(bytes.size()));
}

// Makes a copy with its own memory, so the result stays valid after the TagLib file it came from
// is closed. readWithTagLib() returns such copies when its file object is already gone.
QByteArray qBytes(const TagLib::ByteVector &bytes)
{
    return QByteArray(bytes.data(), bytes.size());
}

// A reader for one tag format fills `values` and `coverData`, then readWithTagLib() sorts the
// covers and counts them. The map has the codes and value types that propertiesOf() asks the
// service for, texts as QString and numbers as int, so tests can compare the two maps directly.
struct FileTags
{
    QVariantMap values; // by property code, "" and 0 where the file has nothing
    int covers = 0;
    QByteArrayList coverData; // sorted: APE tags keep covers in the order of their names
};

// "7/13" as ID3v2 and MP4 keep track and disc numbers.
void insertPair(QVariantMap &values, const QString &numberCode, const QString &countCode, int number, int count)
{
    values.insert(numberCode, number);
    values.insert(countCode, count);
}

// Splits the text form and passes it on: "7/13" gives 7 and 13, "7" gives 7 and 0, and an empty
// text gives 0 and 0, because a missing or unreadable part converts to 0.
void insertPair(QVariantMap &values, const QString &numberCode, const QString &countCode, const QString &pair)
{
    const QStringList parts = pair.split('/');
    insertPair(values, numberCode, countCode, parts.value(0).toInt(), parts.value(1).toInt());
}

// A file can open and still have no stream TagLib understands. The pointer is tested before the
// sample rate is read, and a rate of 0 counts as no audio.
bool audioOk(const TagLib::File &file)
{
    return file.isValid() && file.audioProperties() && file.audioProperties()->sampleRate() > 0;
}

// Shared by MP3, WAV and AIFF, which all carry ID3v2 tags. A frame the tag lacks leaves an empty
// text or 0 under its code, so the map has each code either way.
void readId3v2(TagLib::ID3v2::Tag *tag, FileTags &tags)
{
    // Returns the text of the first frame with this ID that qualifies. For frames other than
    // comments the cast gives null and the first one is taken; a comment with a description is
    // passed over, so one that another program labelled does not pose as the track's own.
    const auto frame = [&](const char *id) {
        // The comment is the one without a description.
        for (TagLib::ID3v2::Frame *found : tag->frameList(id)) {
            const auto *comment = dynamic_cast<TagLib::ID3v2::CommentsFrame *>(found);
            if (!comment || comment->description().isEmpty())
                return q(found->toString());
        }
        return QString();
    };
    // Same order as TextCodes: title, artist, album, album artist, composer, genre, comment, then
    // the five sort texts.
    const char *const ids[] = {"TIT2", "TPE1", "TALB", "TPE2", "TCOM", "TCON", "COMM", "TSOT", "TSOP", "TSOA", "TSO2", "TSOC"};
    for (int i = 0; i < TextCodes.size(); ++i)
        tags.values.insert(TextCodes.at(i), frame(ids[i]));
    // A timestamp such as "2004-05-01" counts by its first four characters, 2004, and no frame
    // gives 0. TagLib presents the year of an ID3v2.3 tag under TDRC as well, so both versions are
    // read here.
    tags.values.insert("pYr ", frame("TDRC").left(4).toInt());
    insertPair(tags.values, "pTrN", "pTrC", frame("TRCK"));
    insertPair(tags.values, "pDsN", "pDsC", frame("TPOS"));
    // The loop variable hides the lambda of the same name, which is not needed from here on. Each
    // picture frame counts as a cover, whatever its picture type.
    for (const TagLib::ID3v2::Frame *frame : tag->frameList("APIC"))
        tags.coverData.append(qBytes(static_cast<const TagLib::ID3v2::AttachedPictureFrame *>(frame)->picture()));
}

// Serves the Ogg formats and FLAC. It collects only pictures stored inside the comment; a FLAC
// file's own picture blocks are added by readWithTagLib(), so a cover left behind in either place
// shows up in the count.
void readXiph(TagLib::Ogg::XiphComment *comment, FileTags &tags)
{
    const auto field = [&](const char *key) {
        const TagLib::Ogg::FieldListMap fields = comment->fieldListMap();
        // A field may occur several times in a Xiph comment. Two ARTIST fields "A" and "B" are
        // read as "A; B", so a leftover second value makes the comparison fail instead of passing
        // unseen.
        return fields.contains(key) ? q(fields[key].toString("; ")) : QString();
    };
    const char *const keys[] = {"TITLE", "ARTIST", "ALBUM", "ALBUMARTIST", "COMPOSER", "GENRE", "COMMENT",
                                "TITLESORT", "ARTISTSORT", "ALBUMSORT", "ALBUMARTISTSORT", "COMPOSERSORT"};
    for (int i = 0; i < TextCodes.size(); ++i)
        tags.values.insert(TextCodes.at(i), field(keys[i]));
    // DATE may be a full date, of which only the year is compared.
    tags.values.insert("pYr ", field("DATE").left(4).toInt());
    // Xiph comments keep counts in fields of their own; "7/13" would read as 0.
    insertPair(tags.values, "pTrN", "pTrC", field("TRACKNUMBER").toInt(), field("TRACKTOTAL").toInt());
    insertPair(tags.values, "pDsN", "pDsC", field("DISCNUMBER").toInt(), field("DISCTOTAL").toInt());
    for (const TagLib::FLAC::Picture *picture : comment->pictureList())
        tags.coverData.append(qBytes(picture->data()));
}

// For WavPack, Monkey's Audio and Musepack. Unlike Xiph comments, APE tags have a blank in "ALBUM
// ARTIST" and keep number and count together in one item, so they go through the "7/13" overload
// of insertPair().
void readApe(const TagLib::APE::Tag *tag, FileTags &tags)
{
    const TagLib::APE::ItemListMap &items = tag->itemListMap();
    const auto item = [&](const char *key) {
        return items.contains(key) ? q(items[key].values().toString("; ")) : QString();
    };
    const char *const keys[] = {"TITLE", "ARTIST", "ALBUM", "ALBUM ARTIST", "COMPOSER", "GENRE", "COMMENT",
                                "TITLESORT", "ARTISTSORT", "ALBUMSORT", "ALBUMARTISTSORT", "COMPOSERSORT"};
    for (int i = 0; i < TextCodes.size(); ++i)
        tags.values.insert(TextCodes.at(i), item(keys[i]));
    tags.values.insert("pYr ", item("YEAR").left(4).toInt());
    insertPair(tags.values, "pTrN", "pTrC", item("TRACK"));
    insertPair(tags.values, "pDsN", "pDsC", item("DISC"));
    // The description, a zero byte, the image.
    for (auto it = items.begin(); it != items.end(); ++it) {
        // TagLib keeps the keys of this map in upper case, so "Cover Art (Front)" and "Cover Art
        // (Back)" both match this prefix.
        if (it->first.startsWith("COVER ART (")) {
            const QByteArray value = qBytes(it->second.binaryData());
            // If the value has no zero byte, indexOf() gives -1 and the whole value is taken as
            // the image.
            tags.coverData.append(value.mid(value.indexOf('\0') + 1));
        }
    }
}

// ASF keeps title, artist and comment apart from its named attributes, so these three come from
// the tag's own methods and the rest through attribute().
void readAsf(TagLib::ASF::Tag *tag, FileTags &tags)
{
    // Takes the first value of an attribute and gives an empty text when there is none, since
    // front() must not be called on an empty list.
    const auto attribute = [&](const char *key) {
        const TagLib::ASF::AttributeList values = tag->attribute(key);
        return values.isEmpty() ? QString() : q(values.front().toString());
    };
    // A list built in the order of TextCodes, so that texts.at(i) belongs to TextCodes.at(i).
    const QStringList texts{q(tag->title()), q(tag->artist()), attribute("WM/AlbumTitle"), attribute("WM/AlbumArtist"),
                            attribute("WM/Composer"), attribute("WM/Genre"), q(tag->comment()),
                            attribute("WM/TitleSortOrder"), attribute("WM/ArtistSortOrder"), attribute("WM/AlbumSortOrder"),
                            attribute("WM/AlbumArtistSortOrder"), attribute("WM/ComposerSortOrder")};
    for (int i = 0; i < TextCodes.size(); ++i)
        tags.values.insert(TextCodes.at(i), texts.at(i));
    tags.values.insert("pYr ", attribute("WM/Year").left(4).toInt());
    insertPair(tags.values, "pTrN", "pTrC", attribute("WM/TrackNumber"));
    insertPair(tags.values, "pDsN", "pDsC", attribute("WM/PartOfSet"));
    // Each picture is an attribute value of its own under the same name, so all values are read
    // here and not just the first.
    for (const TagLib::ASF::Attribute &picture : tag->attribute("WM/Picture"))
        tags.coverData.append(qBytes(picture.toPicture().picture()));
}

// Reads the fields the README names for each format, without the
// PropertyMap route that the stand-in takes.
std::optional<FileTags> readWithTagLib(const QString &path)
{
    // TagLib opens files by their encoded bytes. The array is a local variable because constData()
    // has to stay valid while a file object is constructed from it.
    const QByteArray name = QFile::encodeName(path);
    const QString suffix = QFileInfo(path).suffix();
    FileTags tags;
    // Ends each branch below and must come after the tags and covers are read, because it works on
    // the shared `tags`. It returns no value when the audio cannot be read, so a write that
    // damaged the stream fails a test even if the tags look right.
    const auto done = [&](const TagLib::File &file) -> std::optional<FileTags> {
        if (!audioOk(file))
            return std::nullopt;
        // Formats and writers order covers differently. Sorted by their bytes, two lists are equal
        // when they hold the same pictures.
        std::sort(tags.coverData.begin(), tags.coverData.end());
        tags.covers = int(tags.coverData.size());
        return tags;
    };
    if (suffix == "mp3") {
        TagLib::MPEG::File file(name.constData());
        // With true TagLib makes an empty tag in memory when the file has none, so the pointer is
        // not null. The file is not saved, so it stays as it is.
        readId3v2(file.ID3v2Tag(true), tags);
        return done(file);
    }
    if (suffix == "wav") {
        TagLib::RIFF::WAV::File file(name.constData());
        readId3v2(file.ID3v2Tag(), tags);
        return done(file);
    }
    if (suffix == "aiff") {
        TagLib::RIFF::AIFF::File file(name.constData());
        readId3v2(file.tag(), tags);
        return done(file);
    }
    if (suffix == "m4a") {
        TagLib::MP4::File file(name.constData());
        TagLib::MP4::Tag *tag = file.tag();
        // Looks the atom up before reading it, so that an absent one gives an empty text. Several
        // values are joined in the same way as for Xiph and APE.
        const auto item = [&](const char *key) {
            return tag->contains(key) ? q(tag->item(key).toStringList().toString("; ")) : QString();
        };
        // Latin-1 bytes: '\251' is the atoms' leading copyright sign.
        const char *const keys[] = {"\251nam", "\251ART", "\251alb", "aART", "\251wrt", "\251gen", "\251cmt",
                                    "sonm", "soar", "soal", "soaa", "soco"};
        for (int i = 0; i < TextCodes.size(); ++i)
            tags.values.insert(TextCodes.at(i), item(keys[i]));
        tags.values.insert("pYr ", item("\251day").left(4).toInt());
        // MP4 stores track number and count as a pair of integers in one atom, not as text.
        // Without the atom both read as 0.
        const TagLib::MP4::Item::IntPair track = tag->contains("trkn") ? tag->item("trkn").toIntPair() : TagLib::MP4::Item::IntPair{0, 0};
        const TagLib::MP4::Item::IntPair disc = tag->contains("disk") ? tag->item("disk").toIntPair() : TagLib::MP4::Item::IntPair{0, 0};
        insertPair(tags.values, "pTrN", "pTrC", track.first, track.second);
        insertPair(tags.values, "pDsN", "pDsC", disc.first, disc.second);
        // All covers of an MP4 file sit in a single "covr" item as a list.
        if (tag->contains("covr")) {
            for (const TagLib::MP4::CoverArt &cover : tag->item("covr").toCoverArtList())
                tags.coverData.append(qBytes(cover.data()));
        }
        return done(file);
    }
    if (suffix == "flac") {
        TagLib::FLAC::File file(name.constData());
        readXiph(file.xiphComment(true), tags);
        // The file's picture blocks, in addition to any pictures readXiph() found within the
        // comment.
        for (const TagLib::FLAC::Picture *picture : file.pictureList())
            tags.coverData.append(qBytes(picture->data()));
        return done(file);
    }
    if (suffix == "wv") {
        TagLib::WavPack::File file(name.constData());
        readApe(file.APETag(true), tags);
        return done(file);
    }
    if (suffix == "ape") {
        TagLib::APE::File file(name.constData());
        readApe(file.APETag(true), tags);
        return done(file);
    }
    if (suffix == "mpc") {
        TagLib::MPC::File file(name.constData());
        readApe(file.APETag(true), tags);
        return done(file);
    }
    if (suffix == "wma") {
        TagLib::ASF::File file(name.constData());
        readAsf(file.tag(), tags);
        return done(file);
    }
    // The four Ogg types share a base class, so only construction depends on the suffix. "ogg" has
    // no test of its own and falls to Vorbis, as would a suffix that no branch above handles.
    std::unique_ptr<TagLib::Ogg::File> file;
    if (suffix == "opus")
        file = std::make_unique<TagLib::Ogg::Opus::File>(name.constData());
    else if (suffix == "oga") // the fixtures' Ogg FLAC
        file = std::make_unique<TagLib::Ogg::FLAC::File>(name.constData());
    else if (suffix == "spx")
        file = std::make_unique<TagLib::Ogg::Speex::File>(name.constData());
    else
        file = std::make_unique<TagLib::Ogg::Vorbis::File>(name.constData());
    // The cast gives null when TagLib could not set up a comment. `tags` then stays empty, and
    // done() decides by the audio.
    if (auto *comment = dynamic_cast<TagLib::Ogg::XiphComment *>(file->tag()))
        readXiph(comment, tags);
    return done(*file);
}

// The immutable attribute (chattr +i), which not even root can write through.
bool setImmutable(const QString &path, bool immutable)
{
    // Opened for reading only: the flags can be changed through such a descriptor, and a file that
    // is already immutable cannot be opened for writing when the attribute is to be taken off
    // again.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    int flags = 0;
    // Each step runs only if the one before succeeded, so no flags are written back that were not
    // read first.
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // Changes this one bit and keeps the file's other attributes.
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

// The bytes 00 01 02 give 0 * 65536 + 1 * 256 + 2 = 258. The cast to quint8 matters: a plain char
// may be signed, and 0xFF would then set all higher bits. Up to four bytes fit, and the caller
// must make sure they lie within the array.
quint32 bigEndian(const QByteArray &bytes, qsizetype at, int length)
{
    quint32 value = 0;
    for (int i = 0; i < length; ++i)
        value = value << 8 | quint8(bytes.at(at + i));
    return value;
}

// The ID3v2 tag at the start of `bytes`, if there is one.
QByteArray leadingId3v2Tag(const QByteArray &bytes)
{
    if (!bytes.startsWith("ID3"))
        return {};
    // The ten-byte header stores the size with seven bits to a byte, so 00 00 02 01 means 2 * 128
    // + 1 = 257. TagLib decodes it and adds the header itself, 267 bytes in all, which is why the
    // header's four size bytes are not passed to bigEndian().
    return bytes.left(TagLib::ID3v2::Header(tagBytes(bytes.left(10))).completeTagSize());
}

// The Xiph comment fields that no property code writes, as KEY=value lines.
QByteArrayList unmanagedFields(TagLib::Ogg::XiphComment *comment)
{
    // Counts are listed under both spellings in use, TRACKTOTAL and TOTALTRACKS and likewise for
    // discs, so a change to either does not count as damage to foreign data.
    static const QStringList managed{"TITLE", "ARTIST", "ALBUM", "ALBUMARTIST", "COMPOSER", "GENRE", "COMMENT",
                                     "TITLESORT", "ARTISTSORT", "ALBUMSORT", "ALBUMARTISTSORT", "COMPOSERSORT", "DATE",
                                     "TRACKNUMBER", "TRACKTOTAL", "TOTALTRACKS", "DISCNUMBER", "DISCTOTAL", "TOTALDISCS"};
    QByteArrayList fields;
    const TagLib::Ogg::FieldListMap map = comment->fieldListMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        // Several values of one field are joined by line breaks into one entry, so a lost or
        // reordered value changes it.
        if (!managed.contains(q(it->first)))
            fields.append(qBytes(it->first.data(TagLib::String::UTF8)) + '=' + qBytes(it->second.toString("\n").data(TagLib::String::UTF8)));
    }
    // The rendered picture includes type, MIME type and description, so a change to these is
    // noticed as well as one to the image.
    for (const TagLib::FLAC::Picture *picture : comment->pictureList())
        fields.append(qBytes(picture->render()));
    return fields;
}

//! What a property write must leave as it was: the audio, and each tag item
//! that no property code writes, as its bytes.
struct Untouched
{
    // The encoded stream as stored, without the tags around it.
    QByteArray audio;
    // Sorted by untouchedOf(), so a mere change of order within the tag does not count as a
    // difference.
    QByteArrayList items;
    int id3v2Version = 0; // of an ID3v2 tag the file has, else 0
    bool operator==(const Untouched &) const = default;
};

// Takes a snapshot for comparison before and after a write. Where bytes must stay equal it walks
// the container itself instead of asking TagLib, which would show parsed values only. It knows
// MP3, FLAC, MP4, Opus and Vorbis; other suffixes would be opened as Vorbis.
Untouched untouchedOf(const QString &path)
{
    // TYER and TDAT are here beside TDRC because ID3v2.3 keeps the date in them, and a new year
    // may rewrite them. COMM is missing because only the comment without a description belongs to
    // a property, which is decided frame by frame.
    static const QByteArrayList managedFrames{"TIT2", "TPE1", "TALB", "TPE2", "TCOM", "TCON", "TSOT", "TSOP",
                                              "TSOA", "TSO2", "TSOC", "TDRC", "TYER", "TDAT", "TRCK", "TPOS"};
    const QByteArray bytes = bytesOf(path);
    const QByteArray name = QFile::encodeName(path);
    const QString suffix = QFileInfo(path).suffix();
    Untouched untouched;
    const QByteArray id3v2 = leadingId3v2Tag(bytes);
    // The byte after "ID3" is the major version: 3 for ID3v2.3, 4 for ID3v2.4.
    if (!id3v2.isEmpty())
        untouched.id3v2Version = id3v2.at(3);
    if (suffix == "mp3") {
        // The raw frames of the ID3v2.3 tag: ID, 32-bit size, flags, data.
        for (qsizetype at = 10; at + 10 <= id3v2.size() && id3v2.at(at) != 0;) {
            // A frame is its ten-byte header and the data. The size is read as a plain 32-bit
            // number, as in version 2.3; version 2.4 uses seven bits to a byte, so the walk needs
            // a 2.3 tag, which writeKeepsTheTagFormat() checks. A zero where an ID should start is
            // padding and ends the loop.
            const qsizetype size = 10 + bigEndian(id3v2, at + 4, 4);
            const QByteArray frame = id3v2.mid(at, size);
            // The comment with no description is the property's.
            const bool ownComment = frame.startsWith("COMM") && TagLib::ID3v2::CommentsFrame(tagBytes(frame)).description().isEmpty();
            if (!managedFrames.contains(frame.left(4)) && !ownComment)
                untouched.items.append(frame);
            at += size;
        }
        TagLib::MPEG::File file(name.constData());
        const bool hasId3v1 = file.hasID3v1Tag();
        // From the first MPEG frame to the end of the file, less the 128 bytes that an ID3v1 tag
        // takes there.
        untouched.audio = bytes.mid(file.firstFrameOffset(), bytes.size() - file.firstFrameOffset() - (hasId3v1 ? 128 : 0));
        // Records only whether the ID3v1 tag exists. Its contents may follow the new title, so
        // they are not compared, but losing or gaining the tag is a difference.
        untouched.items.append(hasId3v1 ? "ID3v1" : "");
    } else if (suffix == "flac") {
        // The tag in front of a FLAC file counts as one item, all of its bytes together.
        untouched.items.append(id3v2);
        // Metadata blocks: last-block bit and type, 24-bit length; pictures are type 6.
        qsizetype at = id3v2.size() + 4;
        for (bool last = false; !last && at + 4 <= bytes.size();) {
            // The top bit marks the last metadata block; the lower seven bits, tested below, are
            // its type.
            last = bytes.at(at) & 0x80;
            const qsizetype size = 4 + bigEndian(bytes, at + 1, 3);
            if ((bytes.at(at) & 0x7f) == 6)
                untouched.items.append(bytes.mid(at + 4, size - 4));
            at += size;
        }
        // After the loop `at` stands behind the last metadata block, where the audio frames begin.
        // Padding and the blocks' sizes may change without being noticed here.
        untouched.audio = bytes.mid(at);
        TagLib::FLAC::File file(name.constData());
        untouched.items += unmanagedFields(file.xiphComment(true));
    } else if (suffix == "m4a") {
        // The payload of the top-level mdat atom.
        for (qsizetype at = 0; at + 8 <= bytes.size();) {
            // The size at the start of an atom includes its own eight bytes of size and name, so
            // an atom of size 108 has 100 bytes of payload.
            const qsizetype size = bigEndian(bytes, at, 4);
            if (bytes.mid(at + 4, 4) == "mdat")
                untouched.audio = bytes.mid(at + 8, size - 8);
            // Moves on by at least eight bytes, so that a size field of 0 cannot keep the loop in
            // one place.
            at += qMax<qsizetype>(size, 8);
        }
        TagLib::MP4::File file(name.constData());
        const TagLib::MP4::ItemMap items = file.tag()->itemMap();
        for (auto it = items.begin(); it != items.end(); ++it) {
            // Free-form atoms have names that begin with four hyphens. No property code writes
            // one, so all of them have to survive.
            if (it->first.startsWith("----"))
                untouched.items.append(qBytes(it->first.data(TagLib::String::UTF8)) + '=' + qBytes(it->second.toStringList().toString("\n").data(TagLib::String::UTF8)));
        }
        for (const TagLib::MP4::CoverArt &cover : file.tag()->item("covr").toCoverArtList())
            untouched.items.append(qBytes(cover.data()));
    } else {
        std::unique_ptr<TagLib::Ogg::File> file;
        if (suffix == "opus")
            file = std::make_unique<TagLib::Ogg::Opus::File>(name.constData());
        else
            file = std::make_unique<TagLib::Ogg::Vorbis::File>(name.constData());
        // The snapshot needs a comment that TagLib could read, as the pointer is used without a
        // test.
        untouched.items += unmanagedFields(static_cast<TagLib::Ogg::XiphComment *>(file->tag()));
        // Every packet after the comment (Vorbis's setup header and the audio),
        // whichever pages carry them: a page is "OggS", a 27-byte header
        // ending in the segment count, the segment sizes, the segments; a
        // segment shorter than 255 bytes ends a packet.
        QByteArrayList packets{QByteArray()};
        for (qsizetype at = 0; at + 27 <= bytes.size() && bytes.mid(at, 4) == "OggS";) {
            // The byte at offset 26 of a page gives the number of segments, and as many size bytes
            // follow before the data starts.
            const int segments = quint8(bytes.at(at + 26));
            qsizetype data = at + 27 + segments;
            for (int i = 0; i < segments; ++i) {
                const int size = quint8(bytes.at(at + 27 + i));
                packets.last() += bytes.mid(data, size);
                data += size;
                // A packet of 600 bytes has segments of 255, 255 and 90 and ends with the last
                // one; one of exactly 255 bytes ends with an extra segment of 0. A packet that a
                // page leaves open is continued by the next page, since it is still the last in
                // the list.
                if (size < 255)
                    packets.append(QByteArray());
            }
            at = data;
        }
        // Packets 0 and 1 are the identification header and the comment. Comparing packets instead
        // of pages lets a longer comment shift the page borders, page numbers and checksums
        // without counting as a change to the audio.
        untouched.audio = packets.mid(2).join();
    }
    std::sort(untouched.items.begin(), untouched.items.end());
    return untouched;
}

// Adds to `path` tag items of the kinds other programs write and the stand-in
// writes none of; an MP3's tag becomes ID3v2.3 with an ID3v1 tag besides, a
// FLAC file gets an ID3v2.3 tag in front.
bool addForeignItems(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const QString suffix = QFileInfo(path).suffix();
    // Makes a new picture on each call, because the file or comment it is added to takes ownership
    // and deletes it.
    const auto secondPicture = [] {
        auto *picture = new TagLib::FLAC::Picture;
        picture->setType(TagLib::FLAC::Picture::BackCover);
        picture->setMimeType("image/png");
        picture->setDescription("back");
        picture->setData(TagLib::ByteVector(300, 'p'));
        return picture;
    };
    const auto addReplayGain = [](TagLib::Ogg::XiphComment *comment) {
        comment->addField("REPLAYGAIN_TRACK_GAIN", "-6.50 dB");
        comment->addField("MUSICBRAINZ_TRACKID", "0b4c6f6e-3f4a-4b55-9d0e-2d1f1c8a9e11");
    };
    if (suffix == "mp3") {
        TagLib::MPEG::File file(name.constData());
        TagLib::ID3v2::Tag *tag = file.ID3v2Tag(true);
        // The tag owns each frame from addFrame() on, so none of the frames made here is deleted
        // by hand.
        tag->addFrame(new TagLib::ID3v2::UserTextIdentificationFrame("REPLAYGAIN_TRACK_GAIN", {"-6.50 dB"}));
        auto *lyrics = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF16);
        lyrics->setLanguage("deu");
        lyrics->setText("Hafenlichter");
        tag->addFrame(lyrics);
        // A comment with a description. It must still be there after writeKeepsTheTagFormat() has
        // cleared pCmt, which concerns only the one without a description.
        auto *comment = new TagLib::ID3v2::CommentsFrame(TagLib::String::UTF16);
        comment->setLanguage("fra");
        comment->setDescription("note");
        comment->setText("une note");
        tag->addFrame(comment);
        auto *rating = new TagLib::ID3v2::PopularimeterFrame;
        rating->setEmail("user@example.org");
        rating->setRating(196);
        rating->setCounter(7);
        tag->addFrame(rating);
        tag->addFrame(new TagLib::ID3v2::UniqueFileIdentifierFrame("http://musicbrainz.org", "0b4c6f6e-3f4a"));
        auto *back = new TagLib::ID3v2::AttachedPictureFrame;
        back->setType(TagLib::ID3v2::AttachedPictureFrame::BackCover);
        back->setMimeType("image/png");
        back->setPicture(TagLib::ByteVector(300, 'p'));
        tag->addFrame(back);
        // With true TagLib makes the ID3v1 tag if there is none. A title that differs from the
        // ID3v2 one shows that the tag is a separate one.
        file.ID3v1Tag(true)->setTitle("v1 title");
        // The last argument makes TagLib write version 2.3 instead of its default 2.4, and
        // StripNone keeps it from removing other tags.
        return file.save(TagLib::MPEG::File::ID3v1 | TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v3);
    }
    if (suffix == "flac") {
        {
            // The inner block closes TagLib's file before its bytes are read again below.
            TagLib::FLAC::File file(name.constData());
            addReplayGain(file.xiphComment(true));
            file.addPicture(secondPicture());
            if (!file.save())
                return false;
        }
        TagLib::ID3v2::Tag tag;
        tag.addFrame(new TagLib::ID3v2::UserTextIdentificationFrame("SOURCE", {"ripper"}));
        QFile file(path);
        // Has to be read before the file is opened for writing, which empties it. The rendered tag
        // is then put in front of these bytes.
        const QByteArray flac = bytesOf(path);
        return file.open(QIODevice::WriteOnly) && file.write(qBytes(tag.render(TagLib::ID3v2::v3)) + flac) > 0;
    }
    if (suffix == "m4a") {
        TagLib::MP4::File file(name.constData());
        // Free-form atoms, as other taggers add them under a namespace of their own.
        file.tag()->setItem("----:org.example.tagger:REPLAYGAIN_TRACK_GAIN", TagLib::StringList("-6.50 dB"));
        file.tag()->setItem("----:org.example.tagger:MusicBrainz Track Id", TagLib::StringList("0b4c6f6e-3f4a"));
        return file.save();
    }
    std::unique_ptr<TagLib::Ogg::File> file;
    if (suffix == "opus")
        file = std::make_unique<TagLib::Ogg::Opus::File>(name.constData());
    else
        file = std::make_unique<TagLib::Ogg::Vorbis::File>(name.constData());
    // An Ogg file's tag is a Xiph comment, so the cast holds as long as the file could be read.
    auto *comment = static_cast<TagLib::Ogg::XiphComment *>(file->tag());
    addReplayGain(comment);
    comment->addPicture(secondPicture());
    return file->save();
}

// Get wraps its value in a D-Bus variant, which is taken off here. A reply without one, such as an
// error, gives an invalid QVariant.
QVariant unwrap(const QDBusMessage &reply)
{
    return qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant();
}

} // namespace

// Runs the medialibrary program as a child process and tests it through D-Bus calls.
// initTestCase() builds one template library; init() copies it and starts the process for each
// data row, and cleanup() stops it, so a row can ruin its files freely. Most tests pick a file
// with fileOf(), turn it into a track specifier with specifierFor(), send calls, and then compare
// the reply, the service's own view from propertiesOf() and the file's contents from
// readWithTagLib().
class tst_ScriptingService : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    //! TracksChanged, from whoever sends it on the test's bus.
    void noteAnnounced(const QStringList &specifiers) { m_announced += specifiers; }

private Q_SLOTS:
    // Qt Test runs this one once, before the tests, and init() and cleanup() around each row of
    // each test.
    void initTestCase();
    void init();
    void cleanup();

    void roundTrip_data();
    void roundTrip();
    void clearing_data();
    void clearing();
    void covers_data();
    void covers();
    void badRequests_data();
    void badRequests();
    void refusedWrites_data();
    void refusedWrites();
    void conditionalWrite_data();
    void conditionalWrite();
    void conditionalCoverWrite_data();
    void conditionalCoverWrite();
    void selection();
    void idsSurviveRestartAndRescan();
    void answersWhileItReads();
    void secondInstanceRefuses();
    void writeInPlaceOrWhole_data();
    void writeInPlaceOrWhole();
    void pipelinedWrites();
    void pipelinedSetProperties();
    void killDuringBurstLeavesWholeFiles();
    void writeKeepsTheTagFormat_data();
    void writeKeepsTheTagFormat();
    void riffKeepsTheId3v2Version_data();
    void riffKeepsTheId3v2Version();
    void storedForm();
    void valueSizes_data();
    void valueSizes();
    void coverLimits_data();
    void coverLimits();

private:
    // Gives a test one column "suffix" and a row for each entry, named after it.
    static void addSuffixRows(const QStringList &suffixes);
    void start();
    void stop();
    QDBusMessage call(const QString &method, const QVariantList &arguments);
    void verifyError(const QDBusMessage &reply, const QString &name);
    // Turns a path within the library into an absolute one, in the current row's copy.
    QString path(const QString &relativePath) const { return m_library->filePath(relativePath); }
    QStringList audioFiles() const;
    QString fileOf(const QString &suffix) const;
    QString specifierFor(const QString &relativePath);
    QVariantMap propertiesOf(const QString &specifier);

    // The library each row starts from. It is written in initTestCase() and only read afterwards.
    QTemporaryDir m_template;
    // The copy that the running process serves. It is replaced for each row and must outlive the
    // process, so cleanup() stops that first.
    std::unique_ptr<QTemporaryDir> m_library;
    std::unique_ptr<QProcess> m_process;
    // Specifiers in the order the signals brought them, duplicates included, so that a track
    // announced twice can be noticed.
    QStringList m_announced;
};

void tst_ScriptingService::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // QtDBus can send and read structures such as artwork lists only after their types are
    // registered, so this comes before the first call.
    ScriptingTypes::registerTypes();
    QVERIFY(m_template.isValid());
    QVERIFY(!DemoLibrary::make(m_template.path()).isEmpty());
    QDir().mkpath(m_template.filePath("Odds and Ends"));
    QFile notAudio(m_template.filePath(NotAudio));
    QVERIFY(notAudio.open(QIODevice::WriteOnly));
    // Reaches the disk when the QFile is destroyed at the end of this function, before init()
    // copies the template.
    notAudio.write("These are notes, not music.\n");
    QFile monkeysAudio(m_template.filePath(MonkeysAudio));
    QVERIFY(monkeysAudio.open(QIODevice::WriteOnly));
    QVERIFY(monkeysAudio.write(monkeysAudioFile()) > 0);
    // Closed by hand, because TagLib reads the file a few lines on and the written bytes may still
    // be in the buffer until then.
    monkeysAudio.close();
    // As a reader of tags sees it: audio of 7 s, 44.1 kHz, two channels.
    TagLib::APE::File read(QFile::encodeName(monkeysAudio.fileName()).constData());
    QVERIFY(read.isValid() && read.audioProperties());
    QCOMPARE(read.audioProperties()->sampleRate(), 44100);
    QCOMPARE(read.audioProperties()->channels(), 2);
    QCOMPARE(read.audioProperties()->lengthInMilliseconds(), 7000);
}

// A new copy and a new process for each row, so no row sees the writes of the one before.
void tst_ScriptingService::init()
{
    m_library = std::make_unique<QTemporaryDir>();
    copyTree(m_template.path(), m_library->path());
    start();
}

void tst_ScriptingService::cleanup()
{
    // The process goes first, so that it does not work on files while they are being removed.
    stop();
    m_library.reset();
}

// Expects that no earlier process holds the bus name any more; otherwise the wait below would end
// at once on the old one.
void tst_ScriptingService::start()
{
    m_process = std::make_unique<QProcess>();
    // The program's error output goes straight to the test's own, where it helps to explain a
    // failure.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(SORRELBY_PROGRAM_MEDIALIBRARY, {"--no-window", m_library->path()});
    QVERIFY(m_process->waitForStarted());
    // Ends as soon as the name appears or the process has quit, so a failed start is reported at
    // once and not after the full wait. The next check tells the two cases apart.
    QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(Service)
                || m_process->state() == QProcess::NotRunning);
    QCOMPARE(m_process->state(), QProcess::Running);
}

void tst_ScriptingService::stop()
{
    // Nothing runs when a start failed early or a test has already taken the process away, and
    // cleanup() still calls this.
    if (!m_process)
        return;
    m_process->terminate();
    // Asks the process to end and gives it five seconds before it is killed. The wait after that
    // collects it in both cases.
    if (!m_process->waitForFinished(5000))
        m_process->kill();
    m_process->waitForFinished();
    m_process.reset();
    // The bus drops the name a moment after the process is gone. Without this wait a start() right
    // afterwards could take the old name for the new service.
    QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(Service));
}

// Blocks until the answer or the timeout. A refusal is no exception but a message of type
// ErrorMessage, which verifyError() or the caller has to look at.
QDBusMessage tst_ScriptingService::call(const QString &method, const QVariantList &arguments)
{
    QDBusInterface application(Service, "/application", "org.sorrelby.Scripting1");
    return application.callWithArgumentList(QDBus::Block, method, arguments);
}

// Checks that the reply is an error, has the exact name and carries some text for the user. A
// failure here returns only from this function, so the calling test runs on, though it counts as
// failed.
void tst_ScriptingService::verifyError(const QDBusMessage &reply, const QString &name)
{
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(reply.errorName(), ErrorPrefix + name);
    QVERIFY(!reply.errorMessage().isEmpty());
}

QStringList tst_ScriptingService::audioFiles() const
{
    QStringList files;
    QStringList patterns;
    for (const QString &suffix : Suffixes)
        patterns.append("*." + suffix);
    // Finds just the formats in Suffixes. The Monkey's Audio file is not among them, so tests that
    // need it name it themselves.
    QDirIterator it(m_library->path(), patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(m_library->path()).relativeFilePath(it.next()));
    files.removeAll(NotAudio);
    // The iterator gives no fixed order. Sorting keeps files.at(0) and fileOf() on the same file
    // throughout a test.
    files.sort();
    return files;
}

// The first file with this suffix in sorted order, or an empty string if there is none. The
// pattern is tied to the end of the name and its dot is escaped, so "ogg" does not match inside a
// name.
QString tst_ScriptingService::fileOf(const QString &suffix) const
{
    const QStringList files = audioFiles().filter(QRegularExpression("\\." + suffix + "$"));
    return files.value(0);
}

// Selects the one file and reads the selection back, since paths are exchanged for specifiers only
// that way. This replaces whatever was selected before. It returns an empty string when the
// service refuses the path.
QString tst_ScriptingService::specifierFor(const QString &relativePath)
{
    const QDBusMessage selected = call("SetSelection", {QStringList{relativePath}});
    if (selected.type() == QDBusMessage::ErrorMessage)
        return {};
    return unwrap(call("Get", {"application", "sele"})).toStringList().value(0);
}

// Asks for all 17 values in one call. An error reply leaves the map empty, which then differs from
// any expected one.
QVariantMap tst_ScriptingService::propertiesOf(const QString &specifier)
{
    const QDBusMessage reply = call("GetProperties", {specifier, TextCodes + NumberCodes});
    return qdbus_cast<QVariantMap>(reply.arguments().value(0));
}

void tst_ScriptingService::addSuffixRows(const QStringList &suffixes)
{
    QTest::addColumn<QString>("suffix");
    for (const QString &suffix : suffixes)
        QTest::newRow(qPrintable(suffix)) << suffix;
}

void tst_ScriptingService::roundTrip_data()
{
    // "ape" is added here because the file is not among the demo library's formats, and the
    // formats that cannot be made get a row too, so that the report shows them as skipped with the
    // reason.
    addSuffixRows(Suffixes + QStringList{"ape"} + UnmadeFormats.keys());
}

void tst_ScriptingService::roundTrip()
{
    QFETCH(QString, suffix);
    if (UnmadeFormats.contains(suffix))
        QSKIP(qPrintable(UnmadeFormats.value(suffix)));
    const QString file = suffix == "ape" ? MonkeysAudio : fileOf(suffix);
    const QString track = specifierFor(file);
    QVERIFY(track.startsWith("track/"));

    QVariantMap expected;
    // Each text contains its own code, so a value written to the wrong field does not pass, and
    // letters outside Latin-1, so a loss in encoding shows.
    for (const QString &code : TextCodes)
        expected.insert(code, QStringLiteral("Čafé %1 — 夜明けの街").arg(code));
    expected.insert("pYr ", 1999);
    expected.insert("pTrN", 7);
    expected.insert("pTrC", 13);
    expected.insert("pDsN", 2);
    expected.insert("pDsC", 3);
    // The map runs in order of the codes, so each count is set before its number, pTrC before
    // pTrN. Formats that keep both in one item must hold on to the count when the number arrives.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // Set takes its value as a D-Bus variant, so that one method can carry texts and numbers.
        const QDBusMessage reply = call("Set", {track, it.key(), QVariant::fromValue(QDBusVariant(it.value()))});
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(it.key() + ": " + reply.errorMessage()));
    }

    // A front and a back cover in place of the demo's.
    const EmbeddedArtworkList covers{{"image/jpeg", "front", 3, QByteArray("\xFF\xD8\xFF\xE0" "front cover")},
                                     {"image/png", "back", 4, QByteArray("\x89PNG\r\n\x1A\nback cover")}};
    const QDBusMessage setCovers = call("SetArtworks", {track + "/cArt", QVariant::fromValue(covers)});
    QVERIFY2(setCovers.type() == QDBusMessage::ReplyMessage, qPrintable(setCovers.errorMessage()));

    // Compares value types as well: a number that came back as text would differ.
    QCOMPARE(propertiesOf(track), expected);
    QCOMPARE(unwrap(call("Get", {track, "pYr "})), QVariant(1999));
    const std::optional<FileTags> inFile = readWithTagLib(path(file));
    QVERIFY(inFile);
    QCOMPARE(inFile->values, expected);
    // The PNG comes first because its first byte 0x89 is smaller than the JPEG's 0xFF.
    QCOMPARE(inFile->coverData, (QByteArrayList{covers.at(1).data, covers.at(0).data})); // sorted
    const EmbeddedArtworkList readBack =
        qdbus_cast<EmbeddedArtworkList>(call("GetArtworks", {track + "/cArt"}).arguments().value(0));
    QCOMPARE(readBack.size(), 2);
    for (const EmbeddedArtwork &cover : readBack) {
        // MP4 keeps no description and no picture type.
        if (suffix == "m4a")
            QVERIFY(covers.at(0).data == cover.data || covers.at(1).data == cover.data);
        else
            QVERIFY(covers.contains(cover));
    }

    // The values live in the file, not in the process.
    stop();
    start();
    // The same specifier is used after the restart without selecting the file again, so the
    // track's ID must have lasted too.
    QCOMPARE(propertiesOf(track), expected);
}

void tst_ScriptingService::clearing_data()
{
    addSuffixRows(Suffixes);
}

void tst_ScriptingService::clearing()
{
    QFETCH(QString, suffix);
    const QString file = fileOf(suffix);
    const QString track = specifierFor(file);
    const auto set = [&](const QString &code, const QVariant &value) {
        return call("Set", {track, code, QVariant::fromValue(QDBusVariant(value))}).type() == QDBusMessage::ReplyMessage;
    };
    const auto unset = [&](const QString &code) {
        return call("Unset", {track, code}).type() == QDBusMessage::ReplyMessage;
    };
    // If the file cannot be read, the empty FileTags gives an invalid QVariant, which equals
    // neither 0 nor an empty text, so the check fails instead of passing by chance.
    const auto inFile = [&](const QString &code) { return readWithTagLib(path(file)).value_or(FileTags{}).values.value(code); };

    // Known numbers on both sides of each pair, so that clearing one half can be told from
    // clearing both.
    QVERIFY(set("pTrN", 5) && set("pTrC", 9) && set("pDsN", 1) && set("pDsC", 2));
    QVERIFY(set("pCmt", "a note"));

    // A number cleared alone keeps its count, and the other way round.
    QVERIFY(unset("pTrN"));
    QCOMPARE(unwrap(call("Get", {track, "pTrN"})), QVariant(0));
    QCOMPARE(inFile("pTrN"), QVariant(0));
    // Formats with "5/9" in one item have to rewrite it so that the 9 stays readable without a
    // number before it.
    QCOMPARE(inFile("pTrC"), QVariant(9));
    // An empty text is accepted for a number code and means no value, the same as Unset.
    QVERIFY(set("pDsC", QString()));
    QCOMPARE(unwrap(call("Get", {track, "pDsC"})), QVariant(0));
    QCOMPARE(inFile("pDsC"), QVariant(0));
    QCOMPARE(inFile("pDsN"), QVariant(1));
    // Setting 0 clears as well. The number of this pair is gone already, so now neither half is
    // left.
    QVERIFY(set("pTrC", 0));
    QCOMPARE(inFile("pTrC"), QVariant(0));

    QVERIFY(set("pYr ", QString()));
    QCOMPARE(inFile("pYr "), QVariant(0));
    // The year was cleared just above, so this also shows that Unset of an absent value succeeds.
    QVERIFY(unset("pYr "));
    QCOMPARE(unwrap(call("Get", {track, "pYr "})), QVariant(0));

    // The empty text and no value both leave a text property empty.
    QVERIFY(set("pnam", QString()));
    QCOMPARE(unwrap(call("Get", {track, "pnam"})), QVariant(QString()));
    QCOMPARE(inFile("pnam"), QVariant(QString()));
    QVERIFY(unset("pCmt"));
    QCOMPARE(unwrap(call("Get", {track, "pCmt"})), QVariant(QString()));
    QCOMPARE(inFile("pCmt"), QVariant(QString()));
    // What was not touched stays.
    QVERIFY(!inFile("pAlb").toString().isEmpty());
    // Clearing texts and numbers must leave the demo file's one cover in place.
    QCOMPARE(readWithTagLib(path(file))->covers, 1);
}

void tst_ScriptingService::covers_data()
{
    addSuffixRows(Suffixes);
}

void tst_ScriptingService::covers()
{
    QFETCH(QString, suffix);
    const QString file = fileOf(suffix);
    const QString track = specifierFor(file);
    const QString artworks = track + "/cArt";
    // Kept to check that deleting the covers, which rewrites the tag, does not lose the title.
    const QString name = unwrap(call("Get", {track, "pnam"})).toString();

    QCOMPARE(call("Count", {artworks}).arguments().value(0), QVariant(1));
    QCOMPARE(call("Delete", {artworks}).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(call("Count", {artworks}).arguments().value(0), QVariant(0));
    QCOMPARE(readWithTagLib(path(file))->covers, 0);
    QCOMPARE(readWithTagLib(path(file))->values.value("pnam").toString(), name);
    // Deleting from an empty list is no error.
    QCOMPARE(call("Delete", {artworks}).type(), QDBusMessage::ReplyMessage);
}

void tst_ScriptingService::badRequests_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments"); // "%track" stands for a real track specifier
    QTest::addColumn<QString>("error");
    // Wraps a value as Set expects it. Rows that pass plain values are for methods that take maps
    // or lists.
    const auto v = [](const QVariant &value) { return QVariant::fromValue(QDBusVariant(value)); };

    QTest::newRow("unknown code") << "Get" << QVariantList{"%track", "pXyz"} << "BadCode";
    QTest::newRow("year without its space") << "Set" << QVariantList{"%track", "pYr", v(2000)} << "BadCode";
    QTest::newRow("selection of a track") << "Get" << QVariantList{"%track", "sele"} << "BadCode";
    QTest::newRow("track property of the application") << "Get" << QVariantList{"application", "pnam"} << "BadCode";
    QTest::newRow("one bad code among good ones") << "GetProperties" << QVariantList{"%track", QStringList{"pnam", "pXyz"}} << "BadCode";
    QTest::newRow("text for a number") << "Set" << QVariantList{"%track", "pTrN", v("7")} << "BadValue";
    QTest::newRow("number for a text") << "Set" << QVariantList{"%track", "pnam", v(7)} << "BadValue";
    // The value would be a fine year, but it arrives as a 64-bit integer. The D-Bus type is
    // checked as well as the number.
    QTest::newRow("64-bit number") << "Set" << QVariantList{"%track", "pYr ", v(qlonglong(2000))} << "BadValue";
    QTest::newRow("negative number") << "Set" << QVariantList{"%track", "pDsN", v(-1)} << "BadValue";
    // 65536 is the first number that no longer fits into 16 bits.
    QTest::newRow("track number too large") << "Set" << QVariantList{"%track", "pTrN", v(65536)} << "BadValue";
    // 10000 has five digits, while a year is read back from its first four, which would give 1000.
    QTest::newRow("year too large") << "Set" << QVariantList{"%track", "pYr ", v(10000)} << "BadValue";
    QTest::newRow("unknown track") << "Get" << QVariantList{"track/2", "pnam"} << "NoSuchObject";
    QTest::newRow("not a specifier") << "Get" << QVariantList{"tracks/12", "pnam"} << "NoSuchObject";
    QTest::newRow("covers of an unknown track") << "Delete" << QVariantList{"track/2/cArt"} << "NoSuchObject";
    QTest::newRow("count of a track") << "Count" << QVariantList{"%track"} << "NoSuchObject";
    QTest::newRow("property of the covers") << "Set" << QVariantList{"%track/cArt", "pnam", v("x")} << "NoSuchObject";
    QTest::newRow("selection of an unknown file") << "SetSelection" << QVariantList{QStringList{"nowhere.mp3"}} << "NoSuchObject";
    // A conditional write is whole or nothing: each of these fails the call.
    const QVariantMap rename{{"pnam", "x"}};
    QTest::newRow("condition on an unknown code")
        << "SetPropertiesIf" << QVariantList{"%track", rename, QStringList(), QVariantMap{{"pXyz", "a"}}} << "BadCode";
    QTest::newRow("condition of a text for a number")
        << "SetPropertiesIf" << QVariantList{"%track", rename, QStringList(), QVariantMap{{"pTrN", "7"}}} << "BadValue";
    // The title is valid and the track number is not. badRequests() compares the file's bytes
    // afterwards, so the good value must not have been written alone.
    QTest::newRow("conditional write of one bad value among good ones")
        << "SetPropertiesIf" << QVariantList{"%track", QVariantMap{{"pnam", "x"}, {"pTrN", 70000}}, QStringList(), QVariantMap()}
        << "BadValue";
    // Setting and unsetting one code in the same call has no defined order, so the call is
    // refused.
    QTest::newRow("conditional set and unset of one code")
        << "SetPropertiesIf" << QVariantList{"%track", rename, QStringList{"pnam"}, QVariantMap()} << "BadValue";
    QTest::newRow("conditional write of an unknown track")
        << "SetPropertiesIf" << QVariantList{"track/2", rename, QStringList(), QVariantMap()} << "NoSuchObject";
    // A stored form is only what a read gave.
    QTest::newRow("stored form as a text") << "Set" << QVariantList{"%track", "pRaw", v("frames")} << "BadValue";
    QTest::newRow("stored form unset") << "Unset" << QVariantList{"%track", "pRaw"} << "BadValue";
    QTest::newRow("stored form of another layout")
        << "SetPropertiesIf" << QVariantList{"%track", QVariantMap{{"pRaw", QByteArray("ID3 frames")}}, QStringList(), QVariantMap()}
        << "BadValue";
    QTest::newRow("condition on a stored form of another layout")
        << "SetPropertiesIf" << QVariantList{"%track", rename, QStringList(), QVariantMap{{"pRaw", QByteArray(8, '\0')}}}
        << "BadValue";
    // An empty list expects a track without covers. The rows that use it have to fail before that
    // condition matters.
    const QVariant noCovers = QVariant::fromValue(CoverFingerprintList());
    QTest::newRow("conditional covers of an unknown track")
        << "SetArtworksIf" << QVariantList{"track/2/cArt", QVariant::fromValue(EmbeddedArtworkList()), noCovers} << "NoSuchObject";
    QTest::newRow("conditional covers of a track, not its list")
        << "SetArtworksIf" << QVariantList{"%track", QVariant::fromValue(EmbeddedArtworkList()), noCovers} << "NoSuchObject";
    QTest::newRow("conditional write of an empty picture")
        << "SetArtworksIf"
        << QVariantList{"%track/cArt", QVariant::fromValue(EmbeddedArtworkList{{"image/jpeg", "", 3, QByteArray()}}), noCovers}
        << "BadValue";
}

void tst_ScriptingService::badRequests()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);
    QFETCH(QString, error);
    const QString file = fileOf("mp3");
    const QString track = specifierFor(file);
    // Puts the real specifier into text arguments at the top level, so "%track/cArt" becomes the
    // covers of that track. Texts within lists and maps stay as they are.
    for (QVariant &argument : arguments) {
        if (argument.metaType().id() == QMetaType::QString)
            argument = argument.toString().replace("%track", track);
    }
    // Taken after specifierFor(), right before the bad call, so any difference comes from that
    // call.
    const QByteArray before = bytesOf(path(file));

    verifyError(call(method, arguments), error);
    QCOMPARE(bytesOf(path(file)), before);
    // A refused selection leaves the selection as it was.
    QCOMPARE(unwrap(call("Get", {"application", "sele"})).toStringList(), QStringList{track});
}

// The stored form is read beside the codes it is of, is empty for a format
// without ID3v2 frames, and written back as read it changes no value.
void tst_ScriptingService::storedForm()
{
    const QString mp3 = specifierFor(fileOf("mp3"));
    const QString flac = specifierFor(fileOf("flac"));
    // Reads pRaw together with the given codes, because what it contains depends on the codes
    // asked for in the same call.
    const auto storedOf = [this](const QString &track, const QStringList &codes) {
        return qdbus_cast<QVariantMap>(call("GetProperties", {track, codes}).arguments().value(0)).value("pRaw").toByteArray();
    };
    const QByteArray comment = storedOf(mp3, {"pCmt", "pRaw"});
    QVERIFY(!comment.isEmpty());
    // With the title added the stored form has to differ, so it does cover the codes beside it.
    QVERIFY(storedOf(mp3, {"pnam", "pCmt", "pRaw"}) != comment);
    // Asked for alone, pRaw stands for all text and number codes.
    QCOMPARE(unwrap(call("Get", {mp3, "pRaw"})).toByteArray(), storedOf(mp3, TextCodes + NumberCodes + QStringList{"pRaw"}));
    QCOMPARE(storedOf(flac, {"pCmt", "pRaw"}), QByteArray());

    const QVariantMap before = propertiesOf(mp3);
    // The same bytes serve as the new value and as the condition. An empty map in the reply means
    // that the condition held and the write was done.
    const QDBusMessage written =
        call("SetPropertiesIf", {mp3, QVariantMap{{"pRaw", comment}}, QStringList(), QVariantMap{{"pRaw", comment}}});
    QCOMPARE(written.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(qdbus_cast<StringMap>(written.arguments().value(0)), StringMap());
    QCOMPARE(propertiesOf(mp3), before);
    QCOMPARE(storedOf(mp3, {"pCmt", "pRaw"}), comment);
    // Frames a FLAC file cannot take, and a condition that does not hold.
    verifyError(call("SetPropertiesIf", {flac, QVariantMap{{"pRaw", comment}}, QStringList(), QVariantMap()}), "BadValue");
    // The stored form of the title before the change. After the Set below it no longer matches, so
    // the conditional write that follows has to be turned down.
    const QByteArray name = storedOf(mp3, {"pnam", "pRaw"});
    QCOMPARE(call("Set", {mp3, "pnam", QVariant::fromValue(QDBusVariant("Renamed"))}).type(), QDBusMessage::ReplyMessage);
    const QDBusMessage changed =
        call("SetPropertiesIf", {mp3, QVariantMap{{"pnam", "x"}}, QStringList(), QVariantMap{{"pRaw", name}}});
    QCOMPARE(changed.type(), QDBusMessage::ReplyMessage);
    const StringMap found = qdbus_cast<StringMap>(changed.arguments().value(0));
    QCOMPARE(found.keys(), QStringList{"pRaw"});
    // The reply names what was found as texts, so the bytes of a stored form come in Base64 and
    // must equal what a fresh read gives.
    QCOMPARE(QByteArray::fromBase64(found.value("pRaw").toLatin1()), storedOf(mp3, {"pnam", "pRaw"}));
    // Still the value set in between, not the "x" of the refused write.
    QCOMPARE(unwrap(call("Get", {mp3, "pnam"})), QVariant("Renamed"));
}

void tst_ScriptingService::refusedWrites_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"read-only", "immutable", "locked with flock", "locked with fcntl", "not audio", "missing"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// Each row makes the file impossible to write in one way, tries three kinds of write, and expects
// an error each time, an unchanged file and unchanged values in the service.
void tst_ScriptingService::refusedWrites()
{
    QFETCH(QString, kind);
    // The text file has a track as well, so the service lists files whose audio it cannot read and
    // refuses only the write.
    const QString file = kind == "not audio" ? NotAudio : fileOf("flac");
    const QString track = specifierFor(file);
    QVERIFY(!track.isEmpty());
    const QString filePath = path(file);
    const QByteArray before = bytesOf(filePath);
    const QString nameBefore = unwrap(call("Get", {track, "pnam"})).toString();

    int lockFd = -1;
    if (kind == "read-only") {
        QVERIFY(QFile::setPermissions(filePath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    } else if (kind.startsWith("locked")) {
        // Opened for writing too, because fcntl() grants a write lock only on such a descriptor.
        lockFd = ::open(QFile::encodeName(filePath).constData(), O_RDWR);
        QVERIFY(lockFd >= 0);
        // With start and length left at 0 the lock covers the whole file, however long it is.
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        // An fcntl() lock belongs to this process and is lost as soon as any descriptor of the
        // file is closed here. The file must therefore not be read between this line and the close
        // below.
        QCOMPARE(kind.endsWith("flock") ? ::flock(lockFd, LOCK_EX) : ::fcntl(lockFd, F_SETLK, &lock), 0);
    } else if (kind == "immutable") {
        if (!setImmutable(filePath, true))
            QSKIP("This file system or user cannot set the immutable attribute.");
    } else if (kind == "missing") {
        QVERIFY(QFile::remove(filePath));
    }
    // Runs on each way out, also when a check below returns early. While the attribute is set, the
    // temporary directory could not be removed.
    const auto restore = qScopeGuard([&] {
        if (kind == "immutable")
            setImmutable(filePath, false);
    });

    verifyError(call("Set", {track, "pnam", QVariant::fromValue(QDBusVariant("New Name"))}), "WriteFailed");
    verifyError(call("Unset", {track, "pTrN"}), "WriteFailed");
    // Deleting from an empty list succeeds without writing, as covers() shows, so an error can be
    // expected only where there is a cover.
    if (call("Count", {track + "/cArt"}).arguments().value(0).toInt() > 0)
        verifyError(call("Delete", {track + "/cArt"}), "WriteFailed");
    // Closing gives up either kind of lock, before the file is read again for the comparison.
    if (lockFd >= 0)
        ::close(lockFd);

    // A refused write must not bring a missing file back either.
    if (kind == "missing")
        QVERIFY(!QFile::exists(filePath));
    else
        QCOMPARE(bytesOf(filePath), before);
    QCOMPARE(unwrap(call("Get", {track, "pnam"})).toString(), nameBefore);
    // The service must leave no directory for its copies behind after a refusal.
    QVERIFY(!QFileInfo::exists(path(".medialibrary-copies")));
}

void tst_ScriptingService::conditionalWrite_data()
{
    QTest::addColumn<QVariantMap>("expected");
    // What changes the file between the state below and the conditional
    // write: "bus", a SetProperties sent just before it and not answered
    // yet; "file", another program, unseen by the stand-in.
    QTest::addColumn<QString>("editedBy");
    QTest::addColumn<StringMap>("found"); // empty: written

    // The file holds pnam "Before", pYr 1999, and no comment or disc number.
    QTest::newRow("every value holds") << QVariantMap{{"pnam", "Before"}, {"pYr ", 1999}, {"pCmt", ""}, {"pDsN", 0}} << ""
                                       << StringMap();
    QTest::newRow("no value as the empty text for a number") << QVariantMap{{"pDsN", ""}} << "" << StringMap();
    // Only the values that differ are reported. The year holds in this row, so it is not in the
    // map.
    QTest::newRow("a text differs") << QVariantMap{{"pnam", "Other"}, {"pYr ", 1999}} << "" << StringMap{{"pnam", "Before"}};
    QTest::newRow("a number differs") << QVariantMap{{"pnam", "Before"}, {"pYr ", 2000}} << "" << StringMap{{"pYr ", "1999"}};
    // Expecting 0 means expecting no year. Found values are texts in the reply, numbers too:
    // "1999".
    QTest::newRow("a value where none was expected") << QVariantMap{{"pYr ", 0}} << "" << StringMap{{"pYr ", "1999"}};
    QTest::newRow("none where a value was expected") << QVariantMap{{"pCmt", "A note"}} << "" << StringMap{{"pCmt", ""}};
    QTest::newRow("an edit over the bus just before") << QVariantMap{{"pnam", "Before"}} << "bus" << StringMap{{"pnam", "Edited"}};
    QTest::newRow("another program's edit") << QVariantMap{{"pnam", "Before"}} << "file" << StringMap{{"pnam", "Edited"}};
}

// Brings the file into a known state, lets it be changed as the row says, and sends a conditional
// write. `held` follows along as what the file must contain at the end, whichever way the
// condition goes.
void tst_ScriptingService::conditionalWrite()
{
    QFETCH(QVariantMap, expected);
    QFETCH(QString, editedBy);
    QFETCH(StringMap, found);
    const QString file = fileOf("mp3");
    const QString track = specifierFor(file);
    QDBusInterface application(Service, "/application", "org.sorrelby.Scripting1");
    const QDBusMessage prepared = application.call("SetProperties", track, QVariantMap{{"pnam", "Before"}, {"pYr ", 1999}},
                                                   QStringList{"pCmt", "pDsN"});
    QVERIFY2(prepared.type() == QDBusMessage::ReplyMessage, qPrintable(prepared.errorMessage()));
    QVariantMap held = readWithTagLib(path(file))->values;

    std::optional<QDBusPendingCall> edit;
    if (editedBy == "bus") {
        // Sent but not waited for. The conditional write goes out on the same connection, so it
        // arrives after this one and must be judged by the file as this edit leaves it.
        edit = application.asyncCall("SetProperties", track, QVariantMap{{"pnam", "Edited"}}, QStringList());
    } else if (editedBy == "file") {
        TagLib::FileRef other(QFile::encodeName(path(file)).constData());
        other.tag()->setTitle("Edited");
        QVERIFY(other.save());
    }
    if (!editedBy.isEmpty())
        held.insert("pnam", "Edited");
    // Left empty for the edit over the bus, which may not have reached the file yet, so there are
    // no bytes to compare with later.
    const QByteArray before = editedBy == "bus" ? QByteArray() : bytesOf(path(file));
    const QVariantMap values{{"pnam", "After"}, {"pYr ", 2024}};
    QDBusPendingCall conditional = application.asyncCall("SetPropertiesIf", track, values, QStringList{"pArt"}, expected);
    conditional.waitForFinished();
    QVERIFY2(conditional.reply().type() == QDBusMessage::ReplyMessage, qPrintable(conditional.reply().errorMessage()));
    QCOMPARE(qdbus_cast<StringMap>(conditional.reply().arguments().value(0)), found);
    if (edit) {
        edit->waitForFinished();
        // SetProperties answers with a map of the codes it could not write, so an empty one means
        // success.
        QVERIFY(qdbus_cast<StringMap>(edit->reply().arguments().value(0)).isEmpty());
    }

    // No difference found means that the write went through: its values replace the old ones and
    // pArt, which it unset, is empty.
    if (found.isEmpty()) {
        held.insert(values);
        held.insert("pArt", QString());
    } else if (!before.isEmpty()) {
        // A refused conditional write may not touch the file at all, not even to write the same
        // values again.
        QCOMPARE(bytesOf(path(file)), before);
    }
    QCOMPARE(readWithTagLib(path(file))->values, held);
}

void tst_ScriptingService::conditionalCoverWrite_data()
{
    // How the covers the write expects differ from the track's one front
    // cover, or what changes it just before the write: "bus", a SetArtworks
    // of another client; "file", another program, unseen by the stand-in.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("written");
    QTest::newRow("the covers held") << "" << true;
    QTest::newRow("other bytes") << "bytes" << false;
    QTest::newRow("another description") << "description" << false;
    QTest::newRow("another picture type") << "type" << false;
    QTest::newRow("none where one is held") << "none" << false;
    QTest::newRow("one more than held") << "more" << false;
    QTest::newRow("a cover set over the bus just before") << "bus" << false;
    QTest::newRow("another program's cover") << "file" << false;
}

// As conditionalWrite(), but for the list of covers, which is compared by fingerprints instead of
// whole images.
void tst_ScriptingService::conditionalCoverWrite()
{
    QFETCH(QString, change);
    QFETCH(bool, written);
    const QString file = fileOf("mp3");
    const QString covers = specifierFor(file) + "/cArt";
    const EmbeddedArtworkList held{{"image/jpeg", "front", 3, QByteArray("\xFF\xD8\xFF\xE0" "held")}};
    const QDBusMessage prepared = call("SetArtworks", {covers, QVariant::fromValue(held)});
    QVERIFY2(prepared.type() == QDBusMessage::ReplyMessage, qPrintable(prepared.errorMessage()));

    // Starts as an exact match. The branches below then change one property of the single
    // fingerprint, or the length of the list.
    CoverFingerprintList expected = CoverFingerprint::of(held);
    if (change == "bytes")
        expected[0].hash = CoverFingerprint::hashOf("other");
    else if (change == "description")
        expected[0].description = "back";
    else if (change == "type")
        expected[0].pictureType = 4;
    else if (change == "none")
        expected.clear();
    else if (change == "more")
        expected.append(expected.first());
    const EmbeddedArtworkList edited{{"image/png", "", 3, QByteArray("\x89PNG\r\n\x1A\nedited")}};
    if (change == "bus") {
        QCOMPARE(call("SetArtworks", {covers, QVariant::fromValue(edited)}).type(), QDBusMessage::ReplyMessage);
    } else if (change == "file") {
        // Adds a second cover beside the one held, without the service hearing of it. The edit
        // over the bus replaces the list instead, which is why the two cases end with different
        // counts below.
        TagLib::MPEG::File other(QFile::encodeName(path(file)).constData());
        auto *picture = new TagLib::ID3v2::AttachedPictureFrame;
        picture->setMimeType("image/png");
        picture->setPicture(TagLib::ByteVector(edited.first().data.constData(), uint(edited.first().data.size())));
        other.ID3v2Tag(true)->addFrame(picture);
        QVERIFY(other.save());
    }
    // After all preparations, so it is the state that a refused write must leave.
    const QByteArray before = bytesOf(path(file));

    const EmbeddedArtworkList ours{{"image/jpeg", "ours", 3, QByteArray("\xFF\xD8\xFF\xE0" "ours")}};
    const QDBusMessage reply = call("SetArtworksIf", {covers, QVariant::fromValue(ours), QVariant::fromValue(expected)});
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    QCOMPARE(reply.arguments().value(0).toBool(), written);
    // The reply has two values: whether the write was done, and the fingerprints found in the file
    // if it was not.
    const CoverFingerprintList found = qdbus_cast<CoverFingerprintList>(reply.arguments().value(1));
    const EmbeddedArtworkList now = qdbus_cast<EmbeddedArtworkList>(call("GetArtworks", {covers}).arguments().value(0));
    if (written) {
        QCOMPARE(found, CoverFingerprintList());
        QCOMPARE(now, ours);
    } else {
        // Named as GetArtworks gives them, the file untouched.
        QCOMPARE(found, CoverFingerprint::of(now));
        QCOMPARE(bytesOf(path(file)), before);
        if (change == "bus") {
            // The other client's cover has won and is still the only one.
            QCOMPARE(now, edited);
        } else if (change == "file") {
            QCOMPARE(now.size(), 2);
            QCOMPARE(now.last().data, edited.first().data);
        } else {
            QCOMPARE(now, held);
        }
    }
}

void tst_ScriptingService::selection()
{
    const QStringList files = audioFiles();
    const QString first = specifierFor(files.at(0));
    // The specifiers are fetched one at a time, so that the order in the combined selection below
    // can be checked against them.
    const QString second = specifierFor(files.at(1));

    // In the order given; absolute paths do as well as relative ones.
    QCOMPARE(call("SetSelection", {QStringList{files.at(1), path(files.at(0))}}).type(), QDBusMessage::ReplyMessage);
    const QDBusMessage reply = call("Get", {"application", "sele"});
    QCOMPARE(unwrap(reply).toStringList(), (QStringList{second, first}));
    // The selection must come as a real list of strings, not as some type that merely converts to
    // one.
    QCOMPARE(qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant().metaType().id(), QMetaType::QStringList);

    // An empty list is a valid selection and clears the old one.
    QCOMPARE(call("SetSelection", {QStringList{}}).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(unwrap(call("Get", {"application", "sele"})).toStringList(), QStringList{});
}

void tst_ScriptingService::idsSurviveRestartAndRescan()
{
    const QStringList files = audioFiles();
    QCOMPARE(call("SetSelection", {files}).type(), QDBusMessage::ReplyMessage);
    // Selecting all files gives their IDs in the order of `files`, so the two lists can be
    // compared by index.
    const QStringList ids = unwrap(call("Get", {"application", "sele"})).toStringList();
    QCOMPARE(ids.size(), files.size());
    // As a set the list keeps its length only if no ID occurs twice.
    QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size());

    stop();
    start();
    QCOMPARE(call("SetSelection", {files}).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(unwrap(call("Get", {"application", "sele"})).toStringList(), ids);

    // Files come and go; the others keep their IDs.
    QVERIFY(QFile::remove(path(files.at(0))));
    QVERIFY(QDir().mkpath(path("Added")));
    QVERIFY(QFile::copy(path(files.at(1)), path("Added/new.mp3")));
    // The new file is on disk, but it has no track until Rescan.
    verifyError(call("SetSelection", {QStringList{"Added/new.mp3"}}), "NoSuchObject");
    QCOMPARE(call("Rescan", {}).type(), QDBusMessage::ReplyMessage);
    const QStringList now = (files.mid(1) << "Added/new.mp3");
    QCOMPARE(call("SetSelection", {now}).type(), QDBusMessage::ReplyMessage);
    const QStringList idsNow = unwrap(call("Get", {"application", "sele"})).toStringList();
    // Without the new file at the end, the IDs must be the old ones less that of the removed file.
    QCOMPARE(idsNow.mid(0, idsNow.size() - 1), ids.mid(1));
    // The new file must get an ID of its own, and not the one that the removal set free.
    QVERIFY(!ids.contains(idsNow.last()));
    verifyError(call("Get", {ids.at(0), "pnam"}), "NoSuchObject");
}

// Starts the service on a library of more than 20,000 files and checks that calls are answered
// before the scan ends. A first run hands out the IDs; in the second run they are used at once. At
// the end the announcements are checked for completeness.
void tst_ScriptingService::answersWhileItReads()
{
    // Many files, whose IDs a client has kept from the last run.
    stop();
    const QStringList demo = audioFiles();
    constexpr int Links = 20'000;
    // Hard links give 20,000 names without copying data. File 1234 becomes "Many/02/01234" with
    // its source's suffix, as 1234 / 500 = 2, so there are 40 directories of 500 files.
    for (int i = 0; i < Links; ++i) {
        const QString source = demo.at(i % demo.size());
        const QString link = QStringLiteral("Many/%1/%2.%3").arg(i / 500, 2, 10, QLatin1Char('0')).arg(i, 5, 10, QLatin1Char('0')).arg(QFileInfo(source).suffix());
        if (i % 500 == 0)
            QVERIFY(QDir().mkpath(QFileInfo(path(link)).absolutePath()));
        QVERIFY(::link(QFile::encodeName(path(source)).constData(), QFile::encodeName(path(link)).constData()) == 0);
    }
    // audioFiles() leaves these two out, but the service has tracks for them, and the count of
    // announcements below needs each track.
    QStringList files = audioFiles() << NotAudio << MonkeysAudio;
    files.sort();
    start();
    QCOMPARE(call("SetSelection", {files}).type(), QDBusMessage::ReplyMessage);
    const QStringList tracks = unwrap(call("Get", {"application", "sele"})).toStringList();
    QCOMPARE(tracks.size(), files.size());
    stop();
    // And one that takes a worker seconds: TagLib looks through all of it
    // for audio. Until its track is told of, the scan is still reading.
    const QString slow = QStringLiteral("Odds and Ends/zeros.mp3");
    QFile zeros(path(slow));
    // 32 MiB of zeros, made by setting the file's size.
    QVERIFY(zeros.open(QIODevice::WriteOnly) && zeros.resize(32 << 20));
    zeros.close();

    QVERIFY(QDBusConnection::sessionBus().connect(QString(), "/application", "org.sorrelby.Scripting1", "TracksChanged", this,
                                                  SLOT(noteAnnounced(QStringList))));
    // Ends the subscription even if a check fails halfway, so that later tests do not fill
    // m_announced.
    const auto disconnect = qScopeGuard([this] {
        QDBusConnection::sessionBus().disconnect(QString(), "/application", "org.sorrelby.Scripting1", "TracksChanged", this,
                                                 SLOT(noteAnnounced(QStringList)));
    });
    // Cleared before the start, so that no signal of this run is lost.
    m_announced.clear();
    start();
    // The last files in their order are the last the scan would read.
    const qsizetype late = tracks.size() - 300;
    const QDBusMessage reply = call("GetPropertiesOfTracks", {tracks.mid(late), TextCodes + NumberCodes});
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    const TrackPropertiesMap answer = qdbus_cast<TrackPropertiesMap>(reply.arguments().value(0));
    QCOMPARE(answer.size(), tracks.size() - late);
    // Every thirtieth of the 300 tracks is compared with its file, ten in all.
    for (qsizetype i = late; i < tracks.size(); i += 30)
        QCOMPARE(answer.value(tracks.at(i)), readWithTagLib(path(files.at(i)))->values);
    // A file known from the last run can be selected, and has its old ID, without waiting for the
    // slow one.
    QCOMPARE(call("SetSelection", {QStringList{files.first()}}).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(unwrap(call("Get", {"application", "sele"})).toStringList(), QStringList{tracks.first()});
    const QStringList announcedWhileReading = m_announced;
    // A file that a worker is reading is waited for.
    QDBusInterface application(Service, "/application", "org.sorrelby.Scripting1");
    // The call on the slow file waits for its scan, which may take longer than D-Bus's usual
    // timeout.
    application.setTimeout(120'000);
    QCOMPARE(application.call("SetSelection", QStringList{slow}).type(), QDBusMessage::ReplyMessage);
    const QString slowTrack = unwrap(call("Get", {"application", "sele"})).toStringList().value(0);
    QVERIFY(slowTrack.startsWith("track/"));
    QVERIFY(!announcedWhileReading.contains(slowTrack));

    // TracksChanged tells of every track once.
    QTRY_VERIFY_WITH_TIMEOUT(m_announced.size() > tracks.size(), 10'000);
    // Gives surplus signals time to arrive. Without this pause a track announced twice could come
    // after the count below and go unnoticed.
    QTest::qWait(300);
    // All known tracks and the slow file, each once. The set comparison after it makes sure that
    // they are the right ones.
    QCOMPARE(m_announced.size(), tracks.size() + 1);
    QCOMPARE(QSet<QString>(m_announced.cbegin(), m_announced.cend()),
             QSet<QString>(tracks.cbegin(), tracks.cend()) + QSet<QString>{slowTrack});
    // Every file has its track, with the ID it had.
    QCOMPARE(call("SetSelection", {files}).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(unwrap(call("Get", {"application", "sele"})).toStringList(), tracks);
    const QDBusMessage locations = call("GetPropertiesOfTracks", {tracks, QStringList{"pLoc"}});
    const TrackPropertiesMap located = qdbus_cast<TrackPropertiesMap>(locations.arguments().value(0));
    QCOMPARE(located.size(), tracks.size());
    // The location is relative to the library, in the same form in which SetSelection takes it.
    QCOMPARE(located.value(tracks.last()).value("pLoc").toString(), files.last());
}

// A second process on the same bus and library must quit by itself with exit code 1 and say why,
// and the first must keep working.
void tst_ScriptingService::secondInstanceRefuses()
{
    QProcess second;
    second.start(SORRELBY_PROGRAM_MEDIALIBRARY, {"--no-window", m_library->path()});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);
    QVERIFY(second.readAllStandardError().contains("already running"));
    // The first one still serves.
    QVERIFY(specifierFor(audioFiles().at(0)).startsWith("track/"));
}

void tst_ScriptingService::writeInPlaceOrWhole_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<bool>("inPlace");
    // The demo's files keep room for a short name, not for 200 KB of one;
    // an MP4 whose tags come last grows at its end, in place.
    for (const char *suffix : {"mp3", "m4a", "flac"}) {
        QTest::addRow("%s, fits", suffix) << QString::fromLatin1(suffix) << 20 << true;
        // The flag is true for "m4a" only: MP3 and FLAC have their tags before the audio and need
        // a new file when they outgrow the room, while the MP4 file can grow at its end.
        QTest::addRow("%s, outgrows", suffix) << QString::fromLatin1(suffix) << 200'000 << (suffix == QLatin1String("m4a"));
    }
}

void tst_ScriptingService::writeInPlaceOrWhole()
{
    QFETCH(QString, suffix);
    QFETCH(int, nameLength);
    QFETCH(bool, inPlace);
    // A second name for the file as it is now: a write in place changes it
    // too, a new file renamed over the old one does not.
    const QString file = fileOf(suffix);
    const QString track = specifierFor(file);
    const QString oldFile = m_library->filePath("old.link");
    QFile::remove(oldFile);
    // Not a copy but a hard link, so both names lead to the same data until one of them is given a
    // new file.
    QCOMPARE(::link(QFile::encodeName(path(file)).constData(), QFile::encodeName(oldFile).constData()), 0);
    const QByteArray before = bytesOf(oldFile);
    const QFile::Permissions permissions = QFileInfo(path(file)).permissions();
    const QString name(nameLength, QLatin1Char('n'));

    QCOMPARE(call("Set", {track, "pnam", QVariant::fromValue(QDBusVariant(name))}).type(), QDBusMessage::ReplyMessage);
    QVERIFY(bytesOf(path(file)) != before);
    // Equal contents under both names mean that the old file itself was written. If they differ, a
    // new file has taken the place of the old one.
    QCOMPARE(bytesOf(oldFile) == bytesOf(path(file)), inPlace);
    if (!inPlace)
        QCOMPARE(bytesOf(oldFile), before);
    // A new file would get default permissions, so the service has to carry the old ones over.
    QCOMPARE(QFileInfo(path(file)).permissions(), permissions);
    QCOMPARE(readWithTagLib(path(file))->values.value("pnam").toString(), name);
}

void tst_ScriptingService::pipelinedWrites()
{
    // As a client saves a track: every write sent before the first answer.
    const QString file = fileOf("ogg");
    const QString track = specifierFor(file);
    const QString readOnlyFile = fileOf("opus");
    const QString readOnly = specifierFor(readOnlyFile);
    QVERIFY(QFile::setPermissions(path(readOnlyFile), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray readOnlyBefore = bytesOf(path(readOnlyFile));
    QVariantMap expected = propertiesOf(track);

    QDBusInterface application(Service, "/application", "org.sorrelby.Scripting1");
    // The calls stay in the order they were sent, each with the error it should get; an empty name
    // stands for success.
    QList<std::pair<QDBusPendingCall, QString>> calls; // and the error each should get, if any
    const auto set = [&](const QString &specifier, const QString &code, const QVariant &value, const QString &error) {
        calls.append({application.asyncCall("Set", specifier, code, QVariant::fromValue(QDBusVariant(value))), error});
    };
    for (const QString &code : TextCodes) {
        expected.insert(code, QStringLiteral("Piped %1").arg(code));
        set(track, code, expected.value(code), {});
    }
    set(track, "pTrN", 70000, "BadValue");
    set(readOnly, "pnam", "Never", "WriteFailed");
    expected.insert("pYr ", 2012);
    set(track, "pYr ", 2012, {});
    // Comes after a Set of the same code, so the final comment is empty only if the requests are
    // carried out in order.
    calls.append({application.asyncCall("Unset", track, "pCmt"), {}});
    expected.insert("pCmt", QString());
    // Sent last, without waiting for the writes. Its answer must already contain all of them.
    QDBusPendingCall read = application.asyncCall("GetProperties", track, TextCodes + NumberCodes);

    read.waitForFinished();
    QCOMPARE(qdbus_cast<QVariantMap>(read.reply().arguments().value(0)), expected);
    // The refused calls sit in the middle of the others, so a failure must stay with its own call
    // and stop none of the rest.
    for (auto &[call, error] : calls) {
        call.waitForFinished();
        if (error.isEmpty())
            QVERIFY2(call.reply().type() == QDBusMessage::ReplyMessage, qPrintable(call.reply().errorMessage()));
        else
            verifyError(call.reply(), error);
    }
    QCOMPARE(readWithTagLib(path(file))->values, expected);
    QCOMPARE(bytesOf(path(readOnlyFile)), readOnlyBefore);
}

void tst_ScriptingService::pipelinedSetProperties()
{
    // A rewrite reaches the disk while the next request is read: the next
    // rewrite of the same file, a read of it and a refusal must each still
    // see the file as the requests before them left it.
    const QString file = fileOf("flac");
    const QString track = specifierFor(file);
    const QString otherFile = fileOf("mp3");
    const QString other = specifierFor(otherFile);
    const QString readOnlyFile = fileOf("opus");
    QVERIFY(QFile::setPermissions(path(readOnlyFile), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray readOnlyBefore = bytesOf(path(readOnlyFile));
    QVariantMap expected = propertiesOf(track);
    QVariantMap otherExpected = propertiesOf(other);

    QDBusInterface application(Service, "/application", "org.sorrelby.Scripting1");
    const auto setProperties = [&](const QString &specifier, const QVariantMap &values) {
        return application.asyncCall("SetProperties", specifier, values, QStringList());
    };
    QList<QDBusPendingCall> written;
    written.append(setProperties(track, {{"pnam", "First"}, {"pYr ", 2001}}));
    written.append(setProperties(other, {{"pnam", "Beside"}}));
    written.append(setProperties(track, {{"pnam", "Second"}, {"pArt", "Later"}}));
    // specifierFor() makes two blocking calls of its own here, so the service also answers other
    // requests between the writes and the one it refuses.
    QDBusPendingCall refused = setProperties(specifierFor(readOnlyFile), {{"pnam", "Never"}});
    QDBusPendingCall read = application.asyncCall("GetProperties", track, TextCodes + NumberCodes);
    // The year comes from the first write and the title from the second. If the second write
    // started from the file as it was before the first, 2001 would be missing.
    expected.insert({{"pnam", "Second"}, {"pYr ", 2001}, {"pArt", "Later"}});
    otherExpected.insert("pnam", "Beside");

    read.waitForFinished();
    QCOMPARE(qdbus_cast<QVariantMap>(read.reply().arguments().value(0)), expected);
    for (QDBusPendingCall &call : written) {
        call.waitForFinished();
        QVERIFY2(call.reply().type() == QDBusMessage::ReplyMessage, qPrintable(call.reply().errorMessage()));
        QVERIFY(qdbus_cast<StringMap>(call.reply().arguments().value(0)).isEmpty());
    }
    refused.waitForFinished();
    // Unlike Set, SetProperties reports a failed write in a normal reply, as a map with the codes
    // that were not written.
    QCOMPARE(qdbus_cast<StringMap>(refused.reply().arguments().value(0)).keys(), QStringList{"pnam"});
    QCOMPARE(readWithTagLib(path(file))->values, expected);
    QCOMPARE(readWithTagLib(path(otherFile))->values, otherExpected);
    QCOMPARE(bytesOf(path(readOnlyFile)), readOnlyBefore);
}

void tst_ScriptingService::killDuringBurstLeavesWholeFiles()
{
    // A file of some megabytes takes long enough to write that the kill most
    // likely lands in the middle of one of its writes.
    QVERIFY(QDir().mkpath(path("Long")));
    QProcess ffmpeg;
    // 240 seconds at 128 kbit/s are about 3.8 MB, above the 3,000,000 bytes checked below.
    ffmpeg.start("ffmpeg", {"-v", "error", "-nostdin", "-f", "lavfi", "-i", "sine=frequency=220:duration=240", "-ac", "2",
                            "-b:a", "128k", path("Long/long.mp3")});
    QVERIFY(ffmpeg.waitForFinished(60000));
    QCOMPARE(ffmpeg.exitCode(), 0);
    QVERIFY(QFileInfo(path("Long/long.mp3")).size() > 3'000'000);
    // A second large file in a format with another layout: 30 seconds of uncompressed 16-bit
    // stereo, some 5 MB at 44.1 kHz.
    ffmpeg.start("ffmpeg", {"-v", "error", "-nostdin", "-f", "lavfi", "-i", "sine=frequency=330:duration=30", "-ac", "2",
                            "-c:a", "pcm_s16le", path("Long/long.wav")});
    QVERIFY(ffmpeg.waitForFinished(60000));
    QCOMPARE(ffmpeg.exitCode(), 0);
    QCOMPARE(call("Rescan", {}).type(), QDBusMessage::ReplyMessage);

    const QStringList files = audioFiles();
    // For each file the titles it may have after the kill, in the order sent. Index 0 is the title
    // before the burst, so the title of round r has index r + 1.
    QHash<QString, QStringList> possibleNames;
    QStringList tracks;
    for (const QString &file : files) {
        tracks.append(specifierFor(file));
        possibleNames[file].append(unwrap(call("Get", {tracks.last(), "pnam"})).toString());
    }

    QDBusInterface application(Service, "/application", "org.sorrelby.Scripting1");
    QList<QDBusPendingCall> calls;
    // Sends one new title to each file without waiting. Calls are appended in the order of
    // `files`, and the evaluation below counts on that to find the file and round of a call by its
    // index.
    const auto sendRound = [&](int round) {
        for (int i = 0; i < files.size(); ++i) {
            const QString name = QStringLiteral("Burst %1 of %2").arg(round).arg(files.at(i));
            possibleNames[files.at(i)].append(name);
            calls.append(application.asyncCall("Set", tracks.at(i), "pnam", QVariant::fromValue(QDBusVariant(name))));
        }
    };
    const auto answered = [&] {
        // Counts finished calls of any outcome. Answers come in while the loop below lets Qt
        // process events.
        return std::count_if(calls.cbegin(), calls.cend(), [](const QDBusPendingCall &c) { return c.isFinished(); });
    };
    // Rounds keep coming until some have landed, so that the stand-in is
    // rewriting files when it is killed, with writes waiting behind them.
    int round = 0;
    // The limit of 2000 rounds ends the loop if no answers come; the check after it then fails.
    for (; answered() < files.size() && round < 2000; ++round) {
        sendRound(round);
        QCoreApplication::processEvents();
    }
    QVERIFY(answered() >= files.size());
    // A few rounds more, so that writes still wait when the kill lands even
    // on a machine fast enough to answer one round before it.
    for (int extra = 0; extra < 3; ++extra)
        sendRound(round++);
    // SIGKILL, which the process cannot catch, so it gets no chance to finish a write or to tidy
    // up.
    m_process->kill();
    QVERIFY(m_process->waitForFinished());
    QVERIFY(answered() < calls.size());

    // Whole files, each at least as new as the last write it was told had landed.
    QList<int> lastLanded(files.size(), 0); // index into possibleNames, 0 the name before
    for (int k = 0; k < calls.size(); ++k) {
        // With 10 files, call 23 belongs to file 3 and round 2 and sets index 3. A call that ended
        // in an error, as one cut off by the kill does, proves nothing and is passed over.
        if (calls.at(k).isFinished() && !calls.at(k).isError())
            lastLanded[k % files.size()] = k / int(files.size()) + 1;
    }
    for (int i = 0; i < files.size(); ++i) {
        const QString &file = files.at(i);
        const std::optional<FileTags> tags = readWithTagLib(path(file));
        QVERIFY2(tags, qPrintable(file));
        // A title that was never sent, or a damaged one, gives -1 and fails the check below. A
        // later index than the last confirmed one is fine, since a write can land before its
        // answer is sent.
        const qsizetype onDisk = possibleNames.value(file).indexOf(tags->values.value("pnam").toString());
        QVERIFY2(onDisk >= lastLanded.at(i), qPrintable(file));
        // The two files made with ffmpeg have no cover; the others must still have theirs.
        QCOMPARE(tags->covers, file.startsWith("Long/") ? 0 : 1);
    }
    // The next start clears away a copy and the journal that the kill left
    // behind, once its scan is done (calls wait for it).
    m_process.reset();
    QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(Service));
    start();
    // Waits for the scan, so that the look at the directory after it does not come too early.
    QCOMPARE(call("Get", {"application", "sele"}).type(), QDBusMessage::ReplyMessage);
    QVERIFY(!QFileInfo::exists(path(".medialibrary-copies")));
}

void tst_ScriptingService::writeKeepsTheTagFormat_data()
{
    addSuffixRows({"mp3", "m4a", "flac", "ogg", "opus"});
}

// Adds items as other programs would, writes properties through the service, and compares
// snapshots. The foreign items, the audio and the tag version have to be the same, while the
// properties have the new values.
void tst_ScriptingService::writeKeepsTheTagFormat()
{
    QFETCH(QString, suffix);
    const QString file = fileOf(suffix);
    QVERIFY(addForeignItems(path(file)));
    // The file was changed behind the service's back, so it has to read it again first.
    QCOMPARE(call("Rescan", {}).type(), QDBusMessage::ReplyMessage);
    const Untouched before = untouchedOf(path(file));
    QCOMPARE(before.id3v2Version, suffix == "mp3" || suffix == "flac" ? 3 : 0);
    // Makes sure that there is something to lose, because two empty snapshots would be equal as
    // well.
    QVERIFY(before.items.size() >= 3);
    QVERIFY(!before.audio.isEmpty());

    const QString track = specifierFor(file);
    QVariantMap expected = propertiesOf(track);
    // Texts, a cleared comment, a year and a number with its count, so that setting and removing
    // frames are both covered.
    const QVariantMap written{{"pnam", "Kept Format"}, {"pSNm", "Format, Kept"}, {"pCmt", QString()},
                              {"pYr ", 2004}, {"pTrN", 4}, {"pTrC", 11}};
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        const QDBusMessage reply = call("Set", {track, it.key(), QVariant::fromValue(QDBusVariant(*it))});
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(it.key() + ": " + reply.errorMessage()));
        expected.insert(it.key(), *it);
    }

    const Untouched after = untouchedOf(path(file));
    QCOMPARE(after.id3v2Version, before.id3v2Version);
    QCOMPARE(after.items, before.items);
    QVERIFY(after.audio == before.audio);
    QCOMPARE(readWithTagLib(path(file))->values, expected);
}

void tst_ScriptingService::riffKeepsTheId3v2Version_data()
{
    addSuffixRows({"wav", "aiff"});
}

// As for MP3: a tag some reader reads only as 2.3 stays 2.3.
void tst_ScriptingService::riffKeepsTheId3v2Version()
{
    QFETCH(QString, suffix);
    const QString file = fileOf(suffix);
    const QByteArray name = QFile::encodeName(path(file));
    // Opens the file anew on each call, so it sees what is on disk at that moment.
    const auto version = [&] {
        if (suffix == "wav")
            return int(TagLib::RIFF::WAV::File(name.constData()).ID3v2Tag()->header()->majorVersion());
        return int(TagLib::RIFF::AIFF::File(name.constData()).tag()->header()->majorVersion());
    };
    // The demo files begin with version 2.4. If they were 2.3 already, the conversion below would
    // prove nothing.
    QCOMPARE(version(), 4);
    if (suffix == "wav") {
        TagLib::RIFF::WAV::File wav(name.constData());
        QVERIFY(wav.save(TagLib::RIFF::WAV::File::AllTags, TagLib::File::StripNone, TagLib::ID3v2::v3));
    } else {
        QVERIFY(TagLib::RIFF::AIFF::File(name.constData()).save(TagLib::ID3v2::v3));
    }
    QCOMPARE(version(), 3);
    QCOMPARE(call("Rescan", {}).type(), QDBusMessage::ReplyMessage);

    const QString track = specifierFor(file);
    QCOMPARE(call("Set", {track, "pnam", QVariant::fromValue(QDBusVariant("Still 2.3"))}).type(), QDBusMessage::ReplyMessage);
    // A writer that saves with TagLib's default would have turned the tag back into 2.4.
    QCOMPARE(version(), 3);
    QCOMPARE(readWithTagLib(path(file))->values.value("pnam"), QVariant("Still 2.3"));
}

void tst_ScriptingService::valueSizes_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("megabytes");
    QTest::addColumn<QString>("limit"); // in the error's message; empty: written

    // The length of a FLAC metadata block has 24 bits, so 2^24 - 1 = 16777215 bytes is the most
    // one can hold, and the error message must name that number.
    QTest::newRow("FLAC comment over the 16 MiB block") << "flac" << 17 << "16777215";
    QTest::newRow("MP3 comment of the same size") << "mp3" << 17 << "";
    // A call past libdbus's 63 MiB budget for what a connection holds.
    QTest::newRow("text over 32 MiB") << "ogg" << 80 << "33554432";
}

void tst_ScriptingService::valueSizes()
{
    QFETCH(QString, suffix);
    QFETCH(int, megabytes);
    QFETCH(QString, limit);
    const QString file = fileOf(suffix);
    const QString track = specifierFor(file);
    const QByteArray before = bytesOf(path(file));
    const QString name = unwrap(call("Get", {track, "pnam"})).toString();
    // Counted in millions, not in MiB: 17 gives 17,000,000 letters of one byte each in UTF-8,
    // which is 222,785 more than a FLAC block holds.
    const QString comment(megabytes * 1000 * 1000, QLatin1Char('c'));

    const QDBusMessage reply = call("Set", {track, "pCmt", QVariant::fromValue(QDBusVariant(comment))});
    if (limit.isEmpty()) {
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        // Only the lengths are compared here, read from the file itself.
        QCOMPARE(readWithTagLib(path(file))->values.value("pCmt").toString().size(), comment.size());
    } else {
        verifyError(reply, "BadValue");
        QVERIFY2(reply.errorMessage().contains(limit), qPrintable(reply.errorMessage()));
        QCOMPARE(bytesOf(path(file)), before);
    }
    // The service answers the next call at once.
    QDBusInterface application(Service, "/application", "org.sorrelby.Scripting1");
    // Much shorter than the default, so a service still busy with the large call, or cut off from
    // the bus by it, fails here.
    application.setTimeout(5000);
    const QDBusMessage next = application.call("Get", track, "pnam");
    QCOMPARE(next.type(), QDBusMessage::ReplyMessage);
    // The title must be the old one whether the comment was written or refused.
    QCOMPARE(unwrap(next).toString(), name);
}

void tst_ScriptingService::coverLimits_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("bytes"); // of each cover
    QTest::addColumn<QString>("limit"); // in the error's message; empty: written

    // Where ffmpeg stops reading (see TrackFile::MaxCovers and the APE tag's limit).
    QTest::newRow("WavPack cover within the APE tag's 16 MiB") << "wv" << 1 << 16'000'000 << "";
    // 17,000,000 bytes exceed 16777216, which is 16 * 1024 * 1024; the 16,000,000 of the row
    // before stay below it.
    QTest::newRow("WavPack cover past it") << "wv" << 1 << 17'000'000 << "16777216";
    QTest::newRow("MP3 with 999 covers") << "mp3" << 999 << 300 << "";
    // One cover more than the row before. The message must name the largest count allowed, 999.
    QTest::newRow("MP3 with 1,000 covers") << "mp3" << 1000 << 300 << "999";
    QTest::newRow("FLAC with 1,000 covers") << "flac" << 1000 << 300 << "999";
}

void tst_ScriptingService::coverLimits()
{
    QFETCH(QString, suffix);
    QFETCH(int, count);
    QFETCH(int, bytes);
    QFETCH(QString, limit);
    const QString file = fileOf(suffix);
    const QString track = specifierFor(file);
    const QByteArray before = bytesOf(path(file));
    EmbeddedArtworkList covers;
    // Covers differ in their descriptions, numbered from 0. The image bytes are one repeated
    // letter and recur after 26 covers.
    for (int i = 0; i < count; ++i)
        covers.append({"image/jpeg", QString::number(i), 3, QByteArray(bytes, char('a' + i % 26))});

    const QDBusMessage reply = call("SetArtworks", {track + "/cArt", QVariant::fromValue(covers)});
    if (limit.isEmpty()) {
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        QCOMPARE(call("Count", {track + "/cArt"}).arguments().value(0).toInt(), count);
    } else {
        verifyError(reply, "BadValue");
        QVERIFY2(reply.errorMessage().contains(limit), qPrintable(reply.errorMessage()));
        // Refused as a whole: the file must not end up with the covers that would still have
        // fitted.
        QCOMPARE(bytesOf(path(file)), before);
    }
}

// Supplies a main() with a QCoreApplication, whose event loop D-Bus and QProcess need, and no
// display. The include after it is required because the class with Q_OBJECT is declared in this
// .cpp file.
QTEST_GUILESS_MAIN(tst_ScriptingService)
#include "tst_scriptingservice.moc"
