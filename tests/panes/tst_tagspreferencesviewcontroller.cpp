/*
 * Checks the tags pane, a table with one pop-up per track tag that chooses whether the tag is
 * saved, cleared or ignored. The rows do not all offer the same choices, so the tests follow a row
 * and a position in its pop-up to the key and word in the stored dictionary, and back again when a
 * pane is built or shown. Each test has its own fixture, while the English translator stays
 * installed for the whole run because the expected texts depend on it.
 */
#include "panes/TagsPreferencesViewController.h"

#include <optional>

#include <QComboBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>

#include "PreferencesFixture.h"

using StoredMap = QMap<QString, QString>;

class tst_TagsPreferencesViewController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The tag names come from the program's English table.
        QVERIFY(m_english.load(QStringLiteral(":/i18n/sorrelby_en.qm")));
        // The application keeps only a pointer to the translator, so it is a member that lasts
        // longer than any pane.
        QCoreApplication::installTranslator(&m_english);
    }
    void init() { m_fixture.emplace(); }
    void cleanup() { m_fixture.reset(); }

    void firstLaunchRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("selected");
        // The full set, one without Clear for the year, numbers and counts, and one without Save
        // for the tags that start as Clear.
        const QStringList all{"Save", "Clear", "Ignore"};
        const QStringList number{"Save", "Ignore"};
        const QStringList unsupplied{"Clear", "Ignore"};
        QTest::newRow("name") << 0 << "Name" << all << "Save";
        QTest::newRow("artist") << 1 << "Artist" << all << "Save";
        QTest::newRow("year") << 2 << "Year" << number << "Save";
        QTest::newRow("trackNumber") << 3 << "Track Number" << number << "Save";
        QTest::newRow("trackCount") << 4 << "Track Count" << number << "Save";
        QTest::newRow("discNumber") << 5 << "Disc Number" << number << "Save";
        QTest::newRow("discCount") << 6 << "Disc Count" << number << "Save";
        QTest::newRow("genre") << 7 << "Genre" << all << "Save";
        QTest::newRow("album") << 8 << "Album" << all << "Save";
        QTest::newRow("albumArtist") << 9 << "Album Artist" << all << "Save";
        QTest::newRow("sortName") << 10 << "Sort Name" << unsupplied << "Clear";
        QTest::newRow("sortArtist") << 11 << "Sort Artist" << unsupplied << "Clear";
        QTest::newRow("sortAlbum") << 12 << "Sort Album" << unsupplied << "Clear";
        QTest::newRow("sortAlbumArtist") << 13 << "Sort Album Artist" << unsupplied << "Clear";
        QTest::newRow("composer") << 14 << "Composer" << unsupplied << "Clear";
        QTest::newRow("sortComposer") << 15 << "Sort Composer" << unsupplied << "Clear";
        QTest::newRow("comment") << 16 << "Comment" << unsupplied << "Clear";
    }
    void firstLaunchRows()
    {
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QStringList, items);
        QFETCH(QString, selected);
        TagsPreferencesViewController pane(m_fixture->preferences());
        QCOMPARE(pane.tableView()->rowCount(), 17);
        QCOMPARE(pane.tableView()->item(row, TagsPreferencesViewController::TagColumn)->text(), name);
        QCOMPARE(itemsOf(pane.popupButton(row)), items);
        QCOMPARE(pane.popupButton(row)->currentText(), selected);
    }

    void choosingStoresTheBehaviour_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        // A position means nothing without its row: 1 stores ignore for year and composer but
        // clear for name, whose pop-up has an item more.
        QTest::newRow("year, second item") << 2 << 1 << "year" << "ignore";
        QTest::newRow("composer, first item") << 14 << 0 << "composer" << "clear";
        QTest::newRow("composer, second item") << 14 << 1 << "composer" << "ignore";
        QTest::newRow("name, second item") << 0 << 1 << "name" << "clear";
        QTest::newRow("name, third item") << 0 << 2 << "name" << "ignore";
    }
    void choosingStoresTheBehaviour()
    {
        QFETCH(int, row);
        QFETCH(int, position);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        TagsPreferencesViewController pane(m_fixture->preferences());
        // Read before the choice, so that comparing whole maps also shows that no other tag was
        // touched.
        const StoredMap before = storedMap();

        choose(pane.popupButton(row), position);
        StoredMap expected = before;
        expected.insert(key, stored);
        QCOMPARE(storedMap(), expected);
        QCOMPARE(pane.popupButton(row)->currentIndex(), position);
    }

    void aRowIsReadBackAtTheNextShow()
    {
        {
            // This pane is destroyed before the next is built, so the choice can reach the second
            // one only through the settings.
            TagsPreferencesViewController pane(m_fixture->preferences());
            choose(pane.popupButton(7), 2);
        }
        TagsPreferencesViewController pane(m_fixture->preferences());
        QCOMPARE(pane.popupButton(7)->currentText(), QStringLiteral("Ignore"));

        // The map announces nothing: a change made elsewhere shows once the pane is shown.
        TagSavingBehaviorMap behaviors = m_fixture->preferences().tagSavingBehaviors();
        // The setter takes a whole map, so the change starts from a copy of the present one to
        // keep the other entries.
        behaviors.insert(TrackTag::Genre, TagSavingBehavior::Clear);
        m_fixture->preferences().setTagSavingBehaviors(behaviors);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QCOMPARE(pane.popupButton(7)->currentText(), QStringLiteral("Clear"));
    }

    void aReusedPopupKeepsNoItemsOfItsLastRow()
    {
        TagsPreferencesViewController pane(m_fixture->preferences());
        QComboBox popup;
        pane.preparePopupButton(&popup, 0);
        QCOMPARE(itemsOf(&popup), QStringList({"Save", "Clear", "Ignore"}));
        // Adding without clearing first would leave five items here, three of row 0 and two of row
        // 2.
        pane.preparePopupButton(&popup, 2);
        QCOMPARE(itemsOf(&popup), QStringList({"Save", "Ignore"}));
        QCOMPARE(popup.currentText(), QStringLiteral("Save"));
        pane.preparePopupButton(&popup, 16);
        QCOMPARE(itemsOf(&popup), QStringList({"Clear", "Ignore"}));
        QCOMPARE(popup.currentText(), QStringLiteral("Clear"));

        // Reloading reuses every row's own pop-up.
        pane.reloadData();
        pane.reloadData();
        // If reloading added to the items, the first filling and two reloads would give nine
        // instead of three.
        QCOMPARE(itemsOf(pane.popupButton(0)), QStringList({"Save", "Clear", "Ignore"}));
    }

    void storedBehaviourTheRowDoesNotOffer_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("selected");
        // Hand-edited or older maps: the pop-up must not claim a behaviour that is not stored.
        QTest::newRow("clear for a number") << "year" << "clear" << 2 << -1;
        // An index of -1 is a combo box with nothing selected: Save is stored, but this row has no
        // such item.
        QTest::newRow("save for an unsupplied tag") << "comment" << "save" << 16 << -1;
        // A missing or unknown entry reads as Ignore.
        QTest::newRow("missing") << "genre" << QString() << 7 << 2;
        // Stored words are matched exactly. Save with a capital is unknown and reads as Ignore,
        // which is position 2 in the genre's pop-up.
        QTest::newRow("unknown") << "genre" << "Save" << 7 << 2;
    }
    void storedBehaviourTheRowDoesNotOffer()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, row);
        QFETCH(int, selected);
        StoredMap map = storedMap();
        // A null value in the data means that the key is taken out, not that a blank is stored
        // under it.
        if (value.isNull())
            map.remove(key);
        else
            map.insert(key, value);
        // Written past Preferences, because only the raw dictionary can hold a word that is no
        // behaviour.
        m_fixture->store().setDictionary(Preferences::Keys::TagSavingBehaviors, map);

        TagsPreferencesViewController pane(m_fixture->preferences());
        QCOMPARE(pane.popupButton(row)->currentIndex(), selected);
        // Building the pane must neither repair the stored map nor fill it up.
        QCOMPARE(storedMap(), map);
    }

private:
    static QStringList itemsOf(const QComboBox *popup)
    {
        QStringList items;
        for (int i = 0; i < popup->count(); ++i)
            items.append(popup->itemText(i));
        return items;
    }
    // Stands in for a user's choice. setCurrentIndex alone does not emit activated, which Qt sends
    // only when the user picks an item, so it is emitted by hand after the index has changed.
    static void choose(QComboBox *popup, int position)
    {
        popup->setCurrentIndex(position);
        Q_EMIT popup->activated(position);
    }
    // Opens the fixture's file anew, so it sees what was written out. A missing dictionary comes
    // back as an empty map.
    StoredMap storedMap() const
    {
        return DefaultsStore(m_fixture->filePath()).dictionaryForKey(Preferences::Keys::TagSavingBehaviors).value_or(StoredMap());
    }

    std::optional<PreferencesFixture> m_fixture;
    QTranslator m_english;
};

QTEST_MAIN(tst_TagsPreferencesViewController)
#include "tst_tagspreferencesviewcontroller.moc"
