#include "FakeScriptingConnection.h"
#include "KnownLibraryTrack.h"
#include "MediaLibraryStandIn.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/Artwork.h"
#include "catalogue/SearchResult.h"
#include "catalogue/Track.h"
#include "ScriptingProtocol.h"
#include "library/DBusScriptingConnection.h"
#include "library/LibraryState.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"
#include "mainwindow/MainViewController.h"
#include "mainwindow/OutlineContent.h"
#include "WindowServicesFixture.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OutlineDragData.h"
#include "platform/DefaultsStore.h"
#include "platform/OutlineView.h"
#include "preferences/Preferences.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QApplication>
#include <QDBusConnection>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QUndoStack>

#include <algorithm>

using Section = MainViewController::Section;

// Adding library tracks, pairing them by drag and drop through the outline's
// own drop steps, and removing items.
//
// The drag and drop tables share one scene (buildScene), with rows:
//   Search Results header, S1, S2, Albums header,
//   A (loaded): A1 (disc 1, track 1) [a1 1/1, a1b 1/5], A2 (1/2) [a2 0/2], A3 (1/3) [a3 2/2],
//   B (loaded): B11, B12, B21, B22 (disc/track in the name), no pairs,
//   L (loading), F (failed to load),
//   Unsorted Tracks header, u1 1/2, u2 2/1, u3 0/1, u4 3/1.
// The root has 13 items; the unsorted section starts at index 8.
// The order of several tracks moved into one list is not fixed, so each
// case moves at most one track into any one list.
class tst_TrackPairing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once for the whole program: the translator, the preferences and the silent store set up
    // here serve every test, while the window and the library are made anew in init().
    void initTestCase();
    void init();
    void cleanup();

    // Against the media library stand-in on the test's own bus.
    void addingWithoutTheLibraryRunningShowsTheAlert();
    // Compares the lists of tracks before and after, which hold shared pointers, so a second
    // addition must leave the very same objects in place and not equal copies.
    void addingTheSelectionTwiceAddsItOnce();
    void addingSkipsTracksAlreadyPaired();
    // Follows 300 tracks through add, remove, undo and a cleared undo stack, counting how often
    // the in-memory library was asked for each of them.
    void addedTracksAreReadOnceAndForgottenWhenRemoved();
    void addingOverTheBusReadsEachTrackOnce();
    void libraryTracksPairWithTheirAlbum_data();
    void libraryTracksPairWithTheirAlbum();

    // Over the in-memory library.
    void dragStartsUnlessOnlySearchResults_data();
    void dragStartsUnlessOnlySearchResults();
    void drop_data();
    void drop();
    void dropEventAtAPoint_data();
    void dropEventAtAPoint();
    void unreadableDragDataChangesNothing_data();
    void unreadableDragDataChangesNothing();
    void removeSelectedItems_data();
    void removeSelectedItems();
    // A drag carries row numbers, not items, so data written before the rows moved could point at
    // other items; the drop has to notice this.
    void dropAfterTheRowsChangedIsRefused();
    void unnumberedTracksPairByTitleAndLength();
    void searchForSelection();
    void pairWithAlbum_data();
    void pairWithAlbum();
    void pairWithTheOnlyAlbum();

private:
    //! Add Selection, and its answer from the library's worker.
    void addSelection()
    {
        // The controller's answer comes back from a worker, so nothing may be checked before
        // waitForIdle() has returned.
        controller()->addLibrarySelection();
        MediaLibrary::sharedApplication()->state().waitForIdle();
    }
    MainViewController *controller() const { return m_window->controller(); }
    OutlineView *outline() const { return controller()->outlineView(); }

    // Adds a track to the in-memory library and files it under its name in m_items. The name must
    // be new there, because the track's id is taken from the number of entries.
    std::shared_ptr<LibraryTrack> libraryTrack(const QString &name, int disc, int track);
    std::shared_ptr<Album> album(quint64 id, const QString &name, const QList<std::pair<int, int>> &tracks);
    void buildScene();
    //! Where each library track stands: "A1:a1,a1b A2:a2 U:u1,u2".
    QString pairing() const;
    //! The outline shows the state: every unsorted track at the root, and
    //! every shown paired track under its store track.
    void verifyOutlineShowsThePairing() const;
    //! The names of every library track in the window, sorted.
    QStringList libraryTracksInWindow() const;
    QString nameOf(const OutlineItem &item) const;
    //! Starts the media library stand-in over the demo files (made once) and
    //! makes the shared application reach it over the bus.
    bool startLibrary();
    //! A window over the shared library as it is now.
    void showWindow();
    int rowOf(const QString &name) const { return outline()->rowForItem(m_items.value(name)); }
    //! Selects the named rows and fills the drag's data as the outline would
    //! when a drag of them starts; false when the drag does not start.
    bool startDrag(const QStringList &names, QMimeData *data);
    // Takes items instead of names, for tests whose tracks do not stand in m_items, such as those
    // over the demo files.
    bool startDrag(const QList<OutlineItem> &items, QMimeData *data);
    //! An album of the store stand-in's catalogue with its tracks.
    std::shared_ptr<Album> catalogueAlbum(const QString &name) const;
    // Encodes rows the way the drag data is laid out, so that single faults can be put into
    // otherwise readable data.
    static QByteArray rowArchive(const QList<qint64> &rows);
    //! Drags \a data into the outline's viewport, moves to \a point and
    //! drops there, as the platform's drag does; the action done, or
    //! IgnoreAction when the drop was refused.
    Qt::DropAction dropAt(const QPoint &point, const QMimeData *data);

    // Holds the settings file and the demo music. As the first member it is destroyed last, after
    // the store and the window that were set up with it.
    QTemporaryDir m_folder;
    QTranslator m_english;
    std::unique_ptr<DefaultsStore> m_store;
    // Built over *m_store, hence declared after it: members are destroyed in reverse order, so the
    // preferences go before their store, and the window goes before both.
    std::unique_ptr<Preferences> m_preferences;
    //! Takes lookups and never answers, so albums stay loading.
    QTcpServer m_silentStore;
    // The transport behind the shared library that init() sets up. Tests use it to add tracks, set
    // a selection, count reads and look at the log of changes. After startLibrary() the window no
    // longer works over it.
    std::shared_ptr<FakeScriptingConnection> m_library;
    std::unique_ptr<MainWindow> m_window;
    // Name to item for everything a test refers to, including "root" for the null item and the
    // section headers. The items keep their tracks and albums alive, so cleanup() empties it
    // between tests.
    QHash<QString, OutlineItem> m_items;
    // The scene's pairing as buildScene() left it; refused drops and undone steps are compared
    // with it.
    QString m_initialPairing;
    // Filled by the first startLibrary() and kept for the tests after it, so the demo files are
    // written once.
    QStringList m_demoFiles;
    std::unique_ptr<MediaLibraryStandIn> m_standIn;
};

// The order matters here: the store must listen before its port can be put into the preferences,
// and the preferences need the DefaultsStore they are built on.
void tst_TrackPairing::initTestCase()
{
    // Moves Qt's standard locations to test folders, so it comes before anything that might look
    // up a path there and touch the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    // Plural forms come from the English table, as in the program.
    QVERIFY(m_english.load(QStringLiteral(":/i18n/sorrelby_en.qm")));
    // Status messages are compared word for word, "1 track paired." against "2 tracks paired.",
    // and the choice between the two forms comes from this table.
    QCoreApplication::installTranslator(&m_english);
    // No port is given, so the system picks a free one; serverPort() below is meaningful once this
    // has succeeded.
    QVERIFY(m_silentStore.listen(QHostAddress::LocalHost));
    m_store = std::make_unique<DefaultsStore>(m_folder.filePath(QStringLiteral("sorrelby.conf")));
    m_preferences = std::make_unique<Preferences>(*m_store);
    Preferences::setSharedPreferences(m_preferences.get());
    m_preferences->initializeDefaultValues();
    // Set after the default values, so that lookups go to the silent store and leave albums in the
    // loading state for as long as a test runs.
    m_preferences->setStoreHost(QStringLiteral("127.0.0.1:%1").arg(m_silentStore.serverPort()));
}

