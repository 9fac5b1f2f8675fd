/*
 * Opens a real main window over a scriptable media library and checks which actions it offers for
 * a given outline selection and library state. The checks ask the controller's
 * validateUserInterfaceItem() first and then look at the window's matching QAction. init() builds
 * a new connection and window for each test row and cleanup() drops them, while the settings store
 * and the preferences last for the whole run. Selection tests take their rows by name from
 * fillWindow(). Library tests change m_library and then wait, because the answer to
 * refreshLibraryState() arrives later through the event loop. The remaining tests close the
 * window, read its menus and About box, and reopen it to compare its size.
 */
#include "FakeScriptingConnection.h"
#include "KnownLibraryTrack.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/Artwork.h"
#include "catalogue/SearchResult.h"
#include "catalogue/Track.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"
#include "mainwindow/MainViewController.h"
#include "WindowServicesFixture.h"
#include "mainwindow/MainWindow.h"
#include "platform/DefaultsStore.h"
#include "platform/OutlineView.h"
#include "preferences/Preferences.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSet>
#include <QSettings>
#include <QMutex>
#include <QPointer>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWaitCondition>

using Action = MainViewController::Action;

namespace {

//! A library whose running check waits until the test lets it answer, as a
//! media application that is slow to answer would.
class SlowConnection final : public ScriptingConnection
{
public:
    // Shares the wrapped connection with the test, so tracks and selections set on the test's own
    // pointer are seen through this object too.
    explicit SlowConnection(std::shared_ptr<ScriptingConnection> library)
        : m_library(std::move(library))
    {
        // Signal to signal: whoever listens to this wrapper still hears when the wrapped library
        // starts or stops.
        connect(m_library.get(), &ScriptingConnection::runningChanged, this, &ScriptingConnection::runningChanged);
    }
    Q_DISABLE_COPY_MOVE(SlowConnection)

    void answer()
    {
        // The flag is set under the same mutex that the waiting thread holds while it tests the
        // flag. Without that, the wake could fall between its test and its wait and be lost.
        const QMutexLocker locker(&m_mutex);
        m_answering = true;
        m_answered.wakeAll();
    }

    // Blocks the calling thread until answer() has been called. The flag is not reset, so calls
    // after that go straight through.
    bool isRunning() override
    {
        {
            QMutexLocker locker(&m_mutex);
            // A loop and not a single test, since a wait condition may wake without cause. If
            // answer() came first, the loop is skipped and nothing waits.
            while (!m_answering)
                m_answered.wait(&m_mutex);
        }
        // The inner block has released the mutex by now, so the wrapped library is not called with
        // the lock held.
        return m_library->isRunning();
    }
    // This call and the ones below are handed on at once with their arguments unchanged. Only
    // isRunning() holds the caller back.
    std::optional<QVariant> get(const QString &specifier, const QString &code) override { return m_library->get(specifier, code); }
    std::optional<QVariantMap> getProperties(const QString &specifier, const QStringList &codes) override
    {
        return m_library->getProperties(specifier, codes);
    }
    std::optional<QHash<QString, QVariantMap>> getPropertiesOfTracks(const QStringList &specifiers,
                                                                    const QStringList &codes) override
    {
        return m_library->getPropertiesOfTracks(specifiers, codes);
    }
    PendingWrite setProperties(const QString &specifier, const QVariantMap &values, const QStringList &unset) override
    {
        return m_library->setProperties(specifier, values, unset);
    }
    PendingWrite setPropertiesIf(const QString &specifier, const QVariantMap &values, const QStringList &unset,
                                 const QVariantMap &expected) override
    {
        return m_library->setPropertiesIf(specifier, values, unset, expected);
    }
    std::optional<int> count(const QString &specifier) override { return m_library->count(specifier); }
    WriteResult deleteElements(const QString &specifier) override { return m_library->deleteElements(specifier); }
    std::optional<EmbeddedArtworkList> getArtworks(const QString &specifier) override { return m_library->getArtworks(specifier); }
    WriteResult setArtworks(const QString &specifier, const EmbeddedArtworkList &artworks) override
    {
        return m_library->setArtworks(specifier, artworks);
    }
    ArtworksWritten setArtworksIf(const QString &specifier, const EmbeddedArtworkList &artworks,
                                  const CoverFingerprintList &expected) override
    {
        return m_library->setArtworksIf(specifier, artworks, expected);
    }

private:
    const std::shared_ptr<ScriptingConnection> m_library;
    QMutex m_mutex;
    QWaitCondition m_answered;
    // Guarded by m_mutex. It goes from false to true once and stays there.
    bool m_answering = false;
};

}

