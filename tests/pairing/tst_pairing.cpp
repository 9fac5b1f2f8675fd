/*
 * Checks how TrackPairing::pair assigns library tracks to the songs of an album by numbers,
 * titles, lengths and artist. Albums are built from song tables by albumOf and library tracks by
 * the track helper, where a missing value means unknown. The tests turn the result, which refers
 * to songs and tracks by index, into short texts and compare them with the expected ones. They
 * cover the pairs made, the evidence and confidence behind them, and the reasons given for tracks
 * left over.
 */
#include "catalogue/Album.h"
#include "catalogue/Track.h"
#include "pairing/LibraryTrackDescription.h"
#include "pairing/TrackPairing.h"

#include <QStandardPaths>
#include <QTest>

using Reason = TrackPairing::Reason;

// Qt derives the metatype of a QList from that of its element, so this declaration also serves the
// Tracks columns.
Q_DECLARE_METATYPE(LibraryTrackDescription)

namespace {

// Track numbers start again at 1 on each disc. The position in a table is the index that a pair's
// albumTrack refers to, so 2/3 in TwoDiscs is index 6.
struct Song {
    int disc;
    int track;
    QString name;
    int seconds;
};

// Two discs of four songs; "Café Noir" is stored composed.
const QList<Song> TwoDiscs{
    {1, 1, QStringLiteral("First Light"), 198}, {1, 2, QStringLiteral("Low Tide"), 241},
    {1, 3, u"Caf\u00e9 Noir"_qs, 305},           {1, 4, QStringLiteral("Night Ferry (feat. Mira Sol)"), 220},
    {2, 1, QStringLiteral("Salt Wind"), 187},    {2, 2, QStringLiteral("Lanterns"), 263},
    {2, 3, QStringLiteral("Undertow"), 276},     {2, 4, QStringLiteral("Home Again"), 330},
};
// One disc with two songs of one name and length.
const QList<Song> TwoInterludes{
    {1, 1, QStringLiteral("Overture"), 200}, {1, 2, QStringLiteral("Interlude"), 60},
    {1, 3, QStringLiteral("Crossing"), 240}, {1, 4, QStringLiteral("Interlude"), 60},
};

// Builds an album whose tracks keep the order of the table. The disc count is the highest disc
// number found, so an empty table gives an album without tracks and needs no special case.
std::shared_ptr<Album> albumOf(const QList<Song> &songs)
{
    const QDateTime released(QDate(2005, 3, 1), QTime(8, 0), Qt::UTC);
    auto album = std::make_shared<Album>(1201, QStringLiteral("Harbour Lights"), QStringLiteral("Harbour Lights"), QUrl(), nullptr,
                                         songs.size(), released, QStringLiteral("Rock"), QStringLiteral("The Lanterns"));
    int discCount = 0;
    for (const Song &song : songs)
        discCount = std::max(discCount, song.disc);
    quint64 id = 120100;
    // The id is raised before use, so the first track gets 120101.
    for (const Song &song : songs) {
        album->addTrack(std::make_shared<Track>(++id, song.name, song.name, QStringLiteral("The Lanterns"), released, song.track, 4,
                                                song.disc, discCount, QStringLiteral("Rock"), qint64(song.seconds) * 1000));
    }
    return album;
}

//! A library track; 0 and an empty text stand for unknown.
LibraryTrackDescription track(const QString &name, int disc, int number, double seconds = 0,
                              const QString &artist = QStringLiteral("The Lanterns"))
{
    LibraryTrackDescription description;
    if (!name.isEmpty())
        description.name = name;
    // Rows that say nothing about the artist carry the album's own, which counts as evidence.
    // Passing {} leaves the artist unknown, and another name contradicts the album.
    if (!artist.isEmpty())
        description.artist = artist;
    if (disc > 0)
        description.discNumber = disc;
    if (number > 0)
        description.trackNumber = number;
    if (seconds > 0)
        description.duration = seconds;
    return description;
}

using Tracks = QList<LibraryTrackDescription>;

}

