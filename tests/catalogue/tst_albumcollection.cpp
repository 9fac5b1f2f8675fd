/*
 * Drives an AlbumCollection against a fake store client and checks what adding, removing, retrying
 * and cancelling do to lookups that finish later. Signal spies record what the collection reports,
 * and QTRY_COMPARE runs the event loop until a lookup has completed. A successful lookup puts a
 * new album object in the old one's position, while a failed one keeps the old object and stores
 * an error for it. The tests therefore have to fetch the loaded album from the collection again.
 */
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/Artwork.h"
#include "FakeStoreClient.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

// Lets an answer be a column in the test data.
Q_DECLARE_METATYPE(FakeStoreClient::Answer)

namespace {
// Makes an album without tracks; the 12 is only its stated track count. Tracks that a test finds
// later must therefore have come from a lookup.
std::shared_ptr<Album> makeAlbum(quint64 id, const QString &name = QStringLiteral("Harbour Lights"))
{
    auto artwork = std::make_shared<Artwork>(QUrl(QStringLiteral("http://127.0.0.1/image/%1/60x60bb.jpg").arg(id)),
                                             QUrl(QStringLiteral("http://127.0.0.1/image/%1/100x100bb.jpg").arg(id)));
    return std::make_shared<Album>(id, name, name, QUrl(QStringLiteral("http://127.0.0.1/album/%1").arg(id)), artwork, 12,
                                   QDateTime::fromString(QStringLiteral("2005-03-01T08:00:00Z"), Qt::ISODate), QStringLiteral("Rock"),
                                   QStringLiteral("The Lanterns"));
}
}

