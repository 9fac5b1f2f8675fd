#include "StoreStandIn.h"
#include "catalogue/Album.h"
#include "catalogue/Artwork.h"
#include "catalogue/Track.h"
#include "PreferencesFixture.h"
#include "platform/UrlSession.h"
#include "store/iTunesAPI.h"

#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

namespace {

//! The client's view of one request: what the session delivered and, when
//! a body came, what the parser made of it.
struct Outcome {
    std::optional<QByteArray> body;
    ErrorPtr error;
    iTunesAPI::ParseResult parsed;

    //! The transport's error, else the parser's.
    ErrorPtr failure() const { return error ? error : parsed.error; }
    QString failureText() const
    {
        const ErrorPtr failed = failure();
        return failed ? QStringLiteral("%1 %2").arg(failed->domain()).arg(failed->code()) : QStringLiteral("none");
    }
};

Outcome send(const QUrl &url, const UrlSession::Configuration &configuration = {})
{
    UrlSession session(configuration);
    Outcome outcome;
    bool done = false;
    const auto task = session.dataTask(url, [&](const std::optional<QByteArray> &body, const ErrorPtr &error) {
        outcome.body = body;
        outcome.error = error;
        if (body)
            outcome.parsed = iTunesAPI::parseAPIData(*body);
        done = true;
    });
    task->resume();
    if (!QTest::qWaitFor([&] { return done; }, 30000))
        qFatal("no completion for %s", url.toEncoded().constData());
    return outcome;
}

QString storeErrorText(iTunesAPI::Error error)
{
    return QStringLiteral("Sorrelby.iTunesAPI.Error %1").arg(int(error));
}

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
        m_preferences.emplace();
        m_preferences->preferences().setStoreHost(m_standIn.host());
        m_preferences->preferences().setStoreTrustedCertificates(m_standIn.certificatePath());
    }
    void cleanup()
    {
        QVERIFY(m_standIn.control(QStringLiteral("clear=all")));
        m_preferences.reset();
    }

    void searchOverTrustedTLS()
    {
        const std::optional<QUrl> url = iTunesAPI::searchURLForTerm(QStringLiteral("harbour lights"));
        QVERIFY(url);
        QCOMPARE(url->scheme(), QStringLiteral("https"));
        const Outcome outcome = send(*url);
        QCOMPARE(outcome.failureText(), QStringLiteral("none"));
        QCOMPARE(outcome.parsed.albums.size(), 1);
        const Album &album = *outcome.parsed.albums[0];
        QCOMPARE(album.id(), 1101u);
        QCOMPARE(album.name(), QStringLiteral("Harbour Lights"));
        QCOMPARE(album.artistName(), QStringLiteral("The Lanterns"));
        QVERIFY(album.tracks().isEmpty());
        QCOMPARE(album.artwork()->url100().scheme(), QStringLiteral("https"));
    }

    void lookupOverHTTP()
    {
        const QUrl url = iTunesAPI::lookupURLForId(1102);
        QCOMPARE(url.scheme(), QStringLiteral("http"));
        const Outcome outcome = send(url);
        QCOMPARE(outcome.failureText(), QStringLiteral("none"));
        QCOMPARE(outcome.parsed.albums.size(), 1);
        const Album &album = *outcome.parsed.albums[0];
        QCOMPARE(album.name(), QStringLiteral("Quiet Hours"));
        QStringList order;
        for (const std::shared_ptr<Track> &track : album.tracks())
            order << QStringLiteral("%1.%2").arg(track->discNumber()).arg(track->trackNumber());
        QCOMPARE(order, (QStringList{"1.1", "1.2", "1.3", "1.4", "1.5", "2.1", "2.2", "2.3", "2.4"}));
    }

    void englishNamesWhenAsked()
    {
        m_preferences->preferences().setUseEnglishTags(true);
        const Outcome outcome = send(iTunesAPI::lookupURLForId(1111));
        QCOMPARE(outcome.failureText(), QStringLiteral("none"));
        QCOMPARE(outcome.parsed.albums.value(0)->name(), QStringLiteral("City at Dawn"));
    }

    void unknownAlbumGivesNoAlbum()
    {
        const Outcome outcome = send(iTunesAPI::lookupURLForId(999999999));
        QCOMPARE(outcome.failureText(), QStringLiteral("none"));
        QVERIFY(outcome.parsed.albums.isEmpty());
    }

    void untrustedCertificateFails()
    {
        // A second stand-in has a certificate of its own, which nobody trusts.
        StoreStandIn stranger;
        QVERIFY(stranger.start());
        m_preferences->preferences().setStoreHost(stranger.host());
        m_preferences->preferences().setStoreTrustedCertificates(QString());
        const Outcome outcome = send(*iTunesAPI::searchURLForTerm(QStringLiteral("harbour")));
        QCOMPARE(outcome.failureText(), QStringLiteral("NSURLErrorDomain %1").arg(URLErrorCode::ServerCertificateUntrusted));
        QCOMPARE(outcome.body, std::nullopt);
        // Plain HTTP to the same server is unaffected.
        QCOMPARE(send(iTunesAPI::lookupURLForId(1101)).failureText(), QStringLiteral("none"));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected");
        QTest::newRow("time-out") << "/lookup=delay:5000" << QStringLiteral("NSURLErrorDomain %1").arg(URLErrorCode::TimedOut);
        QTest::newRow("closed") << "/lookup=close" << QStringLiteral("NSURLErrorDomain %1").arg(URLErrorCode::NetworkConnectionLost);
        QTest::newRow("truncated") << "/lookup=truncate" << QStringLiteral("NSURLErrorDomain %1").arg(URLErrorCode::NetworkConnectionLost);
        QTest::newRow("not JSON") << "/lookup=non-json" << QStringLiteral("NSCocoaErrorDomain %1").arg(CocoaErrorCode::PropertyListReadCorrupt);
        QTest::newRow("server error") << "/lookup=error:500" << storeErrorText(iTunesAPI::Error::UnknownError);
        QTest::newRow("huge") << "/lookup=huge:64M" << QStringLiteral("NSURLErrorDomain %1").arg(URLErrorCode::DataLengthExceedsMaximum);
    }
    void failures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        QVERIFY(m_standIn.control(QStringLiteral("fault=") + fault));
        const Outcome outcome = send(iTunesAPI::lookupURLForId(1101), {std::chrono::milliseconds(500), 1024 * 1024});
        QCOMPARE(outcome.failureText(), expected);
    }

    void hugeBodyIsNotKept()
    {
        QVERIFY(m_standIn.control(QStringLiteral("fault=/search=huge:1G")));
        const long before = peakMemoryKiB();
        const Outcome outcome = send(*iTunesAPI::searchURLForTerm(QStringLiteral("harbour")));
        QCOMPARE(outcome.failureText(), QStringLiteral("NSURLErrorDomain %1").arg(URLErrorCode::DataLengthExceedsMaximum));
        // The session's default limit is 32 MiB; a body kept whole would need a gigabyte.
        QVERIFY2(peakMemoryKiB() - before < 128 * 1024, qPrintable(QString::number(peakMemoryKiB() - before)));
    }

    void refusedConnection()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        m_preferences->preferences().setStoreHost(QStringLiteral("127.0.0.1:%1").arg(closed.serverPort()));
        closed.close();
        QCOMPARE(send(iTunesAPI::lookupURLForId(1101)).failureText(), QStringLiteral("NSURLErrorDomain %1").arg(URLErrorCode::CannotConnectToHost));
    }

    void storeErrorAnswers_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("country") << QUrl() << storeErrorText(iTunesAPI::Error::InvalidCountryCode);
        QTest::newRow("language") << QUrl(QStringLiteral("http://%1/search?term=harbour&media=music&entity=album&country=US&lang=nonsense!").arg(m_standIn.host()))
                                  << storeErrorText(iTunesAPI::Error::InvalidLanguageCode);
    }
    void storeErrorAnswers()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, expected);
        if (url.isEmpty()) {
            m_preferences->preferences().setITunesStore(QStringLiteral("XX1"));
            url = iTunesAPI::lookupURLForId(1101);
        }
        const Outcome outcome = send(url);
        // The error status is not a transport failure: the body says what went wrong.
        QVERIFY(!outcome.error);
        QCOMPARE(outcome.failureText(), expected);
    }

    void coverOfALookedUpAlbum()
    {
        const Outcome outcome = send(iTunesAPI::lookupURLForId(1108));
        QCOMPARE(outcome.failureText(), QStringLiteral("none"));
        const std::shared_ptr<Album> album = outcome.parsed.albums.value(0);
        QVERIFY(album);
        QVERIFY(album->name().contains('/'));
        QTemporaryDir folder;
        m_preferences->preferences().setArtworkTarget(QUrl::fromLocalFile(folder.path()));
        QCOMPARE(album->saveArtworkFile(), nullptr);
        QImageReader reader(folder.filePath(Artwork::fileNameForName(album->name())));
        QCOMPARE(reader.format(), QByteArray("tiff"));
        QCOMPARE(reader.size(), QSize(1500, 1500));
    }

    void storeQuery()
    {
        QProcess query;
        query.start(QStringLiteral(SORRELBY_PROGRAM_STORE_QUERY),
                    {"--host", m_standIn.host(), "--trust", m_standIn.certificatePath(), "--limit", "2", "search", "greatest", "hits"});
        QVERIFY(query.waitForFinished(30000));
        QCOMPARE(query.exitCode(), 0);
        const QList<QByteArray> lines = query.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        for (const QByteArray &line : lines) {
            const QJsonObject album = QJsonDocument::fromJson(line).object();
            QCOMPARE(album.value("name").toString(), QStringLiteral("Greatest Hits"));
            QVERIFY(album.value("artwork").toObject().value("url100").toString().startsWith(QStringLiteral("https://")));
        }

        query.start(QStringLiteral(SORRELBY_PROGRAM_STORE_QUERY), {"--host", m_standIn.host(), "lookup", "1101"});
        QVERIFY(query.waitForFinished(30000));
        QCOMPARE(query.exitCode(), 0);
        const QJsonObject album = QJsonDocument::fromJson(query.readAllStandardOutput()).object();
        QCOMPARE(album.value("id").toInteger(), 1101);
        QCOMPARE(album.value("tracks").toArray().size(), 12);
        QCOMPARE(album.value("tracks").toArray().first().toObject().value("trackNumber").toInt(), 1);

        // Without the certificate the search fails, and says why.
        query.start(QStringLiteral(SORRELBY_PROGRAM_STORE_QUERY), {"--host", m_standIn.host(), "search", "harbour"});
        QVERIFY(query.waitForFinished(30000));
        QCOMPARE(query.exitCode(), 1);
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
        QTest::newRow("numbers, evidence and none, in input order")
            << "lookup-two-discs.json"
            << QByteArray("night ferry\tMira Sol\t\t\t306\r\nLow Tide\t\t1\t2\nmystery\t\t3\t9\t100\n\nFirst Light\t\t\t\t198.4\n")
            << 0 << QByteArray("2\t1\n1\t2\n-\n1\t1\n");
        QTest::newRow("columns missing at the end are empty") << "lookup-two-discs.json" << QByteArray("x\t\t1\t1") << 0 << QByteArray("1\t1\n");
        QTest::newRow("no tracks") << "lookup-two-discs.json" << QByteArray() << 0 << QByteArray();
        QTest::newRow("a number that is none")
            << "lookup-two-discs.json" << QByteArray("a\t\t1\t2\nb\t\tone\t2\n") << 1 << QByteArray("store-query: ");
        QTest::newRow("a negative duration") << "lookup-two-discs.json" << QByteArray("a\t\t1\t2\t-3\n") << 1 << QByteArray("store-query: ");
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
            QVERIFY2(error.startsWith(output) && error.endsWith('\n'), error.constData());
        }
    }

private:
    StoreStandIn m_standIn;
    std::optional<PreferencesFixture> m_preferences;
};

QTEST_GUILESS_MAIN(tst_StoreService)
#include "tst_storeservice.moc"
