/*
 * Checks how well library tracks fit an album found by a search, first from the search result
 * alone and then from the album's songs. Tracks are written as short text lines that tracksOf()
 * turns into descriptions, and resultOf() builds the search result to judge them against. Each fit
 * carries two counts: the tracks that could be judged and, among them, those that fit. The later
 * tests compare several fits: best() gives the index of a sole leader or -1, and toTellApart()
 * gives the indexes of leaders that tie.
 */
#include "catalogue/Album.h"
#include "catalogue/SearchResult.h"
#include "catalogue/Track.h"
#include "pairing/LibraryTrackDescription.h"
#include "pairing/SearchResultFit.h"

#include <QStandardPaths>
#include <QTest>

namespace {

//! Library tracks written "album|artist|album artist|track number|year", an empty field unknown.
QList<LibraryTrackDescription> tracksOf(const QStringList &lines)
{
    QList<LibraryTrackDescription> tracks;
    for (const QString &line : lines) {
        // Empty parts are kept by split(), so the position of a field holds even when those before
        // it are blank: "|The Lanterns||3" gives "", "The Lanterns", "" and "3".
        const QStringList fields = line.split(u'|');
        LibraryTrackDescription track;
        // QList::value() gives an empty string for an index past the end, so a line may stop
        // early. "|||3" has no fifth field, and its year stays unknown.
        auto text = [&fields](int index) { return fields.value(index).isEmpty() ? std::nullopt : std::optional<QString>(fields.value(index)); };
        track.album = text(0);
        track.artist = text(1);
        track.albumArtist = text(2);
        // toInt() gives 0 for an empty field, so a missing number leaves the optional unset
        // instead of storing 0.
        if (const int number = fields.value(3).toInt(); number > 0)
            track.trackNumber = number;
        if (const int year = fields.value(4).toInt(); year > 0)
            track.year = year;
        tracks.append(track);
    }
    return tracks;
}

SearchResult resultOf(const QString &name, const QString &artist, int trackCount)
{
    // The release date is the same for each result, so the rows differ in name, artist and track
    // count, and a year in a track line is measured against 2005.
    const Album album(1301, name, name, QUrl(), nullptr, trackCount, QDateTime(QDate(2005, 3, 1), QTime(8, 0), Qt::UTC),
                      QStringLiteral("Rock"), artist);
    return SearchResult(album);
}

}

