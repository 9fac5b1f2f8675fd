/*
 * Pairs store tracks with tracks of an in-memory library, saves through them, and compares the
 * connection's log, stored properties and round-trip count with literal expectations. The test
 * framework runs init() before each test function and each data row, so every case starts from
 * default preferences, one library track with id 7 and one album holding m_track. The saving tests
 * look at the connection directly. The tests of the saved check change the library, call sync() to
 * read it into the library state, and only then ask, because the check looks at that state.
 * Preferences must be set before settings() is called, since it takes them as they are at that
 * moment.
 */
#include <ctime>

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "FakeScriptingConnection.h"
#include "KnownLibraryTrack.h"
#include "catalogue/Album.h"
#include "catalogue/SaveSettings.h"
#include "catalogue/Track.h"
#include "library/LibraryTrack.h"
#include "platform/DefaultsStore.h"
#include "preferences/Preferences.h"

using Tag = Track::Tag;

// Saving store tracks into library tracks and checking them afterwards,
// over an in-memory library.
class tst_TrackSaving : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void saveTag_data();
    void saveTag();
    void saveToTrack_data();
    void saveToTrack();
    void refusedWriteDoesNotStopTheOthers();
    void unansweredWritesSkipTheCovers();
    void savesEveryPairedTrackInTurn();
    void albumSavesItsTracksInOrder();
    void albumGoneWritesNothingAndIsNotSaved();

    void saved_data();
    void saved();
    void savedNeedsEveryPairedTrack();
    void yearInTheLocalTimeZone();

private:
    //! A store track of m_album, added to it.
    std::shared_ptr<Track> addTrack(quint64 id, qint64 trackNumber, const QDateTime &releaseDate);
    //! The library track's properties as saving with the first-launch behaviours leaves them.
    static QVariantMap savedProperties();
    static QStringList firstLaunchLog(quint64 libraryId);
    void setBehavior(Tag tag, TagSavingBehavior behavior);
    //! What a save or a row reads from m_preferences as they are now.
    SaveSettings settings() const { return SaveSettings::of(*m_preferences); }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the store
    // whose file lies in it.
    QTemporaryDir m_settingsFolder;
    std::unique_ptr<DefaultsStore> m_store;
    std::unique_ptr<Preferences> m_preferences;
    std::shared_ptr<FakeScriptingConnection> m_library;
    // Holds the library state that saved() is answered from; m_library underneath is what writes
    // reach.
    std::shared_ptr<MediaLibrary> m_application;
    //! Reads tracks 7 and 8 into the library state, as the window's state would.
    void sync() { rereadLibraryState(*m_application, {7, 8}); }
    // The handle to library track 7, paired with m_track by init().
    std::shared_ptr<LibraryTrack> m_libraryTrack;
    std::shared_ptr<Album> m_album;
    std::shared_ptr<Track> m_track;
};

void tst_TrackSaving::initTestCase()
{
    // Makes the standard locations point at test folders, so the user's own configuration is not
    // touched.
    QStandardPaths::setTestModeEnabled(true);
    // A failure here ends the run before any test function, as init() needs a folder to put its
    // settings file in.
    QVERIFY(m_settingsFolder.isValid());
}

