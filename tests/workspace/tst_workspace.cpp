/*
 * Drives a Workspace against a fake store client and a library over a fake scripting connection,
 * with no window involved. Before each test, init() builds the same state: album 1 with two songs,
 * tracks 11 and 12 unsorted, and tracks 21 and 22 paired with the first song. The tests edit that
 * state, then look at snapshots, pairings, store requests and the changed() signal. Results are
 * flattened to track ids or "song number:track id" strings, so a failed comparison prints
 * something readable.
 */
#include "FakeScriptingConnection.h"
#include "FakeStoreClient.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/Artwork.h"
#include "catalogue/Track.h"
#include "library/LibraryTrack.h"
#include "library/MediaLibrary.h"
#include "workspace/Workspace.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <memory>

using LibraryTracks = QList<std::shared_ptr<LibraryTrack>>;
using Edit = std::function<void(Workspace &)>;
// Test data is stored as QVariant, so addColumn<Edit>() and QFETCH need this function type known
// to the meta-type system.
Q_DECLARE_METATYPE(Edit)

// The window's work without a window: what a snapshot holds and restores,
// when the change is announced, and which pairings count as saved.
class tst_Workspace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before each test function and before each row of a data-driven one, so no edit leaks
    // into the next row.
    void init()
    {
        m_store = std::make_shared<FakeStoreClient>();
        // The restore test needs an album that is still loading after its lookup was requested.
        m_store->setHeld(true);
        m_library = std::make_shared<MediaLibrary>(std::make_shared<FakeScriptingConnection>());
        m_workspace = std::make_unique<Workspace>(m_store);
        m_album = makeAlbum(1, 2);
        m_workspace->albums().addAlbum(m_album, false);
        m_workspace->setUnsortedTracks({track(11), track(12)});
        m_workspace->setPairedTracks(song(0), {track(21), track(22)});
    }
    // Ends the workspace before the next init() replaces the store, library and album it worked
    // with.
    void cleanup() { m_workspace.reset(); }

    // Goes back to a snapshot, then forward to a later one, checking each restored part as well as
    // the snapshot's own comparison.
    void restoreBringsBackWhatTheSnapshotHeld()
    {
        // Gives the snapshot a remembered save, so that restoring it can be checked as well.
        m_workspace->rememberSaved({{song(0), track(21)}});
        const WindowSnapshot before = m_workspace->snapshot();
        const std::shared_ptr<Album> songless = makeAlbum(2, 0);

        // Touches albums, pairings, unsorted tracks and remembered saves alike: a restore that
        // skipped one of them would fail a check below.
        m_workspace->change([&] {
            m_workspace->albums().removeAlbum(m_album);
            m_workspace->albums().addAlbum(songless, false);
            m_workspace->setPairedTracks(song(0), {});
            m_workspace->setPairedTracks(song(1), {track(22)});
            m_workspace->setUnsortedTracks({track(13)});
            m_workspace->forgetSaved({track(21)});
        });
        // Shows that the comparison can tell the two states apart; without this, the same check
        // after the restore would prove little.
        QVERIFY(!m_workspace->snapshot().holdsSameItems(before));

        m_workspace->restore(before);
        QCOMPARE(m_workspace->albums().albums(), QList{m_album});
        QCOMPARE(ids(m_workspace->unsortedTracks()), (QList<quint64>{11, 12}));
        QCOMPARE(ids(song(0)->associatedTracks()), (QList<quint64>{21, 22}));
        QVERIFY(song(1)->associatedTracks().isEmpty());
        // Saves are looked up by track id, and the song is held weakly, hence lock().
        QCOMPARE(m_workspace->savedPairings().value(21).lock(), song(0));
        QVERIFY(m_workspace->snapshot().holdsSameItems(before));
        // Its songs are here: nothing is looked up again.
        QVERIFY(m_store->requests().isEmpty());

        // And forward again: an album whose songs never arrived looks them up.
        const WindowSnapshot withSongless = [&] {
            m_workspace->albums().addAlbum(songless, false);
            return m_workspace->snapshot();
        }();
        m_workspace->restore(before);
        m_workspace->restore(withSongless);
        QCOMPARE(m_workspace->albums().albums(), (QList{m_album, songless}));
        QVERIFY(m_workspace->albums().isAlbumLoading(songless));
        // The exact list also shows that adding the songless album, twice by now, sent no lookup:
        // only restoring it did.
        QCOMPARE(m_store->requests(), QStringList{QStringLiteral("lookup 2")});
    }

    // Runs before init() has prepared a row, so the edits reach the album, songs and tracks
    // through this when they are called, not while the table is built.
    void everyChangeIsAnnouncedOnce_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::newRow("unsorted tracks set") << Edit([this](Workspace &w) { w.setUnsortedTracks({track(13)}); });
        QTest::newRow("unsorted tracks added") << Edit([this](Workspace &w) { w.appendUnsortedTracks({track(13), track(14)}); });
        QTest::newRow("a song paired") << Edit([this](Workspace &w) { w.setPairedTracks(song(1), {track(13)}); });
        QTest::newRow("an album added") << Edit([](Workspace &w) { w.albums().addAlbum(makeAlbum(3, 1), false); });
        QTest::newRow("an album removed") << Edit([this](Workspace &w) { w.albums().removeAlbum(m_album); });
        QTest::newRow("a save remembered") << Edit([this](Workspace &w) { w.rememberSaved({{song(0), track(21)}, {song(0), track(22)}}); });
        QTest::newRow("a save forgotten") << Edit([this](Workspace &w) { w.forgetSaved({track(21)}); });
        // A default-made snapshot is restored, over a workspace that holds items.
        QTest::newRow("a snapshot restored") << Edit([](Workspace &w) { w.restore({}); });
        QTest::newRow("several parts in one change") << Edit([this](Workspace &w) {
            w.change([&] {
                w.albums().removeAlbum(m_album);
                w.setUnsortedTracks({});
                w.appendUnsortedTracks({track(13)});
            });
        });
        // The inner change must stay silent and leave the announcement to the outer one, which
        // still has a step to do.
        QTest::newRow("a change within a change") << Edit([this](Workspace &w) {
            w.change([&] {
                w.setUnsortedTracks({});
                w.change([&] { w.setPairedTracks(song(1), {track(13)}); });
                w.forgetSaved({track(13)});
            });
        });
        // The announcement belongs to the call, not to a difference: an empty change counts as one
        // too.
        QTest::newRow("a change that changed nothing") << Edit([](Workspace &w) { w.change([] {}); });
    }
    void everyChangeIsAnnouncedOnce()
    {
        QFETCH(Edit, edit);
        // Attached after init(), so the changes made while building the state are not counted.
        QSignalSpy changed(m_workspace.get(), &Workspace::changed);
        edit(*m_workspace);
        QCOMPARE(changed.size(), 1);
    }

    void aChangeIsAnnouncedWhenItIsWhole()
    {
        // What listens to the announcement sees the edit done, never halfway.
        QList<QList<quint64>> seen;
        connect(m_workspace.get(), &Workspace::changed, this, [&] { seen.append(ids(m_workspace->unsortedTracks())); });
        m_workspace->change([&] {
            m_workspace->setUnsortedTracks({});
            m_workspace->appendUnsortedTracks({track(13)});
        });
        // An announcement between the two steps would have put an empty list before {13}.
        QCOMPARE(seen, QList<QList<quint64>>{{13}});
    }

    void unsavedPairsAreThosePairedSinceTheirSave()
    {
        // Nothing has been remembered yet, so both pairs from init() count as unsaved.
        QCOMPARE(pairs(m_workspace->unsavedPairs()), (QStringList{"1:21", "1:22"}));
        m_workspace->rememberSaved({{song(0), track(21)}});
        QCOMPARE(pairs(m_workspace->unsavedPairs()), QStringList{"1:22"});

        // Saved with one song, paired with another: unsaved again.
        m_workspace->setPairedTracks(song(0), {track(22)});
        m_workspace->setPairedTracks(song(1), {track(21)});
        // Track 21 was saved with song 1 and now sits with song 2, so its remembered save no
        // longer matches; track 22 was never saved.
        QCOMPARE(pairs(m_workspace->unsavedPairs()), (QStringList{"1:22", "2:21"}));

        m_workspace->rememberSaved({{song(0), track(22)}, {song(1), track(21)}});
        QVERIFY(m_workspace->unsavedPairs().isEmpty());
        m_workspace->forgetSaved({track(21)});
        // The pairing itself is unchanged; only the memory of its save is gone.
        QCOMPARE(pairs(m_workspace->unsavedPairs()), QStringList{"2:21"});

        // A song that is gone no longer counts as what a track received.
        const std::shared_ptr<Album> again = makeAlbum(1, 2);
        m_workspace->albums().removeAlbum(m_album);
        // Drops the test's own hold on the old songs. The new album was made while they still
        // existed, so its songs are certainly different objects.
        m_album.reset();
        m_workspace->albums().addAlbum(again, false);
        m_workspace->setPairedTracks(again->tracks().at(0), {track(22)});
        // Track 22 was saved with the old song 1. The new one has the same id and number, yet the
        // pair is unsaved.
        QCOMPARE(pairs(m_workspace->unsavedPairs()), QStringList{"1:22"});
    }

