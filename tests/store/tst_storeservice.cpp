#include "StoreStandIn.h"
#include "catalogue/Album.h"
#include "catalogue/Artwork.h"
#include "saving/CoverFileClaims.h"
#include "saving/CoverFileSettings.h"
#include "catalogue/Track.h"
#include "PreferencesFixture.h"
#include "platform/UrlSession.h"
#include "store/CertificateTrust.h"
#include "store/StoreSettings.h"
#include "store/iTunesAnswerParser.h"
#include "store/iTunesError.h"
#include "store/iTunesRequests.h"
#include "store/iTunesStoreClient.h"

#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <sys/resource.h>

namespace {

//! The client's view of one request: what the session delivered and what
//! the program's checks make of it (a lookup's or a search's).
struct Outcome {
    std::optional<QByteArray> body;
    // What the session itself reported. It can differ from parsed.error: a 400 answer gives code
    // 400 here, while the parsed error names the store's own complaint.
    ErrorPtr error;
    StoreAnswer parsed;

    ErrorPtr failure() const { return parsed.error; }
    // Domain and code in one text, such as "Sorrelby.HTTPStatus 404", so that one comparison
    // checks both and a mismatch shows which error came instead.
    QString failureText() const
    {
        const ErrorPtr failed = failure();
        return failed ? QStringLiteral("%1 %2").arg(failed->domain()).arg(failed->code()) : QStringLiteral("none");
    }
};

// Makes one request in a session of its own and returns when its completion has run. The wait
// keeps the event loop turning, so the completion can arrive on this thread.
Outcome send(const QUrl &url, const UrlSession::Configuration &configuration = {})
{
    UrlSession session(iTunesAPI::sessionConfiguration(configuration));
    Outcome outcome;
    bool done = false;
    // The completion writes to locals of send() by reference. They outlive it because send()
    // returns only once done is set; a time-out ends the process through qFatal instead of
    // returning.
    const auto task = session.dataTask(url, [&](const std::optional<QByteArray> &body, const ErrorPtr &error) {
        outcome.body = body;
        outcome.error = error;
        // What was asked for is read back from the URL: a lookup with id=1102 is checked for album
        // 1102, any other path is checked as a search against its limit. A test that needs another
        // limit than the URL's can't use send().
        const QUrlQuery query(url);
        outcome.parsed = url.path() == QLatin1String("/lookup")
            ? iTunesAPI::lookupAnswer(body, error, query.queryItemValue(QStringLiteral("id")).toULongLong())
            : iTunesAPI::searchAnswer(body, error, query.queryItemValue(QStringLiteral("limit")).toLongLong());
        done = true;
    });
    task->resume();
    if (!QTest::qWaitFor([&] { return done; }, 30000))
        qFatal("no completion for %s", url.toEncoded().constData());
    return outcome;
}

// Gives the form of Outcome::failureText(), so the two can be compared directly.
QString storeErrorText(iTunesAPI::Error error)
{
    return QStringLiteral("Sorrelby.iTunesAPI.Error %1").arg(int(error));
}

// ru_maxrss is a high-water mark, in KiB on Linux, and doesn't fall when memory is freed. A
// difference of two readings therefore shows growth past the earlier peak, however briefly it
// lasted.
long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}

