/*
 * Checks the tables behind TrackTag: the raw text of each tag and the way back, which tags can be
 * saved or cleared, and their display names. The counts and the first and last tag are fixed here
 * on purpose, so adding, removing or moving a tag means changing these numbers too.
 */
#include "catalogue/TrackTag.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>
#include <QTranslator>

class tst_TrackTag : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void rawValuesRoundTrip()
    {
        const auto &tags = TrackTags::allTags();
        QCOMPARE(tags.size(), size_t(17));
        QCOMPARE(tags.front(), TrackTag::Name);
        QCOMPARE(tags.back(), TrackTag::Comment);
        for (TrackTag tag : tags)
            QCOMPARE(TrackTags::fromRawValue(TrackTags::rawValue(tag)), tag);
        // The raw text can differ from the enumerator's name, so neither can be derived from the
        // other.
        QCOMPARE(TrackTags::rawValue(TrackTag::AlbumName), QStringLiteral("album"));
        QCOMPARE(TrackTags::rawValue(TrackTag::SortAlbumName), QStringLiteral("sortAlbum"));
    }

    // Only the exact raw text is accepted: no other case, no padding, no beginning of a longer
    // one. The enumerator's own name is refused as well.
    void constructionIsExact_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("capital") << QStringLiteral("Album");
        QTest::newRow("empty") << QString();
        QTest::newRow("padded") << QStringLiteral("album ");
        QTest::newRow("prefix") << QStringLiteral("sortAlbumArtis");
        QTest::newRow("case name") << QStringLiteral("Name");
    }
    void constructionIsExact()
    {
        QFETCH(QString, text);
        QCOMPARE(TrackTags::fromRawValue(text), std::nullopt);
    }

    void support()
    {
        int saveSupported = 0;
        int clearSupported = 0;
        for (TrackTag tag : TrackTags::allTags()) {
            // A bool counts as 0 or 1, so this sums up the supported tags: 10 of the 17 can be
            // saved, 12 can be cleared.
            saveSupported += TrackTags::isSaveSupported(tag);
            clearSupported += TrackTags::isClearSupported(tag);
        }
        QCOMPARE(saveSupported, 10);
        QCOMPARE(clearSupported, 12);
        QVERIFY(TrackTags::isSaveSupported(TrackTag::AlbumArtist));
        QVERIFY(!TrackTags::isSaveSupported(TrackTag::SortName));
        QVERIFY(!TrackTags::isClearSupported(TrackTag::DiscCount));
        QVERIFY(!TrackTags::isClearSupported(TrackTag::Year));
        QVERIFY(TrackTags::isClearSupported(TrackTag::Comment));
        QVERIFY(TrackTags::isClearSupported(TrackTag::Genre));
    }

    void localizedNames()
    {
        // Without a translator the source text itself is shown. It starts with "Tag: ", which is
        // how the loop below finds a tag that the English table leaves out.
        QCOMPARE(TrackTags::localizedName(TrackTag::Genre), QStringLiteral("Tag: genre"));
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/i18n/sorrelby_en.qm")));
        QCoreApplication::installTranslator(&english);
        QCOMPARE(TrackTags::localizedName(TrackTag::Genre), QStringLiteral("Genre"));
        QCOMPARE(TrackTags::localizedName(TrackTag::SortAlbumArtist), QStringLiteral("Sort Album Artist"));
        // Every tag has a display name of its own in the base table.
        for (TrackTag tag : TrackTags::allTags())
            QVERIFY2(!TrackTags::localizedName(tag).startsWith(QLatin1String("Tag: ")), qPrintable(TrackTags::rawValue(tag)));
        // The translator lives on the stack and was installed for the whole application, so it is
        // taken out again before the function ends.
        QCoreApplication::removeTranslator(&english);
    }
};

QTEST_GUILESS_MAIN(tst_TrackTag)
#include "tst_tracktag.moc"
