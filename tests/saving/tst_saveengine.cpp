/*
 * Runs the save engine against an in-memory library and checks which requests reach it, in what
 * order, what results come back and what the journal holds. init() gives each test a fresh library
 * with track 7, an album with one store track and an empty journal. The save() helper passes pairs
 * to the engine and checks the progress count; tests that need another connection, their own
 * cancel function or no journal call the engine directly. Expected logs start from
 * firstLaunchLog(), whose entries are changed by position, so its order is part of what is tested.
 */
#include <algorithm>
#include <csignal>
#include <sys/resource.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "FakeScriptingConnection.h"
#include "ScriptingProtocol.h"
#include "catalogue/Album.h"
#include "catalogue/Track.h"
#include "library/LibraryTrack.h"
#include "library/MediaLibrary.h"
#include "platform/Progress.h"
#include "preferences/TagSavingBehavior.h"
#include "saving/SaveEngine.h"
#include "saving/SaveJournal.h"
#include "saving/SaveSettings.h"

using Tag = Track::Tag;

namespace {

//! The in-memory library behind a connection that, at each write, notes
//! whether the journal on disk already holds the track's values before it.
class JournalCheckingConnection final : public ScriptingConnection
{
public:
    // Takes the folder of the journals, not the path of one journal, because noteJournaled() looks
    // for the latest journal in it.
    JournalCheckingConnection(std::shared_ptr<FakeScriptingConnection> library, QString journals)
        : m_library(std::move(library))
        , m_journals(std::move(journals))
    {
    }
    Q_DISABLE_COPY_MOVE(JournalCheckingConnection)

    //! Writes whose track the journal did not hold yet.
    QStringList unjournaledWrites() const { return m_unjournaled; }

    // Reads and counts go straight through; the check sits in the four functions that write
    // properties or covers.
    bool isRunning() override { return m_library->isRunning(); }
    std::optional<QVariant> get(const QString &specifier, const QString &code) override { return m_library->get(specifier, code); }
    std::optional<QVariantMap> getProperties(const QString &specifier, const QStringList &codes) override
    {
        return m_library->getProperties(specifier, codes);
    }
    std::optional<QHash<QString, QVariantMap>> getPropertiesOfTracks(const QStringList &specifiers, const QStringList &codes) override
    {
        return m_library->getPropertiesOfTracks(specifiers, codes);
    }
    PendingWrite setProperties(const QString &specifier, const QVariantMap &values, const QStringList &unset) override
    {
        // Has to come before the write is passed on: what matters is what the disk holds while the
        // library still has its old values.
        noteJournaled(specifier);
        return m_library->setProperties(specifier, values, unset);
    }
    PendingWrite setPropertiesIf(const QString &specifier, const QVariantMap &values, const QStringList &unset,
                                 const QVariantMap &expected) override
    {
        noteJournaled(specifier);
        return m_library->setPropertiesIf(specifier, values, unset, expected);
    }
    std::optional<int> count(const QString &specifier) override { return m_library->count(specifier); }
    WriteResult deleteElements(const QString &specifier) override { return m_library->deleteElements(specifier); }
    std::optional<EmbeddedArtworkList> getArtworks(const QString &specifier) override { return m_library->getArtworks(specifier); }
    WriteResult setArtworks(const QString &specifier, const EmbeddedArtworkList &artworks) override
    {
        noteJournaled(specifier);
        return m_library->setArtworks(specifier, artworks);
    }
    ArtworksWritten setArtworksIf(const QString &specifier, const EmbeddedArtworkList &artworks,
                                  const CoverFingerprintList &expected) override
    {
        noteJournaled(specifier);
        return m_library->setArtworksIf(specifier, artworks, expected);
    }

private:
    // Opens the journal again from disk for each write instead of asking the engine's own object,
    // so entries that exist only in memory do not count. The track's id is taken from the
    // specifier, which may name the track or its covers, as in track/7/cArt.
    void noteJournaled(const QString &specifier)
    {
        const std::unique_ptr<SaveJournal> journal = SaveJournal::openLatest(m_journals);
        const auto parsed = ScriptingProtocol::parseSpecifier(specifier);
        // The tests for a journal and a parsed specifier come first, since both are dereferenced
        // after them. If either is missing, the write is noted as not journaled.
        const bool journaled = journal && parsed && std::any_of(journal->entries().cbegin(), journal->entries().cend(),
                                                            [&](const SaveJournal::Entry &entry) { return entry.persistentId == parsed->trackId; });
        if (!journaled)
            m_unjournaled.append(specifier);
    }

