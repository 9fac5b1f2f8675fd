/*
 * Checks which date texts the store's date formatter accepts and what it writes back. One table
 * holds texts that must be read as given instants, another holds near misses that must give no
 * date at all, and the last test takes a date through writing and reading again. Dates are
 * compared as instants, so the offset in a text matters for its result and not for the form of the
 * date.
 */
#include "store/StoreDateFormatter.h"

#include <QStandardPaths>
#include <QTest>

class tst_StoreDateFormatter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void reads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime eightUTC(QDate(2005, 3, 1), QTime(8, 0), Qt::UTC);
        QTest::newRow("Z") << "2005-03-01T08:00:00Z" << eightUTC;
        QTest::newRow("ahead of UTC") << "2005-03-01T09:00:00+01:00" << eightUTC;
        // 22:30 at nine and a half hours behind UTC is 32:00 on 28 February, that is 08:00 on 1
        // March, as 2005 has no leap day.
        QTest::newRow("behind UTC, day before") << "2005-02-28T22:30:00-09:30" << eightUTC;
        QTest::newRow("zero offset") << "2005-03-01T08:00:00+00:00" << eightUTC;
        QTest::newRow("leap day") << "2004-02-29T23:59:59Z" << QDateTime(QDate(2004, 2, 29), QTime(23, 59, 59), Qt::UTC);
    }
    void reads()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> date = iTunesAPI::storeDateFormatter().dateFromString(text);
        // Ends the test on an empty result, so the next line has a date to dereference.
        QVERIFY(date);
        QCOMPARE(*date, expected);
    }

    void refuses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("date only") << "2005-03-01";
        QTest::newRow("no zone") << "2005-03-01T08:00:00";
        QTest::newRow("no seconds") << "2005-03-01T08:00Z";
        QTest::newRow("fraction") << "2005-03-01T08:00:00.000Z";
        QTest::newRow("space for T") << "2005-03-01 08:00:00Z";
        QTest::newRow("offset without colon") << "2005-03-01T08:00:00+0100";
        QTest::newRow("lower-case z") << "2005-03-01T08:00:00z";
        QTest::newRow("no such day") << "2005-02-30T08:00:00Z";
        QTest::newRow("hour 24") << "2005-03-01T24:00:00Z";
        QTest::newRow("offset minutes 60") << "2005-03-01T08:00:00+01:60";
        QTest::newRow("sign in a field") << "2005-+3-01T08:00:00Z";
        QTest::newRow("full-width digits") << QString::fromUtf8("２００５-03-01T08:00:00Z");
        QTest::newRow("trailing text") << "2005-03-01T08:00:00Zx";
    }
    void refuses()
    {
        QFETCH(QString, text);
        QCOMPARE(iTunesAPI::storeDateFormatter().dateFromString(text), std::nullopt);
    }

    void writesWhatItReads()
    {
        const StoreDateFormatter &formatter = iTunesAPI::storeDateFormatter();
        // The addresses are compared: both calls must hand out the same formatter.
        QCOMPARE(&formatter, &iTunesAPI::storeDateFormatter());
        // Five hours behind UTC, 23:00 is 04:00 the next day, which here also changes month and
        // year.
        const QDateTime date(QDate(1999, 12, 31), QTime(23, 0), Qt::OffsetFromUTC, -5 * 3600);
        QCOMPARE(formatter.stringFromDate(date), QStringLiteral("2000-01-01T04:00:00Z"));
        QCOMPARE(formatter.dateFromString(formatter.stringFromDate(date)), date);
    }
};

QTEST_GUILESS_MAIN(tst_StoreDateFormatter)
#include "tst_storedateformatter.moc"
