/*
 * Checks how LibraryTrack maps property names to four-character codes and turns reads and writes
 * into requests on a scripting connection. Before each test function init() makes a new
 * FakeScriptingConnection that holds track 7, and the tests build LibraryTrack objects on it by
 * id. Results are judged by the returned value and often also by the fake's log and its count of
 * round trips. Both build up during a test, so the order of calls within one matters.
 */
#include <QStandardPaths>
#include <QTest>

#include "FakeScriptingConnection.h"
#include "catalogue/TrackTag.h"
#include "library/LibraryTrack.h"

class tst_LibraryTrack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the tests, and keeps QStandardPaths away from the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();

    void propertyCode_data();
    void propertyCode();
    void everyTagHasACode();

    void readsOneAndSeveralProperties();
    void writesTextsNumbersAndNone();
    void refusedAndUnansweredWrites();
    void artworks();
    void equalAndHashedByIdentity();

private:
    // Replaced in init(), so refused codes, log entries and a stopped state never reach the next
    // test.
    std::shared_ptr<FakeScriptingConnection> m_library;
};

void tst_LibraryTrack::init()
{
    m_library = std::make_shared<FakeScriptingConnection>();
    // Track 7 is the only one added, so id 8 is used below for a track the library lacks. It has
    // no genre, and it starts with two artworks.
    m_library->addTrack(7, {{"pnam", "Help!"}, {"pYr ", 1965}, {"pTrN", 1}}, 2);
}

void tst_LibraryTrack::propertyCode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::newRow("name") << "name" << "pnam";
    QTest::newRow("album") << "album" << "pAlb";
    QTest::newRow("albumArtist") << "albumArtist" << "pAlA";
    QTest::newRow("sortAlbum") << "sortAlbum" << "pSAl";
    QTest::newRow("sortAlbumArtist") << "sortAlbumArtist" << "pSAA";
    QTest::newRow("year keeps its trailing space") << "year" << "pYr ";
    QTest::newRow("discCount") << "discCount" << "pDsC";
    QTest::newRow("names are case-sensitive") << "Album" << "";
    QTest::newRow("not a track property") << "artworks" << "";
}

void tst_LibraryTrack::propertyCode()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QCOMPARE(LibraryTrack::propertyCode(name), code);
}

void tst_LibraryTrack::everyTagHasACode()
{
    // A set drops duplicates, so its final size equals TrackTags::Count only if no two tags share
    // a code.
    QSet<QString> codes;
    for (TrackTag tag : TrackTags::allTags()) {
        const QString code = LibraryTrack::propertyCode(TrackTags::rawValue(tag));
        QCOMPARE(code.size(), 4);
        codes.insert(code);
    }
    QCOMPARE(codes.size(), TrackTags::Count);
}

void tst_LibraryTrack::readsOneAndSeveralProperties()
{
    const LibraryTrack track(m_library, nullptr, 7);
    // Five names cost one round trip. The repeated "name" gives one entry, while "genre", which
    // the track lacks, and the unknown "bogus" are left out of the map.
    const QVariantMap values = track.values({"name", "year", "genre", "bogus", "name"});
    QCOMPARE(m_library->roundTrips(), 1);
    QCOMPARE(values, (QVariantMap{{"name", "Help!"}, {"year", 1965}}));

    const LibraryTrack gone(m_library, nullptr, 8);
    QVERIFY(gone.values({"name"}).isEmpty());
    // Without a library state nothing is known, and nothing is asked.
    QVERIFY(!track.knownValues());
}