    const std::shared_ptr<FakeScriptingConnection> m_library;
    const QString m_journals;
    QStringList m_unjournaled;
};

}

// The save engine over an in-memory library: no window, no bus.
class tst_SaveEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void writesThePlan_data();
    void writesThePlan();
    void refusedWriteDoesNotStopTheOthers();
    void noAnswerWritesNothing();
    void cancelledBetweenTracks();
    void journalBeforeWrites();
    void unwritableJournalSendsNothing();
    void withoutAJournal();
    void albumGoneWritesNothing();
    void savesTracksInOrder();

private:
    std::shared_ptr<Track> addTrack(quint64 id, qint64 trackNumber);
    //! Saves m_track into library track 7 unless told other pairs.
    SaveEngine::Outcome save(const SaveSettings &settings, QList<SaveEngine::Pair> pairs = {},
                             const SaveEngine::Cancelled &cancelled = {});
    static QStringList firstLaunchLog(quint64 libraryId);
    //! The settings of a first launch, with \a changes to the tags' behaviours.
    static SaveSettings settings(const TagSavingBehaviorMap &changes = {});

    QTemporaryDir m_folder;
    std::shared_ptr<FakeScriptingConnection> m_library;
    std::shared_ptr<MediaLibrary> m_application;
    std::shared_ptr<Album> m_album;
    std::shared_ptr<Track> m_track;
    std::unique_ptr<SaveJournal> m_journal;
};

void tst_SaveEngine::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // The journal folders of the tests lie in here. A failure at this point makes Qt Test skip the
    // tests.
    QVERIFY(m_folder.isValid());
}

// Runs before each test and each data row. The order inside matters: the covers are set first,
// then the log is cleared, so that tests can compare the whole log with what the engine sent.
void tst_SaveEngine::init()
{
    m_library = std::make_shared<FakeScriptingConnection>();
    // What a careless rip leaves.
    m_library->addTrack(7, {{"pnam", "mañana"}, {"pArt", "Beatles"}, {"pCmp", "Lennon/McCartney"}, {"pYr ", 1966}, {"pTrN", 13},
                            {"pSNm", "Mañana"}, {"pCmt", "ripped"}});
    // Two covers, so that a save which clears them can be told from one that leaves them: 0
    // against 2.
    QCOMPARE(m_library->setArtworks("track/7/cArt", {{"image/png", "", 3, "front"}, {"image/png", "", 4, "back"}}),
             ScriptingConnection::WriteResult::Written);
    m_library->clearLog();
    m_application = std::make_shared<MediaLibrary>(m_library);
    m_album = std::make_shared<Album>(1001, "Help!", "H*lp!", QUrl("https://store.example/album/1001"), nullptr, 14,
                                      QDateTime(QDate(1965, 8, 6), QTime(0, 0), Qt::UTC), "Rock", "The Beatles");
    m_track = addTrack(101, 13);
    QString error;
    // The folder bears the name of the test function, which the rows of a data-driven test share.
    // It is therefore emptied first, so that a row starts without the journals of the row before
    // it.
    const QString journals = m_folder.filePath(QString::fromLatin1(QTest::currentTestFunction()));
    QDir(journals).removeRecursively();
    m_journal = SaveJournal::create(journals, &error);
    QVERIFY2(m_journal, qPrintable(error));
}

