/*
 * Builds small scenes in a fresh controller for each test and compares what OutlineContent makes
 * of them with expected names, row counts and sections. State goes in through the controller and
 * its album collection; tests that ask about rows, selections or views then lay the outline out
 * with the fixture's reload() or buildScene(). Short names such as A, A1 and u1 label the items,
 * so a table row can describe a scene as plain strings. The preferences are made once and shared,
 * while init() renews the fixture and the content pointer.
 */
#include "OutlineFixture.h"
#include "PreferencesFixture.h"

#include <QStandardPaths>

using Section = MainViewController::Section;
using Sections = QList<std::optional<Section>>;
// QTest::addColumn<Sections>() keeps its values in QVariant. Declaring the element type is enough,
// because Qt derives the metatype of a QList from that of its element.
Q_DECLARE_METATYPE(std::optional<Section>)

// What the main outline shows, read from the controller's state: the root
// items of each section, the section of each row, and the selection.
class tst_OutlineContent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_preferences = std::make_unique<PreferencesFixture>();
    }
    void init()
    {
        m_fixture = std::make_unique<OutlineFixture>(m_preferences->preferences());
        // content() belongs to the fixture's controller, so the pointer is taken anew with each
        // fixture and must not be used once cleanup() has run.
        m_content = &m_fixture->controller->content();
    }
    void cleanup()
    {
        m_fixture.reset();
    }

    void rootItems_data()
    {
        // What the search section holds: "", "results", "error", "results+error", "searching+error".
        QTest::addColumn<bool>("showsSearch");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("albums");
        QTest::addColumn<bool>("unsorted");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("searchRows");
        QTest::addColumn<int>("unsortedRows");

        // The row counts include the section's header: the header and the "no results" row make 2,
        // the header with S1 and S2 makes 3, and the unsorted header with u1 and u2 makes 3.
        QTest::newRow("nothing") << false << "" << false << false << QStringList{} << 0 << 0;
        QTest::newRow("hidden search shows none of its results")
            << false << "results" << true << false << QStringList{"A"} << 0 << 0;
        QTest::newRow("search without results") << true << "" << false << false << QStringList{"SearchResults", "no results"} << 2 << 0;
        QTest::newRow("search error") << true << "error" << false << false << QStringList{"SearchResults", "error"} << 2 << 0;
        QTest::newRow("results over an earlier error")
            << true << "results+error" << false << false << QStringList{"SearchResults", "S1", "S2"} << 3 << 0;
        QTest::newRow("searching over an earlier error")
            << true << "searching+error" << false << false << QStringList{"SearchResults", "loading"} << 2 << 0;
        QTest::newRow("albums header only with the search")
            << true << "results" << true << false << QStringList{"SearchResults", "S1", "S2", "Albums", "A"} << 3 << 0;
        QTest::newRow("unsorted without albums")
            << true << "" << false << true << QStringList{"SearchResults", "no results", "Unsorted", "u1", "u2"} << 2 << 3;
        QTest::newRow("albums and unsorted, no search")
            << false << "" << true << true << QStringList{"A", "Unsorted", "u1", "u2"} << 0 << 3;
    }
    void rootItems()
    {
        QFETCH(bool, showsSearch);
        QFETCH(QString, search);
        QFETCH(bool, albums);
        QFETCH(bool, unsorted);
        QFETCH(QStringList, items);
        QFETCH(int, searchRows);
        QFETCH(int, unsortedRows);

        MainViewController &controller = *m_fixture->controller;
        controller.setShowsSearch(showsSearch);
        // The words are looked for anywhere in the string and applied in this order, so
        // "results+error" sets S1 and S2 first and the error after them, and the results are
        // expected to show all the same.
        if (search.contains(QLatin1String("searching"))) {
            controller.beginSearchForTerm(QStringLiteral("held"));
            QVERIFY(controller.searching());
        }
        if (search.contains(QLatin1String("results")))
            controller.setSearchResults({m_fixture->searchResult(QStringLiteral("S1")), m_fixture->searchResult(QStringLiteral("S2"))});
        if (search.contains(QLatin1String("error")))
            controller.setSearchError(Error::make(ErrorDomain::URL, URLErrorCode::TimedOut));
        if (albums)
            controller.albumCollection()->addAlbum(m_fixture->album(QStringLiteral("A"), 1), false);
        if (unsorted)
            controller.setUnsortedTracks({m_fixture->libraryTrack(QStringLiteral("u1")), m_fixture->libraryTrack(QStringLiteral("u2"))});

        // Read without m_fixture->reload(): root items come from the controller's state and not
        // from rows the outline has laid out.
        const QList<OutlineItem> rootItems = m_content->rootItems();
        QCOMPARE(m_fixture->namesOf(rootItems), items);
        QCOMPARE(m_content->numberOfChildren(OutlineItem()), items.size());
        // For an empty outline both sides are asked for index -1; QList::value() then gives a
        // default item, and child() has to do the same.
        QCOMPARE(m_content->child(int(items.size()) - 1, OutlineItem()), rootItems.value(items.size() - 1));
        QCOMPARE(m_content->searchSectionRowCount(), searchRows);
        QCOMPARE(m_content->unsortedSectionRowCount(), unsortedRows);
    }

    void sectionsOfRows_data()
    {
        QTest::addColumn<bool>("showsSearch");
        QTest::addColumn<bool>("albums");
        QTest::addColumn<bool>("unsorted");
        // Every row's section, then one past the last row.
        QTest::addColumn<Sections>("sections");

        const std::optional<Section> none;
        QTest::newRow("search and unsorted, no albums") << true << false << true
            << Sections{Section::SearchResults, Section::SearchResults, Section::UnsortedTracks, Section::UnsortedTracks, none};
        QTest::newRow("only unsorted") << false << false << true << Sections{Section::UnsortedTracks, Section::UnsortedTracks, none};
        // An expanded album: its song and the song's pair are album rows.
        QTest::newRow("search and an expanded album") << true << true << false
            << Sections{Section::SearchResults, Section::SearchResults, Section::Albums, Section::Albums, Section::Albums, Section::Albums, none};
        QTest::newRow("nothing") << false << false << false << Sections{none};
    }
    void sectionsOfRows()
    {
        QFETCH(bool, showsSearch);
        QFETCH(bool, albums);
        QFETCH(bool, unsorted);
        QFETCH(Sections, sections);

        m_fixture->controller->setShowsSearch(showsSearch);
        if (albums) {
            const auto album = m_fixture->album(QStringLiteral("A"), 1);
            // The rows come out as 0 search header, 1 "no results", 2 albums header, 3 A, 4 its
            // song, 5 a1: two search rows and four album rows.
            album->tracks().first()->setAssociatedTracks({m_fixture->libraryTrack(QStringLiteral("a1"))});
            m_fixture->controller->albumCollection()->addAlbum(album, false);
        }
        if (unsorted)
            m_fixture->controller->setUnsortedTracks({m_fixture->libraryTrack(QStringLiteral("u1"))});
        m_fixture->reload();
        // The expected list has one entry more than there are rows, so the loop below also asks
        // for the row past the end; with nothing shown that is row 0.
        QCOMPARE(m_fixture->outline()->numberOfRows(), sections.size() - 1);
        Sections actual;
        for (int row = 0; row < sections.size(); ++row)
            actual.append(m_content->sectionOfRow(row));
        QCOMPARE(actual, sections);
        QCOMPARE(m_content->sectionOfRow(-1), std::nullopt);
    }

    // A selected item is dropped when a selected item above it already covers it: A covers A1, a1b
    // and a2, and A1 covers a1. A2 does not cover a1, since that pair belongs to A1.
    void selectedItems_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("items");

        QTest::newRow("a store track and its own album: the album once") << QStringList{"A", "A1"} << QStringList{"A"};
        QTest::newRow("an album covers the pairs of all its songs") << QStringList{"A", "a1b", "a2"} << QStringList{"A"};
        QTest::newRow("a library track and its own store track") << QStringList{"A1", "a1"} << QStringList{"A1"};
        QTest::newRow("a pair of another store track stays") << QStringList{"A2", "a1"} << QStringList{"A2", "a1"};
        QTest::newRow("another album's song stays") << QStringList{"A", "a1", "B1"} << QStringList{"A", "B1"};
        // Search results come first, then albums, store tracks and library tracks. B is below A1
        // and a2 in the outline but precedes them here, while S1 precedes S2 by row; a2 stays
        // because A2 is not selected.
        QTest::newRow("by kind, each in row order")
            << QStringList{"S2", "a2", "A1", "B", "u1", "S1"} << QStringList{"S1", "S2", "B", "A1", "a2", "u1"};
    }
    void selectedItems()
    {
        QFETCH(QStringList, selected);
        QFETCH(QStringList, items);
        m_fixture->buildScene();
        m_fixture->select(selected);
        // Makes sure each name was selected, since a name that found no row would shorten the
        // result just as a covered item does.
        QCOMPARE(m_fixture->outline()->selectedRowIndexes().size(), selected.size());
        QCOMPARE(m_fixture->namesOf(m_content->selectedItems()), items);
    }

    void selectedRowsAndUnsortedTracks()
    {
        m_fixture->buildScene();
        m_fixture->select({QStringLiteral("u2"), QStringLiteral("a1"), QStringLiteral("S1"), QStringLiteral("B")});
        QStringList rows;
        for (const OutlineContent::Row &row : m_content->selectedRows()) {
            rows.append(QStringLiteral("%1:%2:%3:%4")
                            .arg(row.row)
                            .arg(row.section ? OutlineContent::sectionRawValue(*row.section) : QStringLiteral("none"),
                                 m_fixture->nameOf(row.item), row.parent ? m_fixture->nameOf(row.parent) : QStringLiteral("-")));
        }
        // The parent is the item one level up: a1 has its store track A1, not the album, while S1,
        // B and u2 lie at the root beside their headers and so have none.
        QCOMPARE(rows, (QStringList{"1:SearchResults:S1:-", "6:Albums:a1:A1", "10:Albums:B:-", "15:UnsortedTracks:u2:-"}));
        // Of library tracks, only those at the root are unsorted.
        QCOMPARE(m_fixture->namesOf(m_content->selectedUnsortedTracks()), QStringList{"u2"});
    }

    void searchTermsForSelection_data()
    {
        // Album and artist tags of the selected unsorted tracks, "" for none; the first term to try.
        QTest::addColumn<QList<QStringList>>("tags");
        QTest::addColumn<QString>("term");

        // Albums and artists are counted apart: Tides occurs twice and The Lanterns twice, though
        // only one track has both, and the two winners are joined.
        QTest::newRow("the most common album and artist")
            << QList<QStringList>{{"Tides", "Mira Sol"}, {"Tides", "The Lanterns"}, {"Harbour", "The Lanterns"}} << "Tides The Lanterns";
        QTest::newRow("artists alone") << QList<QStringList>{{"", "Mira Sol"}, {"", "Mira Sol"}} << "Mira Sol";
        QTest::newRow("albums alone") << QList<QStringList>{{"Tides", ""}} << "Tides";
        // Album c wins with two against one each for a and b; Zed and Amy both have two, so Amy is
        // taken as first in text order.
        QTest::newRow("a tie goes to the first in text order")
            << QList<QStringList>{{"b", "Zed"}, {"a", "Amy"}, {"c", "Zed"}, {"c", "Amy"}} << "c Amy";
        QTest::newRow("a year after the album goes") << QList<QStringList>{{"copper skies (2008)", "Lanterns"}} << "copper skies Lanterns";
        QTest::newRow("no tags") << QList<QStringList>{{"", ""}} << "";
    }
    void searchTermsForSelection()
    {
        QFETCH(QList<QStringList>, tags);
        QFETCH(QString, term);
        QStringList names;
        QList<std::shared_ptr<LibraryTrack>> unsorted;
        for (const QStringList &trackTags : tags) {
            QVariantMap properties;
            if (!trackTags.value(0).isEmpty())
                properties.insert(QStringLiteral("pAlb"), trackTags.value(0));
            if (!trackTags.value(1).isEmpty())
                properties.insert(QStringLiteral("pArt"), trackTags.value(1));
            names.append(QStringLiteral("t%1").arg(names.size()));
            unsorted.append(m_fixture->libraryTrack(names.last(), properties));
        }
        // A selected pair's tags do not count, however many.
        const auto album = m_fixture->album(QStringLiteral("A"), 1);
        const QVariantMap paired{{QStringLiteral("pAlb"), QStringLiteral("Paired")}, {QStringLiteral("pArt"), QStringLiteral("Paired")}};
        // Four pairs share one album and artist, more than the two that a winning tag reaches in
        // the table, so "Paired" would come out first if pairs were counted.
        album->tracks().first()->setAssociatedTracks(
            {m_fixture->libraryTrack(QStringLiteral("p1"), paired), m_fixture->libraryTrack(QStringLiteral("p2"), paired),
             m_fixture->libraryTrack(QStringLiteral("p3"), paired), m_fixture->libraryTrack(QStringLiteral("p4"), paired)});
        m_fixture->controller->albumCollection()->addAlbum(album, false);
        m_fixture->controller->setUnsortedTracks(unsorted);
        m_fixture->reload();
        m_fixture->select(names + QStringList{"p1", "p2", "p3", "p4"});
        // value(0) gives an empty string when there is no term, which is what the row without tags
        // expects.
        QCOMPARE(m_content->searchTermsForSelection().value(0), term);
    }

    void errorOfTheRowHoldingAView()
    {
        MainViewController &controller = *m_fixture->controller;
        controller.setShowsSearch(true);
        const ErrorPtr searchError = Error::make(ErrorDomain::URL, URLErrorCode::TimedOut);
        controller.setSearchError(searchError);
        AlbumCollection &albums = *controller.albumCollection();
        const auto cancelled = m_fixture->album(QStringLiteral("C"), 0);
        // Added with true, the album is looking up its songs, and cancelling that lookup is what
        // gives it an error.
        albums.addAlbum(cancelled, true);
        albums.cancelLoadingTracksForAlbum(cancelled);
        const auto loaded = m_fixture->album(QStringLiteral("L"), 1);
        albums.addAlbum(loaded, false);
        m_fixture->reload();
        // Without this the comparison for C below would also pass with no error on either side.
        QVERIFY(albums.errorForAlbum(cancelled));

        auto errorAt = [this](const QString &name) { return m_content->errorOfRowHolding(m_fixture->outline()->viewAtRow(m_fixture->rowOf(name))); };
        // The search's error is itself the item of its row, so the row is found through the
        // object, and the same object must come back.
        QCOMPARE(m_content->errorOfRowHolding(m_fixture->outline()->viewAtRow(m_fixture->outline()->rowForItem(searchError))), searchError);
        QCOMPARE(errorAt(QStringLiteral("C")), albums.errorForAlbum(cancelled));
        QCOMPARE(errorAt(QStringLiteral("L")), nullptr);
        QCOMPARE(errorAt(QStringLiteral("L1")), nullptr);
        // A sender that is no view holds no row.
        QObject notAView;
        QCOMPARE(m_content->errorOfRowHolding(&notAView), nullptr);
        QCOMPARE(m_content->errorOfRowHolding(nullptr), nullptr);
    }

private:
    std::unique_ptr<PreferencesFixture> m_preferences;
    std::unique_ptr<OutlineFixture> m_fixture;
    const OutlineContent *m_content = nullptr;
};

QTEST_MAIN(tst_OutlineContent)
#include "tst_outlinecontent.moc"
