/*
 * Pairs small hand-made lists of library tracks with a two-song album and checks the exact English
 * sentences made from the result. The wording is not tested on invented results:
 * TrackPairing::pair runs first, and its result goes to PairingOutcome together with the same
 * tracks and album. The expected texts therefore depend on the pairing rules as well as on the
 * translation loaded before the first test.
 */
#include "catalogue/Album.h"
#include "catalogue/Track.h"
#include "pairing/PairingOutcome.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>
#include <QTranslator>

// QTest keeps the cells of a data table as QVariant, so the element type of the "tracks" column is
// made known to the meta-type system.
Q_DECLARE_METATYPE(LibraryTrackDescription)

namespace {

//! Two songs: "Overture" (disc 1, track 1, 200 s) and "Crossing" (track 2, 240 s).
std::shared_ptr<Album> twoSongs()
{
    const QDateTime released(QDate(2005, 3, 1), QTime(8, 0), Qt::UTC);
    auto album = std::make_shared<Album>(1201, QStringLiteral("Harbour Lights"), QStringLiteral("Harbour Lights"), QUrl(), nullptr, 2,
                                         released, QStringLiteral("Rock"), QStringLiteral("The Lanterns"));
    // Track lengths are given here in milliseconds, while track() below takes seconds: 200'000
    // here matches 200 there.
    album->addTrack(std::make_shared<Track>(120101, QStringLiteral("Overture"), QStringLiteral("Overture"), QStringLiteral("The Lanterns"),
                                            released, 1, 2, 1, 1, QStringLiteral("Rock"), 200'000));
    album->addTrack(std::make_shared<Track>(120102, QStringLiteral("Crossing"), QStringLiteral("Crossing"), QStringLiteral("The Lanterns"),
                                            released, 2, 2, 1, 1, QStringLiteral("Rock"), 240'000));
    return album;
}

//! A library track without numbers, known by its title and length.
LibraryTrackDescription track(const QString &name, double seconds)
{
    LibraryTrackDescription description;
    description.name = name;
    description.artist = QStringLiteral("The Lanterns");
    description.duration = seconds;
    return description;
}

}

// The words of a real pairing: what the status bar and a left track's row say.
class tst_PairingOutcome : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The English table gives the singular forms.
        QVERIFY(m_english.load(QStringLiteral(":/i18n/sorrelby_en.qm")));
        QCoreApplication::installTranslator(&m_english);
    }

    void summary_data()
    {
        QTest::addColumn<QList<LibraryTrackDescription>>("tracks");
        QTest::addColumn<QString>("summary");
        // A difference in case does not stop a pairing, nor does one second: 241 s against the
        // song's 240 s is within the 3 s that the last row's text names.
        QTest::newRow("every track paired") << QList{track("overture", 200), track("Crossing", 241)} << "2 tracks paired.";
        // The exact title whose length differs: refused, and told why.
        QTest::newRow("one left, by its length")
            << QList{track("Overture", 200), track("Crossing", 300)} << "1 track paired. 1 track left unsorted. It is 60 s longer than “Crossing”.";
        // "Crossing" is 60 s short of 240 s and counts under length. "Lighthouse" has exactly the
        // length of "Crossing", yet counts under title, because no song bears its name.
        QTest::newRow("several left, counted by reason")
            << QList{track("Crossing", 180), track("Anchors", 200), track("Lighthouse", 240)}
            << "0 tracks paired. 3 tracks left unsorted: 2 with a title no song has, 1 whose length differs by more than 3 s.";
    }
    void summary()
    {
        QFETCH(QList<LibraryTrackDescription>, tracks);
        QFETCH(QString, summary);
        const auto album = twoSongs();
        const TrackPairing::Result result = TrackPairing::pair(tracks, *album);
        QCOMPARE(PairingOutcome::summary(result, tracks, *album), summary);
    }

    void aLeftTrackSaysWhichAlbumAndWhy()
    {
        const auto album = twoSongs();
        const QList tracks{track("Anchors", 200)};
        const TrackPairing::Result result = TrackPairing::pair(tracks, *album);
        // Must come before first(), which needs a list that is not empty; a failed QCOMPARE leaves
        // the test function here.
        QCOMPARE(result.left.size(), 1);
        QCOMPARE(PairingOutcome::whyLeft(result.left.first(), tracks.first(), *album),
                 QStringLiteral("Not paired with “Harbour Lights”. No song of the album is called “Anchors”."));
    }

private:
    QTranslator m_english;
};

QTEST_GUILESS_MAIN(tst_PairingOutcome)
#include "tst_pairingoutcome.moc"