// The shared library is replaced before the window is made, because the window is built over
// whatever library is shared at that moment.
void tst_TrackPairing::init()
{
    m_library = std::make_shared<FakeScriptingConnection>();
    MediaLibrary::setSharedApplication(std::make_shared<MediaLibrary>(m_library));
    showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// Called by init() and again by tests that have exchanged the shared library. It does not wait for
// the window to be exposed; callers that need this wait themselves.
void tst_TrackPairing::showWindow()
{
    // Assigning the new window alone would construct it while the old one still stood. Resetting
    // first keeps two windows from existing side by side.
    m_window.reset();
    m_window = std::make_unique<MainWindow>(windowServices(*m_preferences, *this));
    // The unique_ptr owns the window. If closing deleted it as well, the pointer would be left
    // dangling and the next reset() would delete it a second time.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    // High enough for the scene's 24 rows and some free space below them: dropEventAtAPoint()
    // needs a point 20 pixels under the last row that still lies in the viewport.
    m_window->resize(800, 1400);
    m_window->show();
}

void tst_TrackPairing::cleanup()
{
    m_window.reset();
    m_items.clear();
    m_standIn.reset();
}

void tst_TrackPairing::addingWithoutTheLibraryRunningShowsTheAlert()
{
    // The bus of this test, where nobody owns the media application's name.
    MediaLibrary::setSharedApplication(nullptr);
    // With nullptr set, sharedApplication() still returns a library, one that works over the bus.
    // The check makes sure no media library happens to own the name there, which would make the
    // rest of the test meaningless.
    QVERIFY(!MediaLibrary::sharedApplication()->isRunning());
    showWindow();
    addSelection();

    QMessageBox *alert = m_window->findChild<QMessageBox *>();
    QVERIFY(alert);
    // The alert exists already but may become visible later, when the event loop runs, so this
    // polls instead of checking once.
    QTRY_VERIFY(alert->isVisible());
    QCOMPARE(alert->windowModality(), Qt::WindowModal);
    QCOMPARE(QApplication::activeModalWidget(), alert);
    QCOMPARE(alert->text(), QStringLiteral("The media library is not running"));
    QVERIFY(alert->informativeText().contains(QStringLiteral("File ▸ Add Folder…")));
    const QList<QAbstractButton *> buttons = alert->buttons();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.first()->text(), QStringLiteral("OK"));
    QVERIFY(controller()->unsortedTracks().isEmpty());

    // A QPointer turns null when its object is destroyed. Waiting for that shows that OK deletes
    // the alert and does not merely hide it.
    const QPointer<QMessageBox> closing = alert;
    QTest::mouseClick(buttons.first(), Qt::LeftButton);
    QTRY_VERIFY(!closing);
    QVERIFY(controller()->unsortedTracks().isEmpty());
    QCOMPARE(outline()->numberOfRows(), 0);
}

// Selections of 0, 3, 3 again and then 5 files are added in turn, and the unsorted list must hold
// 0, 3, 3 and 5 tracks.
void tst_TrackPairing::addingTheSelectionTwiceAddsItOnce()
{
    QVERIFY(startLibrary());

    // Nothing selected: nothing added, and no message either.
    addSelection();
    QVERIFY(controller()->unsortedTracks().isEmpty());
    QVERIFY(!m_window->findChild<QMessageBox *>());

    QVERIFY(m_standIn->setSelection(m_demoFiles.mid(0, 3)));
    addSelection();
    // A copy of the list that shares its tracks. The later comparisons with it are by pointer, so
    // they also fail if a track was replaced by a new object for the same file.
    const QList<std::shared_ptr<LibraryTrack>> first = controller()->unsortedTracks();
    QCOMPARE(first.size(), 3);
    addSelection();
    QCOMPARE(controller()->unsortedTracks(), first);

    // A wider selection adds only the new tracks, after the others.
    QVERIFY(m_standIn->setSelection(m_demoFiles.mid(0, 5)));
    addSelection();
    const QList<std::shared_ptr<LibraryTrack>> wider = controller()->unsortedTracks();
    QCOMPARE(wider.size(), 5);
    QCOMPARE(wider.mid(0, 3), first);
    // Five entries in the list could still include one track twice; five different ids in a set
    // rule that out.
    QSet<quint64> ids;
    for (const auto &track : wider)
        ids.insert(track->persistentId());
    QCOMPARE(ids.size(), 5);
    // Five tracks and the header of the unsorted section.
    QCOMPARE(outline()->numberOfRows(), 6);
    QVERIFY(!m_window->findChild<QMessageBox *>());
}

void tst_TrackPairing::addedTracksAreReadOnceAndForgottenWhenRemoved()
{
    // One track in the window already, so that the window watches some.
    const std::shared_ptr<LibraryTrack> before = libraryTrack(QStringLiteral("before"), 1, 1);
    // Set directly and not through Add Selection, so this track is not among the ids whose reads
    // are counted.
    controller()->setUnsortedTracks({before});
    controller()->reloadData();
    QList<quint64> ids;
    QStringList specifiers;
    // 300 ids, from 5001 to 5300, well clear of those libraryTrack() gives out from 1000 on.
    for (quint64 id = 5001; id <= 5300; ++id) {
        m_library->addTrack(id, {{QStringLiteral("pnam"), QStringLiteral("Song %1").arg(id)}});
        ids.append(id);
        specifiers.append(ScriptingProtocol::trackSpecifier(id));
    }
    m_library->setSelection(specifiers);
    addSelection();
    QCOMPARE(controller()->unsortedTracks().size(), ids.size() + 1);
    const LibraryState &state = MediaLibrary::sharedApplication()->state();
    // Counts the tracks whose number of reads differs from the expected one, so a result of 0 says
    // that each of the 300 was read exactly that often. A sum could hide one track read twice and
    // another not at all.
    auto readsOtherThan = [&](int expected) {
        return std::count_if(ids.cbegin(), ids.cend(), [&](quint64 id) { return m_library->reads(id) != expected; });
    };
    // How many of the added tracks the library state still holds values for: 300 while something
    // refers to them, 0 once they are forgotten.
    auto known = [&] { return std::count_if(ids.cbegin(), ids.cend(), [&](quint64 id) { return state.values(id).has_value(); }); };
    QCOMPARE(readsOtherThan(1), 0);
    QCOMPARE(known(), ids.size());

    // Removed, they are known while Undo may bring them back; brought back,
    // they are read again, once.
    auto removeAdded = [&] {
        QList<int> rows;
        // Row 0 is the unsorted header and row 1 the track "before", so the added tracks start at
        // row 2.
        for (int row = 2; row < outline()->numberOfRows(); ++row)
            rows.append(row);
        outline()->selectRowIndexes(rows, false);
        controller()->removeSelectedItems();
        // Removing may give the worker something to do; the counts read afterwards hold once it
        // has come to rest.
        MediaLibrary::sharedApplication()->state().waitForIdle();
        QCOMPARE(controller()->unsortedTracks(), QList<std::shared_ptr<LibraryTrack>>{before});
    };
    removeAdded();
    // The undo stack still holds the removed tracks, so all 300 stay known.
    QCOMPARE(known(), ids.size());
    controller()->undo();
    MediaLibrary::sharedApplication()->state().waitForIdle();
    QCOMPARE(controller()->unsortedTracks().size(), ids.size() + 1);
    // Once when they were added and once after Undo, which makes two reads for each of the 300.
    QCOMPARE(readsOtherThan(2), 0);

    // Once the undo stack no longer holds them, they are forgotten; the track that stays is not.
    removeAdded();
    // Takes away the last way back to the removed tracks. Without it they would stay known, as
    // they did after the first removal.
    controller()->undoStack()->clear();
    // The rows drawn last hold their tracks until the next reload.
    controller()->reloadData();
    QCOMPARE(known(), 0);
    QVERIFY(state.values(before->persistentId()));
}

