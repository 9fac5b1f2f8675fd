/*
 * Checks how an album orders, owns and describes its tracks, how albums, tracks and search results
 * compare and convert, and how albums and tracks are read from an answer's entry. Cases about
 * behaviour build their objects with makeAlbum and makeTrack, while those about reading start from
 * songEntry and pass it through AnswerEntryFixture. Functions ending in _data supply the rows for
 * the test of the same name, which runs once per row. Track ids often double as the order of
 * adding, which is how the order of ties can be checked.
 */
#include "AnswerEntryFixture.h"
#include "catalogue/Album.h"
#include "catalogue/Artwork.h"
#include "catalogue/SearchResult.h"
#include "catalogue/Track.h"
#include "store/iTunesType.h"

#include <random>

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

namespace {

using DiscAndTrack = std::pair<int, int>;

// The announced track count stays 14 however many tracks a test adds, so the two numbers can be
// told apart. The artist is fixed as well; sameArtistAsTracks relies on it.
std::shared_ptr<Album> makeAlbum(const QString &name = QStringLiteral("Help!"), quint64 id = 7)
{
    return std::make_shared<Album>(id, name, name + QStringLiteral(" (censored)"), QUrl("https://music.example.com/album/7"),
                                   std::make_shared<Artwork>(QUrl("https://images.example.com/7/60x60bb.jpg"),
                                                             QUrl("https://images.example.com/7/100x100bb.jpg")),
                                   14, QDateTime(QDate(1965, 8, 6), QTime(0, 0), Qt::UTC), QStringLiteral("Rock"),
                                   QStringLiteral("The Beatles"));
}

// Id and position are independent, so a test can put two tracks in one place or give one id to two
// different tracks.
std::shared_ptr<Track> makeTrack(quint64 id, int disc, int track, const QString &artist = QStringLiteral("The Beatles"))
{
    return std::make_shared<Track>(id, QStringLiteral("Song %1").arg(id), QStringLiteral("Song %1").arg(id), artist,
                                   QDateTime(QDate(1965, 8, 6), QTime(0, 0), Qt::UTC), track, 7, disc, 2, QStringLiteral("Rock"));
}

//! An answer's song entry; the test drops fields from it.
QJsonObject songEntry()
{
    // One entry holds the fields of the track, its album and the artwork, so both record types can
    // be read from it. Each call makes a new object, so a field removed by one check is back for
    // the next.
    return QJsonObject({
        {"wrapperType", "track"}, {"kind", "song"}, {"collectionId", 7}, {"collectionName", "Help!"},
        {"collectionCensoredName", "Help!"}, {"collectionViewUrl", "https://music.example.com/album/7"},
        {"artworkUrl60", "https://images.example.com/7/60x60bb.jpg"}, {"artworkUrl100", "https://images.example.com/7/100x100bb.jpg"},
        {"trackCount", 14}, {"releaseDate", "1965-08-06T00:00:00Z"}, {"primaryGenreName", "Rock"}, {"artistName", "The Beatles"},
        {"trackId", 701}, {"trackName", "Yesterday"}, {"trackCensoredName", "Yesterday"}, {"trackNumber", 13}, {"discNumber", 1},
        {"discCount", 1},
    });
}

}

// The alias is needed here: the comma in std::pair<int, int> would split the macro's argument in
// two.
Q_DECLARE_METATYPE(QList<DiscAndTrack>)

