/*
 * Checks a local substitute for a music store's search, lookup and cover service, over HTTP and
 * HTTPS: its answers, its deliberate faults and its command line. Most tests share one
 * StoreStandIn, started in initTestCase(), and fetch from it through get(), which waits for the
 * reply and returns it as an Answer. Tests that need their own catalogue or arguments start
 * another one or run the program as a process. Faults are set by requests through control() and
 * outlast the request that set them, so cleanup() clears them after each test.
 */
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "StoreStandIn.h"

#include <memory>

namespace {


// What a test needs of a reply once the reply itself is deleted. A failed request is returned in
// the same form, so tests can compare errors and partial bodies as well as good answers.
struct Answer
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    // Stays 0 when the connection ended before an HTTP status arrived, which the fault tests rely
    // on.
    int status = 0;
    QByteArray body;
    // The header as sent, empty when there was none. It is kept apart from the size of the body
    // because the two differ in a truncated answer.
    QByteArray contentLength;
    // Empty when the body is not a JSON object, so a lookup in it gives an undefined value and
    // does not fail by itself.
    QJsonObject json;
};

// Runs a stand-in with its own arguments and reports how it ended.
std::pair<int, QByteArray> runToExit(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(SORRELBY_PROGRAM_STORE_STANDIN), arguments);
    // The exit code means something only after the program has ended. This suits arguments that
    // the program refuses; one that went on serving would use up the ten seconds.
    process.waitForFinished(10000);
    return {process.exitCode(), process.readAllStandardError()};
}

} // namespace

class TestStoreStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void answersHaveTheServiceFieldTypes_data();
    void answersHaveTheServiceFieldTypes();
    void entryFields_data();
    void entryFields();
    void lookupListsTheAlbumThenItsSongsInCatalogueOrder();
    void searchMatchesAlbumAndArtistNames_data();
    void searchMatchesAlbumAndArtistNames();
    void invalidKeysGiveTheServiceErrors_data();
    void invalidKeysGiveTheServiceErrors();
    void covers_data();
    void covers();
    void coversDifferPerAlbum();
    void tlsNeedsTheWrittenCertificate_data();
    void tlsNeedsTheWrittenCertificate();
    void faults_data();
    void faults();
    void faultsCoverTheirPathOnly();
    void hugeBodyIsStreamedInFull_data();
    void hugeBodyIsStreamedInFull();
    void delayOutlastsAShortTimeout();
    void commandLine_data();
    void commandLine();
    void generatedCatalogueIsServed();

private:
    // Waits for the reply in an event loop and returns it whatever its outcome. A timeout of 0
    // means that the transfer itself has none; a separate limit of 20 seconds applies to the wait.
    Answer get(const QUrl &url, bool trustStandIn = true, int transferTimeoutMs = 0);
    void control(const QString &query);

    // Started in initTestCase() with default arguments. Tests must reset what they change on it,
    // which for faults is done by cleanup().
    std::unique_ptr<StoreStandIn> m_standIn;
    QNetworkAccessManager m_network;
    // Its own manager, so that connections of one trust never serve the other.
    QNetworkAccessManager m_untrustingNetwork;
};

void TestStoreStandin::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_standIn = std::make_unique<StoreStandIn>();
    // When this fails, Qt Test runs none of the test functions, so they can use m_standIn without
    // checking it.
    QVERIFY(m_standIn->start());
}

// Qt Test calls this after each table row too, and also after a failed one, so a fault set by one
// row cannot reach the next.
void TestStoreStandin::cleanup()
{
    control(QStringLiteral("clear=all"));
}

Answer TestStoreStandin::get(const QUrl &url, bool trustStandIn, int transferTimeoutMs)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMs);
    if (url.scheme() == QLatin1String("https") && trustStandIn) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(m_standIn->certificatePath());
        request.setSslConfiguration(tls);
    }
    std::unique_ptr<QNetworkReply> reply((trustStandIn ? m_network : m_untrustingNetwork).get(request));
    Answer answer;
    // Collects the body as it arrives, so that the part received before a broken connection is
    // kept. The reply is also the context object, which ends the connection when the reply is
    // deleted.
    connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] { answer.body += reply->readAll(); });
    // The QTRY macro leaves its function with a plain return, which does not compile in a function
    // that returns an Answer, so it gets a lambda of its own. After a timeout the test counts as
    // failed, but get() still goes on and returns what it has.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 20000); }();
    // Fetches what came in after the last readyRead. An aborted reply may already be closed, and
    // reading a closed device only gives a warning.
    if (reply->isOpen())
        answer.body += reply->readAll();
    answer.error = reply->error();
    // Without an HTTP response the attribute is an invalid QVariant, and toInt() turns that into
    // 0.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.contentLength = reply->rawHeader("Content-Length");
    answer.json = QJsonDocument::fromJson(answer.body).object();
    return answer;
}

