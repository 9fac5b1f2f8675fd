// bench-save: saves 500 tracks into the media library stand-in through the
// scripting client, in several takes, each beside the same writes made
// crash-safe as the stand-in once made them (copy, fsync, rename) straight
// with TagLib in this process; then the same writes in place (the limit)
// and, when it is installed, with kid3-cli. transport_tracks_per_second
// sends one request per track that the stand-in refuses without writing a
// file: the client's and the bus's share.
//
// Then files of real size (4 minutes of MP3, FLAC and MP4, each with a
// 500 × 500 cover; made once with ffmpeg and kept in the cache folder), in
// takes through the stand-in beside kid3-cli on copies of the same files,
// every take checked for every tool: per format our speed over kid3-cli's
// and the bytes the stand-in writes per track (as the kernel counts them
// for it, journal included), beside the size of the file's tag. Prints key=value lines; the last is the most
// bytes we write per track of the three formats.

#include <algorithm>
#include <cstdio>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <taglib/fileref.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tpropertymap.h>

#include "PairedLibrary.h"
#include "RealSizeFiles.h"
#include "SavingLibrary.h"
#include "catalogue/Album.h"
#include "platform/Progress.h"
#include "saving/SaveComparison.h"
#include "saving/SaveEngine.h"
#include "saving/SaveJournal.h"
#include "saving/SaveSettings.h"
#include "catalogue/Track.h"
#include "library/DBusScriptingConnection.h"
#include "library/LibraryState.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"

