#include <atomic>

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "AudioFileTags.h"
#include "KnownLibraryTrack.h"
#include "MediaLibraryStandIn.h"
#include "StoreStandIn.h"
#include "catalogue/Album.h"
#include "catalogue/Artwork.h"
#include "catalogue/Track.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"
#include "platform/DefaultsStore.h"
#include "platform/Progress.h"
#include "platform/UrlSession.h"
#include "saving/SaveComparison.h"
#include "saving/SaveEngine.h"
#include "saving/SaveJournal.h"
#include "saving/SaveSettings.h"
#include "preferences/Preferences.h"

// Saving an album into the media library stand-in's real audio files.
class tst_LibrarySaving : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void savesAnAlbumIntoTheFiles();
    void embedsTheAlbumCover();
    void applicationKilledMidSave();

private:
    //! The store's album of the demo library's files, from the store stand-in's catalogue;
    //! its cover on \a covers, else none.
    static std::shared_ptr<Album> storeAlbum(const QString &name, const StoreStandIn *covers = nullptr);
    //! The album's demo files, selected in the stand-in, each paired with
    //! its store track by disc and track number. Their paths by library track.
    QHash<quint64, QString> selectAndPair(const Album &album);
    //! Reads the paired library tracks into the library state, as the window's would.
    static void sync(const QHash<quint64, QString> &paths)
    {
        // The keys are the persistent ids of the paired tracks. Without this call after a write,
        // SaveComparison would judge by values read before it.
        rereadLibraryState(*MediaLibrary::sharedApplication(), paths.keys());
    }
    //! What a save or a row reads from m_preferences as they are now.
    SaveSettings settings() const { return SaveSettings::of(*m_preferences); }
    //! Saves \a pairs on the save engine, journaled, through the shared application's connection.
    QList<LibraryWriteResult> save(const QList<SaveEngine::Pair> &pairs, const SaveSettings &settings);
    //! Every paired library track of \a album, in album order.
    static QList<SaveEngine::Pair> pairsOf(const Album &album);

    // Shared by all tests of the run: each has its own music folder and settings file in here,
    // while the journals go into one common folder.
    QTemporaryDir m_folder;
    // The files of the whole demo library, from which selectAndPair picks one album's.
    QStringList m_paths;
    std::unique_ptr<DefaultsStore> m_store;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<MediaLibraryStandIn> m_standIn;
};

void tst_LibrarySaving::initTestCase()
{
    // Points QStandardPaths at test locations, so the run does not touch the user's own settings
    // and caches. It has to come before those paths are first asked for.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_folder.isValid());
}

void tst_LibrarySaving::init()
{
    // Named after the running test function, so tags written by one test are not found by the
    // next.
    const QString music = m_folder.filePath(QTest::currentTestFunction());
    m_paths = MediaLibraryStandIn::makeDemoLibrary(music);
    QVERIFY(!m_paths.isEmpty());
    m_store = std::make_unique<DefaultsStore>(m_folder.filePath(QStringLiteral("%1.conf").arg(QTest::currentTestFunction())));
    m_preferences = std::make_unique<Preferences>(*m_store);
    m_preferences->initializeDefaultValues();
    // The shared pointer does not own the object; m_preferences does, and cleanup takes the
    // pointer back.
    Preferences::setSharedPreferences(m_preferences.get());
    m_standIn = std::make_unique<MediaLibraryStandIn>();
    QVERIFY(m_standIn->start(music));
}

void tst_LibrarySaving::cleanup()
{
    m_standIn.reset();
    Preferences::setSharedPreferences(nullptr);
}

