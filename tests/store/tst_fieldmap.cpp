/*
 * Checks how the fields of one answer entry are named, kept and read as typed values. Most tests
 * build a small JSON entry, pass it through mapOf(), which lets the fixture read it as the answer
 * parser would, and then ask the resulting FieldMap for text, integers, addresses or dates. A
 * reader that cannot give its type exactly must return nothing instead of a converted or rounded
 * value. The data rows of typedReaders() hold that rule for each kind of JSON value.
 */
#include "AnswerEntryFixture.h"
#include "store/FieldMap.h"

#include <QStandardPaths>
#include <QTest>

#include <limits>

using iTunesAPI::Field;
using iTunesAPI::FieldMap;

class tst_FieldMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points the writable standard paths at test directories, so a run leaves the user's
    // own files alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void rawValuesInDeclaredOrder()
    {
        const QStringList keys{"wrapperType",       "kind",           "trackId",           "trackName",           "trackCensoredName",
                               "artistName",        "releaseDate",    "trackNumber",       "trackCount",          "discNumber",
                               "discCount",         "primaryGenreName", "collectionId",    "collectionName",      "collectionCensoredName",
                               "collectionViewUrl", "collectionArtistName", "artworkUrl60", "artworkUrl100",
                               "trackTimeMillis"};
        QCOMPARE(keys.size(), iTunesAPI::FieldCount);
        // The cast from i relies on the fields being numbered from 0 without gaps, in the order of
        // the list above. Both directions are checked, so a key added to only one of them, or in
        // another place, fails here.
        for (int i = 0; i < keys.size(); ++i) {
            QCOMPARE(QString(iTunesAPI::rawValue(Field(i))), keys[i]);
            QCOMPARE(iTunesAPI::fieldFromRawValue(keys[i]), Field(i));
        }
    }

    void otherKeysGiveNoField_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("lower-case i") << "collectionid";
        QTest::newRow("capital first letter") << "CollectionId";
        QTest::newRow("trailing space") << "collectionId ";
        QTest::newRow("empty") << "";
        QTest::newRow("key the program does not read") << "artworkUrl30";
    }
    void otherKeysGiveNoField()
    {
        QFETCH(QString, key);
        QCOMPARE(iTunesAPI::fieldFromRawValue(key), std::nullopt);
    }

    void keepsOnlyFields()
    {
        // Four keys go in and two stay: the price is no field, and "collectionid" differs from the
        // real key in its letter case, so its 7 must not replace the 5.
        const FieldMap map = mapOf(R"({"collectionId": 5, "collectionName": "A", "collectionPrice": 9.99, "collectionid": 7})");
        QCOMPARE(map.size(), 2);
        QCOMPARE(map.integer(Field::CollectionId), 5);
        QCOMPARE(map.text(Field::CollectionName), QStringLiteral("A"));
        QVERIFY(!map.contains(Field::TrackId));
        // A present null is a value, not a missing one.
        const FieldMap withNull = mapOf(R"({"kind": null})");
        QVERIFY(withNull.contains(Field::Kind));
        QCOMPARE(withNull.size(), 1);
    }

    void typedReaders_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<QVariant>("integer");
        QTest::addColumn<QVariant>("unsignedInteger");
        QTest::addColumn<QVariant>("address");
        const QVariant none;
        QTest::newRow("whole number") << QByteArray("12") << none << QVariant(qint64(12)) << QVariant(quint64(12)) << none;
        QTest::newRow("written with a fraction") << QByteArray("12.0") << none << QVariant(qint64(12)) << QVariant(quint64(12)) << none;
        QTest::newRow("fraction") << QByteArray("12.5") << none << none << none << none;
        QTest::newRow("negative") << QByteArray("-3") << none << QVariant(qint64(-3)) << none << none;
        // This is 2^53 + 1, which a double cannot hold. A reader that went through double would
        // give 9007199254740992.
        QTest::newRow("beyond 2^53, exact") << QByteArray("9007199254740993") << none << QVariant(qint64(9007199254740993)) << QVariant(quint64(9007199254740993)) << none;
        QTest::newRow("number as text") << QByteArray("\"12\"") << QVariant("12") << none << none << none;
        QTest::newRow("boolean") << QByteArray("true") << none << none << none << none;
        QTest::newRow("null") << QByteArray("null") << none << none << none << none;
        QTest::newRow("address") << QByteArray("\"https://a.example.com/x?y=1\"") << QVariant("https://a.example.com/x?y=1") << none << none
                                 << QVariant(QUrl("https://a.example.com/x?y=1"));
        QTest::newRow("address with a space") << QByteArray("\"https://a.example.com/x y\"") << QVariant("https://a.example.com/x y") << none << none << none;
        QTest::newRow("relative address") << QByteArray("\"x/y\"") << QVariant("x/y") << none << none << none;
        // Found by fuzz/answer-parser: a plain-looking host that QUrl refuses must not pass unread.
        const QByteArray longLabel = "https://images." + QByteArray(64, 'n') + ".com/100x100bb.jpg";
        // A host label may have at most 63 letters, so this is the first length that fails and the
        // row below the last that passes. The text stays readable in both.
        QTest::newRow("host label of 64 letters") << "\"" + longLabel + "\"" << QVariant(QString::fromLatin1(longLabel)) << none << none << none;
        const QByteArray longestLabel = "https://images." + QByteArray(63, 'n') + ".com/100x100bb.jpg";
        QTest::newRow("host label of 63 letters") << "\"" + longestLabel + "\"" << QVariant(QString::fromLatin1(longestLabel)) << none << none
                                                  << QVariant(QUrl(QString::fromLatin1(longestLabel)));
        QTest::newRow("exponent") << QByteArray("1.2e1") << none << QVariant(qint64(12)) << QVariant(quint64(12)) << none;
        QTest::newRow("least qint64") << QByteArray("-9223372036854775808") << none << QVariant(std::numeric_limits<qint64>::min()) << none << none;
        // One more than the largest qint64. It would fit a quint64, but the unsigned reader is
        // expected to refuse it as well.
        QTest::newRow("beyond qint64") << QByteArray("9223372036854775808") << none << none << none << none;
        // 2^63 is exact as a double, so testing for a fraction is not enough. The range has to be
        // checked before the conversion to qint64, which would overflow.
        QTest::newRow("2^63 as a fraction") << QByteArray("9223372036854775808.0") << none << none << none << none;
        QTest::newRow("beyond 64 bits") << QByteArray("18446744073709551616") << none << none << none << none;
        QTest::newRow("escaped text") << QByteArray("\"a \\\"b\\\" \\u00e9 \\ud83c\\udfb5\"") << QVariant(QStringLiteral(u"a \"b\" é 🎵")) << none << none << none;
        // The expected value is a QVariant that holds an empty text, which differs from none: the
        // field was given and is a text.
        QTest::newRow("empty text") << QByteArray(R"("")") << QVariant(QString()) << none << none << none;
        QTest::newRow("false") << QByteArray("false") << none << none << none << none;
        QTest::newRow("array") << QByteArray(R"([1, "x", {"y": null}])") << none << none << none << none;
        QTest::newRow("object") << QByteArray(R"({"y": [true]})") << none << none << none << none;
    }
    void typedReaders()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariant, text);
        QFETCH(QVariant, integer);
        QFETCH(QVariant, unsignedInteger);
        QFETCH(QVariant, address);
        const FieldMap map = mapOf("{\"trackName\": " + json + "}");
        // An empty optional becomes an invalid QVariant, the same as none in the rows, so one
        // comparison covers both a value and its absence.
        const auto asVariant = [](const auto &optional) { return optional ? QVariant::fromValue(*optional) : QVariant(); };
        QCOMPARE(asVariant(map.text(Field::TrackName)), text);
        QCOMPARE(asVariant(map.integer(Field::TrackName)), integer);
        QCOMPARE(asVariant(map.unsignedInteger(Field::TrackName)), unsignedInteger);
        const std::optional<WebAddress> readAddress = map.address(Field::TrackName);
        QCOMPARE(readAddress ? QVariant(readAddress->url()) : QVariant(), address);
        // The entry has no trackId, so this stays empty whatever the row put into trackName.
        QCOMPARE(map.text(Field::TrackId), std::nullopt);
    }

    void keepsTheLastOfAKeyGivenTwice()
    {
        const FieldMap map = mapOf(R"({"kind": "song", "trackName": "A", "kind": "music-video"})");
        QVERIFY(map.hasText(Field::Kind, QLatin1StringView("music-video")));
        QVERIFY(!map.hasText(Field::Kind, QLatin1StringView("song")));
        // A missing field does not count as an empty text.
        QVERIFY(!map.hasText(Field::TrackId, QLatin1StringView("")));
        QCOMPARE(map.text(Field::TrackName), QStringLiteral("A"));
    }

    void dates()
    {
        const FieldMap map = mapOf(R"({"releaseDate": "2005-03-01T09:00:00+01:00", "trackName": "2005-03-01"})");
        // 09:00 at an offset of one hour is 08:00 in UTC, so this fails if the offset is dropped.
        QCOMPARE(map.date(Field::ReleaseDate), QDateTime(QDate(2005, 3, 1), QTime(8, 0), Qt::UTC));
        // A day without a time is not accepted as a date.
        QCOMPARE(map.date(Field::TrackName), std::nullopt);
        QCOMPARE(map.date(Field::Kind), std::nullopt);
    }

private:
    //! The field map of one entry, as the answer parser reads it.
    const FieldMap &mapOf(const QByteArray &json) { return m_entries.read(json); }

    AnswerEntryFixture m_entries;
};

QTEST_GUILESS_MAIN(tst_FieldMap)
#include "tst_fieldmap.moc"