namespace {

using BenchSupport::fail;

constexpr int TrackCount = 500;
constexpr int Takes = 5;
//! Per format, for the files of real size: 30 FLAC files take 700 MB, twice.
constexpr int RealTrackCount = 30;
constexpr int RealTakes = 3;

//! The writes a save with the first-launch behaviours makes.
void applyWrites(TagLib::File *file, const Track &track)
{
    TagLib::PropertyMap properties = file->properties();
    const auto text = [](const QString &value) { return TagLib::String(value.toStdString(), TagLib::String::UTF8); };
    properties.replace("TITLE", text(track.name()));
    properties.replace("ARTIST", text(track.artistName()));
    properties.replace("DATE", text(QString::number(track.releaseDate().toLocalTime().date().year())));
    properties.replace("TRACKNUMBER", text(QStringLiteral("%1/%2").arg(track.trackNumber()).arg(track.trackCount())));
    properties.replace("DISCNUMBER", text(QStringLiteral("%1/%2").arg(track.discNumber()).arg(track.discCount())));
    properties.replace("GENRE", text(track.genre()));
    properties.replace("ALBUM", text(track.album()->name()));
    properties.replace("ALBUMARTIST", text(track.album()->artistName()));
    for (const char *cleared : {"TITLESORT", "ARTISTSORT", "ALBUMSORT", "ALBUMARTISTSORT", "COMPOSER", "COMPOSERSORT", "COMMENT"})
        properties.erase(cleared);
    file->setProperties(properties);
}

//! Those writes straight into the file, in place, as a tagger does them.
bool writeDirectly(const QString &path, const Track &track)
{
    TagLib::FileRef file(QFile::encodeName(path).constData());
    if (file.isNull())
        return false;
    applyWrites(file.file(), track);
    return file.save();
}

//! The same writes made crash-safe as the stand-in makes them: the new file is
//! built in memory, written to a copy, flushed to disk and renamed over the
//! old one.
bool writeDirectlySafe(const QString &path, const Track &track)
{
    QFile original(path);
    if (!original.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = original.readAll();
    TagLib::ByteVectorStream stream(TagLib::ByteVector(bytes.constData(), static_cast<unsigned int>(bytes.size())));
    // The stream is named by nothing: TagLib tells the format by the content.
    TagLib::FileRef ref(&stream);
    TagLib::File *file = ref.file();
    if (!file || !file->isValid())
        return false;
    applyWrites(file, track);
    if (!file->save())
        return false;

    // QSaveFile writes a copy, syncs it to disk and renames it over the file.
    QSaveFile copy(path);
    const TagLib::ByteVector *saved = stream.data();
    if (!copy.open(QIODevice::WriteOnly) || copy.write(saved->data(), saved->size()) != qint64(saved->size())
        || !copy.commit())
        return false;
    return true;
}

//! The same writes through kid3-cli, a few dozen files per run of it. It
//! selects files in its working folder only (elsewhere it writes nothing and
//! still exits with 0), so it runs in theirs, which must be one.
bool writeWithKid3(const QString &kid3, const QStringList &paths, const Album &album)
{
    constexpr int FilesPerRun = 50;
    for (int first = 0; first < paths.size(); first += FilesPerRun) {
        QStringList arguments;
        const auto command = [&arguments](const QString &text) { arguments << QStringLiteral("-c") << text; };
        const auto quoted = [](QString text) { return u'\'' + text.replace(u'\'', QStringLiteral("\\'")) + u'\''; };
        for (int i = first; i < std::min<int>(first + FilesPerRun, paths.size()); ++i) {
            const Track &track = *album.tracks().at(i);
            command(QStringLiteral("select none"));
            command(QStringLiteral("select %1").arg(quoted(QFileInfo(paths.at(i)).fileName())));
            command(QStringLiteral("set title %1").arg(quoted(track.name())));
            command(QStringLiteral("set artist %1").arg(quoted(track.artistName())));
            command(QStringLiteral("set date %1").arg(track.releaseDate().toLocalTime().date().year()));
            command(QStringLiteral("set tracknumber %1/%2").arg(track.trackNumber()).arg(track.trackCount()));
            command(QStringLiteral("set discnumber %1/%2").arg(track.discNumber()).arg(track.discCount()));
            command(QStringLiteral("set genre %1").arg(quoted(track.genre())));
            command(QStringLiteral("set album %1").arg(quoted(album.name())));
            command(QStringLiteral("set 'album artist' %1").arg(quoted(album.artistName())));
            for (const char *cleared : {"sort name", "sort artist", "sort album", "sort album artist", "composer",
                                        "sort composer", "comment"})
                command(QStringLiteral("set '%1' ''").arg(QLatin1String(cleared)));
        }
        command(QStringLiteral("save"));
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setWorkingDirectory(QFileInfo(paths.first()).absolutePath());
        process.start(kid3, arguments);
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            return false;
    }
    return true;
}

//! The bytes of the file's tags: an MP3's ID3v2 tag, a FLAC file's metadata
//! blocks, an MP4's `moov/udta/meta` atom; padding included.
qint64 tagBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(4);
    if (head.startsWith("ID3")) {
        TagLib::MPEG::File mpeg(QFile::encodeName(path).constData());
        return mpeg.hasID3v2Tag() ? qint64(mpeg.ID3v2Tag()->header()->completeTagSize()) : 0;
    }
    if (head == "fLaC") {
        qint64 total = 4;
        for (bool last = false; !last;) {
            const QByteArray header = file.read(4);
            if (header.size() < 4)
                return 0;
            last = header.at(0) & 0x80;
            const qint64 length = (qint64(uchar(header.at(1))) << 16) | (uchar(header.at(2)) << 8) | uchar(header.at(3));
            total += 4 + length;
            file.seek(total);
        }
        return total;
    }
    // MP4 atoms: a 32-bit size (1: a 64-bit one follows) and a type.
    const auto findAtom = [&file](qint64 from, qint64 end, const char *type) -> std::pair<qint64, qint64> {
        for (qint64 at = from; at + 8 <= end;) {
            file.seek(at);
            const QByteArray header = file.read(16);
            qint64 size = qFromBigEndian<quint32>(header.constData());
            qint64 headerSize = 8;
            if (size == 1) {
                size = qint64(qFromBigEndian<quint64>(header.constData() + 8));
                headerSize = 16;
            }
            if (size < headerSize)
                return {-1, 0};
            if (header.mid(4, 4) == type)
                return {at + headerSize, size - headerSize};
            at += size;
        }
        return {-1, 0};
    };
    const auto moov = findAtom(0, file.size(), "moov");
    const auto udta = moov.first < 0 ? moov : findAtom(moov.first, moov.first + moov.second, "udta");
    const auto meta = udta.first < 0 ? udta : findAtom(udta.first, udta.first + udta.second, "meta");
    return meta.first < 0 ? 0 : meta.second + 8;
}

//! The bytes this process has caused to be written to storage so far.
qint64 writtenBytes(qint64 processId)
{
    QFile io(QStringLiteral("/proc/%1/io").arg(processId));
    if (!io.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(io.fileName()));
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("write_bytes:"))
            return line.mid(12).trimmed().toLongLong();
    }
    fail(QStringLiteral("no write_bytes in %1").arg(io.fileName()));
    return 0;
}

