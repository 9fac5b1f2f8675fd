// Match Unsorted Tracks through the real window: the demo library's two
// albums in the media library stand-in on the test's own bus, the store
// stand-in on loopback, the answers kept in a cache inside the test's folder.

#include "AudioFileTags.h"
#include "MediaLibraryStandIn.h"
#include "StoreStandIn.h"
#include "WindowServicesFixture.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/Track.h"
#include "library/LibraryState.h"
#include "library/LibraryTrack.h"
#include "library/MediaLibrary.h"
#include "mainwindow/MainViewController.h"
#include "mainwindow/MainWindow.h"
#include "matching/PoliteStoreSession.h"
#include "platform/DefaultsStore.h"
#include "platform/OutlineView.h"
#include "preferences/Preferences.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QUndoStack>

// The store, the library and the 21 demo files are started once and shared by the tests, while
// init() gives each test its own preferences and window and clears what the last test left in the
// store.
class tst_MatchUnsorted : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_folder.isValid());
        // The answer cache lives under the home: inside the test's folder.
        qputenv("HOME", QFile::encodeName(m_folder.filePath(QStringLiteral("home"))));
        // Guards init(), which deletes this directory with all it holds. If the path lay outside
        // the temporary folder, Qt Test would stop here and run none of the tests.
        QVERIFY(PoliteStoreSession::cacheDirectory().startsWith(m_folder.path()));
        QVERIFY(m_english.load(QStringLiteral(":/i18n/sorrelby_en.qm")));
        QCoreApplication::installTranslator(&m_english);
        m_store.setRecordsRequests(true);
        QVERIFY(m_store.start());
        const QString music = m_folder.filePath(QStringLiteral("music"));
        m_files = MediaLibraryStandIn::makeDemoLibrary(music);
        // One album has 12 tracks and the other 9; the counts 21, 12 and 9 in the tests rest on
        // this.
        QCOMPARE(m_files.size(), 21);
        QVERIFY(m_library.start(music));
    }

    void init()
    {
        // Each test asks the store afresh, faults and all.
        QVERIFY(QDir(PoliteStoreSession::cacheDirectory()).removeRecursively());
        // Faults stay in the shared store after the test that set them: without this, the 503 for
        // searches or the 3000 ms delay for lookups would reach the next test.
        QVERIFY(m_store.control(QStringLiteral("clear=all")));
        m_defaults = std::make_unique<DefaultsStore>(m_folder.filePath(QStringLiteral("%1.conf").arg(QTest::currentTestFunction())));
        m_preferences = std::make_unique<Preferences>(*m_defaults);
        Preferences::setSharedPreferences(m_preferences.get());
        m_preferences->initializeDefaultValues();
        m_preferences->setStoreHost(m_store.host());
        m_preferences->setStoreTrustedCertificates(m_store.certificatePath());
        MediaLibrary::setSharedApplication(nullptr);
        m_window = std::make_unique<MainWindow>(windowServices(*m_preferences, *this));
        // m_window owns the window; if closing deleted it as well, the later reset() would delete
        // it a second time.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(MediaLibrary::sharedApplication()->isRunning());
        QVERIFY(m_library.setSelection(m_files));
        controller()->addLibrarySelection();
        MediaLibrary::sharedApplication()->state().waitForIdle();
        // The count comes first because std::all_of is true of an empty list, so the wait below
        // could pass with no tracks at all.
        QCOMPARE(controller()->unsortedTracks().size(), 21);
        // What the match goes by is what the window has read of the tracks.
        QTRY_VERIFY(std::all_of(controller()->unsortedTracks().cbegin(), controller()->unsortedTracks().cend(),
                                [](const auto &track) { return track->knownValues().has_value(); }));
    }

    void cleanup()
    {
        // A test that failed half way may leave a match running, and the wait lets it end before
        // the window goes. m_window is null if init() stopped before making it, so it is tested
        // before controller() dereferences it.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window || !controller()->isMatching(), 30000);
        // Reverse of init(): the window was built on m_preferences, and the shared pointer must be
        // cleared before its object is deleted. m_defaults stays until the next init() replaces
        // it, when no Preferences refers to it any more.
        m_window.reset();
        Preferences::setSharedPreferences(nullptr);
        m_preferences.reset();
    }

    void matchesBothAlbumsAndWritesNothing()
    {
        // The tags on disk before the match, compared at the end to show that matching changed no
        // file.
        QHash<QString, QVariantMap> before;
        for (const QString &file : std::as_const(m_files))
            before.insert(file, AudioFileTags::read(file));
        QAction *match = action();
        QCOMPARE(match->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+M")));
        QVERIFY(editMenu()->actions().contains(match));
        QVERIFY(match->isEnabled());
        const int steps = controller()->undoStack()->count();

        match->trigger();
        QVERIFY(controller()->isMatching());
        QVERIFY(!match->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->isMatching(), 30000);

        QCOMPARE(albumIds(), (QList<quint64>{1101, 1102}));
        QVERIFY(controller()->unsortedTracks().isEmpty());
        // An empty unsorted list would not show that each file went to its own song, as two files
        // could share one. Exactly one pair on each song rules that out.
        for (const auto &album : *controller()->albumCollection()) {
            QVERIFY(!controller()->albumCollection()->isAlbumLoading(album));
            for (const auto &track : album->tracks()) {
                QCOMPARE(track->associatedTracks().size(), 1);
                // The demo's names differ from the store's in letter case only.
                const std::optional<QVariantMap> paired = track->associatedTracks().first()->knownValues();
                QVERIFY(paired);
                QCOMPARE(paired->value(QStringLiteral("name")).toString().toLower(), track->name().toLower());
            }
        }
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("2 albums found."));
        // The albums are selected: the changes pane shows, and Save would write, all 21 pairs.
        QCOMPARE(controller()->selectedSavePairs().size(), 21);
        QVERIFY(m_window->action(MainViewController::Action::PerformSave)->isEnabled());
        QVERIFY(controller()->hasUnsavedPairings());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(AudioFileTags::read(it.key()), it.value());

        // One step: Undo puts every track back unsorted.
        QCOMPARE(controller()->undoStack()->count(), steps + 1);
        // Two albums were added and 21 tracks moved, yet all of it sits under this one entry, so a
        // single undo() empties the albums and restores the whole list.
        QCOMPARE(controller()->undoStack()->undoText(), QStringLiteral("Match Unsorted Tracks"));
        controller()->undo();
        QVERIFY(albumIds().isEmpty());
        QCOMPARE(controller()->unsortedTracks().size(), 21);
    }

    void matchesOnlyTheSelectedTracks()
    {
        QList<int> rows;
        for (const auto &track : controller()->unsortedTracks()) {
            // knownValues() is dereferenced without a check because init() has waited until every
            // track had its values.
            if (track->knownValues()->value(QStringLiteral("album")).toString().contains(QStringLiteral("harbour"), Qt::CaseInsensitive))
                rows.append(outline()->rowForItem(track));
        }
        QCOMPARE(rows.size(), 12);
        outline()->selectRowIndexes(rows, false);
        action()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->isMatching(), 30000);
        // Album 1102 is missing because none of its 9 tracks was selected; they stay unsorted, 21
        // - 12 = 9.
        QCOMPARE(albumIds(), QList<quint64>{1101});
        QCOMPARE(controller()->unsortedTracks().size(), 9);
    }

    void groupsTheStoreCannotAnswerStayWithTheReason()
    {
        // Each search now answers 503, so neither of the two album groups gets a result, and both
        // count as left unsorted and as not asked.
        QVERIFY(m_store.control(QStringLiteral("fault=/search=error:503")));
        const int steps = controller()->undoStack()->count();
        action()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->isMatching(), 30000);
        QVERIFY(albumIds().isEmpty());
        QCOMPARE(controller()->unsortedTracks().size(), 21);
        QCOMPARE(m_window->statusBar()->currentMessage(),
                 QStringLiteral("0 albums found. 2 groups left unsorted. The store could not be asked for 2 of them."));
        // Nothing came of it: an alert gives the store's reason.
        QMessageBox *alert = nullptr;
        // The alert may come up after matching has ended, so QTRY_VERIFY repeats the whole
        // expression: the child is searched for and assigned anew each time, and isVisible() is
        // reached only once alert is set.
        QTRY_VERIFY((alert = m_window->findChild<QMessageBox *>()) && alert->isVisible());
        QVERIFY2(alert->text().startsWith(QStringLiteral("The store is not available right now (503).")), qPrintable(alert->text()));
        alert->done(QMessageBox::Ok);
        // Nothing changed, so nothing to undo.
        QCOMPARE(controller()->undoStack()->count(), steps);
        for (const auto &track : controller()->unsortedTracks()) {
            QWidget *row = outline()->viewAtRow(outline()->rowForItem(track));
            QVERIFY(row);
            QVERIFY2(row->toolTip().startsWith(QStringLiteral("The store could not be asked. ")), qPrintable(row->toolTip()));
        }
    }

    void tracksNotReadYetAreLeftOut()
    {
        // A track the library never answers for has no tags to go by.
        const std::shared_ptr<LibraryTrack> unread = MediaLibrary::sharedApplication()->track(987654321);
        // setUnsortedTracks() replaces the list, so a copy is extended and handed back: 21 tracks
        // with tags and this one without.
        controller()->setUnsortedTracks(QList(controller()->unsortedTracks()) << unread);
        QVERIFY(!unread->knownValues());
        action()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->isMatching(), 30000);
        QCOMPARE(albumIds().size(), 2);
        QCOMPARE(controller()->unsortedTracks(), QList<std::shared_ptr<LibraryTrack>>{unread});
        QVERIFY2(m_window->statusBar()->currentMessage().endsWith(QStringLiteral(" 1 tracks whose tags have not been read were left out.")),
                 qPrintable(m_window->statusBar()->currentMessage()));

        // With nothing read there is nothing to match, and the window says so.
        const int steps = controller()->undoStack()->count();
        controller()->setUnsortedTracks({unread});
        action()->trigger();
        // No waiting here: trigger() has to come back without having started a run.
        QVERIFY(!controller()->isMatching());
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("The tracks' tags have not been read yet; match them once they are shown."));
        QCOMPARE(controller()->undoStack()->count(), steps);
    }

    void cancelLeavesTheWindowAsItWas()
    {
        const QList<std::shared_ptr<LibraryTrack>> unsorted = controller()->unsortedTracks();
        const int steps = controller()->undoStack()->count();
        // The store is shared by the tests and may have seen lookups before, so the wait below
        // looks for a rise above this number, not for a first request.
        const qsizetype lookups = m_store.requestCount(QStringLiteral("/lookup"));
        // Every lookup takes long enough to cancel in the middle.
        QVERIFY(m_store.control(QStringLiteral("fault=/lookup=delay:3000")));
        action()->trigger();
        QPushButton *cancel = nullptr;
        QTRY_VERIFY((cancel = m_window->findChild<QPushButton *>(QStringLiteral("cancelButton"))) && cancel->isVisible());
        // In the middle: a search answered, a lookup under way.
        QTRY_VERIFY_WITH_TIMEOUT(m_store.requestCount(QStringLiteral("/lookup")) > lookups, 10000);
        // The wait ended at the first new lookup, whose answer is held back for 3000 ms, so the
        // click reaches a match that still has an answer outstanding.
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY(!controller()->isMatching());

        QCOMPARE(controller()->unsortedTracks(), unsorted);
        QVERIFY(albumIds().isEmpty());
        QCOMPARE(controller()->undoStack()->count(), steps);
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Matching cancelled; nothing changed."));
        QVERIFY(action()->isEnabled());

        // The window matches again at once, and the cancelled run adds nothing to it.
        QVERIFY(m_store.control(QStringLiteral("clear=all")));
        action()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->isMatching(), 30000);
        // Had the late answer of the cancelled run been taken in, an id could appear twice here,
        // or the undo count rise by two.
        QCOMPARE(albumIds(), (QList<quint64>{1101, 1102}));
        QCOMPARE(controller()->undoStack()->count(), steps + 1);
    }

private:
    MainViewController *controller() const { return m_window->controller(); }
    OutlineView *outline() const { return controller()->outlineView(); }
    QAction *action() const { return m_window->action(MainViewController::Action::MatchUnsortedTracks); }
    QMenu *editMenu() const
    {
        for (QAction *menu : m_window->menuBar()->actions()) {
            if (menu->text() == QStringLiteral("&Edit"))
                return menu->menu();
        }
        return nullptr;
    }
    // Sorted, so that tests compare which albums are there and not the order they were added in.
    QList<quint64> albumIds() const
    {
        QList<quint64> ids;
        for (const auto &album : *controller()->albumCollection())
            ids.append(album->id());
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Declared first and so destroyed last: the music and the settings files used by the members
    // below lie in it.
    QTemporaryDir m_folder;
    QTranslator m_english;
    StoreStandIn m_store;
    MediaLibraryStandIn m_library;
    QStringList m_files;
    std::unique_ptr<DefaultsStore> m_defaults;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<MainWindow> m_window;
};

QTEST_MAIN(tst_MatchUnsorted)
#include "tst_matchunsorted.moc"
