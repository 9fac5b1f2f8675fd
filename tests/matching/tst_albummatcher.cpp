/*
 * Runs AlbumMatcher against a fake store whose answers are JSON built from small album fixtures. A
 * test registers answers for exact search terms and for album ids, makes a library out of a
 * fixture with ripOf, and collects the proposals until the matcher reports that it has finished.
 * The checks cover which album is proposed, the reason given when there is none, and the requests
 * the store received. Answers have to be registered before the matcher starts, as it asks for them
 * while it runs.
 */
#include "matching/AlbumMatcher.h"

#include "FakeStoreClient.h"
#include "catalogue/Album.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

struct Song {
    QString name;
    int seconds;
};

// The position of a song in the list becomes its track number, and the length of the list becomes
// the album's track count.
struct StoreAlbum {
    quint64 id;
    QString name;
    QString artist;
    QList<Song> songs;
};

// Builds the fields that a search result and a lookup share. The track count is taken from the
// songs, so a search answer already shows how many songs an album has before any lookup is made.
QJsonObject collectionEntry(const StoreAlbum &album)
{
    return {{"wrapperType", "collection"},
            {"collectionId", qint64(album.id)},
            {"collectionName", album.name},
            {"collectionCensoredName", album.name},
            {"collectionViewUrl", QStringLiteral("https://music.example.com/album/%1").arg(album.id)},
            {"artworkUrl60", QStringLiteral("https://images.example.com/%1/60x60bb.jpg").arg(album.id)},
            {"artworkUrl100", QStringLiteral("https://images.example.com/%1/100x100bb.jpg").arg(album.id)},
            {"trackCount", album.songs.size()},
            {"releaseDate", "2008-03-01T08:00:00Z"},
            {"primaryGenreName", "Rock"},
            {"artistName", album.artist}};
}

QByteArray answerOf(const QJsonArray &results)
{
    return QJsonDocument(QJsonObject{{"resultCount", results.size()}, {"results", results}}).toJson(QJsonDocument::Compact);
}

QByteArray searchAnswerOf(const QList<StoreAlbum> &albums)
{
    QJsonArray results;
    for (const StoreAlbum &album : albums)
        results.append(collectionEntry(album));
    return answerOf(results);
}

// Puts the album's own entry first and one entry per song after it, all on a single disc. Each
// song starts as a copy of the album entry, and inserting "wrapperType" again replaces its value
// instead of adding a second one.
QByteArray lookupAnswerOf(const StoreAlbum &album)
{
    QJsonArray results{collectionEntry(album)};
    for (qsizetype i = 0; i < album.songs.size(); ++i) {
        QJsonObject song = collectionEntry(album);
        song.insert("wrapperType", "track");
        song.insert("kind", "song");
        // Track ids derive from the album id: the first song of album 1103 gets 110301. They stay
        // distinct between albums as long as an album has fewer than 100 songs.
        song.insert("trackId", qint64(album.id * 100 + i + 1));
        song.insert("trackName", album.songs[i].name);
        song.insert("trackCensoredName", album.songs[i].name);
        song.insert("trackNumber", i + 1);
        song.insert("discNumber", 1);
        song.insert("discCount", 1);
        // The store's lengths are in milliseconds, while fixtures and library tracks count
        // seconds: 201 becomes 201000.
        song.insert("trackTimeMillis", album.songs[i].seconds * 1000);
        results.append(song);
    }
    return answerOf(results);
}

// An empty optional leaves that tag unknown. The artist is fixed, which is why the tests without
// an album tag serve their answers under the term "The Lanterns".
LibraryTrackDescription trackOf(std::optional<QString> name, std::optional<QString> album, std::optional<qint64> number,
                                std::optional<double> seconds, const QString &file)
{
    LibraryTrackDescription track;
    track.name = std::move(name);
    track.album = std::move(album);
    track.artist = QStringLiteral("The Lanterns");
    track.trackNumber = number;
    track.duration = seconds;
    track.location = file;
    return track;
}

// Tidewater and Lanternlight both have five songs, so the song count cannot tell them apart;
// titles and lengths have to.
const StoreAlbum Tidewater{1103, "Tidewater", "The Lanterns",
                           {{"Breakwater", 201}, {"Salt Road", 187}, {"Undertow", 240}, {"Gulls", 175}, {"Ebb", 260}}};