void tst_TrackPairing::addingOverTheBusReadsEachTrackOnce()
{
    QVERIFY(startLibrary());
    // The window's library over a transport whose requests can be counted.
    const auto transport = std::make_shared<DBusScriptingConnection>(QDBusConnection::sessionBus(), ScriptingProtocol::ServiceName);
    // The stand-in announces every track once its first scan is done: let
    // that pass first, or the tracks added before it are rightly read again.
    QSignalSpy scanned(transport.get(), &ScriptingConnection::tracksChanged);
    // Returns at the first tracksChanged signal or after two seconds, and the test goes on in
    // either case.
    scanned.wait(2000);
    // Must come before showWindow(): the new window takes the shared library, and its reads are
    // counted if they go through this transport.
    MediaLibrary::setSharedApplication(MediaLibrary::withFiles(transport));
    showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const LibraryState &state = MediaLibrary::sharedApplication()->state();
    // Whether the library runs is learnt over the bus and arrives later, so the test waits until
    // the answer is in before it adds anything.
    QTRY_VERIFY(state.isRunningKnown());
    QVERIFY(m_standIn->setSelection(m_demoFiles));
    // Reads made while connecting are not of interest; the check below takes the difference from
    // this value.
    const int readsBefore = transport->statistics().trackReads;

    addSelection();
    QList<quint64> ids;
    for (const auto &track : controller()->unsortedTracks())
        ids.append(track->persistentId());
    QCOMPARE(ids.size(), m_demoFiles.size());
    // Once the rows are shown and the window watches them, nothing is read again.
    QTRY_COMPARE(outline()->numberOfRows(), m_demoFiles.size() + 1);
    // Gives events still under way time to cause a surplus read, and waitForIdle() lets such a
    // read finish so that it would show in the count.
    QTest::qWait(100);
    MediaLibrary::sharedApplication()->state().waitForIdle();
    QCOMPARE(transport->statistics().trackReads - readsBefore, m_demoFiles.size());
    for (quint64 id : std::as_const(ids))
        QVERIFY(state.values(id));

    // Gone from the window and from the undo stack, they are forgotten.
    outline()->selectAll();
    controller()->removeSelectedItems();
    // As with the in-memory library, both the undo stack and the rows drawn last hold on to the
    // tracks, so both have to let go before the values can disappear.
    controller()->undoStack()->clear();
    controller()->reloadData();
    QVERIFY(controller()->unsortedTracks().isEmpty());
    for (quint64 id : std::as_const(ids))
        QVERIFY(!state.values(id));
}

// Of four tracks added first, two get paired and two stay unsorted. A selection of six then holds
// two new ones, so the unsorted list must grow from 2 to 4 while the pairs stay as they are.
void tst_TrackPairing::addingSkipsTracksAlreadyPaired()
{
    QVERIFY(startLibrary());

    QVERIFY(m_standIn->setSelection(m_demoFiles.mid(0, 4)));
    addSelection();
    const QList<std::shared_ptr<LibraryTrack>> added = controller()->unsortedTracks();
    QCOMPARE(added.size(), 4);
    // Two of them paired with a store track, the other two left unsorted.
    const auto paired = album(7, QStringLiteral("P"), {{1, 1}});
    // The second argument says whether the album's tracks are still being loaded; false adds it as
    // complete.
    controller()->albumCollection()->addAlbum(paired, false);
    const std::shared_ptr<Track> storeTrack = paired->tracks().first();
    // The pairing is written straight into the store track, without a drop, and the two tracks are
    // then left out of the unsorted list. Otherwise each of them would stand in two places.
    storeTrack->setAssociatedTracks(added.mid(0, 2));
    controller()->setUnsortedTracks(added.mid(2));
    controller()->reloadData();

    QVERIFY(m_standIn->setSelection(m_demoFiles.mid(0, 6)));
    addSelection();
    QCOMPARE(storeTrack->associatedTracks(), added.mid(0, 2));
    const QList<std::shared_ptr<LibraryTrack>> unsorted = controller()->unsortedTracks();
    QCOMPARE(unsorted.size(), 4);
    QCOMPARE(unsorted.mid(0, 2), added.mid(2));
    QSet<quint64> ids;
    for (const auto &track : unsorted + storeTrack->associatedTracks())
        ids.insert(track->persistentId());
    // Four unsorted and two paired tracks with six different ids: none was added a second time.
    QCOMPARE(ids.size(), 6);
}

void tst_TrackPairing::libraryTracksPairWithTheirAlbum_data()
{
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("name");
    QTest::newRow("two discs: by disc and track number") << "Mira Sol" << "Quiet Hours";
    // The demo files of a one-disc album carry no disc number.
    QTest::newRow("no disc numbers: by track number alone") << "The Lanterns" << "Harbour Lights";
}

void tst_TrackPairing::libraryTracksPairWithTheirAlbum()
{
    QFETCH(QString, artist);
    QFETCH(QString, name);
    QVERIFY(startLibrary());
    // Picks an album's files by their folders, artist and then album, with slashes on both sides
    // so that a longer name containing this one does not match.
    const QStringList files = m_demoFiles.filter(QStringLiteral("/%1/%2/").arg(artist, name));
    QVERIFY(!files.isEmpty());
    QVERIFY(m_standIn->setSelection(files));
    addSelection();
    const std::shared_ptr<Album> storeAlbum = catalogueAlbum(name);
    QVERIFY(storeAlbum);
    QCOMPARE(storeAlbum->tracks().size(), files.size());
    controller()->albumCollection()->addAlbum(storeAlbum, false);
    controller()->reloadData();

    QMimeData data;
    QVERIFY(startDrag(QList<OutlineItem>(controller()->unsortedTracks().cbegin(), controller()->unsortedTracks().cend()), &data));
    // Validation settles the target and keeps it in dropTarget(); the drop below uses that target
    // and not the one asked for, as a real drag would.
    QVERIFY(outline()->validateDrop(&data, storeAlbum, -1));
    QVERIFY(outline()->acceptDrop(&data, outline()->dropTarget().item, outline()->dropTarget().childIndex));

    QVERIFY(controller()->unsortedTracks().isEmpty());
    // Exactly one library track for each store track. With equal numbers on both sides and nothing
    // left unsorted, the names then show that each went to the right song.
    for (const auto &track : storeAlbum->tracks()) {
        QCOMPARE(track->associatedTracks().size(), 1);
        // The demo's names differ from the store's in letter case only.
        const std::optional<QVariantMap> paired = track->associatedTracks().first()->knownValues();
        QVERIFY(paired);
        QCOMPARE(paired->value(QStringLiteral("name")).toString().toLower(), track->name().toLower());
    }
}

// A drag of search results alone must not start, since a drop leaves search results out and
// nothing would remain to be moved.
void tst_TrackPairing::dragStartsUnlessOnlySearchResults_data()
{
    QTest::addColumn<QStringList>("dragged");
    QTest::addColumn<bool>("starts");
    QTest::newRow("one search result") << QStringList{"S1"} << false;
    QTest::newRow("only search results") << QStringList{"S1", "S2"} << false;
    QTest::newRow("nothing") << QStringList{} << false;
    QTest::newRow("a search result and an unsorted track") << QStringList{"S2", "u1"} << true;
    QTest::newRow("an album") << QStringList{"A"} << true;
    QTest::newRow("a paired track") << QStringList{"a1"} << true;
}

// Checks both the answer and the data: a refused drag must leave the mime data without any format,
// and a started one carries the outline's own format alone.
void tst_TrackPairing::dragStartsUnlessOnlySearchResults()
{
    QFETCH(QStringList, dragged);
    QFETCH(bool, starts);
    buildScene();
    QMimeData data;
    QCOMPARE(startDrag(dragged, &data), starts);
    QCOMPARE(data.formats(), starts ? QStringList{QStringLiteral("public.item.sorrelby")} : QStringList());
    if (starts) {
        // The data is expected to hold rows in outline order, so the names in the table are listed
        // from top to bottom. S2 and u1 give rows 2 and 20; the search result's row is included
        // here and is dropped later, when the data is used.
        QList<int> rows;
        for (const QString &name : dragged)
            rows.append(rowOf(name));
        QCOMPARE(OutlineDragData::read(&data), rows);
    }
}