class tst_Album : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before the first case, so that a path looked up through QStandardPaths is a test
    // location and not the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void addTrackKeepsDiscAndTrackOrder_data()
    {
        QTest::addColumn<QList<DiscAndTrack>>("added");
        QTest::addColumn<QList<quint64>>("expectedIds");
        // Ids are the positions in `added`.
        QTest::newRow("across discs") << QList<DiscAndTrack>{{2, 1}, {1, 2}, {1, 1}} << QList<quint64>{2, 1, 0};
        // On a tie the later track goes in front: track 1 is added second and comes out first.
        QTest::newRow("same disc and track goes first") << QList<DiscAndTrack>{{1, 1}, {1, 1}} << QList<quint64>{1, 0};
        QTest::newRow("already in order") << QList<DiscAndTrack>{{1, 1}, {1, 2}, {2, 1}} << QList<quint64>{0, 1, 2};
        // Disc 0 is sorted like any other number, and the disc outweighs the track: (0, 5) goes
        // before (1, 1) although 5 is more than 1.
        QTest::newRow("disc 0 before disc 1") << QList<DiscAndTrack>{{1, 1}, {0, 5}} << QList<quint64>{1, 0};
        // Track 2 at (1, 4) lands between tracks 0 and 1; track 3 then ties with track 1 at (1, 9)
        // and goes directly before it, giving 0, 2, 3, 1.
        QTest::newRow("between two") << QList<DiscAndTrack>{{1, 1}, {1, 9}, {1, 4}, {1, 9}} << QList<quint64>{0, 2, 3, 1};
    }
    void addTrackKeepsDiscAndTrackOrder()
    {
        QFETCH(QList<DiscAndTrack>, added);
        QFETCH(QList<quint64>, expectedIds);
        const auto album = makeAlbum();
        for (qsizetype i = 0; i < added.size(); ++i)
            album->addTrack(makeTrack(quint64(i), added[i].first, added[i].second));
        QList<quint64> ids;
        for (const auto &track : album->tracks()) {
            ids << track->id();
            // Adding must also set the link back from the track to its album.
            QCOMPARE(track->album(), album);
        }
        QCOMPARE(ids, expectedIds);
    }

    // A lookup of a long work: the store answers in ascending order, other
    // sources in any; ties keep the newest first however the adds and reads
    // interleave.
    void addTrackOrdersALargeLookup_data()
    {
        QTest::addColumn<QList<DiscAndTrack>>("added");
        // Read the tracks after every so many adds; 0 reads them only at the end.
        QTest::addColumn<int>("readEvery");
        constexpr int Songs = 100000;
        QList<DiscAndTrack> ascending;
        // Ten discs of 10000 tracks: i = 25000 becomes disc 3, track 5001.
        for (int i = 0; i < Songs; ++i)
            ascending.append({1 + i / 10000, 1 + i % 10000});
        QList<DiscAndTrack> descending(ascending.crbegin(), ascending.crend());
        QList<DiscAndTrack> shuffled;
        // The fixed seed repeats the engine's sequence on every run, so a failure can be
        // reproduced.
        std::mt19937 random(17);
        // Three discs of 500 tracks give 1500 positions for 100000 songs, about 67 songs each, so
        // ties are certain.
        std::uniform_int_distribution<int> disc(1, 3);
        std::uniform_int_distribution<int> track(1, 500);
        for (int i = 0; i < Songs; ++i)
            shuffled.append({disc(random), track(random)});
        QTest::newRow("ascending") << ascending << 0;
        QTest::newRow("descending") << descending << 0;
        QTest::newRow("shuffled with ties") << shuffled << 0;
        // Reads fall after the adds at i = 0, 7919, 15838 and so on up to 95028, so later tracks
        // are added to a list that has already been read.
        QTest::newRow("shuffled, read now and then") << shuffled << 7919;
    }
    void addTrackOrdersALargeLookup()
    {
        QFETCH(QList<DiscAndTrack>, added);
        QFETCH(int, readEvery);
        const auto album = makeAlbum();
        for (qsizetype i = 0; i < added.size(); ++i) {
            album->addTrack(makeTrack(quint64(i), added[i].first, added[i].second));
            // The test for zero comes first because i % 0 is undefined. At index i the album holds
            // i + 1 tracks.
            if (readEvery && i % readEvery == 0)
                QCOMPARE(album->tracks().size(), i + 1);
        }
        const auto &tracks = album->tracks();
        QCOMPARE(tracks.size(), added.size());
        // Ids are handed out once each, so as many different ids as tracks means that none was
        // lost or doubled.
        QSet<quint64> ids;
        for (qsizetype i = 0; i < tracks.size(); ++i) {
            ids.insert(tracks[i]->id());
            if (i == 0)
                continue;
            const auto &previous = *tracks[i - 1];
            const auto &current = *tracks[i];
            const DiscAndTrack previousKey{int(previous.discNumber()), int(previous.trackNumber())};
            const DiscAndTrack currentKey{int(current.discNumber()), int(current.trackNumber())};
            // Pairs compare by disc, then by track. Within one position the ids must fall, since a
            // higher id was added later: 9 before 3 passes, 3 before 9 fails.
            if (previousKey > currentKey || (previousKey == currentKey && previous.id() < current.id()))
                QFAIL(qPrintable(QStringLiteral("out of order at %1").arg(i)));
        }
        QCOMPARE(ids.size(), added.size());
    }

    void tracksGoWithTheirAlbum()
    {
        auto album = makeAlbum();
        const auto kept = makeTrack(1, 1, 1);
        album->addTrack(kept);
        // The lambda's own pointer to the track ends with it, so from here only the album keeps
        // track 2 alive, whereas the test itself still holds track 1.
        std::weak_ptr<Track> owned = [&] {
            auto track = makeTrack(2, 1, 2);
            album->addTrack(track);
            return std::weak_ptr<Track>(track);
        }();
        QVERIFY(!owned.expired());
        album.reset();
        // This holds only if a track does not own its album in return; such a cycle would keep
        // both alive after the reset.
        QVERIFY(owned.expired());
        // A track that outlives its album reports no album, not a dangling one.
        QCOMPARE(kept->album(), nullptr);
    }

    void description_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("tracks");
        QTest::addColumn<QString>("expected");
        QTest::newRow("three") << "Help!" << 3 << "\"Help!\" (3 tracks)";
        QTest::newRow("one stays plural") << "Help!" << 1 << "\"Help!\" (1 tracks)";
        QTest::newRow("none") << "Help!" << 0 << "\"Help!\" (0 tracks)";
        // The name must not be taken for a format: filling in the name first and the count in a
        // second step would replace its %2 as well and give "1002 Pure".
        QTest::newRow("placeholder in the name") << "100%2 Pure" << 2 << "\"100%2 Pure\" (2 tracks)";
    }
    void description()
    {
        QFETCH(QString, name);
        QFETCH(int, tracks);
        QFETCH(QString, expected);
        const auto album = makeAlbum(name);
        // The description counts the tracks added here, not the 14 that makeAlbum announces.
        for (int i = 0; i < tracks; ++i)
            album->addTrack(makeTrack(quint64(i), 1, i + 1));
        QCOMPARE(album->description(), expected);
    }

    void albumsEqualOnlyThemselves()
    {
        AnswerEntryFixture entries;
        // Two reads of the same entry give two albums with equal contents, and still they must
        // differ.
        const auto first = iTunesAPI::Record<Album>::fromFieldMap(entries.read(songEntry()));
        const auto second = iTunesAPI::Record<Album>::fromFieldMap(entries.read(songEntry()));
        QVERIFY(first && second);
        QVERIFY(*first == *first);
        QVERIFY(!(*first == *second));
        // Equal hashes for unequal albums are allowed; a hash table then separates them by
        // comparison.
        QCOMPARE(qHash(*first), qHash(*second));
        QHash<std::shared_ptr<Album>, int> states{{first, 1}, {second, 2}};
        // Were the two keys equal, the second value would replace the first and leave one entry.
        QCOMPARE(states.size(), 2);
        QCOMPARE(states.value(second), 2);
    }

    void tracksAndSearchResultsEqualById()
    {
        // Same id but another disc, track number and artist: only the id decides.
        QVERIFY(*makeTrack(1, 1, 1) == *makeTrack(1, 2, 5, QStringLiteral("Someone Else")));
        QVERIFY(!(*makeTrack(1, 1, 1) == *makeTrack(2, 1, 1)));
        QCOMPARE(qHash(*makeTrack(1, 1, 1)), qHash(*makeTrack(1, 2, 2)));

        // The album is a temporary that is gone after this statement, so the comparisons below use
        // what the result holds by itself.
        const SearchResult first(*makeAlbum(QStringLiteral("One"), 9));
        const SearchResult second(*makeAlbum(QStringLiteral("Two"), 9));
        QVERIFY(first == second);
        QCOMPARE(qHash(first), qHash(second));
        QVERIFY(!(first == SearchResult(*makeAlbum(QStringLiteral("One"), 10))));
    }

    void conversionsShareTheArtwork()
    {
        const auto album = makeAlbum();
        // The added track makes the check for an empty album below meaningful: a search result
        // does not bring tracks back.
        album->addTrack(makeTrack(1, 1, 1));
        const SearchResult result(*album);
        QCOMPARE(result.id(), album->id());
        QCOMPARE(result.name(), album->name());
        QCOMPARE(result.censoredName(), album->censoredName());
        QCOMPARE(result.viewURL(), album->viewURL());
        QCOMPARE(result.artwork(), album->artwork());
        QCOMPARE(result.trackCount(), album->trackCount());
        QCOMPARE(result.releaseDate(), album->releaseDate());
        QCOMPARE(result.genre(), album->genre());
        QCOMPARE(result.artistName(), album->artistName());

        const auto back = std::make_shared<Album>(result);
        QVERIFY(back->tracks().isEmpty());
        QCOMPARE(back->artwork(), album->artwork());
        QCOMPARE(back->id(), album->id());
        QCOMPARE(back->name(), album->name());
        QCOMPARE(back->censoredName(), album->censoredName());
        QCOMPARE(back->viewURL(), album->viewURL());
        // The announced count of 14 survives both conversions, although the new album holds no
        // tracks.
        QCOMPARE(back->trackCount(), album->trackCount());
        QCOMPARE(back->releaseDate(), album->releaseDate());
        QCOMPARE(back->genre(), album->genre());
        QCOMPARE(back->artistName(), album->artistName());
        // Every property compared above matches, yet the converted album is a different one, since
        // albums equal only themselves.
        QVERIFY(!(*back == *album));
    }

    void sameArtistAsTracks_data()
    {
        QTest::addColumn<QStringList>("trackArtists");
        QTest::addColumn<bool>("expected");
        // With no track to disagree, the answer is true.
        QTest::newRow("no tracks") << QStringList() << true;
        QTest::newRow("all the album's") << QStringList{"The Beatles", "The Beatles"} << true;
        QTest::newRow("one other") << QStringList{"The Beatles", "Paul McCartney"} << false;
        QTest::newRow("letter case counts") << QStringList{"the beatles"} << false;
    }
    void sameArtistAsTracks()
    {
        QFETCH(QStringList, trackArtists);
        QFETCH(bool, expected);
        const auto album = makeAlbum();
        for (qsizetype i = 0; i < trackArtists.size(); ++i)
            album->addTrack(makeTrack(quint64(i), 1, int(i), trackArtists[i]));
        QCOMPARE(album->hasSameArtistNameAsTracks(), expected);
    }

    void trackFromFieldMap()
    {
        AnswerEntryFixture entries;
        const auto track = iTunesAPI::Record<Track>::fromFieldMap(entries.read(songEntry()));
        QVERIFY(track);
        QCOMPARE(track->id(), 701u);
        QCOMPARE(track->name(), QStringLiteral("Yesterday"));
        QCOMPARE(track->censoredName(), QStringLiteral("Yesterday"));
        QCOMPARE(track->artistName(), QStringLiteral("The Beatles"));
        QCOMPARE(track->releaseDate(), QDateTime(QDate(1965, 8, 6), QTime(0, 0), Qt::UTC));
        QCOMPARE(track->trackNumber(), 13);
        QCOMPARE(track->trackCount(), 14);
        QCOMPARE(track->discNumber(), 1);
        QCOMPARE(track->discCount(), 1);
        QCOMPARE(track->genre(), QStringLiteral("Rock"));
        // A track read from an entry belongs to no album until one adds it, even though the entry
        // names a collection.
        QCOMPARE(track->album(), nullptr);
        QVERIFY(track->associatedTracks().isEmpty());
        // Every required field counts.
        for (const iTunesAPI::Field field : iTunesAPI::Record<Track>::requiredFields()) {
            // Starts from the full entry, which was read successfully above, and drops a single
            // field, so a refusal can only come from that field. The message names the field that
            // was wrongly optional.
            QJsonObject entry = songEntry();
            entry.remove(iTunesAPI::rawValue(field));
            QVERIFY2(!iTunesAPI::Record<Track>::fromFieldMap(entries.read(entry)), iTunesAPI::rawValue(field).data());
        }
        // Reading an album needs the artwork's required fields too, so a missing artwork field
        // must refuse the whole album.
        for (const iTunesAPI::Field field : iTunesAPI::Record<Album>::requiredFields() + iTunesAPI::Record<Artwork>::requiredFields()) {
            QJsonObject entry = songEntry();
            entry.remove(iTunesAPI::rawValue(field));
            QVERIFY2(!iTunesAPI::Record<Album>::fromFieldMap(entries.read(entry)), iTunesAPI::rawValue(field).data());
        }
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_Album)
#include "tst_album.moc"
