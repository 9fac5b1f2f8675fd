/*
 * Applies the edits to a fresh scene for each test and compares the result as one line of text,
 * such as "A1:a1,a1b A2:a2 U:u1,u2". It gives the store tracks that have pairs, each with its
 * library tracks in order, then the unsorted ones after U. Tests name their items and the fixture
 * turns the names into objects or rows. The edits change the controller's workspace, while rows
 * are read from its outline content, so these are looked up before the edit. Preferences and
 * translator are shared by all tests.
 */
#include "OutlineFixture.h"
#include "PreferencesFixture.h"
#include "workspace/TrackEdits.h"

#include <QStandardPaths>
#include <QTranslator>

using LibraryTracks = QList<std::shared_ptr<LibraryTrack>>;
using Rows = QList<OutlineContent::Row>;
using Section = MainViewController::Section;

// The window's edits of its library tracks, on the scene of OutlineFixture:
// adding each track once, removing, taking dragged rows and placing them.
class tst_TrackEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_preferences = std::make_unique<PreferencesFixture>();
        // Plural forms come from the English table, as in the program.
        QVERIFY(m_english.load(QStringLiteral(":/i18n/sorrelby_en.qm")));
        // The messages compared below depend on it: "1 track paired" and "2 tracks paired" are
        // forms of one text.
        QCoreApplication::installTranslator(&m_english);
    }
    void init()
    {
        m_fixture = std::make_unique<OutlineFixture>(m_preferences->preferences());
        m_fixture->buildScene();
        // The edits work on the controller's workspace; the outline and its
        // sections are the controller's, as last reloaded before the edit.
        m_content = &m_fixture->controller->content();
        // Tied to the workspace of this test's controller, so it is made after the fixture and
        // anew for each test.
        m_edits = std::make_unique<TrackEdits>(m_fixture->controller->workspace());
    }
    void cleanup()
    {
        // Goes before the fixture that owns the workspace it works on.
        m_edits.reset();
        m_fixture.reset();
    }

    void tracksInWindowAreTheUnsortedThenThePaired()
    {
        // The whole scene: two unsorted and three paired tracks, the five that the drag tests
        // count again.
        QCOMPARE(m_fixture->namesOf(m_edits->tracksInWindow()), (QStringList{"u1", "u2", "a1", "a1b", "a2"}));
    }

    void addTracks_data()
    {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QString>("after");

        // Given as n2, n1 and added so: the order is neither by name nor by when the library got
        // them.
        QTest::newRow("new tracks, in the order given") << QStringList{"n2", "n1"} << "A1:a1,a1b A2:a2 U:u1,u2,n2,n1";
        // The first mention sets the place: n1, n1, n2, n1 adds n1, then n2.
        QTest::newRow("a track named several times in one selection")
            << QStringList{"n1", "n1", "n2", "n1"} << "A1:a1,a1b A2:a2 U:u1,u2,n1,n2";
        QTest::newRow("tracks already unsorted or paired are skipped")
            << QStringList{"u2", "a1b", "n1", "a2"} << "A1:a1,a1b A2:a2 U:u1,u2,n1";
        QTest::newRow("nothing new") << QStringList{"u1", "a1"} << "A1:a1,a1b A2:a2 U:u1,u2";
        QTest::newRow("nothing") << QStringList{} << "A1:a1,a1b A2:a2 U:u1,u2";
    }
    void addTracks()
    {
        QFETCH(QStringList, added);
        QFETCH(QString, after);
        // Known to the library but not in the window. They have to exist before the loop below
        // looks them up by name.
        m_fixture->libraryTrack(QStringLiteral("n1"));
        m_fixture->libraryTrack(QStringLiteral("n2"));
        QList<quint64> ids;
        for (const QString &name : added)
            ids.append(m_fixture->as<LibraryTrack>(name)->persistentId());
        // Tracks are handed over as ids, and the library passed along is where they are found.
        m_edits->addTracks(ids, *MediaLibrary::sharedApplication());
        QCOMPARE(m_fixture->pairing(unsorted()), after);
    }

    void remove_data()
    {
        QTest::addColumn<QStringList>("items");
        // The store track each item is said to sit under, "" for none.
        QTest::addColumn<QStringList>("parents");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("albums");

        const QString untouched = QStringLiteral("A1:a1,a1b A2:a2 U:u1,u2");
        // Removing takes a1 out of the window; it does not fall back to the unsorted tracks.
        QTest::newRow("a library track from under its store track")
            << QStringList{"a1"} << QStringList{"A1"} << "A1:a1b A2:a2 U:u1,u2" << QStringList{"A", "B"};
        // The parent decides where a track is removed from. u1 is unsorted but said to sit under
        // A2, so it stays.
        QTest::newRow("a library track under a store track it is not under")
            << QStringList{"u1"} << QStringList{"A2"} << untouched << QStringList{"A", "B"};
        QTest::newRow("an unsorted track") << QStringList{"u2"} << QStringList{""} << "A1:a1,a1b A2:a2 U:u1" << QStringList{"A", "B"};
        // A1 takes a1 and a1b with it, and naming a1 as well does no more. The album stays, with
        // A2 still in it.
        QTest::newRow("a store track and one of its pairs")
            << QStringList{"A1", "a1"} << QStringList{"", "A1"} << "A2:a2 U:u1,u2" << QStringList{"A", "B"};
        // a1, a1b and a2 leave the window with A and do not become unsorted.
        QTest::newRow("an album: its pairs go with it")
            << QStringList{"A", "u1"} << QStringList{"", ""} << "U:u2" << QStringList{"B"};
        QTest::newRow("search results and empty rows stay")
            << QStringList{"S1", "", "Albums"} << QStringList{"", "", ""} << untouched << QStringList{"A", "B"};
    }
    void remove()
    {
        QFETCH(QStringList, items);
        QFETCH(QStringList, parents);
        QFETCH(QString, after);
        QFETCH(QStringList, albums);
        // The two lists are read by the same index below.
        QCOMPARE(parents.size(), items.size());

        Rows rows;
        for (qsizetype i = 0; i < items.size(); ++i) {
            OutlineItem item = items[i].isEmpty() ? OutlineItem() : m_fixture->item(items[i]);
            // Library tracks are told apart by identity: another object of the same track.
            if (const auto track = item.as<LibraryTrack>())
                item = MediaLibrary::sharedApplication()->track(track->persistentId());
            // An empty name makes a row without an item, numbered -1.
            const int row = items[i].isEmpty() ? -1 : m_fixture->rowOf(items[i]);
            rows.append({row, m_content->sectionOfRow(row), item,
                         parents[i].isEmpty() ? nullptr : m_fixture->as<Track>(parents[i])});
        }
        // The rows pass through editableItems first, so the test covers what that lets through
        // together with the removal.
        m_edits->remove(OutlineContent::editableItems(rows));
        QCOMPARE(m_fixture->pairing(unsorted()), after);
        QCOMPARE(m_fixture->namesOf(m_fixture->controller->albumCollection()->albums()), albums);
        // Both search results of the scene are still there, also where S1 was among the rows.
        QCOMPARE(m_fixture->controller->searchResults().size(), 2);
    }

    void takeDragged_data()
    {
        QTest::addColumn<QStringList>("dragged");
        QTest::addColumn<QStringList>("moved");
        QTest::addColumn<QString>("after");

        // A alone already stands for a1, a1b and a2; naming A1 and a1 too must not move a track
        // twice.
        QTest::newRow("an album, one of its store tracks and that track's pair")
            << QStringList{"A", "A1", "a1"} << QStringList{"a1", "a1b", "a2"} << "U:u1,u2";
        // The order of the drag counts: a1b comes first by itself, then A1 adds only a1, which is
        // left.
        QTest::newRow("a pair, then its store track") << QStringList{"a1b", "A1"} << QStringList{"a1b", "a1"} << "A2:a2 U:u1,u2";
        QTest::newRow("paired and unsorted tracks") << QStringList{"a1b", "u2"} << QStringList{"a1b", "u2"} << "A1:a1 A2:a2 U:u1";
        QTest::newRow("a store track without pairs") << QStringList{"B1"} << QStringList{} << "A1:a1,a1b A2:a2 U:u1,u2";
        QTest::newRow("search results are skipped") << QStringList{"S1", "S2", "u1"} << QStringList{"u1"} << "A1:a1,a1b A2:a2 U:u2";
        // Not even the header of the unsorted tracks takes u1 and u2 along.
        QTest::newRow("headers move nothing")
            << QStringList{"SearchResults", "Albums", "Unsorted"} << QStringList{} << "A1:a1,a1b A2:a2 U:u1,u2";
    }
    void takeDragged()
    {
        QFETCH(QStringList, dragged);
        QFETCH(QStringList, moved);
        QFETCH(QString, after);
        // Names become rows, rows become items, and the edit takes their tracks out of the
        // workspace and returns them.
        const LibraryTracks taken = m_edits->takeDragged(m_content->draggedItems(m_fixture->rowsOf(dragged)));
        QCOMPARE(m_fixture->namesOf(taken), moved);
        QCOMPARE(m_fixture->pairing(unsorted()), after);
        // Taken from the window, not lost: every track is either moved or still in place.
        QCOMPARE(m_edits->tracksInWindow().size() + taken.size(), 5);
    }

    void rowsPastTheEndMoveNothing()
    {
        // Rows count from 0, so the number of rows is itself the first one past the end.
        const int rows = m_fixture->outline()->numberOfRows();
        QVERIFY(m_edits->takeDragged(m_content->draggedItems({rows, rows + 7})).isEmpty());
        QCOMPARE(m_fixture->pairing(unsorted()), QStringLiteral("A1:a1,a1b A2:a2 U:u1,u2"));
    }

    void place_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("message");

        // n1 is disc 1 track 2, n2 track 7: on an album of two songs n2 finds no song.
        QTest::newRow("under a store track, after its pairs") << "A1" << "A1:a1,a1b,n1,n2 A2:a2 U:u1,u2" << "2 tracks paired with “Song A1”.";
        // n1 has number 2 and goes to B2. n2 has number 7, which neither of the two songs has, nor
        // is its title found, so it is left unsorted.
        QTest::newRow("onto an album: paired by number, the rest unsorted")
            << "B" << "A1:a1,a1b A2:a2 B2:n1 U:u1,u2,n2" << "1 track paired. 1 track left unsorted. No song of the album is called “n2”.";
        // A pair already there does not block a song: n1 joins A2 behind a2.
        QTest::newRow("onto an album whose songs have pairs: added to them")
            << "A" << "A1:a1,a1b A2:a2,n1 U:u1,u2,n2" << "1 track paired. 1 track left unsorted. No song of the album is called “n2”.";
        QTest::newRow("onto an album without songs") << "E" << "A1:a1,a1b A2:a2 U:u1,u2,n1,n2" << "0 tracks paired. 2 tracks left unsorted: 2 with a title no song has.";
        QTest::newRow("onto the unsorted tracks") << "root" << "A1:a1,a1b A2:a2 U:u1,u2,n1,n2" << "2 tracks moved to the unsorted tracks.";
    }
    void place()
    {
        QFETCH(QString, target);
        QFETCH(QString, after);
        QFETCH(QString, message);
        // Added for every row, but without songs it has no pairs and does not appear in the
        // compared text.
        m_fixture->controller->albumCollection()->addAlbum(m_fixture->album(QStringLiteral("E"), 0), false);
        // Both tracks are new to the window, so wherever they turn up afterwards, place has put
        // them there.
        const LibraryTracks tracks{
            m_fixture->libraryTrack(QStringLiteral("n1"), {{QStringLiteral("pDsN"), 1}, {QStringLiteral("pTrN"), 2}}),
            m_fixture->libraryTrack(QStringLiteral("n2"), {{QStringLiteral("pDsN"), 1}, {QStringLiteral("pTrN"), 7}}),
        };
        // The word "root" stands for an empty item, which place takes as the unsorted tracks.
        const QString said = m_edits->place(tracks, target == QLatin1String("root") ? OutlineItem() : m_fixture->item(target));
        QCOMPARE(m_fixture->pairing(unsorted()), after);
        QCOMPARE(said, message);
    }

    void everyTrackPairedSaysNothingOfUnsorted()
    {
        // The numbers run against the names: pairing in the order given would put n1 on B1, by
        // number it goes to B2.
        const LibraryTracks tracks{
            m_fixture->libraryTrack(QStringLiteral("n1"), {{QStringLiteral("pTrN"), 2}}),
            m_fixture->libraryTrack(QStringLiteral("n2"), {{QStringLiteral("pTrN"), 1}}),
        };
        // With no track left over the message ends after its first sentence.
        QCOMPARE(m_edits->place(tracks, m_fixture->item(QStringLiteral("B"))), QStringLiteral("2 tracks paired."));
        QCOMPARE(m_fixture->pairing(unsorted()), QStringLiteral("A1:a1,a1b A2:a2 B1:n2 B2:n1 U:u1,u2"));
    }

    void placingAMatchAddsOnlyWhatIsStillUnsorted()
    {
        const std::shared_ptr<Album> a = m_fixture->as<Album>(QStringLiteral("A"));
        const auto n1 = m_fixture->libraryTrack(QStringLiteral("n1"));
        // Sets the whole list, so u1 and u2 are named again beside the new n1.
        m_fixture->controller->setUnsortedTracks({m_fixture->as<LibraryTrack>(QStringLiteral("u1")),
                                                  m_fixture->as<LibraryTrack>(QStringLiteral("u2")), n1});
        // The store's answer for A is an object of its own, with the same ids.
        const auto answer = std::make_shared<Album>(a->id(), a->name(), a->name(), QUrl(), nullptr, 2, QDateTime(), QString(), a->artistName());
        // The songs are new objects too, sharing only ids and texts with those of A. Placing has
        // to find A's own songs through them, or u1 would end up under a copy.
        for (const auto &song : a->tracks())
            answer->addTrack(std::make_shared<Track>(song->id(), song->name(), song->name(), song->artistName(), QDateTime(),
                                                     song->trackNumber(), 2, 1, 1, QString()));
        // Not yet in the window, unlike A, so a match with it has to bring the album in.
        const std::shared_ptr<Album> found = m_fixture->album(QStringLiteral("N"), 2);
        // The order matters, as the groups below refer to these tracks by index: u1 is 0, a1 is 1,
        // u2 is 2 and n1 is 3.
        const LibraryTracks tracks{m_fixture->as<LibraryTrack>(QStringLiteral("u1")), m_fixture->as<LibraryTrack>(QStringLiteral("a1")),
                                   m_fixture->as<LibraryTrack>(QStringLiteral("u2")), n1};
        // The first index counts within the members of the group, not within all tracks; the
        // second counts the songs of the album.
        auto pairOf = [](qsizetype libraryTrack, qsizetype albumTrack) {
            TrackPairing::Pair pair;
            pair.libraryTrack = libraryTrack;
            pair.albumTrack = albumTrack;
            return pair;
        };
        AlbumMatcher::Proposal toA;
        toA.group.members = {0, 1};
        toA.album = answer;
        // Pairs u1 with the second song and a1 with the first, where a1 already sits.
        toA.pairing.pairs = {pairOf(0, 1), pairOf(1, 0)};
        AlbumMatcher::Proposal toN;
        toN.group.members = {2};
        toN.album = found;
        // Member 0 of this group is track 2, that is u2, and song 0 is N1.
        toN.pairing.pairs = {pairOf(0, 0)};
        AlbumMatcher::Proposal none;
        none.group.members = {3};
        // Without an album n1 stays unsorted, and the workspace keeps this reason under the
        // track's id.
        none.reason = QStringLiteral("No album fits.");

        // One description for each of the four tracks, all left at their defaults.
        const TrackEdits::MatchPlacement placed = m_edits->placeMatches(tracks, QList<LibraryTrackDescription>(4), {toA, toN, none});
        // u1 under A's own second song, a1 left where it was, N added for u2.
        QCOMPARE(m_fixture->pairing(unsorted()), "A1:a1,a1b A2:a2,u1 N1:u2 U:n1");
        // Compares pointers: the album reported for the first group is the window's own A, not the
        // store's answer.
        QCOMPARE(placed.albums, (QList<std::shared_ptr<Album>>{a, found}));
        QCOMPARE(placed.groupsLeft, 1);
        // A, B and the new N; the answer for A was not added as a fourth.
        QCOMPARE(m_fixture->controller->albumCollection()->size(), 3);
        QCOMPARE(m_fixture->controller->workspace().leftReason(n1->persistentId()), QStringLiteral("No album fits."));
    }

private:
    // Read from the controller at each call, so a comparison after an edit sees the list as it is
    // then.
    const LibraryTracks &unsorted() const { return m_fixture->controller->unsortedTracks(); }

    // Declared before the fixture that is built on them, so they are destroyed after it.
    std::unique_ptr<PreferencesFixture> m_preferences;
    QTranslator m_english;
    std::unique_ptr<OutlineFixture> m_fixture;
    // Points into the controller of the current fixture, so it holds only from init to cleanup and
    // is set again for the next test.
    const OutlineContent *m_content = nullptr;
    std::unique_ptr<TrackEdits> m_edits;
};

QTEST_MAIN(tst_TrackEdits)
#include "tst_trackedits.moc"