void TestStoreStandin::control(const QString &query)
{
    const Answer answer = get(m_standIn->url(QStringLiteral("/_control?") + query));
    QCOMPARE(answer.status, 200);
}

void TestStoreStandin::answersHaveTheServiceFieldTypes_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("expectedCount");

    // A count of 0 stands for "more than 20", so this broad search need not change when an album
    // is added to the catalogue.
    QTest::newRow("search of albums") << "/search?term=a&media=music&entity=album&limit=200&country=US" << 0;
    // The count includes the album's own entry: 9 results are one album and 8 songs.
    QTest::newRow("lookup of a compilation") << "/lookup?id=1105&entity=song&country=US&limit=200" << 9;
    QTest::newRow("lookup of a disc 0 album") << "/lookup?id=1115&entity=song&country=US&limit=200" << 7;
    QTest::newRow("lookup in English") << "/lookup?id=1111&entity=song&country=JP&limit=200&lang=en" << 7;
}

// Every entry must carry what the client needs to build its records, with
// numbers as JSON numbers and dates in the service's one form.
void TestStoreStandin::answersHaveTheServiceFieldTypes()
{
    QFETCH(QString, query);
    QFETCH(int, expectedCount);

    const Answer answer = get(m_standIn->url(query));
    QCOMPARE(answer.status, 200);
    const QJsonArray results = answer.json.value(QLatin1String("results")).toArray();
    // The type is checked before the value because toInt() gives 0 for a number sent as text,
    // which would hide the wrong type behind a wrong count.
    QVERIFY(answer.json.value(QLatin1String("resultCount")).isDouble());
    QCOMPARE(answer.json.value(QLatin1String("resultCount")).toInt(), results.size());
    if (expectedCount)
        QCOMPARE(results.size(), expectedCount);
    else
        QVERIFY(results.size() > 20);

    const QStringList albumTexts = {"collectionName", "collectionCensoredName", "collectionViewUrl", "artistName",
                                    "primaryGenreName", "artworkUrl60", "artworkUrl100", "releaseDate"};
    const QStringList trackTexts = {"trackName", "trackCensoredName"};
    const QStringList trackNumbers = {"trackId", "trackNumber", "discNumber", "discCount"};
    // Matches "2005-03-01T08:00:00Z" but not a date alone, fractions of a second or an offset in
    // place of the Z.
    const QRegularExpression dateForm(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"));
    for (const QJsonValue &value : results) {
        const QJsonObject entry = value.toObject();
        const bool isTrack = entry.value(QLatin1String("wrapperType")) == QLatin1String("track");
        if (isTrack)
            QCOMPARE(entry.value(QLatin1String("kind")).toString(), QStringLiteral("song"));
        else
            QCOMPARE(entry.value(QLatin1String("collectionType")).toString(), QStringLiteral("Album"));
        // Catches an entry that is neither kind. Otherwise it would be handled as an album,
        // because isTrack is simply false for it.
        QVERIFY(isTrack || entry.value(QLatin1String("wrapperType")) == QLatin1String("collection"));
        // Songs must carry the album texts as well as their own, since a song entry repeats the
        // data of its album.
        for (const QString &key : albumTexts + (isTrack ? trackTexts : QStringList()))
            QVERIFY2(entry.value(key).isString() && !entry.value(key).toString().isEmpty(), qPrintable(key));
        for (const QString &key : QStringList{"collectionId", "trackCount"} + (isTrack ? trackNumbers : QStringList()))
            QVERIFY2(entry.value(key).isDouble(), qPrintable(key));
        QVERIFY(dateForm.match(entry.value(QLatin1String("releaseDate")).toString()).hasMatch());
        QVERIFY(entry.value(QLatin1String("artworkUrl60")).toString().endsWith(QLatin1String("/60x60bb.jpg")));
        QVERIFY(entry.value(QLatin1String("artworkUrl100")).toString().endsWith(QLatin1String("/100x100bb.jpg")));
        QVERIFY(QUrl(entry.value(QLatin1String("collectionViewUrl")).toString()).isValid());
    }
}

void TestStoreStandin::entryFields_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("expected"); // undefined: the key must be absent

    // The id comes last so that a row can append its number, and after it further parameters such
    // as "&lang=en".
    const QString lookup = QStringLiteral("/lookup?entity=song&country=US&limit=200&id=");
    QTest::newRow("demo album") << lookup + "1101" << 0 << "collectionName" << QJsonValue("Harbour Lights");
    QTest::newRow("demo album date") << lookup + "1101" << 0 << "releaseDate" << QJsonValue("2005-03-01T08:00:00Z");
    QTest::newRow("album track count") << lookup + "1102" << 0 << "trackCount" << QJsonValue(9);
    // On a song, trackCount counts the tracks of its disc; on the album it counts all discs. Album
    // 1102 therefore reports 9, while its song at index 6, on disc 2, reports 4.
    QTest::newRow("track count of its disc") << lookup + "1102" << 6 << "trackCount" << QJsonValue(4);
    QTest::newRow("second disc") << lookup + "1102" << 6 << "discNumber" << QJsonValue(2);
    QTest::newRow("censored album") << lookup + "1106" << 0 << "collectionCensoredName" << QJsonValue("D**n Good Times");
    QTest::newRow("uncensored album") << lookup + "1106" << 0 << "collectionName" << QJsonValue("Damn Good Times");
    QTest::newRow("censored song") << lookup + "1106" << 2 << "trackCensoredName" << QJsonValue("S**t Happens");
    QTest::newRow("explicit song") << lookup + "1106" << 2 << "trackExplicitness" << QJsonValue("explicit");
    QTest::newRow("compilation album") << lookup + "1105" << 0 << "collectionArtistName" << QJsonValue("Various Artists");
    QTest::newRow("compilation song") << lookup + "1105" << 3 << "collectionArtistName" << QJsonValue("Various Artists");
    // Index 3 is a song, so artistName is its own performer, while collectionArtistName in the row
    // above still gives the artist of the whole album.
    QTest::newRow("compilation song artist") << lookup + "1105" << 3 << "artistName" << QJsonValue("Kestrel Avenue");
    // A missing key reads as Undefined, which differs from JSON null, so this row fails if the key
    // is sent with a null value.
    QTest::newRow("no album artist elsewhere") << lookup + "1101" << 0 << "collectionArtistName" << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("disc 0") << lookup + "1115" << 1 << "discNumber" << QJsonValue(0);
    QTest::newRow("slash") << lookup + "1108" << 1 << "trackName" << QJsonValue("Input/Output");
    QTest::newRow("accents") << lookup + "1109" << 0 << "artistName" << QJsonValue("Élodie Marchand");
    QTest::newRow("Japanese") << lookup + "1111" << 0 << "collectionName" << QJsonValue("夜明けの街");
    QTest::newRow("English album") << lookup + "1111&lang=en" << 0 << "collectionName" << QJsonValue("City at Dawn");
    QTest::newRow("English artist") << lookup + "1111&lang=en" << 1 << "artistName" << QJsonValue("Hikari Hoshino");
    QTest::newRow("English song") << lookup + "1111&lang=en" << 3 << "trackName" << QJsonValue("Tokyo Tower");
    QTest::newRow("English with region") << lookup + "1111&lang=en_us" << 3 << "trackName" << QJsonValue("Tokyo Tower");
    QTest::newRow("Japanese asked for") << lookup + "1111&lang=ja_jp" << 3 << "trackName" << QJsonValue("東京タワー");
    // Asking for English is not an error for an album without English names: its own names are
    // sent.
    QTest::newRow("English, none in catalogue") << lookup + "1109&lang=en" << 0 << "collectionName" << QJsonValue("Café Crème");
    QTest::newRow("lookup of a song id") << "/lookup?id=110103&country=US" << 0 << "trackName" << QJsonValue("Paper Boats");
    // The answers follow the order of the ids asked for. Sorted by id, index 1 would hold 1102
    // instead of 1101.
    QTest::newRow("several ids") << "/lookup?id=1102,1101&country=US" << 1 << "collectionId" << QJsonValue(1101);
}

