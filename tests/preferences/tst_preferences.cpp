/*
 * Checks the preferences layer against settings files on disk. Most tests open a DefaultsStore at
 * path(), wrap it in Preferences, usually call initializeDefaultValues(), and then read back
 * through the typed getters or through a second store on the same file. That second store is how a
 * test tells values that were written from values that exist only in the running object. init()
 * replaces the temporary directory before each test, so what remains shared is process-wide state:
 * the default locale, and the shared instance that the last test swaps and puts back.
 */
#include "platform/DefaultsStore.h"
#include "preferences/Preferences.h"

#include <QLocale>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

using Behaviors = QMap<QString, QString>;
// The alias is needed here: the preprocessor would take the comma in QMap<QString, QString> as a
// separator between macro arguments.
Q_DECLARE_METATYPE(Behaviors)

class tst_Preferences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode redirects the standard locations, so code that looks them up does not touch the
    // settings of the user running the tests.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        // emplace() destroys the previous QTemporaryDir, and its files with it, before making the
        // next. init() also runs before each data row, so rows start without a stored file too.
        m_dir.emplace();
        // A German locale makes the expected store code "DE", which cannot be confused with the
        // "US" expected for a locale without a country.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void firstLaunch()
    {
        DefaultsStore store(path());
        Preferences preferences(store);
        preferences.initializeDefaultValues();

        QCOMPARE(preferences.iTunesStore(), QStringLiteral("DE"));
        QCOMPARE(preferences.numberOfSearchResults(), 10);
        QCOMPARE(preferences.caseSensitive(), true);
        for (bool value : {preferences.saveArtwork(), preferences.overwriteExistingFiles(), preferences.keepSearchResults(),
                           preferences.useEnglishTags(), preferences.useLowResolutionArtwork(), preferences.removeSavedItems(),
                           preferences.keepSavedAlbums(), preferences.useCensoredNames(), preferences.clearArtworks()})
            QCOMPARE(value, false);
        QCOMPARE(preferences.artworkTarget(), std::nullopt);
        QCOMPARE(preferences.storeHost(), QStringLiteral("itunes.apple.com"));

        // The key is spelled out instead of taken from Preferences::Keys, so a change to the key
        // string fails here rather than passing unnoticed and leaving existing files unread.
        const std::optional<Behaviors> stored = DefaultsStore(path()).dictionaryForKey(QStringLiteral("Tag Saving Behaviors"));
        QVERIFY(stored);
        const QStringList saved{"name", "artist", "year", "trackNumber", "trackCount", "discNumber", "discCount", "genre", "album", "albumArtist"};
        const QStringList cleared{"sortName", "sortArtist", "sortAlbum", "sortAlbumArtist", "composer", "sortComposer", "comment"};
        // 10 saved and 7 cleared tags make 17. The loops below would not notice an extra key; this
        // check does.
        QCOMPARE(stored->size(), 17);
        for (const QString &key : saved)
            QCOMPARE(stored->value(key), QStringLiteral("save"));
        for (const QString &key : cleared)
            QCOMPARE(stored->value(key), QStringLiteral("clear"));

        // Registered defaults never reach the file.
        DefaultsStore relaunched(path());
        for (const QString &key : {Preferences::Keys::CaseSensitive, Preferences::Keys::NumberOfSearchResults, Preferences::Keys::ITunesStore})
            QVERIFY2(!relaunched.contains(key), qPrintable(key));
    }

    void storedValuesSurviveTheNextLaunch()
    {
        {
            // The inner scope ends the first store's life before another is opened on the file, so
            // the values checked later have to come from disk.
            DefaultsStore store(path());
            Preferences preferences(store);
            preferences.initializeDefaultValues();
            preferences.setCaseSensitive(false);
            TagSavingBehaviorMap map = preferences.tagSavingBehaviors();
            map[TrackTag::Genre] = TagSavingBehavior::Ignore;
            preferences.setTagSavingBehaviors(map);
        }
        // Taken between the two launches: the last comparison then shows that a second
        // initializeDefaultValues() leaves an existing map as it was, the ignored genre included.
        const Behaviors before = *DefaultsStore(path()).dictionaryForKey(Preferences::Keys::TagSavingBehaviors);
        DefaultsStore store(path());
        Preferences preferences(store);
        preferences.initializeDefaultValues();
        QCOMPARE(preferences.caseSensitive(), false);
        QCOMPARE(preferences.tagSavingBehaviors().value(TrackTag::Genre), TagSavingBehavior::Ignore);
        QCOMPARE(*store.dictionaryForKey(Preferences::Keys::TagSavingBehaviors), before);
    }

    void storedMapIsNeverCompletedButReadsSafely_data()
    {
        QTest::addColumn<Behaviors>("stored");
        QTest::addColumn<TrackTag>("tag");
        QTest::addColumn<TagSavingBehavior>("expected");
        QTest::newRow("lacking a tag") << Behaviors{{"name", "save"}} << TrackTag::Artist << TagSavingBehavior::Ignore;
        // Parsing respects case, so "Save" is not a behaviour and reads as Ignore; a damaged entry
        // does not cause a tag to be written or cleared.
        QTest::newRow("unknown behaviour") << Behaviors{{"genre", "Save"}} << TrackTag::Genre << TagSavingBehavior::Ignore;
        QTest::newRow("known entry kept") << Behaviors{{"genre", "clear"}, {"bogus", "save"}} << TrackTag::Genre << TagSavingBehavior::Clear;
    }
    void storedMapIsNeverCompletedButReadsSafely()
    {
        QFETCH(Behaviors, stored);
        QFETCH(TrackTag, tag);
        QFETCH(TagSavingBehavior, expected);
        DefaultsStore store(path());
        store.setDictionary(Preferences::Keys::TagSavingBehaviors, stored);
        Preferences preferences(store);
        preferences.initializeDefaultValues();
        // The gaps are filled on reading only. With one entry stored, the store still holds one,
        // while the typed map below has all 17 tags; the "bogus" key adds nothing to it.
        QCOMPARE(*store.dictionaryForKey(Preferences::Keys::TagSavingBehaviors), stored);
        const TagSavingBehaviorMap map = preferences.tagSavingBehaviors();
        QCOMPARE(map.size(), 17);
        QCOMPARE(map.value(tag), expected);
    }

    void assignmentNotifiesDirectWriteDoesNot()
    {
        DefaultsStore store(path());
        Preferences preferences(store);
        preferences.initializeDefaultValues();
        // The spies are attached after the defaults are in place, so only changes made by the test
        // itself are counted.
        QSignalSpy censored(&preferences, &Preferences::useCensoredNamesChanged);
        QSignalSpy caseSensitive(&preferences, &Preferences::caseSensitiveChanged);

        preferences.setUseCensoredNames(true);
        QCOMPARE(censored.size(), 1);
        QCOMPARE(censored.takeFirst().at(0).toBool(), true);

        // This goes round the setter. The getter still sees false, so it must ask the store at
        // each call rather than keep a copy, but no signal tells listeners about the change.
        store.setBool(Preferences::Keys::CaseSensitive, false);
        QCOMPARE(preferences.caseSensitive(), false);
        QCOMPARE(caseSensitive.size(), 0);

        // Bindings reach the settings by property name.
        QVERIFY(preferences.setProperty("numberOfSearchResults", 25));
        // setProperty() returns false for an undeclared name and stores a dynamic property
        // instead, so both its result and this getter are needed to prove the link.
        QCOMPARE(preferences.numberOfSearchResults(), 25);
    }

    void artworkTargetCanBeClearedAgain()
    {
        DefaultsStore store(path());
        Preferences preferences(store);
        const QUrl folder = QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("Covers")));
        preferences.setArtworkTarget(folder);
        // The temporary store lives until the end of the full expression, and so outlasts the
        // Preferences built on it.
        QCOMPARE(Preferences(*std::make_unique<DefaultsStore>(path())).artworkTarget(), folder);
        preferences.setArtworkTarget(std::nullopt);
        QCOMPARE(preferences.artworkTarget(), std::nullopt);
    }

    void behaviourParsingIsExact_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<TagSavingBehavior>>("expected");
        QTest::newRow("save") << QStringLiteral("save") << std::optional(TagSavingBehavior::Save);
        QTest::newRow("clear") << QStringLiteral("clear") << std::optional(TagSavingBehavior::Clear);
        QTest::newRow("ignore") << QStringLiteral("ignore") << std::optional(TagSavingBehavior::Ignore);
        QTest::newRow("capital") << QStringLiteral("Save") << std::optional<TagSavingBehavior>();
        QTest::newRow("empty") << QString() << std::optional<TagSavingBehavior>();
    }
    void behaviourParsingIsExact()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<TagSavingBehavior>, expected);
        QCOMPARE(TagSavingBehaviors::fromRawValue(text), expected);
        // An unrecognised text has no value to convert back, so the round trip is checked for the
        // three known words only.
        if (expected)
            QCOMPARE(TagSavingBehaviors::rawValue(*expected), text);
    }

    void localeWithoutCountryStillGivesACode()
    {
        // The C locale names no country, which forces the fallback code.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(Preferences::localeStoreCountry(), QStringLiteral("US"));
    }

    // Runs last: it fixes the process-wide instance.
    void sharedInstanceIsMadeOnce()
    {
        // The 64 values are unused; they only give the thread pool 64 calls that may race to
        // create the instance. A second instance would make the count below smaller than the list.
        QList<int> callers(64);
        const QList<Preferences *> seen = QtConcurrent::blockingMapped(callers, [](int) { return Preferences::sharedPreferences(); });
        QVERIFY(seen.first());
        QCOMPARE(seen.count(seen.first()), seen.size());

        DefaultsStore store(path());
        Preferences replacement(store);
        Preferences::setSharedPreferences(&replacement);
        QCOMPARE(Preferences::sharedPreferences(), &replacement);
        // The replacement is a local object, so the earlier instance has to be put back before
        // this scope ends, or the shared pointer would dangle.
        Preferences::setSharedPreferences(seen.first());
    }

private:
    QString path() const { return m_dir->filePath(QStringLiteral("sorrelby.conf")); }
    // Empty until init() has run, so path() may only be called from within a test.
    std::optional<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(tst_Preferences)
#include "tst_preferences.moc"
