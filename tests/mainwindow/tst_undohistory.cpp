/*
 * Tests that edits made through recordEdit() can be undone and redone on a real main window backed
 * by a fake scripting connection. Before each test, a new window gets one album of two songs and
 * two unsorted library tracks, all placed outside recordEdit(). A test then changes the window
 * inside a recordEdit() callback and drives the history's QUndoStack directly, comparing the
 * window's lists with the same objects it started from.
 */
#include "FakeScriptingConnection.h"
#include "KnownLibraryTrack.h"
#include "PreferencesFixture.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/Artwork.h"
#include "catalogue/Track.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"
#include "mainwindow/MainViewController.h"
#include "mainwindow/WindowServices.h"
#include "mainwindow/SaveJob.h"
#include "mainwindow/UndoHistory.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using LibraryTracks = QList<std::shared_ptr<LibraryTrack>>;

// The window's own edits on the undo stack: Undo and Redo put its items
// back as they were before and after, and an edit that changed none of
// them is not offered.
class tst_UndoHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Set before the fixture is built, so that any standard path looked up from then on is a
        // test location, not the user's own.
        QStandardPaths::setTestModeEnabled(true);
        m_fixture = std::make_unique<PreferencesFixture>();
    }

    // Qt Test runs this before each test function and again for each data row, so no case sees
    // another's window or stack.
    void init()
    {
        m_library = std::make_shared<FakeScriptingConnection>();
        // Must come before the window and the library tracks are made: both are built from the
        // shared application.
        MediaLibrary::setSharedApplication(std::make_shared<MediaLibrary>(m_library));
        m_window = std::make_unique<MainViewController>(
            WindowServices::forStoreOfSettings(m_fixture->preferences(), MediaLibrary::sharedApplication(), *this));
        m_job = new SaveJob(m_window.get());
        // On failure QVERIFY returns from init(), so no history is made with an unusable path.
        QVERIFY(m_journals.isValid());
        m_history = new UndoHistory(m_window->workspace(), *m_job, MediaLibrary::sharedApplication(), m_journals.path(), *m_window);

        m_album = makeAlbum(2);
        m_window->albumCollection()->addAlbum(m_album, false);
        m_first = libraryTrack(11);
        m_second = libraryTrack(12);
        m_window->setUnsortedTracks({m_first, m_second});
    }
    void cleanup()
    {
        // The window goes first, as it was built on the shared application that is cleared next.
        m_window.reset();
        MediaLibrary::setSharedApplication(nullptr);
    }

    void pairingIsUndoneAndRedone()
    {
        const std::shared_ptr<Track> song = m_album->tracks().first();
        // Saved earlier, then paired anew: the pairing is unsaved again.
        m_window->workspace().rememberSaved({{song, m_first}});
        m_history->recordEdit(QStringLiteral("Pairing"), [&] {
            m_window->setUnsortedTracks({m_second});
            song->setAssociatedTracks({m_first});
            m_window->workspace().forgetSaved({m_first});
        });
        QCOMPARE(m_history->stack()->count(), 1);
        QCOMPARE(m_history->stack()->undoText(), QStringLiteral("Pairing"));

        m_history->stack()->undo();
        // Order counts, and shared pointers compare by identity. The extra parentheses keep the
        // macro from splitting the list at its comma.
        QCOMPARE(m_window->unsortedTracks(), (LibraryTracks{m_first, m_second}));
        QVERIFY(song->associatedTracks().isEmpty());
        // The saved pairing is held weakly. A missing key would give a null pointer and fail the
        // comparison.
        QCOMPARE(m_window->savedPairings().value(m_first->persistentId()).lock(), song);

        m_history->stack()->redo();
        QCOMPARE(m_window->unsortedTracks(), LibraryTracks{m_second});
        QCOMPARE(song->associatedTracks(), LibraryTracks{m_first});
        // The map held only m_first's entry, so forgetting it again leaves nothing.
        QVERIFY(m_window->savedPairings().isEmpty());
    }

    void removedAlbumComesBackWithItsPairings()
    {
        const std::shared_ptr<Track> song = m_album->tracks().last();
        // Paired outside the recorded edit, so this is the state that undo has to bring back.
        song->setAssociatedTracks({m_second});
        m_history->recordEdit(QStringLiteral("Remove"), [&] {
            song->setAssociatedTracks({});
            m_window->albumCollection()->removeAlbum(m_album);
        });
        QVERIFY(m_window->albumCollection()->isEmpty());

        m_history->stack()->undo();
        // The very same Album object has to return, not an equal copy.
        QCOMPARE(m_window->albumCollection()->albums(), QList{m_album});
        QCOMPARE(song->associatedTracks(), LibraryTracks{m_second});
        // Its songs are there: it is not looked up again.
        QVERIFY(!m_window->albumCollection()->isAlbumLoading(m_album));

        m_history->stack()->redo();
        QVERIFY(m_window->albumCollection()->isEmpty());
    }

    void editsThatChangeNoItemsAreNotOffered_data()
    {
        QTest::addColumn<bool>("onlySavedPairings");
        QTest::newRow("nothing") << false;
        QTest::newRow("only what was saved") << true;
    }
    void editsThatChangeNoItemsAreNotOffered()
    {
        QFETCH(bool, onlySavedPairings);
        m_history->recordEdit(QStringLiteral("Add Selection"), [&] {
            // This row changes the saved pairings and nothing else.
            if (onlySavedPairings)
                m_window->workspace().rememberSaved({{m_album->tracks().first(), m_first}});
            // Put back as it was: the same items.
            m_window->setUnsortedTracks({m_first, m_second});
        });
        // A change to saved pairings alone adds no undo step, though pairingIsUndoneAndRedone()
        // shows them restored along with an edit that did change items.
        QCOMPARE(m_history->stack()->count(), 0);
    }