//! Whether every file carries its song's title: a tool's exit status alone proves nothing.
bool carriesTitles(const QStringList &paths, const Album &album)
{
    for (int i = 0; i < paths.size(); ++i) {
        const TagLib::FileRef file(QFile::encodeName(paths.at(i)).constData());
        if (file.isNull() || !file.tag()
            || QString::fromUtf8(file.tag()->title().toCString(true)) != album.tracks().at(i)->name())
            return false;
    }
    return true;
}

//! Saves the album into the library's tracks as the window does; tracks a second.
double saveThrough(const BenchSupport::SavingLibrary &library, const Album &album, const QString &journalFolder)
{
    QList<SaveEngine::Pair> pairs;
    for (int i = 0; i < library.selection().size(); ++i) {
        album.tracks().at(i)->setAssociatedTracks({library.selection().at(i)});
        pairs.append({album.tracks().at(i), library.selection().at(i)});
    }
    QElapsedTimer timer;
    timer.start();
    QString journalError;
    const std::unique_ptr<SaveJournal> journal = SaveJournal::create(journalFolder, &journalError);
    if (!journal)
        fail(journalError);
    const std::shared_ptr<Progress> progress = Progress::progressWithTotalUnitCount(pairs.size());
    const QList<LibraryWriteResult> results =
        SaveEngine::save(pairs, SaveSettings::of(*Preferences::sharedPreferences()), library.transport(), journal.get(), {}, *progress).results;
    const double perSecond = pairs.size() / (timer.nsecsElapsed() / 1e9);
    if (std::any_of(results.cbegin(), results.cend(), [](const LibraryWriteResult &r) { return !r.isWritten(); }))
        fail(QStringLiteral("a track was not written"));
    return perSecond;
}

//! Takes on files of real size through the stand-in and kid3-cli, per format.
void realSizeTakes(const QTemporaryDir &work)
{
    const QString kid3 = QStandardPaths::findExecutable(QStringLiteral("kid3-cli"));
    qint64 mostBytes = 0;
    int take = 0;
    for (const RealSizeFiles::Format &format : RealSizeFiles::formats()) {
        QString error;
        const QString source = RealSizeFiles::path(format, &error);
        if (source.isEmpty())
            fail(error);
        const QString key = QLatin1String(format.key);
        BenchSupport::SavingLibrary library(work, RealTrackCount, {source});
        const QStringList kid3Paths =
            BenchSupport::copyInTurn({source}, work.filePath(QStringLiteral("kid3-") + key), RealTrackCount);
        QList<double> ours;
        QList<double> theirs;
        QList<double> ourBytes;
        // The first take gives each file the room a tagger keeps for its
        // tags (ffmpeg leaves none), as a library tagged before has; it is
        // not counted, for either tool.
        for (int i = 0; i <= RealTakes; ++i, ++take) {
            const std::shared_ptr<Album> album = BenchSupport::longPlayer(RealTrackCount, 100 + take);
            const auto saveOurs = [&] {
                const qint64 before = writtenBytes(library.processId());
                ours.append(saveThrough(library, *album, work.filePath(QStringLiteral("journals/real-%1").arg(take))));
                ourBytes.append(double(writtenBytes(library.processId()) - before) / RealTrackCount);
                if (!carriesTitles(library.paths(), *album))
                    fail(QStringLiteral("the stand-in's %1 files do not carry the saved titles").arg(key));
            };
            const auto saveTheirs = [&] {
                if (kid3.isEmpty())
                    return;
                QElapsedTimer timer;
                timer.start();
                if (!writeWithKid3(kid3, kid3Paths, *album))
                    fail(QStringLiteral("kid3-cli failed"));
                theirs.append(RealTrackCount / (timer.nsecsElapsed() / 1e9));
                if (!carriesTitles(kid3Paths, *album))
                    fail(QStringLiteral("kid3-cli's %1 files do not carry the saved titles").arg(key));
            };
            if (i % 2 == 0) {
                saveOurs();
                saveTheirs();
            } else {
                saveTheirs();
                saveOurs();
            }
            if (i == 0) {
                ours.clear();
                theirs.clear();
                ourBytes.clear();
            }
        }
        const double bytes = BenchSupport::median(ourBytes);
        mostBytes = std::max(mostBytes, qint64(bytes));
        std::printf("tag_bytes_%s=%lld\n", format.key, tagBytes(library.paths().first()));
        std::printf("tracks_per_second_%s=%.1f\n", format.key, BenchSupport::median(ours));
        if (!kid3.isEmpty()) {
            std::printf("kid3_tracks_per_second_%s=%.1f\n", format.key, BenchSupport::median(theirs));
            std::printf("ratio_to_kid3_%s=%.3f\n", format.key, BenchSupport::median(ours) / BenchSupport::median(theirs));
        }
        std::printf("bytes_written_per_track_%s=%.0f\n", format.key, bytes);
    }
    std::printf("bytes_written_per_track=%lld\n", mostBytes);
}

}