void tst_TrackSaving::init()
{
    // A behaviour set by an earlier test or row would otherwise be read back from the file. On the
    // first run there is no file, and remove() just returns false.
    QFile::remove(m_settingsFolder.filePath("settings.conf"));
    m_store = std::make_unique<DefaultsStore>(m_settingsFolder.filePath("settings.conf"));
    m_preferences = std::make_unique<Preferences>(*m_store);
    m_preferences->initializeDefaultValues();
    // Only a raw pointer is handed over; m_preferences stays the owner, and cleanup() takes the
    // pointer away again.
    Preferences::setSharedPreferences(m_preferences.get());

    m_library = std::make_shared<FakeScriptingConnection>();
    // What a careless rip leaves.
    m_library->addTrack(7,
                        {{"pnam", "mañana"}, {"pArt", "Beatles"}, {"pCmp", "Lennon/McCartney"},
                         {"pYr ", 1966}, {"pTrN", 13}, {"pSNm", "Mañana"}, {"pCmt", "ripped"}},
                        2);
    // The track above carries two covers, the count saveToTrack() expects to find untouched when
    // covers are not cleared.
    m_application = std::make_shared<MediaLibrary>(m_library);
    // Track 8 does not exist yet, but several tests add it later and expect sync() to pick it up.
    m_application->state().watch({7, 8});
    m_libraryTrack = m_application->track(7);

    // The album artist differs from the track artist given in addTrack(), so a mix-up of pArt and
    // pAlA would show in the log.
    m_album = std::make_shared<Album>(1001, "Help!", "H*lp!", QUrl("https://store.example/album/1001"), nullptr, 14,
                                      QDateTime(QDate(1965, 8, 6), QTime(0, 0), Qt::UTC), "Rock", "The Beatles");
    m_track = addTrack(101, 13, QDateTime(QDate(1965, 8, 6), QTime(12, 0), Qt::UTC));
    m_track->setAssociatedTracks({m_libraryTrack});
}

void tst_TrackSaving::cleanup()
{
    // Without this the shared pointer would dangle once m_preferences is replaced or destroyed.
    Preferences::setSharedPreferences(nullptr);
}

std::shared_ptr<Track> tst_TrackSaving::addTrack(quint64 id, qint64 trackNumber, const QDateTime &releaseDate)
{
    // The plain name is spelled with the composed ñ, U+00F1, which the decomposed row of
    // saved_data() relies on. The track count is 14 however many tracks the album really holds.
    auto track = std::make_shared<Track>(id, QStringLiteral("Ma\u00f1ana"), "M*ñana", "Paul McCartney", releaseDate, trackNumber, 14,
                                         1, 1, "Rock");
    // Joining the album is what gives the track its album name and album artist to save;
    // albumGoneWritesNothingAndIsNotSaved() shows what happens without one.
    m_album->addTrack(track);
    return track;
}

QVariantMap tst_TrackSaving::savedProperties()
{
    // The cleared composer is listed as empty text because the saved check compares it. The sort
    // fields and the comment are cleared by a save too, but are left out since the check passes
    // over them.
    return {{"pnam", "Mañana"}, {"pArt", "Paul McCartney"}, {"pYr ", 1965}, {"pTrN", 13}, {"pTrC", 14},
            {"pDsN", 1},           {"pDsC", 1},                {"pGen", "Rock"}, {"pAlb", "Help!"},
            {"pAlA", "The Beatles"}, {"pCmp", ""}};
}

QStringList tst_TrackSaving::firstLaunchLog(quint64 libraryId)
{
    // Yields seventeen lines in the order of writing: ten store values and seven cleared tags,
    // which are logged with nothing after the equals sign. Other tests edit this list by position,
    // so the order matters: name is 0, track number 3, genre 7, album 8. The space in "pYr =1965"
    // belongs to the four-character code.
    const QString prefix = QStringLiteral("Set track/%1 ").arg(libraryId);
    QStringList log;
    for (const char *entry : {"pnam=Mañana", "pArt=Paul McCartney", "pYr =1965", "pTrN=13", "pTrC=14", "pDsN=1",
                              "pDsC=1", "pGen=Rock", "pAlb=Help!", "pAlA=The Beatles", "pSNm=", "pSAr=", "pSAl=",
                              "pSAA=", "pCmp=", "pSCm=", "pCmt="})
        log.append(prefix + QString::fromUtf8(entry));
    return log;
}

void tst_TrackSaving::setBehavior(Tag tag, TagSavingBehavior behavior)
{
    // The whole map is read, changed in one entry and written back, so the other tags keep their
    // behaviours and calls can be chained, as saveToTrack() does for a list of tags.
    TagSavingBehaviorMap behaviors = m_preferences->tagSavingBehaviors();
    behaviors.insert(tag, behavior);
    m_preferences->setTagSavingBehaviors(behaviors);
}