void TestStoreStandin::entryFields()
{
    QFETCH(QString, query);
    QFETCH(int, index);
    QFETCH(QString, key);
    QFETCH(QJsonValue, expected);

    const Answer answer = get(m_standIn->url(query));
    QCOMPARE(answer.status, 200);
    const QJsonArray results = answer.json.value(QLatin1String("results")).toArray();
    // Needed for the row that expects an absent key: an index past the end also reads as
    // Undefined, so an empty answer would pass there.
    QVERIFY(index < results.size());
    QCOMPARE(results.at(index).toObject().value(key), expected);
}

// The service does not sort songs; the client must, so the stand-in must not.
void TestStoreStandin::lookupListsTheAlbumThenItsSongsInCatalogueOrder()
{
    StoreStandIn standIn;
    QVERIFY(standIn.start({QStringLiteral("--catalogue"), QStringLiteral(SORRELBY_TEST_DATA_DIR "/unsorted-catalogue.json")}));
    const Answer answer = get(standIn.url(QStringLiteral("/lookup?id=7001&entity=song&country=US&limit=200")));
    QList<qint64> ids;
    // The album entry is marked as -1, so a single comparison checks both that it comes first and
    // how the songs follow it.
    for (const QJsonValue &entry : answer.json.value(QLatin1String("results")).toArray())
        ids.append(entry.toObject().value(QLatin1String("wrapperType")) == QLatin1String("collection")
                       ? -1 : entry.toObject().value(QLatin1String("trackId")).toInteger());
    // The song ids run downwards, so sorting them by id would show up here as a different list.
    QCOMPARE(ids, (QList<qint64>{-1, 700103, 700102, 700101}));

    // The limit counts songs; the album entry comes on top.
    const Answer limited = get(standIn.url(QStringLiteral("/lookup?id=7001&entity=song&country=US&limit=2")));
    QCOMPARE(limited.json.value(QLatin1String("resultCount")).toInt(), 3);

    // An id that is not in the catalogue is no error: the answer has status 200 and an empty list.
    const Answer unknown = get(standIn.url(QStringLiteral("/lookup?id=7002&entity=song&country=US&limit=200")));
    QCOMPARE(unknown.status, 200);
    QCOMPARE(unknown.json.value(QLatin1String("resultCount")).toInt(), 0);
    QCOMPARE(unknown.json.value(QLatin1String("results")).toArray().size(), 0);
}

