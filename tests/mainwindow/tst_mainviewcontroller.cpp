/*
 * Drives a real, shown controller against a fake media library and checks the outline it builds:
 * which rows exist, their order, sections, heights, selection, buttons and texts. A test usually
 * sets state through the controller, its album collection or the preferences, calls reload(), and
 * then asks the outline or the controller about rows. init() builds a new fake library and
 * controller for each test, while the preferences live for the whole run, so a test that changes a
 * setting has to put it back. Row numbers in the checks depend on which headers are shown and
 * which items are expanded.
 */
#include "FakeScriptingConnection.h"
#include "KnownLibraryTrack.h"
#include "PreferencesFixture.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/Artwork.h"
#include "catalogue/SearchResult.h"
#include "catalogue/Track.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"
#include "mainwindow/MainViewController.h"
#include "mainwindow/WindowServices.h"
#include "mainwindow/OutlineContent.h"
#include "mainwindow/OutlineViewConstants.h"
#include "platform/OutlineView.h"
#include "preferences/Preferences.h"
#include "panes/GeneralPreferencesViewController.h"
#include "panes/PreferencesWindow.h"
#include "rows/TrackTableCellView.h"

#include "loomwright/AdvancedTableCellView.h"
#include "platform/TextField.h"

#include <QCheckBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using Loomwright::AdvancedTableCellView;

using Section = MainViewController::Section;
using Sections = QList<std::optional<Section>>;
Q_DECLARE_METATYPE(std::optional<Section>)