class tst_AlbumCollection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before every test function and every data row, so answers, recorded requests and
    // completion counts don't carry over from one to the next.
    void init()
    {
        m_store = std::make_shared<FakeStoreClient>();
        // An answer is a body and an error. A body with a null error is a reply that arrived
        // normally; a test that needs another outcome replaces this one.
        m_store->setLookupAnswer(1101, {FakeStoreClient::storedAnswer(QStringLiteral("lookup-harbour-lights.json")), nullptr});
    }

    void lookupReplacesTheAlbumInPlace()
    {
        AlbumCollection collection(m_store);
        const auto first = makeAlbum(1102, QStringLiteral("Quiet Hours"));
        // Passing false adds the album without looking it up. The spies are created afterwards, so
        // they count only what the second album causes.
        collection.addAlbum(first, false);
        QSignalSpy added(&collection, &AlbumCollection::albumAdded);
        QSignalSpy started(&collection, &AlbumCollection::albumStartedLoading);
        QSignalSpy finished(&collection, &AlbumCollection::albumFinishedLoading);

        const auto album = makeAlbum(1101);
        collection.addAlbum(album);
        QCOMPARE(added.size(), 1);
        // The signal's second argument is the position, here 1 because another album comes first.
        QCOMPARE(added.at(0).at(1).value<qsizetype>(), 1);
        QCOMPARE(started.size(), 1);
        // The event loop has not run yet, so the loading state must be set within addAlbum()
        // itself.
        QVERIFY(collection.isAlbumLoading(album));
        QCOMPARE(collection.errorForAlbum(album), nullptr);

        QTRY_COMPARE(finished.size(), 1);
        const auto loaded = collection.at(1);
        // The loaded album is another object, so whoever held the old pointer has to take the new
        // one from the signal or from the position.
        QVERIFY(loaded != album);
        QCOMPARE(finished.at(0).at(0).value<std::shared_ptr<Album>>(), loaded);
        QCOMPARE(finished.at(0).at(1).value<qsizetype>(), 1);
        QCOMPARE(loaded->id(), quint64(1101));
        QCOMPARE(loaded->tracks().size(), 12);
        for (int i = 0; i < 12; ++i)
            QCOMPARE(loaded->tracks().at(i)->trackNumber(), i + 1);
        // Neither the replaced object nor its successor may still count as loading.
        QVERIFY(!collection.isAlbumLoading(album));
        QVERIFY(!collection.isAlbumLoading(loaded));
        QCOMPARE(collection.errorForAlbum(loaded), nullptr);
        QCOMPARE(collection.at(0), first);
    }

    // An album counts as already present when it is the same object. Adding it again neither
    // inserts it nor starts a second lookup.
    void addingTwice()
    {
        AlbumCollection collection(m_store);
        QSignalSpy added(&collection, &AlbumCollection::albumAdded);
        QSignalSpy started(&collection, &AlbumCollection::albumStartedLoading);
        const auto album = makeAlbum(1101);
        collection.addAlbum(album);
        collection.addAlbum(album);
        QCOMPARE(collection.size(), 1);
        QCOMPARE(added.size(), 1);
        QCOMPARE(started.size(), 1);

        // Another object with the same id is another album.
        collection.addAlbum(makeAlbum(1101));
        QCOMPARE(collection.size(), 2);
        QCOMPARE(started.size(), 2);
    }

    void timeOutKeepsTheAlbumWithItsError()
    {
        // No body at all, only an error, as when the request never got a reply.
        m_store->setLookupAnswer(1101, {std::nullopt, Error::make(ErrorDomain::URL, URLErrorCode::TimedOut, QStringLiteral("The request timed out."))});
        AlbumCollection collection(m_store);
        QSignalSpy finished(&collection, &AlbumCollection::albumFinishedLoading);
        const auto album = makeAlbum(1101);
        collection.addAlbum(album);
        QTRY_COMPARE(finished.size(), 1);
        // After a failure the same object stays in place, so the error can be asked for, and the
        // lookup repeated, with the pointer the caller already has.
        QCOMPARE(collection.at(0), album);
        QVERIFY(!collection.isAlbumLoading(album));
        QVERIFY(collection.errorForAlbum(album));
        QCOMPARE(collection.errorForAlbum(album)->domain(), ErrorDomain::URL);
        QCOMPARE(collection.errorForAlbum(album)->code(), URLErrorCode::TimedOut);

        // Trying again loads again, and succeeds once the store answers.
        m_store->setLookupAnswer(1101, {FakeStoreClient::storedAnswer(QStringLiteral("lookup-harbour-lights.json")), nullptr});
        // A new attempt clears the old error at once, not only when it succeeds.
        collection.beginLoadingTracksForAlbum(album);
        QVERIFY(collection.isAlbumLoading(album));
        QCOMPARE(collection.errorForAlbum(album), nullptr);
        // The spy still holds the failed attempt's signal, so the second attempt makes it 2.
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(collection.at(0)->tracks().size(), 12);
    }

    void removingWhileLoadingCancels()
    {
        AlbumCollection collection(m_store);
        QSignalSpy finished(&collection, &AlbumCollection::albumFinishedLoading);
        QSignalSpy removed(&collection, &AlbumCollection::albumRemoved);
        const auto album = makeAlbum(1101);
        collection.addAlbum(album);
        collection.removeAlbum(album);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(1).value<qsizetype>(), 0);
        // Removal leaves no state behind, not even an error, unlike an explicit cancel, which
        // records UserCancelled.
        QVERIFY(!collection.isAlbumLoading(album));
        QCOMPARE(collection.errorForAlbum(album), nullptr);
        // The cancelled lookup's completion has come and changed nothing.
        QTRY_COMPARE(m_store->completions(), 1);
        // Means something only after the wait above: before the completion arrived, the count
        // would be 0 in any case.
        QCOMPARE(finished.size(), 0);
        QVERIFY(collection.isEmpty());

        // An album that is not there is ignored.
        collection.removeAlbum(album);
        QCOMPARE(removed.size(), 1);
    }

    void removingAnEarlierAlbumShiftsThePosition()
    {
        AlbumCollection collection(m_store);
        const auto before = makeAlbum(1102, QStringLiteral("Quiet Hours"));
        collection.addAlbum(before, false);
        const auto album = makeAlbum(1101);
        collection.addAlbum(album);
        QSignalSpy finished(&collection, &AlbumCollection::albumFinishedLoading);
        // The lookup began while the album was at position 1 and ends with it at 0. The position
        // must be found when the answer arrives; one remembered from the start would be wrong by
        // then.
        collection.removeAlbumAtIndex(0);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(1).value<qsizetype>(), 0);
        QCOMPARE(collection.at(0)->id(), quint64(1101));
        QCOMPARE(collection.at(0)->tracks().size(), 12);
    }

    void supersededLookupIsIgnored()
    {
        // Holds the answers back until release(), so that two lookups for the same album are under
        // way together.
        m_store->setHeld(true);
        AlbumCollection collection(m_store);
        QSignalSpy finished(&collection, &AlbumCollection::albumFinishedLoading);
        const auto album = makeAlbum(1101);
        collection.addAlbum(album);
        collection.beginLoadingTracksForAlbum(album);
        // Both answer now, the superseded one first.
        m_store->release();
        QTRY_COMPARE(finished.size(), 1);
        // Both lookups did reach the store, so the single finished signal means that one answer
        // was dropped, not that a request was never made.
        QCOMPARE(m_store->requests(), QStringList(2, QStringLiteral("lookup 1101")));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(collection.at(0)->tracks().size(), 12);
    }

    void cancellingKeepsAUserCancelledError()
    {
        AlbumCollection collection(m_store);
        const auto album = makeAlbum(1101);
        collection.addAlbum(album, false);
        // Nothing is being loaded here, yet cancelling still records the error.
        collection.cancelLoadingTracksForAlbum(album);
        QVERIFY(collection.errorForAlbum(album));
        QCOMPARE(collection.errorForAlbum(album)->domain(), ErrorDomain::Cocoa);
        QCOMPARE(collection.errorForAlbum(album)->code(), CocoaErrorCode::UserCancelled);

        // Cancelling a running lookup: its late completion does not overwrite the error.
        QSignalSpy finished(&collection, &AlbumCollection::albumFinishedLoading);
        // Starting again clears the error from the first cancel, so the one checked at the end
        // comes from the second.
        collection.beginLoadingTracksForAlbum(album);
        collection.cancelLoadingTracksForAlbum(album);
        // A cancelled lookup still reports its completion; waiting for it makes sure that it had
        // its chance to change something.
        QTRY_COMPARE(m_store->completions(), 1);
        QCOMPARE(finished.size(), 0);
        QCOMPARE(collection.errorForAlbum(album)->code(), CocoaErrorCode::UserCancelled);
    }

    void unusableAnswers_data()
    {
        QTest::addColumn<FakeStoreClient::Answer>("answer");
        QTest::addColumn<quint64>("id");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<qint64>("code");
        const FakeStoreClient::Answer noAlbum{QByteArray(R"({"resultCount":0,"results":[]})"), nullptr};
        const FakeStoreClient::Answer anotherAlbum{FakeStoreClient::storedAnswer(QStringLiteral("lookup-harbour-lights.json")), nullptr};
        // Has both a body and an error. The body is not JSON, so the expected 503 also shows that
        // the error is looked at before the body is parsed.
        const FakeStoreClient::Answer serverError{QByteArray("Service Unavailable"),
                                                  Error::make(ErrorDomain::HTTP, 503, QStringLiteral("The server answered with the error 503."))};
        // The request itself succeeded here, so the error has to come from reading the body.
        const FakeStoreClient::Answer notJson{QByteArray("<html>Service Unavailable</html>"), nullptr};
        const FakeStoreClient::Answer dropped{std::nullopt, Error::make(ErrorDomain::URL, URLErrorCode::NetworkConnectionLost,
                                                                        QStringLiteral("The network connection was lost."))};
        // The casts matter: a value must have exactly its column's type, and the codes come from
        // different sets. This row and the next expect the same error, because an answer without
        // the requested album is bad whether it is empty or names another one.
        QTest::newRow("no album in the answer") << noAlbum << quint64(999999) << ErrorDomain::URL << qint64(URLErrorCode::BadServerResponse);
        QTest::newRow("only another album") << anotherAlbum << quint64(999999) << ErrorDomain::URL << qint64(URLErrorCode::BadServerResponse);
        QTest::newRow("server error") << serverError << quint64(1101) << ErrorDomain::HTTP << qint64(503);
        QTest::newRow("not JSON") << notJson << quint64(1101) << ErrorDomain::Cocoa << qint64(CocoaErrorCode::PropertyListReadCorrupt);
        QTest::newRow("dropped") << dropped << quint64(1101) << ErrorDomain::URL << qint64(URLErrorCode::NetworkConnectionLost);
    }
    void unusableAnswers()
    {
        QFETCH(FakeStoreClient::Answer, answer);
        QFETCH(quint64, id);
        QFETCH(QString, domain);
        QFETCH(qint64, code);
        m_store->setLookupAnswer(id, answer);
        AlbumCollection collection(m_store);
        QSignalSpy finished(&collection, &AlbumCollection::albumFinishedLoading);
        const auto album = makeAlbum(id);
        collection.addAlbum(album);
        QTRY_COMPARE(finished.size(), 1);
        // Whatever went wrong, the album stays as it was.
        QCOMPARE(collection.at(0), album);
        const ErrorPtr error = collection.errorForAlbum(album);
        QVERIFY(error);
        QCOMPARE(error->domain(), domain);
        QCOMPARE(error->code(), code);
        QVERIFY(!error->localizedDescription().isEmpty());
        // The description should read as a message, so the technical domain name must not show up
        // in it.
        QVERIFY2(!error->localizedDescription().contains(domain), qPrintable(error->localizedDescription()));
    }

    void impostorIsNotTaken()
    {
        // The answer names album 1101 first; its songs must not land in album 1102.
        m_store->setLookupAnswer(1102, {FakeStoreClient::storedAnswer(QStringLiteral("lookup-quiet-hours-after-harbour-lights.json")), nullptr});
        AlbumCollection collection(m_store);
        QSignalSpy finished(&collection, &AlbumCollection::albumFinishedLoading);
        collection.addAlbum(makeAlbum(1102, QStringLiteral("Quiet Hours")));
        QTRY_COMPARE(finished.size(), 1);
        // Fetched only after the lookup has finished, since the album added above has been
        // replaced by then.
        const auto loaded = collection.at(0);
        QCOMPARE(collection.errorForAlbum(loaded), nullptr);
        QCOMPARE(loaded->id(), quint64(1102));
        QCOMPARE(loaded->name(), QStringLiteral("Quiet Hours"));
        QCOMPARE(loaded->tracks().size(), 9);
        // Dividing drops the last two digits of a song's id: 110203 / 100 is 1102, while a song of
        // the other album, such as 110103, would give 1101.
        for (const auto &track : loaded->tracks())
            QCOMPARE(track->id() / 100, quint64(1102));
    }

private:
    // Made anew in init(). The test keeps this pointer to change answers and read the counts while
    // a collection is using the client.
    std::shared_ptr<FakeStoreClient> m_store;
};

// A core application is enough here: it provides the event loop that the waits depend on, without
// a display.
QTEST_GUILESS_MAIN(tst_AlbumCollection)
#include "tst_albumcollection.moc"
