// bench-save: saves 500 tracks into the media library stand-in through the
// scripting client, then makes the same writes straight with TagLib in this
// process (the limit), the same writes made crash-safe as the stand-in makes
// them (copy, fsync, rename), and, when it is installed, with kid3-cli.
// Prints key=value lines; the last is our speed over the crash-safe direct one.
// transport_tracks_per_second sends one request per track that the stand-in
// refuses without writing a file: the client's and the bus's share.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <taglib/fileref.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tpropertymap.h>

#include "PairedLibrary.h"
#include "catalogue/Album.h"
#include "catalogue/JournaledSaving.h"
#include "catalogue/SaveJournal.h"
#include "catalogue/Track.h"
#include "catalogue/TrackSaving.h"
#include "library/LibraryState.h"
#include "ScriptingProtocol.h"
#include "library/DBusScriptingConnection.h"
#include "library/iTunesApplication.h"
#include "library/iTunesTrack.h"
#include "platform/DefaultsStore.h"
#include "preferences/Preferences.h"

namespace {

constexpr int TrackCount = 500;

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "bench-save: %s\n", qPrintable(message));
    std::exit(1);
}

std::shared_ptr<Album> storeAlbum()
{
    const QDateTime released(QDate(2011, 10, 14), QTime(7, 0), Qt::UTC);
    auto album = std::make_shared<Album>(9001, "Long Player", "Long Player", QUrl("https://store.example/album/9001"),
                                         nullptr, TrackCount, released, "Jazz", "Mira Sol");
    for (int i = 0; i < TrackCount; ++i) {
        album->addTrack(std::make_shared<Track>(900100 + i, QStringLiteral("Song %1").arg(i + 1),
                                                QStringLiteral("Song %1").arg(i + 1), "Mira Sol", released, i + 1,
                                                TrackCount, 1, 1, "Jazz"));
    }
    return album;
}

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
//! old one, and the folder is flushed so that the rename survives a crash.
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

//! The same writes through kid3-cli, a few dozen files per run of it.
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
            command(QStringLiteral("select %1").arg(quoted(paths.at(i))));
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
        process.start(kid3, arguments);
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            return false;
    }
    return true;
}