void TestStoreStandin::searchMatchesAlbumAndArtistNames_data()
{
    QTest::addColumn<QString>("term"); // as it goes on the wire
    QTest::addColumn<QString>("more");
    QTest::addColumn<QList<qint64>>("expectedIds");

    // The client turns spaces into "+" and then escapes every byte, "+" too.
    QTest::newRow("fully escaped") << "%48%61%72%62%6F%75%72%2B%4C%69%67%68%74%73" << "" << QList<qint64>{1101};
    QTest::newRow("form encoded, other case") << "harbour+LIGHTS" << "" << QList<qint64>{1101};
    QTest::newRow("escaped space") << "mira%20sol" << "" << QList<qint64>{1102, 1123, 1124};
    QTest::newRow("artist") << "lanterns" << "" << QList<qint64>{1101, 1103, 1104, 1116, 1129};
    // All words must match, but they may be spread over the album and artist names. "lanterns"
    // alone finds five albums, and adding "electric" leaves only 1129.
    QTest::newRow("album and artist words") << "electric+lanterns" << "" << QList<qint64>{1129};
    // Decoding turns %2B into a literal plus, which must still separate words like the plain plus
    // in the form-encoded row.
    QTest::newRow("shared name") << "greatest%2Bhits" << "" << QList<qint64>{1116, 1117, 1118};
    QTest::newRow("slash") << "%41%43%2F%44%43" << "" << QList<qint64>{1108};
    QTest::newRow("accent, upper case") << "CAF%C3%89" << "" << QList<qint64>{1109};
    QTest::newRow("Japanese") << "%E5%A4%9C%E6%98%8E%E3%81%91" << "" << QList<qint64>{1111};
    QTest::newRow("English name of a Japanese album") << "city+at+dawn" << "" << QList<qint64>{1111};
    QTest::newRow("compilation") << "various" << "" << QList<qint64>{1105, 1122, 1134};
    // The limit keeps the first two of the three albums that the same words find two or more rows
    // above.
    QTest::newRow("limit") << "greatest+hits" << "&limit=2" << QList<qint64>{1116, 1117};
    QTest::newRow("song names are not album names") << "lemonade" << "" << QList<qint64>{};
    QTest::newRow("no match") << "zzzz" << "" << QList<qint64>{};
    // An empty term finds nothing, although an empty text is contained in each name.
    QTest::newRow("empty") << "" << "" << QList<qint64>{};
}

void TestStoreStandin::searchMatchesAlbumAndArtistNames()
{
    QFETCH(QString, term);
    QFETCH(QString, more);
    QFETCH(QList<qint64>, expectedIds);

    // The extra parameters are appended with + because a second arg() would take escapes in the
    // term, such as %48, for place markers.
    const Answer answer = get(m_standIn->url(QStringLiteral("/search?term=%1&media=music&entity=album&country=US").arg(term) + more));
    QCOMPARE(answer.status, 200);
    QList<qint64> ids;
    for (const QJsonValue &entry : answer.json.value(QLatin1String("results")).toArray())
        ids.append(entry.toObject().value(QLatin1String("collectionId")).toInteger());
    // Compares the order as well as the ids, so results in another order fail even when the right
    // albums are found.
    QCOMPARE(ids, expectedIds);
}