std::shared_ptr<Album> tst_LibrarySaving::storeAlbum(const QString &name, const StoreStandIn *covers)
{
    QFile file(QStringLiteral(SORRELBY_SOURCE_DIR "/standins/store/catalogue.json"));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // The first album with this exact name is taken. An unreadable catalogue or an unknown name
    // both end in null, which the tests check before going on.
    for (const QJsonValue &value : QJsonDocument::fromJson(file.readAll())["albums"].toArray()) {
        const QJsonObject entry = value.toObject();
        if (entry["collectionName"].toString() != name)
            continue;
        const QDateTime released = QDateTime::fromString(entry["releaseDate"].toString(), Qt::ISODate);
        const QJsonArray songs = entry["tracks"].toArray();
        // The single side value fills both %2 places: side 60 gives "/image/ID/60x60bb.jpg", with
        // the collection's id for ID. The lambda dereferences covers, so it may be called only
        // when covers is not null, as the conditional below ensures.
        const auto coverUrl = [&](int side) {
            return covers->url(QStringLiteral("/image/%1/%2x%2bb.jpg").arg(entry["collectionId"].toInteger()).arg(side));
        };
        // The album artist falls back to the entry's artistName when the entry has no
        // collectionArtistName string.
        auto album = std::make_shared<Album>(
            entry["collectionId"].toInteger(), name, entry["collectionCensoredName"].toString(),
            QUrl("https://store.example/album"), covers ? std::make_shared<Artwork>(coverUrl(60), coverUrl(100)) : nullptr,
            songs.size(), released,
            entry["primaryGenreName"].toString(),
            entry["collectionArtistName"].toString(entry["artistName"].toString()));
        // Tracks are added in catalogue order, so two albums built from the same entry match index
        // by index. embedsTheAlbumCover relies on that when it swaps albums.
        for (const QJsonValue &song : songs) {
            const QJsonObject s = song.toObject();
            album->addTrack(std::make_shared<Track>(s["trackId"].toInteger(), s["trackName"].toString(),
                                                    s["trackCensoredName"].toString(), s["artistName"].toString(),
                                                    released, s["trackNumber"].toInteger(),
                                                    s["trackCount"].toInteger(), s["discNumber"].toInteger(),
                                                    s["discCount"].toInteger(), entry["primaryGenreName"].toString()));
        }
        return album;
    }
    return nullptr;
}

QHash<quint64, QString> tst_LibrarySaving::selectAndPair(const Album &album)
{
    // The slashes on both sides make the filter match whole folder names: "/Mira Sol/Quiet Hours/"
    // does not pick up a folder whose name merely contains the album's.
    const QString folder = QStringLiteral("/%1/%2/").arg(album.artistName(), album.name());
    const QStringList paths = m_paths.filter(folder);
    // A failed selection returns an empty hash, which the callers notice by its size.
    if (!m_standIn->setSelection(paths))
        return {};
    const auto selection = MediaLibrary::sharedApplication()->selection();
    QHash<quint64, QString> pathsByTrack;
    for (qsizetype i = 0; i < selection.size(); ++i) {
        const auto &libraryTrack = selection.at(i);
        const QVariantMap numbers = libraryTrack->values({"discNumber", "trackNumber"});
        // A file is paired when disc and track number both agree. setAssociatedTracks replaces the
        // list, so the old one is copied and extended; two files with the same numbers would both
        // stay. A file that matches no track still gets its path into the hash, but no pair.
        for (const auto &track : album.tracks()) {
            if (track->discNumber() == numbers.value("discNumber").toLongLong()
                && track->trackNumber() == numbers.value("trackNumber").toLongLong())
                track->setAssociatedTracks(QList(track->associatedTracks()) << libraryTrack);
        }
        // The selection keeps the order of the paths given.
        pathsByTrack.insert(libraryTrack->persistentId(), paths.value(i));
    }
    return pathsByTrack;
}

QList<LibraryWriteResult> tst_LibrarySaving::save(const QList<SaveEngine::Pair> &pairs, const SaveSettings &settings)
{
    QString error;
    // Every call makes a new journal. Failure ends the process through qFatal because QVERIFY
    // returns without a value and so cannot be used in a function that returns one.
    const std::unique_ptr<SaveJournal> journal = SaveJournal::create(m_folder.filePath(QStringLiteral("journals")), &error);
    if (!journal)
        qFatal("%s", qPrintable(error));
    const std::shared_ptr<Progress> progress = Progress::progressWithTotalUnitCount(pairs.size());
    return SaveEngine::save(pairs, settings, *MediaLibrary::sharedApplication()->connection(), journal.get(), {}, *progress).results;
}

