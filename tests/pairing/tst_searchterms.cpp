/*
 * Checks the search terms made from the tags of library tracks. cleanedAlbum() strips year,
 * edition and disc suffixes from an album name, and forTracks() picks the commonest album and
 * artist and lists terms from the narrowest to the widest. The first table row of forTracks() ties
 * the two together, since its album loses the year on the way into the terms.
 */
#include "pairing/SearchTerms.h"

#include <QTest>

Q_DECLARE_METATYPE(LibraryTrackDescription)

class tst_SearchTerms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanedAlbum_data()
    {
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("plain") << "Copper Skies" << "Copper Skies";
        QTest::newRow("year") << "copper skies (2008)" << "copper skies";
        QTest::newRow("edition") << "Copper Skies (Deluxe Edition)" << "Copper Skies";
        QTest::newRow("remastered with year") << "Tidewater [Remastered 2011]" << "Tidewater";
        QTest::newRow("disc") << "Harbour Lights Disc 1" << "Harbour Lights";
        // The number may follow "CD" directly, but "CD" has to start a word: compare "Abcd" in the
        // last row, which stays whole.
        QTest::newRow("cd without space") << "Harbour Lights CD2" << "Harbour Lights";
        QTest::newRow("dashed disc") << "Harbour Lights - Disc 2" << "Harbour Lights";
        QTest::newRow("bracketed disc") << "Harbour Lights (CD 1)" << "Harbour Lights";
        // One pass is not enough here: with "[2011]" gone, "(Deluxe Edition)" is at the end and
        // has to go as well.
        QTest::newRow("two suffixes") << "Tidewater (Deluxe Edition) [2011]" << "Tidewater";
        // A bracket at the start belongs to the name; suffixes are taken off the end.
        QTest::newRow("bracket that is the name") << "(What's the Story) Morning Glory?" << "(What's the Story) Morning Glory?";
        QTest::newRow("a number that is the name") << "1999" << "1999";
        // Stripping this would leave nothing to search for, so the name is kept as it is.
        QTest::newRow("only a suffix") << "(2008)" << "(2008)";
        QTest::newRow("a word ending in cd") << "Abcd" << "Abcd";
    }
    void cleanedAlbum()
    {
        QFETCH(QString, album);
        QFETCH(QString, cleaned);
        QCOMPARE(SearchTerms::cleanedAlbum(album), cleaned);
    }

    void forTracks_data()
    {
        QTest::addColumn<QList<LibraryTrackDescription>>("tracks");
        QTest::addColumn<QStringList>("terms");
        // An empty optional stands for a missing tag, which is what the rows pass as {}; the album
        // artist is missing unless given.
        auto track = [](std::optional<QString> album, std::optional<QString> artist, std::optional<QString> albumArtist = {}) {
            LibraryTrackDescription description;
            description.album = album;
            description.artist = artist;
            description.albumArtist = albumArtist;
            return description;
        };
        QTest::newRow("album and artist")
            << QList{track(QStringLiteral("copper skies (2008)"), QStringLiteral("Lanterns")), track(QStringLiteral("copper skies (2008)"), QStringLiteral("Lanterns"))}
            << QStringList{QStringLiteral("copper skies Lanterns"), QStringLiteral("copper skies"), QStringLiteral("Lanterns")};
        // Album and artist are counted separately: "Tidewater" wins through the first two tracks,
        // "The Lanterns" through the first and third.
        QTest::newRow("the most common of each")
            << QList{track(QStringLiteral("Tidewater"), QStringLiteral("The Lanterns")), track(QStringLiteral("Tidewater"), QStringLiteral("Mira Sol")), track(QStringLiteral("Other"), QStringLiteral("The Lanterns"))}
            << QStringList{QStringLiteral("Tidewater The Lanterns"), QStringLiteral("Tidewater"), QStringLiteral("The Lanterns")};
        // The album artist takes the artist's place altogether; "Mira Sol" appears in none of the
        // terms.
        QTest::newRow("album artist before artist")
            << QList{track(QStringLiteral("Now 12"), QStringLiteral("Mira Sol"), QStringLiteral("Various Artists"))}
            << QStringList{QStringLiteral("Now 12 Various Artists"), QStringLiteral("Now 12"), QStringLiteral("Various Artists")};
        // With one name missing, the combined term would equal the remaining name, so the list has
        // a single entry and no repeat.
        QTest::newRow("no album") << QList{track({}, QStringLiteral("The Lanterns"))} << QStringList{QStringLiteral("The Lanterns")};
        QTest::newRow("no artist") << QList{track(QStringLiteral("Tidewater"), {})} << QStringList{QStringLiteral("Tidewater")};
        // Without tags the list is empty; it does not hold an empty term.
        QTest::newRow("nothing") << QList{track({}, {})} << QStringList{};
    }
    void forTracks()
    {
        QFETCH(QList<LibraryTrackDescription>, tracks);
        QFETCH(QStringList, terms);
        QCOMPARE(SearchTerms::forTracks(tracks), terms);
    }
};

QTEST_GUILESS_MAIN(tst_SearchTerms)
#include "tst_searchterms.moc"
