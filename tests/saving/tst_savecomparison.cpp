/*
 * Checks the comparison that tells whether library tracks already hold what a save would write
 * into them, using a fake connection in place of the media library. A test gives the fake tracks
 * their properties, calls sync() to read tracks 7 and 8 into the library state, and then asks for
 * the answer with settings(). That order matters: the comparison looks at the state, so a change
 * in the fake library stays unseen until the next sync(). The preferences are built anew by init()
 * and read at the moment settings() is called.
 */
#include <ctime>

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "FakeScriptingConnection.h"
#include "KnownLibraryTrack.h"
#include "catalogue/Album.h"
#include "catalogue/Track.h"
#include "library/LibraryTrack.h"
#include "platform/DefaultsStore.h"
#include "platform/Progress.h"
#include "preferences/Preferences.h"
#include "saving/SaveComparison.h"
#include "saving/SaveEngine.h"
#include "saving/SaveJournal.h"
#include "saving/SaveSettings.h"

using Tag = Track::Tag;

// Telling whether library tracks carry the store's values, over an
// in-memory library, before and after a save.
class tst_SaveComparison : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void albumGoneIsNotSaved();

    void saved_data();
    void saved();
    void savedNeedsEveryPairedTrack();
    void yearInTheLocalTimeZone();

private:
    //! A store track of m_album, added to it.
    std::shared_ptr<Track> addTrack(quint64 id, qint64 trackNumber, const QDateTime &releaseDate);
    //! The library track's properties as saving with the first-launch behaviours leaves them.
    static QVariantMap savedProperties();
    //! What a save or a row reads from m_preferences as they are now.
    SaveSettings settings() const { return SaveSettings::of(*m_preferences); }
    //! Saves \a track into its paired library tracks on the save engine.
    QList<LibraryWriteResult> save(const std::shared_ptr<Track> &track);

    // Outlives the single tests. The settings file and the journals of save() lie in here, which
    // is why init() has to delete the settings file itself.
    QTemporaryDir m_settingsFolder;
    std::unique_ptr<DefaultsStore> m_store;
    std::unique_ptr<Preferences> m_preferences;
    std::shared_ptr<FakeScriptingConnection> m_library;
    std::shared_ptr<MediaLibrary> m_application;
    //! Reads tracks 7 and 8 into the library state, as the window's state would.
    void sync() { rereadLibraryState(*m_application, {7, 8}); }
    std::shared_ptr<LibraryTrack> m_libraryTrack;
    std::shared_ptr<Album> m_album;
    std::shared_ptr<Track> m_track;
};

void tst_SaveComparison::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_settingsFolder.isValid());
}

// Runs before each test function and before each row of saved(), so a test may change the library,
// the preferences and the pairing without touching the next one.
void tst_SaveComparison::init()
{
    // Goes before the store is made, so that case or censoring choices of an earlier row cannot be
    // read back from the file.
    QFile::remove(m_settingsFolder.filePath("settings.conf"));
    m_store = std::make_unique<DefaultsStore>(m_settingsFolder.filePath("settings.conf"));
    m_preferences = std::make_unique<Preferences>(*m_store);
    m_preferences->initializeDefaultValues();
    // This is a bare pointer to an object that the next init() replaces; cleanup() takes it back
    // before that.
    Preferences::setSharedPreferences(m_preferences.get());

    m_library = std::make_shared<FakeScriptingConnection>();
    // What a careless rip leaves.
    m_library->addTrack(7,
                        {{"pnam", "mañana"}, {"pArt", "Beatles"}, {"pCmp", "Lennon/McCartney"},
                         {"pYr ", 1966}, {"pTrN", 13}, {"pSNm", "Mañana"}, {"pCmt", "ripped"}},
                        2);
    m_application = std::make_shared<MediaLibrary>(m_library);
    // Track 8 is watched although it does not exist yet: the tests that need it add it later and
    // then call sync().
    m_application->state().watch({7, 8});
    m_libraryTrack = m_application->track(7);

    m_album = std::make_shared<Album>(1001, "Help!", "H*lp!", QUrl("https://store.example/album/1001"), nullptr, 14,
                                      QDateTime(QDate(1965, 8, 6), QTime(0, 0), Qt::UTC), "Rock", "The Beatles");
    // Noon on an August day falls in 1965 in whatever time zone the test runs, so the year 1965 in
    // savedProperties() holds. yearInTheLocalTimeZone() covers a date for which the zone matters.
    m_track = addTrack(101, 13, QDateTime(QDate(1965, 8, 6), QTime(12, 0), Qt::UTC));
    m_track->setAssociatedTracks({m_libraryTrack});
}

void tst_SaveComparison::cleanup()
{
    Preferences::setSharedPreferences(nullptr);
}