//! A session bus of our own, so that the bench never meets a user's media application.
class PrivateBus final
{
public:
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForReadyRead(10000))
            fail(QStringLiteral("cannot start dbus-daemon"));
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }
    Q_DISABLE_COPY_MOVE(PrivateBus)

    const QString &address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir work;
    if (!work.isValid())
        fail(QStringLiteral("no temporary folder"));

    const QStringList templates = BenchSupport::demoFiles(work.path());

    DefaultsStore store(work.filePath("settings.conf"));
    Preferences preferences(store);
    preferences.initializeDefaultValues();
    Preferences::setSharedPreferences(&preferences);
    const std::shared_ptr<Album> album = storeAlbum();

    // Through the stand-in.
    const QStringList libraryPaths = BenchSupport::copyInTurn(templates, work.filePath("library"), TrackCount);
    PrivateBus bus;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    QProcess standIn;
    standIn.setProcessEnvironment(environment);
    standIn.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    standIn.start(QStringLiteral(SORRELBY_PROGRAM_MEDIALIBRARY), {QStringLiteral("--no-window"), work.filePath("library")});
    const QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), QStringLiteral("bench-save"));
    const auto transport = std::make_shared<DBusScriptingConnection>(connection, ScriptingProtocol::ServiceName);
    const iTunesApplication library(transport);
    for (const QDeadlineTimer deadline(30000); !library.isRunning(); QThread::msleep(20)) {
        if (deadline.hasExpired())
            fail(QStringLiteral("the media library stand-in did not start"));
    }
    auto select = QDBusMessage::createMethodCall(ScriptingProtocol::ServiceName, QStringLiteral("/application"),
                                                 QStringLiteral("org.sorrelby.Scripting1"), QStringLiteral("SetSelection"));
    select << libraryPaths;
    if (connection.call(select, QDBus::Block, 60000).type() != QDBusMessage::ReplyMessage)
        fail(QStringLiteral("cannot select the tracks"));
    const auto selection = library.selection();
    if (selection.size() != TrackCount)
        fail(QStringLiteral("the selection holds %1 tracks").arg(selection.size()));
    QList<TrackSaving::Pair> pairs;
    QList<quint64> ids;
    for (int i = 0; i < TrackCount; ++i) {
        album->tracks().at(i)->setAssociatedTracks({selection.at(i)});
        pairs.append({album->tracks().at(i), selection.at(i)});
        ids.append(selection.at(i)->persistentId());
    }

    // As the window saves: each batch journaled, then in order, the next
    // request on its way while the stand-in writes the previous track.
    const int requestsBefore = transport->statistics().requests;
    QElapsedTimer timer;
    timer.start();
    // With the undo journal, as the window saves.
    QString journalError;
    const std::unique_ptr<SaveJournal> journal = SaveJournal::create(work.filePath("journals"), &journalError);
    if (!journal)
        fail(journalError);
    const QList<LibraryWriteResult> results = JournaledSaving::saveInOrder(pairs, *journal, *transport).results;
    const double ours = TrackCount / (timer.nsecsElapsed() / 1e9);
    const double roundTrips = double(transport->statistics().requests - requestsBefore) / TrackCount;
    if (std::any_of(results.cbegin(), results.cend(), [](const LibraryWriteResult &r) { return !r.isWritten(); }))
        fail(QStringLiteral("a track was not written"));
    library.state().setWatchedTracks(ids);
    library.state().waitForIdle();
    if (!album->saved())
        fail(QStringLiteral("the saved tracks do not carry the store's values"));

    // As many requests again, each refused by the stand-in before it touches
    // a file: what the client and the bus cost, apart from the file writes.
    const QList<std::pair<QString, QVariant>> refused{{QStringLiteral("trackNumber"), -1}};
    timer.restart();
    for (const auto &libraryTrack : selection)
        libraryTrack->beginSetValues(refused)();
    const double transportOnly = TrackCount / (timer.nsecsElapsed() / 1e9);
    standIn.terminate();
    standIn.waitForFinished();

    // Straight with TagLib.
    const QStringList directPaths = BenchSupport::copyInTurn(templates, work.filePath("direct"), TrackCount);
    timer.restart();
    for (int i = 0; i < TrackCount; ++i) {
        if (!writeDirectly(directPaths.at(i), *album->tracks().at(i)))
            fail(QStringLiteral("cannot write %1").arg(directPaths.at(i)));
    }
    const double direct = TrackCount / (timer.nsecsElapsed() / 1e9);

    // Straight with TagLib, and crash-safe.
    const QStringList safePaths = BenchSupport::copyInTurn(templates, work.filePath("direct-safe"), TrackCount);
    timer.restart();
    for (int i = 0; i < TrackCount; ++i) {
        if (!writeDirectlySafe(safePaths.at(i), *album->tracks().at(i)))
            fail(QStringLiteral("cannot write %1").arg(safePaths.at(i)));
    }
    const double directSafe = TrackCount / (timer.nsecsElapsed() / 1e9);

    std::printf("tracks_per_second=%.1f\n", ours);
    std::printf("round_trips_per_track=%.2f\n", roundTrips);
    std::printf("transport_tracks_per_second=%.1f\n", transportOnly);
    std::printf("direct_tracks_per_second=%.1f\n", direct);
    std::printf("direct_safe_tracks_per_second=%.1f\n", directSafe);
    const QString kid3 = QStandardPaths::findExecutable(QStringLiteral("kid3-cli"));
    if (!kid3.isEmpty()) {
        const QStringList kid3Paths = BenchSupport::copyInTurn(templates, work.filePath("kid3"), TrackCount);
        timer.restart();
        if (!writeWithKid3(kid3, kid3Paths, *album))
            fail(QStringLiteral("kid3-cli failed"));
        const double kid3PerSecond = TrackCount / (timer.nsecsElapsed() / 1e9);
        std::printf("kid3_tracks_per_second=%.1f\n", kid3PerSecond);
        std::printf("ratio_to_kid3=%.3f\n", ours / kid3PerSecond);
    }
    std::printf("ratio_to_direct=%.3f\n", ours / direct);
    std::printf("ratio_to_direct_safe=%.3f\n", ours / directSafe);
    Preferences::setSharedPreferences(nullptr);
    return 0;
}