std::shared_ptr<Track> tst_SaveEngine::addTrack(quint64 id, qint64 trackNumber)
{
    auto track = std::make_shared<Track>(id, QStringLiteral("Ma\u00f1ana"), "M*ñana", "Paul McCartney",
                                         QDateTime(QDate(1965, 8, 6), QTime(12, 0), Qt::UTC), trackNumber, 14, 1, 1, "Rock");
    // The engine takes the album name and album artist from here; a track whose album is gone is
    // refused, as albumGoneWritesNothing() shows.
    m_album->addTrack(track);
    return track;
}

// Without pairs it saves m_track into library track 7. The journal is the one made by init(), so a
// test can look at its entries afterwards.
SaveEngine::Outcome tst_SaveEngine::save(const SaveSettings &settings, QList<SaveEngine::Pair> pairs, const SaveEngine::Cancelled &cancelled)
{
    if (pairs.isEmpty())
        pairs = {{m_track, m_application->track(7)}};
    const std::shared_ptr<Progress> progress = Progress::progressWithTotalUnitCount(pairs.size());
    SaveEngine::Outcome outcome = SaveEngine::save(pairs, settings, *m_library, m_journal.get(), cancelled, *progress);
    // One unit of progress must be completed for each result, also when a track got no answer and
    // when the save stopped before the first track. The function returns a value, so qFatal is
    // used where a test would use QCOMPARE.
    if (progress->completedUnitCount() != outcome.results.size())
        qFatal("%lld units for %lld tracks", progress->completedUnitCount(), qint64(outcome.results.size()));
    return outcome;
}

// Gives the 17 requests for one track in the order in which they are sent. Entries 0 to 9 carry
// the store's values and 10 to 16 are cleared with the empty text. The track number is fixed at
// 13, so the list fits only tracks made with that number.
QStringList tst_SaveEngine::firstLaunchLog(quint64 libraryId)
{
    const QString prefix = QStringLiteral("Set track/%1 ").arg(libraryId);
    QStringList log;
    for (const char *entry : {"pnam=Mañana", "pArt=Paul McCartney", "pYr =1965", "pTrN=13", "pTrC=14", "pDsN=1", "pDsC=1",
                              "pGen=Rock", "pAlb=Help!", "pAlA=The Beatles", "pSNm=", "pSAr=", "pSAl=", "pSAA=", "pCmp=", "pSCm=",
                              "pCmt="})
        log.append(prefix + QString::fromUtf8(entry));
    return log;
}

SaveSettings tst_SaveEngine::settings(const TagSavingBehaviorMap &changes)
{
    SaveSettings settings;
    // A tag that can be saved is saved and the others are cleared, which gives the ten values and
    // seven empty texts of firstLaunchLog().
    for (Tag tag : TrackTags::allTags())
        settings.tagSavingBehaviors.insert(tag, TrackTags::isSaveSupported(tag) ? TagSavingBehavior::Save : TagSavingBehavior::Clear);
    // Comes after the loop, because inserting a map replaces the behaviours already set for the
    // same tags.
    settings.tagSavingBehaviors.insert(changes);
    settings.largestEmbeddedArtworkSize = 600;
    return settings;
}

