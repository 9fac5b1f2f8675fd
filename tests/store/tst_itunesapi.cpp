/*
 * Checks the store requests and the reading of the store's answers, from search term to finished
 * albums or error. The helpers build JSON entries and documents, the tests damage them in one
 * place, and summary() turns the parsed result into one line of text that a data row can state as
 * its expectation. Request tests take their settings from preferences that init() creates anew for
 * each run of a test. Other tests read stored answer files, or hand a body and a session error
 * together to searchAnswer() and lookupAnswer(), to see which of the two decides the result.
 */
#include "catalogue/Album.h"
#include "catalogue/Artwork.h"
#include "catalogue/Track.h"
#include "PreferencesFixture.h"
#include "store/StoreSettings.h"
#include "store/iTunesAnswerParser.h"
#include "store/iTunesError.h"
#include "store/iTunesRequests.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStandardPaths>
#include <QTest>
#include <QUrlQuery>

#include <optional>

namespace {

// A complete album entry that the parser accepts as it stands. Tests start from it and spoil one
// key, so that a skipped album can be traced to that key alone. The id is also written into the
// addresses, which keeps those of different albums apart.
QJsonObject albumEntry(qint64 id, const QString &name = QStringLiteral("Album"))
{
    return {
        {"wrapperType", "collection"},
        {"collectionType", "Album"},
        {"collectionId", id},
        {"collectionName", name},
        {"collectionCensoredName", name},
        {"collectionViewUrl", QStringLiteral("https://music.example.com/album/%1").arg(id)},
        {"artworkUrl60", QStringLiteral("https://images.example.com/%1/60x60bb.jpg").arg(id)},
        {"artworkUrl100", QStringLiteral("https://images.example.com/%1/100x100bb.jpg").arg(id)},
        {"trackCount", 3},
        {"releaseDate", "2005-03-01T08:00:00Z"},
        {"primaryGenreName", "Rock"},
        {"artistName", "The Lanterns"},
    };
}

// A song entry carries the fields of its album too, which is why it starts as an album entry and
// why the parser can make an album from a song alone. The names and numbers of the song are then
// laid over it.
QJsonObject songEntry(qint64 collectionId, int disc, int track, const QString &collectionName = QStringLiteral("Album"))
{
    QJsonObject entry = albumEntry(collectionId, collectionName);
    entry["wrapperType"] = "track";
    entry["kind"] = "song";
    entry.remove("collectionType");
    // Collection 1, disc 1, track 1 gives 1 * 1000 + 1 * 100 + 1 = 1101, the id that the rows on
    // repeated tracks write by hand. Ids stay distinct as long as discs are below 10 and tracks
    // below 100.
    entry["trackId"] = collectionId * 1000 + disc * 100 + track;
    entry["trackName"] = QStringLiteral("Song %1.%2").arg(disc).arg(track);
    entry["trackCensoredName"] = QStringLiteral("Song %1.%2").arg(disc).arg(track);
    entry["trackNumber"] = track;
    entry["trackCount"] = 12;
    entry["discNumber"] = disc;
    entry["discCount"] = 2;
    return entry;
}

// Works on its own copy of the entry, so calls can be nested to change several keys. An undefined
// value takes the key out, while QJsonValue::Null leaves it in with a JSON null, and the rows use
// both.
QJsonObject with(QJsonObject entry, const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        entry.remove(key);
    else
        entry[key] = value;
    return entry;
}

// Many rows damage the finished text with replace(), which depends on its exact form: compact,
// without white space, and with sorted keys. For a document without extra keys, "resultCount"
// therefore comes first and "results" second. A change of format would make those replacements
// find nothing, and the rows would test an undamaged answer.
QByteArray answer(const QJsonArray &results, const QJsonObject &extra = {})
{
    QJsonObject document = extra;
    document["resultCount"] = results.size();
    document["results"] = results;
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

QByteArray errorAnswer(const QString &message)
{
    return QJsonDocument(QJsonObject{{"errorMessage", message}, {"queryParameters", QJsonObject{{"country", "XX"}}}}).toJson();
}

//! "id name [disc.track ...]" per album, "; " between albums; or the error.
QString summary(const StoreAnswer &result)
{
    // An error hides any albums in the text, so tests that also care about the list being empty
    // have to check it themselves.
    if (result.error)
        return QStringLiteral("error %1 %2").arg(result.error->domain()).arg(result.error->code());
    QStringList albums;
    for (const std::shared_ptr<Album> &album : result.albums) {
        QStringList tracks;
        for (const std::shared_ptr<Track> &track : album->tracks())
            tracks << QStringLiteral("%1.%2").arg(track->discNumber()).arg(track->trackNumber());
        // The last two texts go into one arg() call, so a "%" and digit inside an album's name are
        // not taken for a place to fill.
        albums << QStringLiteral("%1 %2 [%3]").arg(album->id()).arg(album->name(), tracks.join(' '));
    }
    return albums.join(QStringLiteral("; "));
}

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(SORRELBY_TEST_DATA_DIR "/answers/") + name);
    // Ends the whole run, since an empty body in place of the file would be read as a faulty
    // answer and blame the parser.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// The start of the summary of an error the store itself reported. Rows add the code: 0 for the
// country, 1 for the language and 2 for anything else.
const QString storeError = QStringLiteral("error Sorrelby.iTunesAPI.Error ");

}