private:
    static std::shared_ptr<Album> makeAlbum(int tracks)
    {
        // Loopback URLs, so a request for the artwork would not leave the machine.
        auto artwork = std::make_shared<Artwork>(QUrl(QStringLiteral("http://127.0.0.1:9/image/60x60bb.jpg")),
                                                 QUrl(QStringLiteral("http://127.0.0.1:9/image/100x100bb.jpg")));
        auto album = std::make_shared<Album>(1, QStringLiteral("Album"), QStringLiteral("A***m"), QUrl(), artwork, tracks,
                                             QDateTime(QDate(2005, 3, 1), QTime(8, 0), Qt::UTC), QStringLiteral("Rock"),
                                             QStringLiteral("The Lanterns"));
        // Numbers start at 1: makeAlbum(2) gives "Song 1" with id 101 and "Song 2" with id 102.
        for (int number = 1; number <= tracks; ++number) {
            album->addTrack(std::make_shared<Track>(100 + number, QStringLiteral("Song %1").arg(number), QStringLiteral("S**g %1").arg(number),
                                                    QStringLiteral("The Lanterns"), album->releaseDate(), number, tracks, 1, 1,
                                                    QStringLiteral("Rock")));
        }
        return album;
    }
    std::shared_ptr<LibraryTrack> libraryTrack(quint64 id)
    {
        // The fake must know the track before it is looked up by id; id 11 is named "Track 11".
        m_library->addTrack(id, {{QStringLiteral("pnam"), QStringLiteral("Track %1").arg(id)}});
        return knownLibraryTrack(*MediaLibrary::sharedApplication(), id);
    }

    std::unique_ptr<PreferencesFixture> m_fixture;
    // Made once with the test object and shared by the histories of all tests; the directory is
    // removed when the object is destroyed.
    QTemporaryDir m_journals;
    std::shared_ptr<FakeScriptingConnection> m_library;
    std::unique_ptr<MainViewController> m_window;
    SaveJob *m_job = nullptr;
    UndoHistory *m_history = nullptr;
    std::shared_ptr<Album> m_album;
    std::shared_ptr<LibraryTrack> m_first;
    std::shared_ptr<LibraryTrack> m_second;
};

QTEST_MAIN(tst_UndoHistory)
#include "tst_undohistory.moc"