const StoreAlbum Lanternlight{1104, "Lanternlight", "The Lanterns",
                              {{"Signal Fire", 199}, {"Wick", 222}, {"Glass House", 181}, {"Night Ferry", 230}, {"Ember", 212}}};
const StoreAlbum CopperSkies{1105, "Copper Skies", "The Lanterns", {{"Copper", 200}, {"Rust", 210}, {"Verdigris", 190}}};
// The first three songs equal those of CopperSkies in name and length, so only the number of
// tracks in the library can decide between the two editions.
const StoreAlbum CopperSkiesDeluxe{1106, "Copper Skies (Deluxe Edition)", "The Lanterns",
                                   {{"Copper", 200}, {"Rust", 210}, {"Verdigris", 190}, {"Patina (Demo)", 180}, {"Alloy", 230}}};

//! The tracks of \a album as a careless rip has them: lower-case names,
//! lengths off by a second, no numbers, and the album tag given.
QList<LibraryTrackDescription> ripOf(const StoreAlbum &album, std::optional<QString> albumTag, qsizetype count = -1)
{
    QList<LibraryTrackDescription> tracks;
    // A negative count takes the whole album. A given count must not exceed the number of songs,
    // because it bounds the index directly.
    for (qsizetype i = 0; i < (count < 0 ? album.songs.size() : count); ++i) {
        tracks.append(trackOf(album.songs[i].name.toLower(), albumTag, {}, album.songs[i].seconds + 1.0,
                              QStringLiteral("rip/%1/%2.mp3").arg(album.name).arg(i)));
    }
    return tracks;
}

}

Q_DECLARE_METATYPE(AlbumMatcher::Proposal)

class tst_AlbumMatcher : public QObject
{
    Q_OBJECT

    struct Run {
        QList<AlbumMatcher::Proposal> proposals;
        bool cancelled = false;
    };

    // Runs one matcher from start to finish and returns what it reported. Both signals are
    // connected before match is called, so nothing sent early is missed. The lambda writes to the
    // local run by reference, which holds because the connection ends with the matcher when this
    // function returns.
    Run match(FakeStoreClient &store, const QList<LibraryTrackDescription> &tracks)
    {
        AlbumMatcher matcher(store);
        Run run;
        connect(&matcher, &AlbumMatcher::proposalReady, this,
                [&run](const AlbumMatcher::Proposal &proposal) { run.proposals.append(proposal); });
        QSignalSpy finished(&matcher, &AlbumMatcher::finished);
        matcher.match(tracks);
        // On failure QTRY_COMPARE executes a bare return, which a function returning Run cannot
        // contain, so a void lambda wraps it. The macro also keeps the event loop running until
        // the signal arrives.
        [&] { QTRY_COMPARE(finished.size(), 1); }();
        // The signal's single argument read here tells whether the run was cancelled.
        run.cancelled = finished.first().first().toBool();
        return run;
    }