// Root indexes count the top-level items: the search header is 0, S1 and S2 are 1 and 2, the
// albums header is 3, A, B, L and F are 4 to 7, the unsorted header is 8 and u1 to u4 are 9 to 12.
// Index 5 thus lies between A and B, and 13 is the end of the list. An index of -1 means onto the
// item itself.
void tst_TrackPairing::drop_data()
{
    QTest::addColumn<QStringList>("dragged");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("index");
    // The target the outline settles on ("item:index"), empty when refused.
    QTest::addColumn<QString>("settled");
    // The pairing afterwards, empty when nothing changes.
    QTest::addColumn<QString>("after");

    // The pairing shared by all cases that send a3 to the unsorted tracks: it joins at the end,
    // and A3, left without a pair, disappears from the text.
    const QString a3Unsorted = QStringLiteral("A1:a1,a1b A2:a2 U:u1,u2,u3,u4,a3");
    QTest::newRow("between two albums") << QStringList{"u1"} << "root" << 5 << "" << "";
    // Drops at the unsorted section are all moved to root:13, the end of the root's 13 items,
    // whatever place in the section was pointed at. That matches where the track really lands.
    QTest::newRow("just before the unsorted header") << QStringList{"a3"} << "root" << 8 << "root:13" << a3Unsorted;
    QTest::newRow("between unsorted tracks") << QStringList{"a3"} << "root" << 10 << "root:13" << a3Unsorted;
    QTest::newRow("after the last row") << QStringList{"a3"} << "root" << 13 << "root:13" << a3Unsorted;
    QTest::newRow("onto the unsorted header") << QStringList{"a3"} << "Unsorted" << -1 << "root:13" << a3Unsorted;
    QTest::newRow("into the unsorted header") << QStringList{"a3"} << "Unsorted" << 0 << "root:13" << a3Unsorted;
    // Stays at root:-1 instead of moving to 13, yet has the same result as a drop in the unsorted
    // section.
    QTest::newRow("onto the root as a whole") << QStringList{"a3"} << "root" << -1 << "root:-1" << a3Unsorted;
    // Store tracks and their pairs have a fixed order, so a gap between them is refused even
    // though a drop onto A itself would be taken.
    QTest::newRow("between the tracks of an album") << QStringList{"u1"} << "A" << 1 << "" << "";
    QTest::newRow("between the pairs of a store track") << QStringList{"u1"} << "A1" << 1 << "" << "";
    QTest::newRow("onto the albums header") << QStringList{"u1"} << "Albums" << -1 << "" << "";
    QTest::newRow("onto the search results header") << QStringList{"u1"} << "SearchResults" << -1 << "" << "";
    QTest::newRow("onto a search result") << QStringList{"u1"} << "S1" << -1 << "" << "";
    QTest::newRow("onto an unsorted track") << QStringList{"u1"} << "u2" << -1 << "" << "";
    QTest::newRow("onto a paired track") << QStringList{"u1"} << "a1" << -1 << "" << "";
    QTest::newRow("onto a loading album") << QStringList{"u1"} << "L" << -1 << "" << "";
    QTest::newRow("onto a failed album") << QStringList{"u1"} << "F" << -1 << "" << "";

    QTest::newRow("unsorted track onto a store track")
        << QStringList{"u1"} << "A3" << -1 << "A3:-1" << "A1:a1,a1b A2:a2 A3:a3,u1 U:u2,u3,u4";
    // Removed from its list and appended again, so a1,a1b becomes a1b,a1 and no second a1 appears.
    QTest::newRow("paired track onto its own store track moves to the end")
        << QStringList{"a1"} << "A1" << -1 << "A1:-1" << "A1:a1b,a1 A2:a2 A3:a3 U:u1,u2,u3,u4";
    // A store track is not moved itself; it stands for the library tracks paired with it. Here a2
    // goes to A3 behind a3, and A2 is left empty.
    QTest::newRow("store track onto another takes its pairs")
        << QStringList{"A2"} << "A3" << -1 << "A3:-1" << "A1:a1,a1b A3:a3,a2 U:u1,u2,u3,u4";
    QTest::newRow("search results are left out of a drag")
        << QStringList{"S1", "u1"} << "A3" << -1 << "A3:-1" << "A1:a1,a1b A2:a2 A3:a3,u1 U:u2,u3,u4";
    // Disc 0 matches on the track number alone; another disc does not match.
    QTest::newRow("unsorted tracks onto an album pair by disc and track")
        << QStringList{"u1", "u2", "u3", "u4"} << "B" << -1 << "B:-1" << "A1:a1,a1b A2:a2 A3:a3 B11:u3 B12:u1 B21:u2 U:u4";
    // Traced with the disc and track numbers: a1 is 1/1 and goes to B11, a2 is 0/2 and goes to B12
    // by track number, a3 is 2/2 and goes to B22. B has no track 5, so a1b at 1/5 ends up among
    // the unsorted tracks instead of staying with A.
    QTest::newRow("album onto album: pairs, the unmatched to unsorted, none left behind")
        << QStringList{"A"} << "B" << -1 << "B:-1" << "B11:a1 B12:a2 B22:a3 U:u1,u2,u3,u4,a1b";
    // Here a1 is in the drag twice, once by itself and once through A. The expected text equals
    // that of the case above, so the second mention has no effect.
    QTest::newRow("album with one of its own tracks moves that track once")
        << QStringList{"A", "a1"} << "B" << -1 << "B:-1" << "B11:a1 B12:a2 B22:a3 U:u1,u2,u3,u4,a1b";
    QTest::newRow("paired track onto another album")
        << QStringList{"a1"} << "B" << -1 << "B:-1" << "A1:a1b A2:a2 A3:a3 B11:a1 U:u1,u2,u3,u4";
}