void TestStoreStandin::invalidKeysGiveTheServiceErrors_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expectedMessage"); // empty: no error

    QTest::newRow("unknown country") << "/search?term=a&entity=album&country=ZZ" << "Invalid value(s) for key(s): [country]";
    QTest::newRow("three-letter country") << "/lookup?id=1101&entity=song&country=USA" << "Invalid value(s) for key(s): [country]";
    // An empty country is refused, while leaving the key out is accepted, as the searches without
    // it in faultsCoverTheirPathOnly() show.
    QTest::newRow("empty country") << "/lookup?id=1101&country=" << "Invalid value(s) for key(s): [country]";
    // The parameter is called lang, but the message names it language.
    QTest::newRow("unknown language") << "/search?term=a&entity=album&country=US&lang=xx" << "Invalid value(s) for key(s): [language]";
    QTest::newRow("language not a code") << "/lookup?id=1101&entity=song&country=US&limit=200&lang=english" << "Invalid value(s) for key(s): [language]";
    QTest::newRow("bad id") << "/lookup?id=abc&country=US" << "Invalid value(s) for key(s): [id]";
    QTest::newRow("lower-case country") << "/search?term=a&entity=album&country=de" << "";
    QTest::newRow("Japanese language") << "/search?term=a&entity=album&country=JP&lang=ja_jp" << "";
}

void TestStoreStandin::invalidKeysGiveTheServiceErrors()
{
    QFETCH(QString, query);
    QFETCH(QString, expectedMessage);

    const Answer answer = get(m_standIn->url(query));
    if (expectedMessage.isEmpty()) {
        QCOMPARE(answer.status, 200);
        // Status 200 alone would not prove success, because an error could also be reported in the
        // body.
        QVERIFY(!answer.json.contains(QLatin1String("errorMessage")));
        return;
    }
    QCOMPARE(answer.status, 400);
    QCOMPARE(answer.json.value(QLatin1String("errorMessage")).toString(), expectedMessage);
    const QJsonObject parameters = answer.json.value(QLatin1String("queryParameters")).toObject();
    // An error answer repeats the parameters of the request. Which ones were sent depends on the
    // row, so finding either of these is enough.
    QVERIFY(parameters.contains(QLatin1String("country")) || parameters.contains(QLatin1String("id")));
}

void TestStoreStandin::covers_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("expectedSize"); // invalid: no cover

    QTest::newRow("60") << "/image/1101/60x60bb.jpg" << QSize(60, 60);
    QTest::newRow("100") << "/image/1101/100x100bb.jpg" << QSize(100, 100);
    QTest::newRow("high resolution") << "/image/1111/1500x1500bb.jpg" << QSize(1500, 1500);
    QTest::newRow("not square") << "/image/1102/320x180bb.jpg" << QSize(320, 180);
    QTest::newRow("unknown album") << "/image/9999/60x60bb.jpg" << QSize();
    QTest::newRow("zero size") << "/image/1101/0x0bb.jpg" << QSize();
    // 1500 by 1500 is served above and 9000 by 9000 is not, so there is an upper limit on the
    // size. It gives the same 404 as an album that does not exist.
    QTest::newRow("too large") << "/image/1101/9000x9000bb.jpg" << QSize();
    QTest::newRow("other name") << "/image/1101/60x60.jpg" << QSize();
}

void TestStoreStandin::covers()
{
    QFETCH(QString, path);
    QFETCH(QSize, expectedSize);

    const Answer answer = get(m_standIn->url(path));
    // A default QSize is -1 by -1 and so invalid, which makes it usable as the mark for "no
    // cover"; QSize(0, 0) would count as valid.
    if (!expectedSize.isValid()) {
        QCOMPARE(answer.status, 404);
        return;
    }
    QCOMPARE(answer.status, 200);
    const QImage image = QImage::fromData(answer.body, "JPEG");
    // Data that cannot be decoded gives a null image of size 0 by 0, so this check covers broken
    // images too.
    QCOMPARE(image.size(), expectedSize);
}

void TestStoreStandin::coversDifferPerAlbum()
{
    // Taken from the answers, as the client does.
    QList<QRgb> corners;
    for (const QString &id : {QStringLiteral("1101"), QStringLiteral("1102"), QStringLiteral("1116")}) {
        const Answer answer = get(m_standIn->url(QStringLiteral("/lookup?id=%1&country=US").arg(id)));
        const QUrl coverUrl(answer.json.value(QLatin1String("results")).toArray().at(0).toObject().value(QLatin1String("artworkUrl100")).toString());
        const QImage image = QImage::fromData(get(coverUrl).body, "JPEG");
        QCOMPARE(image.size(), QSize(100, 100));
        // One pixel near the top left corner stands for the colour of the whole cover.
        corners.append(image.pixel(1, 1));
    }
    for (int i = 0; i < corners.size(); ++i) {
        for (int j = i + 1; j < corners.size(); ++j) {
            const QColor a(corners.at(i)), b(corners.at(j));
            // Hues are compared in degrees with a margin of 20, because JPEG compression shifts
            // colours a little and unequal pixels alone would not prove that the covers look
            // different.
            QVERIFY2(std::abs(a.hue() - b.hue()) > 20, qPrintable(QStringLiteral("covers %1 and %2 look alike").arg(i).arg(j)));
        }
    }
}