QList<SaveEngine::Pair> tst_LibrarySaving::pairsOf(const Album &album)
{
    QList<SaveEngine::Pair> pairs;
    // A store track with two library tracks gives two pairs, and one with none gives no pair.
    for (const auto &track : album.tracks()) {
        for (const auto &libraryTrack : track->associatedTracks())
            pairs.append({track, libraryTrack});
    }
    return pairs;
}

void tst_LibrarySaving::savesAnAlbumIntoTheFiles()
{
    const auto album = storeAlbum("Quiet Hours");
    QVERIFY(album);
    const QHash<quint64, QString> paths = selectAndPair(*album);
    QCOMPARE(paths.size(), album->tracks().size());
    for (const auto &track : album->tracks())
        QCOMPARE(track->associatedTracks().size(), 1);
    MediaLibrary::sharedApplication()->state().watch(paths.keys());
    sync(paths);
    // The fresh demo files must differ from the store's data; otherwise the same question after
    // the save would prove nothing.
    QVERIFY(!SaveComparison::isSaved(*album, settings()));

    // On a worker, as the window saves.
    QThread *worker = QThread::create([this, &album, settings = settings()] { save(pairsOf(*album), settings); });
    // The settings were captured by value on this thread when the worker was created, so the
    // worker does not read m_preferences. This thread looks at the album again only after the
    // wait.
    worker->start();
    QVERIFY(worker->wait(60000));
    delete worker;
    sync(paths);
    for (const auto &track : album->tracks()) {
        const QString path = paths.value(track->associatedTracks().first()->persistentId());
        // Read straight from the file, not through the library, so a value the library merely
        // remembers cannot pass.
        const QVariantMap tags = AudioFileTags::read(path);
        QVERIFY2(!tags.isEmpty(), qPrintable(path));
        // The empty strings are part of the check: the save must leave these tags empty. A key
        // missing from what was read fails too, because an invalid QVariant does not equal an
        // empty string.
        const QVariantMap expected = {
            {"name", track->name()}, {"artist", track->artistName()}, {"year", 2011},
            {"trackNumber", int(track->trackNumber())}, {"trackCount", int(track->trackCount())},
            {"discNumber", int(track->discNumber())}, {"discCount", int(track->discCount())},
            {"genre", "Jazz"}, {"album", "Quiet Hours"}, {"albumArtist", "Mira Sol"},
            {"sortName", ""}, {"sortArtist", ""}, {"sortAlbum", ""}, {"sortAlbumArtist", ""},
            {"composer", ""}, {"sortComposer", ""}, {"comment", ""},
        };
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(tags.value(it.key()) == it.value(), qPrintable(path + ": " + it.key()));
        // Neither clearing nor embedding has been asked for yet, so the demo file's own cover is
        // still there.
        QCOMPARE(AudioFileTags::pictureCount(path), 1);
        QVERIFY(SaveComparison::isSaved(*track, settings()));
    }
    QVERIFY(SaveComparison::isSaved(*album, settings()));

    // Asked to, saving takes the covers away too.
    m_preferences->setClearArtworks(true);
    // settings() is called again because the earlier settings were a copy made before Clear
    // Artworks was turned on.
    save(pairsOf(*album), settings());
    for (const QString &path : paths)
        QVERIFY2(AudioFileTags::pictureCount(path) == 0, qPrintable(path));
    sync(paths);
    QVERIFY(SaveComparison::isSaved(*album, settings()));

    // Letter case of the artist counts even when names are compared without it.
    m_preferences->setCaseSensitive(false);
    // The fourth track is changed behind the save's back, from "Mira Sol" to "MIRA SOL", directly
    // through its library track. The third is left alone as the control.
    const auto &changed = album->tracks().at(3);
    QCOMPARE(changed->associatedTracks().first()->setValue("artist", changed->artistName().toUpper()),
             LibraryTrack::WriteResult::Written);
    QCOMPARE(AudioFileTags::read(paths.value(changed->associatedTracks().first()->persistentId())).value("artist"),
             QVariant("MIRA SOL"));
    sync(paths);
    QVERIFY(!SaveComparison::isSaved(*changed, settings()));
    // One differing track is enough for the whole album to count as unsaved, while the untouched
    // third track still counts as saved.
    QVERIFY(!SaveComparison::isSaved(*album, settings()));
    QVERIFY(SaveComparison::isSaved(*album->tracks().at(2), settings()));
}