std::shared_ptr<Track> tst_SaveComparison::addTrack(quint64 id, qint64 trackNumber, const QDateTime &releaseDate)
{
    // The ñ is written as the composed character U+00F1, so the row with a decomposed library name
    // is sure to differ from it in code points and not just in looks.
    auto track = std::make_shared<Track>(id, QStringLiteral("Ma\u00f1ana"), "M*ñana", "Paul McCartney", releaseDate, trackNumber, 14,
                                         1, 1, "Rock");
    // The album supplies the album name and album artist, and asking whether the album is saved
    // takes in the tracks added here.
    m_album->addTrack(track);
    return track;
}

QVariantMap tst_SaveComparison::savedProperties()
{
    // The codes have four characters, so the year's ends in a space. The composer is present but
    // empty, since a first launch clears it; the other cleared fields are left out because the
    // comparison passes over them.
    return {{"pnam", "Mañana"}, {"pArt", "Paul McCartney"}, {"pYr ", 1965}, {"pTrN", 13}, {"pTrC", 14},
            {"pDsN", 1},           {"pDsC", 1},                {"pGen", "Rock"}, {"pAlb", "Help!"},
            {"pAlA", "The Beatles"}, {"pCmp", ""}};
}











void tst_SaveComparison::albumGoneIsNotSaved()
{
    const auto orphan = std::make_shared<Track>(102, "Mañana", "M*ñana", "Paul McCartney",
                                                m_track->releaseDate(), 13, 14, 1, 1, "Rock");
    {
        // This is the sole owner of the album in the test. When the block ends the album is
        // destroyed, and the orphan is left with a name, artist and numbers but no album to ask.
        const auto album = std::make_shared<Album>(1002, "Gone", "Gone", QUrl("https://store.example/album/1002"),
                                                   nullptr, 1, m_track->releaseDate(), "Rock", "The Beatles");
        album->addTrack(orphan);
    }
    orphan->setAssociatedTracks({m_libraryTrack});
    // Track 7 now matches what the orphan itself can supply, from the name to the disc count, so
    // the answer hangs on the album's tags.
    m_library->addTrack(7, savedProperties());
    sync();
    QVERIFY(!SaveComparison::isSaved(*orphan, settings()));
}

// Builds one pair for each library track paired with the track, journals into a new journal and
// hands back the engine's results. The library state is not reread here, so callers sync() before
// they compare.
QList<LibraryWriteResult> tst_SaveComparison::save(const std::shared_ptr<Track> &track)
{
    QList<SaveEngine::Pair> pairs;
    for (const auto &libraryTrack : track->associatedTracks())
        pairs.append({track, libraryTrack});
    QString error;
    const std::unique_ptr<SaveJournal> journal = SaveJournal::create(m_settingsFolder.filePath("journals"), &error);
    // QVERIFY returns without a value and so cannot be used in a function that has a result;
    // qFatal ends the run instead.
    if (!journal)
        qFatal("%s", qPrintable(error));
    const std::shared_ptr<Progress> progress = Progress::progressWithTotalUnitCount(pairs.size());
    return SaveEngine::save(pairs, settings(), *m_library, journal.get(), {}, *progress).results;
}

void tst_SaveComparison::saved_data()
{
    QTest::addColumn<QVariantMap>("changes"); // by code; an invalid value removes the property
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("censored");
    QTest::addColumn<bool>("saved");

    // The rows list differences from savedProperties(), so an empty map means the library holds
    // just what a save leaves.
    QTest::newRow("store values") << QVariantMap() << true << false << true;
    QTest::newRow("sort fields and comment are not compared")
        << QVariantMap{{"pSNm", "x"}, {"pSAr", "x"}, {"pSAl", "x"}, {"pSAA", "x"}, {"pSCm", "x"}, {"pCmt", "x"}}
        << true << false << true;
    QTest::newRow("name case, case-sensitive") << QVariantMap{{"pnam", "mañana"}} << true << false << false;
    QTest::newRow("name case, case-insensitive") << QVariantMap{{"pnam", "MAÑANA"}} << false << false << true;
    QTest::newRow("album case, case-insensitive") << QVariantMap{{"pAlb", "help!"}} << false << false << true;
    // The preference for ignoring case reaches the track and album names alone: here it is on, and
    // an artist in another case still counts as a difference.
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
    // A composer that is missing is not the same as an empty one, so the track does not count as
    // saved.
    QTest::newRow("composer cannot be read") << QVariantMap{{"pCmp", QVariant()}} << true << false << false;
    // Types count as well as values: the text 13 is not the number 13.
    QTest::newRow("number as text") << QVariantMap{{"pTrN", "13"}} << true << false << false;
    QTest::newRow("text as number") << QVariantMap{{"pGen", 0}} << true << false << false;
    QTest::newRow("censored names compared") << QVariantMap{{"pnam", "M*ñana"}, {"pAlb", "H*lp!"}} << true
                                             << true << true;
    // With censored names on, the store's side is M*ñana and H*lp!, so the plain names that were
    // right in the first row are now differences.
    QTest::newRow("plain names with censored names on") << QVariantMap() << true << true << false;

    // The store's names are composed; the library's here are decomposed (n + combining tilde).
    QTest::newRow("decomposed library name") << QVariantMap{{"pnam", QStringLiteral("Man\u0303ana")}} << true
                                             << false << true;
    QTest::newRow("decomposed library artist") << QVariantMap{{"pArt", "Paul McCartne\u0301y"}} << true << false
                                               << false;
}