void tst_SaveEngine::writesThePlan_data()
{
    QTest::addColumn<TagSavingBehaviorMap>("behaviors");
    QTest::addColumn<bool>("censored");
    QTest::addColumn<bool>("clearArtworks");
    QTest::addColumn<QStringList>("log");

    const QStringList firstLaunch = firstLaunchLog(7);
    QTest::newRow("first launch") << TagSavingBehaviorMap() << false << false << firstLaunch;

    QStringList censored = firstLaunch;
    // Positions 0 and 8 are the name and the album name. The artist and the album artist, at 1 and
    // 9, keep their plain text.
    censored[0] = "Set track/7 pnam=M*ñana";
    censored[8] = "Set track/7 pAlb=H*lp!";
    QTest::newRow("censored names; artists as they are") << TagSavingBehaviorMap() << true << false << censored;

    QStringList withoutGenre = firstLaunch;
    // Position 7 is the genre. An ignored tag is left out of the requests, so 16 remain.
    withoutGenre.removeAt(7);
    QTest::newRow("genre ignored") << TagSavingBehaviorMap{{Tag::Genre, TagSavingBehavior::Ignore}} << false << false << withoutGenre;

    QStringList sortNameUnset = firstLaunch;
    // Asking to save the sort name removes the property, where clearing it writes the empty text.
    sortNameUnset[10] = "Unset track/7 pSNm";
    QTest::newRow("save none") << TagSavingBehaviorMap{{Tag::SortName, TagSavingBehavior::Save}} << false << false << sortNameUnset;

    QStringList numberCleared = firstLaunch;
    numberCleared[3] = "Set track/7 pTrN=";
    QTest::newRow("clear a number with the empty text")
        << TagSavingBehaviorMap{{Tag::TrackNumber, TagSavingBehavior::Clear}} << false << false << numberCleared;

    QTest::newRow("covers cleared after the tags") << TagSavingBehaviorMap() << false << true
                                                   << (QStringList(firstLaunch) << "SetArtworks track/7/cArt 0");
    // With each tag ignored, the one request left is the one for the covers.
    TagSavingBehaviorMap ignored;
    for (Tag tag : TrackTags::allTags())
        ignored.insert(tag, TagSavingBehavior::Ignore);
    QTest::newRow("covers cleared with every tag ignored") << ignored << false << true << QStringList{"SetArtworks track/7/cArt 0"};
}

void tst_SaveEngine::writesThePlan()
{
    QFETCH(TagSavingBehaviorMap, behaviors);
    QFETCH(bool, censored);
    QFETCH(bool, clearArtworks);
    QFETCH(QStringList, log);
    SaveSettings chosen = settings(behaviors);
    chosen.useCensoredNames = censored;
    chosen.clearArtworks = clearArtworks;

    const SaveEngine::Outcome outcome = save(chosen);
    QCOMPARE(m_library->log(), log);
    QCOMPARE(outcome.results.size(), 1);
    QVERIFY(outcome.results.first().isWritten());
    QVERIFY(outcome.journalError.isEmpty());
    QCOMPARE(m_library->artworks(7), clearArtworks ? 0 : 2);
    // The journal holds what was there before, of every property written.
    QCOMPARE(m_journal->entries().size(), 1);
    const SaveJournal::Entry &entry = m_journal->entries().first();
    QCOMPARE(entry.persistentId, 7u);
    // The journal lists one new value for each property request. The request for the covers is not
    // among them: 18 log lines give 17 values, and with every tag ignored 1 line gives 0.
    QCOMPARE(entry.after.size(), log.size() - (clearArtworks ? 1 : 0));
    // A property that is not written is not in the journal either, and looking it up gives an
    // invalid value.
    QCOMPARE(entry.before.value("pCmt"), log.contains("Set track/7 pCmt=") ? QVariant("ripped") : QVariant());
    QCOMPARE(entry.artworksBefore.has_value(), clearArtworks);
}

void tst_SaveEngine::refusedWriteDoesNotStopTheOthers()
{
    m_library->refuseWrites("pnam");
    m_library->refuseWrites("pGen");
    SaveSettings chosen = settings();
    chosen.clearArtworks = true;
    const SaveEngine::Outcome outcome = save(chosen);
    QStringList expected = firstLaunchLog(7);
    // The genre at 7 goes before the name at 0; the other way round the genre would have moved to
    // 6. Refused writes do not appear in the fake library's log.
    expected.removeAt(7);
    expected.removeAt(0);
    expected.append("SetArtworks track/7/cArt 0");
    QCOMPARE(m_library->log(), expected);
    QCOMPARE(outcome.results.size(), 1);
    // A refusal is an answer too: the track counts as answered, and the refused tags are listed by
    // themselves.
    QVERIFY(outcome.results.first().answered);
    // By the names the window shows them under.
    QCOMPARE(outcome.results.first().refused.keys(), (QStringList{"genre", "name"}));
}