void tst_LibrarySaving::embedsTheAlbumCover()
{
    StoreStandIn store;
    QVERIFY(store.start());
    const auto album = storeAlbum("Quiet Hours", &store);
    QVERIFY(album);
    const QHash<quint64, QString> paths = selectAndPair(*album);
    QCOMPARE(paths.size(), album->tracks().size());
    QList<SaveEngine::Pair> pairs;
    // Takes one library track for each store track; the size check above comes first so that files
    // and tracks are known to be equal in number.
    for (const auto &track : album->tracks())
        pairs.append({track, track->associatedTracks().first()});
    // The first file has a front cover larger than ours will be, and a back cover.
    QImage large(1600, 1600, QImage::Format_RGB32);
    large.fill(Qt::darkGreen);
    QBuffer largeJpeg;
    largeJpeg.open(QIODevice::WriteOnly);
    QVERIFY(large.save(&largeJpeg, "JPEG"));
    // The back cover's bytes are not a real PNG, which does not matter here: the test looks at its
    // place and type and never decodes it.
    const EmbeddedArtworkList largeCovers{{"image/jpeg", "mine", 3, largeJpeg.data()}, {"image/png", "", 4, "back"}};
    const LibraryTrack &first = *pairs.first().second;
    QCOMPARE(first.setArtworks(largeCovers), LibraryTrack::WriteResult::Written);
    const QString firstPath = paths.value(first.persistentId());

    m_preferences->setEmbedArtwork(true);
    // The cap decides which covers give way. Ours comes to 500 pixels: the first file's 1600 is
    // larger and stays, while the 64 of the others is smaller and is replaced.
    m_preferences->setLargestEmbeddedArtworkSize(500);
    // Hides the member function of the same name, hence the qualified call inside. settings() is
    // read anew on each call, so preferences changed between two calls take effect. The results
    // are filled on the worker and read after the wait.
    const auto save = [&] {
        QList<LibraryWriteResult> results;
        QThread *worker = QThread::create([&] { results = tst_LibrarySaving::save(pairs, settings()); });
        worker->start();
        worker->wait(60000);
        delete worker;
        return results;
    };
    // A failing check leaves only this lambda, not the test: the failure is recorded and the
    // caller's loop goes on to the next file.
    const auto verifyOurs = [](const QString &path, const QList<AudioFileTags::Picture> &pictures) {
        QVERIFY2(pictures.size() == 1, qPrintable(path));
        QCOMPARE(pictures.first().type, 3u);
        const QImage image = QImage::fromData(pictures.first().data, "JPEG");
        QVERIFY2(!image.isNull(), qPrintable(path));
        // The stand-in's store serves the 1500-pixel cover; the setting caps it.
        QCOMPARE(image.size(), QSize(500, 500));
    };

    QList<LibraryWriteResult> results = save();
    QCOMPARE(results.size(), pairs.size());
    // refused maps a property's name to the reason it was not written; the artwork's reason is
    // used as the failure message.
    for (const LibraryWriteResult &result : results)
        QVERIFY2(result.isWritten(), qPrintable(result.refused.value(LibraryTrack::ArtworksName)));
    for (const QString &path : paths) {
        const std::optional<QList<AudioFileTags::Picture>> pictures = AudioFileTags::pictures(path);
        QVERIFY2(pictures, qPrintable(path));
        // The large front cover must be byte for byte what was put in, not encoded again, and the
        // back cover must still follow it.
        if (path == firstPath) {
            QCOMPARE(pictures->size(), 2);
            QVERIFY(pictures->at(0).data == largeJpeg.data());
            QCOMPARE(pictures->at(1).type, 4u);
        } else {
            // The demo's 64-pixel cover gave way.
            verifyOurs(path, *pictures);
        }
    }

    // Clear Artworks takes every cover first, the large one too.
    m_preferences->setClearArtworks(true);
    results = save();
    for (const LibraryWriteResult &result : results)
        QVERIFY(result.isWritten());
    // The first file is held to the same single picture, so its back cover must be gone as well. A
    // file whose pictures cannot be read becomes an empty list and fails the size check.
    for (const QString &path : paths)
        verifyOurs(path, AudioFileTags::pictures(path).value_or(QList<AudioFileTags::Picture>()));

    // A cover that cannot be fetched is said so; the tags are still written.
    m_preferences->setClearArtworks(false);
    QVERIFY(store.control("fault=/image=error"));
    // Covers fetched before are kept on disk for the run: without them the fault is met.
    QVERIFY(QDir(UrlSession::standardCacheDirectory()).removeRecursively());
    // A new album brings new Artwork objects, which have not fetched anything yet. The library
    // tracks stay the same; only the store side of each pair is exchanged, index by index.
    const auto unreachable = storeAlbum("Quiet Hours", &store);
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        unreachable->tracks().at(i)->setAssociatedTracks({pairs.at(i).second});
        pairs[i].first = unreachable->tracks().at(i);
    }
    results = save();
    // The track counts as answered although a property was refused, and the artwork must be the
    // only one. A failed cover must not hold back the other tags.
    for (const LibraryWriteResult &result : results) {
        QVERIFY(result.answered);
        QCOMPARE(result.refused.keys(), QStringList{LibraryTrack::ArtworksName});
    }
    // The failed fetch leaves the files as the previous save made them, each with its one
    // 500-pixel cover.
    for (const QString &path : paths)
        verifyOurs(path, AudioFileTags::pictures(path).value_or(QList<AudioFileTags::Picture>()));
}

