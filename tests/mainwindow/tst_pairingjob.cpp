// Large drops through the real window over the in-memory library: the
// pairing runs on a worker, lands as one step, later drops wait their turn,
// an album removed meanwhile takes nothing, and Cancel on the sheet changes
// nothing.

#include "FakeScriptingConnection.h"
#include "PreferencesFixture.h"
#include "WindowServicesFixture.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/Artwork.h"
#include "catalogue/Track.h"
#include "library/LibraryState.h"
#include "library/LibraryTrack.h"
#include "library/MediaLibrary.h"
#include "mainwindow/MainViewController.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PairingJob.h"
#include "pairing/LibraryTrackDescription.h"
#include "pairing/PairingOutcome.h"
#include "pairing/TrackPairing.h"
#include "platform/OutlineView.h"

#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QTranslator>
#include <QUndoStack>

using LibraryTracks = QList<std::shared_ptr<LibraryTrack>>;

// Drives large drops through a real window and checks where the tracks end up, how many undo steps
// result and what the status bar says. Each test calls show(), which leaves the library, album and
// window in the members, and then drops tracks with dropOnto(). A large drop returns before its
// tracks move, so results are awaited with the QTRY macros, which keep the event loop running
// while the worker finishes. Undo steps are counted from a number read earlier in the same test,
// so steps made by the set-up do not matter.
class tst_PairingJob : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Comes first, so paths looked up through QStandardPaths from here on are test locations
        // and not the user's own.
        QStandardPaths::setTestModeEnabled(true);
        m_preferences = std::make_unique<PreferencesFixture>();
        QVERIFY(m_english.load(QStringLiteral(":/i18n/sorrelby_en.qm")));
        // Qt keeps only a pointer to the translator, so it is a member that outlives every test.
        // The status bar texts are compared word for word and depend on the language installed
        // here.
        QCoreApplication::installTranslator(&m_english);
    }

    void cleanup()
    {
        // The window goes first because its rows and controller use the shared library, which is
        // taken away next.
        m_window.reset();
        MediaLibrary::setSharedApplication(nullptr);
        m_library.reset();
    }

    void aLargeDropPairsOnAWorkerAsOneStep()
    {
        show(2000, 60);
        const int steps = controller()->undoStack()->count();
        const LibraryTracks tracks = controller()->unsortedTracks();
        QList<LibraryTrackDescription> descriptions;
        for (const auto &track : tracks)
            descriptions.append(LibraryTrackDescription::of(*track));
        // Pairs the same tracks on this thread for comparison. Its indexes point into tracks and
        // into the album's songs, so both lists must keep their order until the checks below.
        const TrackPairing::Result expected = TrackPairing::pair(descriptions, *m_album);
        // Without this check an empty result would let the loop over the pairs pass without
        // comparing anything.
        QCOMPARE(expected.pairs.size(), 60);

        QVERIFY(dropOnto(tracks, m_album));
        // Back from the drop before anything moved: the pairing is the worker's.
        QCOMPARE(controller()->unsortedTracks(), tracks);
        // All 60 pairs together add a single step.
        QTRY_COMPARE(controller()->undoStack()->count(), steps + 1);
        for (const TrackPairing::Pair &pair : expected.pairs)
            QCOMPARE(m_album->tracks().at(pair.albumTrack)->associatedTracks(), LibraryTracks{tracks.at(pair.libraryTrack)});
        // 2000 tracks less the 60 paired ones.
        QCOMPARE(controller()->unsortedTracks().size(), 1940);
        // The words of a drop paired on the window's thread.
        QCOMPARE(m_window->statusBar()->currentMessage(), PairingOutcome::summary(expected, descriptions, *m_album));

        // One undo has to bring back all 60 tracks, each at its old place in the list.
        controller()->undo();
        QCOMPARE(controller()->unsortedTracks(), tracks);
        QVERIFY(m_album->tracks().first()->associatedTracks().isEmpty());
    }

    // The order shows in the outcome: the pairing gives "Song 1" its track, then the second drop
    // takes it out again and puts it last. The other way round, the track would end up in the
    // album.
    void dropsWhileOnePairsTakeEffectInOrder()
    {
        show(2000, 60);
        const int steps = controller()->undoStack()->count();
        const LibraryTracks tracks = controller()->unsortedTracks();
        QVERIFY(dropOnto(tracks, m_album));
        // "Song 1", still unsorted on screen, dropped back onto the unsorted tracks.
        QVERIFY(dropOnto({tracks.first()}, {}));
        QTRY_COMPARE(controller()->undoStack()->count(), steps + 2);
        QVERIFY(m_album->tracks().first()->associatedTracks().isEmpty());
        QCOMPARE(m_album->tracks().at(1)->associatedTracks(), LibraryTracks{tracks.at(1)});
        // 2000 less 60 paired, plus the one dropped back: 1941.
        QCOMPARE(controller()->unsortedTracks().size(), 1941);
        QCOMPARE(controller()->unsortedTracks().last(), tracks.first());
    }

    void anAlbumRemovedMeanwhileTakesNothing()
    {
        show(2000, 60);
        const LibraryTracks tracks = controller()->unsortedTracks();
        QVERIFY(dropOnto(tracks, m_album));
        // The album is removed while its pairing is still under way. The test's own pointer keeps
        // the object alive, so only its place in the window is gone.
        outline()->selectRowIndexes({outline()->rowForItem(m_album)}, false);
        controller()->removeSelectedItems();
        // Read after the removal, so a step the removal itself adds is not counted against the
        // pairing.
        const int steps = controller()->undoStack()->count();
        // The message is the sign that the pairing has ended; before it, unchanged tracks would
        // prove nothing.
        QTRY_COMPARE(m_window->statusBar()->currentMessage(),
                     QStringLiteral("The album left the window before the tracks were paired; nothing moved."));
        QCOMPARE(controller()->unsortedTracks(), tracks);
        QCOMPARE(controller()->undoStack()->count(), steps);
    }

    void cancelOnTheSheetChangesNothing()
    {
        // Long enough for the sheet to show, on any machine.
        show(20000, 250);
        const int steps = controller()->undoStack()->count();
        const LibraryTracks tracks = controller()->unsortedTracks();
        QVERIFY(dropOnto(tracks, m_album));
        QPushButton *cancel = nullptr;
        // The button is looked up anew on each try, since the sheet appears some time after the
        // drop, and is clicked only once visible.
        QTRY_VERIFY((cancel = m_window->findChild<QPushButton *>(QStringLiteral("cancelButton"))) && cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);
        // A drop after it waits its turn, so the cancelled one has surely ended by the time it lands.
        QVERIFY(dropOnto({tracks.at(5)}, {}));
        // The one step belongs to the single-track drop; the cancelled pairing adds none.
        QTRY_COMPARE(controller()->undoStack()->count(), steps + 1);
        // Moving an unsorted track within the unsorted tracks keeps their number, while a pairing
        // that went through would have lowered it.
        QCOMPARE(controller()->unsortedTracks().size(), tracks.size());
        QVERIFY(std::all_of(m_album->tracks().cbegin(), m_album->tracks().cend(),
                            [](const auto &song) { return song->associatedTracks().isEmpty(); }));
    }