// Which of the window's actions are enabled, by the selection and by the
// media application's state, in the controller and on the window's actions.
class tst_ActionValidation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode is switched on before anything can ask for a standard path, and the settings file
    // lies in a temporary folder, so the user's own settings are not touched. The defaults are
    // registered before the first window is built. The shared preferences are set as a plain
    // pointer, so m_preferences remains the owner.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_store = std::make_unique<DefaultsStore>(m_settings.filePath(QStringLiteral("sorrelby.conf")));
        m_preferences = std::make_unique<Preferences>(*m_store);
        m_preferences->initializeDefaultValues();
        Preferences::setSharedPreferences(m_preferences.get());
    }

    // The shared library has to be set before the window is built: cleanup() of the previous row
    // left it null. Showing the window and waiting for it to be exposed matters for the tests that
    // ask whether a sheet is visible. If the QVERIFY fails, Qt Test skips the test function for
    // this row.
    void init()
    {
        m_library = std::make_shared<FakeScriptingConnection>();
        MediaLibrary::setSharedApplication(std::make_shared<MediaLibrary>(m_library));
        m_window = std::make_unique<MainWindow>(windowServices(*m_preferences, *this));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // The window goes first, while the library it was built with is still the shared one. Tests
    // that released m_window leave it null, and the reset then does nothing.
    void cleanup()
    {
        m_window.reset();
        MediaLibrary::setSharedApplication(nullptr);
    }

    // Each row names items of fillWindow() and the expected state of three actions. In the mixed
    // rows an action is enabled as soon as one selected item allows it: a search result gives
    // false, true, false, an unsorted track gives false, false, true, and both together give
    // false, true, true.
    void selectionRules_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<bool>("performSave");
        QTest::addColumn<bool>("saveArtworks");
        QTest::addColumn<bool>("removeSelectedItems");

        QTest::newRow("nothing") << QStringList() << false << false << false;
        QTest::newRow("search result") << QStringList{"result"} << false << true << false;
        QTest::newRow("two search results") << QStringList{"result", "other result"} << false << true << false;
        QTest::newRow("album with a paired track") << QStringList{"paired album"} << true << true << true;
        QTest::newRow("album without paired tracks") << QStringList{"unpaired album"} << false << true << true;
        // This track is the second one of the paired album, so the track has no library tracks
        // although its album has one. Compare the row of the unpaired album, where saving is
        // disabled.
        QTest::newRow("store track without library tracks") << QStringList{"unpaired track"} << true << true << true;
        QTest::newRow("store track with a library track") << QStringList{"paired track"} << true << true << true;
        QTest::newRow("library track under a store track") << QStringList{"library track"} << true << true << true;
        QTest::newRow("unsorted track") << QStringList{"unsorted"} << false << false << true;
        QTest::newRow("unsorted tracks") << QStringList{"unsorted", "other unsorted"} << false << false << true;
        QTest::newRow("search result and unsorted track") << QStringList{"result", "unsorted"} << false << true << true;
        QTest::newRow("unpaired album and unsorted track") << QStringList{"unpaired album", "unsorted"} << false << true << true;
        QTest::newRow("search result and paired album") << QStringList{"result", "paired album"} << true << true << true;
    }

    void selectionRules()
    {
        QFETCH(QStringList, selection);
        QFETCH(bool, performSave);
        QFETCH(bool, saveArtworks);
        QFETCH(bool, removeSelectedItems);

        // Must come before any row is looked up, since it both creates the items and expands the
        // albums that hold the tracks.
        const QHash<QString, OutlineItem> items = fillWindow();
        QList<int> rows;
        for (const QString &name : selection) {
            QVERIFY2(items.contains(name), qPrintable(name));
            // A negative row means that the item is not shown, for example because its album is
            // collapsed. The check after it stops there and names the item, so that the test does
            // not go on with a smaller selection.
            rows.append(outline()->rowForItem(items.value(name)));
            QVERIFY2(rows.last() >= 0, qPrintable(name));
        }
        outline()->selectRowIndexes(rows, false);
        // Confirms that the outline took the whole selection. Two names that led to the same row
        // would give one selected index against two in the list.
        QCOMPARE(outline()->selectedRowIndexes().size(), rows.size());

        // The first three values come from the data row. The last two are false for each
        // selection, the fourth because init() left the library without a selected track.
        const QHash<Action, bool> expected = {
            {Action::PerformSave, performSave},
            {Action::SaveArtworks, saveArtworks},
            {Action::RemoveSelectedItems, removeSelectedItems},
            // Nothing selected in the library: the selection here does not matter.
            {Action::AddLibrarySelection, false},
            {Action::Other, false},
        };
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            // QCOMPARE leaves the test at the first difference. The QAction is looked at after
            // this, and only where the window has one for the key, as action() may give null.
            QCOMPARE(controller()->validateUserInterfaceItem(it.key()), it.value());
            // The window's menu items and toolbar buttons follow at once.
            if (QAction *action = m_window->action(it.key()))
                QCOMPARE(action->isEnabled(), it.value());
        }
    }

    // The selection stays the same throughout; only the data under it changes. That separates
    // validation after a reload from validation after a selection change, which selectionRules()
    // covers.
    void actionsFollowTheState()
    {
        const QHash<QString, OutlineItem> items = fillWindow();
        const auto album = items.value("unpaired album").as<Album>();
        outline()->selectRowIndexes({outline()->rowForItem(album)}, false);
        QAction *save = m_window->action(Action::PerformSave);
        QVERIFY(!save->isEnabled());

        // Pairing a track of the selected album enables saving it.
        album->tracks().first()->setAssociatedTracks({libraryTrack(40)});
        // The check that follows does not return to the event loop, so reloadData() itself has to
        // bring the action up to date. The album must also still be selected after the reload, or
        // saving would stay disabled.
        controller()->reloadData();
        QVERIFY(save->isEnabled());

        // Back to no paired track, to see that the action is disabled again and does not merely
        // stay on.
        album->tracks().first()->setAssociatedTracks({});
        controller()->reloadData();
        QVERIFY(!save->isEnabled());
    }

    // Closes a window that still has a selected row and an unsaved pairing, then follows the
    // question to its end. The first close() is refused and leaves a message box as a child of the
    // window; choosing Discard lets the window go.
    void closingTheWindowWithASelection()
    {
        const QHash<QString, OutlineItem> items = fillWindow();
        outline()->selectRowIndexes({outline()->rowForItem(items.value("paired album"))}, false);
        // The outline drops its selection as it goes; nothing may answer to that.
        QPointer<MainWindow> window = m_window.release();
        // The paired track is not saved: the window asks first.
        QVERIFY(!window->close());
        auto *question = window->findChild<QMessageBox *>();
        QVERIFY(question && question->isVisible());
        // The window is deleted after this click. The test gave up its unique_ptr with release(),
        // because two owners would delete it twice, and the QPointer turns null by itself once the
        // window is gone.
        question->button(QMessageBox::Discard)->click();
        QTRY_VERIFY(!window);
    }

    // Titles of the menu bar must differ among themselves, and items must differ within their own
    // menu. The same letter may be used again in another menu, which is why the set of item keys
    // starts empty for each menu.
    void everyMenuItemHasItsOwnMnemonic()
    {
        const QList<QAction *> menus = m_window->menuBar()->actions();
        QVERIFY(menus.size() >= 3);
        QSet<QChar> titleKeys;
        for (QAction *menuAction : menus) {
            // The check for a mnemonic comes first: QVERIFY2 leaves the test when there is none,
            // so the dereferences on the next lines have a value.
            QVERIFY2(mnemonic(menuAction->text()), qPrintable(menuAction->text()));
            QVERIFY2(!titleKeys.contains(*mnemonic(menuAction->text())), qPrintable(menuAction->text()));
            titleKeys.insert(*mnemonic(menuAction->text()));
            QSet<QChar> keys;
            for (QAction *item : menuAction->menu()->actions()) {
                if (item->isSeparator())
                    continue;
                const std::optional<QChar> key = mnemonic(item->text());
                // The key is tested before it is dereferenced, and a failure names the menu item
                // that lacks a key or shares one.
                QVERIFY2(key && !keys.contains(*key), qPrintable(item->text()));
                keys.insert(*key);
            }
        }
        // The standard keys where the platform has them.
        QCOMPARE(m_window->action(Action::PerformSave)->shortcut(), QKeySequence(QKeySequence::Save));
        QCOMPARE(m_window->action(Action::RemoveSelectedItems)->shortcut(), QKeySequence(QKeySequence::Delete));
    }

    void aboutGivesVersionLicenceAndLibraries()
    {
        // Set before the box is opened, since the expected title "Sorrelby 1.2.3" is made from it.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
        QAction *about = nullptr;
        // The action is found by its role and not by its text, so that a wrong text fails in the
        // comparison below and not in the search.
        for (QAction *menuAction : m_window->menuBar()->actions()) {
            for (QAction *item : menuAction->menu()->actions()) {
                if (item->menuRole() == QAction::AboutRole)
                    about = item;
            }
        }
        QVERIFY(about);
        QCOMPARE(about->text(), QStringLiteral("&About Sorrelby"));
        about->trigger();
        QMessageBox *box = nullptr;
        // The box is looked up again on each try until it exists and is visible, so the pointer is
        // valid when the loop succeeds.
        QTRY_VERIFY((box = m_window->findChild<QMessageBox *>()) && box->isVisible());
        QCOMPARE(box->text(), QStringLiteral("Sorrelby 1.2.3"));
        QVERIFY(box->informativeText().contains(QStringLiteral("licence")));
        QVERIFY(box->informativeText().contains(QStringLiteral("GNU General Public License, version 3 or (at your option) any later version")));
        QVERIFY(box->informativeText().contains(QString::fromLatin1(qVersion())));
        QVERIFY(box->informativeText().contains(QStringLiteral("Loomwright")));
        box->button(QMessageBox::Ok)->click();
        // Waits until the box is deleted and not just hidden, as findChild() finds hidden children
        // too.
        QTRY_VERIFY(!m_window->findChild<QMessageBox *>());
    }

    void sizeAndPlaceAreRemembered()
    {
        m_window->resize(640, 430);
        // Closing deletes the window, so ownership is released first and the QPointer reports the
        // deletion. The geometry is looked at only after that.
        QPointer<MainWindow> window = m_window.release();
        QVERIFY(window->close());
        QTRY_VERIFY(!window);
        QVERIFY(!m_preferences->mainWindowGeometry().isEmpty());
        // A second QSettings object reads the file itself. It shows that the value reached the
        // disk under its key and is not merely held in memory by the preferences.
        QSettings file(m_store->filePath(), QSettings::IniFormat);
        QVERIFY(file.contains(Preferences::Keys::MainWindowGeometry));

        // The new window reads the geometry stored by the closed one. It goes back into m_window,
        // so cleanup() destroys it as usual.
        m_window = std::make_unique<MainWindow>(windowServices(*m_preferences, *this));
        QCOMPARE(m_window->size(), QSize(640, 430));
        // The preferences outlive this test. Cleared here, the stored size of 640 by 430 is not
        // handed to the windows of later tests.
        m_preferences->setMainWindowGeometry({});
    }

    // The action needs a running library and a selection of tracks. The reason is empty exactly
    // when the action is enabled, and libraryRules() uses it for the tooltip and the status tip
    // alike.
    void libraryRules_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<QVariant>("selection");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("reason");

        const QStringList tracks{QStringLiteral("track/1"), QStringLiteral("track/2")};
        const QString nothingSelected = QStringLiteral("Nothing is selected in the media library.");
        QTest::newRow("running with a selection") << true << QVariant(tracks) << true << QString();
        QTest::newRow("running, nothing selected") << true << QVariant(QStringList()) << false << nothingSelected;
        // A single string in place of a list of tracks. It counts as nothing selected and gives
        // the same reason as the empty list.
        QTest::newRow("running, a playlist selected") << true << QVariant(QStringLiteral("playlist/7")) << false << nothingSelected;
        QTest::newRow("not running") << false << QVariant(tracks) << false << QStringLiteral("The media library is not running.");
    }

    void libraryRules()
    {
        QFETCH(bool, running);
        QFETCH(QVariant, selection);
        QFETCH(bool, enabled);
        QFETCH(QString, reason);

        m_library->addTrack(1);
        m_library->addTrack(2);
        // From the opposite answer, so that the one awaited is new.
        setLibrary(!enabled, QStringList{QStringLiteral("track/1")});
        controller()->refreshLibraryState();
        // In the row "not running" the expected answer is false, so the library is first made to
        // run with track/1 selected and this line waits for true. The final wait can then not be
        // met by the starting state.
        QTRY_COMPARE(controller()->validateUserInterfaceItem(Action::AddLibrarySelection), !enabled);

        m_library->setRunning(running);
        m_library->setSelection(selection);
        // Only asks; the answer comes later, so the next line polls. The plain comparisons after
        // it need no wait, since the QAction changes together with the controller's answer.
        controller()->refreshLibraryState();
        QTRY_COMPARE(controller()->validateUserInterfaceItem(Action::AddLibrarySelection), enabled);
        QAction *add = m_window->action(Action::AddLibrarySelection);
        QCOMPARE(add->isEnabled(), enabled);

        // Disabled, it says why; enabled, its tooltip is its name again.
        QCOMPARE(add->toolTip(), enabled ? QStringLiteral("Add Selection") : reason);
        QCOMPARE(add->statusTip(), reason);
        // The toolbar makes its own widget for the action. Its tooltip is compared as well,
        // because that is what the user sees when pointing at the button.
        auto *button = m_window->findChild<QToolBar *>(QStringLiteral("mainToolbar"))->widgetForAction(add);
        QVERIFY(button);
        QCOMPARE(button->toolTip(), add->toolTip());
        // Pointing at the toolbar button shows the reason in the window's own status bar.
        QVERIFY(m_window->findChild<QStatusBar *>());
        // A known message, to tell "replaced by the reason" from "left alone". An enabled action
        // has no status tip, and "before" has to survive.
        m_window->statusBar()->showMessage(QStringLiteral("before"));
        // The enter event is built and sent by hand, so the test does not depend on where the real
        // pointer is.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(button, &enter);
        QCOMPARE(m_window->statusBar()->currentMessage(), enabled ? QStringLiteral("before") : reason);
    }

    void openingAMenuAsksTheLibraryAgain()
    {
        m_library->addTrack(1);
        m_library->setSelection(QStringList{QStringLiteral("track/1")});
        QAction *add = m_window->action(Action::AddLibrarySelection);
        // The selection was set after the window had been built, and nothing has asked the library
        // since, so the action still shows the older answer.
        QVERIFY(!add->isEnabled());
        const QList<QMenu *> menus = m_window->menuBar()->findChildren<QMenu *>();
        // The menu is found by the action it contains, so the test does not depend on the menu's
        // title.
        const auto file = std::find_if(menus.cbegin(), menus.cend(), [add](QMenu *menu) { return menu->actions().contains(add); });
        QVERIFY(file != menus.cend());
        // Emits the signal that QMenu sends before it opens, without opening a popup that would
        // have to be closed again.
        Q_EMIT (*file)->aboutToShow();
        QTRY_VERIFY(add->isEnabled());
    }

    void aSlowLibraryDoesNotFreezeTheWindow()
    {
        m_library->addTrack(1);
        m_library->setSelection(QStringList{QStringLiteral("track/1")});
        // Wraps the library of init(), so the track and the selection set above are what the slow
        // connection finally reports. The window is built again because the one from init()
        // belongs to the fast connection.
        auto slow = std::make_shared<SlowConnection>(m_library);
        MediaLibrary::setSharedApplication(std::make_shared<MediaLibrary>(slow));
        m_window = std::make_unique<MainWindow>(windowServices(*m_preferences, *this));
        m_window->show();

        // answer() is called further down on this same thread. If the refresh asked isRunning()
        // here directly, the test would hang at this line.
        controller()->refreshLibraryState();
        // Validating while the question is out gives the last answer at once.
        QVERIFY(!controller()->validateUserInterfaceItem(Action::AddLibrarySelection));
        m_window->validateActions();
        // Counts turns of the event loop while the library is still silent. Three ticks of a timer
        // of 10 ms show that the window's thread is free.
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start(10);
        QTRY_VERIFY(ticks >= 3);

        // Releases the waiting check. The question asked earlier is now answered with a running
        // library and track/1 selected, and the action becomes enabled without another refresh.
        slow->answer();
        QTRY_VERIFY(m_window->action(Action::AddLibrarySelection)->isEnabled());
    }