// Each row pairs library tracks with an album and names, per library track,
// where it went: "disc/track" and how (n: by its numbers, e: by evidence),
// or "-" when it stays unsorted.
class tst_Pairing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Tracks are expected in library order. An "n" is demanded only where the track's own numbers
    // lead to the song; songs reached by continuous numbering count as "e".
    void pairs_data()
    {
        QTest::addColumn<QString>("album");
        QTest::addColumn<Tracks>("tracks");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("numbers right, nothing else known")
            << "two discs" << Tracks{track({}, 1, 1), track({}, 2, 3), track({}, 1, 4)} << QStringList{"1/1 n", "2/3 n", "1/4 n"};
        // Titles that resemble no song do not overrule numbers that fit.
        QTest::newRow("numbers right, titles of another kind")
            << "two discs" << Tracks{track("u1", 1, 2), track("u2", 2, 1)} << QStringList{"1/2 n", "2/1 n"};
        QTest::newRow("numbers right, titles and lengths agree")
            << "two discs" << Tracks{track("first light", 1, 1, 199), track("Undertow", 2, 3, 275)} << QStringList{"1/1 n", "2/3 n"};
        // There is no third disc, and disc 1 ends at track 4.
        QTest::newRow("numbers with no song")
            << "two discs" << Tracks{track({}, 3, 1), track({}, 1, 9)} << QStringList{"-", "-"};

        QTest::newRow("numbers missing: by title and length")
            << "two discs"
            << Tracks{track("Home Again", 0, 0, 331), track("Low Tide", 0, 0, 240), track("Salt Wind", 0, 0, 189)}
            << QStringList{"2/4 e", "1/2 e", "2/1 e"};
        QTest::newRow("numbers missing: by title alone")
            << "two discs" << Tracks{track("Lanterns", 0, 0), track("First Light", 0, 0)} << QStringList{"2/2 e", "1/1 e"};
        // 263 is the exact length of 2/2, and 329 is one second off the 330 of 2/4; the next song
        // in length, 1/3, has 305.
        QTest::newRow("numbers missing: a length no other song comes near")
            << "two discs" << Tracks{track({}, 0, 0, 263), track({}, 0, 0, 329)} << QStringList{"2/2 e", "2/4 e"};
        // 61 is one second off both Interludes, so the length singles out neither.
        QTest::newRow("numbers missing: a length that another song shares is not enough")
            << "two interludes" << Tracks{track({}, 0, 0, 61)} << QStringList{"-"};
        // Song 1/1 is First Light with 198 seconds, while title and length both point to 2/3.
        QTest::newRow("numbers wrong: title and length place it")
            << "two discs" << Tracks{track("Undertow", 1, 1, 276)} << QStringList{"2/3 e"};
        // The second track has no artist of its own; once the credit is dropped, its title names
        // 2/2 although its numbers say 1/2.
        QTest::newRow("numbers wrong: a title that names another song")
            << "two discs" << Tracks{track("Undertow", 1, 1), track("Lanterns feat. Mira Sol", 1, 2, 0, {})} << QStringList{"2/3 e", "2/2 e"};
        // The first track holds 2/3 with everything agreeing. The second may not share it, nor
        // does it fall back to 1/1, which its title contradicts.
        QTest::newRow("numbers wrong: the song it names is taken")
            << "two discs" << Tracks{track("Undertow", 2, 3, 276), track("Undertow", 1, 1)} << QStringList{"2/3 n", "-"};

        // Disc 1 has four songs, so number 5 means 2/1, 7 means 2/3 and 8 means 2/4. Number 2 lies
        // within disc 1 and is an ordinary match by numbers.
        QTest::newRow("continuous numbering across discs")
            << "two discs"
            << Tracks{track("Salt Wind", 0, 5), track("Home Again", 1, 8), track("Low Tide", 0, 2), track({}, 0, 7, 275)}
            << QStringList{"2/1 e", "2/4 e", "1/2 n", "2/3 e"};
        // Without a disc, number 1 fits both 1/1 and 2/1. The title chooses between them, and the
        // reason remains the numbers.
        QTest::newRow("disc missing: the title tells the disc")
            << "two discs" << Tracks{track("Salt Wind", 0, 1), track("First Light", 0, 1), track("Lanterns", 0, 2)}
            << QStringList{"2/1 n", "1/1 n", "2/2 n"};
        // Disc 1 is wrong for the first two tracks. The 329 seconds of the second are far from the
        // 220 of 1/4 but one off 2/4, whereas 197 is one off 1/1 and confirms its numbers.
        QTest::newRow("disc 1 on every disc: title or length tells the disc")
            << "two discs"
            << Tracks{track("Undertow", 1, 3), track({}, 1, 4, 329), track(u"Caf\u00e9 Noir"_qs, 1, 3), track({}, 1, 1, 197)}
            << QStringList{"2/3 e", "2/4 e", "1/3 n", "1/1 n"};

        // The library's "Café" uses a combining accent where the album stores a single character,
        // so the titles match only after normalisation.
        QTest::newRow("titles differing in case, Unicode form, suffixes and credits")
            << "two discs"
            << Tracks{track("LOW TIDE", 0, 0), track(u"Cafe\u0301 Noir"_qs, 0, 0), track("Lanterns [Live]", 0, 0),
                      track("First Light (2011 Remaster)", 0, 0), track("Night Ferry", 0, 0),
                      track(u"Salt Wind \u2013 Remastered 2011"_qs, 0, 0)}
            << QStringList{"1/2 e", "1/3 e", "2/2 e", "1/1 e", "1/4 e", "2/1 e"};
        QTest::newRow("title without its diacritics") << "two discs" << Tracks{track("Cafe Noir", 0, 0)} << QStringList{"1/3 e"};
        // The differences are 2 seconds for 189 against 187 and for 274 against 276, and 1.5 for
        // 261.5 against 263. Number 6 also reads as 2/2 in continuous numbering.
        QTest::newRow("lengths off by up to 2 s")
            << "two discs"
            << Tracks{track("Salt Wind", 0, 0, 189), track("Undertow", 0, 0, 274), track({}, 0, 6, 261.5)}
            << QStringList{"2/1 e", "2/3 e", "2/2 e"};

        // Disc 2 ends at track 4, so 5 and 6 lead nowhere. Unlike a live or remaster suffix,
        // "(Demo)" marks another recording and must not be dropped from the title.
        QTest::newRow("a bonus track stays unsorted")
            << "two discs"
            << Tracks{track("Hidden Track", 2, 5, 412), track("Low Tide (Demo)", 2, 6, 198), track("Low Tide", 1, 2, 241)}
            << QStringList{"-", "-", "1/2 n"};
        // Nothing competes for 1/2 here, so the demo is refused on its own account and not because
        // the song is taken.
        QTest::newRow("a demo of a song missing from the library stays too")
            << "two discs" << Tracks{track("Low Tide (Demo)", 0, 0, 180)} << QStringList{"-"};
        // Both tracks claim 1/2 with the same title and numbers. The second has the exact length
        // while the first is 21 seconds off, so the fit decides and not the order in the library.
        QTest::newRow("two copies of one song: the better pairs")
            << "two discs" << Tracks{track("Low Tide", 1, 2, 262), track("Low Tide", 1, 2, 241)} << QStringList{"-", "1/2 n"};
        QTest::newRow("two copies of one song without numbers")
            << "two discs" << Tracks{track("Low Tide", 0, 0, 241), track("Low Tide", 0, 0, 290)} << QStringList{"1/2 e", "-"};

        // The second track lacks a disc, but with a single disc number 2 can only be 1/2.
        QTest::newRow("two songs alike: the numbers decide")
            << "two interludes" << Tracks{track("Interlude", 1, 4, 60), track("Interlude", 0, 2, 61)} << QStringList{"1/4 n", "1/2 n"};
        QTest::newRow("two songs alike, no numbers: no guess")
            << "two interludes" << Tracks{track("Interlude", 0, 0, 60)} << QStringList{"-"};
        // The same title with the album's artist is enough in the row "by title alone"; the
        // contradicting artist is what tips it here.
        QTest::newRow("another artist takes evidence away")
            << "two discs" << Tracks{track("Lanterns", 0, 0, 0, "Ocean Choir")} << QStringList{"-"};
    }
    void pairs()
    {
        QFETCH(QString, album);
        QFETCH(Tracks, tracks);
        QFETCH(QStringList, expected);
        const std::shared_ptr<Album> store = albumOf(album == QLatin1String("two discs") ? TwoDiscs : TwoInterludes);
        const TrackPairing::Result result = TrackPairing::pair(tracks, *store);

        // Each track starts as left over, so those that no pair mentions keep their "-".
        QStringList outcome(tracks.size(), QStringLiteral("-"));
        QSet<qsizetype> songs;
        for (const TrackPairing::Pair &pair : result.pairs) {
            const Track &song = *store->tracks().at(pair.albumTrack);
            outcome[pair.libraryTrack] = QStringLiteral("%1/%2 %3").arg(song.discNumber()).arg(song.trackNumber())
                                             .arg(pair.reason == Reason::Numbers ? QStringLiteral("n") : QStringLiteral("e"));
            QVERIFY2(!songs.contains(pair.albumTrack), "one library track per song");
            songs.insert(pair.albumTrack);
            // Both bounds are exclusive: even full agreement never counts as certainty.
            QVERIFY(pair.confidence > 0.0 && pair.confidence < 1.0);
        }
        QCOMPARE(outcome, expected);
        // The leftover indices are read off the "-" entries in ascending order, so the result has
        // to list them in that order too.
        QList<qsizetype> unpaired;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            if (expected[i] == QLatin1String("-"))
                unpaired.append(i);
        }
        QCOMPARE(result.unpaired, unpaired);
    }

    void evidenceAndConfidence()
    {
        const std::shared_ptr<Album> store = albumOf(TwoDiscs);
        // The four tracks differ in what speaks for them: everything, title and length, numbers
        // only, and a title with number 5, which continues past the four songs of disc 1 to 2/1.
        const TrackPairing::Result result = TrackPairing::pair(
            {track("Low Tide", 1, 2, 241), track("Undertow", 0, 0, 277), track({}, 2, 2, 0, {}), track("Salt Wind", 1, 5)}, *store);
        QCOMPARE(result.pairs.size(), 4);
        using Kind = TrackPairing::EvidenceKind;
        QCOMPARE(result.pairs[0].evidence, Kind::Title | Kind::Duration | Kind::Numbers | Kind::Artist);
        QCOMPARE(result.pairs[1].evidence, Kind::Title | Kind::Duration | Kind::Artist);
        // A single enumerator is not yet a flags value; wrapping it gives both sides of the
        // comparison the same type.
        QCOMPARE(result.pairs[2].evidence, TrackPairing::Evidence(Kind::Numbers));
        QCOMPARE(result.pairs[3].evidence, Kind::Title | Kind::ContinuousNumbering | Kind::Artist);
        // Everything agreeing is the surest; numbers alone are just enough.
        for (qsizetype i : {1, 2, 3})
            QVERIFY(result.pairs[0].confidence > result.pairs[i].confidence);
        QVERIFY(result.pairs[1].confidence > 0.8 && result.pairs[3].confidence > 0.8);
        QCOMPARE(result.pairs[2].confidence, 0.5);
    }

    void titleFromTheFileName()
    {
        const std::shared_ptr<Album> store = albumOf(TwoDiscs);
        LibraryTrackDescription named;
        // Neither name nor numbers are set, so the title has to come out of the file name, behind
        // the "2-03" prefix.
        named.location = QStringLiteral("The Lanterns/Harbour Lights/2-03 Undertow.mp3");
        named.duration = 276;
        LibraryTrackDescription anonymous;
        // A file name that is no title takes no evidence away from the numbers.
        anonymous.location = QStringLiteral("Unknown/Track 04.mp3");
        anonymous.discNumber = 1;
        anonymous.trackNumber = 4;
        const TrackPairing::Result result = TrackPairing::pair({named, anonymous}, *store);
        QCOMPARE(result.pairs.size(), 2);
        QCOMPARE(result.pairs[0].albumTrack, 6);
        // Index 3 is song 1/4, reached by the numbers alone.
        QCOMPARE(result.pairs[1].albumTrack, 3);
    }

    void leftTracksSayWhy_data()
    {
        QTest::addColumn<QString>("album");
        QTest::addColumn<Tracks>("tracks");
        //! Per track left: the reason, the song it names ("disc/track") or "-", and for a length its difference.
        QTest::addColumn<QStringList>("left");
        QTest::newRow("no such title") << "two discs" << Tracks{track("Seagull Song", 0, 0, 100)} << QStringList{"no such title -"};
        // The title names 1/2 with 241 seconds, and 300 is 59 more, which outweighs the matching
        // title.
        QTest::newRow("the title's song is far longer")
            << "two discs" << Tracks{track("Low Tide", 0, 0, 300)} << QStringList{"length differs 1/2 59"};
        QTest::newRow("a second copy: the song is taken")
            << "two discs" << Tracks{track("Undertow", 2, 3, 276), track("Undertow", 0, 0, 275)} << QStringList{"song taken 2/3"};
        // Song 1/2 goes to the track with title and length, not to the one with nothing but
        // numbers, although those numbers are right.
        QTest::newRow("numbers whose song another track fits better")
            << "two discs" << Tracks{track("Low Tide", 0, 0, 241), track({}, 1, 2, 0)} << QStringList{"song taken 1/2"};
        // Both Interludes fit equally well; the one reported is the first in the album, 1/2 and
        // not 1/4.
        QTest::newRow("two songs alike, no numbers")
            << "two interludes" << Tracks{track("Interlude", 0, 0, 60)} << QStringList{"ambiguous 1/2"};
        QTest::newRow("nothing to go by") << "two discs" << Tracks{track({}, 0, 0, 0, {})} << QStringList{"nothing -"};
    }
    void leftTracksSayWhy()
    {
        QFETCH(QString, album);
        QFETCH(Tracks, tracks);
        QFETCH(QStringList, left);
        const std::shared_ptr<Album> store = albumOf(album == QLatin1String("two discs") ? TwoDiscs : TwoInterludes);
        const TrackPairing::Result result = TrackPairing::pair(tracks, *store);
        // Each unpaired track needs exactly one reason, so the two lists have to be of equal
        // length.
        QCOMPARE(result.left.size(), result.unpaired.size());
        QStringList outcome;
        for (const TrackPairing::Left &why : result.left) {
            using Why = TrackPairing::LeftReason;
            static const QHash<Why, QString> names{{Why::NoSuchTitle, "no such title"}, {Why::LengthDiffers, "length differs"},
                                                   {Why::SongTaken, "song taken"}, {Why::Ambiguous, "ambiguous"},
                                                   {Why::NothingToGoBy, "nothing"}};
            // A reason absent from the table would yield an empty text and so fail the comparison
            // instead of passing unnoticed.
            QString text = names.value(why.reason) + QLatin1Char(' ');
            // A negative index means that the track names no song.
            if (why.albumTrack < 0) {
                text += QLatin1Char('-');
            } else {
                const Track &song = *store->tracks().at(why.albumTrack);
                text += QStringLiteral("%1/%2").arg(song.discNumber()).arg(song.trackNumber());
            }
            // The difference is written for this reason alone, rounded to whole seconds so that
            // the expected text stays exact.
            if (why.reason == Why::LengthDiffers)
                text += QLatin1Char(' ') + QString::number(qRound(why.lengthDifference));
            outcome.append(text);
        }
        QCOMPARE(outcome, left);
    }

    // A track with full tags must end up unpaired, and the pairing must cope with an album that
    // has no songs to compare.
    void emptyAlbumPairsNothing()
    {
        const std::shared_ptr<Album> store = albumOf({});
        const TrackPairing::Result result = TrackPairing::pair({track("Low Tide", 1, 2, 241)}, *store);
        QVERIFY(result.pairs.isEmpty());
        QCOMPARE(result.unpaired, QList<qsizetype>{0});
    }
};

QTEST_GUILESS_MAIN(tst_Pairing)
#include "tst_pairing.moc"
