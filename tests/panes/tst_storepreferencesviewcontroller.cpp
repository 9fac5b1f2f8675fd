/*
 * Checks the store pane in both directions between its controls and the stored preferences: a
 * country pop-up, a check box for English tags and a spin box for the number of results. Each test
 * gets a new fixture, and those that need a pane build their own on it, so nothing stored by one
 * reaches the next. Changes are read back from the control, from the Preferences object and, where
 * the file matters, from a second DefaultsStore on the same path. Stored values that the controls
 * cannot represent must still be shown in some form and stay as they are until the user edits
 * them.
 */
#include "panes/StorePreferencesViewController.h"

#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QSignalSpy>
#include <QLabel>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

#include "PreferencesFixture.h"

class tst_StorePreferencesViewController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { m_fixture.emplace(); }
    void cleanup()
    {
        // The default locale belongs to the whole process, so a test that set German or French
        // would otherwise change the names seen by the next.
        QLocale::setDefault(QLocale::c());
        m_fixture.reset();
    }

    void codeListHoldsCountriesOnly()
    {
        const QStringList &codes = StorePreferencesViewController::countryCodes();
        // A lower bound and not an exact number, so the list can grow without breaking the test.
        QVERIFY(codes.size() > 240);
        // Countries without a store are offered too (AQ, Antarctica).
        for (const char *country : {"DE", "US", "JP", "AQ"})
            QVERIFY2(codes.contains(QLatin1String(country)), country);
        // Regions and merely reserved codes are not countries.
        for (const char *region : {"001", "419", "150", "EU", "QO", "AC", "TA", "ZZ"})
            QVERIFY2(!codes.contains(QLatin1String(region)), region);
        // A set drops duplicates, so equal sizes prove that each code occurs once. Looking up a
        // position by its code depends on that.
        QCOMPARE(QSet<QString>(codes.begin(), codes.end()).size(), codes.size());
    }

    void storedCodeShowsItsNameInTheUserLanguage_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("C, DE") << QLocale::c() << "DE" << "Germany";
        QTest::newRow("German, DE") << QLocale(QLocale::German, QLocale::Germany) << "DE" << "Deutschland";
        QTest::newRow("French, US") << QLocale(QLocale::French, QLocale::France) << "US" << "États-Unis";
        QTest::newRow("German, AQ") << QLocale(QLocale::German, QLocale::Germany) << "AQ" << "Antarktis";
    }
    void storedCodeShowsItsNameInTheUserLanguage()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, code);
        QFETCH(QString, name);
        // The pop-up takes its names when the pane is built or shown, so the locale must be in
        // place before that.
        QLocale::setDefault(locale);
        m_fixture->preferences().setITunesStore(code);
        StorePreferencesViewController pane(m_fixture->preferences());

        // Codes and names run in parallel: one position serves both lists, and the sizes must
        // agree as long as the stored code is a listed one.
        const int index = int(StorePreferencesViewController::countryCodes().indexOf(code));
        QCOMPARE(pane.currentITunesStoreIndex(), index);
        QCOMPARE(pane.iTunesStores().at(index), name);
        QCOMPARE(pane.iTunesStores().size(), StorePreferencesViewController::countryCodes().size());
        QCOMPARE(pane.storeButton()->currentText(), name);
        // The entry's text is the name and its data is the code, so a choice can be stored without
        // translating the name back.
        QCOMPARE(pane.storeButton()->currentData().toString(), code);
    }

    void languageChangesNamesOnly()
    {
        m_fixture->preferences().setITunesStore(QStringLiteral("DE"));
        StorePreferencesViewController pane(m_fixture->preferences());
        const QStringList english = pane.iTunesStores();
        // Taken before the language changes. The position must stay the same, so the entries
        // cannot be sorted anew by their translated names.
        const int index = pane.currentITunesStoreIndex();

        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QStringList german = pane.iTunesStores();
        QCOMPARE(german.size(), english.size());
        QCOMPARE(pane.currentITunesStoreIndex(), index);
        QCOMPARE(german.at(index), QStringLiteral("Deutschland"));
        QCOMPARE(m_fixture->preferences().iTunesStore(), QStringLiteral("DE"));
        // The shown pop-up takes the new names when the pane is shown again.
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QCOMPARE(pane.storeButton()->currentText(), QStringLiteral("Deutschland"));
    }

    void choosingAnEntryStoresItsCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("US") << "US";
        QTest::newRow("a country without a store") << "AQ";
    }
    void choosingAnEntryStoresItsCode()
    {
        QFETCH(QString, code);
        Preferences &preferences = m_fixture->preferences();
        const QStringList &codes = StorePreferencesViewController::countryCodes();
        const int index = int(codes.indexOf(code));
        // The test starts one entry higher and moves down, so the first entry will not do; an
        // unknown code, which gives -1, fails here as well.
        QVERIFY(index > 0);
        preferences.setITunesStore(codes.at(index - 1));
        StorePreferencesViewController pane(m_fixture->preferences());
        // Made after the starting value is set, so that it counts only what the key press causes.
        QSignalSpy changes(&preferences, &Preferences::iTunesStoreChanged);

        // The user moves one entry down: the code is stored, never the name.
        QTest::keyClick(pane.storeButton(), Qt::Key_Down);
        // One choice gives one notification: following the change in the pop-up must not store it
        // a second time.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(preferences.iTunesStore(), code);
        // A second store opened on the same file shows that the code was written out and is not
        // only held in memory.
        QCOMPARE(DefaultsStore(m_fixture->filePath()).stringForKey(Preferences::Keys::ITunesStore), code);
        QCOMPARE(pane.storeButton()->currentIndex(), index);

        // The same by position from code: both the preference and the pop-up must follow.
        pane.setCurrentITunesStoreIndex(int(codes.indexOf(QStringLiteral("JP"))));
        QCOMPARE(preferences.iTunesStore(), QStringLiteral("JP"));
        QCOMPARE(pane.storeButton()->currentData().toString(), QStringLiteral("JP"));
    }

    void positionOutsideTheListChangesNothing()
    {
        Preferences &preferences = m_fixture->preferences();
        preferences.setITunesStore(QStringLiteral("DE"));
        StorePreferencesViewController pane(m_fixture->preferences());
        QSignalSpy changes(&preferences, &Preferences::iTunesStoreChanged);
        // Just before the first entry, just past the last and far beyond it; valid positions run
        // from 0 to size - 1.
        for (int index : {-1, int(pane.iTunesStores().size()), 100000})
            pane.setCurrentITunesStoreIndex(index);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(preferences.iTunesStore(), QStringLiteral("DE"));
    }

    void codeOutsideTheListIsShownAndKept_data()
    {
        QTest::addColumn<QString>("code");
        // Codes are compared exactly, so a lower-case de is as unknown to the list as EU.
        QTest::newRow("lower case") << "de";
        QTest::newRow("region") << "EU";
        QTest::newRow("empty") << "";
    }
    void codeOutsideTheListIsShownAndKept()
    {
        QFETCH(QString, code);
        Preferences &preferences = m_fixture->preferences();
        preferences.setITunesStore(code);
        StorePreferencesViewController pane(m_fixture->preferences());
        // Made before the pane is shown, so that it would catch a write caused by showing it.
        QSignalSpy changes(&preferences, &Preferences::iTunesStoreChanged);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));

        const qsizetype countries = StorePreferencesViewController::countryCodes().size();
        // An unknown code gets an entry of its own after the countries, with the code as its text.
        // With n countries it sits at position n, and the list has n + 1 entries.
        QCOMPARE(pane.iTunesStores().size(), countries + 1);
        QCOMPARE(pane.iTunesStores().last(), code);
        QCOMPARE(pane.currentITunesStoreIndex(), int(countries));
        QCOMPARE(pane.storeButton()->count(), int(countries + 1));
        QCOMPARE(pane.storeButton()->currentText(), code);
        // Showing the pane does not replace what the user stored.
        QCOMPARE(changes.count(), 0);
        QCOMPARE(DefaultsStore(m_fixture->filePath()).stringForKey(Preferences::Keys::ITunesStore), code);

        // Once the user picks a country, the extra entry goes; the pop-up is
        // rebuilt while it is still handling the choice.
        QTest::keyClick(pane.storeButton(), Qt::Key_Up);
        // Up from position n lands on the last country at n - 1. That position stays right when
        // the extra entry behind it is dropped.
        QCOMPARE(preferences.iTunesStore(), StorePreferencesViewController::countryCodes().last());
        QCOMPARE(pane.storeButton()->count(), int(countries));
        QCOMPARE(pane.storeButton()->currentIndex(), int(countries - 1));
    }

    void followsChangesMadeElsewhere()
    {
        Preferences &preferences = m_fixture->preferences();
        // Built before the changes are made, so the controls must follow the setters and cannot
        // have read the values at the start.
        StorePreferencesViewController pane(m_fixture->preferences());
        preferences.setITunesStore(QStringLiteral("FR"));
        QCOMPARE(pane.storeButton()->currentData().toString(), QStringLiteral("FR"));
        preferences.setUseEnglishTags(true);
        QVERIFY(pane.useEnglishTagsButton()->isChecked());
        preferences.setNumberOfSearchResults(25);
        QCOMPARE(pane.numberOfSearchResultsField()->value(), 25);
    }

    void controlsStoreAtOnce()
    {
        Preferences &preferences = m_fixture->preferences();
        StorePreferencesViewController pane(m_fixture->preferences());
        QSignalSpy englishChanges(&preferences, &Preferences::useEnglishTagsChanged);
        QSignalSpy numberChanges(&preferences, &Preferences::numberOfSearchResultsChanged);

        // click() toggles the box and emits clicked as a user's click does, which setChecked would
        // not.
        pane.useEnglishTagsButton()->click();
        QCOMPARE(preferences.useEnglishTags(), true);
        QCOMPARE(DefaultsStore(m_fixture->filePath()).boolForKey(Preferences::Keys::UseEnglishTags), true);
        QCOMPARE(englishChanges.count(), 1);

        // One step up is stored at once, without Return and without leaving the field.
        QTest::keyClick(pane.numberOfSearchResultsField(), Qt::Key_Up);
        QCOMPARE(preferences.numberOfSearchResults(), 11);
        QCOMPARE(DefaultsStore(m_fixture->filePath()).integerForKey(Preferences::Keys::NumberOfSearchResults), 11);
        QCOMPARE(numberChanges.count(), 1);
    }

    void numberOfSearchResultsBounds_data()
    {
        // The preference is wider than the int that a spin box holds, hence the two column types.
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("inside") << qint64(200) << 200;
        QTest::newRow("above") << qint64(500) << 200;
        QTest::newRow("zero") << qint64(0) << 1;
    }
    void numberOfSearchResultsBounds()
    {
        QFETCH(qint64, stored);
        QFETCH(int, shown);
        Preferences &preferences = m_fixture->preferences();
        // Stored before the pane exists, so that the field has to be filled from a number outside
        // its range.
        preferences.setNumberOfSearchResults(stored);
        StorePreferencesViewController pane(m_fixture->preferences());
        QSpinBox *field = pane.numberOfSearchResultsField();
        QCOMPARE(field->minimum(), 1);
        QCOMPARE(field->maximum(), 200);
        QCOMPARE(field->value(), shown);
        // Shown clamped, stored as it was until the user edits it.
        QCOMPARE(preferences.numberOfSearchResults(), stored);
    }

    void typedNumberOutOfRangeIsSaidSo_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("taken");
        QTest::addColumn<bool>("standsOut");
        // A plain QSpinBox refuses a digit that would pass the maximum, so typing 500 would leave
        // 50. Here the number becomes 200 instead. 99999 passes the limit at its third digit, and
        // the last two meet a field that already holds 200.
        QTest::newRow("inside") << QStringLiteral("150") << 150 << false;
        QTest::newRow("the largest") << QStringLiteral("200") << 200 << false;
        QTest::newRow("above") << QStringLiteral("500") << 200 << true;
        QTest::newRow("far above") << QStringLiteral("99999") << 200 << true;
    }

    void typedNumberOutOfRangeIsSaidSo()
    {
        QFETCH(QString, typed);
        QFETCH(int, taken);
        QFETCH(bool, standsOut);
        Preferences &preferences = m_fixture->preferences();
        StorePreferencesViewController pane(preferences);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QSpinBox *field = pane.numberOfSearchResultsField();
        QLabel *hint = pane.numberOfSearchResultsHint();
        QCOMPARE(hint->text(), QStringLiteral("The store gives from 1 to 200 results."));
        QCOMPARE(field->toolTip(), hint->text());
        // The placeholder colour is the quiet state of the hint; standing out means the normal
        // text colour and bold.
        QCOMPARE(hint->foregroundRole(), QPalette::PlaceholderText);
        field->setFocus();
        // With everything selected, the first digit replaces the old number instead of being added
        // to it.
        field->selectAll();
        // Beyond the largest: taken as the largest, stored so, and the hint stands out.
        QTest::keyClicks(field, typed);
        QCOMPARE(field->value(), taken);
        QCOMPARE(field->text(), QString::number(taken));
        QCOMPARE(preferences.numberOfSearchResults(), taken);
        QCOMPARE(DefaultsStore(m_fixture->filePath()).integerForKey(Preferences::Keys::NumberOfSearchResults), taken);
        QCOMPARE(hint->foregroundRole(), standsOut ? QPalette::Text : QPalette::PlaceholderText);
        QCOMPARE(hint->font().bold(), standsOut);
        // Another digit on the largest changes nothing, and the hint still says why.
        if (taken == 200) {
            QTest::keyClick(field, Qt::Key_0);
            QCOMPARE(field->value(), 200);
            QCOMPARE(hint->foregroundRole(), QPalette::Text);
        }
        // A number in range calms it again.
        QTest::keyClick(field, Qt::Key_Backspace);
        // Backspace takes the last digit away: 200 becomes 20 and 150 becomes 15, just as the
        // integer division gives.
        QCOMPARE(field->value(), taken / 10);
        QCOMPARE(hint->foregroundRole(), QPalette::PlaceholderText);
        QVERIFY(!hint->font().bold());
    }

    // Nothing below the least stays once editing ends.
    void typedNumberBelowTheRangeBecomesTheLeast()
    {
        Preferences &preferences = m_fixture->preferences();
        StorePreferencesViewController pane(preferences);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QSpinBox *field = pane.numberOfSearchResultsField();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("0"));
        // A 0 may stand while the user is typing; Return ends the editing, and only then does the
        // least value replace it.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->value(), 1);
        QCOMPARE(field->text(), QStringLiteral("1"));
        QCOMPARE(preferences.numberOfSearchResults(), 1);
    }

private:
    // An optional, so that init can build new settings for each test and cleanup can destroy them
    // at a fixed point.
    std::optional<PreferencesFixture> m_fixture;
};

QTEST_MAIN(tst_StorePreferencesViewController)
#include "tst_storepreferencesviewcontroller.moc"