void tst_SaveEngine::noAnswerWritesNothing()
{
    m_library->setRunning(false);
    SaveSettings chosen = settings();
    chosen.clearArtworks = true;
    const SaveEngine::Outcome outcome = save(chosen);
    // The one request is the journal's read: what cannot be journaled is not written.
    QCOMPARE(m_library->roundTrips(), 1);
    QVERIFY(m_library->log().isEmpty());
    // A track that got no answer still has its result, so the caller can name it.
    QCOMPARE(outcome.results.size(), 1);
    QVERIFY(!outcome.results.first().answered);
    QVERIFY(m_journal->entries().isEmpty());
}

void tst_SaveEngine::cancelledBetweenTracks()
{
    m_library->addTrack(8);
    m_library->addTrack(9);
    // These tracks get number 13 as well, so that firstLaunchLog() fits them.
    const auto second = addTrack(102, 13);
    const auto third = addTrack(103, 13);
    const QList<SaveEngine::Pair> pairs{{m_track, m_application->track(7)}, {second, m_application->track(8)},
                                        {third, m_application->track(9)}};
    // Cancelled once the first track's answer arrived: the second is on its way by then.
    const std::shared_ptr<Progress> progress = Progress::progressWithTotalUnitCount(pairs.size());
    // Calls the engine directly because the cancel function needs the progress object, which
    // save() keeps to itself.
    const SaveEngine::Outcome outcome =
        SaveEngine::save(pairs, settings(), *m_library, m_journal.get(), [&progress] { return progress->completedUnitCount() >= 1; }, *progress);
    QCOMPARE(outcome.results.size(), 2);
    QVERIFY(outcome.results.at(1).isWritten());
    // The second track was written with all of its 17 requests: cancelling takes effect between
    // tracks, not inside one. The third got none.
    QCOMPARE(m_library->log(), firstLaunchLog(7) + firstLaunchLog(8));
    QVERIFY(!m_library->hasProperty(9, "pnam"));
}

void tst_SaveEngine::journalBeforeWrites()
{
    // The folder is derived from the journal that init() made, which is the latest one in it.
    JournalCheckingConnection connection(m_library, QFileInfo(m_journal->path()).path());
    QList<SaveEngine::Pair> pairs;
    // Enough tracks for more than one batch.
    for (int i = 0; i < 60; ++i) {
        // Library tracks 100 to 159 each get a name of their own, so that a journal entry can be
        // matched to its track.
        m_library->addTrack(100 + i, {{"pnam", QStringLiteral("Take %1").arg(i)}});
        pairs.append({addTrack(200 + i, i + 1), m_application->track(100 + i)});
    }
    SaveSettings chosen = settings();
    // Clearing the covers sends artwork writes as well, and those go through the same check.
    chosen.clearArtworks = true;
    const std::shared_ptr<Progress> progress = Progress::progressWithTotalUnitCount(pairs.size());
    const SaveEngine::Outcome outcome = SaveEngine::save(pairs, chosen, connection, m_journal.get(), {}, *progress);
    QCOMPARE(outcome.results.size(), 60);
    QCOMPARE(connection.unjournaledWrites(), QStringList());
    QCOMPARE(m_journal->entries().size(), 60);
    // The entries keep the order of the pairs, so entry 59 belongs to library track 159, which
    // held Take 59.
    QCOMPARE(m_journal->entries().at(59).before.value("pnam"), QVariant("Take 59"));
}