class tst_StoreService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_standIn.start());
    }
    void init()
    {
        // Runs before each data row as well as each plain test, so a setting changed by one row
        // doesn't reach the next.
        m_preferences.emplace();
        m_preferences->preferences().setStoreHost(m_standIn.host());
        m_preferences->preferences().setStoreTrustedCertificates(m_standIn.certificatePath());
        iTunesAPI::trustStoreCertificates(m_standIn.certificatePath());
    }
    void cleanup()
    {
        // Also runs after a failed test. A fault left in place, such as a delay on lookups, would
        // otherwise answer the next test's requests.
        QVERIFY(m_standIn.control(QStringLiteral("clear=all")));
        // Destroying the fixture puts the previous shared Preferences back.
        m_preferences.reset();
    }

    void searchOverTrustedTLS()
    {
        const std::optional<QUrl> url = iTunesAPI::searchURLForTerm(QStringLiteral("harbour lights"), settings());
        QVERIFY(url);
        QCOMPARE(url->scheme(), QStringLiteral("https"));
        const Outcome outcome = send(*url);
        QCOMPARE(outcome.failureText(), QStringLiteral("none"));
        QCOMPARE(outcome.parsed.albums.size(), 1);
        const Album &album = *outcome.parsed.albums[0];
        QCOMPARE(album.id(), 1101u);
        QCOMPARE(album.name(), QStringLiteral("Harbour Lights"));
        QCOMPARE(album.artistName(), QStringLiteral("The Lanterns"));
        // A search yields albums without their tracks; a lookup brings those, as the next test
        // shows.
        QVERIFY(album.tracks().isEmpty());
        QCOMPARE(album.artwork()->url100().scheme(), QStringLiteral("https"));
    }

    void lookupOverTrustedTLS()
    {
        const QUrl url = iTunesAPI::lookupURLForId(1102, settings());
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        const Outcome outcome = send(url);
        QCOMPARE(outcome.failureText(), QStringLiteral("none"));
        QCOMPARE(outcome.parsed.albums.size(), 1);
        const Album &album = *outcome.parsed.albums[0];
        QCOMPARE(album.name(), QStringLiteral("Quiet Hours"));
        // Disc and track go into one text, so the comparison covers the order too: all of disc 1
        // comes before disc 2, and 2.1 follows 1.5.
        QStringList order;
        for (const std::shared_ptr<Track> &track : album.tracks())
            order << QStringLiteral("%1.%2").arg(track->discNumber()).arg(track->trackNumber());
        QCOMPARE(order, (QStringList{"1.1", "1.2", "1.3", "1.4", "1.5", "2.1", "2.2", "2.3", "2.4"}));
    }

    // The client the window uses: one session, settings read at each request, one completion each.
    void clientSearchesAndLooksUp()
    {
        iTunesStoreClient client(std::make_unique<UrlSession>(), [this] { return settings(); });
        QList<StoreAnswer> answers;
        const auto keep = [&answers](const StoreAnswer &answer) { answers.append(answer); };
        const std::shared_ptr<StoreClient::Task> search = client.search(QStringLiteral("harbour lights"), keep);
        QVERIFY(search);
        // Waits for the state and then counts the answers without waiting again: a task that reads
        // Completed must already have delivered its answer.
        QTRY_COMPARE(search->state(), StoreClient::Task::State::Completed);
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers[0].error, nullptr);
        QCOMPARE(answers[0].albums.size(), 1);
        QCOMPARE(answers[0].albums[0]->id(), 1101u);

        // A changed setting holds for the next request.
        m_preferences->preferences().setITunesStore(QStringLiteral("XX1"));
        // The returned task is dropped here, and the request must still run to its completion.
        client.lookup(1102, keep);
        QTRY_COMPARE(answers.size(), 2);
        QCOMPARE(iTunesAPI::storeError(answers[1].error), iTunesAPI::Error::InvalidCountryCode);
        m_preferences->preferences().setITunesStore(QStringLiteral("US"));
        client.lookup(1102, keep);
        QTRY_COMPARE(answers.size(), 3);
        QCOMPARE(answers[2].error, nullptr);
        QCOMPARE(answers[2].albums[0]->tracks().size(), 9);

        // A term that makes no request gets no task and no completion.
        QCOMPARE(client.search(QString(), keep), nullptr);

        // Cancelled: one completion, with the cancellation error.
        QVERIFY(m_standIn.control(QStringLiteral("fault=/lookup=delay:2000")));
        // The delay set above keeps the answer from arriving before the cancel.
        const std::shared_ptr<StoreClient::Task> lookup = client.lookup(1101, keep);
        lookup->cancel();
        // cancel() must not call the completion from within itself: the count is still 3 here, and
        // the fourth answer comes through the event loop.
        QCOMPARE(answers.size(), 3);
        QTRY_COMPARE(answers.size(), 4);
        QCOMPARE(answers[3].error->domain(), ErrorDomain::URL);
        QCOMPARE(answers[3].error->code(), URLErrorCode::Cancelled);
        // Cancelling a finished task must leave its state as it was.
        lookup->cancel();
        QCOMPARE(lookup->state(), StoreClient::Task::State::Completed);
    }

    void englishNamesWhenAsked()
    {
        // Has to come before settings() on the next line, which takes the values as they are at
        // that moment.
        m_preferences->preferences().setUseEnglishTags(true);
        const Outcome outcome = send(iTunesAPI::lookupURLForId(1111, settings()));
        QCOMPARE(outcome.failureText(), QStringLiteral("none"));
        QCOMPARE(outcome.parsed.albums.value(0)->name(), QStringLiteral("City at Dawn"));
    }

    void lookupGivesTheAlbumAskedForOrFails_data()
    {
        // An empty fault sets none, and an empty expected name means that the lookup must fail.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<quint64>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown album") << QString() << quint64(999999999) << QString();
        // 1101 sorts before 1102, and was taken for it.
        QTest::newRow("impostor first") << "/lookup=impostor:1101" << quint64(1102) << "Quiet Hours";
        // The answer holds album 1101 alone, which isn't the one asked for, so the result must be
        // the same as for an unknown album.
        QTest::newRow("only an impostor") << "/lookup=impostor:1101" << quint64(999999999) << QString();
    }
    void lookupGivesTheAlbumAskedForOrFails()
    {
        QFETCH(QString, fault);
        QFETCH(quint64, id);
        QFETCH(QString, expected);
        if (!fault.isEmpty())
            QVERIFY(m_standIn.control(QStringLiteral("fault=") + fault));
        const Outcome outcome = send(iTunesAPI::lookupURLForId(id, settings()));
        if (expected.isEmpty()) {
            QVERIFY(outcome.failure());
            QCOMPARE(outcome.failure()->localizedDescription(), QStringLiteral("The store's answer holds no album."));
        } else {
            QCOMPARE(outcome.failureText(), QStringLiteral("none"));
            QCOMPARE(outcome.parsed.albums.size(), 1);
            QCOMPARE(outcome.parsed.albums[0]->id(), id);
            QCOMPARE(outcome.parsed.albums[0]->name(), expected);
            // Nine is the track count of album 1102. Album 1101 has twelve, so tracks mixed in
            // from the impostor would show here.
            QCOMPARE(outcome.parsed.albums[0]->tracks().size(), 9);
        }
    }

    void searchKeepsTheNumberAskedFor()
    {
        // An answer larger than asked for: the stand-in is told 200, the program asked for 2.
        const QUrl url(QStringLiteral("https://%1/search?term=the&media=music&entity=album&limit=200&country=US").arg(m_standIn.host()));
        // send() would take the limit of 200 from the URL, so the session is used directly and
        // searchAnswer() is given 2.
        UrlSession session(iTunesAPI::sessionConfiguration());
        std::optional<StoreAnswer> result;
        session.dataTask(url, [&](const std::optional<QByteArray> &body, const ErrorPtr &error) { result = iTunesAPI::searchAnswer(body, error, 2); })->resume();
        QTRY_VERIFY(result);
        QVERIFY(!result->error);
        QCOMPARE(result->albums.size(), 2);
    }

    void untrustedCertificateFails()
    {
        // A second stand-in has a certificate of its own, which nobody trusts.
        StoreStandIn stranger;
        QVERIFY(stranger.start());
        m_preferences->preferences().setStoreHost(stranger.host());
        m_preferences->preferences().setStoreTrustedCertificates(QString());
        const Outcome outcome = send(*iTunesAPI::searchURLForTerm(QStringLiteral("harbour"), settings()));
        QCOMPARE(outcome.failureText(), QStringLiteral("NSURLErrorDomain %1").arg(URLErrorCode::ServerCertificateUntrusted));
        // A refused certificate gives no body at all, which is different from an empty one.
        QCOMPARE(outcome.body, std::nullopt);
        // Lookups are refused alike: nobody on the way can answer them.
        QCOMPARE(send(iTunesAPI::lookupURLForId(1101, settings())).failureText(), QStringLiteral("NSURLErrorDomain %1").arg(URLErrorCode::ServerCertificateUntrusted));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected");
        // The expected errors depend on the tight limits in failures(): this delay must outlast
        // its time-out, and the huge body below must exceed its size limit.
        QTest::newRow("time-out") << "/lookup=delay:5000" << QStringLiteral("NSURLErrorDomain %1").arg(URLErrorCode::TimedOut);
        QTest::newRow("closed") << "/lookup=close" << QStringLiteral("NSURLErrorDomain %1").arg(URLErrorCode::NetworkConnectionLost);
        QTest::newRow("truncated") << "/lookup=truncate" << QStringLiteral("NSURLErrorDomain %1").arg(URLErrorCode::NetworkConnectionLost);
        QTest::newRow("not JSON") << "/lookup=non-json" << QStringLiteral("NSCocoaErrorDomain %1").arg(CocoaErrorCode::PropertyListReadCorrupt);
        QTest::newRow("huge") << "/lookup=huge:64M" << QStringLiteral("NSURLErrorDomain %1").arg(URLErrorCode::DataLengthExceedsMaximum);
        // An HTTP status that means failure has a domain of its own, with the status as its code.
        QTest::newRow("server error") << "/lookup=error:500" << "Sorrelby.HTTPStatus 500";
        QTest::newRow("not found") << "/lookup=error:404" << "Sorrelby.HTTPStatus 404";
        QTest::newRow("unavailable") << "/lookup=error:503" << "Sorrelby.HTTPStatus 503";
    }
    void failures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        QVERIFY(m_standIn.control(QStringLiteral("fault=") + fault));
        // Half a second of time-out and a body limit of 1 MiB, in place of the defaults: the
        // time-out row ends quickly and the 64M body goes far past the limit.
        const Outcome outcome = send(iTunesAPI::lookupURLForId(1101, settings()), {std::chrono::milliseconds(500), 1024 * 1024});
        QCOMPARE(outcome.failureText(), expected);
        // In words: never the generic "(domain error code.)".
        QVERIFY2(!outcome.failure()->localizedDescription().contains(QStringLiteral(" error ") + QString::number(outcome.failure()->code()) + '.'),
                 qPrintable(outcome.failure()->localizedDescription()));
    }

    void limitedRequests_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("retryGiven");
        QTest::newRow("429 with Retry-After") << "error:429,retry-after:120" << true;
        QTest::newRow("403 without") << "error:403" << false;
    }
    void limitedRequests()
    {
        QFETCH(QString, fault);
        QFETCH(bool, retryGiven);
        // The fault travels as a query value, so its colons and commas are escaped:
        // "error:429,retry-after:120" becomes "error%3A429%2Cretry-after%3A120".
        QVERIFY(m_standIn.control(QStringLiteral("fault=/search=") + QUrl::toPercentEncoding(fault)));
        const Outcome outcome = send(*iTunesAPI::searchURLForTerm(QStringLiteral("harbour"), settings()));
        QVERIFY(outcome.failure());
        QCOMPARE(outcome.failure()->localizedDescription(), QStringLiteral("The store is limiting requests and did not answer this one."));
        // Without the key, value() gives an invalid QVariant, which turns into an invalid date.
        // That is how the row without Retry-After compares equal to false.
        const QDateTime retry = outcome.failure()->userInfo().value(ErrorKey::RetryAfter).toDateTime();
        QCOMPARE(retry.isValid(), retryGiven);
        if (retryGiven) {
            // The retry time was worked out when the answer came, so the distance has shrunk a
            // little since: 118 seconds left is 2 off and passes, 110 or less fails.
            QVERIFY(qAbs(QDateTime::currentDateTimeUtc().secsTo(retry) - 120) < 10);
            QVERIFY(outcome.failure()->localizedRecoverySuggestion().startsWith(QStringLiteral("Please try again at ")));
        } else {
            QCOMPARE(outcome.failure()->localizedRecoverySuggestion(), QStringLiteral("Please wait a minute and try again."));
        }
    }

    void hugeBodyIsNotKept()
    {
        QVERIFY(m_standIn.control(QStringLiteral("fault=/search=huge:1G")));
        // Read before the request, as the peak can only rise. The bound below, 128 * 1024 KiB, is
        // 128 MiB: four times the session's limit and an eighth of the body.
        const long before = peakMemoryKiB();
        const Outcome outcome = send(*iTunesAPI::searchURLForTerm(QStringLiteral("harbour"), settings()));
        QCOMPARE(outcome.failureText(), QStringLiteral("NSURLErrorDomain %1").arg(URLErrorCode::DataLengthExceedsMaximum));
        // The session's default limit is 32 MiB; a body kept whole would need a gigabyte.
        QVERIFY2(peakMemoryKiB() - before < 128 * 1024, qPrintable(QString::number(peakMemoryKiB() - before)));
    }

    void refusedConnection()
    {
        // Listening without naming a port lets the system pick a free one. The port must be read
        // before close(), after which serverPort() gives 0; then nothing listens there and the
        // connection is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        m_preferences->preferences().setStoreHost(QStringLiteral("127.0.0.1:%1").arg(closed.serverPort()));
        closed.close();
        QCOMPARE(send(iTunesAPI::lookupURLForId(1101, settings())).failureText(), QStringLiteral("NSURLErrorDomain %1").arg(URLErrorCode::CannotConnectToHost));
    }

    void storeErrorAnswers_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("expected");
        // The URL stays empty because this data function runs before init(), when there are no
        // preferences for settings() to read. The test builds it itself.
        QTest::newRow("country") << QUrl() << storeErrorText(iTunesAPI::Error::InvalidCountryCode);
        // Written by hand to carry a lang value of the test's choosing.
        QTest::newRow("language") << QUrl(QStringLiteral("http://%1/search?term=harbour&media=music&entity=album&country=US&lang=nonsense!").arg(m_standIn.host()))
                                  << storeErrorText(iTunesAPI::Error::InvalidLanguageCode);
    }
    void storeErrorAnswers()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, expected);
        if (url.isEmpty()) {
            m_preferences->preferences().setITunesStore(QStringLiteral("XX1"));
            url = iTunesAPI::lookupURLForId(1101, settings());
        }
        // Both levels are checked below: the session's error is the plain status 400, and the
        // parsed one is the store's error read from the body.
        const Outcome outcome = send(url);
        // The body says what went wrong better than the status does.
        QCOMPARE(outcome.error->code(), 400);
        QCOMPARE(outcome.failureText(), expected);
        QVERIFY(!outcome.failure()->localizedDescription().contains(QStringLiteral("Sorrelby.iTunesAPI.Error")));
    }

    void coverOfALookedUpAlbum()
    {
        const Outcome outcome = send(iTunesAPI::lookupURLForId(1108, settings()));
        QCOMPARE(outcome.failureText(), QStringLiteral("none"));
        // value(0) gives a null pointer on an empty list, which the next check catches.
        const std::shared_ptr<Album> album = outcome.parsed.albums.value(0);
        QVERIFY(album);
        QVERIFY(album->name().contains('/'));
        QTemporaryDir folder;
        // Must be set before CoverFileSettings::of() reads the preferences below.
        m_preferences->preferences().setArtworkTarget(QUrl::fromLocalFile(folder.path()));
        CoverFileClaims claims;
        QCOMPARE(CoverFileSettings::of(m_preferences->preferences()).saveCover(*album, claims), nullptr);
        // Looks under the name that fileNameForName() makes from the album's. If no file was saved
        // there, the format is empty and the next check fails.
        QImageReader reader(folder.filePath(Artwork::fileNameForName(album->name())));
        QCOMPARE(reader.format(), QByteArray("tiff"));
        QCOMPARE(reader.size(), QSize(1500, 1500));
    }

    void storeQuery()
    {
        QProcess query;
        // The shared Preferences live in the test's process, so the program gets host and
        // certificate on its command line.
        query.start(QStringLiteral(SORRELBY_PROGRAM_STORE_QUERY),
                    {"--host", m_standIn.host(), "--trust", m_standIn.certificatePath(), "--limit", "2", "search", "greatest", "hits"});
        QVERIFY(query.waitForFinished(30000));
        QCOMPARE(query.exitCode(), 0);
        // A search prints one JSON object per line. Without trimmed(), the newline at the end
        // would add an empty third entry to the list.
        const QList<QByteArray> lines = query.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        for (const QByteArray &line : lines) {
            const QJsonObject album = QJsonDocument::fromJson(line).object();
            QCOMPARE(album.value("name").toString(), QStringLiteral("Greatest Hits"));
            QVERIFY(album.value("artwork").toObject().value("url100").toString().startsWith(QStringLiteral("https://")));
        }

        // The same QProcess can start again because the wait above has seen the first run end.
        query.start(QStringLiteral(SORRELBY_PROGRAM_STORE_QUERY), {"--host", m_standIn.host(), "--trust", m_standIn.certificatePath(), "lookup", "1101"});
        QVERIFY(query.waitForFinished(30000));
        QCOMPARE(query.exitCode(), 0);
        const QJsonObject album = QJsonDocument::fromJson(query.readAllStandardOutput()).object();
        QCOMPARE(album.value("id").toInteger(), 1101);
        QCOMPARE(album.value("tracks").toArray().size(), 12);
        QCOMPARE(album.value("tracks").toArray().first().toObject().value("trackNumber").toInt(), 1);

        // The same checks as the program's: an answer without the album asked for fails.
        QVERIFY(m_standIn.control(QStringLiteral("fault=/lookup=impostor:1101")));
        query.start(QStringLiteral(SORRELBY_PROGRAM_STORE_QUERY), {"--host", m_standIn.host(), "--trust", m_standIn.certificatePath(), "lookup", "999999"});
        QVERIFY(query.waitForFinished(30000));
        QCOMPARE(query.exitCode(), 1);
        // On failure nothing goes to standard output, not even the album that did arrive, so a
        // caller can't take it for a result.
        QCOMPARE(query.readAllStandardOutput(), QByteArray());
        QVERIFY(query.readAllStandardError().contains("The store's answer holds no album."));

        // Without the certificate the search fails, and says why.
        query.start(QStringLiteral(SORRELBY_PROGRAM_STORE_QUERY), {"--host", m_standIn.host(), "search", "harbour"});
        QVERIFY(query.waitForFinished(30000));
        QCOMPARE(query.exitCode(), 1);
        // The program prints domain and code in the order of failureText(); -1202 is the code for
        // an untrusted server certificate.
        QVERIFY(query.readAllStandardError().startsWith("NSURLErrorDomain -1202 "));
    }

    // The songs of lookup-two-discs.json: 1/1 "First Light" 198 s, 1/2 "Low
    // Tide" 241 s, 2/1 "Night Ferry (feat. Mira Sol)" 305 s.
    void storeQueryPairs_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("tracks");
        QTest::addColumn<int>("exitCode");
        // Standard output, or the start of standard error on a failure.
        QTest::addColumn<QByteArray>("output");
        // Tabs part title, artist, disc, track and seconds. "night ferry" has no numbers but finds
        // 2/1 by title, featured artist and 306 against 305 seconds; "mystery" asks for 3/9, which
        // doesn't exist, and gives "-". The blank line gives no output, and a line may end in CR
        // LF.
        QTest::newRow("numbers, evidence and none, in input order")
            << "lookup-two-discs.json"
            << QByteArray("night ferry\tMira Sol\t\t\t306\r\nLow Tide\t\t1\t2\nmystery\t\t3\t9\t100\n\nFirst Light\t\t\t\t198.4\n")
            << 0 << QByteArray("2\t1\n1\t2\n-\n1\t1\n");
        // The title "x" matches no song, so the numbers alone settle the pair. The last line needs
        // no newline.
        QTest::newRow("columns missing at the end are empty") << "lookup-two-discs.json" << QByteArray("x\t\t1\t1") << 0 << QByteArray("1\t1\n");
        QTest::newRow("no tracks") << "lookup-two-discs.json" << QByteArray() << 0 << QByteArray();
        // The first line is valid, yet the bad second one fails the whole run: storeQueryPairs()
        // expects no output at all on failure.
        QTest::newRow("a number that is none")
            << "lookup-two-discs.json" << QByteArray("a\t\t1\t2\nb\t\tone\t2\n") << 1 << QByteArray("store-query: ");
        QTest::newRow("a negative duration") << "lookup-two-discs.json" << QByteArray("a\t\t1\t2\t-3\n") << 1 << QByteArray("store-query: ");
        // Six columns, one more than the five that a line may have.
        QTest::newRow("too many columns") << "lookup-two-discs.json" << QByteArray("a\tb\t1\t2\t3\t4\n") << 1 << QByteArray("store-query: ");
        QTest::newRow("an answer without songs") << "search-three-albums.json" << QByteArray("a\t\t1\t2\n") << 1 << QByteArray("store-query: ");
        QTest::newRow("an answer that is a store error")
            << "country-error-with-results.json" << QByteArray("a\t\t1\t2\n") << 1 << QByteArray("Sorrelby.iTunesAPI.Error 0 ");
    }
    void storeQueryPairs()
    {
        QFETCH(QString, answer);
        QFETCH(QByteArray, tracks);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, output);
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("tracks.tsv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(tracks);
        // Closing writes out the buffered bytes, so the program finds the whole file when it
        // starts.
        file.close();
        QProcess query;
        query.start(QStringLiteral(SORRELBY_PROGRAM_STORE_QUERY),
                    {"pair", QStringLiteral(SORRELBY_TEST_DATA_DIR "/answers/") + answer, file.fileName()});
        QVERIFY(query.waitForFinished(30000));
        QCOMPARE(query.exitCode(), exitCode);
        if (exitCode == 0) {
            QCOMPARE(query.readAllStandardOutput(), output);
        } else {
            QVERIFY(query.readAllStandardOutput().isEmpty());
            const QByteArray error = query.readAllStandardError();
            // The start of the message is compared, not its full wording, but it must end with a
            // newline.
            QVERIFY2(error.startsWith(output) && error.endsWith('\n'), error.constData());
        }
    }

private:
    // Shared by all tests of the run, so faults set on it outlast a test until cleanup() clears
    // them.
    StoreStandIn m_standIn;
    //! The request settings as the preferences hold them now.
    StoreSettings settings() { return StoreSettings::of(m_preferences->preferences()); }

    // Holds a value from init() to cleanup(). settings() dereferences it without a check, so data
    // functions must not call it.
    std::optional<PreferencesFixture> m_preferences;
};

QTEST_GUILESS_MAIN(tst_StoreService)
#include "tst_storeservice.moc"