void tst_TrackPairing::drop()
{
    QFETCH(QStringList, dragged);
    QFETCH(QString, target);
    QFETCH(int, index);
    QFETCH(QString, settled);
    QFETCH(QString, after);
    buildScene();
    QMimeData data;
    QVERIFY(startDrag(dragged, &data));
    // Taken before the drop and compared afterwards; the list keeps repeated names, so a track
    // lost or standing in two places both make a difference.
    const QStringList everyTrack = libraryTracksInWindow();

    const Qt::DropActions actions = outline()->validateDrop(&data, m_items.value(target), index);
    // Copied at once, since the outline's current target is what the settled column describes and
    // what acceptDrop() is then given.
    const OutlineView::DropTarget settledTarget = outline()->dropTarget();
    if (settled.isEmpty()) {
        QCOMPARE(actions, Qt::DropActions());
        QCOMPARE(pairing(), m_initialPairing);
        return;
    }
    // All three actions are offered for an allowed drop; a refused one offers none.
    QCOMPARE(actions, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    QCOMPARE(QStringLiteral("%1:%2").arg(nameOf(settledTarget.item)).arg(settledTarget.childIndex), settled);
    QVERIFY(outline()->acceptDrop(&data, settledTarget.item, settledTarget.childIndex));
    QCOMPARE(pairing(), after);
    // A library track stands in one place at most, and none is lost.
    QCOMPARE(libraryTracksInWindow(), everyTrack);
    verifyOutlineShowsThePairing();
}

// Goes through real drag events at pixel positions, whereas drop_data() hands the target over
// directly. The cases therefore cover how a position within a row is turned into a target.
void tst_TrackPairing::dropEventAtAPoint_data()
{
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("row");
    // Where in the row: "onto" its middle, its "upper" or "lower" edge, or
    // "below" it, past the last row.
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("after");

    const QString a3Unsorted = QStringLiteral("A1:a1,a1b A2:a2 U:u1,u2,u3,u4,a3");
    QTest::newRow("onto a store track") << "u1" << "A3" << "onto" << "A1:a1,a1b A2:a2 A3:a3,u1 U:u2,u3,u4";
    QTest::newRow("onto a loaded album") << "u2" << "B" << "onto" << "A1:a1,a1b A2:a2 A3:a3 B21:u2 U:u1,u3,u4";
    // The upper edge of L is the gap between B and L, which is refused. The lower edge of F,
    // further down, is the gap before the unsorted header and is taken.
    QTest::newRow("between two albums") << "u1" << "L" << "upper" << "";
    QTest::newRow("onto a loading album") << "u1" << "L" << "onto" << "";
    QTest::newRow("onto the unsorted header") << "a3" << "Unsorted" << "onto" << a3Unsorted;
    QTest::newRow("above the unsorted header") << "a3" << "Unsorted" << "upper" << a3Unsorted;
    QTest::newRow("just below the last album") << "a3" << "F" << "lower" << a3Unsorted;
    QTest::newRow("below the last row") << "a3" << "u4" << "below" << a3Unsorted;
}

void tst_TrackPairing::dropEventAtAPoint()
{
    QFETCH(QString, dragged);
    QFETCH(QString, row);
    QFETCH(QString, where);
    QFETCH(QString, after);
    buildScene();
    QMimeData data;
    QVERIFY(startDrag({dragged}, &data));

    // The geometry of a row's view is in its parent's coordinates and is used as a point in the
    // viewport, so the views have to be children of the viewport for the points to be right.
    const QWidget *view = outline()->viewAtRow(rowOf(row));
    QVERIFY(view);
    const QRect rect = view->geometry();
    const QPoint point = where == QLatin1String("onto")    ? rect.center()
        : where == QLatin1String("upper")                  ? QPoint(rect.center().x(), rect.top() + 1)
        : where == QLatin1String("lower")                  ? QPoint(rect.center().x(), rect.bottom() - 1)
                                                           : QPoint(rect.center().x(), rect.bottom() + 20);
    // A point outside the viewport could not come from a real drag, so the case fails here and not
    // with a misleading result from the drop.
    QVERIFY(outline()->viewport()->rect().contains(point));
    QCOMPARE(dropAt(point, &data), after.isEmpty() ? Qt::IgnoreAction : Qt::MoveAction);
    QCOMPARE(pairing(), after.isEmpty() ? m_initialPairing : after);
    verifyOutlineShowsThePairing();
}

// Sends enter, move and drop straight to the viewport, since a platform drag cannot be run from a
// test. All three propose MoveAction, which is the action expected back when the drop is taken.
Qt::DropAction tst_TrackPairing::dropAt(const QPoint &point, const QMimeData *data)
{
    QWidget *viewport = outline()->viewport();
    QDragEnterEvent enter(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    // A platform sends no further events after a refused enter, so the move and the drop are left
    // out as well.
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDragMoveEvent move(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

QByteArray tst_TrackPairing::rowArchive(const QList<qint64> &rows)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Fixes the layout of the list: a count of four bytes, then eight bytes for each row. The
    // faults made in unreadableDragDataChangesNothing_data() count on these sizes.
    stream.setVersion(QDataStream::Qt_6_4);
    stream << rows;
    return bytes;
}

void tst_TrackPairing::unreadableDragDataChangesNothing_data()
{
    QTest::addColumn<bool>("hasFormat");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("another format only") << false << QByteArray();
    QTest::newRow("empty") << true << QByteArray();
    QTest::newRow("garbage") << true << QByteArray("not a list of rows");
    QByteArray huge;
    // Announces 2147483647 rows and supplies one. A reader that reserved memory by the count would
    // ask for about 16 GB before noticing.
    QDataStream(&huge, QIODevice::WriteOnly) << quint32(0x7fffffff) << qint64(20);
    QTest::newRow("huge count") << true << huge;
    // Two rows take 4 + 2 × 8 = 20 bytes. Without the last three, 17 remain: the count and the
    // first row are whole, the second row is not.
    QByteArray tooFew = rowArchive({20, 21});
    tooFew.chop(3);
    QTest::newRow("cut short") << true << tooFew;
    // The first 12 bytes alone are good data for row 20, which is u1. The one byte after them must
    // be enough to refuse the whole.
    QTest::newRow("trailing bytes") << true << rowArchive({20}) + '\0';
    QTest::newRow("negative row") << true << rowArchive({-1});
    // 2 to the power of 40 does not fit an int; cut down to 32 bits it would become 0, a row that
    // exists. The check has to be made before the value is narrowed.
    QTest::newRow("row beyond any row number") << true << rowArchive({qint64(1) << 40});
}

void tst_TrackPairing::unreadableDragDataChangesNothing()
{
    QFETCH(bool, hasFormat);
    QFETCH(QByteArray, bytes);
    buildScene();
    QMimeData data;
    // The first case stores its bytes under another format, so the outline's own format is missing
    // altogether.
    data.setData(hasFormat ? OutlineDragData::PasteboardType : QStringLiteral("text/plain"), bytes);
    const QList<std::shared_ptr<LibraryTrack>> unsorted = controller()->unsortedTracks();

    // A store track, an album and the root reach different kinds of drop, so each of them has to
    // refuse the data. acceptDrop() is called without validateDrop(), which puts the refusal on
    // the drop itself.
    for (const QString &target : {QStringLiteral("A3"), QStringLiteral("B"), QStringLiteral("root")})
        QVERIFY(!outline()->acceptDrop(&data, m_items.value(target), -1));
    QCOMPARE(pairing(), m_initialPairing);
    QCOMPARE(controller()->unsortedTracks(), unsorted);

    // A real drop onto a store track's row is refused too.
    const QWidget *view = outline()->viewAtRow(rowOf(QStringLiteral("A3")));
    QVERIFY(view);
    QCOMPARE(dropAt(view->geometry().center(), &data), Qt::IgnoreAction);
    QCOMPARE(pairing(), m_initialPairing);

    // The drag's own data for u1 (row 20) is taken, so the refusals above are the data's.
    QMimeData good;
    QVERIFY(startDrag({QStringLiteral("u1")}, &good));
    QVERIFY(outline()->acceptDrop(&good, m_items.value(QStringLiteral("A3")), -1));
    QCOMPARE(pairing(), QStringLiteral("A1:a1,a1b A2:a2 A3:a3,u1 U:u2,u3,u4"));
}

void tst_TrackPairing::dropAfterTheRowsChangedIsRefused()
{
    buildScene();
    QMimeData data;
    // The data now names row 20. Collapsing A hides the seven rows under it, 5 to 11, so u1 moves
    // up to row 13 and the old number no longer stands for it.
    QVERIFY(startDrag({QStringLiteral("u1")}, &data));
    // Rows move under the drag, as when an album finishes loading meanwhile.
    outline()->collapseItem(m_items.value(QStringLiteral("A")));
    controller()->reloadData();
    QVERIFY(!outline()->acceptDrop(&data, m_items.value(QStringLiteral("B")), -1));
    QCOMPARE(pairing(), m_initialPairing);

    // A drag started afresh goes through.
    QMimeData fresh;
    // Built from the rows as they are now, so the same track and the same target are accepted.
    QVERIFY(startDrag({QStringLiteral("u1")}, &fresh));
    QVERIFY(outline()->acceptDrop(&fresh, m_items.value(QStringLiteral("B")), -1));
    QCOMPARE(pairing(), QStringLiteral("A1:a1,a1b A2:a2 A3:a3 B12:u1 U:u2,u3,u4"));
}

// None of the files has a disc or track number, so pairing has to go by title and length. The
// expected order differs from the order of the files, which shows that position plays no part.
void tst_TrackPairing::unnumberedTracksPairByTitleAndLength()
{
    const QDateTime released(QDate(2005, 3, 1), QTime(8, 0), Qt::UTC);
    const QString images = QStringLiteral("http://127.0.0.1:%1/image/5/").arg(m_silentStore.serverPort());
    auto artwork = std::make_shared<Artwork>(QUrl(images + QStringLiteral("60x60bb.jpg")), QUrl(images + QStringLiteral("100x100bb.jpg")));
    auto storeAlbum = std::make_shared<Album>(5, QStringLiteral("Harbour Lights"), QStringLiteral("Harbour Lights"), QUrl(), artwork, 3,
                                              released, QStringLiteral("Rock"), QStringLiteral("The Lanterns"));
    // Lengths are in seconds here; the store track takes milliseconds, hence the factor of 1000
    // below.
    const QList<std::pair<QString, int>> songs{{QStringLiteral("First Light"), 198}, {QStringLiteral("Low Tide"), 241},
                                               {QStringLiteral("Night Ferry"), 305}};
    for (int i = 0; i < songs.size(); ++i) {
        storeAlbum->addTrack(std::make_shared<Track>(501 + i, songs[i].first, songs[i].first, QStringLiteral("The Lanterns"), released,
                                                     i + 1, 3, 1, 1, QStringLiteral("Rock"), songs[i].second * 1000));
    }
    controller()->albumCollection()->addAlbum(storeAlbum, false);
    // No numbers: a title in another case and a length 2 s off, a title with
    // a suffix, a length no other song comes near, and a bonus track.
    const QList<QVariantMap> files{
        {{"pnam", "LOW TIDE"}, {"pDur", 243.0}, {"pLoc", "The Lanterns/Harbour Lights/Low Tide.m4a"}},
        {{"pnam", "First Light (Remastered)"}, {"pLoc", "The Lanterns/Harbour Lights/First Light.m4a"}},
        {{"pDur", 304.2}, {"pLoc", "Unknown/Track.m4a"}},
        {{"pnam", "Hidden Track"}, {"pDur", 412.0}},
    };
    QList<std::shared_ptr<LibraryTrack>> library;
    for (const QVariantMap &properties : files) {
        // Ids from 2000 up, apart from those libraryTrack() hands out from 1000 on.
        const quint64 id = 2000 + quint64(library.size());
        m_library->addTrack(id, properties);
        library.append(knownLibraryTrack(*MediaLibrary::sharedApplication(), id));
    }
    controller()->setUnsortedTracks(library);
    controller()->reloadData();

    QMimeData data;
    QVERIFY(startDrag(QList<OutlineItem>(library.cbegin(), library.cend()), &data));
    QCOMPARE(outline()->validateDrop(&data, storeAlbum, -1), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    QVERIFY(outline()->acceptDrop(&data, outline()->dropTarget().item, outline()->dropTarget().childIndex));

    // File 1 matches "First Light" once its suffix is set aside, file 0 matches "Low Tide"
    // regardless of case, and file 2, at 304.2 s, is 0.8 s from "Night Ferry" while the next
    // nearest song is 63 s away. File 3 at 412 s is 107 s from the longest song and fits no title.
    QCOMPARE(storeAlbum->tracks().at(0)->associatedTracks(), QList<std::shared_ptr<LibraryTrack>>{library[1]});
    QCOMPARE(storeAlbum->tracks().at(1)->associatedTracks(), QList<std::shared_ptr<LibraryTrack>>{library[0]});
    QCOMPARE(storeAlbum->tracks().at(2)->associatedTracks(), QList<std::shared_ptr<LibraryTrack>>{library[2]});
    QCOMPARE(controller()->unsortedTracks(), QList<std::shared_ptr<LibraryTrack>>{library[3]});
    verifyOutlineShowsThePairing();
    QCOMPARE(m_window->statusBar()->currentMessage(),
             QStringLiteral("3 tracks paired. 1 track left unsorted. No song of the album is called “Hidden Track”."));
    // Its row tells the same; a row reused for another track does not keep it.
    QWidget *left = outline()->viewAtRow(outline()->rowForItem(library[3]));
    QVERIFY(left);
    QCOMPARE(left->toolTip(), QStringLiteral("Not paired with “Harbour Lights”. No song of the album is called “Hidden Track”."));

    // All of them placed: no word of unsorted ones.
    outline()->expandItem(storeAlbum);
    QMimeData again;
    // Drags the store track, which brings along the library track paired with it. The album had to
    // be expanded first: a track without a row cannot be selected, and startDrag() would return
    // false.
    QVERIFY(startDrag({storeAlbum->tracks().at(1)}, &again));
    QVERIFY(outline()->validateDrop(&again, storeAlbum, -1));
    QVERIFY(outline()->acceptDrop(&again, outline()->dropTarget().item, outline()->dropTarget().childIndex));
    QCOMPARE(storeAlbum->tracks().at(1)->associatedTracks(), QList<std::shared_ptr<LibraryTrack>>{library[0]});
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("1 track paired."));
}

// Builds the search term from the tags of selected unsorted tracks, and covers the three other
// outcomes as well: disabled, enabled with the paired track ignored, and no tags to search for.
void tst_TrackPairing::searchForSelection()
{
    buildScene();
    QAction *action = m_window->action(MainViewController::Action::SearchForSelection);
    QVERIFY(action);
    QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    // The second menu of the bar. value() gives a null pointer when there are fewer, which the
    // next check catches.
    QMenu *edit = m_window->menuBar()->findChildren<QMenu *>().value(1);
    QVERIFY(edit && edit->actions().contains(action));

    const QList<std::pair<QString, QVariantMap>> tags{
        {"t1", {{"pAlb", "Harbour Lights"}, {"pArt", "The Lanterns"}}},
        {"t2", {{"pAlb", "Harbour Lights (Deluxe)"}, {"pArt", "The Lanterns"}}},
        {"t3", {{"pAlb", "Harbour Lights"}, {"pArt", "Mira Sol"}}},
        {"t4", {{"pArt", "Mira Sol"}}},
    };
    QList<std::shared_ptr<LibraryTrack>> tracks;
    for (const auto &[name, properties] : tags) {
        // Ids from 3000 up, so they cannot meet those of the scene's own tracks.
        const quint64 id = 3000 + quint64(tracks.size());
        QVariantMap withName = properties;
        withName.insert(QStringLiteral("pnam"), name);
        m_library->addTrack(id, withName);
        tracks.append(knownLibraryTrack(*MediaLibrary::sharedApplication(), id));
        m_items.insert(name, tracks.last());
    }
    controller()->setUnsortedTracks(controller()->unsortedTracks() + tracks);
    controller()->reloadData();

    // Paired tracks and albums are no selection to search for.
    outline()->selectRowIndexes({rowOf(QStringLiteral("a1")), rowOf(QStringLiteral("A"))}, false);
    // Brings the actions up to date with the selection just made, so that isEnabled() answers for
    // it.
    m_window->validateActions();
    QVERIFY(!action->isEnabled());

    // The most common album and artist (a tie goes to the first in text
    // order); an edition's suffix does not make another album.
    outline()->selectRowIndexes({rowOf(QStringLiteral("t1")), rowOf(QStringLiteral("t2")), rowOf(QStringLiteral("t3")),
                                 rowOf(QStringLiteral("t4")), rowOf(QStringLiteral("a1"))}, false);
    m_window->validateActions();
    QVERIFY(action->isEnabled());
    action->trigger();
    // The album "Harbour Lights" counts three times, t2 included. The artists are tied at two
    // each, The Lanterns from t1 and t2, Mira Sol from t3 and t4, and Mira Sol comes first in text
    // order.
    QCOMPARE(m_window->searchField()->text(), QStringLiteral("Harbour Lights Mira Sol"));
    QCOMPARE(controller()->searchTerm(), std::optional<QString>(QStringLiteral("Harbour Lights Mira Sol")));
    QVERIFY(controller()->searching());

    // Tracks without album and artist tags leave the field and the search alone.
    controller()->cancelSearch();
    m_window->searchField()->setText(QStringLiteral("kept"));
    outline()->selectRowIndexes({rowOf(QStringLiteral("u1"))}, false);
    action->trigger();
    QCOMPARE(m_window->searchField()->text(), QStringLiteral("kept"));
    QVERIFY(!controller()->searching());
}

// An empty "after" has a second meaning here: the action must be disabled for that selection, and
// the test stops there.
void tst_TrackPairing::pairWithAlbum_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("message");
    // u1 is disc 1 track 2, u2 2/1, u4 3/1: B has no third disc.
    QTest::newRow("an unsorted track and an album")
        << QStringList{"u1", "B"} << "A1:a1,a1b A2:a2 A3:a3 B12:u1 U:u2,u3,u4" << "1 track paired.";
    // u2 at 2/1 goes to B21. u4 at 3/1 finds no disc 3, and its name matches no song either, which
    // is the reason the message gives.
    QTest::newRow("a track left says why")
        << QStringList{"u2", "u4", "B"} << "A1:a1,a1b A2:a2 A3:a3 B21:u2 U:u1,u3,u4"
        << "1 track paired. 1 track left unsorted. No song of the album is called “u4”.";
    // Disabled: nothing changes.
    QTest::newRow("two albums") << QStringList{"u1", "A", "B"} << QString() << QString();
    QTest::newRow("an album still loading") << QStringList{"u1", "L"} << QString() << QString();
    QTest::newRow("an album that failed to load") << QStringList{"u1", "F"} << QString() << QString();
    QTest::newRow("no unsorted track") << QStringList{"a2", "B"} << QString() << QString();
    QTest::newRow("no album, and several in the window") << QStringList{"u1"} << QString() << QString();
}

// Triggers the action by its keyboard shortcut, so the case covers the shortcut and the active
// window as well as the pairing.
void tst_TrackPairing::pairWithAlbum()
{
    QFETCH(QStringList, selected);
    QFETCH(QString, after);
    QFETCH(QString, message);
    buildScene();
    QAction *action = m_window->action(MainViewController::Action::PairWithAlbum);
    QVERIFY(action);
    QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    QMenu *edit = m_window->menuBar()->findChildren<QMenu *>().value(1);
    QVERIFY(edit && edit->actions().contains(action));
    QList<int> rows;
    for (const QString &name : selected)
        rows.append(rowOf(name));
    outline()->selectRowIndexes(rows, false);
    m_window->validateActions();
    QCOMPARE(action->isEnabled(), !after.isEmpty());
    if (after.isEmpty())
        return;
    // The unsorted track's own menu offers it.
    QMenu *menu = m_window->contextMenuForRow(rowOf(selected.first()));
    QVERIFY(menu && menu->actions().contains(action));
    // contextMenuForRow() leaves the menu to its caller. The action in it is the window's and is
    // still needed for the shortcut below.
    delete menu;

    // A known text in the status bar, so that the message compared later must have been set by the
    // pairing.
    m_window->statusBar()->showMessage(QStringLiteral("before"));
    // The scene may have left steps on the undo stack, so the number is compared with this one and
    // not with 1.
    const int steps = controller()->undoStack()->count();
    // A shortcut reaches an action in the active window, so the key press has to wait for the
    // activation.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::keyClick(m_window.get(), Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(pairing(), after);
    verifyOutlineShowsThePairing();
    QCOMPARE(m_window->statusBar()->currentMessage(), message);
    // The album it paired with is selected: Save saves it next.
    QCOMPARE(outline()->selectedRowIndexes(), QList<int>{rowOf(QStringLiteral("B"))});
    // One step, as a drop.
    QCOMPARE(controller()->undoStack()->count(), steps + 1);
    QCOMPARE(controller()->undoStack()->undoText(), QStringLiteral("Pairing"));
    // A single undo must bring back the whole pairing, however many tracks were moved.
    controller()->undo();
    QCOMPARE(pairing(), m_initialPairing);
}

// The counterpart of the disabled case "no album, and several in the window": with B as the sole
// album left, it need not be selected.
void tst_TrackPairing::pairWithTheOnlyAlbum()
{
    buildScene();
    AlbumCollection *collection = controller()->albumCollection();
    // Removing A takes its pairs out of the window too, so a1 to a3 are missing from the expected
    // text and do not turn up as unsorted.
    for (const QString &name : {QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("F")})
        collection->removeAlbum(m_items.value(name).as<Album>());
    controller()->reloadData();
    outline()->selectRowIndexes({rowOf(QStringLiteral("u1")), rowOf(QStringLiteral("u2"))}, false);
    m_window->validateActions();
    QAction *action = m_window->action(MainViewController::Action::PairWithAlbum);
    QVERIFY(action->isEnabled());
    action->trigger();
    QCOMPARE(pairing(), QStringLiteral("B12:u1 B21:u2 U:u3,u4"));
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("2 tracks paired."));
}

// Removed library tracks leave the window altogether; they do not fall back to the unsorted list.
// Store tracks and search results stay even when selected, which is why the last column is 2 in
// every case.
void tst_TrackPairing::removeSelectedItems_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("albums");
    QTest::addColumn<int>("searchResults");

    QTest::newRow("a store track: its pairs go, it stays")
        << QStringList{"A1"} << "A2:a2 A3:a3 U:u1,u2,u3,u4" << "A,B,L,F" << 2;
    QTest::newRow("an album with its pairs") << QStringList{"A"} << "U:u1,u2,u3,u4" << "B,L,F" << 2;
    QTest::newRow("an album and one of its pairs") << QStringList{"A", "a1"} << "U:u1,u2,u3,u4" << "B,L,F" << 2;
    QTest::newRow("a paired track") << QStringList{"a1"} << "A1:a1b A2:a2 A3:a3 U:u1,u2,u3,u4" << "A,B,L,F" << 2;
    QTest::newRow("a search result with unsorted tracks")
        << QStringList{"S1", "u1", "u3"} << "A1:a1,a1b A2:a2 A3:a3 U:u2,u4" << "A,B,L,F" << 2;
    QTest::newRow("every unsorted track") << QStringList{"u1", "u2", "u3", "u4"} << "A1:a1,a1b A2:a2 A3:a3" << "A,B,L,F" << 2;
    QTest::newRow("a loading and a failed album") << QStringList{"L", "F"} << "A1:a1,a1b A2:a2 A3:a3 U:u1,u2,u3,u4" << "A,B" << 2;
}