void tst_SaveComparison::saved()
{
    QFETCH(QVariantMap, changes);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, censored);
    QFETCH(bool, saved);
    QVariantMap properties = savedProperties();
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (it.value().isValid())
            properties.insert(it.key(), it.value());
        else
            properties.remove(it.key());
    }
    // Replaces the properties that init() gave track 7. The preferences are set next, before
    // settings() takes its copy of them.
    m_library->addTrack(7, properties);
    m_preferences->setCaseSensitive(caseSensitive);
    m_preferences->setUseCensoredNames(censored);

    sync();
    // Drops the requests that sync() has just made, so that the round trips counted below are
    // those of the comparison alone.
    m_library->clearLog();
    QCOMPARE(SaveComparison::isSaved(*m_track, settings()), saved);
    // The check reads the library state, never the library.
    QCOMPARE(m_library->roundTrips(), 0);
    // m_track is the album's one track here, so the album must give the same answer.
    QCOMPARE(SaveComparison::isSaved(*m_album, settings()), saved);
}

void tst_SaveComparison::savedNeedsEveryPairedTrack()
{
    m_library->addTrack(7, savedProperties());
    m_library->addTrack(8, savedProperties());
    const auto second = m_application->track(8);
    m_track->setAssociatedTracks({m_libraryTrack, second});
    // Track 8 has not been read yet, so the state of the pair is unknown rather than false;
    // isSaved() turns unknown into not saved.
    QVERIFY(!SaveComparison::trackState(*m_track, settings()).saved.has_value());
    QVERIFY(!SaveComparison::isSaved(*m_track, settings()));
    sync();
    QVERIFY(SaveComparison::isSaved(*m_track, settings()));

    // A library that stops answering leaves what is known as it was.
    m_library->setRunning(false);
    sync();
    QVERIFY(SaveComparison::isSaved(*m_track, settings()));
    m_library->setRunning(true);

    // Track 7 still matches and track 8 is now empty: one paired track that differs is enough for
    // the track, and for its album, to be unsaved.
    m_library->addTrack(8, {});
    sync();
    QVERIFY(!SaveComparison::isSaved(*m_track, settings()));
    QVERIFY(!SaveComparison::isSaved(*m_album, settings()));

    // With no paired track there is nothing left to write, which counts as saved. The same goes
    // for an album without tracks.
    m_track->setAssociatedTracks({});
    QVERIFY(SaveComparison::isSaved(*m_track, settings()));
    QVERIFY(SaveComparison::isSaved(Album(1003, "Empty", "Empty", QUrl("https://store.example/album/1003"), nullptr, 0,
                                          QDateTime(), "Rock", "Nobody"),
                                    settings()));

    // Saving with the first-launch behaviours makes a track saved.
    m_library->addTrack(8, {{"pCmp", "Someone"}, {"pnam", "x"}});
    m_track->setAssociatedTracks({second});
    sync();
    QVERIFY(!SaveComparison::isSaved(*m_track, settings()));
    const QList<LibraryWriteResult> results = save(m_track);
    QCOMPARE(results.size(), 1);
    QVERIFY(results.first().isWritten());
    // The save wrote to the library; the state has to be read again before the comparison can see
    // it.
    sync();
    QVERIFY(SaveComparison::isSaved(*m_track, settings()));
}

void tst_SaveComparison::yearInTheLocalTimeZone()
{
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    tzset();
    // Midnight UTC on 1 January 2005 is 19:00 on 31 December 2004 in New York, five hours behind,
    // so the year to be written is 2004.
    const auto newYear = addTrack(102, 1, QDateTime(QDate(2005, 1, 1), QTime(0, 0), Qt::UTC));
    m_library->addTrack(8);
    newYear->setAssociatedTracks({m_application->track(8)});
    save(newYear);
    const QVariant year = m_library->property(8, "pYr ");
    sync();
    // The answer is kept in a variable and checked after TZ has been set again, because a failing
    // check leaves the function at once and would skip those lines.
    const bool saved = SaveComparison::isSaved(*newYear, settings());
    qputenv("TZ", zone);
    tzset();
    QCOMPARE(year, QVariant(2004));
    QVERIFY(saved);
}

QTEST_GUILESS_MAIN(tst_SaveComparison)
#include "tst_savecomparison.moc"