private:
    // This and outline() go through m_window, so they must not be called between a release() and
    // the next window.
    MainViewController *controller() const { return m_window->controller(); }
    OutlineView *outline() const { return controller()->outlineView(); }

    // The library runs in both cases. Without a selection the given tracks are ignored and an
    // empty list is set.
    void setLibrary(bool hasSelection, const QStringList &tracks)
    {
        m_library->setRunning(true);
        m_library->setSelection(hasSelection ? QVariant(tracks) : QVariant(QStringList()));
    }

    // The track is added to the connection first and then looked up by its id through the shared
    // library, so init() must have set that library. An id of 31 gives the name "Track 31".
    std::shared_ptr<LibraryTrack> libraryTrack(quint64 id)
    {
        m_library->addTrack(id, {{QStringLiteral("pnam"), QStringLiteral("Track %1").arg(id)}});
        return knownLibraryTrack(*MediaLibrary::sharedApplication(), id);
    }

    static std::shared_ptr<Album> makeAlbum(quint64 id, int tracks)
    {
        // Covers from a port where nothing listens: the rows show none.
        auto artwork = std::make_shared<Artwork>(QUrl(QStringLiteral("http://127.0.0.1:9/image/60x60bb.jpg")),
                                                 QUrl(QStringLiteral("http://127.0.0.1:9/image/100x100bb.jpg")));
        auto album = std::make_shared<Album>(id, QStringLiteral("Album %1").arg(id), QStringLiteral("Album %1").arg(id), QUrl(),
                                             artwork, tracks, QDateTime(QDate(2005, 3, 1), QTime(8, 0), Qt::UTC),
                                             QStringLiteral("Rock"), QStringLiteral("The Lanterns"));
        // Track ids are the album's id times 100 plus the number: album 3 with two tracks holds
        // 301 and 302. They stay distinct between albums below 100 tracks each. With zero tracks
        // the loop does not run, which is how the search results are made.
        for (int number = 1; number <= tracks; ++number) {
            album->addTrack(std::make_shared<Track>(id * 100 + number, QStringLiteral("Song %1").arg(number),
                                                    QStringLiteral("Song %1").arg(number), QStringLiteral("The Lanterns"),
                                                    album->releaseDate(), number, tracks, 1, 1, QStringLiteral("Rock")));
        }
        return album;
    }

    //! Every kind of row: two search results, an album with a paired track
    //! (shown expanded) and one without, and two unsorted tracks. Named items.
    QHash<QString, OutlineItem> fillWindow()
    {
        const auto result = std::make_shared<SearchResult>(*makeAlbum(1, 0));
        const auto otherResult = std::make_shared<SearchResult>(*makeAlbum(2, 0));
        controller()->setShowsSearch(true);
        controller()->setSearchResults({result, otherResult});
        const auto paired = makeAlbum(3, 2);
        const auto library = libraryTrack(31);
        // Paired before the album is added, so the first reload already finds it. Track 301 gets
        // library track 31 and track 302 stays without one.
        paired->tracks().first()->setAssociatedTracks({library});
        const auto unpaired = makeAlbum(4, 2);
        controller()->albumCollection()->addAlbum(paired, false);
        controller()->albumCollection()->addAlbum(unpaired, false);
        const auto unsorted = libraryTrack(41);
        const auto otherUnsorted = libraryTrack(42);
        controller()->setUnsortedTracks({unsorted, otherUnsorted});
        controller()->reloadData();
        // The library track lies two levels down, under a store track of this album, and
        // selectionRules() needs a row for it. The data is reloaded before this, so the outline
        // knows the albums when they are expanded.
        outline()->expandItem(paired, true);
        outline()->expandItem(unpaired);
        // The keys are the names used in selectionRules_data(). A name missing here fails there
        // with its text as the message.
        return {
            {"result", result},
            {"other result", otherResult},
            {"paired album", paired},
            {"paired track", paired->tracks().first()},
            {"unpaired track", paired->tracks().last()},
            {"library track", library},
            {"unpaired album", unpaired},
            {"unsorted", unsorted},
            {"other unsorted", otherUnsorted},
        };
    }

    // Members are destroyed in reverse order: the window, the library, the preferences, the store
    // they were built on, and last the folder with the settings file. Keep this order when adding
    // members.
    QTemporaryDir m_settings;
    std::unique_ptr<DefaultsStore> m_store;
    std::unique_ptr<Preferences> m_preferences;
    std::shared_ptr<FakeScriptingConnection> m_library;
    std::unique_ptr<MainWindow> m_window;

    //! The letter after a single "&", if any.
    static std::optional<QChar> mnemonic(const QString &text)
    {
        // A doubled "&" is a literal ampersand. In "R&&B &Mix" the pair at 1 and 2 is skipped, and
        // the "&" at 5 gives "m". The loop stops one short of the end, so a lone "&" at the end
        // gives nothing. Lower case makes "&S" and "&s" the same key.
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text.at(i) == u'&') {
                if (text.at(i + 1) != u'&')
                    return text.at(i + 1).toLower();
                ++i;
            }
        }
        return std::nullopt;
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the moc output is included after it.
QTEST_MAIN(tst_ActionValidation)
#include "tst_actionvalidation.moc"