void tst_LibraryTrack::writesTextsNumbersAndNone()
{
    using R = LibraryTrack::WriteResult;
    const LibraryTrack track(m_library, nullptr, 7);
    QCOMPARE(track.setValue("name", QString("Yesterday")), R::Written);
    // A null QString is still a text: it is sent as Set with nothing after "pCmt=". The invalid
    // QVariant given for the year below becomes Unset instead.
    QCOMPARE(track.setValue("comment", QString()), R::Written);
    QCOMPARE(track.setValue("trackNumber", qint64(13)), R::Written);
    QCOMPARE(track.setValue("year", QVariant()), R::Written);
    QCOMPARE(m_library->log(), (QStringList{"Set track/7 pnam=Yesterday", "Set track/7 pCmt=",
                                            "Set track/7 pTrN=13", "Unset track/7 pYr "}));
    QCOMPARE(track.values({"name"}).value("name"), QVariant("Yesterday"));
    QVERIFY(!m_library->hasProperty(7, "pYr "));

    // Also starts the round trips afresh: the count of 1 below leaves out the four writes and the
    // read above.
    m_library->clearLog();
    m_library->refuseWrites("pGen");
    // One request for the track; what is refused comes back by name, the rest is written.
    const LibraryWriteResult result =
        track.beginSetValues({{"genre", QString("Rock")}, {"Genre", QString("Rock")}, {"album", QString("Help!")}})();
    QVERIFY(result.answered);
    QCOMPARE(result.refused.keys(), (QStringList{"Genre", "genre"}));
    QCOMPARE(m_library->log(), QStringList{"Set track/7 pAlb=Help!"});
    QCOMPARE(m_library->roundTrips(), 1);
    // An empty map counts as written and sends nothing, so the count stays at 1.
    QVERIFY(track.beginSetValues({})().isWritten());
    QCOMPARE(m_library->roundTrips(), 1);
}

void tst_LibraryTrack::refusedAndUnansweredWrites()
{
    using R = LibraryTrack::WriteResult;
    m_library->refuseWrites("pGen");
    const LibraryTrack track(m_library, nullptr, 7);
    // Three ways to be refused follow: a code the library rejects, a name without a code, and a
    // track that is not there.
    QCOMPARE(track.setValue("genre", QString("Rock")), R::Refused);
    QCOMPARE(track.setValue("Genre", QString("Rock")), R::Refused);
    QCOMPARE(LibraryTrack(m_library, nullptr, 8).setValue("name", QString("x")), R::Refused);
    m_library->setRunning(false);
    // NoAnswer is kept apart from Refused, so a caller can tell a stopped library from a rejected
    // value.
    QCOMPARE(track.setValue("name", QString("x")), R::NoAnswer);
    QCOMPARE(track.removeAllArtworks(), R::NoAnswer);
    QVERIFY(m_library->log().isEmpty());
    // A library that does not answer is sent nothing.
    const LibraryWriteResult unanswered = track.beginSetValues({{"name", QString("x")}})();
    QVERIFY(!unanswered.answered);
    QVERIFY(m_library->log().isEmpty());
}

void tst_LibraryTrack::artworks()
{
    const LibraryTrack track(m_library, nullptr, 7);
    QCOMPARE(track.artworkCount(), 2);
    QCOMPARE(track.removeAllArtworks(), LibraryTrack::WriteResult::Written);
    QCOMPARE(track.artworkCount(), 0);
    // Two artworks go with a single request on the track's list, not one request each.
    QCOMPARE(m_library->log(), QStringList{"Delete track/7/cArt"});
    QVERIFY(!LibraryTrack(m_library, nullptr, 8).artworkCount());
}

void tst_LibraryTrack::equalAndHashedByIdentity()
{
    const LibraryTrack a(m_library, nullptr, 7);
    // Same id on another connection: equality and hash must depend on the id and not on the
    // connection.
    const LibraryTrack b(std::make_shared<FakeScriptingConnection>(), nullptr, 7);
    const LibraryTrack c(m_library, nullptr, 8);
    QVERIFY(a == b);
    QVERIFY(!(a == c));
    QCOMPARE(qHash(a), qHash(b));
}

// Supplies main() with an application object that needs no display. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_LibraryTrack)
#include "tst_librarytrack.moc"