void TestStoreStandin::tlsNeedsTheWrittenCertificate_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("trusted");

    QTest::newRow("address, trusted") << "127.0.0.1" << true;
    // Qt compares the host in the address with the certificate, so one certificate has to be valid
    // for both the address and the name.
    QTest::newRow("name, trusted") << "localhost" << true;
    QTest::newRow("not trusted") << "127.0.0.1" << false;
}

void TestStoreStandin::tlsNeedsTheWrittenCertificate()
{
    QFETCH(QString, host);
    QFETCH(bool, trusted);

    const Answer answer = get(m_standIn->url(QStringLiteral("/search?term=quiet&entity=album&country=US"), QStringLiteral("https"), host), trusted);
    // The refusal must come from the handshake itself. Accepting just any error would also let a
    // stopped server pass.
    if (!trusted) {
        QCOMPARE(answer.error, QNetworkReply::SslHandshakeFailedError);
        return;
    }
    QCOMPARE(answer.error, QNetworkReply::NoError);
    const QString cover = answer.json.value(QLatin1String("results")).toArray().at(0).toObject().value(QLatin1String("artworkUrl60")).toString();
    // Cover links must repeat the scheme, host and port of the request. A link with a fixed host
    // or plain HTTP would take the client off the connection that it asked for.
    QCOMPARE(cover, QStringLiteral("https://%1:%2/image/1102/60x60bb.jpg").arg(host).arg(m_standIn->port()));
}

void TestStoreStandin::faults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<int>("expectedStatus"); // 0: no answer at all
    QTest::addColumn<bool>("expectedJson");

    QTest::newRow("close") << "close" << "http" << 0 << false;
    QTest::newRow("close over TLS") << "close" << "https" << 0 << false;
    // The status line and headers still arrive, so the status is 200 and only the cut body shows
    // the fault.
    QTest::newRow("truncate") << "truncate" << "http" << 200 << false;
    QTest::newRow("truncate over TLS") << "truncate" << "https" << 200 << false;
    QTest::newRow("not JSON") << "non-json" << "http" << 200 << false;
    // A bare "error" means status 500, and a number after the colon replaces it. Error answers
    // still carry a JSON body.
    QTest::newRow("server error") << "error" << "http" << 500 << true;
    QTest::newRow("other status") << "error:503" << "https" << 503 << true;
    QTest::newRow("short delay, then answer") << "delay:50" << "http" << 200 << true;
}

void TestStoreStandin::faults()
{
    QFETCH(QString, fault);
    QFETCH(QString, scheme);
    QFETCH(int, expectedStatus);
    QFETCH(bool, expectedJson);

    // The value contains a second equals sign between path and fault, so the query must be split
    // at the first one only: fault, then "/search=close".
    control(QStringLiteral("fault=/search=") + fault);
    const Answer answer = get(m_standIn->url(QStringLiteral("/search?term=harbour&entity=album&country=US"), scheme));
    QCOMPARE(answer.status, expectedStatus);
    QJsonParseError parseError;
    // An empty body is a parse error as well, so the rows without an answer also count as not
    // JSON.
    QJsonDocument::fromJson(answer.body, &parseError);
    QCOMPARE(parseError.error == QJsonParseError::NoError, expectedJson);
    if (fault == QLatin1String("truncate")) {
        QVERIFY(!answer.body.isEmpty());
        // Fewer bytes than announced is what lets a client notice the cut. A short body with a
        // matching length would be a different fault.
        QVERIFY(answer.body.size() < answer.contentLength.toLongLong());
    }
    if (expectedStatus >= 500)
        QVERIFY(!answer.json.value(QLatin1String("errorMessage")).toString().isEmpty());
}

void TestStoreStandin::faultsCoverTheirPathOnly()
{
    // Sets two faults with one request. Paths match by their beginning, so "/image" covers the
    // cover address below.
    control(QStringLiteral("fault=/image=error&fault=/lookup=close"));
    QCOMPARE(get(m_standIn->url(QStringLiteral("/image/1101/60x60bb.jpg"))).status, 500);
    QCOMPARE(get(m_standIn->url(QStringLiteral("/lookup?id=1101"))).status, 0);
    QCOMPARE(get(m_standIn->url(QStringLiteral("/search?term=a&entity=album"))).status, 200);

    // Adds to the faults set earlier rather than replacing them, as the image request below still
    // shows.
    control(QStringLiteral("fault=*=error:502"));
    QCOMPARE(get(m_standIn->url(QStringLiteral("/search?term=a&entity=album"))).status, 502);
    QCOMPARE(get(m_standIn->url(QStringLiteral("/image/1101/60x60bb.jpg"))).status, 500); // the longer path wins

    control(QStringLiteral("clear=/image&clear=*"));
    QCOMPARE(get(m_standIn->url(QStringLiteral("/image/1101/60x60bb.jpg"))).status, 200);
    // Only the faults named in the request are cleared, so the one on /lookup from the start of
    // the test still closes the connection.
    QCOMPARE(get(m_standIn->url(QStringLiteral("/lookup?id=1101"))).status, 0);

    // Calls get() directly because control() requires status 200, and here the refusal is what is
    // tested.
    const Answer bad = get(m_standIn->url(QStringLiteral("/_control?fault=/search=explode")));
    QCOMPARE(bad.status, 400);
    QVERIFY(bad.json.value(QLatin1String("errorMessage")).toString().contains(QLatin1String("explode")));
}