void tst_TrackPairing::removeSelectedItems()
{
    QFETCH(QStringList, selected);
    QFETCH(QString, after);
    QFETCH(QString, albums);
    QFETCH(int, searchResults);
    buildScene();
    QList<int> rows;
    for (const QString &name : selected)
        rows.append(rowOf(name));
    outline()->selectRowIndexes(rows, false);
    // Makes sure each name stood for a row of its own; a name without a row would otherwise make
    // the removal look incomplete.
    QCOMPARE(outline()->selectedRowIndexes().size(), selected.size());

    controller()->removeSelectedItems();
    QCOMPARE(pairing(), after);
    verifyOutlineShowsThePairing();
    // Checked for library tracks alone, as a selected store track or search result keeps its row.
    for (const QString &name : selected) {
        if (m_items.value(name).is<LibraryTrack>())
            QCOMPARE(outline()->rowForItem(m_items.value(name)), -1);
    }
    QStringList names;
    for (const auto &album : *controller()->albumCollection())
        names.append(album->name());
    QCOMPARE(names.join(QLatin1Char(',')), albums);
    QCOMPARE(controller()->searchResults().size(), searchResults);
    // Nothing is changed in the library itself.
    QVERIFY(m_library->log().isEmpty());
}

// Gives nullptr when the catalogue cannot be opened or has no album of that name, and the caller
// checks for it. The first album with the name is used.
std::shared_ptr<Album> tst_TrackPairing::catalogueAlbum(const QString &name) const
{
    QFile file(QStringLiteral(SORRELBY_SOURCE_DIR "/standins/store/catalogue.json"));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    for (const QJsonValue &value : QJsonDocument::fromJson(file.readAll())[QStringLiteral("albums")].toArray()) {
        const QJsonObject entry = value.toObject();
        if (entry[QStringLiteral("collectionName")].toString() != name)
            continue;
        const QDateTime released = QDateTime::fromString(entry[QStringLiteral("releaseDate")].toString(), Qt::ISODate);
        const QJsonArray songs = entry[QStringLiteral("tracks")].toArray();
        const quint64 id = quint64(entry[QStringLiteral("collectionId")].toInteger());
        const QString images = QStringLiteral("http://127.0.0.1:%1/image/%2/").arg(m_silentStore.serverPort()).arg(id);
        auto album = std::make_shared<Album>(
            id, name, name, QUrl(), std::make_shared<Artwork>(QUrl(images + QStringLiteral("60x60bb.jpg")), QUrl(images + QStringLiteral("100x100bb.jpg"))),
            songs.size(), released, entry[QStringLiteral("primaryGenreName")].toString(), entry[QStringLiteral("artistName")].toString());
        for (const QJsonValue &song : songs) {
            const QJsonObject s = song.toObject();
            // No length is passed, unlike in unnumberedTracksPairByTitleAndLength(), so these
            // tracks offer their numbers and titles for pairing.
            album->addTrack(std::make_shared<Track>(
                quint64(s[QStringLiteral("trackId")].toInteger()), s[QStringLiteral("trackName")].toString(),
                s[QStringLiteral("trackCensoredName")].toString(), s[QStringLiteral("artistName")].toString(), released,
                s[QStringLiteral("trackNumber")].toInteger(), s[QStringLiteral("trackCount")].toInteger(),
                s[QStringLiteral("discNumber")].toInteger(), s[QStringLiteral("discCount")].toInteger(),
                entry[QStringLiteral("primaryGenreName")].toString()));
        }
        return album;
    }
    return nullptr;
}

