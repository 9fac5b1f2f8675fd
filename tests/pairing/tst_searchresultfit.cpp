/*
 * Checks SearchResultFit::of, which weighs a list of library tracks against one search result.
 * Rows in fit_data hold an album's name, artist and track count, the tracks in a short text form,
 * and two expected numbers: how many tracks could be judged and how many of them fit. For each
 * row, fit() turns the texts into track descriptions with tracksOf, builds the result with
 * resultOf and compares both numbers. Rows share no state, so their order does not matter.
 */
#include "catalogue/Album.h"
#include "catalogue/SearchResult.h"
#include "pairing/LibraryTrackDescription.h"
#include "pairing/SearchResultFit.h"

#include <QStandardPaths>
#include <QTest>

namespace {

//! Library tracks written "album|artist|album artist|track number", an empty field unknown.
QList<LibraryTrackDescription> tracksOf(const QStringList &lines)
{
    QList<LibraryTrackDescription> tracks;
    for (const QString &line : lines) {
        // Splitting keeps empty parts, so a field's place is fixed: "|The Lanterns||3" gives "",
        // "The Lanterns", "" and "3", and the number is still field 3. A line with fewer fields
        // also works, as value() returns an empty string past the end.
        const QStringList fields = line.split(u'|');
        LibraryTrackDescription track;
        auto text = [&fields](int index) { return fields.value(index).isEmpty() ? std::nullopt : std::optional<QString>(fields.value(index)); };
        track.album = text(0);
        track.artist = text(1);
        track.albumArtist = text(2);
        // An empty or non-numeric field converts to 0, which leaves the track number unset instead
        // of storing a zero.
        if (const int number = fields.value(3).toInt(); number > 0)
            track.trackNumber = number;
        tracks.append(track);
    }
    return tracks;
}

// The id, dates and genre are the same for every row, so a difference in outcome comes from the
// name, artist, count or tracks.
SearchResult resultOf(const QString &name, const QString &artist, int trackCount)
{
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
        // A track that cannot be judged is left out of both numbers; one that is judged but does
        // not match raises this one alone.
        QTest::addColumn<int>("judged");
        QTest::addColumn<int>("fitting");

        const QString lights = QStringLiteral("Harbour Lights");
        const QString lanterns = QStringLiteral("The Lanterns");
        QTest::newRow("every track fits") << lights << lanterns << 12
                                          << QStringList{"Harbour Lights|The Lanterns||1", "Harbour Lights|The Lanterns||12"} << 2 << 2;
        QTest::newRow("names in other case, accents and suffixes")
            << u"Caf\u00e9 Cr\u00e8me"_qs << u"\u00c9lodie Marchand"_qs << 7
            << QStringList{"CAFE CREME|elodie marchand||", u"Cafe\u0301 Cre\u0300me (Deluxe Edition)|\u00c9lodie Marchand||"_qs,
                           "Cafe Creme [Remastered]|Elodie Marchand feat. Kai Tanaka||"}
            << 3 << 3;
        // Small spelling differences are tolerated in both names at once, while the next rows show
        // where tolerance has to end.
        QTest::newRow("a letter amiss") << lights << lanterns << 12 << QStringList{"Harbor Lights|The Lantern||"} << 1 << 1;
        QTest::newRow("another album of the artist") << lights << lanterns << 12
                                                     << QStringList{"Copper Skies|The Lanterns||", "Harbour Lights|The Lanterns||"} << 2 << 1;
        // Most of the letters agree here, yet the volume number must keep the two albums apart.
        QTest::newRow("a volume apart is another album")
            << "Greatest Hits" << "Dana Ferro" << 8 << QStringList{"Greatest Hits Vol. 2|Dana Ferro||"} << 1 << 0;
        QTest::newRow("the same name by another artist")
            << "Greatest Hits" << "Dana Ferro" << 8 << QStringList{"Greatest Hits|Juniper Vale||", "Greatest Hits|Dana Ferro||"} << 2 << 1;
        QTest::newRow("an artist named among others")
            << "Blue Notes" << "Mira Sol" << 6 << QStringList{"Blue Notes|Mira Sol & Dana Ferro||", "Blue Notes|Lanterns||"} << 2 << 1;
        // "Mira Solo Band" begins with the letters of "Mira Sol", so a plain substring search
        // would wrongly accept it; names have to match on whole words.
        QTest::newRow("a part of a word is no artist") << "Blue Notes" << "Mira Sol" << 6 << QStringList{"Blue Notes|Mira Solo Band||"} << 1 << 0;
        QTest::newRow("the album artist tag names it") << lights << lanterns << 12 << QStringList{"Harbour Lights|Mira Sol|The Lanterns|"} << 1 << 1;
        // With this album artist any track artist is accepted, but the album name still counts:
        // "Quiet Hours" is judged and rejected, giving 3 and 2.
        QTest::newRow("a compilation's songs are by anyone")
            << "Summer Mixtape Vol. 1" << "Various Artists" << 8
            << QStringList{"Summer Mixtape Vol. 1|Dana Ferro||", "Summer Mixtape Vol. 1|Mira Sol|Various Artists|", "Quiet Hours|Mira Sol||"}
            << 3 << 2;
        QTest::newRow("a track number beyond the count")
            << lights << lanterns << 12 << QStringList{"Harbour Lights|The Lanterns||12", "Harbour Lights|The Lanterns||13"} << 2 << 1;
        // Both tracks match by name, but the fitting number is capped at the track count of 1,
        // while both stay judged.
        QTest::newRow("no more than the album holds")
            << "Single Moment" << "Dana Ferro" << 1 << QStringList{"Single Moment|Dana Ferro||", "Single Moment|Dana Ferro||"} << 2 << 1;
        // A count of 0 means unknown, not empty, so neither the number limit nor the cap applies
        // and track 40 fits.
        QTest::newRow("an album without a count holds any") << lights << lanterns << 0 << QStringList{"Harbour Lights|The Lanterns||40"} << 1 << 1;
        // One known name that agrees is enough; an unknown one does not count against it.
        QTest::newRow("only the album known") << lights << lanterns << 12 << QStringList{"Harbour Lights|||", "Quiet Hours|||"} << 2 << 1;
        QTest::newRow("only the artist known") << lights << lanterns << 12 << QStringList{"|The Lanterns||3", "|Mira Sol||3"} << 2 << 1;
        // A track number alone is no evidence, even when it lies within the album's 12.
        QTest::newRow("tracks without names say nothing") << lights << lanterns << 12 << QStringList{"|||3", "|||"} << 0 << 0;
        QTest::newRow("no tracks") << lights << lanterns << 12 << QStringList{} << 0 << 0;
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
        // The expected columns are int, and the casts give QCOMPARE the same type on both sides.
        QCOMPARE(fit.judged, qsizetype(judged));
        QCOMPARE(fit.fitting, qsizetype(fitting));
    }
};

QTEST_GUILESS_MAIN(tst_SearchResultFit)
#include "tst_searchresultfit.moc"
