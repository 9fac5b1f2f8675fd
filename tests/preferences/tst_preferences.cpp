/*
 * Checks the settings object Preferences on top of DefaultsStore, which keeps the values in a
 * file. init() gives each test and each row an empty directory, and path() names the same file in
 * it, so a second store on path() plays the next launch of the program. Defaults registered by
 * initializeDefaultValues() stay out of the file, while the tag saving map is written to it on the
 * first launch. Several tests expand the table SORRELBY_PREFERENCES_SETTINGS, so a setting added
 * there is tested without a change here.
 */
#include "platform/DefaultsStore.h"
#include "preferences/Preferences.h"

#include <QLocale>
#include <QMetaProperty>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

using Behaviors = QMap<QString, QString>;
// Lets QVariant, and with it the test columns, hold the map. The alias is needed because the comma
// in QMap<QString, QString> would split the macro's argument in two.
Q_DECLARE_METATYPE(Behaviors)

class tst_Preferences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        // Replaces the directory of the previous test, which is deleted along with its file.
        m_dir.emplace();
        // A fixed country makes the default store predictable: firstLaunch() expects "DE" from it
        // on a machine of any locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    // The default locale belongs to the whole process, so it is put back after each test.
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

        // Read through a new store, so this is what reached the file. The key is spelled out here,
        // so a change of the stored name, which would orphan existing settings, fails the test.
        const std::optional<Behaviors> stored = DefaultsStore(path()).dictionaryForKey(QStringLiteral("Tag Saving Behaviors"));
        QVERIFY(stored);
        const QStringList saved{"name", "artist", "year", "trackNumber", "trackCount", "discNumber", "discCount", "genre", "album", "albumArtist"};
        const QStringList cleared{"sortName", "sortArtist", "sortAlbum", "sortAlbumArtist", "composer", "sortComposer", "comment"};
        // Ten saved and seven cleared tags make 17, so an extra tag in the map fails here even
        // though the loops below wouldn't notice it.
        QCOMPARE(stored->size(), 17);
        for (const QString &key : saved)
            QCOMPARE(stored->value(key), QStringLiteral("save"));
        for (const QString &key : cleared)
            QCOMPARE(stored->value(key), QStringLiteral("clear"));

        // Registered defaults never reach the file.
        DefaultsStore relaunched(path());
        // No Preferences has registered defaults with this store, so contains() can find only what
        // is in the file.
        for (const QString &key : {Preferences::Keys::CaseSensitive, Preferences::Keys::NumberOfSearchResults, Preferences::Keys::ITunesStore})
            QVERIFY2(!relaunched.contains(key), qPrintable(key));
    }

    void storedValuesSurviveTheNextLaunch()
    {
        {
            DefaultsStore store(path());
            Preferences preferences(store);
            preferences.initializeDefaultValues();
            preferences.setCaseSensitive(false);
            TagSavingBehaviorMap map = preferences.tagSavingBehaviors();
            map[TrackTag::Genre] = TagSavingBehavior::Ignore;
            preferences.setTagSavingBehaviors(map);
        }
        // The block above has destroyed its store by now, so this is the map as the first launch
        // left it, with the changed genre.
        const Behaviors before = *DefaultsStore(path()).dictionaryForKey(Preferences::Keys::TagSavingBehaviors);
        DefaultsStore store(path());
        Preferences preferences(store);
        preferences.initializeDefaultValues();
        QCOMPARE(preferences.caseSensitive(), false);
        QCOMPARE(preferences.tagSavingBehaviors().value(TrackTag::Genre), TagSavingBehavior::Ignore);
        // The second launch must not write its first-launch map over the stored one.
        QCOMPARE(*store.dictionaryForKey(Preferences::Keys::TagSavingBehaviors), before);
    }

    void storedMapIsNeverCompletedButReadsSafely_data()
    {
        QTest::addColumn<Behaviors>("stored");
        QTest::addColumn<TrackTag>("tag");
        QTest::addColumn<TagSavingBehavior>("expected");
        // Artist would be saved in a new map, but a stored map that lacks it reads as Ignore:
        // nothing is done to a tag the file doesn't mention.
        QTest::newRow("lacking a tag") << Behaviors{{"name", "save"}} << TrackTag::Artist << TagSavingBehavior::Ignore;
        QTest::newRow("unknown behaviour") << Behaviors{{"genre", "Save"}} << TrackTag::Genre << TagSavingBehavior::Ignore;
        QTest::newRow("known entry kept") << Behaviors{{"genre", "clear"}, {"bogus", "save"}} << TrackTag::Genre << TagSavingBehavior::Clear;
    }
    void storedMapIsNeverCompletedButReadsSafely()
    {
        QFETCH(Behaviors, stored);
        QFETCH(TrackTag, tag);
        QFETCH(TagSavingBehavior, expected);
        DefaultsStore store(path());
        // Written before Preferences exists, so that initializeDefaultValues() finds a map from an
        // earlier launch.
        store.setDictionary(Preferences::Keys::TagSavingBehaviors, stored);
        Preferences preferences(store);
        preferences.initializeDefaultValues();
        // The gaps are filled only in what tagSavingBehaviors() returns, which has all 17 tags.
        // The stored map keeps its one or two entries, the unknown "bogus" included.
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
        QSignalSpy censored(&preferences, &Preferences::useCensoredNamesChanged);
        QSignalSpy caseSensitive(&preferences, &Preferences::caseSensitiveChanged);

        preferences.setUseCensoredNames(true);
        QCOMPARE(censored.size(), 1);
        QCOMPARE(censored.takeFirst().at(0).toBool(), true);

        // Writes past the setter. The new value is read back at once, but the signal stays silent
        // because only the setter sends it.
        store.setBool(Preferences::Keys::CaseSensitive, false);
        QCOMPARE(preferences.caseSensitive(), false);
        QCOMPARE(caseSensitive.size(), 0);

        // Bindings reach the settings by property name.
        QVERIFY(preferences.setProperty("numberOfSearchResults", 25));
        QCOMPARE(preferences.numberOfSearchResults(), 25);
    }

    // Each row of the settings table: a value other than its default, for a
    // round trip through the file that a default could not pass by chance.
    void everySettingRoundTripsThroughTheFile_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