void tst_LibrarySaving::applicationKilledMidSave()
{
    const auto album = storeAlbum("Quiet Hours");
    QVERIFY(album);
    const QHash<quint64, QString> paths = selectAndPair(*album);
    QVERIFY(!paths.isEmpty());
    m_preferences->setClearArtworks(true);

    // A save as the window runs it: on a worker, track after track, many times over.
    std::atomic<int> saved = 0;
    // The worker sleeps on this until it turns true. If it is set before the worker gets to wait,
    // the wait returns at once, so the signal cannot be missed.
    std::atomic<bool> killing = false;
    QThread *worker = QThread::create([&] {
        for (int round = 0; round < 50; ++round) {
            for (const SaveEngine::Pair &pair : pairsOf(*album)) {
                // The kill comes as the fourth track's write is on its way, however
                // slow the machine: long before the album is whole.
                if (saved == 3)
                    killing.wait(false);
                // One pair to a save, so the count moves by single tracks. It goes up whether or
                // not the write succeeded, which lets the loop run to its end after the kill.
                save({pair}, settings());
                ++saved;
            }
        }
    });
    worker->start();
    // At 3 the worker is held before its fourth save, which makes the moment of the kill the same
    // on a fast and a slow machine.
    QTRY_COMPARE(saved.load(), 3);
    // The value has to be set before the notification: a worker woken while it is still false
    // would go back to sleep.
    killing = true;
    killing.notify_all();
    m_standIn->kill();
    // Every request after the kill fails at once: no wait for the time-out.
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
    delete worker;

    QVERIFY(!MediaLibrary::sharedApplication()->isRunning());
    QVERIFY(!SaveComparison::isSaved(*album, settings()));
    // Every file, including one whose write may have been under way, must still open and give its
    // tags.
    for (const QString &path : paths)
        QVERIFY2(!AudioFileTags::read(path).isEmpty(), qPrintable(path));
}

// Runs the tests with a QCoreApplication, so there is an event loop but no display is needed.
QTEST_GUILESS_MAIN(tst_LibrarySaving)
#include "tst_librarysaving.moc"