// Returns a bool for the caller to verify, because QVERIFY normally leaves a function with a plain
// return and so cannot stand in one that returns a value.
bool tst_TrackPairing::startLibrary()
{
    const QString music = m_folder.filePath(QStringLiteral("music"));
    if (m_demoFiles.isEmpty())
        m_demoFiles = MediaLibraryStandIn::makeDemoLibrary(music);
    // The tests take up to six files from the front of the list, and mid() would quietly give
    // fewer if there were not enough.
    if (m_demoFiles.size() < 6)
        return false;
    m_standIn = std::make_unique<MediaLibraryStandIn>();
    if (!m_standIn->start(music))
        return false;
    MediaLibrary::setSharedApplication(nullptr);
    showWindow();
    return MediaLibrary::sharedApplication()->isRunning();
}

std::shared_ptr<LibraryTrack> tst_TrackPairing::libraryTrack(const QString &name, int disc, int track)
{
    // With 10 entries in m_items the id is 1010, and the entry added below makes the next one
    // 1011. Reusing a name would replace an entry, leave the count as it was and give the next
    // track the same id.
    const quint64 id = quint64(m_items.size() + 1000);
    m_library->addTrack(id, {{QStringLiteral("pnam"), name}, {QStringLiteral("pDsN"), disc}, {QStringLiteral("pTrN"), track}});
    auto libraryTrack = knownLibraryTrack(*MediaLibrary::sharedApplication(), id);
    m_items.insert(name, libraryTrack);
    return libraryTrack;
}