void TestStoreStandin::hugeBodyIsStreamedInFull_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QByteArray>("expectedLength");

    // The suffix M counts in units of 1024 times 1024, so 8M is 8 * 1048576 = 8388608 bytes.
    QTest::newRow("announced, TLS") << "huge:8M" << "https" << QByteArray("8388608");
    // Sends no Content-Length, so the client learns the size only by reading to the end. The
    // expected header is therefore empty.
    QTest::newRow("unannounced") << "huge-unsized:3000000" << "http" << QByteArray();
}

void TestStoreStandin::hugeBodyIsStreamedInFull()
{
    QFETCH(QString, fault);
    QFETCH(QString, scheme);
    QFETCH(QByteArray, expectedLength);

    control(QStringLiteral("fault=/lookup=") + fault);
    const Answer answer = get(m_standIn->url(QStringLiteral("/lookup?id=1101&entity=song"), scheme));
    // Also shows that a body of unannounced length ends in a way that the client accepts as
    // complete.
    QCOMPARE(answer.error, QNetworkReply::NoError);
    QCOMPARE(answer.contentLength, expectedLength);
    // The row without an announced length has no number to compare with, so its size is repeated
    // here and must change together with the table.
    QCOMPARE(answer.body.size(), expectedLength.isEmpty() ? 3000000 : expectedLength.toInt());
    // The start looks like an ordinary answer, so a client cannot reject the body by its first
    // bytes and has to limit its size.
    QVERIFY(answer.body.startsWith("{\"resultCount\""));
}

void TestStoreStandin::delayOutlastsAShortTimeout()
{
    control(QStringLiteral("fault=/search=delay:3000"));
    const Answer answer = get(m_standIn->url(QStringLiteral("/search?term=a&entity=album")), true, 100);
    // Qt aborts the transfer after 100 ms, long before the answer is due at 3000 ms. Either code
    // is accepted for that.
    QVERIFY2(answer.error == QNetworkReply::OperationCanceledError || answer.error == QNetworkReply::TimeoutError,
             qPrintable(QString::number(answer.error)));
    QCOMPARE(answer.status, 0);
}

void TestStoreStandin::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("catalogue"); // when set, written to a file given with --catalogue
    QTest::addColumn<QString>("expectedError"); // empty: starts

    // A template for one valid album. TRACKS is replaced by the track list, so each catalogue row
    // can break a single thing and leave the rest correct.
    const QByteArray album = R"({"collectionId": 1, "artistId": 2, "collectionName": "A", "collectionCensoredName": "A",
        "artistName": "B", "releaseDate": "2001-02-03T04:05:06Z", "primaryGenreName": "Pop", "country": "USA",
        "collectionExplicitness": "notExplicit", "copyright": "C", "tracks": [TRACKS]})";
    const QByteArray track = R"({"trackId": 10, "discNumber": 1, "discCount": 1, "trackNumber": 1, "trackCount": 1,
        "trackName": "T", "trackCensoredName": "T", "artistName": "B", "trackExplicitness": "notExplicit",
        "trackTimeMillis": 1000})";
    const auto catalogue = [&](QByteArray albums) { return "{\"albums\": [" + albums + "]}"; };
    // Works on a copy because replace() changes the array it is called on.
    const auto withTracks = [&](QByteArray tracks) { return QByteArray(album).replace("TRACKS", tracks); };

    QTest::newRow("fault at start") << QStringList{"--fault", "/lookup=error", "--fault", "/search=delay:10"} << QByteArray() << "";
    QTest::newRow("own catalogue") << QStringList() << catalogue(withTracks(track)) << "";
    QTest::newRow("unknown fault") << QStringList{"--fault", "/search=explode"} << QByteArray() << "unknown fault";
    QTest::newRow("fault without path") << QStringList{"--fault", "close"} << QByteArray() << "PATH=FAULT";
    // Faults can be joined with a comma, but neither of these two is a delay, and two actions for
    // one answer are refused.
    QTest::newRow("two actions") << QStringList{"--fault", "/search=close,truncate"} << QByteArray() << "only delay";
    QTest::newRow("bad size") << QStringList{"--fault", "/search=huge:lots"} << QByteArray() << "bad value";
    // 70000 is above 65535, the highest port number.
    QTest::newRow("bad port") << QStringList{"--port", "70000"} << QByteArray() << "--port";
    QTest::newRow("missing catalogue") << QStringList{"--catalogue", "/nonexistent/catalogue.json"} << QByteArray() << "/nonexistent/catalogue.json";
    QTest::newRow("catalogue not JSON") << QStringList() << QByteArray("{\"albums\": [") << "not JSON";
    // Puts the id in quotes, which makes it text. The message has to give the place, counting
    // albums and tracks from 1.
    QTest::newRow("number as text") << QStringList() << catalogue(withTracks(QByteArray(track).replace("\"trackId\": 10", "\"trackId\": \"10\"")))
                                    << "album 1, track 1: \"trackId\"";
    // Cuts the time off and leaves "2001-02-03". The track list is empty, so the message names the
    // album alone.
    QTest::newRow("date of another form") << QStringList() << catalogue(withTracks("").replace("T04:05:06Z", "")) << "album 1: \"releaseDate\"";
    // The albums are equal but have no tracks, so the repeated collectionId is the only fault. The
    // next row repeats a track id within one album.
    QTest::newRow("album id twice") << QStringList() << catalogue(withTracks("") + "," + withTracks("")) << "collectionId 1 is used twice";
    QTest::newRow("track id twice") << QStringList() << catalogue(withTracks(track + "," + track)) << "trackId 10 is used twice";
}