void tst_TrackSaving::saveTag_data()
{
    // Each row gives one tag, its behaviour and the value offered, then the exact log and the
    // property found in the library afterwards.
    QTest::addColumn<Tag>("tag");
    QTest::addColumn<TagSavingBehavior>("behavior");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QVariant>("stored");

    QTest::newRow("save a text") << Tag::Genre << TagSavingBehavior::Save << QVariant("Pop")
                                 << QStringList{"Set track/7 pGen=Pop"} << QVariant("Pop");
    QTest::newRow("save a number") << Tag::Year << TagSavingBehavior::Save << QVariant(1965)
                                   << QStringList{"Set track/7 pYr =1965"} << QVariant(1965);
    // An invalid value under Save removes the property, while Clear, in the rows below, writes
    // empty text and leaves the property in place.
    QTest::newRow("save none") << Tag::SortName << TagSavingBehavior::Save << QVariant()
                               << QStringList{"Unset track/7 pSNm"} << QVariant();
    QTest::newRow("clear a text") << Tag::Comment << TagSavingBehavior::Clear << QVariant()
                                  << QStringList{"Set track/7 pCmt="} << QVariant("");
    // The offered 13 is disregarded: clearing writes empty text even where the tag normally holds
    // a number.
    QTest::newRow("clear a number with the empty text")
        << Tag::TrackNumber << TagSavingBehavior::Clear << QVariant(13) << QStringList{"Set track/7 pTrN="}
        << QVariant("");
    // Nothing is logged, and the artist remains the "Beatles" that init() put there although
    // another value was offered.
    QTest::newRow("ignore") << Tag::Artist << TagSavingBehavior::Ignore << QVariant("Someone") << QStringList()
                            << QVariant("Beatles");
}

void tst_TrackSaving::saveTag()
{
    QFETCH(Tag, tag);
    QFETCH(TagSavingBehavior, behavior);
    QFETCH(QVariant, value);
    QFETCH(QStringList, log);
    QFETCH(QVariant, stored);
    // Must come before settings() is called below, or the save would still run with the default
    // behaviour.
    setBehavior(tag, behavior);
    Track::saveTag(tag, *m_libraryTrack, value, settings());
    QCOMPARE(m_library->log(), log);
    // Reads the property back through the same mapping from tag to code that saving uses, so the
    // check covers the library's content and not just the log.
    QCOMPARE(m_library->property(7, LibraryTrack::propertyCode(TrackTags::rawValue(tag))), stored);
}

void tst_TrackSaving::saveToTrack_data()
{
    QTest::addColumn<QList<Tag>>("ignored");
    QTest::addColumn<bool>("censored");
    QTest::addColumn<bool>("clearArtworks");
    QTest::addColumn<QStringList>("log");

    // Every row is derived from this list by small edits, so a change to the first-launch
    // behaviours needs updating in one place only.
    const QStringList firstLaunch = firstLaunchLog(7);
    QTest::newRow("first launch") << QList<Tag>() << false << false << firstLaunch;

    QStringList censored = firstLaunch;
    // Positions 0 and 8 are the track name and the album name, the two entries the censored
    // setting alters; both artist entries stay the same.
    censored[0] = "Set track/7 pnam=M*ñana";
    censored[8] = "Set track/7 pAlb=H*lp!";
    QTest::newRow("censored names; artists as they are") << QList<Tag>() << true << false << censored;

    QStringList withoutGenre = firstLaunch;
    // Position 7 is the genre. An ignored tag drops out of the log entirely and the order of the
    // rest is unchanged.
    withoutGenre.removeAt(7);
    QTest::newRow("genre ignored") << QList<Tag>{Tag::Genre} << false << false << withoutGenre;

    // The deletion is expected as the last entry, after all seventeen tag writes.
    QTest::newRow("covers cleared after the tags")
        << QList<Tag>() << false << true << (QStringList(firstLaunch) << "Delete track/7/cArt");
    // Clearing covers does not depend on any tag being written: here the deletion is the only
    // entry.
    QTest::newRow("covers cleared with every tag ignored")
        << QList<Tag>(TrackTags::allTags().begin(), TrackTags::allTags().end()) << false << true
        << QStringList{"Delete track/7/cArt"};
}