// Makes an album from pairs of disc and track number and files it and its tracks in m_items. An
// empty list gives an album without tracks, as the search results and the loading and failed
// albums need.
std::shared_ptr<Album> tst_TrackPairing::album(quint64 id, const QString &name, const QList<std::pair<int, int>> &tracks)
{
    const QString images = QStringLiteral("http://127.0.0.1:%1/image/%2/").arg(m_silentStore.serverPort()).arg(id);
    auto artwork = std::make_shared<Artwork>(QUrl(images + QStringLiteral("60x60bb.jpg")), QUrl(images + QStringLiteral("100x100bb.jpg")));
    auto album = std::make_shared<Album>(id, name, name, QUrl(), artwork, tracks.size(),
                                         QDateTime(QDate(2005, 3, 1), QTime(8, 0), Qt::UTC), QStringLiteral("Rock"),
                                         QStringLiteral("The Lanterns"));
    int count = 0;
    for (const auto &[disc, number] : tracks) {
        // Named like "A1" on a one-disc album, "B21" (disc 2, track 1) otherwise.
        const bool discs = std::any_of(tracks.cbegin(), tracks.cend(), [](const auto &other) { return other.first > 1; });
        const QString trackName = name + (discs ? QString::number(disc) : QString()) + QString::number(number);
        // The id is the album's times 100 plus a running number, so the tracks of album 2 are 201
        // to 204. Ids stay distinct across albums as long as none has 100 tracks or more.
        auto track = std::make_shared<Track>(id * 100 + quint64(++count), trackName, trackName, QStringLiteral("The Lanterns"),
                                             album->releaseDate(), number, tracks.size(), disc, 2, QStringLiteral("Rock"));
        album->addTrack(track);
        m_items.insert(trackName, track);
    }
    m_items.insert(name, album);
    return album;
}

void tst_TrackPairing::buildScene()
{
    for (Section section : {Section::SearchResults, Section::Albums, Section::UnsortedTracks})
        m_items.insert(OutlineContent::sectionRawValue(section).remove(QStringLiteral("Tracks")),
                       OutlineContent::sectionHeaderItem(section));
    // The null item stands for the root, both as a drop target and in nameOf().
    m_items.insert(QStringLiteral("root"), OutlineItem());

    QList<std::shared_ptr<SearchResult>> results;
    for (const QString &name : {QStringLiteral("S1"), QStringLiteral("S2")}) {
        // album() has already filed a plain album under this name. The insert below replaces it
        // with the search result, the item that the outline really shows.
        auto result = std::make_shared<SearchResult>(*album(90 + quint64(results.size()), name, {}));
        results.append(result);
        m_items.insert(name, result);
    }
    controller()->setSearchResults(results);
    controller()->setShowsSearch(true);

    AlbumCollection *collection = controller()->albumCollection();
    const auto a = album(1, QStringLiteral("A"), {{1, 1}, {1, 2}, {1, 3}});
    // The elements of a braced list are evaluated from left to right, so a1 is made before a1b and
    // their ids follow that order.
    a->tracks().at(0)->setAssociatedTracks({libraryTrack(QStringLiteral("a1"), 1, 1), libraryTrack(QStringLiteral("a1b"), 1, 5)});
    a->tracks().at(1)->setAssociatedTracks({libraryTrack(QStringLiteral("a2"), 0, 2)});
    a->tracks().at(2)->setAssociatedTracks({libraryTrack(QStringLiteral("a3"), 2, 2)});
    collection->addAlbum(a, false);
    const auto b = album(2, QStringLiteral("B"), {{1, 1}, {1, 2}, {2, 1}, {2, 2}});
    collection->addAlbum(b, false);
    const auto loading = album(3, QStringLiteral("L"), {});
    // Added as loading; the silent store does not answer, so it stays that way.
    collection->addAlbum(loading, true);
    const auto failed = album(4, QStringLiteral("F"), {});
    collection->addAlbum(failed, false);
    // Cancelling leaves the album with an error, checked below, which is how the scene gets a
    // failed album without a failing lookup.
    collection->cancelLoadingTracksForAlbum(failed);
    QVERIFY(collection->isAlbumLoading(loading));
    QVERIFY(collection->errorForAlbum(failed));

    controller()->setUnsortedTracks({libraryTrack(QStringLiteral("u1"), 1, 2), libraryTrack(QStringLiteral("u2"), 2, 1),
                                     libraryTrack(QStringLiteral("u3"), 0, 1), libraryTrack(QStringLiteral("u4"), 3, 1)});
    // The rows must exist before albums can be expanded, so this comes ahead of expandItem().
    controller()->reloadData();
    // Expands the store tracks too, because the rows of a1 to a3 lie one level deeper. B has no
    // pairs, so opening the album itself is enough.
    outline()->expandItem(a, true);
    outline()->expandItem(b);
    QCOMPARE(controller()->outlineItems().size(), 13);
    // The 13 root items, A's three store tracks with their four pairs, and B's four store tracks:
    // 13 + 7 + 4 = 24.
    QCOMPARE(outline()->numberOfRows(), 24);
    QCOMPARE(rowOf(QStringLiteral("u4")), 23);
    m_initialPairing = pairing();
    QCOMPARE(m_initialPairing, QStringLiteral("A1:a1,a1b A2:a2 A3:a3 U:u1,u2,u3,u4"));
}

// Searches the hash by value. Its order is not fixed, so an item filed under two names could come
// back as either; "?" marks one that was not filed at all.
QString tst_TrackPairing::nameOf(const OutlineItem &item) const
{
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        if (it.value() == item)
            return it.key();
    }
    return QStringLiteral("?");
}

// Lists store tracks that have pairs, in album and track order, and then the unsorted tracks after
// "U:". Store tracks without pairs are left out, so an album without any does not show, and a
// window without library tracks gives an empty string.
QString tst_TrackPairing::pairing() const
{
    auto names = [this](const QList<std::shared_ptr<LibraryTrack>> &tracks) {
        QStringList list;
        for (const auto &track : tracks)
            list.append(nameOf(track));
        return list.join(QLatin1Char(','));
    };
    QStringList parts;
    for (const auto &album : *controller()->albumCollection()) {
        for (const auto &track : album->tracks()) {
            if (!track->associatedTracks().isEmpty())
                parts.append(track->name() + QLatin1Char(':') + names(track->associatedTracks()));
        }
    }
    if (!controller()->unsortedTracks().isEmpty())
        parts.append(QStringLiteral("U:") + names(controller()->unsortedTracks()));
    return parts.join(QLatin1Char(' '));
}

// Complements pairing(), which reads the model: this asks the outline whether its rows tell the
// same.
void tst_TrackPairing::verifyOutlineShowsThePairing() const
{
    for (const auto &track : controller()->unsortedTracks()) {
        QVERIFY2(outline()->rowForItem(track) >= 0, qPrintable(nameOf(track)));
        QVERIFY2(outline()->parentForItem(track).isNull(), qPrintable(nameOf(track)));
    }
    for (const auto &album : *controller()->albumCollection()) {
        for (const auto &storeTrack : album->tracks()) {
            for (const auto &track : storeTrack->associatedTracks()) {
                // A paired track under a collapsed album or store track has no row, so its parent
                // is checked where a row exists.
                if (outline()->rowForItem(track) >= 0)
                    QVERIFY2(controller()->parentTrack(track) == storeTrack, qPrintable(nameOf(track)));
            }
        }
    }
}

// Repeated names are kept on purpose: a track standing in two places appears twice and makes the
// list differ from the one taken before a drop.
QStringList tst_TrackPairing::libraryTracksInWindow() const
{
    QStringList names;
    QList<std::shared_ptr<LibraryTrack>> tracks = controller()->unsortedTracks();
    for (const auto &album : *controller()->albumCollection()) {
        for (const auto &track : album->tracks())
            tracks += track->associatedTracks();
    }
    for (const auto &track : tracks)
        names.append(nameOf(track));
    names.sort();
    return names;
}

bool tst_TrackPairing::startDrag(const QStringList &names, QMimeData *data)
{
    QList<OutlineItem> items;
    for (const QString &name : names)
        items.append(m_items.value(name));
    return startDrag(items, data);
}

// Goes through the selection, as a user's drag does, and leaves it set afterwards. The data source
// decides whether the drag starts and writes the rows.
bool tst_TrackPairing::startDrag(const QList<OutlineItem> &items, QMimeData *data)
{
    QList<int> rows;
    for (const OutlineItem &item : items)
        rows.append(outline()->rowForItem(item));
    outline()->selectRowIndexes(rows, false);
    // What the outline hands over: the selected rows' items, in row order.
    QList<OutlineItem> selected;
    for (int row : outline()->selectedRowIndexes())
        selected.append(outline()->itemAtRow(row));
    // An item that has no row cannot be selected and makes the counts differ. An empty list
    // passes, 0 against 0, so refusing an empty drag is left to the data source.
    if (selected.size() != items.size())
        return false;
    return outline()->dataSource()->writeItemsToPasteboard(outline(), selected, data);
}

// Supplies main() with the application object that the widgets need. The include after it is
// required because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(tst_TrackPairing)
#include "tst_trackpairing.moc"