// Expands each row of the table into a test row: the property name as text, its key in the store,
// and a value made by otherThan() to differ from the default.
#define SETTING_ROW(Type, Parameter, name, Key, storedKey, registered, read) \
    QTest::newRow(#name) << QStringLiteral(#name) << Preferences::Keys::Key << otherThan<Type>(registered);
        SORRELBY_PREFERENCES_SETTINGS(SETTING_ROW)
#undef SETTING_ROW
    }
    void everySettingRoundTripsThroughTheFile()
    {
        QFETCH(QString, property);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        {
            DefaultsStore store(path());
            Preferences preferences(store);
            preferences.initializeDefaultValues();
            const QMetaProperty meta = propertyNamed(property);
            // Without a notify signal the spy below would have nothing to listen to. An unknown
            // property name also ends here, since propertyNamed() then returns an invalid
            // property.
            QVERIFY(meta.hasNotifySignal());
            QSignalSpy changed(&preferences, meta.notifySignal());
            QVERIFY(meta.write(&preferences, value));
            QCOMPARE(changed.size(), 1);
            QCOMPARE(changed.first().at(0), value);
        }
        // Looks into the file with QSettings itself, so the check doesn't rely on the store that
        // wrote it.
        QVERIFY(QSettings(path(), QSettings::IniFormat).contains(key));
        DefaultsStore relaunched(path());
        Preferences preferences(relaunched);
        preferences.initializeDefaultValues();
        // The value differs from the default, so a setting lost on the way would show up as its
        // default here.
        QCOMPARE(preferences.property(qPrintable(property)), value);
    }

    void defaultsAreRegisteredFromTheTable()
    {
        DefaultsStore store(path());
        Preferences preferences(store);
        // The table's defaults by key. They are compared with the store twice: before registration
        // it must know none of them, afterwards all.
        QHash<QString, QVariant> registered;
#define SETTING_DEFAULT(Type, Parameter, name, Key, storedKey, registered_, read) \
    registered.insert(Preferences::Keys::Key, QVariant::fromValue<Type>(registered_));
        SORRELBY_PREFERENCES_SETTINGS(SETTING_DEFAULT)
#undef SETTING_DEFAULT
        for (auto it = registered.cbegin(); it != registered.cend(); ++it)
            QVERIFY2(!store.objectForKey(it.key()).isValid(), qPrintable(it.key()));
        preferences.initializeDefaultValues();
        for (auto it = registered.cbegin(); it != registered.cend(); ++it)
            QCOMPARE(store.objectForKey(it.key()), it.value());

        // Every property but the artwork folder's is a row of the table.
        const QMetaObject &meta = Preferences::staticMetaObject;
        QSet<QString> rows;
#define SETTING_NAME(Type, Parameter, name, Key, storedKey, registered_, read) rows.insert(QStringLiteral(#name));
        SORRELBY_PREFERENCES_SETTINGS(SETTING_NAME)
#undef SETTING_NAME
        for (int index = meta.propertyOffset(); index < meta.propertyCount(); ++index) {
            const QString name = QString::fromLatin1(meta.property(index).name());
            QVERIFY2(rows.contains(name) || name == QLatin1String("artworkTarget"), qPrintable(name));
        }
        // Rows are counted by name and defaults by key. Two settings sharing a key would make the
        // second number smaller, and they would overwrite each other in the file.
        QCOMPARE(rows.size(), registered.size());
    }

    void artworkTargetCanBeClearedAgain()
    {
        DefaultsStore store(path());
        Preferences preferences(store);
        const QUrl folder = QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("Covers")));
        preferences.setArtworkTarget(folder);
        // Reads the folder back through a second store. The temporary store lives until the end of
        // the statement, long enough for the Preferences that refers to it.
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
        // Parsing doesn't guess: a wrong capital gives no value. Turning that into Ignore is left
        // to the reading of the stored map.
        QTest::newRow("capital") << QStringLiteral("Save") << std::optional<TagSavingBehavior>();
        QTest::newRow("empty") << QString() << std::optional<TagSavingBehavior>();
    }
    void behaviourParsingIsExact()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<TagSavingBehavior>, expected);
        QCOMPARE(TagSavingBehaviors::fromRawValue(text), expected);
        // Only a recognised text has a value to turn back; the others are empty and must not be
        // dereferenced.
        if (expected)
            QCOMPARE(TagSavingBehaviors::rawValue(*expected), text);
    }

    void localeWithoutCountryStillGivesACode()
    {
        // The C locale names no country, so the code falls back to "US" instead of an empty
        // string.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(Preferences::localeStoreCountry(), QStringLiteral("US"));
    }

    // Runs last: it fixes the process-wide instance.
    void sharedInstanceIsMadeOnce()
    {
        // The numbers in the list don't matter; its length makes 64 calls, spread over the threads
        // of the pool.
        QList<int> callers(64);
        const QList<Preferences *> seen = QtConcurrent::blockingMapped(callers, [](int) { return Preferences::sharedPreferences(); });
        QVERIFY(seen.first());
        // All 64 calls must have received the same pointer, also those that raced to be first.
        QCOMPARE(seen.count(seen.first()), seen.size());

        DefaultsStore store(path());
        Preferences replacement(store);
        // The replacement is a local object, so it has to be withdrawn before this function
        // returns, or the shared pointer would outlive it.
        Preferences::setSharedPreferences(&replacement);
        QCOMPARE(Preferences::sharedPreferences(), &replacement);
        // Withdrawn, it gives the first instance back, not nothing.
        Preferences::setSharedPreferences(nullptr);
        QCOMPARE(Preferences::sharedPreferences(), seen.first());
    }

private:
    // Makes a value that can't be mistaken for the default: false becomes true, 10 becomes 11 and
    // "DE" becomes "DE-stored". The branches are chosen at compile time because each one compiles
    // only for some of the types. A setting of a new type needs a branch here unless it can be
    // joined with a string.
    template<typename Type>
    static QVariant otherThan(const Type &registered)
    {
        if constexpr (std::is_same_v<Type, bool>)
            return !registered;
        else if constexpr (std::is_same_v<Type, qint64>)
            return QVariant::fromValue<qint64>(registered + 1);
        else
            return registered + QStringLiteral("-stored");
    }
    // An unknown name has the index -1, which gives an invalid property instead of a crash.
    static QMetaProperty propertyNamed(const QString &name)
    {
        return Preferences::staticMetaObject.property(Preferences::staticMetaObject.indexOfProperty(qPrintable(name)));
    }
    // Valid only after init() has filled m_dir, so it can't be used in initTestCase() or in a
    // _data slot.
    QString path() const { return m_dir->filePath(QStringLiteral("sorrelby.conf")); }
    // Optional so that init() can put a new directory in place of the old one, as a QTemporaryDir
    // can't be assigned.
    std::optional<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(tst_Preferences)
#include "tst_preferences.moc"