void tst_TrackSaving::saveToTrack()
{
    QFETCH(QList<Tag>, ignored);
    QFETCH(bool, censored);
    QFETCH(bool, clearArtworks);
    QFETCH(QStringList, log);
    for (Tag tag : ignored)
        setBehavior(tag, TagSavingBehavior::Ignore);
    m_preferences->setUseCensoredNames(censored);
    m_preferences->setClearArtworks(clearArtworks);

    m_track->saveToTrack(*m_libraryTrack, settings());
    QCOMPARE(m_library->log(), log);
    // The two covers come from init(), so this tells a real deletion from one that was merely
    // logged.
    QCOMPARE(m_library->artworks(7), clearArtworks ? 0 : 2);
}

void tst_TrackSaving::refusedWriteDoesNotStopTheOthers()
{
    // Refused writes do not appear in the log, so the expected list below is the full one without
    // these two entries.
    m_library->refuseWrites("pnam");
    m_library->refuseWrites("pGen");
    m_preferences->setClearArtworks(true);
    m_track->save(settings());
    QStringList expected = firstLaunchLog(7);
    // The higher position goes first. Removing 0 before 7 would shift the genre to 6 and take out
    // the album name instead.
    expected.removeAt(7);
    expected.removeAt(0);
    // A refused tag write is still an answer, so the covers are cleared; compare
    // unansweredWritesSkipTheCovers().
    expected.append("Delete track/7/cArt");
    QCOMPARE(m_library->log(), expected);
}

void tst_TrackSaving::unansweredWritesSkipTheCovers()
{
    // From here the library gives no answers, though a request sent to it still counts as a round
    // trip.
    m_library->setRunning(false);
    m_preferences->setClearArtworks(true);
    const QList<LibraryWriteResult> results = m_track->save(settings());
    // One request for the seventeen tags, none for the covers.
    QCOMPARE(m_library->roundTrips(), 1);
    QCOMPARE(m_library->artworks(7), 2);
    // There is one result per paired library track, not one per tag, and it reports the missing
    // answer.
    QCOMPARE(results.size(), 1);
    QVERIFY(!results.first().answered);
}

void tst_TrackSaving::savesEveryPairedTrackInTurn()
{
    m_library->addTrack(8);
    m_track->setAssociatedTracks({m_libraryTrack, m_application->track(8)});
    m_track->save(settings());
    // All seventeen writes for track 7 come before the first one for track 8; the two are not
    // interleaved.
    QCOMPARE(m_library->log(), firstLaunchLog(7) + firstLaunchLog(8));

    // The round-trip count has to start from zero as well, or the final comparison would still see
    // the two saves above.
    m_library->clearLog();
    // An empty list passed directly and an emptied pairing must both end without a single request.
    m_track->saveToTracks({}, settings());
    m_track->setAssociatedTracks({});
    m_track->save(settings());
    QCOMPARE(m_library->roundTrips(), 0);
}

void tst_TrackSaving::albumSavesItsTracksInOrder()
{
    // Added after track 13 but numbered 1, so the test can tell ordering by track number from
    // ordering by insertion.
    const auto first = addTrack(102, 1, m_track->releaseDate());
    m_library->addTrack(8);
    first->setAssociatedTracks({m_application->track(8)});
    m_album->save(settings());
    const QStringList log = m_library->log();
    // Two tracks with seventeen writes each. Entry 3 of a track's block is its track number, so
    // the second block has it at 17 + 3 = 20.
    QCOMPARE(log.size(), 34);
    QCOMPARE(log.at(3), "Set track/8 pTrN=1");
    QCOMPARE(log.at(17 + 3), "Set track/7 pTrN=13");
}

void tst_TrackSaving::albumGoneWritesNothingAndIsNotSaved()
{
    const auto orphan = std::make_shared<Track>(102, "Mañana", "M*ñana", "Paul McCartney",
                                                m_track->releaseDate(), 13, 14, 1, 1, "Rock");
    {
        const auto album = std::make_shared<Album>(1002, "Gone", "Gone", QUrl("https://store.example/album/1002"),
                                                   nullptr, 1, m_track->releaseDate(), "Rock", "The Beatles");
        // The album's only owner ends with this block. A track that kept its album alive would
        // make the rest of the test pass through the ordinary path.
        album->addTrack(orphan);
    }
    orphan->setAssociatedTracks({m_libraryTrack});
    orphan->save(settings());
    // Checked before sync(), whose reading of the library would add round trips of its own.
    QCOMPARE(m_library->roundTrips(), 0);
    // These values agree with the orphan's own name, artist, year and numbers, so the answer below
    // rests on the missing album.
    m_library->addTrack(7, savedProperties());
    sync();
    QVERIFY(!orphan->saved(settings()));
}