private:
    // Song ids derive from the album id: album 1 gets 101 and 102. Numbers start at 1 while song()
    // counts from 0, so song(0) appears as "1:" in pairs(). With no songs, the album has an empty
    // track list.
    static std::shared_ptr<Album> makeAlbum(quint64 id, int songs)
    {
        auto artwork = std::make_shared<Artwork>(QUrl(QStringLiteral("http://127.0.0.1:9/image/60x60bb.jpg")),
                                                 QUrl(QStringLiteral("http://127.0.0.1:9/image/100x100bb.jpg")));
        const QDateTime released(QDate(2005, 3, 1), QTime(8, 0), Qt::UTC);
        auto album = std::make_shared<Album>(id, QStringLiteral("Album"), QStringLiteral("A***m"), QUrl(), artwork, songs, released,
                                             QStringLiteral("Rock"), QStringLiteral("The Lanterns"));
        for (int number = 1; number <= songs; ++number) {
            album->addTrack(std::make_shared<Track>(id * 100 + quint64(number), QStringLiteral("Song %1").arg(number),
                                                    QStringLiteral("S**g %1").arg(number), QStringLiteral("The Lanterns"), released,
                                                    number, songs, 1, 1, QStringLiteral("Rock")));
        }
        return album;
    }
    const std::shared_ptr<Track> &song(int index) const { return m_album->tracks().at(index); }
    std::shared_ptr<LibraryTrack> track(quint64 id) const { return m_library->track(id); }
    static QList<quint64> ids(const LibraryTracks &tracks)
    {
        QList<quint64> found;
        for (const auto &libraryTrack : tracks)
            found.append(libraryTrack->persistentId());
        return found;
    }
    //! "song number:library track" for each pair.
    static QStringList pairs(const QList<SaveEngine::Pair> &list)
    {
        QStringList found;
        for (const auto &[track, libraryTrack] : list)
            found.append(QStringLiteral("%1:%2").arg(track->trackNumber()).arg(libraryTrack->persistentId()));
        return found;
    }

    std::shared_ptr<FakeStoreClient> m_store;
    std::shared_ptr<MediaLibrary> m_library;
    std::unique_ptr<Workspace> m_workspace;
    std::shared_ptr<Album> m_album;
};

// A core application is enough, so the test needs no display.
QTEST_GUILESS_MAIN(tst_Workspace)
#include "tst_workspace.moc"