private:
    MainViewController *controller() const { return m_window->controller(); }
    OutlineView *outline() const { return controller()->outlineView(); }

    //! A window holding \a trackCount unsorted tracks and a loaded album of
    //! \a songs songs, "Song 1" onwards (disc 1); the first \a songs tracks
    //! are its songs by title and number, the others no song of it.
    void show(int trackCount, int songs)
    {
        m_library = std::make_shared<FakeScriptingConnection>();
        MediaLibrary::setSharedApplication(std::make_shared<MediaLibrary>(m_library));
        QList<quint64> ids;
        for (int i = 0; i < trackCount; ++i) {
            const QString name = i < songs ? QStringLiteral("Song %1").arg(i + 1) : QStringLiteral("Other %1").arg(i);
            // With show(2000, 60), track 1 is "Song 1" with number 1 and track 61 is "Other 60"
            // with number 60 % 20 + 1 = 1. The others thus share numbers with real songs, and only
            // the title tells them apart.
            m_library->addTrack(quint64(i + 1), {{QStringLiteral("pnam"), name}, {QStringLiteral("pTrN"), i < songs ? i + 1 : i % 20 + 1}});
            ids.append(quint64(i + 1));
        }
        LibraryTracks tracks;
        for (quint64 id : std::as_const(ids))
            tracks.append(MediaLibrary::sharedApplication()->track(id));
        MediaLibrary::sharedApplication()->state().watch(ids);
        // The tests describe and pair the tracks right after show(), so the library state is left
        // to settle first.
        MediaLibrary::sharedApplication()->state().waitForIdle();
        const QDateTime released(QDate(2005, 3, 1), QTime(8, 0), Qt::UTC);
        auto artwork = std::make_shared<Artwork>(QUrl(QStringLiteral("http://127.0.0.1:9/image/60x60bb.jpg")),
                                                 QUrl(QStringLiteral("http://127.0.0.1:9/image/100x100bb.jpg")));
        m_album = std::make_shared<Album>(7, QStringLiteral("Long Album"), QStringLiteral("Long Album"), QUrl(), artwork, songs, released,
                                          QStringLiteral("Rock"), QStringLiteral("The Lanterns"));
        for (int j = 0; j < songs; ++j) {
            const QString name = QStringLiteral("Song %1").arg(j + 1);
            m_album->addTrack(std::make_shared<Track>(700 + quint64(j), name, name, QStringLiteral("The Lanterns"), released, j + 1, songs, 1,
                                                      1, QStringLiteral("Rock")));
        }
        m_window = std::make_unique<MainWindow>(windowServices(m_preferences->preferences(), *this));
        // The unique_ptr owns the window; if closing deleted it too, it would be freed twice.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        controller()->albumCollection()->addAlbum(m_album, false);
        controller()->setUnsortedTracks(tracks);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    //! Drags \a tracks and drops them onto \a target (none: the unsorted
    //! tracks), through the outline's own drag and drop steps.
    bool dropOnto(const LibraryTracks &tracks, const std::shared_ptr<Album> &target)
    {
        QList<int> rows;
        QList<OutlineItem> items;
        for (const auto &track : tracks)
            rows.append(outline()->rowForItem(track));
        outline()->selectRowIndexes(rows, false);
        // The items are read back from the selection, so they are dragged in the order the outline
        // reports and not in that of the argument.
        for (int row : outline()->selectedRowIndexes())
            items.append(outline()->itemAtRow(row));
        QMimeData data;
        if (!outline()->dataSource()->writeItemsToPasteboard(outline(), items, &data))
            return false;
        const OutlineItem onto = target ? OutlineItem(target) : OutlineItem();
        // An index of -1 means on the album itself. Without an album, the empty item stands for
        // the top level and the index lies just past its last item.
        const int index = target ? -1 : int(controller()->outlineItems().size());
        if (!outline()->validateDrop(&data, onto, index))
            return false;
        // Uses the target the outline holds after validation, which need not be the one proposed
        // above.
        return outline()->acceptDrop(&data, outline()->dropTarget().item, outline()->dropTarget().childIndex);
    }

    std::unique_ptr<PreferencesFixture> m_preferences;
    QTranslator m_english;
    std::shared_ptr<FakeScriptingConnection> m_library;
    // Also keeps the album alive after a test has removed it from the window.
    std::shared_ptr<Album> m_album;
    std::unique_ptr<MainWindow> m_window;
};

QTEST_MAIN(tst_PairingJob)
#include "tst_pairingjob.moc"