void tst_TrackSaving::saved_data()
{
    // Each row alters the properties that count as saved, sets two preferences and states the
    // expected answer.
    QTest::addColumn<QVariantMap>("changes"); // by code; an invalid value removes the property
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("censored");
    QTest::addColumn<bool>("saved");

    QTest::newRow("store values") << QVariantMap() << true << false << true;
    QTest::newRow("sort fields and comment are not compared")
        << QVariantMap{{"pSNm", "x"}, {"pSAr", "x"}, {"pSAl", "x"}, {"pSAA", "x"}, {"pSCm", "x"}, {"pCmt", "x"}}
        << true << false << true;
    // Case sensitivity affects the track and album names only; the artist, genre and album artist
    // rows below fail on case even with the setting off.
    QTest::newRow("name case, case-sensitive") << QVariantMap{{"pnam", "mañana"}} << true << false << false;
    QTest::newRow("name case, case-insensitive") << QVariantMap{{"pnam", "MAÑANA"}} << false << false << true;
    QTest::newRow("album case, case-insensitive") << QVariantMap{{"pAlb", "help!"}} << false << false << true;
    QTest::newRow("artist case always counts") << QVariantMap{{"pArt", "paul mccartney"}} << false << false << false;
    QTest::newRow("genre case always counts") << QVariantMap{{"pGen", "rock"}} << false << false << false;
    QTest::newRow("album artist case always counts")
        << QVariantMap{{"pAlA", "The beatles"}} << false << false << false;
    QTest::newRow("another name") << QVariantMap{{"pnam", "Mañana (Remastered)"}} << false << false << false;
    QTest::newRow("year") << QVariantMap{{"pYr ", 1966}} << true << false << false;
    QTest::newRow("track number") << QVariantMap{{"pTrN", 12}} << true << false << false;
    QTest::newRow("track count") << QVariantMap{{"pTrC", 0}} << true << false << false;
    QTest::newRow("disc number") << QVariantMap{{"pDsN", 2}} << true << false << false;
    QTest::newRow("disc count") << QVariantMap{{"pDsC", 2}} << true << false << false;
    QTest::newRow("a composer") << QVariantMap{{"pCmp", "Lennon/McCartney"}} << true << false << false;
    // The invalid value makes saved() remove the property. A missing composer is not taken for the
    // empty one a save leaves.
    QTest::newRow("composer cannot be read") << QVariantMap{{"pCmp", QVariant()}} << true << false << false;
    // Types count as well as content: the text "13" does not match the number 13.
    QTest::newRow("number as text") << QVariantMap{{"pTrN", "13"}} << true << false << false;
    QTest::newRow("text as number") << QVariantMap{{"pGen", 0}} << true << false << false;
    // With the setting on, the censored spellings are the ones compared, so the plain names of the
    // next row no longer pass.
    QTest::newRow("censored names compared") << QVariantMap{{"pnam", "M*ñana"}, {"pAlb", "H*lp!"}} << true
                                             << true << true;
    QTest::newRow("plain names with censored names on") << QVariantMap() << true << true << false;

    // The store's names are composed; the library's here are decomposed (n + combining tilde).
    QTest::newRow("decomposed library name") << QVariantMap{{"pnam", QStringLiteral("Man\u0303ana")}} << true
                                             << false << true;
    QTest::newRow("decomposed library artist") << QVariantMap{{"pArt", "Paul McCartne\u0301y"}} << true << false
                                               << false;
}