class tst_SearchResultFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void fit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<int>("trackCount");
        QTest::addColumn<QStringList>("tracks");
        // A track counts as judged when it has a name to compare, even if it then does not fit;
        // "fitting" counts those that agree.
        QTest::addColumn<int>("judged");
        QTest::addColumn<int>("fitting");

        const QString lights = QStringLiteral("Harbour Lights");
        const QString lanterns = QStringLiteral("The Lanterns");
        // Numbers 1 and 12 are the two ends of what an album of 12 tracks allows.
        QTest::newRow("every track fits") << lights << lanterns << 12
                                          << QStringList{"Harbour Lights|The Lanterns||1", "Harbour Lights|The Lanterns||12"} << 2 << 2;
        // The second track spells its accents as a plain letter followed by a combining mark,
        // while the result has the single composed characters. Both forms must compare equal, as
        // must the unaccented capitals of the first track. The third adds a guest to the artist's
        // name, which does not count against it.
        QTest::newRow("names in other case, accents and suffixes")
            << u"Caf\u00e9 Cr\u00e8me"_qs << u"\u00c9lodie Marchand"_qs << 7
            << QStringList{"CAFE CREME|elodie marchand||", u"Cafe\u0301 Cre\u0300me (Deluxe Edition)|\u00c9lodie Marchand||"_qs,
                           "Cafe Creme [Remastered]|Elodie Marchand feat. Kai Tanaka||"}
            << 3 << 3;
        // "Harbor" lacks one letter of "Harbour" and "Lantern" one of "Lanterns"; both slips in
        // the same track are still forgiven.
        QTest::newRow("a letter amiss") << lights << lanterns << 12 << QStringList{"Harbor Lights|The Lantern||"} << 1 << 1;
        QTest::newRow("another album of the artist") << lights << lanterns << 12
                                                     << QStringList{"Copper Skies|The Lanterns||", "Harbour Lights|The Lanterns||"} << 2 << 1;
        // "Vol. 2" must not be dropped the way "(Deluxe Edition)" is, since it names a different
        // album.
        QTest::newRow("a volume apart is another album")
            << "Greatest Hits" << "Dana Ferro" << 8 << QStringList{"Greatest Hits Vol. 2|Dana Ferro||"} << 1 << 0;
        QTest::newRow("the same name by another artist")
            << "Greatest Hits" << "Dana Ferro" << 8 << QStringList{"Greatest Hits|Juniper Vale||", "Greatest Hits|Dana Ferro||"} << 2 << 1;
        QTest::newRow("an artist named among others")
            << "Blue Notes" << "Mira Sol" << 6 << QStringList{"Blue Notes|Mira Sol & Dana Ferro||", "Blue Notes|Lanterns||"} << 2 << 1;
        // The text "Mira Solo Band" begins with "Mira Sol", so a plain search for the substring
        // would wrongly accept it; the name has to end where a word ends.
        QTest::newRow("a part of a word is no artist") << "Blue Notes" << "Mira Sol" << 6 << QStringList{"Blue Notes|Mira Solo Band||"} << 1 << 0;
        // The artist tag disagrees here, but the album artist agrees, and that is enough.
        QTest::newRow("the album artist tag names it") << lights << lanterns << 12 << QStringList{"Harbour Lights|Mira Sol|The Lanterns|"} << 1 << 1;
        // With "Various Artists" the track's own artist is not held against it. The third track
        // drops out by its album name, which leaves 2 of 3.
        QTest::newRow("a compilation's songs are by anyone")
            << "Summer Mixtape Vol. 1" << "Various Artists" << 8
            << QStringList{"Summer Mixtape Vol. 1|Dana Ferro||", "Summer Mixtape Vol. 1|Mira Sol|Various Artists|", "Quiet Hours|Mira Sol||"}
            << 3 << 2;
        QTest::newRow("a track number beyond the count")
            << lights << lanterns << 12 << QStringList{"Harbour Lights|The Lanterns||12", "Harbour Lights|The Lanterns||13"} << 2 << 1;
        // Each of the two tracks would fit by itself, but the album has one song, so the fitting
        // count is capped at 1 while both stay judged.
        QTest::newRow("no more than the album holds")
            << "Single Moment" << "Dana Ferro" << 1 << QStringList{"Single Moment|Dana Ferro||", "Single Moment|Dana Ferro||"} << 2 << 1;
        // A count of 0 means the size is unknown: it neither rules out track number 40 nor caps
        // the fitting count at 0.
        QTest::newRow("an album without a count holds any") << lights << lanterns << 0 << QStringList{"Harbour Lights|The Lanterns||40"} << 1 << 1;
        // One known name that agrees is enough; an unknown one does not count against it.
        QTest::newRow("only the album known") << lights << lanterns << 12 << QStringList{"Harbour Lights|||", "Quiet Hours|||"} << 2 << 1;
        // The number 3 is within 12 for both tracks, so the artist alone decides between them.
        QTest::newRow("only the artist known") << lights << lanterns << 12 << QStringList{"|The Lanterns||3", "|Mira Sol||3"} << 2 << 1;
        // A track number without an album or artist is not enough to judge by, so these tracks are
        // left out of both counts.
        QTest::newRow("tracks without names say nothing") << lights << lanterns << 12 << QStringList{"|||3", "|||"} << 0 << 0;
        QTest::newRow("no tracks") << lights << lanterns << 12 << QStringList{} << 0 << 0;
        // Released in 2005: a reissue's year is another album's.
        QTest::newRow("a year apart still fits, further not")
            << lights << lanterns << 12 << QStringList{"|The Lanterns||1|2006", "|The Lanterns||2|2011", "|The Lanterns||3|"} << 3 << 2;
    }

    void fit()
    {
        QFETCH(QString, name);
        QFETCH(QString, artist);
        QFETCH(int, trackCount);
        QFETCH(QStringList, tracks);
        QFETCH(int, judged);
        QFETCH(int, fitting);
        const SearchResultFit fit = SearchResultFit::of(tracksOf(tracks), resultOf(name, artist, trackCount));
        // The table holds int while the fit counts in qsizetype, and QCOMPARE needs the same type
        // on both sides.
        QCOMPARE(fit.judged, qsizetype(judged));
        QCOMPARE(fit.fitting, qsizetype(fitting));
    }

    void songsTellApartWhatTheAnswerCannot()
    {
        // Two albums of one artist with three songs each; the tracks have the artist and numbers, and the titles of one.
        const QDateTime released(QDate(2005, 3, 1), QTime(8, 0), Qt::UTC);
        auto albumOf = [&released](quint64 id, const QString &name, const QStringList &songs) {
            auto album = std::make_shared<Album>(id, name, name, QUrl(), nullptr, 3, released, QStringLiteral("Rock"), QStringLiteral("The Lanterns"));
            for (int i = 0; i < songs.size(); ++i) {
                // Ids are built from the album's id to keep them distinct across both albums: 1104
                // gives 110400 to 110402, and 1103 gives 110300 to 110302. Track numbers start at
                // 1, hence i + 1.
                album->addTrack(std::make_shared<Track>(id * 100 + quint64(i), songs.at(i), songs.at(i), QStringLiteral("The Lanterns"),
                                                        released, i + 1, 3, 1, 1, QStringLiteral("Rock"), 200'000));
            }
            return album;
        };
        const auto tidewater = albumOf(1104, QStringLiteral("Tidewater"), {"Breakwater", "Undertow", "Sea Glass"});
        const auto skies = albumOf(1103, QStringLiteral("Copper Skies"), {"Signal Fires", "Rooftops", "Ember"});
        QList<LibraryTrackDescription> tracks = tracksOf({"|The Lanterns||1", "|The Lanterns||2", "|The Lanterns||3"});
        // Titles are in album order, so they agree with track numbers 1 to 3. The lower case and
        // the "(Remastered)" suffix show that song titles are compared loosely too.
        const QStringList titles{"breakwater", "Undertow (Remastered)", "Sea Glass"};
        for (int i = 0; i < tracks.size(); ++i)
            tracks[i].name = titles.at(i);

        // The answer cannot tell them apart, and says so.
        const QList answerFits{SearchResultFit::of(tracks, SearchResult(*tidewater)), SearchResultFit::of(tracks, SearchResult(*skies))};
        QCOMPARE(answerFits.at(0).fitting, answerFits.at(1).fitting);
        // A tie has no best result; -1 tells the caller to look closer, and toTellApart() names
        // the results worth that look.
        QCOMPARE(SearchResultFit::best(answerFits), -1);
        QCOMPARE(SearchResultFit::toTellApart(answerFits), (QList<qsizetype>{0, 1}));
        // The songs can: numbers alone fit any album of three songs, titles only one.
        const QList songFits{SearchResultFit::ofSongs(tracks, *tidewater), SearchResultFit::ofSongs(tracks, *skies)};
        QCOMPARE(songFits.at(0).fitting, qsizetype(3));
        QCOMPARE(songFits.at(1).fitting, qsizetype(0));
        // The tracks were judged against the second album and refused, which is different from
        // having nothing to judge by: judged stays 3 with 0 fitting.
        QCOMPARE(songFits.at(1).judged, qsizetype(3));
        QCOMPARE(SearchResultFit::best(songFits), 0);
        QVERIFY(SearchResultFit::toTellApart(songFits).isEmpty());
    }

    void bestAndAlike_data()
    {
        QTest::addColumn<QList<int>>("fitting");
        QTest::addColumn<int>("best");
        QTest::addColumn<QList<int>>("alike");
        QTest::newRow("one ahead") << QList<int>{2, 5, 3} << 1 << QList<int>{};
        // Three results share the top count of 5, at indexes 0, 2 and 3; the one with 2 is behind
        // and not worth telling apart.
        QTest::newRow("two ahead alike") << QList<int>{5, 2, 5, 5} << -1 << QList<int>{0, 2, 3};
        // Equal counts of 0 are no tie between candidates: there is no best result and nothing to
        // tell apart.
        QTest::newRow("none fits") << QList<int>{0, 0} << -1 << QList<int>{};
        QTest::newRow("no results") << QList<int>{} << -1 << QList<int>{};
    }
    void bestAndAlike()
    {
        QFETCH(QList<int>, fitting);
        QFETCH(int, best);
        QFETCH(QList<int>, alike);
        // Each fit gets 5 judged tracks, so that the fitting counts from the table are the one
        // thing that differs.
        QList<SearchResultFit> fits;
        for (int count : fitting)
            fits.append({5, count});
        QCOMPARE(SearchResultFit::best(fits), qsizetype(best));
        QList<qsizetype> expected(alike.cbegin(), alike.cend());
        QCOMPARE(SearchResultFit::toTellApart(fits), expected);
    }
};

QTEST_GUILESS_MAIN(tst_SearchResultFit)
#include "tst_searchresultfit.moc"