void tst_SaveEngine::unwritableJournalSendsNothing()
{
    // The journal's file may not grow: its next lines fail as on a full disk.
    struct sigaction ignore = {};
    // By default the kernel ends a process with this signal when a file would pass the limit. With
    // the signal ignored, the write fails with an error that the journal can report.
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous = {};
    QCOMPARE(sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit limit = {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit before = limit;
    // The limit is the journal's present size, so that not one byte more fits. Only the soft limit
    // is lowered, which is why it can be raised again below.
    limit.rlim_cur = rlim_t(QFileInfo(m_journal->path()).size());
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const SaveEngine::Outcome outcome = save(settings());
    // Both settings are put back before the checks. They hold for the whole process, and a failing
    // check would return and leave them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &before);
    sigaction(SIGXFSZ, &previous, nullptr);

    QVERIFY(outcome.journalError.contains(m_journal->path()));
    // No track was attempted, so there is no result at all, unlike a library that gives no answer,
    // where the track has one.
    QVERIFY(outcome.results.isEmpty());
    QVERIFY(m_library->log().isEmpty());
    QVERIFY(m_journal->entries().isEmpty());
}

void tst_SaveEngine::withoutAJournal()
{
    SaveSettings chosen = settings();
    chosen.clearArtworks = true;
    const std::shared_ptr<Progress> progress = Progress::progressWithTotalUnitCount(1);
    // A null journal is allowed and means that nothing is recorded; the writes are the same.
    // save() would pass m_journal, so the engine is called directly.
    const SaveEngine::Outcome outcome =
        SaveEngine::save({{m_track, m_application->track(7)}}, chosen, *m_library, nullptr, {}, *progress);
    QCOMPARE(m_library->log(), QStringList(firstLaunchLog(7)) << "SetArtworks track/7/cArt 0");
    QCOMPARE(outcome.results.size(), 1);
    QVERIFY(outcome.results.first().isWritten());
    QVERIFY(outcome.journalError.isEmpty());
    QVERIFY(m_journal->entries().isEmpty());
}

void tst_SaveEngine::albumGoneWritesNothing()
{
    const auto orphan = std::make_shared<Track>(102, "Mañana", "M*ñana", "Paul McCartney", m_track->releaseDate(), 13, 14, 1, 1, "Rock");
    {
        const auto album = std::make_shared<Album>(1002, "Gone", "Gone", QUrl("https://store.example/album/1002"), nullptr, 1,
                                                   m_track->releaseDate(), "Rock", "The Beatles");
        album->addTrack(orphan);
    }
    // The engine refuses the track by itself: the result counts as answered and names the album,
    // while the library's log stays empty.
    const SaveEngine::Outcome outcome = save(settings(), {{orphan, m_application->track(7)}});
    QVERIFY(m_library->log().isEmpty());
    QCOMPARE(outcome.results.size(), 1);
    QVERIFY(outcome.results.first().answered);
    QCOMPARE(outcome.results.first().refused.keys(), QStringList{"album"});
}

void tst_SaveEngine::savesTracksInOrder()
{
    const auto first = addTrack(102, 1);
    m_library->addTrack(8);
    // The pairs are in the opposite order to that in which the tracks joined the album, so the log
    // shows that the pairs decide.
    const SaveEngine::Outcome outcome = save(settings(), {{first, m_application->track(8)}, {m_track, m_application->track(7)}});
    const QStringList log = m_library->log();
    // Two tracks with 17 requests each. The track number is the fourth request of a track, so it
    // stands at 3 for the first and at 17 + 3 = 20 for the second.
    QCOMPARE(log.size(), 34);
    QCOMPARE(log.at(3), "Set track/8 pTrN=1");
    QCOMPARE(log.at(17 + 3), "Set track/7 pTrN=13");
    QCOMPARE(outcome.results.size(), 2);
    QCOMPARE(outcome.results.at(0).persistentId, 8u);
    QCOMPARE(outcome.results.at(1).persistentId, 7u);
}

QTEST_GUILESS_MAIN(tst_SaveEngine)
#include "tst_saveengine.moc"