void TestStoreStandin::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, catalogue);
    QFETCH(QString, expectedError);

    QTemporaryDir dir;
    if (!catalogue.isEmpty()) {
        QFile file(dir.filePath(QStringLiteral("catalogue.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(catalogue);
        arguments << QStringLiteral("--catalogue") << file.fileName();
    }
    if (!expectedError.isEmpty()) {
        // Refused arguments are tested by running the program, because its exit code and error
        // output are what a user of the command line gets.
        const auto [exitCode, errorOutput] = runToExit(arguments);
        QCOMPARE(exitCode, 1);
        QVERIFY2(errorOutput.contains(expectedError.toUtf8()), errorOutput.constData());
        return;
    }
    const QString certificatePath = dir.filePath(QStringLiteral("store.pem"));
    StoreStandIn standIn;
    QVERIFY(standIn.start(arguments + QStringList{QStringLiteral("--certificate"), certificatePath}));
    QCOMPARE(standIn.certificatePath(), certificatePath);
    // fromPath() gives an empty list for a missing or unreadable file, so this also proves that
    // the certificate was written where it was asked for.
    QCOMPARE(QSslCertificate::fromPath(certificatePath).size(), 1);
    if (catalogue.isEmpty()) {
        // The one accepted row without a catalogue sets two faults at start: /lookup fails with
        // 500, and /search answers as usual after its 10 ms delay.
        QCOMPARE(get(standIn.url(QStringLiteral("/lookup?id=1101"))).status, 500);
        QCOMPARE(get(standIn.url(QStringLiteral("/search?term=harbour&entity=album"))).json.value(QLatin1String("resultCount")), 1);
    } else {
        // The row's own catalogue holds one album with one track, and the lookup returns both
        // entries.
        QCOMPARE(get(standIn.url(QStringLiteral("/lookup?id=1&entity=song"))).json.value(QLatin1String("resultCount")), 2);
    }
}

void TestStoreStandin::generatedCatalogueIsServed()
{
    QProcess generator;
    generator.start(QStringLiteral(SORRELBY_PROGRAM_STORE_STANDIN), {QStringLiteral("--generate-catalogue"), QStringLiteral("2000")});
    QVERIFY(generator.waitForFinished(30000));
    QCOMPARE(generator.exitCode(), 0);
    const QJsonArray albums = QJsonDocument::fromJson(generator.readAllStandardOutput()).object().value(QLatin1String("albums")).toArray();
    QCOMPARE(albums.size(), 2000);

    // The stand-in refuses a catalogue with repeated ids or missing fields, so serving it checks it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Writes the array that was just counted, so the catalogue being served is known to have its
    // 2000 albums.
    file.write(QJsonDocument(QJsonObject{{QLatin1String("albums"), albums}}).toJson());
    file.close();
    StoreStandIn standIn;
    QVERIFY(standIn.start({QStringLiteral("--catalogue"), path}));
    // What the parsing benchmarks ask for: the longest lookup answer and the longest search answer.
    const Answer answer = get(standIn.url(QStringLiteral("/lookup?id=200000&entity=song&limit=200")));
    // 200 songs, as many as the limit allows, and the album's entry on top. The search below has
    // no such extra entry and stops at 200.
    QCOMPARE(answer.json.value(QLatin1String("resultCount")).toInt(), 201);
    const Answer search = get(standIn.url(QStringLiteral("/search?term=the&entity=album&limit=200")));
    QCOMPARE(search.json.value(QLatin1String("resultCount")).toInt(), 200);
}

QTEST_GUILESS_MAIN(TestStoreStandin)
#include "tst_storestandin.moc"