// The outline's rows as the state gives them, with the state set directly.
class tst_MainViewController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first init(). The preferences made here are shared by the tests that
    // follow.
    void initTestCase()
    {
        // Must come before anything asks for a standard location, so that the paths resolve to
        // Qt's test directories and not to the user's own.
        QStandardPaths::setTestModeEnabled(true);
        m_fixture = std::make_unique<PreferencesFixture>();
        m_preferences = &m_fixture->preferences();
    }

    // Qt Test calls this before each test function and again before each row of a data-driven one,
    // so album and track ids can be reused freely between tests.
    void init()
    {
        m_library = std::make_shared<FakeScriptingConnection>();
        // The rows read the library state of the library the controller is given.
        MediaLibrary::setSharedApplication(std::make_shared<MediaLibrary>(m_library));
        // The shared library has to be set by now, because the controller's services are given
        // whatever sharedApplication() returns at this point.
        m_controller = std::make_unique<MainViewController>(
            WindowServices::forStoreOfSettings(*m_preferences, MediaLibrary::sharedApplication(), *this));
        m_controller->resize(600, 2000);
        m_controller->show();
        // Widgets report isVisible() only when their window is shown, and buttonTextAtRow() relies
        // on that.
        QVERIFY(QTest::qWaitForWindowExposed(m_controller.get()));
    }
    void cleanup()
    {
        // The controller goes first, while the shared library it was built with is still set.
        m_controller.reset();
        MediaLibrary::setSharedApplication(nullptr);
    }

    // With search hidden and nothing to list there are no rows at all, not even section headers.
    void emptyOutline()
    {
        reload();
        QCOMPARE(outline()->numberOfRows(), 0);
        QVERIFY(m_controller->outlineItems().isEmpty());
    }

    // Shown search always has its header, so an empty result still gives two rows: the header at 0
    // and a placeholder at 1. Neither can be selected, but only the header is a group row.
    void searchWithoutResults()
    {
        m_controller->setShowsSearch(true);
        reload();
        QCOMPARE(outline()->numberOfRows(), 2);
        QCOMPARE(outline()->itemAtRow(0), OutlineItem(OutlineContent::sectionHeaderItem(Section::SearchResults)));
        QCOMPARE(outline()->itemAtRow(1), OutlineItem(OutlineViewConstants::Items::noResultsItem()));
        QCOMPARE(height(0), 24.0);
        QCOMPARE(height(1), 32.0);
        QVERIFY(!m_controller->shouldSelectItem(outline(), outline()->itemAtRow(0)));
        QVERIFY(!m_controller->shouldSelectItem(outline(), outline()->itemAtRow(1)));
        QVERIFY(m_controller->isGroupItem(outline(), outline()->itemAtRow(0)));

        // An error replaces "No Results"; it cannot be selected either.
        const ErrorPtr error = Error::make(ErrorDomain::URL, URLErrorCode::TimedOut);
        m_controller->setSearchError(error);
        reload();
        QCOMPARE(outline()->itemAtRow(1), OutlineItem(error));
        QCOMPARE(height(1), 32.0);
        QVERIFY(!m_controller->shouldSelectItem(outline(), outline()->itemAtRow(1)));
    }

    // With search hidden the albums have no header of their own. Two collapsed albums take rows 0
    // and 1, the unsorted header row 2 and its three tracks rows 3 to 5, six in all.
    void sectionsWithSearchHidden()
    {
        addAlbum(1, 3);
        addAlbum(2, 3);
        m_controller->setUnsortedTracks({libraryTrack(11), libraryTrack(12), libraryTrack(13)});
        reload();
        QCOMPARE(outline()->numberOfRows(), 6);
        // Asks for one row more than exists: a row past the end belongs to no section, and neither
        // does -1 below. A header counts as part of the section it opens.
        QCOMPARE(sections(7), (Sections{Section::Albums, Section::Albums, Section::UnsortedTracks, Section::UnsortedTracks,
                                        Section::UnsortedTracks, Section::UnsortedTracks, std::nullopt}));
        QCOMPARE(m_controller->sectionOfRow(-1), std::nullopt);
        QCOMPARE(outline()->itemAtRow(2), OutlineItem(OutlineContent::sectionHeaderItem(Section::UnsortedTracks)));
        QCOMPARE(height(3), 17.0);
    }

    // With search shown the albums get a header too. Rows: 0 search header, 1 to 4 results, 5
    // albums header, 6 the album, 7 to 16 its ten tracks, 17 unsorted header, 18 and 19 the
    // unsorted tracks.
    void sectionsWithSearchAlbumsAndUnsorted()
    {
        m_controller->setShowsSearch(true);
        QList<std::shared_ptr<SearchResult>> results;
        for (int i = 0; i < 4; ++i)
            results.append(std::make_shared<SearchResult>(*makeAlbum(100 + i)));
        m_controller->setSearchResults(results);
        const auto album = addAlbum(1, 10);
        m_controller->setUnsortedTracks({libraryTrack(11), libraryTrack(12)});
        reload();
        // Expanded after the reload, when the outline has a row for the album. Without this the
        // ten track rows would be missing and the count would be 10.
        outline()->expandItem(album);
        QCOMPARE(outline()->numberOfRows(), 20);
        Sections expected;
        for (int row = 0; row < 20; ++row)
            expected.append(row <= 4 ? Section::SearchResults : row <= 16 ? Section::Albums : Section::UnsortedTracks);
        expected.append(std::nullopt);
        QCOMPARE(sections(21), expected);
        QCOMPARE(outline()->itemAtRow(5), OutlineItem(OutlineContent::sectionHeaderItem(Section::Albums)));
        // Search results and albums share one height, 39, while a track inside an album takes 24.
        QCOMPARE(height(1), 39.0);
        QCOMPARE(height(6), 39.0);
        QCOMPARE(height(7), 24.0);
    }

    // There is no reload() here: starting the search has to bring up the loading row by itself.
    void loadingRow()
    {
        m_controller->setShowsSearch(true);
        m_controller->beginSearchForTerm(QStringLiteral("anything"));
        // The store is unreachable here; the row shows until the answer.
        QVERIFY(m_controller->searching());
        QCOMPARE(outline()->itemAtRow(1), OutlineItem(OutlineViewConstants::Items::loadingItem()));
        QCOMPARE(height(1), 39.0);
        QCOMPARE(m_controller->outlineItems().size(), 2);
    }

    // The height is decided for the album as a whole. In the mixed album only the last track is by
    // the guest, yet the first one, by the usual artist, is 31 high as well; when all artists
    // agree the rows stay at 24.
    void trackRowHeightsFollowTheArtists()
    {
        const auto same = addAlbum(1, 2);
        const auto mixed = addAlbum(2, 2, QStringLiteral("Guest"));
        reload();
        QCOMPARE(m_controller->heightOfRowByItem(outline(), same->tracks().first()), 24.0);
        QCOMPARE(m_controller->heightOfRowByItem(outline(), mixed->tracks().first()), 31.0);
        QCOMPARE(m_controller->heightOfRowByItem(outline(), mixed->tracks().last()), 31.0);
    }

    // A store track can be opened only when library tracks are associated with it, which gives a
    // third level below album and track.
    void storeTrackExpandsToItsLibraryTracks()
    {
        const auto album = addAlbum(1, 2);
        const auto track = album->tracks().first();
        track->setAssociatedTracks({libraryTrack(11), libraryTrack(12)});
        reload();
        QVERIFY(m_controller->isItemExpandable(outline(), track));
        QVERIFY(!m_controller->isItemExpandable(outline(), album->tracks().last()));
        QCOMPARE(m_controller->heightOfRowByItem(outline(), track->associatedTracks().first()), 17.0);
        outline()->expandItem(album);
        outline()->expandItem(track);
        // Album at 0, first track at 1, its two library tracks at 2 and 3, second track at 4.
        // parentTrack() therefore finds the store track for row 2, and nothing for row 1, which is
        // a store track itself.
        QCOMPARE(outline()->numberOfRows(), 5);
        QCOMPARE(m_controller->parentTrack(outline()->itemAtRow(2)), track);
        QCOMPARE(m_controller->parentTrack(outline()->itemAtRow(1)), nullptr);
        // An album still without tracks does not expand.
        QVERIFY(!m_controller->isItemExpandable(outline(), addAlbum(2, 0)));
    }

    // An item is left out of the selection when something above it is selected too, so that
    // nothing is counted twice. Headers are left out as well.
    void selectedItemsDropWhatASelectedAlbumCovers()
    {
        const auto album = addAlbum(1, 3);
        const auto other = addAlbum(2, 2);
        const auto paired = libraryTrack(11);
        album->tracks().first()->setAssociatedTracks({paired});
        const auto otherPaired = libraryTrack(12);
        other->tracks().first()->setAssociatedTracks({otherPaired});
        const auto unsorted = libraryTrack(13);
        m_controller->setUnsortedTracks({unsorted});
        reload();
        // The tracks have to be open along with the album, since select() needs a row for each
        // paired library track.
        outline()->expandItem(album, true);
        outline()->expandItem(other, true);

        // The album covers both its track and the library track two levels down.
        select({album, album->tracks().first(), paired});
        QCOMPARE(m_controller->selectedItems(), QList<OutlineItem>{album});

        // Here the album is not selected, so the store track stands for its library track; the
        // unsorted track has nothing above it and stays.
        select({other->tracks().first(), otherPaired, unsorted});
        QCOMPARE(m_controller->selectedItems(), (QList<OutlineItem>{other->tracks().first(), unsorted}));

        // A library track is kept when neither its store track nor its album is selected.
        select({otherPaired, OutlineContent::sectionHeaderItem(Section::UnsortedTracks)});
        QCOMPARE(m_controller->selectedItems(), QList<OutlineItem>{otherPaired});
    }

    // A result whose album is already in the collection says so on its button; the other one still
    // offers to be selected. Row 0 is the search header, so the results start at row 1.
    void searchResultRowsShowSelectOrAdded()
    {
        m_controller->setShowsSearch(true);
        const auto added = makeAlbum(1);
        m_controller->albumCollection()->addAlbum(added, false);
        m_controller->setSearchResults({std::make_shared<SearchResult>(*added), std::make_shared<SearchResult>(*makeAlbum(2))});
        reload();
        QCOMPARE(buttonTextAtRow(1), QStringLiteral("Added"));
        QCOMPARE(buttonTextAtRow(2), QStringLiteral("Select"));
    }

    // Changing the preference must update the rows without a call to reload().
    void censoredNamesRedrawEveryRow()
    {
        const auto album = addAlbum(1, 1);
        reload();
        outline()->expandItem(album);
        auto *row = qobject_cast<TrackTableCellView *>(outline()->viewAtRow(1));
        QVERIFY(row);
        QCOMPARE(row->primaryTextField()->text(), QStringLiteral("Song 1"));
        m_preferences->setUseCensoredNames(true);
        // The view is fetched again because redrawing may replace it, which would leave the
        // earlier pointer stale.
        row = qobject_cast<TrackTableCellView *>(outline()->viewAtRow(1));
        QCOMPARE(row->primaryTextField()->text(), QStringLiteral("S**g 1"));
        // Puts back the shared setting, which censoredNamesFromThePreferencesWindow() expects to
        // find off.
        m_preferences->setUseCensoredNames(false);
    }

    // The same change made through the check box: the first click turns censoring on, the second
    // turns it off again and so also restores the shared setting.
    void censoredNamesFromThePreferencesWindow()
    {
        const auto album = addAlbum(1, 1);
        reload();
        outline()->expandItem(album);
        PreferencesWindow *preferences = PreferencesWindow::showPreferences(*m_preferences, m_controller.get());
        QCheckBox *censored = preferences->generalPane()->useCensoredNamesButton();
        QVERIFY(!censored->isChecked());
        censored->click();
        auto *row = qobject_cast<TrackTableCellView *>(outline()->viewAtRow(1));
        QVERIFY(row);
        QCOMPARE(row->primaryTextField()->text(), QStringLiteral("S**g 1"));
        censored->click();
        row = qobject_cast<TrackTableCellView *>(outline()->viewAtRow(1));
        QCOMPARE(row->primaryTextField()->text(), QStringLiteral("Song 1"));
        preferences->close();
    }

    // Each row holds the properties the fake library reports and the two texts expected from them.
    // Details are number, artist and file name joined by a middle dot, and an unknown part
    // disappears together with its separator.
    void libraryTrackRowsTellTracksApart_data()
    {
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("details");
        const QVariantMap all{{"pnam", "Anchors"}, {"pArt", "The Lanterns"}, {"pDsN", 2}, {"pTrN", 3},
                              {"pLoc", "The Lanterns/Harbour Lights/2-03 Anchors.mp3"}};
        // With a disc the number is disc, dash and a two-digit track, so disc 2 and track 3 give
        // 2-03. Only the last component of the location is shown.
        QTest::newRow("everything known") << all << "Anchors" << "2-03 · The Lanterns · 2-03 Anchors.mp3";
        QVariantMap noDisc = all;
        noDisc.remove("pDsN");
        noDisc.insert("pLoc", "Anchors (1).ogg");
        // Without a disc the track number stands alone and unpadded: 3, not 03.
        QTest::newRow("no disc") << noDisc << "Anchors" << "3 · The Lanterns · Anchors (1).ogg";
        QTest::newRow("a name only") << QVariantMap{{"pnam", "Anchors"}} << "Anchors" << "";
        QTest::newRow("empty and zero are unknown")
            << QVariantMap{{"pnam", "Anchors"}, {"pArt", ""}, {"pTrN", 0}, {"pLoc", "Anchors.flac"}} << "Anchors" << "Anchors.flac";
        QTest::newRow("nothing known") << QVariantMap() << "Unknown Track" << "";
    }
    // The track is the only unsorted one and search is hidden, so the header is row 0 and the
    // track row 1. The cell style is the same however little is known.
    void libraryTrackRowsTellTracksApart()
    {
        QFETCH(QVariantMap, properties);
        QFETCH(QString, name);
        QFETCH(QString, details);
        m_library->addTrack(7, properties);
        const auto track = knownLibraryTrack(*MediaLibrary::sharedApplication(), 7);
        m_controller->setUnsortedTracks({track});
        reload();
        auto *view = qobject_cast<AdvancedTableCellView *>(outline()->viewAtRow(1));
        QVERIFY(view);
        QCOMPARE(view->primaryTextField()->text(), name);
        QCOMPARE(view->secondaryTextField()->text(), details);
        QCOMPARE(view->style(), AdvancedTableCellView::Style::RightDetail);
    }

    // Turning a section into its raw value and back must return the same section, and a string
    // that is no raw value, such as the lower-case one here, gives no section.
    void sectionsByRawValue()
    {
        for (Section section : {Section::SearchResults, Section::Albums, Section::UnsortedTracks})
            QCOMPARE(OutlineContent::sectionFromRawValue(OutlineContent::sectionRawValue(section)), section);
        QCOMPARE(OutlineContent::sectionFromRawValue(QStringLiteral("albums")), std::nullopt);
        // A string with a section's text that is not the shared header item is still a group row.
        QVERIFY(m_controller->isGroupItem(outline(), std::make_shared<const QString>(QStringLiteral("Albums"))));
        QVERIFY(!m_controller->isGroupItem(outline(), OutlineViewConstants::Items::loadingItem()));
    }