class tst_iTunesAPI : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Fresh preferences for every run of a test, each data row included, so a row starts from the
    // defaults whatever the row before it set. The _data functions run before this, when there are
    // no preferences yet, and so must not call settings().
    void init() { m_preferences.emplace(); }
    void cleanup() { m_preferences.reset(); }

    void termEncoding_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QByteArray>("encoded");
        // Every UTF-8 byte of the term is escaped, plain letters too: "a" is byte 61 and becomes
        // "%61". A space is first turned into a plus, whose escape is "%2B".
        QTest::newRow("space becomes an escaped plus") << "abc def" << QByteArray("%61%62%63%2B%64%65%66");
        QTest::newRow("slash") << "AC/DC" << QByteArray("%41%43%2F%44%43");
        QTest::newRow("two bytes for ö") << "Mötley" << QByteArray("%4D%C3%B6%74%6C%65%79");
        QTest::newRow("a single space") << " " << QByteArray("%2B");
        QTest::newRow("neither trimmed nor case-changed") << " Ab " << QByteArray("%2B%41%62%2B");
        QTest::newRow("other white space stays") << "a\tb" << QByteArray("%61%09%62");
        // Gives the same bytes as "a b" would, so the two terms cannot be told apart in the
        // request.
        QTest::newRow("a plus sign") << "a+b" << QByteArray("%61%2B%62");
        QTest::newRow("four bytes") << "🎵" << QByteArray("%F0%9F%8E%B5");
        QTest::newRow("percent and ampersand") << "%&=" << QByteArray("%25%26%3D");
    }
    void termEncoding()
    {
        QFETCH(QString, term);
        QFETCH(QByteArray, encoded);
        QCOMPARE(iTunesAPI::encodedSearchTerm(term), encoded);

        const std::optional<QUrl> url = iTunesAPI::searchURLForTerm(term, settings());
        QVERIFY(url);
        // QUrl turns escapes of plain letters back into the letters, so the expected bytes are
        // passed through a QUrl as well. Without that, "%61" would be compared with "a".
        QCOMPARE(url->query(QUrl::FullyEncoded).section('&', 0, 0), QUrl::fromEncoded("?term=" + encoded).query(QUrl::FullyEncoded));
        // The term survives the trip to the server.
        QCOMPARE(QUrlQuery(*url).queryItemValue("term", QUrl::FullyDecoded), QString(term).replace(' ', '+'));
    }

    void noSearchAddress_data()
    {
        QTest::addColumn<QString>("term");
        QTest::newRow("empty") << QString();
        // Half of a surrogate pair is no character and has no UTF-8 form, so there is nothing to
        // encode.
        QTest::newRow("lone surrogate") << QString(QChar(0xd800));
    }
    void noSearchAddress()
    {
        QFETCH(QString, term);
        QCOMPARE(iTunesAPI::searchURLForTerm(term, settings()), std::nullopt);
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("country");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QByteArray>("search");
        QTest::addColumn<QByteArray>("lookup");
        // The preferred number of results goes only into the search. A lookup asks for 200
        // whatever the preference says, because its entries are the songs of one album.
        QTest::newRow("DE, 25 results")
            << "itunes.apple.com" << qint64(25) << "DE" << false
            << QByteArray("https://itunes.apple.com/search?term=%61%62&media=music&entity=album&limit=25&country=DE")
            << QByteArray("https://itunes.apple.com/lookup?id=123&entity=song&country=DE&limit=200");
        QTest::newRow("English texts")
            << "itunes.apple.com" << qint64(10) << "US" << true
            << QByteArray("https://itunes.apple.com/search?term=%61%62&media=music&entity=album&limit=10&country=US&lang=en")
            << QByteArray("https://itunes.apple.com/lookup?id=123&entity=song&country=US&limit=200&lang=en");
        // Neither the limit nor the country is corrected on the way: -5 and the lower-case "jp"
        // reach the address as they were set. What a limit below 1 means is settled when the
        // answer is read.
        QTest::newRow("host with port, negative limit kept")
            << "127.0.0.1:8443" << qint64(-5) << "jp" << false
            << QByteArray("https://127.0.0.1:8443/search?term=%61%62&media=music&entity=album&limit=-5&country=jp")
            << QByteArray("https://127.0.0.1:8443/lookup?id=123&entity=song&country=jp&limit=200");
    }
    void addresses()
    {
        QFETCH(QString, host);
        QFETCH(qint64, limit);
        QFETCH(QString, country);
        QFETCH(bool, english);
        QFETCH(QByteArray, search);
        QFETCH(QByteArray, lookup);
        Preferences &preferences = m_preferences->preferences();
        preferences.setStoreHost(host);
        preferences.setNumberOfSearchResults(limit);
        preferences.setITunesStore(country);
        preferences.setUseEnglishTags(english);

        const std::optional<QUrl> searchURL = iTunesAPI::searchURLForTerm(QStringLiteral("ab"), settings());
        QVERIFY(searchURL);
        // The search address is compared after QUrl has normalised the expected one, because of
        // the escaped term. The lookup address has no such part and is compared byte for byte.
        QCOMPARE(searchURL->toEncoded(), QUrl::fromEncoded(search).toEncoded());
        QCOMPARE(iTunesAPI::lookupURLForId(123, settings()).toEncoded(), lookup);
    }

    void lookupIdIsUnsigned()
    {
        // The largest id is 2^64 - 1. Passed through a signed number, it would appear as -1.
        QCOMPARE(iTunesAPI::lookupURLForId(std::numeric_limits<quint64>::max(), settings()).query(),
                 QStringLiteral("id=18446744073709551615&entity=song&country=US&limit=200"));
    }

    void settingsAreReadOnEveryCall()
    {
        Preferences &preferences = m_preferences->preferences();
        // Built before the preferences change and compared after, which shows the defaults (10
        // results, US, no lang) and that a finished address does not follow later changes.
        const QUrl first = *iTunesAPI::searchURLForTerm(QStringLiteral("x"), settings());
        const QUrl firstLookup = iTunesAPI::lookupURLForId(1, settings());
        preferences.setStoreHost(QStringLiteral("store.example.com"));
        preferences.setNumberOfSearchResults(50);
        preferences.setITunesStore(QStringLiteral("FR"));
        preferences.setUseEnglishTags(true);
        QCOMPARE(first.toEncoded(), QByteArray("https://itunes.apple.com/search?term=x&media=music&entity=album&limit=10&country=US"));
        QCOMPARE(iTunesAPI::searchURLForTerm(QStringLiteral("x"), settings())->toEncoded(),
                 QByteArray("https://store.example.com/search?term=x&media=music&entity=album&limit=50&country=FR&lang=en"));
        QCOMPARE(firstLookup.toEncoded(), QByteArray("https://itunes.apple.com/lookup?id=1&entity=song&country=US&limit=200"));
        QCOMPARE(iTunesAPI::lookupURLForId(1, settings()).toEncoded(), QByteArray("https://store.example.com/lookup?id=1&entity=song&country=FR&limit=200&lang=en"));
    }

    void storeErrorsArePlatformErrors()
    {
        for (const iTunesAPI::Error error : {iTunesAPI::Error::InvalidCountryCode, iTunesAPI::Error::InvalidLanguageCode, iTunesAPI::Error::UnknownError}) {
            const ErrorPtr platformError = iTunesAPI::makeError(error);
            QCOMPARE(platformError->domain(), QStringLiteral("Sorrelby.iTunesAPI.Error"));
            // The code is the enumerator's own number, and the next check goes back from the
            // platform error to the enumerator. Reordering the enumerators would change the codes
            // that the rows below expect.
            QCOMPARE(platformError->code(), qint64(error));
            QCOMPARE(iTunesAPI::storeError(platformError), error);
            // Words, not the generic "(domain error code.)".
            QVERIFY2(!platformError->localizedDescription().contains(QStringLiteral("Sorrelby.iTunesAPI.Error")), qPrintable(platformError->localizedDescription()));
        }
        QVERIFY(iTunesAPI::makeError(iTunesAPI::Error::UnknownError, QStringLiteral("Service down"))->localizedDescription().contains(QStringLiteral("“Service down”")));
        // A code of 0 is also that of InvalidCountryCode, so this fails if storeError() looks at
        // the code without the domain.
        QCOMPARE(iTunesAPI::storeError(Error::make(ErrorDomain::URL, 0)), std::nullopt);
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("expected");

        QTest::newRow("no entries") << answer({}) << "";
        QTest::newRow("no results key") << QByteArray(R"({"resultCount":0})") << "";
        QTest::newRow("results not an array") << QByteArray(R"({"results":{"a":1}})") << "";
        // Only direct members of "results" count as entries: album 2 sits in an array of its own
        // and is not found.
        QTest::newRow("entries that are no objects skipped") << answer({5, albumEntry(1), "x", QJsonValue::Null, QJsonArray{albumEntry(2)}}) << "1 Album []";
        QTest::newRow("not JSON") << QByteArray("<html>Bad Gateway</html>") << "error NSCocoaErrorDomain 3840";
        QTest::newRow("empty body") << QByteArray() << "error NSCocoaErrorDomain 3840";
        // Well-formed JSON of the wrong shape is the store's fault and gets its unknown error, 2,
        // while text that cannot be read as a document gets the Cocoa error. The lone number in
        // the next row counts as the latter.
        QTest::newRow("JSON but not an object") << QByteArray("[1, 2]") << storeError + "2";
        QTest::newRow("a lone number") << QByteArray("12") << "error NSCocoaErrorDomain 3840";
        // The value of "resultCount" is not used, yet the stray comma in it makes the whole answer
        // fail, even though the album itself is intact.
        QTest::newRow("broken where nothing is read") << answer({albumEntry(1)}).replace("\"resultCount\":1", "\"resultCount\":[1,]") << "error NSCocoaErrorDomain 3840";
        // Takes off the closing "]}", so the entry is whole but the list and the document stay
        // open. The album read up to that point must not be returned.
        QTest::newRow("cut short") << answer({albumEntry(1)}).chopped(2) << "error NSCocoaErrorDomain 3840";
        QTest::newRow("more after the document") << answer({albumEntry(1)}) + "{}" << "error NSCocoaErrorDomain 3840";
        // The byte 0xff does not occur in UTF-8. It cannot be put in through QJsonObject, so "Zq"
        // marks the place and is replaced in the finished text.
        QTest::newRow("invalid UTF-8 in a text") << answer({albumEntry(1, "Zq")}).replace("Zq", "Z\xff") << "error NSCocoaErrorDomain 3840";
        QTest::newRow("byte order mark") << "\xef\xbb\xbf" + answer({albumEntry(1)}) << "1 Album []";
        // The document becomes {"results":[],"resultCount":1,"results":[...]}. The empty first
        // list must not win.
        QTest::newRow("results given twice, the last counts") << answer({albumEntry(1)}).replace("{\"resultCount\"", "{\"results\":[],\"resultCount\"")
                                                          << "1 Album []";
        QTest::newRow("escaped texts") << answer({albumEntry(1, "\"Quoted\" \\ caf\u00e9 \U0001F3B5")}) << "1 \"Quoted\" \\ caf\u00e9 \U0001F3B5 []";

        // The message has to match to the letter. An extra space or another letter case, as in the
        // rows below, turns the country error 0 into the unknown error 2.
        QTest::newRow("country error") << errorAnswer("Invalid value(s) for key(s): [country]") << storeError + "0";
        QTest::newRow("language error") << errorAnswer("Invalid value(s) for key(s): [language]") << storeError + "1";
        QTest::newRow("trailing space") << errorAnswer("Invalid value(s) for key(s): [country] ") << storeError + "2";
        QTest::newRow("other letter case") << errorAnswer("invalid value(s) for key(s): [country]") << storeError + "2";
        QTest::newRow("other message") << errorAnswer("Internal Server Error") << storeError + "2";
        // A reported error outweighs results in the same answer. In the next row the message is a
        // number, which does not count as a report, so the album is kept.
        QTest::newRow("error with results") << answer({albumEntry(1)}, {{"errorMessage", "Invalid value(s) for key(s): [language]"}}) << storeError + "1";
        QTest::newRow("error message not a text") << answer({albumEntry(1)}, {{"errorMessage", 5}}) << "1 Album []";

        // The songs come as 1.3, 1.1, 2.1 and are sorted by disc first, then by track. The row
        // below has disc 0 with track 2 ahead of disc 1 with track 1.
        QTest::newRow("songs in disc and track order")
            << answer({albumEntry(1), songEntry(1, 1, 3), songEntry(1, 1, 1), songEntry(1, 2, 1)}) << "1 Album [1.1 1.3 2.1]";
        QTest::newRow("disc 0 first") << answer({songEntry(1, 1, 1), songEntry(1, 0, 2)}) << "1 Album [0.2 1.1]";
        // The first entry able to give the album names it. The album's own entry comes later and
        // changes nothing, but the song is still listed.
        QTest::newRow("album from a song that comes first")
            << answer({songEntry(1, 1, 2, "From The Song"), albumEntry(1, "From The Album")}) << "1 From The Song [1.2]";
        QTest::newRow("same collection id twice") << answer({albumEntry(1, "First"), albumEntry(1, "Second")}) << "1 First []";
        // Albums stand where their id first appeared. Album 9 is known only from a song and still
        // keeps its place between 3 and 5.
        QTest::newRow("the answer's order, not by id") << answer({albumEntry(7), albumEntry(3), songEntry(9, 1, 1), albumEntry(5)})
                                                     << "7 Album []; 3 Album []; 9 Album [1.1]; 5 Album []";
        // An entry counts as a song only if both its kind and its wrapperType say so. If not, it
        // gives no track, but its collection fields are still good enough for the album.
        QTest::newRow("a track that is no song") << answer({with(songEntry(1, 1, 1), "kind", "music-video")}) << "1 Album []";
        QTest::newRow("no wrapperType") << answer({with(songEntry(1, 1, 1), "wrapperType", QJsonValue::Undefined)}) << "1 Album []";
        QTest::newRow("wrapperType not a text") << answer({with(songEntry(1, 1, 1), "wrapperType", 1)}) << "1 Album []";
        QTest::newRow("unknown keys ignored")
            << answer({with(with(albumEntry(1), "collectionid", "x"), "collectionPrice", QJsonArray{1})}) << "1 Album []";
        QTest::newRow("optional keys missing") << answer({with(albumEntry(1), "collectionType", QJsonValue::Undefined)}) << "1 Album []";

        // An entry that cannot give its album is skipped, and its song waits for an entry that can.
        QTest::newRow("no artwork, song finds the album of a later entry")
            << answer({with(songEntry(1, 1, 1), "artworkUrl60", QJsonValue::Undefined), albumEntry(1)}) << "1 Album [1.1]";
        QTest::newRow("no artwork and no other entry") << answer({with(songEntry(1, 1, 1), "artworkUrl60", QJsonValue::Undefined)}) << "";
        // From here on, one needed field at a time has the wrong type or form. The parser does not
        // convert, so even a "1" that reads as a number costs the entry its album.
        QTest::newRow("id as text") << answer({with(albumEntry(1), "collectionId", "1")}) << "";
        QTest::newRow("fractional id") << answer({with(albumEntry(1), "collectionId", 1.5)}) << "";
        QTest::newRow("negative id") << answer({with(albumEntry(1), "collectionId", -1)}) << "";
        QTest::newRow("name as number") << answer({with(albumEntry(1), "collectionName", 5)}) << "";
        QTest::newRow("censored name null") << answer({with(albumEntry(1), "collectionCensoredName", QJsonValue::Null)}) << "";
        QTest::newRow("track count as text") << answer({with(albumEntry(1), "trackCount", "3")}) << "";
        QTest::newRow("date without time") << answer({with(albumEntry(1), "releaseDate", "2005-03-01")}) << "";
        QTest::newRow("view address invalid") << answer({with(albumEntry(1), "collectionViewUrl", "http://exa mple.com/")}) << "";
        QTest::newRow("view address relative") << answer({with(albumEntry(1), "collectionViewUrl", "album/1")}) << "";
        QTest::newRow("artwork address empty") << answer({with(albumEntry(1), "artworkUrl100", "")}) << "";
        // Only web addresses: a file: cover would be read from the disk and copied into the cover folder.
        QTest::newRow("artwork from a local file") << answer({with(albumEntry(1), "artworkUrl100", "file:///home/user/secret/100x100bb.jpg")}) << "";
        QTest::newRow("artwork from a local path") << answer({with(albumEntry(1), "artworkUrl60", "file:/etc/passwd")}) << "";
        QTest::newRow("artwork as data") << answer({with(albumEntry(1), "artworkUrl60", "data:image/png;base64,AAAA")}) << "";
        QTest::newRow("artwork from ftp") << answer({with(albumEntry(1), "artworkUrl100", "ftp://images.example.com/100x100bb.jpg")}) << "";
        QTest::newRow("view address as script") << answer({with(albumEntry(1), "collectionViewUrl", "javascript:alert(1)")}) << "";
        QTest::newRow("view address without host") << answer({with(albumEntry(1), "collectionViewUrl", "https:///album/1")}) << "";
        QTest::newRow("plain http kept") << answer({with(albumEntry(1), "artworkUrl100", "http://images.example.com/100x100bb.jpg")}) << "1 Album []";
        // The date of album 2 is a number. Only that entry is lost, and the answer as a whole
        // still counts as read.
        QTest::newRow("good entries around a bad one")
            << answer({albumEntry(1), with(albumEntry(2), "releaseDate", 2005), albumEntry(3)}) << "1 Album []; 3 Album []";

        // The album stays when only the song's own fields are wrong.
        QTest::newRow("song without disc number") << answer({with(songEntry(1, 1, 1), "discNumber", QJsonValue::Undefined)}) << "1 Album []";
        QTest::newRow("song with track number as text") << answer({with(songEntry(1, 1, 1), "trackNumber", "1")}) << "1 Album []";
        // The unreadable date would have kept this song from making an album, but the entry before
        // it has already done so. Only track 1 is lost.
        QTest::newRow("song with unreadable date, album from an earlier entry")
            << answer({albumEntry(1), with(songEntry(1, 1, 1), "releaseDate", "yesterday"), songEntry(1, 1, 2)}) << "1 Album [1.2]";

        // Numbers beyond 64 bits, written where QJsonObject cannot write them.
        const auto beyond = [](QByteArray answer) { return answer.replace("\"beyond\"", "18446744073709551616"); };
        // A number too large for 64 bits is still valid JSON. Where the program does not read it,
        // it must do no harm, and in the next rows it costs only the album or song it belongs to.
        QTest::newRow("beyond 64 bits where nothing is read") << beyond(answer({with(albumEntry(1), "artistId", "beyond")})) << "1 Album []";
        QTest::newRow("beyond 64 bits as an album's id") << beyond(answer({with(albumEntry(1), "collectionId", "beyond"), albumEntry(2)})) << "2 Album []";
        QTest::newRow("beyond 64 bits as a song's number")
            << beyond(answer({albumEntry(1), with(songEntry(1, 1, 1), "trackNumber", "beyond"), songEntry(1, 1, 2)})) << "1 Album [1.2]";
        QTest::newRow("beyond 64 bits negative") << answer({albumEntry(1)}).replace("\"trackCount\":3", "\"trackCount\":3,\"x\":-99999999999999999999") << "1 Album []";

        // The third entry is track 2 with the id of track 1, 1101. If the last one won, the result
        // would be [1.2], and if the ids were not compared, track 1 would be listed twice.
        QTest::newRow("a track id given twice is kept once, the first")
            << answer({albumEntry(1), songEntry(1, 1, 1), with(songEntry(1, 1, 2), "trackId", 1101), songEntry(1, 1, 1)}) << "1 Album [1.1]";
        // Track ids are compared over the whole answer, not album by album. The second song is
        // dropped, but it has already given album 2, which stays without tracks.
        QTest::newRow("a track id given twice across albums")
            << answer({songEntry(1, 1, 1), with(songEntry(2, 1, 2), "trackId", 1101)}) << "1 Album [1.1]; 2 Album []";

        // The whole document is checked, what the program does not read included.
        QTest::newRow("bad number where nothing is read") << answer({albumEntry(1)}).replace("\"resultCount\":1", "\"resultCount\":01") << "error NSCocoaErrorDomain 3840";
        QTest::newRow("bad escape where nothing is read") << answer({with(albumEntry(1), "copyright", "Zq")}).replace("Zq", "\\x") << "error NSCocoaErrorDomain 3840";
        // The bad word stands in the list after a good album. Skipping an entry that is no object
        // still means reading it by the rules.
        QTest::newRow("bad atom in an entry that is no object") << answer({albumEntry(1), true}).replace("true]", "tru]") << "error NSCocoaErrorDomain 3840";
        QTest::newRow("trailing comma in a skipped array") << answer({with(albumEntry(1), "genreIds", QJsonArray{1})}).replace("[1]", "[1,]")
                                                           << "error NSCocoaErrorDomain 3840";
        QTest::newRow("missing colon") << answer({albumEntry(1)}).replace("\"resultCount\":1", "\"resultCount\" 1") << "error NSCocoaErrorDomain 3840";
        // The brackets are balanced, so the depth of 5000 is the only thing wrong. It must end in
        // an error and not in an overflow of the stack.
        QTest::newRow("nested beyond any answer") << "{\"x\":" + QByteArray(5000, '[') + QByteArray(5000, ']') + "}" << "error NSCocoaErrorDomain 3840";
    }
    void parse()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, expected);
        QCOMPARE(summary(iTunesAPI::parseAPIData(data)), expected);
    }

    //! Stored answers of two discs, each with faults that stay within their entries.
    void storedAnswersEntryByEntry_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("tracks");
        // Each text is disc and track, name, and length in milliseconds, in the order the album
        // lists them.
        const QStringList all{"1.1 First Light 198000", "1.2 Low Tide 241000", "2.1 Night Ferry (feat. Mira Sol) 305000"};
        QTest::newRow("entries that are no objects") << "lookup-entries-not-objects.json" << all;
        // The album's artistId is beyond, as are Low Tide's number and First Light's length.
        QTest::newRow("numbers beyond 64 bits") << "lookup-numbers-beyond-64-bits.json"
                                                << QStringList{"1.1 First Light none", "2.1 Night Ferry (feat. Mira Sol) 305000"};
        // Only the album's own entry has the cover addresses.
        QTest::newRow("songs before their album") << "lookup-songs-before-album.json" << all;
        // Low Tide's id again, as "Low Tide (Again)", track 3.
        QTest::newRow("a track given twice") << "lookup-track-given-twice.json" << all;
    }
    void storedAnswersEntryByEntry()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, tracks);
        const StoreAnswer result = iTunesAPI::lookupAnswer(fixture(answer), nullptr, 1201);
        QCOMPARE(result.error, nullptr);
        // A failed comparison leaves the test at once, so the [0] in the following lines is
        // reached only if there is an album.
        QCOMPARE(result.albums.size(), 1);
        QCOMPARE(result.albums[0]->name(), QStringLiteral("Harbour Lights"));
        QCOMPARE(result.albums[0]->artwork()->url60(), QUrl("https://images.example.com/image/thumb/1201/60x60bb.jpg"));
        QStringList read;
        for (const std::shared_ptr<Track> &track : result.albums[0]->tracks()) {
            const QString length = track->timeMillis() ? QString::number(*track->timeMillis()) : QStringLiteral("none");
            read << QStringLiteral("%1.%2 %3 %4").arg(track->discNumber()).arg(track->trackNumber()).arg(track->name(), length);
        }
        QCOMPARE(read, tracks);
    }

    void albumArtist_data()
    {
        QTest::addColumn<QJsonValue>("collectionArtistName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("compilation") << QJsonValue("Various Artists") << "Various Artists";
        // The undefined value makes with() remove the key. The album then takes the artist of the
        // song, as it does when the key holds something other than a text.
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "The Lanterns";
        QTest::newRow("not a text") << QJsonValue(7) << "The Lanterns";
    }
    void albumArtist()
    {
        QFETCH(QJsonValue, collectionArtistName);
        QFETCH(QString, expected);
        const auto result = iTunesAPI::parseAPIData(answer({with(songEntry(1, 1, 1), "collectionArtistName", collectionArtistName)}));
        QCOMPARE(result.albums.size(), 1);
        QCOMPARE(result.albums[0]->artistName(), expected);
        // The collection's artist belongs to the album alone. A song on a compilation keeps its
        // own artist.
        QCOMPARE(result.albums[0]->tracks()[0]->artistName(), QStringLiteral("The Lanterns"));
    }

    void lookupAnswer()
    {
        const auto result = iTunesAPI::parseAPIData(fixture(QStringLiteral("lookup-two-discs.json")));
        QVERIFY(!result.error);
        QCOMPARE(result.albums.size(), 1);
        const Album &album = *result.albums[0];
        QCOMPARE(album.id(), 1201u);
        QCOMPARE(album.name(), QStringLiteral("Harbour Lights"));
        QCOMPARE(album.censoredName(), QStringLiteral("Harbour Lights"));
        QCOMPARE(album.viewURL(), QUrl("https://music.example.com/us/album/harbour-lights/1201?uo=4"));
        QCOMPARE(album.trackCount(), 3);
        QCOMPARE(album.releaseDate(), QDateTime(QDate(2005, 3, 1), QTime(8, 0), Qt::UTC));
        QCOMPARE(album.genre(), QStringLiteral("Rock"));
        QCOMPARE(album.artistName(), QStringLiteral("The Lanterns"));
        QCOMPARE(album.artwork()->url60(), QUrl("https://images.example.com/image/thumb/1201/60x60bb.jpg"));
        // Same path as the small cover, with the size in the file name changed to 1500x1500.
        QCOMPARE(album.artwork()->hiResURL(), QUrl("https://images.example.com/image/thumb/1201/1500x1500bb.jpg"));
        // The last track is by Mira Sol and the album by The Lanterns, and one such track is
        // enough for false.
        QVERIFY(!album.hasSameArtistNameAsTracks());

        QStringList names;
        for (const std::shared_ptr<Track> &track : album.tracks()) {
            names << track->name();
            // Each track has to point back to the very album that lists it, so the pointers are
            // compared and not the contents.
            QCOMPARE(track->album().get(), &album);
        }
        QCOMPARE(names, (QStringList{"First Light", "Low Tide", "Night Ferry (feat. Mira Sol)"}));
        const Track &last = *album.tracks().last();
        QCOMPARE(last.id(), 120201u);
        QCOMPARE(last.artistName(), QStringLiteral("Mira Sol"));
        QCOMPARE(last.releaseDate(), album.releaseDate());
        QCOMPARE(last.discNumber(), 2);
        QCOMPARE(last.discCount(), 2);
        QCOMPARE(last.trackNumber(), 1);
        // The track counts the songs of its own disc, here 1, while the album's count of 3 spans
        // both discs.
        QCOMPARE(last.trackCount(), 1);
        QCOMPARE(last.genre(), QStringLiteral("Rock"));
    }

    void searchAnswer()
    {
        const auto result = iTunesAPI::parseAPIData(fixture(QStringLiteral("search-three-albums.json")));
        QVERIFY(!result.error);
        // In the store's order, not by id.
        QCOMPARE(summary(result), QStringLiteral("3003 Summer / Winter Hits []; 3001 Fuck Yeah []; 3002 Звёзды []"));
        // The censored name is kept apart from the real one, which the summary above shows.
        QCOMPARE(result.albums[1]->censoredName(), QStringLiteral("F**k Yeah"));
        QCOMPARE(result.albums[2]->releaseDate(), QDateTime(QDate(2000, 1, 1), QTime(4, 0), Qt::UTC));
        QCOMPARE(result.albums[0]->artistName(), QStringLiteral("Various Artists"));
    }

    void lookupGivesTheAlbumAskedFor_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("expected");
        // Every row is read as the answer to a lookup of id 5. The two songs arrive in reverse and
        // come out sorted.
        QTest::newRow("alone") << answer({albumEntry(5), songEntry(5, 1, 2), songEntry(5, 1, 1)}) << "5 Album [1.1 1.2]";
        // A lower id came first in the album list and was taken for the looked-up album.
        QTest::newRow("impostor with a lower id") << answer({albumEntry(1, "Impostor"), songEntry(1, 1, 1, "Impostor"), albumEntry(5), songEntry(5, 1, 1)})
                                                  << "5 Album [1.1]";
        // The song of album 3 would make an album of its own in a plain parse. Here the result
        // must hold album 5 and nothing else.
        QTest::newRow("impostor's songs ignored") << answer({albumEntry(5), songEntry(3, 1, 1, "Impostor"), songEntry(5, 1, 2)}) << "5 Album [1.2]";
        QTest::newRow("only another album") << answer({albumEntry(1, "Impostor"), songEntry(1, 1, 1, "Impostor")}) << "no album";
        QTest::newRow("empty") << answer({}) << "no album";
        // The album asked for is in the answer, but its cover address is refused, so the entry is
        // skipped and the lookup ends like one that found nothing.
        QTest::newRow("album unreadable") << answer({with(albumEntry(5), "artworkUrl60", "file:/etc/passwd")}) << "no album";
    }
    void lookupGivesTheAlbumAskedFor()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, expected);
        // Both ways into the parser are tried: the bare one, and the one that also takes a session
        // error, here none. They must agree on albums and on errors.
        const StoreAnswer parsed = iTunesAPI::parseLookupAnswer(data, 5);
        const StoreAnswer read = iTunesAPI::lookupAnswer(data, nullptr, 5);
        if (expected == QLatin1String("no album")) {
            QVERIFY(parsed.error);
            QCOMPARE(parsed.error->localizedDescription(), QStringLiteral("The store's answer holds no album."));
            QCOMPARE(parsed.error->code(), qint64(URLErrorCode::BadServerResponse));
            QVERIFY(read.error);
            QCOMPARE(*read.error, *parsed.error);
        } else {
            QCOMPARE(summary(parsed), expected);
            QCOMPARE(summary(read), expected);
        }
    }

    void searchKeepsAtMostItsLimit_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fewer than the limit") << qint64(10) << "9 Album []; 5 Album []; 12 Album []; 3 Album []";
        QTest::newRow("the first two of the answer") << qint64(2) << "9 Album []; 5 Album []";
        // The broken album 7 comes third in the answer. With a limit of 3, the count goes on past
        // it to album 12 instead of stopping at two albums.
        QTest::newRow("unreadable ones do not count") << qint64(3) << "9 Album []; 5 Album []; 12 Album []";
        // The request sends a negative limit unchanged, and the answer is read as if the limit
        // were 1.
        QTest::newRow("below 1 as the store reads it") << qint64(-5) << "9 Album []";
    }
    void searchKeepsAtMostItsLimit()
    {
        QFETCH(qint64, limit);
        QFETCH(QString, expected);
        // In answer order 9, 5, (broken 7), 12, 3, which the result list keeps.
        const QByteArray data = answer({albumEntry(9), albumEntry(5), with(albumEntry(7), "releaseDate", "soon"), albumEntry(12), albumEntry(3)});
        QCOMPARE(summary(iTunesAPI::parseSearchAnswer(data, limit)), expected);
        QCOMPARE(summary(iTunesAPI::searchAnswer(data, nullptr, limit)), expected);
    }

    void searchOfManyAlbumsKeepsTheLimit()
    {
        QJsonArray entries;
        // Far more entries than the limit, with ids counting up from 1, so the last album kept
        // must have id 200 if the first 200 were taken in order.
        for (int id = 1; id <= 10000; ++id)
            entries.append(albumEntry(id));
        const StoreAnswer result = iTunesAPI::parseSearchAnswer(answer(entries), 200);
        QVERIFY(!result.error);
        QCOMPARE(result.albums.size(), 200);
        QCOMPARE(result.albums.last()->id(), 200u);
    }

    void whatARequestDelivered_data()
    {
        // Builds the error as a session would deliver it for an HTTP status. Only statuses from
        // 500 up carry a suggestion, which is how the rows tell a suggestion that was kept from
        // one the store code added.
        const auto http = [](int status, const QVariantMap &extra = {}) {
            QVariantMap userInfo{{ErrorKey::LocalizedDescription, QStringLiteral("The server answered with the error %1.").arg(status)}};
            if (status >= 500)
                userInfo.insert(ErrorKey::LocalizedRecoverySuggestion, QStringLiteral("The service may be busy or down. Please try again later."));
            userInfo.insert(extra);
            return Error::make(ErrorDomain::HTTP, status, userInfo);
        };
        QTest::addColumn<std::optional<QByteArray>>("body");
        QTest::addColumn<ErrorPtr>("error");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("suggestion");
        // The session's suggestion stays.
        const QString later = QStringLiteral("The service may be busy or down. Please try again later.");
        // The body names a fault the program knows, and that says more than the status. The 400 is
        // dropped in favour of the store error 0 with its own advice.
        QTest::newRow("country error under 400")
            << std::optional(errorAnswer("Invalid value(s) for key(s): [country]")) << http(400) << iTunesAPI::ErrorDomain << qint64(0)
            << "The store does not know the country asked for." << QStringLiteral("Please choose another country in the Store preferences.");
        // Without a known fault in the body, the HTTP error keeps its domain and code. The store's
        // message is only quoted in the description.
        QTest::newRow("500 with the store's text") << std::optional(errorAnswer("Internal Server Error")) << http(500) << ErrorDomain::HTTP << qint64(500)
                                                   << "The store could not answer because of a fault on its side (500). The store said: “Internal Server Error”." << later;
        QTest::newRow("503 with the store's text") << std::optional(errorAnswer("Down for maintenance")) << http(503) << ErrorDomain::HTTP << qint64(503)
                                                   << "The store is not available right now (503). The store said: “Down for maintenance”." << later;
        // The body is a page and not JSON, so there is no message to quote. The failure to parse
        // it must not replace the status 500 as the error.
        QTest::newRow("500 with a page") << std::optional(QByteArray("<html>Oops</html>")) << http(500) << ErrorDomain::HTTP << qint64(500)
                                         << "The store could not answer because of a fault on its side (500)." << later;
        QTest::newRow("502") << std::optional(QByteArray()) << http(502) << ErrorDomain::HTTP << qint64(502)
                             << "The store could not answer because of a fault on its side (502)." << later;
        QTest::newRow("503") << std::optional(QByteArray()) << http(503) << ErrorDomain::HTTP << qint64(503) << "The store is not available right now (503)." << later;
        QTest::newRow("400") << std::optional(QByteArray("{}")) << http(400) << ErrorDomain::HTTP << qint64(400) << "The store did not understand the request (400)." << QString();
        QTest::newRow("404 with a page") << std::optional(QByteArray("<html>Not Found</html>")) << http(404) << ErrorDomain::HTTP << qint64(404)
                                         << "The store does not know the address asked for (404)." << QString();
        // This row has no body at all, where others have an empty one. Both must lead to the
        // description made from the status.
        QTest::newRow("410") << std::optional<QByteArray>() << http(410) << ErrorDomain::HTTP << qint64(410) << "The store refused the request (410)." << QString();
        // For 429, the store's own text is not quoted, and the advice to wait is added because the
        // session gave no suggestion.
        QTest::newRow("429 with the store's text") << std::optional(errorAnswer("Rate limit exceeded")) << http(429) << ErrorDomain::HTTP << qint64(429)
                                                   << "The store is limiting requests and did not answer this one." << QStringLiteral("Please wait a minute and try again.");
        QTest::newRow("429") << std::optional(QByteArray()) << http(429) << ErrorDomain::HTTP << qint64(429)
                             << "The store is limiting requests and did not answer this one." << QStringLiteral("Please wait a minute and try again.");
        // 403 is reported in the same words as 429 but keeps its own code.
        QTest::newRow("403") << std::optional(QByteArray("<html>Forbidden</html>")) << http(403) << ErrorDomain::HTTP << qint64(403)
                             << "The store is limiting requests and did not answer this one." << QStringLiteral("Please wait a minute and try again.");
        // An error from below HTTP passes through unchanged, description included.
        QTest::newRow("transport failure") << std::optional<QByteArray>() << Error::make(ErrorDomain::URL, URLErrorCode::TimedOut, QStringLiteral("late"))
                                           << ErrorDomain::URL << qint64(URLErrorCode::TimedOut) << "late" << QString();
        // Neither a body nor an error: the result still has to be an error, or the caller would
        // take it for an answer without albums.
        QTest::newRow("nothing at all") << std::optional<QByteArray>() << ErrorPtr() << ErrorDomain::URL << qint64(URLErrorCode::ZeroByteResource)
                                        << "The store sent an empty answer." << QString();
        // The session saw no fault, so the message in the body is the only sign of one. It becomes
        // the store's unknown error, 2.
        QTest::newRow("200 with the store's text") << std::optional(errorAnswer("Service down")) << ErrorPtr() << iTunesAPI::ErrorDomain << qint64(2)
                                                   << "The store answered with an error: “Service down”." << QString();
    }
    void whatARequestDelivered()
    {
        QFETCH(std::optional<QByteArray>, body);
        QFETCH(ErrorPtr, error);
        QFETCH(QString, domain);
        QFETCH(qint64, code);
        QFETCH(QString, description);
        QFETCH(QString, suggestion);
        // Searches and lookups have to explain a failure alike. The limit of 10 and the id 5 play
        // no part, as no row holds an album.
        for (const StoreAnswer &result : {iTunesAPI::searchAnswer(body, error, 10), iTunesAPI::lookupAnswer(body, error, 5)}) {
            QVERIFY(result.error);
            QVERIFY(result.albums.isEmpty());
            QCOMPARE(result.error->domain(), domain);
            QCOMPARE(result.error->code(), code);
            QCOMPARE(result.error->localizedDescription(), description);
            QCOMPARE(result.error->localizedRecoverySuggestion(), suggestion);
        }
    }

    void limitingSaysWhenToTryAgain_data()
    {
        QTest::addColumn<QDateTime>("retry");
        QTest::addColumn<QString>("suggestion");
        QTest::newRow("not said") << QDateTime() << "Please wait a minute and try again.";
        const QDateTime soon = QDateTime::currentDateTimeUtc().addSecs(90);
        // The time shown has no seconds and is rounded up, so that nobody is told to try too
        // early. If the wait ends at 12:01:50, 10 seconds are added and 12:02 is shown. A time on
        // the full minute stays as it is.
        const QDateTime shown = soon.toLocalTime().addSecs(soon.time().second() ? 60 - soon.time().second() : 0);
        QTest::newRow("in 90 seconds") << soon << QStringLiteral("Please try again at %1.").arg(QLocale().toString(shown.time(), QLocale::ShortFormat));
        const QDateTime later(QDate(2037, 10, 21), QTime(7, 28), Qt::UTC);
        // A time on another day is shown with its date, where the row above shows the time alone.
        QTest::newRow("another day") << later << QStringLiteral("Please try again at %1.").arg(QLocale().toString(later.toLocalTime(), QLocale::ShortFormat));
    }
    void limitingSaysWhenToTryAgain()
    {
        QFETCH(QDateTime, retry);
        QFETCH(QString, suggestion);
        QVariantMap userInfo;
        // An invalid time stands for a store that did not say when to retry. The key is then left
        // out altogether instead of being set to an empty value.
        if (retry.isValid())
            userInfo.insert(ErrorKey::RetryAfter, retry);
        const ErrorPtr error = iTunesAPI::lookupAnswer(QByteArray(), Error::make(ErrorDomain::HTTP, 429, userInfo), 5).error;
        QVERIFY(error);
        QCOMPARE(error->localizedRecoverySuggestion(), suggestion);
    }

    void errorAnswerWithResults()
    {
        // The same rule as in the parse rows, on a stored answer: the reported country error wins
        // over the results beside it.
        QCOMPARE(iTunesAPI::storeError(iTunesAPI::parseAPIData(fixture(QStringLiteral("country-error-with-results.json"))).error),
                 iTunesAPI::Error::InvalidCountryCode);
    }

private:
    //! The request settings as the preferences hold them now.
    StoreSettings settings() { return StoreSettings::of(m_preferences->preferences()); }

    // Filled only between init() and cleanup(). A test changes the preferences first and calls
    // settings() afterwards, as each call reads them anew.
    std::optional<PreferencesFixture> m_preferences;
};

// Runs without a GUI application, so the test needs no display. The include after it brings in the
// moc output, which a Q_OBJECT class declared in a source file needs.
QTEST_GUILESS_MAIN(tst_iTunesAPI)
#include "tst_itunesapi.moc"