void tst_TrackSaving::saved()
{
    QFETCH(QVariantMap, changes);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, censored);
    QFETCH(bool, saved);
    QVariantMap properties = savedProperties();
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        // An invalid value cannot be stored as a property, so it serves the table as a mark for
        // removal.
        if (it.value().isValid())
            properties.insert(it.key(), it.value());
        else
            properties.remove(it.key());
    }
    // Adding id 7 again puts these properties in place of the ones from init(). m_libraryTrack
    // remains valid because it refers to the track by id.
    m_library->addTrack(7, properties);
    m_preferences->setCaseSensitive(caseSensitive);
    m_preferences->setUseCensoredNames(censored);

    sync();
    // Drops the requests made by sync(), so the count below belongs to the saved check alone.
    m_library->clearLog();
    QCOMPARE(m_track->saved(settings()), saved);
    // The check reads the library state, never the library.
    QCOMPARE(m_library->roundTrips(), 0);
    // m_track is the album's only track here, so the album must give the same answer.
    QCOMPARE(m_album->saved(settings()), saved);
}

void tst_TrackSaving::savedNeedsEveryPairedTrack()
{
    m_library->addTrack(7, savedProperties());
    m_library->addTrack(8, savedProperties());
    const auto second = m_application->track(8);
    m_track->setAssociatedTracks({m_libraryTrack, second});
    // The library already holds matching values, but the state has not read them. The detailed
    // answer is then empty, meaning unknown, and saved() turns unknown into false.
    QVERIFY(!m_track->savedState(settings()).saved.has_value());
    QVERIFY(!m_track->saved(settings()));
    sync();
    QVERIFY(m_track->saved(settings()));

    // A library that stops answering leaves what is known as it was.
    m_library->setRunning(false);
    sync();
    QVERIFY(m_track->saved(settings()));
    m_library->setRunning(true);

    // Leaves track 8 without properties while track 7 still matches: one unsaved pairing is enough
    // to make the track, and with it the album, unsaved.
    m_library->addTrack(8, {});
    sync();
    QVERIFY(!m_track->saved(settings()));
    QVERIFY(!m_album->saved(settings()));

    // With nothing paired there is nothing to contradict, so the answer is true; the same holds
    // for an album without tracks.
    m_track->setAssociatedTracks({});
    QVERIFY(m_track->saved(settings()));
    QVERIFY(std::make_shared<Album>(1003, "Empty", "Empty", QUrl("https://store.example/album/1003"), nullptr, 0,
                                    QDateTime(), "Rock", "Nobody")
                ->saved(settings()));

    // Saving with the first-launch behaviours makes a track saved.
    m_library->addTrack(8, {{"pCmp", "Someone"}, {"pnam", "x"}});
    // From here only track 8 is paired, which is why a single result is expected from the save.
    m_track->setAssociatedTracks({second});
    sync();
    QVERIFY(!m_track->saved(settings()));
    const QList<LibraryWriteResult> results = m_track->save(settings());
    QCOMPARE(results.size(), 1);
    QVERIFY(results.first().isWritten());
    // The check needs the freshly written values in the library state, so they are read again
    // first.
    sync();
    QVERIFY(m_track->saved(settings()));
}

void tst_TrackSaving::yearInTheLocalTimeZone()
{
    const QByteArray zone = qgetenv("TZ");
    // Midnight UTC on 1 January 2005 is 19:00 on 31 December 2004 in New York, so the local year
    // is 2004, not 2005.
    qputenv("TZ", "America/New_York");
    // Changing the variable is not enough; the C library has to be told to read it again, here and
    // after restoring it.
    tzset();
    const auto newYear = addTrack(102, 1, QDateTime(QDate(2005, 1, 1), QTime(0, 0), Qt::UTC));
    m_library->addTrack(8);
    newYear->setAssociatedTracks({m_application->track(8)});
    newYear->save(settings());
    const QVariant year = m_library->property(8, "pYr ");
    sync();
    const bool saved = newYear->saved(settings());
    // The results are kept in locals and the zone is put back before comparing, because a failed
    // comparison returns at once and would leave later tests in the wrong zone.
    qputenv("TZ", zone);
    tzset();
    QCOMPARE(year, QVariant(2004));
    QVERIFY(saved);
}

// No GUI application is created. The generated moc source is included below because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_TrackSaving)
#include "tst_tracksaving.moc"