private:
    OutlineView *outline() const { return m_controller->outlineView(); }
    void reload() { m_controller->reloadData(); }
    // Asks the controller by item, the way the rows' heights are decided, instead of measuring a
    // widget.
    double height(int row) const { return m_controller->heightOfRowByItem(outline(), outline()->itemAtRow(row)); }
    // Collects the sections of rows 0 to rows - 1. The count may exceed the number of rows, which
    // lets a test check the end of the outline too.
    Sections sections(int rows) const
    {
        Sections result;
        for (int row = 0; row < rows; ++row)
            result.append(m_controller->sectionOfRow(row));
        return result;
    }
    // Replaces the current selection, so successive calls in a test do not add up. Every item
    // needs a row, which means its parents must be expanded first.
    void select(const QList<OutlineItem> &items)
    {
        QList<int> rows;
        for (const OutlineItem &item : items)
            rows.append(outline()->rowForItem(item));
        outline()->selectRowIndexes(rows, false);
    }
    // Returns the text of the first visible button in the row. Hidden buttons are skipped, and a
    // row without a view or a visible button gives an empty string, so the comparison fails
    // instead of crashing.
    QString buttonTextAtRow(int row) const
    {
        const QWidget *view = outline()->viewAtRow(row);
        const auto buttons = view ? view->findChildren<QPushButton *>() : QList<QPushButton *>();
        for (QPushButton *button : buttons) {
            if (button->isVisible())
                return button->text();
        }
        return {};
    }

    // Builds an album without tracks whose titles follow from its id. The artwork points at the
    // local machine, so showing a row does not depend on an outside server.
    static std::shared_ptr<Album> makeAlbum(quint64 id)
    {
        auto artwork = std::make_shared<Artwork>(QUrl(QStringLiteral("http://127.0.0.1:9/image/60x60bb.jpg")),
                                                 QUrl(QStringLiteral("http://127.0.0.1:9/image/100x100bb.jpg")));
        return std::make_shared<Album>(id, QStringLiteral("Album %1").arg(id), QStringLiteral("A***m %1").arg(id), QUrl(), artwork, 10,
                                       QDateTime(QDate(2005, 3, 1), QTime(8, 0), Qt::UTC), QStringLiteral("Rock"),
                                       QStringLiteral("The Lanterns"));
    }
    // Fills an album and adds it to the controller's collection; the caller still has to reload().
    // Track ids are id * 100 + number, so album 2 starts at 201, and they stay distinct between
    // albums below 100 tracks. lastArtist, when given, applies to the final track only, and a
    // count of 0 leaves the album empty.
    std::shared_ptr<Album> addAlbum(quint64 id, int tracks, const QString &lastArtist = {})
    {
        auto album = makeAlbum(id);
        for (int number = 1; number <= tracks; ++number) {
            const QString artist = number == tracks && !lastArtist.isEmpty() ? lastArtist : QStringLiteral("The Lanterns");
            album->addTrack(std::make_shared<Track>(id * 100 + number, QStringLiteral("Song %1").arg(number),
                                                    QStringLiteral("S**g %1").arg(number), artist, album->releaseDate(), number,
                                                    tracks, 1, 1, QStringLiteral("Rock")));
        }
        m_controller->albumCollection()->addAlbum(album, false);
        return album;
    }
    // The track is registered with the fake first and then looked up through the shared library,
    // so init() must have set both. It has a name and no other property.
    std::shared_ptr<LibraryTrack> libraryTrack(quint64 id)
    {
        m_library->addTrack(id, {{QStringLiteral("pnam"), QStringLiteral("Track %1").arg(id)}});
        return knownLibraryTrack(*MediaLibrary::sharedApplication(), id);
    }

    std::unique_ptr<PreferencesFixture> m_fixture;
    // Points into m_fixture, which owns the preferences and must outlive it.
    Preferences *m_preferences = nullptr;
    // Shared with the media library, so tracks can still be added after the controller exists.
    std::shared_ptr<FakeScriptingConnection> m_library;
    std::unique_ptr<MainViewController> m_controller;
};

// Supplies the application object and runs the slots. The moc include after it is needed because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_MainViewController)
#include "tst_mainviewcontroller.moc"