    // Answers the search for exactly this term with the albums in the given order, and the lookup
    // of each of them by id. Tests rely on that order to place the right album behind a wrong one.
    static void serve(FakeStoreClient &store, const QString &term, const QList<StoreAlbum> &albums)
    {
        // The second member is the error, null for a successful answer; aStoreErrorIsKept fills
        // the pair the other way round.
        store.setSearchAnswer(term, {searchAnswerOf(albums), nullptr});
        for (const StoreAlbum &album : albums)
            store.setLookupAnswer(album.id, {lookupAnswerOf(album), nullptr});
    }

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<AlbumMatcher::Proposal>(); }

    void songsTellAlbumsOfOneArtistApart()
    {
        // No album tag: the artist's albums all have five songs, only the titles tell.
        FakeStoreClient store;
        // Lanternlight comes first, so simply taking the first result would fail the test.
        serve(store, QStringLiteral("The Lanterns"), {Lanternlight, Tidewater});
        const Run run = match(store, ripOf(Tidewater, std::nullopt));
        QCOMPARE(run.proposals.size(), 1);
        const AlbumMatcher::Proposal &proposal = run.proposals.first();
        QVERIFY(proposal.album);
        QCOMPARE(proposal.album->id(), Tidewater.id);
        QCOMPARE(proposal.pairing.pairs.size(), 5);
        // ripOf keeps the album's order, so a right pairing joins equal indices.
        for (const TrackPairing::Pair &pair : proposal.pairing.pairs)
            QCOMPARE(pair.albumTrack, pair.libraryTrack);
        QVERIFY(proposal.reason.isEmpty());
        QVERIFY(store.requests().size() <= AlbumMatcher::RequestsPerGroup);
    }

    void theSongCountRanksTheLookupsWithinTheBudget()
    {
        // No album tag, a bonus track, and four albums of the artist, each
        // with fewer songs than the tracks: three lookups at most; the right
        // one, last in the store's order, has the closest number of songs.
        FakeStoreClient store;
        // Against six tracks the song counts are off by 2 for Four, 4 for Two, 3 for Three and 1
        // for Tidewater, so ranking by closeness moves the last album to the front.
        const StoreAlbum Four{1090, "Four", "The Lanterns", {{"A", 100}, {"B", 110}, {"C", 120}, {"D", 130}}};
        const StoreAlbum Two{1091, "Two", "The Lanterns", {{"G", 100}, {"H", 110}}};
        const StoreAlbum Three{1092, "Three", "The Lanterns", {{"I", 100}, {"J", 110}, {"K", 120}}};
        serve(store, QStringLiteral("The Lanterns"), {Four, Two, Three, Tidewater});
        QList<LibraryTrackDescription> tracks = ripOf(Tidewater, std::nullopt);
        // The bonus track shares the folder of the others, which keeps all six in one group and
        // yields one proposal.
        tracks.append(trackOf(QStringLiteral("hidden track"), std::nullopt, {}, 300.0, QStringLiteral("rip/Tidewater/bonus.mp3")));
        const Run run = match(store, tracks);
        QCOMPARE(run.proposals.size(), 1);
        QVERIFY(run.proposals.first().album);
        QCOMPARE(run.proposals.first().album->id(), Tidewater.id);
        QVERIFY(store.requests().size() <= AlbumMatcher::RequestsPerGroup);
    }

    void editionsByTheirSongs_data()
    {
        QTest::addColumn<qsizetype>("tracks");
        QTest::addColumn<quint64>("album");
        // Both editions contain these three songs, but the deluxe one would leave two of its own
        // without a track.
        QTest::newRow("the standard songs") << qsizetype(3) << CopperSkies.id;
        // Five tracks include the two extra songs, which the standard edition lacks.
        QTest::newRow("with the deluxe songs") << qsizetype(5) << CopperSkiesDeluxe.id;
    }
    void editionsByTheirSongs()
    {
        QFETCH(qsizetype, tracks);
        QFETCH(quint64, album);
        FakeStoreClient store;
        // The store lists the deluxe edition first.
        serve(store, QStringLiteral("copper skies The Lanterns"), {CopperSkiesDeluxe, CopperSkies});
        // The tag carries a year that the served term lacks, so the search has to drop the suffix
        // to get an answer.
        const Run run = match(store, ripOf(CopperSkiesDeluxe, QStringLiteral("copper skies (2008)"), tracks));
        QCOMPARE(run.proposals.size(), 1);
        QVERIFY(run.proposals.first().album);
        QCOMPARE(run.proposals.first().album->id(), album);
        QCOMPARE(run.proposals.first().pairing.pairs.size(), tracks);
    }

    void fallsBackToTheAlbumAlone()
    {
        FakeStoreClient store;
        // Only the bare album name has an answer. The search that includes the artist therefore
        // has to come back empty before the matcher tries this one.
        serve(store, QStringLiteral("Tidewater"), {Tidewater});
        const Run run = match(store, ripOf(Tidewater, QStringLiteral("Tidewater")));
        QCOMPARE(run.proposals.size(), 1);
        QVERIFY(run.proposals.first().album);
        // Fixes the order of the requests too: the narrower search first, then the wider, then a
        // single lookup of the album found.
        QCOMPARE(store.requests(), (QStringList{"search Tidewater The Lanterns", "search Tidewater", "lookup 1103"}));
    }

    void weakEvidenceStaysUnmatched_data()
    {
        QTest::addColumn<QList<LibraryTrackDescription>>("tracks");
        // Numbers alone agree with any album of five songs.
        QList<LibraryTrackDescription> numbered;
        // The names fit no song and the lengths are unknown, which leaves the numbers 1 to 5 as
        // the only agreement.
        for (int i = 1; i <= 5; ++i)
            numbered.append(trackOf(QStringLiteral("track %1").arg(i), std::nullopt, i, std::nullopt, QStringLiteral("x/%1.mp3").arg(i)));
        QTest::newRow("numbers only") << numbered;
        // Two of five titles are not enough.
        QList<LibraryTrackDescription> few = ripOf(Tidewater, std::nullopt);
        // Tracks 0 and 1 keep title and length; 2, 3 and 4 lose both, so they cannot be placed by
        // length either.
        for (int i = 2; i < 5; ++i) {
            few[i].name = QStringLiteral("unknown %1").arg(i);
            few[i].duration.reset();
        }
        QTest::newRow("two titles of five") << few;
    }
    void weakEvidenceStaysUnmatched()
    {
        QFETCH(QList<LibraryTrackDescription>, tracks);
        FakeStoreClient store;
        serve(store, QStringLiteral("The Lanterns"), {Lanternlight, Tidewater});
        const Run run = match(store, tracks);
        QCOMPARE(run.proposals.size(), 1);
        QVERIFY(!run.proposals.first().album);
        QVERIFY(run.proposals.first().reason.contains(QStringLiteral("well enough")));
        // A poor match is a normal outcome with a reason, kept apart from a failed request, which
        // sets the error.
        QVERIFY(!run.proposals.first().error);
    }

    void nothingFoundSaysSo()
    {
        FakeStoreClient store;
        const Run run = match(store, ripOf(Tidewater, QStringLiteral("Tidewater")));
        QCOMPARE(run.proposals.size(), 1);
        QVERIFY(!run.proposals.first().album);
        // With no answer registered for any term, the reason quotes the first and narrowest
        // search.
        QCOMPARE(run.proposals.first().reason, QStringLiteral("The store found no album for “Tidewater The Lanterns”."));
        QCOMPARE(store.requests().size(), 3);
    }

    void aStoreErrorIsKept()
    {
        FakeStoreClient store;
        // No answer together with an error stands for a failed request. The proposal must still
        // arrive, without an album and with the error's code intact.
        store.setSearchAnswer(QStringLiteral("Tidewater The Lanterns"),
                              {std::nullopt, Error::make(QStringLiteral("NSURLErrorDomain"), -1004, QVariantMap())});
        const Run run = match(store, ripOf(Tidewater, QStringLiteral("Tidewater")));
        QCOMPARE(run.proposals.size(), 1);
        QVERIFY(!run.proposals.first().album);
        QVERIFY(run.proposals.first().error);
        QCOMPARE(run.proposals.first().error->code(), -1004);
    }

    void groupsOneAfterTheOtherAndStopsBetweenThem()
    {
        FakeStoreClient store;
        serve(store, QStringLiteral("Tidewater The Lanterns"), {Tidewater});
        serve(store, QStringLiteral("Lanternlight The Lanterns"), {Lanternlight});
        QList<LibraryTrackDescription> tracks = ripOf(Tidewater, QStringLiteral("Tidewater"));
        tracks += ripOf(Lanternlight, QStringLiteral("Lanternlight"));

        const Run both = match(store, tracks);
        QVERIFY(!both.cancelled);
        QCOMPARE(both.proposals.size(), 2);
        QCOMPARE(both.proposals[0].album->id(), Tidewater.id);
        QCOMPARE(both.proposals[1].album->id(), Lanternlight.id);
        // Members are indices into the whole list passed to match, not into the group: five
        // Tidewater tracks come first, so Lanternlight starts at 5.
        QCOMPARE(both.proposals[1].group.members.first(), qsizetype(5));

        AlbumMatcher matcher(store);
        QList<AlbumMatcher::Proposal> proposals;
        connect(&matcher, &AlbumMatcher::proposalReady, this, [&](const AlbumMatcher::Proposal &proposal) {
            proposals.append(proposal);
            // Cancelling from inside the handler falls between the two groups: the first proposal
            // has been delivered, the second must never come, and finished still arrives, with
            // true.
            matcher.cancel();
        });
        QSignalSpy finished(&matcher, &AlbumMatcher::finished);
        matcher.match(tracks);
        // This slot returns void, so the macro can stand here without the lambda that match needs.
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(proposals.size(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_AlbumMatcher)
#include "tst_albummatcher.moc"