int benchmark(int argc, char *argv[])
{
    // A session bus of its own, so that the bench never meets a user's media application.
    if (const std::optional<int> exitCode = BenchSupport::runOnPrivateBus(argc, argv, "SORRELBY_BENCH_SAVE_BUS"))
        return *exitCode;
    QCoreApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir work;
    if (!work.isValid())
        fail(QStringLiteral("no temporary folder"));
    {
    BenchSupport::SavingLibrary library(work, TrackCount);
    DBusScriptingConnection &transport = library.transport();
    const auto &selection = library.selection();
    QList<quint64> ids;
    for (const auto &libraryTrack : selection)
        ids.append(libraryTrack->persistentId());
    const QStringList safePaths = BenchSupport::copyInTurn(library.demoFiles(), work.filePath("direct-safe"), TrackCount);

    // Each take saves new values through the stand-in, as the window does
    // (each batch journaled, then in order, the next request on its way
    // while the stand-in writes the previous track), and makes the same
    // writes crash-safe straight with TagLib. The disk's flush times drift
    // by several times within seconds, so the two alternate which goes
    // first, and each take's ratio compares neighbours in time.
    QList<double> ours;
    QList<double> directSafe;
    QList<double> ratios;
    int requests = 0;
    for (int take = 0; take < Takes; ++take) {
        const std::shared_ptr<Album> album = BenchSupport::longPlayer(TrackCount, take);
        QList<SaveEngine::Pair> pairs;
        for (int i = 0; i < TrackCount; ++i) {
            album->tracks().at(i)->setAssociatedTracks({selection.at(i)});
            pairs.append({album->tracks().at(i), selection.at(i)});
        }
        const auto saveThroughLibrary = [&] {
            const int requestsBefore = transport.statistics().requests;
            QElapsedTimer timer;
            timer.start();
            QString journalError;
            const std::unique_ptr<SaveJournal> journal =
                SaveJournal::create(work.filePath(QStringLiteral("journals/%1").arg(take)), &journalError);
            if (!journal)
                fail(journalError);
            const std::shared_ptr<Progress> progress = Progress::progressWithTotalUnitCount(pairs.size());
            const QList<LibraryWriteResult> results =
                SaveEngine::save(pairs, SaveSettings::of(*Preferences::sharedPreferences()), transport, journal.get(), {}, *progress).results;
            ours.append(TrackCount / (timer.nsecsElapsed() / 1e9));
            requests += transport.statistics().requests - requestsBefore;
            if (std::any_of(results.cbegin(), results.cend(), [](const LibraryWriteResult &r) { return !r.isWritten(); }))
                fail(QStringLiteral("a track was not written"));
        };
        const auto saveDirectlySafe = [&] {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < TrackCount; ++i) {
                if (!writeDirectlySafe(safePaths.at(i), *album->tracks().at(i)))
                    fail(QStringLiteral("cannot write %1").arg(safePaths.at(i)));
            }
            directSafe.append(TrackCount / (timer.nsecsElapsed() / 1e9));
        };
        if (take % 2 == 0) {
            saveThroughLibrary();
            saveDirectlySafe();
        } else {
            saveDirectlySafe();
            saveThroughLibrary();
        }
        ratios.append(ours.last() / directSafe.last());
        library.library().state().setWatchedTracks(ids);
        library.library().state().refresh(ids);
        library.library().state().waitForIdle();
        library.library().state().setWatchedTracks({});
        if (!SaveComparison::isSaved(*album, SaveSettings::of(*Preferences::sharedPreferences())))
            fail(QStringLiteral("the saved tracks do not carry the store's values"));
    }
    const std::shared_ptr<Album> album = BenchSupport::longPlayer(TrackCount, Takes);

    // As many requests again, each refused by the stand-in before it touches
    // a file: what the client and the bus cost, apart from the file writes.
    const QList<std::pair<QString, QVariant>> refused{{QStringLiteral("trackNumber"), -1}};
    QElapsedTimer timer;
    timer.start();
    for (const auto &libraryTrack : selection)
        libraryTrack->beginSetValues(refused)();
    const double transportOnly = TrackCount / (timer.nsecsElapsed() / 1e9);
    library.stop();

    // Straight with TagLib, in place.
    const QStringList directPaths = BenchSupport::copyInTurn(library.demoFiles(), work.filePath("direct"), TrackCount);
    timer.restart();
    for (int i = 0; i < TrackCount; ++i) {
        if (!writeDirectly(directPaths.at(i), *album->tracks().at(i)))
            fail(QStringLiteral("cannot write %1").arg(directPaths.at(i)));
    }
    const double direct = TrackCount / (timer.nsecsElapsed() / 1e9);

    const double oursMedian = BenchSupport::median(ours);
    std::printf("takes=%d\n", Takes);
    std::printf("tracks_per_second=%.1f\n", oursMedian);
    std::printf("round_trips_per_track=%.2f\n", double(requests) / (Takes * TrackCount));
    std::printf("transport_tracks_per_second=%.1f\n", transportOnly);
    std::printf("direct_tracks_per_second=%.1f\n", direct);
    std::printf("direct_safe_tracks_per_second=%.1f\n", BenchSupport::median(directSafe));
    const QString kid3 = QStandardPaths::findExecutable(QStringLiteral("kid3-cli"));
    if (!kid3.isEmpty()) {
        const QStringList kid3Paths = BenchSupport::copyInTurn(library.demoFiles(), work.filePath("kid3"), TrackCount);
        timer.restart();
        if (!writeWithKid3(kid3, kid3Paths, *album))
            fail(QStringLiteral("kid3-cli failed"));
        if (!carriesTitles(kid3Paths, *album))
            fail(QStringLiteral("kid3-cli's files do not carry the saved titles"));
        const double kid3PerSecond = TrackCount / (timer.nsecsElapsed() / 1e9);
        std::printf("kid3_tracks_per_second=%.1f\n", kid3PerSecond);
        std::printf("ratio_to_kid3=%.3f\n", oursMedian / kid3PerSecond);
    }
    std::printf("ratio_to_direct=%.3f\n", oursMedian / direct);
    QStringList takeRatios;
    for (const double ratio : std::as_const(ratios))
        takeRatios.append(QString::number(ratio, 'f', 3));
    std::printf("ratios_to_direct_safe=%s\n", qPrintable(takeRatios.join(u',')));
    std::printf("ratio_to_direct_safe=%.3f\n", BenchSupport::median(ratios));
    }
    realSizeTakes(work);
    return 0;
}
