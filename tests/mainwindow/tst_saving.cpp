#include "AudioFileTags.h"
#include "MediaLibraryStandIn.h"
#include "StoreStandIn.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/Artwork.h"
#include "catalogue/ArtworkImage.h"
#include "saving/SaveJournal.h"
#include "saving/SaveComparison.h"
#include "saving/SaveSettings.h"
#include "catalogue/SearchResult.h"
#include "catalogue/Track.h"
#include "ScriptingProtocol.h"
#include "library/DBusScriptingConnection.h"
#include "library/LibraryState.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"
#include "mainwindow/ChangesPane.h"
#include "mainwindow/MainViewController.h"
#include "WindowServicesFixture.h"
#include "mainwindow/MainWindow.h"
#include "panes/GeneralPreferencesViewController.h"
#include "platform/DefaultsStore.h"
#include "platform/OutlineView.h"
#include "platform/TerminationSignals.h"
#include "preferences/Preferences.h"

#include "loomwright/ProgressAlert.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QBuffer>
#include <QDialog>
#include <QTreeWidget>
#include <QStatusBar>
#include <QMenuBar>
#include <QDockWidget>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QMutex>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWaitCondition>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <system_error>

namespace {

//! The media library's connection with a gate in front of its writes'
//! answers: while the gate is closed the save waits there for a track's
//! answer, so a test knows which track a save is on. The requests themselves
//! go out at once, as a save sends the next track's before it waits.
class GatedConnection final : public ScriptingConnection
{
public:
    // Shares the ownership of the real connection and passes its two signals on, so that whoever
    // listens to the gate hears of changed tracks and of the application starting or quitting as
    // if there were no gate.
    explicit GatedConnection(std::shared_ptr<ScriptingConnection> library)
        : m_library(std::move(library))
    {
        connect(m_library.get(), &ScriptingConnection::tracksChanged, this, &ScriptingConnection::tracksChanged);
        connect(m_library.get(), &ScriptingConnection::runningChanged, this, &ScriptingConnection::runningChanged);
    }
    Q_DISABLE_COPY_MOVE(GatedConnection)

    void setOpen(bool open)
    {
        // The waiting thread sleeps on m_changed and looks at m_open only when woken. Without
        // wakeAll() an opened gate would leave it asleep and the save would not end.
        const QMutexLocker locker(&m_mutex);
        m_open = open;
        m_changed.wakeAll();
    }
    //! Lets one more answer through the closed gate.
    void allowOne()
    {
        const QMutexLocker locker(&m_mutex);
        // A count and not a flag: two calls in a row let two answers through, even when the second
        // is not yet waiting. failedWritesAreNamed() relies on this.
        ++m_allowed;
        m_changed.wakeAll();
    }
    //! Answers waited for at the closed gate.
    int waiting() const
    {
        // Read by the test's thread while the save's worker changes it, hence the lock. A value of
        // 1 tells the test that the worker has sent a request and now stands at the closed gate.
        const QMutexLocker locker(&m_mutex);
        return m_waiting;
    }
    //! Answers let through.
    int passed() const
    {
        // Counts answers let through the gate, not answers received: the count goes up before the
        // library's own answer is awaited.
        const QMutexLocker locker(&m_mutex);
        return m_passed;
    }

    // Reading, deleting and writing covers go straight to the library. Only the two calls that
    // write properties are gated, so passed() counts tag writes and is the same whether or not a
    // save also changes covers.
    bool isRunning() override { return m_library->isRunning(); }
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
        // The library's setProperties() runs first, as the argument, so the request is out before
        // gated() wraps its answer. Gating the request instead would hide that a save has the next
        // track's request on its way.
        return gated(m_library->setProperties(specifier, values, unset));
    }
    PendingWrite setPropertiesIf(const QString &specifier, const QVariantMap &values, const QStringList &unset,
                                 const QVariantMap &expected) override
    {
        return gated(m_library->setPropertiesIf(specifier, values, unset, expected));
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
    //! The request has gone out; its answer waits at the gate.
    PendingWrite gated(PendingWrite pending)
    {
        // Runs on the thread that asks for the answer and blocks it there. It holds the connection
        // by a bare pointer, so the GatedConnection has to outlive every PendingWrite it gave out;
        // cleanup() sees to that by waiting for the save before it lets the gate go.
        return [this, pending] {
            {
                // The inner block ends the lock before pending() is called. Held any longer, it
                // would block setOpen() and waiting() on the test's thread for as long as a frozen
                // application gives no answer.
                QMutexLocker locker(&m_mutex);
                ++m_waiting;
                // A loop, as a wait may end without reason, and as with two waiting threads the
                // first one awake may have used up the single allowance.
                while (!m_open && m_allowed == 0)
                    m_changed.wait(&m_mutex);
                // An open gate uses up no allowance: one given by allowOne() and not needed stays
                // for the next time the gate is closed.
                if (!m_open)
                    --m_allowed;
                // Both counts change under the one lock, so a test cannot see an answer that is
                // neither waiting nor passed.
                --m_waiting;
                ++m_passed;
            }
            return pending();
        };
    }

    const std::shared_ptr<ScriptingConnection> m_library;
    // Mutable, as the const readers waiting() and passed() lock it too. It guards the five members
    // below.
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    // Open from the start, so tests that do not care about the gate save without a stop.
    bool m_open = true;
    int m_allowed = 0;
    int m_waiting = 0;
    int m_passed = 0;
};

//! What a progress sheet showed, change by change of its bar, and how it ended.
struct SheetRecord {
    // QProgressBar sends valueChanged only when the value differs, so a step that leaves the bar
    // where it is adds no entry here.
    QList<int> bar;
    // One entry for each entry of the bar: the text the sheet showed at the moment the bar moved.
    QStringList descriptions;
    // Empty as long as the sheet has not ended, which is how a test sees that a cancelled save is
    // still finishing its track.
    std::optional<int> response;
};

const QString CoverFolderName = QStringLiteral("covers");
// How a sheet ended.
const std::optional<int> Completed = Loomwright::ProgressAlert::ModalResponseOK;
// Optional like SheetRecord::response, so that QCOMPARE takes the two directly. A sheet that has
// not ended equals neither constant.
const std::optional<int> Aborted = Loomwright::ProgressAlert::ModalResponseAbort;

}

// Saving tags into the media library stand-in's files and covers into a
// folder, from the main window, behind the progress sheet.
class tst_Saving : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode moves the standard folders for settings and state away from the user's own. It
        // has to be on before anything asks for one of them.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_folder.isValid());
        // The Downloads folder is the home's: keep it inside the test's folder.
        qputenv("HOME", QFile::encodeName(m_folder.filePath(QStringLiteral("home"))));
        // Stops the run when the Downloads folder is not below the temporary one: noFolderSet()
        // deletes that folder with everything in it.
        QVERIFY(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation).startsWith(m_folder.path()));
        QVERIFY(m_english.load(QStringLiteral(":/i18n/sorrelby_en.qm")));
        QCoreApplication::installTranslator(&m_english);
        // One store for all tests, started once. init() takes its address and certificate for each
        // test's preferences.
        QVERIFY(m_store.start());
    }

    void init()
    {
        // Gives each row of each test a folder of its own, such as “savesAnAlbum-tags-only”. A
        // test without a table has no data tag, and its folder's name ends in the hyphen.
        m_testFolder = m_folder.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-')
                                         + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        QVERIFY(QDir().mkpath(m_testFolder));
        // The settings file lies in the test's folder, so no test sees what another one set. The
        // store is made before the Preferences built on it, and replaced here only after cleanup()
        // has dropped the earlier Preferences.
        m_defaults = std::make_unique<DefaultsStore>(QDir(m_testFolder).filePath(QStringLiteral("sorrelby.conf")));
        m_preferences = std::make_unique<Preferences>(*m_defaults);
        Preferences::setSharedPreferences(m_preferences.get());
        // The settings below are changes to the first-launch values. storeTags() counts on the
        // first-launch map for the tags, so a test that changes a tag's behaviour has to allow for
        // it when it compares.
        m_preferences->initializeDefaultValues();
        m_preferences->setStoreHost(m_store.host());
        m_preferences->setStoreTrustedCertificates(m_store.certificatePath());
        m_preferences->setKeepSearchResults(true);
        // The folder is set but not made. A missing folder lists as empty, so the tests that
        // expect no cover can count its files either way.
        m_preferences->setArtworkTarget(QUrl::fromLocalFile(coverFolder() + QLatin1Char('/')));
        // No earlier test's save is offered for Undo.
        QVERIFY(QDir(SaveJournal::folder()).removeRecursively());
        // The window's library: the media application on the bus, once a test starts it.
        m_gate = std::make_shared<GatedConnection>(
            std::make_shared<DBusScriptingConnection>(QDBusConnection::sessionBus(), ScriptingProtocol::ServiceName));
        MediaLibrary::setSharedApplication(std::make_shared<MediaLibrary>(m_gate));
        m_window = std::make_unique<MainWindow>(windowServices(*m_preferences, *this));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // A test that failed with the gate closed would leave its save waiting for good. The gate
        // is missing only when init() itself stopped before making it; the window may be missing
        // for the same reason.
        if (m_gate)
            m_gate->setOpen(true);
        // A save still running uses the window: let it end first.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window || !controller()->isSaving(), 30000);
        // The window goes before the library and the preferences it was built with. Each shared
        // pointer is cleared before the object behind it is dropped, so nothing can reach it
        // through the shared accessor afterwards.
        m_window.reset();
        MediaLibrary::setSharedApplication(nullptr);
        m_gate.reset();
        m_library.reset();
        Preferences::setSharedPreferences(nullptr);
        m_preferences.reset();
    }

    void savesAnAlbum_data()
    {
        QTest::addColumn<bool>("saveArtwork");
        QTest::newRow("tags only") << false;
        QTest::newRow("tags and cover") << true;
    }

    // Lets the twelve tracks through one by one and compares the sheet after each. The row with
    // covers then checks that the cover came after the last track, and both rows check that the
    // window kept handling events.
    void savesAnAlbum()
    {
        QFETCH(bool, saveArtwork);
        m_preferences->setSaveArtwork(saveArtwork);
        QVERIFY(startLibrary());
        const std::shared_ptr<Album> album = lookUpHarbourLights();
        QVERIFY(album);
        const QHash<std::shared_ptr<Track>, QString> paths = pair(*album);
        QCOMPARE(paths.size(), 12);
        select({album});
        const QString cover = coverPath(album->name());

        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        // The timer fires in the main thread's event loop. If the save blocked that thread, the
        // count would stand still.
        timer.start(20);
        // One track at a time through the gate, so that every step shows on the sheet.
        m_gate->setOpen(false);
        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        controller()->performSave();
        // True as soon as performSave() returns, with no event handled in between.
        QVERIFY(controller()->isSaving());
        // The sheet is up when performSave() returns. Following it before the event loop turns
        // again means that no change of the bar is missed.
        const std::shared_ptr<SheetRecord> sheet = watchSheet();
        QVERIFY(sheet);
        std::optional<bool> coverAfterTracks;
        std::optional<int> ticksAfterTracks;
        // With covers, the tag step ends at 12 × 75 = 900 of 1000, so this value marks the moment
        // between the last track and the cover. Without covers the bar goes from 833 to 917 and
        // then 1000; 900 does not occur and both optionals stay empty.
        connect(m_window->findChild<QProgressBar *>(QStringLiteral("progressBar")), &QProgressBar::valueChanged, this, [&](int value) {
            if (value == 900) {
                coverAfterTracks = QFile::exists(cover);
                ticksAfterTracks = ticks;
            }
        });
        // The main thread goes on handling events while the worker waits for the library.
        QTRY_COMPARE(m_gate->waiting(), 1);
        const int ticksBefore = ticks;
        // Three more ticks of 20 ms while the worker stands at the gate.
        QTRY_VERIFY(ticks >= ticksBefore + 3);
        // A QPointer, as the label belongs to the sheet and may go with it. For the same reason
        // the loop reads it only up to the eleventh track: after the twelfth a save without covers
        // may be over at once.
        const QPointer<QLabel> count = m_window->findChild<QLabel *>(QStringLiteral("additionalDescriptionField"));
        for (int unit = 1; unit <= 12; ++unit) {
            // One allowance, one track, one change of the bar. Waiting for the bar before the next
            // allowance keeps two steps from being merged into one change.
            m_gate->allowOne();
            QTRY_COMPARE(sheet->bar.size(), unit);
            // The sheet's count line mirrors the tag step's own count.
            if (unit < 12)
                QTRY_COMPARE(count->text(), QStringLiteral("%1 of 12").arg(unit));
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(sheet->response, Completed);
        QVERIFY(!controller()->isSaving());

        // Twelve equal steps of the tag step's share, then the cover's.
        QList<int> expected;
        // With covers the steps are 75, 150 and so on up to 900, and the cover brings 1000.
        // Without, they are rounded twelfths of 1000: 83, 167, 250 and so on up to 1000.
        for (int unit = 1; unit <= 12; ++unit)
            expected.append(saveArtwork ? 75 * unit : qRound(1000.0 * unit / 12));
        if (saveArtwork)
            expected.append(1000);
        QCOMPARE(sheet->bar, expected);
        QCOMPARE(sheet->descriptions.first(), QStringLiteral("Saving tracks…"));
        QCOMPARE(sheet->descriptions.last(), saveArtwork ? QStringLiteral("Saving artworks…") : QStringLiteral("Saving tracks…"));
        // One tag write for each track and no second try.
        QCOMPARE(m_gate->passed(), 12);

        for (auto it = paths.cbegin(); it != paths.cend(); ++it)
            QCOMPARE(AudioFileTags::read(it.value()), storeTags(*it.key()));
        QCOMPARE(QFile::exists(cover), saveArtwork);
        if (saveArtwork) {
            // At 900 the cover must not have been there yet: the artwork step follows the tags and
            // does not run beside them.
            QCOMPARE(coverAfterTracks, std::optional(false));
            // size() reads no more than the image's header. The full read after it shows that the
            // file was written to its end.
            QCOMPARE(QImageReader(cover).size(), QSize(1500, 1500));
            QVERIFY(!QImageReader(cover).read().isNull());
            // The artwork step waits before its first album, and the window goes on meanwhile.
            QVERIFY(ticksAfterTracks && ticks > *ticksAfterTracks);
        }
        // Counts every file in the folder, so a leftover beside the cover would show too.
        QCOMPARE(QDir(coverFolder()).entryList(QDir::Files).size(), saveArtwork ? 1 : 0);
        // Saved items stay unless asked otherwise.
        QCOMPARE(controller()->albumCollection()->albums(), QList{album});
        for (const auto &track : album->tracks())
            QCOMPARE(track->associatedTracks().size(), 1);
        QVERIFY(m_window->findChildren<QMessageBox *>().isEmpty());
    }

    // Changes settings at two moments, right after performSave() returns and while the worker
    // waits for its first answer. The save has to use neither change, so it must have taken its
    // settings within performSave() itself.
    void settingsChangedDuringASaveHoldForTheNextOne()
    {
        m_preferences->setSaveArtwork(true);
        QVERIFY(startLibrary());
        const std::shared_ptr<Album> album = lookUpHarbourLights();
        QVERIFY(album);
        const QHash<std::shared_ptr<Track>, QString> paths = pair(*album);
        QCOMPARE(paths.size(), 12);
        // The files' genre differs from the store's, so whether it was written shows.
        for (const QString &path : paths)
            QVERIFY(AudioFileTags::read(path).value(QStringLiteral("genre")) != QStringLiteral("Rock"));
        select({album});
        const QString otherFolder = QDir(m_testFolder).filePath(QStringLiteral("other covers"));
        QVERIFY(QDir().mkpath(otherFolder));

        m_gate->setOpen(false);
        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        controller()->performSave();
        QVERIFY(controller()->isSaving());
        // Before the worker has had the window's thread once: the tags' behaviours change.
        TagSavingBehaviorMap behaviors = m_preferences->tagSavingBehaviors();
        behaviors.insert(TrackTag::Genre, TagSavingBehavior::Ignore);
        m_preferences->setTagSavingBehaviors(behaviors);
        // While the worker waits for the library, before its cover step: the covers' settings change.
        QTRY_COMPARE(m_gate->waiting(), 1);
        // The cover step comes after the tags, and the first track is still waiting, so a cover
        // step that read the preferences when it began would find these values.
        m_preferences->setArtworkTarget(QUrl::fromLocalFile(otherFolder + QLatin1Char('/')));
        m_preferences->setSaveArtwork(false);
        m_gate->setOpen(true);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        // The signal's first argument tells whether everything was saved.
        QCOMPARE(finished.first().first().toBool(), true);

        // The save ran as the settings were when it began.
        for (auto it = paths.cbegin(); it != paths.cend(); ++it)
            QCOMPARE(AudioFileTags::read(it.value()), storeTags(*it.key()));
        QVERIFY(QFile::exists(coverPath(album->name())));
        // This folder was made above, so an empty one means that the cover did not go here.
        QVERIFY(QDir(otherFolder).isEmpty());
    }

    void cancelDuringTheTagStep()
    {
        m_preferences->setSaveArtwork(true);
        // With this set, a save that ran to its end would take the album out of the window. The
        // checks at the end can so tell that a cancelled one left it alone, even for the tracks it
        // had written.
        m_preferences->setRemoveSavedItems(true);
        QVERIFY(startLibrary());
        const std::shared_ptr<Album> album = lookUpHarbourLights();
        QVERIFY(album);
        const QHash<std::shared_ptr<Track>, QString> paths = pair(*album);
        QCOMPARE(paths.size(), 12);
        QHash<QString, QVariantMap> before;
        for (const QString &path : paths)
            before.insert(path, AudioFileTags::read(path));
        select({album});

        // The first track's answer waits at the gate: that track is the current one.
        m_gate->setOpen(false);
        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        controller()->performSave();
        const std::shared_ptr<SheetRecord> sheet = watchSheet();
        QVERIFY(sheet);
        QTRY_COMPARE(m_gate->waiting(), 1);
        // At least 3 ticks of 10 ms must come while the worker waits, which shows that the Cancel
        // button can be reached at all.
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start(10);
        QTRY_VERIFY(ticks >= 3);
        // The worker uses the window until the save has ended.
        QVERIFY(!m_window->close());

        auto *cancel = m_window->findChild<QPushButton *>(QStringLiteral("cancelButton"));
        QVERIFY(cancel && cancel->isEnabled());
        QTest::mouseClick(cancel, Qt::LeftButton);
        // Disabled by the first click, so the save is asked to stop once.
        QVERIFY(!cancel->isEnabled());
        // The sheet stays while the current track is written.
        QVERIFY(!sheet->response);
        QVERIFY(m_window->findChild<QDialog *>(QStringLiteral("progressSheet"))->isVisible());

        // Only now can the worker get its answer and notice the cancel. Until then the sheet had
        // to stay up, as the checks above demand.
        m_gate->setOpen(true);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(sheet->response, Aborted);
        // The current track and the next one, whose request was on its way,
        // are written completely; nothing after them.
        QCOMPARE(m_gate->passed(), 2);

        const QList<std::shared_ptr<Track>> written = album->tracks().mid(0, 2);
        for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
            // The first two tracks must hold all of the store's values and the other ten exactly
            // what they held before. A file with some of each fails either way.
            const QVariantMap expected = written.contains(it.key()) ? storeTags(*it.key()) : before.value(it.value());
            QCOMPARE(AudioFileTags::read(it.value()), expected);
        }
        // Guards the comparison above: had the last file held the store's values from the start,
        // an unwanted write to it would go unseen.
        QVERIFY(AudioFileTags::read(paths.value(album->tracks().last())) != storeTags(*album->tracks().last()));
        // Nothing leaves the window, no cover is written, and nothing is reported.
        QCOMPARE(controller()->albumCollection()->albums(), QList{album});
        for (const auto &track : album->tracks())
            QCOMPARE(track->associatedTracks().size(), 1);
        QVERIFY(!QFile::exists(coverPath(album->name())));
        QVERIFY(m_window->findChildren<QMessageBox *>().isEmpty());
    }

    // Makes its changes together while the first track waits at the gate, and covers two settings
    // more than the test of changed settings above: a name to be cleared, and the removal of saved
    // items.
    void preferencesChangedDuringASaveDoNotChangeIt()
    {
        m_preferences->setSaveArtwork(true);
        QVERIFY(startLibrary());
        const std::shared_ptr<Album> album = lookUpHarbourLights();
        QVERIFY(album);
        const QHash<std::shared_ptr<Track>, QString> paths = pair(*album);
        QCOMPARE(paths.size(), 12);
        select({album});

        m_gate->setOpen(false);
        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        controller()->performSave();
        // Waits for the gate first, so the save is surely in its tag step when the preferences
        // change.
        QTRY_COMPARE(m_gate->waiting(), 1);
        // What the preferences window could do while the first track is written.
        TagSavingBehaviorMap behaviors = m_preferences->tagSavingBehaviors();
        behaviors.insert(Track::Tag::Genre, TagSavingBehavior::Ignore);
        behaviors.insert(Track::Tag::Name, TagSavingBehavior::Clear);
        m_preferences->setTagSavingBehaviors(behaviors);
        m_preferences->setRemoveSavedItems(true);
        // Only the path is set; the folder is not made. If it exists afterwards, the save made it
        // for the cover.
        const QString otherFolder = QDir(m_testFolder).filePath(QStringLiteral("other covers"));
        m_preferences->setArtworkTarget(QUrl::fromLocalFile(otherFolder + QLatin1Char('/')));
        m_gate->setOpen(true);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);

        // Every track as the save began: the genre and the names written, the items kept, the cover where it was to go.
        for (auto it = paths.cbegin(); it != paths.cend(); ++it)
            QCOMPARE(AudioFileTags::read(it.value()), storeTags(*it.key()));
        QCOMPARE(controller()->albumCollection()->albums(), QList{album});
        QVERIFY(QFile::exists(coverPath(album->name())));
        QVERIFY(!QDir(otherFolder).exists());
    }

    void refusedSaveEnds_data()
    {
        // Says where a plain file takes a folder's place: “parent” puts it at the folder above the
        // journal's, “folder” at the journal's own, and an empty text blocks nothing.
        QTest::addColumn<QString>("block");
        // The largest size in bytes a file may grow to while the save runs. −1 sets no limit, 0
        // fails the first byte, and 400 lets the journal begin but not take all it needs.
        QTest::addColumn<qint64>("largestFile");
        QTest::addColumn<QString>("reason");
        // Which button answers the alert: true saves without a journal, false cancels and then
        // saves again once the journal's place is free.
        QTest::addColumn<bool>("withoutUndo");
        // Each way a save can stop before its first write, even for root; then either answer.
        QTest::newRow("state folder below a file") << QStringLiteral("parent") << qint64(-1) << QStringLiteral("cannot be created") << true;
        QTest::newRow("state folder is a file") << QStringLiteral("folder") << qint64(-1) << QStringLiteral("cannot be created") << false;
        QTest::newRow("journal cannot be made") << QString() << qint64(0) << QStringLiteral("cannot be written") << false;
        QTest::newRow("journal cannot grow") << QString() << qint64(400) << QStringLiteral("could not be written") << true;
    }

    // The journal has to be on disk before the first tag is written. Each row makes that
    // impossible, so the save must stop with all files untouched and ask. The test then follows
    // either answer to its end.
    void refusedSaveEnds()
    {
        QFETCH(QString, block);
        QFETCH(qint64, largestFile);
        QFETCH(QString, reason);
        QFETCH(bool, withoutUndo);
        m_preferences->setSaveArtwork(true);
        QVERIFY(startLibrary());
        const std::shared_ptr<Album> album = lookUpHarbourLights();
        QVERIFY(album);
        const QHash<std::shared_ptr<Track>, QString> paths = pair(*album);
        QCOMPARE(paths.size(), 12);
        // Whole files and not their tags: a file written again with equal tags would still differ
        // here or at least be compared byte by byte.
        QHash<QString, QByteArray> before;
        for (const QString &path : paths) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            before.insert(path, file.readAll());
        }
        select({album});

        const QString folder = SaveJournal::folder();
        QVERIFY(QDir(folder).removeRecursively());
        // The journal's folder is removed just above in every row. Here the row's choice falls on
        // the folder itself or on the one that holds it.
        const QString blocked = block == QLatin1String("parent") ? QFileInfo(folder).path() : folder;
        if (!block.isEmpty()) {
            QVERIFY(QDir(blocked).removeRecursively());
            // The folder above the blocked path must exist, or the plain file could not be made in
            // it.
            QVERIFY(QDir().mkpath(QFileInfo(blocked).path()));
            QFile file(blocked);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // A full disk, as far as files this process writes can tell.
        struct sigaction ignore = {};
        // Writing past RLIMIT_FSIZE sends SIGXFSZ, whose default action ends the process. Ignored,
        // the write fails with an error instead, as it would on a full disk.
        ignore.sa_handler = SIG_IGN;
        struct sigaction previous = {};
        rlimit limit = {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
        // Kept to be set again below. Only the soft limit, rlim_cur, is lowered, so raising it
        // again needs no special rights.
        const rlimit unlimited = limit;
        if (largestFile >= 0) {
            // The limit comes after the library, the album and the blocking file are in place, so
            // that only what the save writes meets it.
            QCOMPARE(sigaction(SIGXFSZ, &ignore, &previous), 0);
            limit.rlim_cur = rlim_t(largestFile);
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
        }
        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        controller()->performSave();
        const std::shared_ptr<SheetRecord> sheet = watchSheet();
        QVERIFY(sheet);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);

        QVERIFY(!controller()->isSaving());
        QCOMPARE(sheet->response, Aborted);
        // The sheet may be deleted or just hidden by now; both are fine, but it must not stand in
        // front of the alert.
        QVERIFY(!m_window->findChild<QDialog *>(QStringLiteral("progressSheet"))
                 || !m_window->findChild<QDialog *>(QStringLiteral("progressSheet"))->isVisible());
        // A QPointer, so that the test can see the alert being deleted after its button is
        // clicked.
        QPointer<QMessageBox> alert = m_window->findChild<QMessageBox *>(QStringLiteral("journalFailureAlert"));
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(alert->text(), QStringLiteral("The save stopped: what it changes could not be kept for Undo."));
        QVERIFY2(alert->informativeText().contains(reason), qPrintable(alert->informativeText()));
        QVERIFY2(alert->informativeText().contains(QStringLiteral("Undo Save cannot take that save back")), qPrintable(alert->informativeText()));
        // The order matters below, where the answer is picked by its place: 0 saves without Undo,
        // 1 cancels.
        QCOMPARE(buttonTitles(alert), (QStringList{QStringLiteral("Save Without Undo"), QStringLiteral("Cancel")}));
        // Nothing was written, no cover either.
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QFile file(it.key());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(file.readAll() == it.value(), qPrintable(it.key()));
        }
        QVERIFY(!QFile::exists(coverPath(album->name())));

        // The covers' files are to be written whole.
        if (largestFile >= 0) {
            setrlimit(RLIMIT_FSIZE, &unlimited);
            sigaction(SIGXFSZ, &previous, nullptr);
        }
        // Clicked only after the limit is lifted, as “Save Without Undo” goes on to write the
        // cover at once.
        alert->buttons().at(withoutUndo ? 0 : 1)->click();
        QTRY_VERIFY(!alert);
        if (withoutUndo) {
            // Nothing is journaled: the save goes on without it.
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 30000);
            QVERIFY(finished.last().first().toBool());
            for (auto it = paths.cbegin(); it != paths.cend(); ++it)
                QCOMPARE(AudioFileTags::read(it.value()), storeTags(*it.key()));
            QVERIFY(QFile::exists(coverPath(album->name())));
        } else {
            // Handles what is still pending, so that a save started by mistake after Cancel would
            // show in the next two checks.
            QCoreApplication::processEvents();
            QCOMPARE(finished.size(), 1);
            QVERIFY(!controller()->isSaving());
        }
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!m_window->findChild<QMessageBox *>(QStringLiteral("journalFailureAlert")));
        // Zero after either answer: a cancelled save wrote nothing, and one without a journal has
        // nothing to be taken back from.
        QCOMPARE(controller()->undoStack()->count(), 0);
        if (!block.isEmpty())
            QVERIFY(QFile::remove(blocked));
        // With the journal's place back, the window takes the next save.
        if (!withoutUndo) {
            // The same selection is saved again without any other step, so the refusal must have
            // left the controller ready and the pairings in place. This time the journal is kept,
            // and the undo stack has its one entry.
            controller()->performSave();
            QVERIFY(controller()->isSaving());
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 30000);
            for (auto it = paths.cbegin(); it != paths.cend(); ++it)
                QCOMPARE(AudioFileTags::read(it.value()), storeTags(*it.key()));
            QCOMPARE(controller()->undoStack()->count(), 1);
        }
    }

    void savingAStoreTrackWithoutLibraryTracks_data()
    {
        QTest::addColumn<bool>("saveArtwork");
        QTest::addColumn<bool>("folderSet");
        QTest::newRow("tags only") << false << true;
        QTest::newRow("tags and cover") << true << true;
        QTest::newRow("tags and cover, no folder") << true << false;
    }

    // Does not call startLibrary(), as nothing here talks to the media application: the track
    // selected has no library track. The tag step is empty, yet the sheet must reach 1000 and end
    // as completed.
    void savingAStoreTrackWithoutLibraryTracks()
    {
        QFETCH(bool, saveArtwork);
        QFETCH(bool, folderSet);
        m_preferences->setSaveArtwork(saveArtwork);
        if (!folderSet)
            m_preferences->setArtworkTarget(std::nullopt);
        const std::shared_ptr<Album> album = lookUpHarbourLights();
        QVERIFY(album);
        outline()->expandItem(album);
        // One track is selected and not its album, but the cover step still saves the album's
        // cover.
        select({album->tracks().at(4)});

        // Nothing to write: the sheet still runs to its end.
        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        controller()->performSave();
        const std::shared_ptr<SheetRecord> sheet = watchSheet();
        QVERIFY(sheet);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(sheet->response, Completed);
        QCOMPARE(sheet->bar.last(), 1000);
        QCOMPARE(QFile::exists(coverPath(album->name())), saveArtwork && folderSet);
        // Without a folder the cover step writes nothing and reports nothing.
        QVERIFY(m_window->findChildren<QMessageBox *>().isEmpty());
        // An unset folder stays unset. The save must not choose one by itself.
        QCOMPARE(m_preferences->artworkTarget().has_value(), folderSet);
    }

    void removesSavedItems_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("removeSavedItems");
        QTest::addColumn<bool>("keepSavedAlbums");
        QTest::addColumn<bool>("albumStays");
        // How many of the album's 12 tracks still have a library track at the end: 0 when the
        // whole album was saved and cleared, 11 when one track was, 12 when saved items are kept.
        QTest::addColumn<int>("pairedTracksAfter");

        QTest::newRow("album") << "album" << true << false << false << 0;
        QTest::newRow("album, albums kept") << "album" << true << true << true << 0;
        QTest::newRow("album, items kept") << "album" << false << false << true << 12;
        QTest::newRow("store track") << "store track" << true << false << true << 11;
        QTest::newRow("library track") << "library track" << true << false << true << 11;
    }

    // Saves the album, one store track or one library track, and checks what has left the window
    // at the moment the save says it has ended, and that nothing changes after that.
    void removesSavedItems()
    {
        QFETCH(QString, selected);
        QFETCH(bool, removeSavedItems);
        QFETCH(bool, keepSavedAlbums);
        QFETCH(bool, albumStays);
        QFETCH(int, pairedTracksAfter);

        m_preferences->setRemoveSavedItems(removeSavedItems);
        m_preferences->setKeepSavedAlbums(keepSavedAlbums);
        QVERIFY(startLibrary());
        const std::shared_ptr<Album> album = lookUpHarbourLights();
        QVERIFY(album);
        const QHash<std::shared_ptr<Track>, QString> paths = pair(*album);
        QCOMPARE(paths.size(), 12);
        const std::shared_ptr<Track> third = album->tracks().at(2);
        // Taken before the save, as a save that removes its items empties the track's own list.
        // The pointer keeps the library track reachable for the checks at the end.
        const std::shared_ptr<LibraryTrack> thirdLibraryTrack = third->associatedTracks().first();
        // The fourth track stands for those not selected: its file must still hold these values
        // when only the third was saved.
        const QVariantMap fourthBefore = AudioFileTags::read(paths.value(album->tracks().at(3)));
        // Opens the rows below the tracks as well, or the library track would have no row to
        // select.
        outline()->expandItem(album, true);
        if (selected == QStringLiteral("album"))
            select({album});
        else if (selected == QStringLiteral("store track"))
            select({third});
        else
            select({thirdLibraryTrack});

        // What the window holds when the save says it has ended.
        auto state = [this, album] {
            const auto &tracks = album->tracks();
            const auto paired = std::count_if(tracks.cbegin(), tracks.cend(), [](const auto &track) { return !track->associatedTracks().isEmpty(); });
            return std::pair(controller()->albumCollection()->albums().contains(album), int(paired));
        };
        std::optional<std::pair<bool, int>> whenFinished;
        // The state is taken inside the slot and not after the wait. The removal therefore has to
        // be done before the signal is sent, since others may act on the signal right away.
        connect(controller(), &MainViewController::saveFinished, this, [&] { whenFinished = state(); });
        controller()->performSave();
        QTRY_VERIFY_WITH_TIMEOUT(whenFinished, 30000);
        QCOMPARE(whenFinished->first, albumStays);
        QCOMPARE(whenFinished->second, pairedTracksAfter);
        // A second look after the wait: nothing may be removed late.
        QCOMPARE(state(), *whenFinished);
        QCOMPARE(AudioFileTags::read(paths.value(third)), storeTags(*third));
        if (selected != QStringLiteral("album")) {
            // Only the selected track was saved; its row stays, without its library track.
            QCOMPARE(AudioFileTags::read(paths.value(album->tracks().at(3))), fourthBefore);
            QVERIFY(third->associatedTracks().isEmpty());
            QVERIFY(outline()->rowForItem(third) >= 0);
            QCOMPARE(outline()->rowForItem(thirdLibraryTrack), -1);
        }
        // The library tracks leave the window only.
        QVERIFY(thirdLibraryTrack->values({QStringLiteral("name")}).contains(QStringLiteral("name")));
    }

    void savesArtworksOfSearchResults()
    {
        // Neither the library nor an album is needed: covers can be saved straight from the search
        // results.
        const QList<std::shared_ptr<SearchResult>> results = searchResults(QStringLiteral("Lanterns"), 2);
        QCOMPARE(results.size(), 2);
        select({results.at(0), results.at(1)});
        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        controller()->saveArtworks();
        const std::shared_ptr<SheetRecord> sheet = watchSheet();
        QVERIFY(sheet);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(sheet->response, Completed);
        // Two units of the whole; a fast second one may show together with the first.
        QCOMPARE(sheet->bar.last(), 1000);
        // Two covers are two units of 1000 / 2 = 500. Any other value would mean that the artwork
        // step was weighed against a tag step that does not exist here.
        QVERIFY(std::all_of(sheet->bar.cbegin(), sheet->bar.cend(), [](int value) { return value == 500 || value == 1000; }));
        QCOMPARE(sheet->descriptions.last(), QStringLiteral("Saving artworks…"));

        QCOMPARE(QDir(coverFolder()).entryList(QDir::Files).size(), 2);
        for (const auto &result : results)
            QCOMPARE(QImageReader(coverPath(result->name())).size(), QSize(1500, 1500));
        // Saving a result's cover does not choose it.
        QVERIFY(controller()->albumCollection()->isEmpty());
        QVERIFY(m_window->findChildren<QMessageBox *>().isEmpty());
    }

    // Clicks Cancel before the event loop has turned, so the worker is still in the wait that
    // comes before its first cover. No file may appear.
    void cancelDuringTheArtworkWait()
    {
        const QList<std::shared_ptr<SearchResult>> results = searchResults(QStringLiteral("Lanterns"), 1);
        QCOMPARE(results.size(), 1);
        select({results.first()});
        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        controller()->saveArtworks();
        const std::shared_ptr<SheetRecord> sheet = watchSheet();
        QVERIFY(sheet);
        QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(sheet->response, Aborted);
        QVERIFY(QDir(coverFolder()).entryList(QDir::Files).isEmpty());
        QVERIFY(m_window->findChildren<QMessageBox *>().isEmpty());
    }

    void folderThatCannotBeWritten_data()
    {
        QTest::addColumn<int>("albums");
        // The message counts the covers that failed, while the reason beneath it stays a single
        // line for one or three of them.
        QTest::addColumn<QString>("message");
        QTest::newRow("one") << 1 << QStringLiteral("1 artwork could not be saved.");
        QTest::newRow("three") << 3 << QStringLiteral("3 artworks could not be saved.");
    }

    void folderThatCannotBeWritten()
    {
        QFETCH(int, albums);
        QFETCH(QString, message);
        // A folder below a plain file can be neither made nor written, even by root.
        QFile blocker(QDir(m_testFolder).filePath(QStringLiteral("blocker")));
        // Opened for writing only to make the file, and left empty. Used as a folder in the path,
        // it makes the system refuse with ENOTDIR.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_preferences->setArtworkTarget(QUrl::fromLocalFile(blocker.fileName() + QStringLiteral("/covers/")));

        const QList<std::shared_ptr<SearchResult>> results = searchResults(QStringLiteral("Lanterns"), albums);
        QCOMPARE(results.size(), albums);
        // select() takes outline items, so the results are converted one by one.
        QList<OutlineItem> items;
        for (const auto &result : results)
            items.append(result);
        select(items);
        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        controller()->saveArtworks();
        const std::shared_ptr<SheetRecord> sheet = watchSheet();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        // The sheet ends as completed although no cover was written: it ran through all its steps.
        // The failures are told by the alert.
        QCOMPARE(sheet->response, Completed);

        auto *alert = m_window->findChild<QMessageBox *>();
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(alert->icon(), QMessageBox::Warning);
        QCOMPARE(alert->text(), message);
        // The reason itself, once however many covers failed for it: not privileges.
        QCOMPARE(alert->informativeText(), QStringLiteral("The folder “%1” could not be created: %2.")
                                               .arg(blocker.fileName() + QStringLiteral("/covers/"),
                                                    QString::fromLocal8Bit(std::generic_category().message(ENOTDIR))));
        QCOMPARE(buttonTitles(alert), QStringList{QStringLiteral("OK")});
        // Follows the alert after the click to see it deleted and not merely hidden.
        QPointer<QMessageBox> closing = alert;
        alert->buttons().first()->click();
        QTRY_VERIFY(!closing);
    }

    void noFolderSet_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("chooserConfirms");
        // “downloads” or “chosen” for the folder the cover must end up in; empty when nothing may
        // be saved.
        QTest::addColumn<QString>("savedInto");

        QTest::newRow("Use Downloads Folder") << QStringLiteral("Use Downloads Folder") << false << QStringLiteral("downloads");
        QTest::newRow("Choose Folder, confirmed") << QStringLiteral("Choose Folder…") << true << QStringLiteral("chosen");
        QTest::newRow("Choose Folder, cancelled") << QStringLiteral("Choose Folder…") << false << QString();
        QTest::newRow("Cancel") << QStringLiteral("Cancel") << false << QString();
    }

    void noFolderSet()
    {
        QFETCH(QString, answer);
        QFETCH(bool, chooserConfirms);
        QFETCH(QString, savedInto);

        m_preferences->setArtworkTarget(std::nullopt);
        const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        // Starts without a Downloads folder, so that anything in it afterwards comes from this
        // save. initTestCase() has moved HOME, so this is not the user's own.
        QVERIFY(QDir(downloads).removeRecursively());
        const QString chosen = QDir(m_testFolder).filePath(QStringLiteral("chosen"));
        int chooserCalls = 0;
        // Replaces the folder dialog, which a test could not answer. It calls the handler before
        // it returns, with a folder or with nothing.
        controller()->setFolderChooser([&](QWidget *window, const GeneralPreferencesViewController::FolderChoiceHandler &handler) {
            ++chooserCalls;
            QCOMPARE(window, m_window.get());
            // The alert is gone before the chooser shows.
            const QList<QMessageBox *> alerts = m_window->findChildren<QMessageBox *>();
            QVERIFY(std::none_of(alerts.cbegin(), alerts.cend(), [](QMessageBox *alert) { return alert->isVisible(); }));
            handler(chooserConfirms ? std::optional(QUrl::fromLocalFile(chosen + QLatin1Char('/'))) : std::nullopt);
        });
        const QList<std::shared_ptr<SearchResult>> results = searchResults(QStringLiteral("Harbour Lights"), 1);
        QCOMPARE(results.size(), 1);
        select({results.first()});

        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        controller()->saveArtworks();
        // The question comes before the save: while the alert is up, nothing runs yet.
        QVERIFY(!controller()->isSaving());
        auto *alert = m_window->findChild<QMessageBox *>();
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(alert->icon(), QMessageBox::Warning);
        QCOMPARE(alert->text(), QStringLiteral("There is no folder set to save artworks to."));
        QCOMPARE(alert->informativeText(),
                 QStringLiteral("You must select a folder to save artworks to. The folder can be changed in the preferences."));
        QCOMPARE(alert->buttons().size(), 3);
        QVERIFY(buttonTitles(alert).contains(answer));
        for (QAbstractButton *button : alert->buttons()) {
            if (button->text() == answer)
                button->click();
        }
        QTRY_VERIFY(m_window->findChildren<QMessageBox *>().isEmpty());
        // The chooser may open after the alert has gone, hence the wait. For the other two answers
        // the count must stay at 0.
        QTRY_COMPARE(chooserCalls, answer == QStringLiteral("Choose Folder…") ? 1 : 0);

        const QString folder = savedInto == QStringLiteral("downloads") ? downloads : chosen;
        if (savedInto.isEmpty()) {
            // Lets pending events run, so that a save or a changed setting that comes late would
            // be seen by the checks that follow.
            QCoreApplication::processEvents();
            QVERIFY(!controller()->isSaving());
            QCOMPARE(m_preferences->artworkTarget(), std::nullopt);
            QVERIFY(!QDir(downloads).exists() || QDir(downloads).isEmpty());
            return;
        }
        // The answer is kept as the new setting, so the next save has a folder and need not ask.
        QCOMPARE(m_preferences->artworkTarget(), std::optional(QUrl::fromLocalFile(folder + QLatin1Char('/'))));
        QVERIFY(controller()->isSaving());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(QImageReader(QDir(folder).filePath(Artwork::fileNameForName(results.first()->name()))).size(), QSize(1500, 1500));
    }

    void closingWithUnsavedPairings_data()
    {
        // The standard button's number, as the table holds plain ints. It is turned back into a
        // StandardButton for the click.
        QTest::addColumn<int>("answer");
        // Makes the save on closing fail in its cover step only: the tags are still written, but
        // the window has to stay for the alert.
        QTest::addColumn<bool>("coverBlocked");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saves");

        QTest::newRow("Save") << int(QMessageBox::Save) << false << true << true;
        QTest::newRow("Save, cover cannot be written") << int(QMessageBox::Save) << true << false << true;
        QTest::newRow("Discard") << int(QMessageBox::Discard) << false << true << false;
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false << false << false;
    }

    void closingWithUnsavedPairings()
    {
        QFETCH(int, answer);
        QFETCH(bool, coverBlocked);
        QFETCH(bool, closes);
        QFETCH(bool, saves);
        // The unique_ptr owns the window. Deleted on closing, it would be deleted a second time by
        // cleanup(), and the test could not ask whether it is still visible.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        if (coverBlocked) {
            // The file object closes at the end of this block and leaves an empty plain file where
            // the covers' folder would need a folder.
            QFile blocker(QDir(m_testFolder).filePath(QStringLiteral("blocker")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            m_preferences->setSaveArtwork(true);
            m_preferences->setArtworkTarget(QUrl::fromLocalFile(blocker.fileName() + QStringLiteral("/covers/")));
        }
        QVERIFY(startLibrary());
        const std::shared_ptr<Album> album = lookUpHarbourLights();
        QVERIFY(album);
        const QHash<std::shared_ptr<Track>, QString> paths = pair(*album);
        QCOMPARE(paths.size(), 12);
        QHash<QString, QVariantMap> before;
        for (const QString &path : paths)
            before.insert(path, AudioFileTags::read(path));
        // Nothing selected: closing saves every unsaved pairing, not the selection.
        QVERIFY(outline()->selectedRowIndexes().isEmpty());

        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        // close() returns false when the window refuses. The answer to the question decides later
        // whether it closes after all.
        QVERIFY(!m_window->close());
        QVERIFY(m_window->isVisible());
        QPointer<QMessageBox> question = m_window->findChild<QMessageBox *>();
        QVERIFY(question && question->isVisible());
        QCOMPARE(question->text(), QStringLiteral("Do you want to save the paired tracks before closing?"));
        QCOMPARE(question->informativeText(),
                 QStringLiteral("Some tracks are paired with the store's tracks but have not been saved. "
                                "If you don't save them, their pairings are lost."));
        QCOMPARE(question->standardButtons(), QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        QCOMPARE(question->defaultButton(), question->button(QMessageBox::Save));
        QCOMPARE(question->button(QMessageBox::Discard)->text(), QStringLiteral("&Discard"));
        // Checks the key as well as the text: the ampersand must make Alt+D the shortcut.
        QCOMPARE(QKeySequence::mnemonic(question->button(QMessageBox::Discard)->text()), QKeySequence(Qt::ALT | Qt::Key_D));
        // Closing again while it asks asks no second time.
        QVERIFY(!m_window->close());
        QCOMPARE(m_window->findChildren<QMessageBox *>().size(), 1);

        question->button(QMessageBox::StandardButton(answer))->click();
        QTRY_VERIFY(!question);
        if (saves) {
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
            // The blocked cover makes the whole save count as failed, although every tag was
            // written.
            QCOMPARE(finished.first().first().toBool(), !coverBlocked);
        }
        QTRY_COMPARE(m_window->isVisible(), !closes);
        // The wait above passes at once where the window is to stay, as it is visible already.
        // Handling the pending events and asking again catches a window that closes late.
        QCoreApplication::processEvents();
        QCOMPARE(m_window->isVisible(), !closes);
        QCOMPARE(finished.size(), saves ? 1 : 0);
        // The tags depend on the answer alone: written for both Save rows, the one with the
        // blocked cover included, and unchanged for Discard and Cancel.
        for (auto it = paths.cbegin(); it != paths.cend(); ++it)
            QCOMPARE(AudioFileTags::read(it.value()), saves ? storeTags(*it.key()) : before.value(it.value()));
        if (coverBlocked) {
            // The failure is shown, not closed away.
            auto *alert = m_window->findChild<QMessageBox *>();
            QVERIFY(alert && alert->isVisible());
            QCOMPARE(alert->text(), QStringLiteral("1 artwork could not be saved."));
        }
        if (!closes) {
            // Nothing of the window's state was dropped.
            for (const auto &track : album->tracks())
                QCOMPARE(track->associatedTracks().size(), 1);
        }
    }

    void closingAfterSaving_data()
    {
        // The index of the store track the first file is dropped on after the save.
        QTest::addColumn<int>("target");
        // Library tracks on the target after the drop. Track 0 gets its own one back and has 1;
        // track 1 keeps its own and gains the moved one, which makes 2.
        QTest::addColumn<int>("pairedThere");
        QTest::addColumn<bool>("asks");
        // Its file holds that track's values already: nothing would be lost.
        QTest::newRow("paired again with its own store track") << 0 << 1 << false;
        QTest::newRow("paired with another store track") << 1 << 2 << true;
    }

    // Saves everything and closes, then shows the same window again and pairs one saved file anew
    // by a drop. Whether closing asks depends on what the file holds and not on the drop alone.
    void closingAfterSaving()
    {
        QFETCH(int, target);
        QFETCH(int, pairedThere);
        QFETCH(bool, asks);
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(startLibrary());
        const std::shared_ptr<Album> album = lookUpHarbourLights();
        QVERIFY(album);
        QCOMPARE(pair(*album).size(), 12);
        select({album});
        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        controller()->performSave();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);

        // Every pairing saved: the window closes at once.
        QVERIFY(m_window->close());
        QVERIFY(m_window->findChildren<QMessageBox *>().isEmpty());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        // A saved track dropped onto a store track is paired anew: unsaved.
        outline()->expandItem(album, true);
        const std::shared_ptr<LibraryTrack> moved = album->tracks().at(0)->associatedTracks().first();
        QMimeData data;
        // Goes the way a real drag does, from the pasteboard data to the drop, so the controller's
        // own bookkeeping of changed pairings takes part.
        QVERIFY(controller()->writeItemsToPasteboard(outline(), {moved}, &data));
        QVERIFY(outline()->acceptDrop(&data, album->tracks().at(target), -1));
        QCOMPARE(album->tracks().at(target)->associatedTracks().size(), pairedThere);
        // Whether the new pairing is unsaved is judged by the file's values, so they must have
        // been read before the window is closed.
        QTRY_VERIFY(moved->knownValues().has_value());
        if (!asks) {
            QVERIFY(m_window->close());
            QVERIFY(m_window->findChildren<QMessageBox *>().isEmpty());
            return;
        }
        QVERIFY(!m_window->close());
        auto *question = m_window->findChild<QMessageBox *>();
        QVERIFY(question && question->isVisible());
        question->button(QMessageBox::Discard)->click();
        QTRY_VERIFY(!m_window->isVisible());
    }

    // Every row green, though one file's write failed: it held the store's
    // values already, so closing loses nothing and asks nothing.
    void closingWhenAFailedWriteHeldTheValues()
    {
        QVERIFY(startLibrary());
        std::shared_ptr<Album> album = lookUpHarbourLights();
        QVERIFY(album);
        QCOMPARE(pair(*album).size(), 12);
        select({album});
        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        controller()->performSave();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QVERIFY(finished.last().first().toBool());

        // A new window, whose saves have not written these files yet.
        m_window = std::make_unique<MainWindow>(windowServices(*m_preferences, *this));
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        album = lookUpHarbourLights();
        QVERIFY(album);
        const QHash<std::shared_ptr<Track>, QString> paths = pair(*album);
        QCOMPARE(paths.size(), 12);
        const QString readOnly = paths.value(album->tracks().at(3));
        // Without write permission the media application cannot change the file, so this one write
        // fails while the other eleven go through.
        QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        SaveSettings settings = SaveSettings::of(*m_preferences);
        // The files hold the store's values from the first save. This waits until the library
        // state has read them, so that every pairing counts as saved before the second save
        // begins.
        QTRY_VERIFY(std::all_of(album->tracks().cbegin(), album->tracks().cend(),
                                [&settings](const auto &track) { return SaveComparison::isSaved(*track, settings); }));
        select({album});
        QSignalSpy failed(controller(), &MainViewController::saveFinished);
        controller()->performSave();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 30000);
        // Made writable again before the checks that may end the test, so a failing check leaves
        // no read-only file behind.
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(!failed.last().first().toBool());
        auto *alert = m_window->findChild<QMessageBox *>();
        QVERIFY(alert);
        QVERIFY2(alert->detailedText().contains(QFileInfo(readOnly).fileName()), qPrintable(alert->detailedText()));
        alert->close();
        // Deleted by hand, as closing the alert may leave it among the window's children, where
        // the last check would find it and take it for a question.
        delete alert;

        QTRY_VERIFY(std::all_of(album->tracks().cbegin(), album->tracks().cend(),
                                [&settings](const auto &track) { return SaveComparison::isSaved(*track, settings); }));
        // The comparison with the file counts here, not the failed write: file and store agree, so
        // nothing would be lost.
        QVERIFY(!controller()->hasUnsavedPairings());
        QVERIFY(m_window->close());
        QVERIFY(m_window->findChildren<QMessageBox *>().isEmpty());
    }

    // Closes with unsaved pairings, answers Save and then cancels that save on its sheet. The
    // request to close must end with the cancelled save, and a new one has to ask afresh.
    void cancellingTheSaveOfClosingKeepsTheWindow()
    {
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(startLibrary());
        const std::shared_ptr<Album> album = lookUpHarbourLights();
        QVERIFY(album);
        QCOMPARE(pair(*album).size(), 12);

        m_gate->setOpen(false);
        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        QVERIFY(!m_window->close());
        m_window->findChild<QMessageBox *>()->button(QMessageBox::Save)->click();
        // Waits, as the save may begin only after the question has gone.
        QTRY_VERIFY(controller()->isSaving());
        QTRY_COMPARE(m_gate->waiting(), 1);
        QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
        // The cancel takes effect once the waiting answer is through, so the gate must open for
        // the save to end at all.
        m_gate->setOpen(true);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(finished.first().first().toBool(), false);
        // A window that still meant to close after the save would do so in these events.
        QCoreApplication::processEvents();
        QVERIFY(m_window->isVisible());

        // The eleven tracks the cancel left unsaved are still asked about.
        QVERIFY(!m_window->close());
        auto *question = m_window->findChild<QMessageBox *>();
        QVERIFY(question && question->isVisible());
    }

    // Undo Save takes back the cover files the save wrote with its tags: one
    // it made goes, one it replaced holds the earlier file again, one changed
    // since is left and named; Redo writes them again.
    void undoTakesBackTheCoverFiles_data()
    {
        QTest::addColumn<bool>("earlierFile");
        QTest::addColumn<bool>("changedSince");
        QTest::newRow("made by the save") << false << false;
        QTest::newRow("replacing an earlier file") << true << false;
        QTest::newRow("changed since") << false << true;
    }

    void undoTakesBackTheCoverFiles()
    {
        QFETCH(bool, earlierFile);
        QFETCH(bool, changedSince);
        m_preferences->setSaveArtwork(true);
        // Lets the save replace the earlier file in the row that has one.
        m_preferences->setOverwriteExistingFiles(true);
        QVERIFY(startLibrary());
        const std::shared_ptr<Album> album = lookUpHarbourLights();
        QVERIFY(album);
        QCOMPARE(pair(*album).size(), 12);
        const QString cover = coverPath(album->name());
        // The bytes of the cover file, or none when it cannot be opened, so a missing file
        // compares as empty.
        const auto contents = [&cover] {
            QFile file(cover);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // Makes the folder first, as nothing else has before the save. True only when every byte
        // was taken.
        const auto write = [&cover](const QByteArray &bytes) {
            QFile file(cover);
            return QDir().mkpath(QFileInfo(cover).path()) && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        const QByteArray earlier("an earlier cover file");
        if (earlierFile)
            QVERIFY(write(earlier));
        select({album});
        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        controller()->performSave();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QVERIFY(finished.last().first().toBool());
        const QByteArray saved = contents();
        // The two byte orders a TIFF file can begin with. The check also makes sure that the bytes
        // kept for the later comparisons are not the earlier file's.
        QVERIFY(saved.startsWith("II*") || saved.startsWith("MM"));
        QAction *undo = m_window->action(MainViewController::Action::Undo);
        // Undo may become available a little after the save's end.
        QTRY_VERIFY(undo->isEnabled());
        const QByteArray edited("edited by hand");
        if (changedSince)
            QVERIFY(write(edited));

        undo->trigger();
        // An undo reports its end by the same signal as a save, so the spy counts on: 1 for the
        // save, 2 for the undo, 3 for the redo.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 30000);
        const auto alerts = m_window->findChildren<QMessageBox *>();
        // Looks for a visible alert, as one that was closed may still be a child of the window.
        const auto alert = std::find_if(alerts.cbegin(), alerts.cend(), [](const QMessageBox *box) { return box->isVisible(); });
        if (changedSince) {
            // The file no longer holds what the save wrote. Taking it back would lose the later
            // change, so it stays and the alert gives its full path.
            QCOMPARE(contents(), edited);
            QVERIFY(alert != alerts.cend());
            QVERIFY2((*alert)->informativeText().contains(QStringLiteral("1 cover file changed since the save and was left as it is:\n") + cover),
                     qPrintable((*alert)->informativeText()));
            return;
        }
        QVERIFY(alert == alerts.cend());
        // Where nothing was there before, the file is gone; where one was, it is back with its own
        // bytes.
        QCOMPARE(QFile::exists(cover), earlierFile);
        if (earlierFile)
            QCOMPARE(contents(), earlier);

        m_window->action(MainViewController::Action::Redo)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 30000);
        // Redo brings back the same bytes the save had written, not merely a cover that looks
        // alike.
        QCOMPARE(contents(), saved);
    }

    // SIGTERM ends the window in order and asks nothing: a save running
    // writes the tracks on their way, sends no more, and its journal tells
    // the next start what it wrote.
    void terminationRequest_data()
    {
        QTest::addColumn<bool>("saving");
        QTest::newRow("during a save") << true;
        QTest::newRow("with unsaved pairings") << false;
    }

    // Raises a real SIGTERM, once while a save waits at the gate and once while pairings are
    // merely unsaved. The first row then opens two more windows to see what the next starts say.
    void terminationRequest()
    {
        QFETCH(bool, saving);
        // The test looks at the window after it has closed, so closing must not delete it.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(startLibrary());
        const std::shared_ptr<Album> album = lookUpHarbourLights();
        QVERIFY(album);
        const QHash<std::shared_ptr<Track>, QString> paths = pair(*album);
        QCOMPARE(paths.size(), 12);
        QHash<QString, QVariantMap> before;
        for (const QString &path : paths)
            before.insert(path, AudioFileTags::read(path));
        // As the program's main() has it.
        TerminationSignals termination;
        // Tied to the window as the receiver, so the connection ends with it.
        connect(&termination, &TerminationSignals::terminationRequested, m_window.get(), &MainWindow::terminate);
        if (saving) {
            select({album});
            m_gate->setOpen(false);
            controller()->performSave();
            QTRY_COMPARE(m_gate->waiting(), 1);
        }

        // The TerminationSignals object has to exist by now: by default SIGTERM would end the test
        // program itself.
        QCOMPARE(::raise(SIGTERM), 0);
        if (saving) {
            // The save stops sending; the window stays while the tracks on their way are written.
            auto *cancel = m_window->findChild<QPushButton *>(QStringLiteral("cancelButton"));
            // A disabled Cancel button is the sign that the save was asked to stop, just as after
            // a click on it.
            QTRY_VERIFY(cancel && !cancel->isEnabled());
            QVERIFY(m_window->isVisible());
            m_gate->setOpen(true);
        }
        // One second at most: with nobody to answer, the window may neither ask nor linger.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 1000);
        const auto shown = m_window->findChildren<QMessageBox *>();
        QVERIFY(std::none_of(shown.cbegin(), shown.cend(), [](const QMessageBox *box) { return box->isVisible(); }));
        // The current track and the next one, whose request was on its way; nothing after them.
        const QList<std::shared_ptr<Track>> written = saving ? album->tracks().mid(0, 2) : QList<std::shared_ptr<Track>>();
        // 2 with a save running, 0 without: unsaved pairings are dropped and not quickly saved.
        QCOMPARE(m_gate->passed(), int(written.size()));
        for (auto it = paths.cbegin(); it != paths.cend(); ++it)
            QCOMPARE(AudioFileTags::read(it.value()), written.contains(it.key()) ? storeTags(*it.key()) : before.value(it.value()));
        if (!saving)
            return;

        // The next start tells it, once, and offers to take it back.
        const QStringList told{QStringLiteral("The last save stopped as Sorrelby was asked to quit, after 2 of 12 tracks of “%1”; "
                                              "Undo Save takes them back.").arg(album->name()),
                               QString()};
        for (const QString &message : told) {
            // The old window goes before the new one is made, as when the program is started
            // again. What the new one knows comes from the journal.
            m_window.reset();
            m_window = std::make_unique<MainWindow>(windowServices(*m_preferences, *this));
            m_window->show();
            // Undo is offered at both starts: telling the message once does not use up the
            // journal.
            QTRY_VERIFY(m_window->action(MainViewController::Action::Undo)->isEnabled());
            QCOMPARE(m_window->statusBar()->currentMessage(), message);
        }
    }

    // Undo puts every property and cover back as it was, Redo as the save
    // left it, and the window's pairings follow; a track edited after the
    // save is left alone and named.
    // The window's save embeds the album's cover by the same rule as the
    // core's, journals the covers, and Undo puts the file's own back exactly.
    void embedsTheCoverAndUndoesIt()
    {
        m_preferences->setEmbedArtwork(true);
        m_preferences->setLargestEmbeddedArtworkSize(300);
        QVERIFY(startLibrary());
        const std::shared_ptr<Album> album = lookUpHarbourLights();
        QVERIFY(album);
        const QHash<std::shared_ptr<Track>, QString> paths = pair(*album);
        QCOMPARE(paths.size(), 12);
        select({album});
        // The pictures themselves, not just their number, as the last check compares them one by
        // one.
        QHash<QString, QList<AudioFileTags::Picture>> coversBefore;
        for (const QString &path : paths)
            coversBefore.insert(path, AudioFileTags::pictures(path).value());

        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        controller()->performSave();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(finished.last().first().toBool(), true);
        for (const QString &path : paths) {
            const QList<AudioFileTags::Picture> pictures = AudioFileTags::pictures(path).value();
            QCOMPARE(pictures.size(), 1);
            QCOMPARE(pictures.first().type, 3u);
            const QImage cover = QImage::fromData(pictures.first().data, "JPEG");
            QVERIFY(!cover.isNull());
            // Within the 300 × 300 set as the largest size, while the cover saved to a folder
            // measures 1500 × 1500: the embedded one must have been scaled down.
            QVERIFY(cover.width() <= 300 && cover.height() <= 300);
            // The demo's own covers are smaller than ours, so ours took their place.
            QVERIFY(cover.width() > 64);
        }

        QAction *undo = m_window->action(MainViewController::Action::Undo);
        QTRY_VERIFY(undo->isEnabled());
        undo->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 30000);
        for (const QString &path : paths)
            QCOMPARE(AudioFileTags::pictures(path), coversBefore.value(path));
    }

    void undoAndRedoASave()
    {
        m_preferences->setClearArtworks(true);
        m_preferences->setRemoveSavedItems(true);
        QVERIFY(startLibrary());
        const std::shared_ptr<Album> album = lookUpHarbourLights();
        QVERIFY(album);
        const QHash<std::shared_ptr<Track>, QString> paths = pair(*album);
        QCOMPARE(paths.size(), 12);
        select({album});
        QHash<QString, QVariantMap> tagsBefore;
        QHash<QString, QList<AudioFileTags::Picture>> coversBefore;
        for (const QString &path : paths) {
            tagsBefore.insert(path, AudioFileTags::read(path));
            coversBefore.insert(path, AudioFileTags::pictures(path).value());
            // Each file must have a cover to lose, or the checks that covers are deleted and put
            // back would prove nothing.
            QVERIFY(!coversBefore.value(path).isEmpty());
        }
        QAction *undo = m_window->action(MainViewController::Action::Undo);
        QAction *redo = m_window->action(MainViewController::Action::Redo);
        QVERIFY(!undo->isEnabled());

        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        controller()->performSave();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
            QCOMPARE(AudioFileTags::read(it.value()), storeTags(*it.key()));
            QCOMPARE(AudioFileTags::pictures(it.value()), QList<AudioFileTags::Picture>());
        }
        // Removed as saved.
        QVERIFY(controller()->albumCollection()->isEmpty());
        QTRY_VERIFY(undo->isEnabled());
        QCOMPARE(undo->text(), QStringLiteral("&Undo Save"));

        // Edited in the library after the save: Undo must not overwrite it.
        const std::shared_ptr<Track> editedTrack = album->tracks().at(4);
        // Kept by its path, as the save has taken the library tracks off the album's tracks, which
        // the next line confirms.
        const QString edited = paths.value(editedTrack);
        QCOMPARE(editedTrack->associatedTracks().size(), 0);
        // The track is no longer paired in the window, so the test reaches it as the application's
        // selection.
        QVERIFY(m_library->setSelection({edited}));
        const auto editedLibraryTrack = MediaLibrary::sharedApplication()->selection().value(0);
        QVERIFY(editedLibraryTrack);
        // Changes one property the save had cleared. From here on the file differs from what the
        // journal says the save left, which is how Undo can tell that it was edited.
        QCOMPARE(editedLibraryTrack->setValue(QStringLiteral("comment"), QStringLiteral("Edited later")), LibraryTrack::WriteResult::Written);
        QVariantMap editedTags = AudioFileTags::read(edited);

        QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        undo->trigger();
        // Undo runs to its end: its sheet offers no Cancel that would stop nothing.
        const auto sheets = m_window->findChildren<QDialog *>(QStringLiteral("progressSheet"));
        // Looked at right after the trigger, while the undo's sheet is up. The save's own sheet
        // may still be among the children, so the test asks for a visible one.
        QVERIFY(std::any_of(sheets.cbegin(), sheets.cend(), [](QDialog *sheet) {
            return sheet->isVisible() && !sheet->findChild<QPushButton *>(QStringLiteral("cancelButton"));
        }));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 30000);
        // One track left alone makes the undo report that not everything was done.
        QCOMPARE(finished.last().first().toBool(), false);
        // The edited track was left alone: eleven were written back.
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Took back the save of 11 tracks of “Harbour Lights”."));
        for (const QString &path : paths) {
            if (path == edited)
                continue;
            QCOMPARE(AudioFileTags::read(path), tagsBefore.value(path));
            QCOMPARE(AudioFileTags::pictures(path), coversBefore.value(path));
        }
        QCOMPARE(AudioFileTags::read(edited), editedTags);
        // The edited file gets no part of the undo: its comment stays, and so does the state of
        // its covers, deleted by the save.
        QCOMPARE(AudioFileTags::pictures(edited), QList<AudioFileTags::Picture>());
        QMessageBox *alert = m_window->findChild<QMessageBox *>();
        QVERIFY(alert);
        QVERIFY2(alert->informativeText().contains(QFileInfo(edited).fileName()), qPrintable(alert->informativeText()));
        alert->close();
        // The album and its pairings are back, unsaved again.
        QCOMPARE(controller()->albumCollection()->albums(), QList{album});
        for (const auto &track : album->tracks())
            QCOMPARE(track->associatedTracks().size(), 1);
        // Once the library state has read back what Undo wrote.
        QTRY_VERIFY(controller()->hasUnsavedPairings());
        QCOMPARE(redo->text(), QStringLiteral("Re&do Save"));
        QVERIFY(redo->isEnabled());

        QCOMPARE(redo->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        redo->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 30000);
        // Redo goes over the tracks the undo took back, 12 − 1 = 11, and passes by the edited one
        // again.
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Saved 11 tracks of “Harbour Lights” again."));
        for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
            if (it.value() == edited)
                continue;
            QCOMPARE(AudioFileTags::read(it.value()), storeTags(*it.key()));
            QCOMPARE(AudioFileTags::pictures(it.value()), QList<AudioFileTags::Picture>());
        }
        QCOMPARE(AudioFileTags::read(edited), editedTags);
        QVERIFY(controller()->albumCollection()->isEmpty());

        // A new start offers to undo the last save, from its journal alone.
        QHash<QString, QVariantMap> tagsRedone;
        // Includes the edited file, so the check after Cancel can ask for every file to be
        // unchanged.
        for (const QString &path : paths)
            tagsRedone.insert(path, AudioFileTags::read(path));
        // Deletes the window with its undo history first. Whatever the new window can undo has
        // come from the journal.
        m_window.reset();
        m_window = std::make_unique<MainWindow>(windowServices(*m_preferences, *this));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QAction *undoAfterRestart = m_window->action(MainViewController::Action::Undo);
        QTRY_VERIFY(undoAfterRestart->isEnabled());
        QCOMPARE(undoAfterRestart->text(), QStringLiteral("&Undo Save"));

        // It says which save it would take back before it writes anything; Cancel writes nothing.
        QSignalSpy afterRestart(controller(), &MainViewController::saveFinished);
        // Cancel comes first and must leave everything as it is, so that the second round can ask
        // the same question and go through with it.
        for (const QString &answer : {QStringLiteral("Cancel"), QStringLiteral("Undo Save")}) {
            undoAfterRestart->trigger();
            QPointer<QMessageBox> question = m_window->findChild<QMessageBox *>(QStringLiteral("undoEarlierSaveQuestion"));
            QVERIFY(question && question->isVisible());
            QVERIFY(!controller()->isSaving());
            // The question counts the 12 tracks of the save, while the undo later takes back 11:
            // the edited file is found only when it is compared.
            QVERIFY2(question->text().startsWith(QStringLiteral("Undo the save of 12 tracks of “Harbour Lights” made on ")),
                     qPrintable(question->text()));
            // Opened by the test to learn the time the save was made, which the question has to
            // name.
            const std::unique_ptr<SaveJournal> journal = SaveJournal::openLatest(SaveJournal::folder());
            QVERIFY(journal);
            const QDateTime made = journal->created().toLocalTime();
            // Within 600 seconds of now, which tells this save's journal from an old one and
            // allows for a slow run.
            QVERIFY(std::abs(made.secsTo(QDateTime::currentDateTime())) < 600);
            // The time is shown as local time in the locale's long form.
            QVERIFY2(question->text().endsWith(QLocale().toString(made, QLocale::LongFormat) + u'?'), qPrintable(question->text()));
            // Return must not write to the files, so the button that does nothing is the default.
            QCOMPARE(question->defaultButton()->text(), QStringLiteral("Cancel"));
            for (QAbstractButton *button : question->buttons()) {
                if (button->text() == answer)
                    button->click();
            }
            QTRY_VERIFY(!question);
            QCoreApplication::processEvents();
            if (answer == QStringLiteral("Cancel")) {
                QVERIFY(!controller()->isSaving());
                QCOMPARE(afterRestart.size(), 0);
                QVERIFY(undoAfterRestart->isEnabled());
                for (const QString &path : paths)
                    QCOMPARE(AudioFileTags::read(path), tagsRedone.value(path));
            }
        }
        // One end in all: the cancelled round sent none.
        QTRY_COMPARE_WITH_TIMEOUT(afterRestart.size(), 1, 30000);
        for (const QString &path : paths) {
            if (path != edited)
                QCOMPARE(AudioFileTags::read(path), tagsBefore.value(path));
        }
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Took back the save of 11 tracks of “Harbour Lights”."));
    }

    // Shows the pane for one paired track, compares every row with the file and the store, then
    // saves and finds in the file what the pane had said. Genre is set to be ignored, so the three
    // markings “written”, “cleared” and “left alone” can be told apart.
    void changesPaneShowsWhatASaveWrites()
    {
        TagSavingBehaviorMap behaviors = m_preferences->tagSavingBehaviors();
        behaviors.insert(TrackTag::Genre, TagSavingBehavior::Ignore);
        m_preferences->setTagSavingBehaviors(behaviors);
        m_preferences->setClearArtworks(true);
        QVERIFY(startLibrary());
        const std::shared_ptr<Album> album = lookUpHarbourLights();
        QVERIFY(album);
        const QHash<std::shared_ptr<Track>, QString> paths = pair(*album);
        QCOMPARE(paths.size(), 12);
        const std::shared_ptr<Track> third = album->tracks().at(2);
        const QString file = paths.value(third);
        const QVariantMap before = AudioFileTags::read(file);
        const int coversBefore = AudioFileTags::pictureCount(file);
        QVERIFY(coversBefore > 0);
        outline()->expandItem(album);
        select({third});

        // Hidden at first; the View menu shows it and the settings file remembers.
        QDockWidget *dock = m_window->changesDock();
        QVERIFY(!dock->isVisible());
        QAction *toggle = dock->toggleViewAction();
        QVERIFY(m_window->menuBar()->actions().size() >= 3);
        QVERIFY(findMenuAction(toggle));
        toggle->trigger();
        QVERIFY(dock->isVisible());
        QVERIFY(m_preferences->showsChangesPane());
        // A second store reads the settings file anew, which shows that the change has reached the
        // disk and not just the Preferences in memory.
        QVERIFY(DefaultsStore(m_defaults->filePath()).boolForKey(Preferences::Keys::ShowsChangesPane));

        QTreeWidget *table = m_window->changesPane()->table();
        // The file's name once the library state has read it.
        QTRY_VERIFY(table->topLevelItemCount() == 1
                    && table->topLevelItem(0)->text(ChangesPane::TagColumn).contains(QFileInfo(file).fileName()));
        QTreeWidgetItem *group = table->topLevelItem(0);
        QVERIFY(group->text(ChangesPane::TagColumn).contains(third->name()));
        QVERIFY(group->text(ChangesPane::TagColumn).contains(QFileInfo(file).fileName()));
        // One row for each tag and one more, at index TrackTags::Count, for the covers.
        QCOMPARE(group->childCount(), TrackTags::Count + 1);

        const QVariantMap after = storeTags(*third);
        // The pane leaves a number of 0 blank, as it stands for no value, so 0 and an empty text
        // compare as equal here.
        const auto shownValue = [](const QVariant &value) { return value.toString() == QStringLiteral("0") ? QString() : value.toString(); };
        const QPalette palette = m_window->changesPane()->palette();
        for (TrackTag tag : TrackTags::allTags()) {
            // The rows follow the numbers of the TrackTag values. A pane sorted in another way
            // would fail at the name of the tag.
            const QTreeWidgetItem *row = group->child(int(tag));
            const QString name = TrackTags::rawValue(tag);
            QCOMPARE(row->text(ChangesPane::TagColumn), TrackTags::localizedName(tag));
            QCOMPARE(row->text(ChangesPane::NowColumn), shownValue(before.value(name)));
            const bool ignored = tag == TrackTag::Genre;
            // An ignored tag keeps the file's value, so its “after” is what it is now. The others
            // take the store's value, which is empty for the tags saving clears.
            const QString expectedAfter = ignored ? shownValue(before.value(name)) : shownValue(after.value(name));
            QCOMPARE(row->text(ChangesPane::AfterColumn), expectedAfter);
            const QString marking = ignored ? QStringLiteral("left alone")
                : TrackTags::isSaveSupported(tag) ? QStringLiteral("written") : QStringLiteral("cleared");
            QCOMPARE(row->text(ChangesPane::SavingColumn), marking);
            // Judged by the values as shown and not by the marking: a tag may be written and still
            // not change, and then it is neither bold nor in the normal text colour.
            const bool changed = expectedAfter != shownValue(before.value(name));
            QCOMPARE(row->font(ChangesPane::AfterColumn).bold(), changed);
            QCOMPARE(row->foreground(ChangesPane::AfterColumn).color(),
                     palette.color(QPalette::Active, changed ? QPalette::Text : QPalette::PlaceholderText));
        }
        // The careless rip differs from the store in name, numbers and the tags saving clears.
        QVERIFY(group->child(int(TrackTag::Name))->font(ChangesPane::AfterColumn).bold());
        QVERIFY(group->child(int(TrackTag::Composer))->font(ChangesPane::AfterColumn).bold());
        const QTreeWidgetItem *covers = group->child(TrackTags::Count);
        QCOMPARE(covers->text(ChangesPane::TagColumn), QStringLiteral("Covers"));
        // The covers are read later than the tags, so the text is waited for. The row is fetched
        // from the table at each try, as the pane may have built its rows anew in the meantime.
        QTRY_COMPARE(table->topLevelItem(0)->child(TrackTags::Count)->text(ChangesPane::NowColumn),
                     coversText(AudioFileTags::pictures(file).value()));
        // Fetched again for the same reason: the pointer from before the wait may no longer be
        // valid.
        covers = table->topLevelItem(0)->child(TrackTags::Count);
        QCOMPARE(covers->text(ChangesPane::AfterColumn), QStringLiteral("none"));
        QCOMPARE(covers->text(ChangesPane::SavingColumn), QStringLiteral("deleted"));

        // What the pane showed is what the save wrote; afterwards nothing is left to change.
        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        controller()->performSave();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        // The store's values with the one exception of the genre, which was set to be ignored.
        QVariantMap expected = after;
        expected.insert(QStringLiteral("genre"), before.value(QStringLiteral("genre")));
        QCOMPARE(AudioFileTags::read(file), expected);
        QCOMPARE(AudioFileTags::pictureCount(file), 0);
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("1 track saved."));
        // The pane follows the save: with the file as the store has it, no row has a change left
        // to mark.
        QTRY_VERIFY(table->topLevelItemCount() == 1 && !anyBold(table->topLevelItem(0)));

        // The next window opens with the pane shown.
        m_window = std::make_unique<MainWindow>(windowServices(*m_preferences, *this));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(m_window->changesDock()->isVisible());
        // A new window has nothing selected, so the open pane has nothing to show.
        QCOMPARE(m_window->changesPane()->table()->topLevelItemCount(), 0);
    }

    // What the pane says Save does to the covers is what the files hold
    // afterwards, under every combination of the two settings; it follows the
    // selection the moment it opens, and no value of it is cut off.
    void changesPaneForetellsTheCovers_data()
    {
        QTest::addColumn<bool>("embedArtwork");
        QTest::addColumn<bool>("clearArtworks");
        // The side in pixels of the one cover in each file before the save. 64 is the demo's own;
        // 500 is larger than the album's cover at 300, so embedding alone leaves it in place.
        QTest::addColumn<int>("fileCoverSize");
        QTest::addColumn<QString>("saving");
        // The demo's files hold one 64 × 64 front cover each; the largest embedded size is 300.
        QTest::newRow("neither") << false << false << 64 << QStringLiteral("left alone");
        QTest::newRow("embed") << true << false << 64 << QStringLiteral("1 cover replaced by the album's cover (300 × 300)");
        QTest::newRow("embed, the file's cover larger") << true << false << 500
                                                        << QStringLiteral("left alone: the file's cover is at least as large as the album's (300 × 300)");
        QTest::newRow("clear") << false << true << 64 << QStringLiteral("deleted");
        QTest::newRow("embed and clear") << true << true << 64 << QStringLiteral("1 cover replaced by the album's cover (300 × 300)");
        QTest::newRow("embed and clear, the file's cover larger") << true << true << 500
                                                                  << QStringLiteral("1 cover replaced by the album's cover (300 × 300)");
    }

    // Notes what the pane says about each file's covers, saves, and reads the files to see whether
    // it came true. The pane and the save must therefore follow one rule for when a cover is
    // replaced.
    void changesPaneForetellsTheCovers()
    {
        QFETCH(bool, embedArtwork);
        QFETCH(bool, clearArtworks);
        QFETCH(int, fileCoverSize);
        QFETCH(QString, saving);
        m_preferences->setEmbedArtwork(embedArtwork);
        m_preferences->setClearArtworks(clearArtworks);
        m_preferences->setLargestEmbeddedArtworkSize(300);
        QVERIFY(startLibrary());
        const std::shared_ptr<Album> album = lookUpHarbourLights();
        QVERIFY(album);
        const QHash<std::shared_ptr<Track>, QString> paths = pair(*album);
        QCOMPARE(paths.size(), 12);
        // Puts a 500 × 500 JPEG into every file through the library, before the pane is opened and
        // the save begins.
        if (fileCoverSize != 64) {
            QImage large(fileCoverSize, fileCoverSize, QImage::Format_RGB32);
            large.fill(Qt::darkCyan);
            QByteArray data;
            QBuffer buffer(&data);
            QVERIFY(buffer.open(QIODevice::WriteOnly) && large.save(&buffer, "JPEG"));
            for (const auto &track : album->tracks()) {
                QCOMPARE(track->associatedTracks().first()->setArtworks({{QStringLiteral("image/jpeg"), QString(), 3, data}}),
                         LibraryTrack::WriteResult::Written);
            }
        }
        select({album});
        QHash<QString, QList<AudioFileTags::Picture>> coversBefore;
        for (const QString &path : paths) {
            coversBefore.insert(path, AudioFileTags::pictures(path).value());
            QCOMPARE(coversBefore.value(path).size(), 1);
        }
        // The groups name their files as the library state knows them.
        QTRY_VERIFY(std::all_of(album->tracks().cbegin(), album->tracks().cend(), [](const auto &track) {
            return track->associatedTracks().first()->knownValues().has_value();
        }));

        // Opened with its shortcut while the album is selected: every paired file at once.
        QVERIFY(!m_window->changesDock()->isVisible());
        QTest::keyClick(m_window.get(), Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(m_window->changesDock()->isVisible());
        QTreeWidget *table = m_window->changesPane()->table();
        // The groups are there as soon as the pane opens, without a new selection.
        QCOMPARE(table->topLevelItemCount(), 12);
        const auto coversRow = [table](int group) { return table->topLevelItem(group)->child(TrackTags::Count); };
        if (embedArtwork || clearArtworks) {
            // The result depends on the files' covers, which are read later. Until then the pane
            // says so and does not guess. With both settings off it has no need to read them.
            QCOMPARE(coversRow(0)->text(ChangesPane::AfterColumn), QStringLiteral("not known yet"));
            // Waits for the last of the twelve groups, counted from 0.
            QTRY_VERIFY(coversRow(11)->text(ChangesPane::AfterColumn) != QStringLiteral("not known yet"));
        }
        // Three texts for each file, in the order now, after and saving; the checks below use
        // their places 0, 1 and 2.
        QHash<QString, QStringList> foretold;
        for (int group = 0; group < table->topLevelItemCount(); ++group) {
            const QTreeWidgetItem *covers = coversRow(group);
            QCOMPARE(covers->text(ChangesPane::TagColumn), QStringLiteral("Covers"));
            const QString path = pathOfGroup(table->topLevelItem(group), paths);
            QVERIFY2(!path.isEmpty(), qPrintable(table->topLevelItem(group)->text(ChangesPane::TagColumn)));
            foretold.insert(path, {covers->text(ChangesPane::NowColumn), covers->text(ChangesPane::AfterColumn),
                                   covers->text(ChangesPane::SavingColumn)});
        }
        // Twelve different paths: had two groups been matched to the same file, the hash would
        // hold fewer.
        QCOMPARE(foretold.size(), 12);
        assertNothingCut(table);
        // A failing check inside a helper returns from the helper alone, so the test has to ask
        // and stop by itself.
        if (QTest::currentTestFailed())
            return;

        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        controller()->performSave();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QVERIFY(finished.last().first().toBool());
        for (auto it = foretold.cbegin(); it != foretold.cend(); ++it) {
            const QList<AudioFileTags::Picture> after = AudioFileTags::pictures(it.key()).value();
            const QStringList &said = it.value();
            QCOMPARE(said.at(2), saving);
            if (!embedArtwork && !clearArtworks) {
                // Not even read: the covers stay as they were.
                QCOMPARE(said.mid(0, 2), (QStringList{QString(), QString()}));
                QCOMPARE(after, coversBefore.value(it.key()));
                continue;
            }
            // The pane's words are rebuilt from the pictures read from the file, before the save
            // for “now” and after it for “after”.
            QCOMPARE(said.at(0), coversText(coversBefore.value(it.key())));
            QCOMPARE(said.at(1), coversText(after));
            if (saving.startsWith(QStringLiteral("left alone")))
                QCOMPARE(after, coversBefore.value(it.key()));
            // The opening bracket matters: it picks the texts that say a cover is replaced. The
            // one for a larger cover also names the album's size, but as “the album's (300 ×
            // 300)”.
            if (saving.contains(QStringLiteral("album's cover ("))) {
                QCOMPARE(after.size(), 1);
                QVERIFY(!QImage::fromData(after.first().data, "JPEG").isNull());
                QCOMPARE(after.first().type, 3u);
            }
        }
    }

    void severalIntoOneAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Cancel") << QStringLiteral("Cancel");
        QTest::newRow("Save Anyway") << QStringLiteral("Save Anyway");
    }

    // Pairs three files with one store track, so a save would give them all the same title and
    // number. The save must stop and ask, and write only after a clear yes.
    void severalIntoOneAsksFirst()
    {
        QFETCH(QString, answer);
        QVERIFY(startLibrary());
        const std::shared_ptr<Album> album = lookUpHarbourLights();
        QVERIFY(album);
        const QHash<std::shared_ptr<Track>, QString> paths = pair(*album);
        QCOMPARE(paths.size(), 12);
        // Three files dropped on the sixth song instead of the album.
        const std::shared_ptr<Track> sixth = album->tracks().at(5);
        QList<std::shared_ptr<LibraryTrack>> three;
        QStringList files;
        // The files of the first, second and sixth tracks: two that do not belong to the sixth
        // song and the one that does.
        for (int i : {0, 1, 5}) {
            three.append(album->tracks().at(i)->associatedTracks().first());
            files.append(paths.value(album->tracks().at(i)));
        }
        // Every pairing is removed first, so these three files are the only ones the save can
        // touch.
        for (const auto &track : album->tracks())
            track->setAssociatedTracks({});
        sixth->setAssociatedTracks(three);
        // The pairings were changed on the tracks themselves, so the controller has to be told to
        // show them.
        controller()->reloadData();
        // The question names the files as the library state knows them.
        QTRY_VERIFY(std::all_of(three.cbegin(), three.cend(), [](const auto &track) { return track->knownValues().has_value(); }));
        QHash<QString, QVariantMap> before;
        for (const QString &file : std::as_const(files))
            before.insert(file, AudioFileTags::read(file));
        select({album});

        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        controller()->performSave();
        // performSave() returns with the question up and no save running.
        QVERIFY(!controller()->isSaving());
        QPointer<QMessageBox> question = m_window->findChild<QMessageBox *>(QStringLiteral("severalIntoOneQuestion"));
        QVERIFY(question && question->isVisible());
        // Track 6 is the one at index 5.
        QCOMPARE(question->text(), QStringLiteral("3 files will all be titled “%1”, track 6.").arg(sixth->name()));
        // The question gives each file by its place below the music folder: the path relative to
        // the test's folder begins with “music”, and section() drops that first part.
        for (const QString &file : std::as_const(files))
            QVERIFY2(question->detailedText().contains(QDir(m_testFolder).relativeFilePath(file).section(u'/', 1)),
                     qPrintable(question->detailedText()));
        // Only the first two, as QMessageBox adds a button of its own for the detailed text.
        QCOMPARE(buttonTitles(question).mid(0, 2), (QStringList{QStringLiteral("Save Anyway"), QStringLiteral("Cancel")}));
        QCOMPARE(question->defaultButton()->text(), QStringLiteral("Cancel"));
        for (QAbstractButton *button : question->buttons()) {
            if (button->text() == answer)
                button->click();
        }
        QTRY_VERIFY(!question);
        if (answer == QStringLiteral("Cancel")) {
            QCoreApplication::processEvents();
            QVERIFY(!controller()->isSaving());
            QCOMPARE(finished.size(), 0);
            for (const QString &file : std::as_const(files))
                QCOMPARE(AudioFileTags::read(file), before.value(file));
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QVERIFY(finished.first().first().toBool());
        // “Save Anyway” does as it says: all three files end up with the sixth track's values.
        for (const QString &file : std::as_const(files))
            QCOMPARE(AudioFileTags::read(file), storeTags(*sixth));
    }

    void failedWritesAreNamed_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("read-only file") << QStringLiteral("read-only file");
        QTest::newRow("application quit mid-save") << QStringLiteral("quit");
        QTest::newRow("application quit while writing") << QStringLiteral("quit while writing");
        QTest::newRow("application never started") << QStringLiteral("never started");
    }

    // Makes writes fail in four ways and checks that report, alert, status bar, window and files
    // all tell the same story. How many tracks get through before the application dies depends on
    // timing, so those rows take the number from the report and hold it against the files.
    void failedWritesAreNamed()
    {
        QFETCH(QString, failure);
        const bool quits = failure.startsWith(QStringLiteral("quit"));
        // Saved tracks lose their pairing, so what is still paired at the end must be exactly what
        // failed.
        m_preferences->setRemoveSavedItems(true);
        const std::shared_ptr<Album> album = lookUpHarbourLights();
        QVERIFY(album);
        QHash<std::shared_ptr<Track>, QString> paths;
        if (failure == QStringLiteral("never started")) {
            // Tracks the window was given while the application ran once; it is gone now.
            for (int i = 0; i < 3; ++i)
                album->tracks().at(i)->setAssociatedTracks({MediaLibrary::sharedApplication()->track(700 + i)});
            controller()->reloadData();
        } else {
            QVERIFY(startLibrary());
            paths = pair(*album);
            QCOMPARE(paths.size(), 12);
        }
        QHash<QString, QVariantMap> before;
        for (const QString &path : std::as_const(paths))
            before.insert(path, AudioFileTags::read(path));
        // From a library track's id to its store track and file. Built before the save, as the
        // pairings it is read from are gone for every track that gets saved.
        QHash<quint64, std::pair<std::shared_ptr<Track>, QString>> fileOfTrack;
        for (auto it = paths.cbegin(); it != paths.cend(); ++it)
            fileOfTrack.insert(it.key()->associatedTracks().first()->persistentId(), {it.key(), it.value()});
        // Empty in the row without an application, where there are no paths; the end of the test
        // asks for that before it touches the file.
        const QString readOnly = paths.value(album->tracks().at(3));
        if (failure == QStringLiteral("read-only file"))
            QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        select({album});

        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        if (quits)
            m_gate->setOpen(false);
        controller()->performSave();
        if (quits) {
            // Two tracks through, then the application is gone; while writing, it had the third
            // track's request (sent before the second's answer is awaited) and did not answer.
            if (failure == QStringLiteral("quit while writing")) {
                // With the first answer at the gate, the application is frozen while requests are
                // on their way to it.
                QTRY_COMPARE(m_gate->waiting(), 1);
                m_library->setFrozen(true);
            }
            // Two allowances at once; the second is kept until the next answer comes to the gate.
            m_gate->allowOne();
            m_gate->allowOne();
            // A frozen application's answers come only as the bus gives up waiting for them.
            QTRY_COMPARE_WITH_TIMEOUT(m_gate->passed(), 2, 60000);
            // Killed before the gate opens, so every answer after the second is asked for when the
            // application is gone.
            m_library->kill();
            m_gate->setOpen(true);
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(finished.first().first().toBool(), false);

        // Every file that was not written is as it was.
        for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
            const QVariantMap now = AudioFileTags::read(it.value());
            // A file holds either all of the store's values or all of its own. Anything in between
            // fails here.
            if (now != storeTags(*it.key()))
                QCOMPARE(now, before.value(it.value()));
        }
        const QList<LibraryWriteResult> &results = controller()->lastSaveResults();
        const std::optional<SaveReport> &report = controller()->lastSaveReport();
        QVERIFY(report);
        const qsizetype planned = failure == QStringLiteral("never started") ? 3 : 12;
        QCOMPARE(report->planned(), planned);
        // The two let through, and up to two more whose requests were already on their way.
        const qsizetype saved = failure == QStringLiteral("read-only file") ? 11 : quits ? report->savedCount() : 0;
        // Frozen as its first answers may still have been on their way: fewer may have been saved.
        if (quits)
            QVERIFY2(saved <= 4 && (saved >= 2 || failure == QStringLiteral("quit while writing")), qPrintable(QString::number(saved)));
        QCOMPARE(report->savedCount(), saved);
        QCOMPARE(report->failedCount(), planned - saved);
        // The list of single results and the summary are separate, so both are counted.
        QCOMPARE(qsizetype(std::count_if(results.cbegin(), results.cend(), [](const LibraryWriteResult &r) { return r.isWritten(); })), saved);
        for (const LibraryWriteResult &result : results) {
            if (result.isWritten()) {
                const auto &[track, file] = fileOfTrack.value(result.persistentId);
                QCOMPARE(AudioFileTags::read(file), storeTags(*track));
            }
        }
        if (failure != QStringLiteral("never started")) {
            // Nothing is reported as saved that was not. A file written just as the
            // application was killed may be in the file without its answer: reported as failed.
            const qsizetype changed = std::count_if(paths.cbegin(), paths.cend(), [&](const QString &path) { return AudioFileTags::read(path) != before.value(path); });
            // One more changed file than reported is allowed, for a write that was done when the
            // application died before it could answer. One fewer is not: that would be a save
            // claimed and not made.
            QVERIFY2(changed >= saved && changed <= saved + 1, qPrintable(QStringLiteral("%1 %2").arg(changed).arg(saved)));
        }

        auto *alert = m_window->findChild<QMessageBox *>(QStringLiteral("saveFailureAlert"));
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(alert->icon(), QMessageBox::Warning);
        // Empty for the read-only file, as that branch spells out its own texts.
        const QString reason = failure == QStringLiteral("read-only file") ? QString()
            : QStringLiteral("The media application is not running or quit before it answered.");
        if (failure == QStringLiteral("read-only file")) {
            QCOMPARE(alert->text(), QStringLiteral("1 track could not be saved."));
            QVERIFY(alert->informativeText().contains(QStringLiteral("The other 11 tracks were saved.")));
            // The reason in the program's words; the application's own text only beneath, in the details.
            QVERIFY2(alert->informativeText().startsWith(QStringLiteral("The media application could not write the file.\n")),
                     qPrintable(alert->informativeText()));
            QVERIFY(!alert->informativeText().contains(QStringLiteral("read-only")));
            // The file by its place in the library, every tag named, and the library's reason.
            const QStringList lines = alert->detailedText().split(u'\n');
            // The first line names the file, its tags and the reason; the second, indented, quotes
            // the application.
            QCOMPARE(lines.size(), 2);
            const QString &line = lines.first();
            QVERIFY2(line.startsWith(QFileInfo(readOnly).dir().dirName() + u'/' + QFileInfo(readOnly).fileName() + QStringLiteral(": ")) || line.contains(QFileInfo(readOnly).fileName()), qPrintable(line));
            for (TrackTag tag : TrackTags::allTags())
                QVERIFY2(line.contains(TrackTags::localizedName(tag)), qPrintable(line));
            QVERIFY2(line.endsWith(QStringLiteral(" — The media application could not write the file.")), qPrintable(line));
            QCOMPARE(lines.at(1), QStringLiteral("    The media application said: \"%1\" is read-only.").arg(QFileInfo(readOnly).absoluteFilePath()));
            QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("11 of 12 tracks saved; 1 failed."));
        } else if (quits) {
            // Killed before its first answer, the application saved none.
            QCOMPARE(alert->text(), saved == 0 ? QStringLiteral("None of the 12 tracks could be saved.")
                                               : QStringLiteral("%1 tracks could not be saved.").arg(12 - saved));
            // One line for each failed track and none for a saved one. With 2 saved there are 10.
            const QStringList lines = alert->detailedText().split(u'\n');
            QCOMPARE(lines.size(), 12 - saved);
            // Each unsaved file by name, with the reason: a track whose request the application had
            // when it was killed may or may not have been written; one it never had was not.
            const QString inFlight = QStringLiteral("The media application quit before it answered; the file may or may not have been written.");
            qsizetype mayHaveBeen = 0;
            // Relies on the tracks being saved in the album's order: the first ones are those
            // saved, so the track at index i has line i − saved. With 2 saved, the third track is
            // on the first line.
            for (qsizetype i = saved; i < 12; ++i) {
                const QString &line = lines.at(i - saved);
                const QString path = paths.value(album->tracks().at(i));
                QVERIFY2(line.startsWith(QDir(m_testFolder).relativeFilePath(path).section(u'/', 1)), qPrintable(line));
                QVERIFY2(line.endsWith(reason) || line.endsWith(inFlight), qPrintable(line));
                // For a request the application had received, the file may have changed, so its
                // content is not checked. For all others it must be as before.
                if (line.endsWith(inFlight))
                    ++mayHaveBeen;
                else
                    QVERIFY2(AudioFileTags::read(path) == before.value(path), qPrintable(line));
            }
            // The application was frozen with requests in hand, so the first unsaved track must be
            // one of the uncertain ones.
            if (failure == QStringLiteral("quit while writing"))
                QVERIFY2(lines.first().endsWith(inFlight), qPrintable(lines.first()));
            QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("%1 of 12 tracks saved; %2 failed.").arg(saved).arg(12 - saved));

        } else {
            QCOMPARE(alert->text(), QStringLiteral("None of the 3 tracks could be saved."));
            // Without an application there is no file name to give, so the tracks are named by
            // their numbers.
            QCOMPARE(alert->detailedText(), QStringLiteral("library track 700: %1\nlibrary track 701: %1\nlibrary track 702: %1").arg(reason));
            QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("0 of 3 tracks saved; 3 failed."));
        }
        // Only what was really saved leaves the window: the album stays with its unsaved tracks.
        QVERIFY(controller()->albumCollection()->albums().contains(album));
        qsizetype stillPaired = 0;
        for (const auto &track : album->tracks())
            stillPaired += track->associatedTracks().size();
        // For the read-only file that is 12 − 11 = 1, the fourth track, as the next check
        // confirms.
        QCOMPARE(stillPaired, planned - saved);
        if (failure == QStringLiteral("read-only file"))
            QCOMPARE(album->tracks().at(3)->associatedTracks().size(), 1);
        QVERIFY(controller()->hasUnsavedPairings());
        // Owner writing is given back, so the file can be changed and removed with the test's
        // folder.
        if (!readOnly.isEmpty())
            QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner);
        if (quits) {
            // Undo takes back every file the save reached, the one it may or may not have written too.
            alert->close();
            // The same music folder as before, so the application started again knows the same
            // files, and the journal's tracks can be found in it.
            QVERIFY(m_library->start(QDir(m_testFolder).filePath(QStringLiteral("music"))));
            QTRY_VERIFY_WITH_TIMEOUT(MediaLibrary::sharedApplication()->state().isRunning(), 10000);
            QAction *undo = m_window->action(MainViewController::Action::Undo);
            QTRY_VERIFY(undo->isEnabled());
            undo->trigger();
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 30000);
            // Asks for every file and not just those reported as saved, so an uncertain write must
            // have been taken back too.
            for (auto it = paths.cbegin(); it != paths.cend(); ++it)
                QCOMPARE(AudioFileTags::read(it.value()), before.value(it.value()));
        }
    }

    // In German the alert gives the program's own words; the media
    // application's English text comes only beneath, as its detail.
    void readOnlyFileInGerman()
    {
        QTranslator german;
        QVERIFY(german.load(QStringLiteral(":/i18n/sorrelby_de.qm")));
        QCoreApplication::removeTranslator(&m_english);
        QCoreApplication::installTranslator(&german);
        // Puts the English texts back however the test ends, also when a check returns early; the
        // tests after this one compare English messages.
        const auto english = qScopeGuard([this, &german] {
            QCoreApplication::removeTranslator(&german);
            QCoreApplication::installTranslator(&m_english);
        });
        QVERIFY(startLibrary());
        const std::shared_ptr<Album> album = lookUpHarbourLights();
        QVERIFY(album);
        const QHash<std::shared_ptr<Track>, QString> paths = pair(*album);
        QCOMPARE(paths.size(), 12);
        const QString readOnly = paths.value(album->tracks().at(3));
        QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // Gives the file its write permission back at the end of the test, a failed one included.
        const auto writable = qScopeGuard([&readOnly] { QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner); });
        select({album});
        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        controller()->performSave();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);

        auto *alert = m_window->findChild<QMessageBox *>(QStringLiteral("saveFailureAlert"));
        QVERIFY(alert && alert->isVisible());
        QVERIFY2(alert->informativeText().startsWith(QStringLiteral("Die Mediathek konnte die Datei nicht schreiben.\n")),
                 qPrintable(alert->informativeText()));
        // The application's English words may stand in the details alone.
        QVERIFY(!alert->informativeText().contains(QStringLiteral("read-only")));
        const QStringList lines = alert->detailedText().split(u'\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.first().endsWith(QStringLiteral(" – Die Mediathek konnte die Datei nicht schreiben.")), qPrintable(lines.first()));
        // The frame of the sentence is translated, the quoted part is passed on as the application
        // sent it.
        QCOMPARE(lines.at(1), QStringLiteral("    Die Mediathek meldet: \"%1\" is read-only.").arg(QFileInfo(readOnly).absoluteFilePath()));
    }

    // Saves the covers of three albums that share one name, and with it one file name. The first
    // takes the file and the other two must be refused and named, each with the album that was
    // there first.
    void coverFiles()
    {
        const QList<std::shared_ptr<SearchResult>> results = searchResults(QStringLiteral("Greatest Hits"), 3);
        QCOMPARE(results.size(), 3);
        for (const auto &result : results)
            QCOMPARE(result->name(), QStringLiteral("Greatest Hits"));
        select({results.at(0), results.at(1), results.at(2)});
        QList<QUrl> opened;
        // Keeps the desktop out of the test and counts how often a folder would have been opened.
        controller()->setUrlOpener([&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        QSignalSpy finished(controller(), &MainViewController::saveFinished);
        controller()->saveArtworks();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(finished.first().first().toBool(), false);

        // One file, lossless and compressed: far below the 6.75 MB of its raw pixels.
        const QString cover = coverPath(QStringLiteral("Greatest Hits"));
        QCOMPARE(QDir(coverFolder()).entryList(QDir::Files), QStringList{QFileInfo(cover).fileName()});
        QImageReader reader(cover);
        QCOMPARE(reader.size(), QSize(1500, 1500));
        // 1500 × 1500 × 3 bytes are 6,750,000 raw; a quarter of that, 1,687,500, is the limit
        // here.
        QVERIFY2(QFileInfo(cover).size() < 1500 * 1500 * 3 / 4, qPrintable(QString::number(QFileInfo(cover).size())));
        const QImage written = reader.read();
        ErrorPtr error;
        // A copy, so that the Album made from it does not work on the result the window holds.
        SearchResult first = *results.at(0);
        const QImage source = Album(first).artwork()->optimalImage()->image(&error);
        QVERIFY(!source.isNull());
        // Both images are brought to one format first, so that the comparison is about the pixels
        // and not about how the file stores them.
        QCOMPARE(written.convertToFormat(QImage::Format_RGB32), source.convertToFormat(QImage::Format_RGB32));

        // The two albums whose name was taken are named, each with the one that took it.
        auto *alert = m_window->findChild<QMessageBox *>();
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(alert->text(), QStringLiteral("2 artworks could not be saved."));
        // Results 1 and 2 are the ones refused, as result 0 was saved first.
        for (int i = 1; i < 3; ++i) {
            QVERIFY2(alert->informativeText().contains(QStringLiteral("the cover of “Greatest Hits” by %1 was not saved").arg(results.at(i)->artistName())),
                     qPrintable(alert->informativeText()));
        }
        QVERIFY(alert->informativeText().contains(QStringLiteral("“Greatest Hits.tiff” is the cover of “Greatest Hits” by %1").arg(results.at(0)->artistName())));
        // It offers the folder; so does the status bar.
        auto *open = alert->findChild<QPushButton *>(QStringLiteral("openCoverFolderButton"));
        QVERIFY(open);
        QCOMPARE(open->text(), QStringLiteral("Open Cover Folder"));
        // The button passes the set folder to the opener, with the final slash it has in the
        // preferences.
        open->click();
        QCOMPARE(opened, QList{QUrl::fromLocalFile(coverFolder() + QLatin1Char('/'))});
        auto *statusButton = m_window->findChild<QPushButton *>(QStringLiteral("statusOpenCoverFolderButton"));
        QVERIFY(statusButton && statusButton->isVisible());
        statusButton->click();
        // One call from the alert and one from the status bar.
        QCOMPARE(opened.size(), 2);
    }

private:
    // Looked up anew at each call, as some tests replace m_window in the middle and the controller
    // changes with it.
    MainViewController *controller() const { return m_window->controller(); }
    OutlineView *outline() const { return controller()->outlineView(); }
    QString coverFolder() const { return QDir(m_testFolder).filePath(CoverFolderName); }
    // Uses the program's own rule for turning an album's name into a file name, so the tests do
    // not depend on how it treats special characters.
    QString coverPath(const QString &albumName) const { return QDir(coverFolder()).filePath(Artwork::fileNameForName(albumName)); }

    //! The demo library in the media library stand-in, reached through a gate.
    bool startLibrary()
    {
        // Each test gets a demo library of its own, as saves change its files. The paths are kept
        // in m_paths, from which pair() picks those of an album.
        const QString music = QDir(m_testFolder).filePath(QStringLiteral("music"));
        m_paths = MediaLibraryStandIn::makeDemoLibrary(music);
        // An empty list means that the library could not be made; there would be nothing to start
        // with.
        if (m_paths.isEmpty())
            return false;
        m_library = std::make_unique<MediaLibraryStandIn>();
        return m_library->start(music);
    }

    QList<std::shared_ptr<SearchResult>> searchResults(const QString &term, int count)
    {
        controller()->beginSearchForTerm(term);
        // Waits up to 10 seconds for the search. On a timeout the list is empty, and mid() gives
        // fewer than asked when there are fewer, so callers check the size.
        if (!QTest::qWaitFor([this] { return !controller()->searching(); }, 10000))
            return {};
        return controller()->searchResults().mid(0, count);
    }

    //! Album 1101 as the window looks it up: searched, chosen, loaded.
    std::shared_ptr<Album> lookUpHarbourLights()
    {
        const QList<std::shared_ptr<SearchResult>> results = searchResults(QStringLiteral("Harbour Lights"), 1);
        // The tests know the values of this one album, so another first result must not pass for
        // it.
        if (results.isEmpty() || results.first()->id() != 1101)
            return nullptr;
        controller()->selectSearchResultAtRow(outline()->rowForItem(results.first()));
        AlbumCollection *albums = controller()->albumCollection();
        // Counts on an empty collection before the call: the album just chosen has to be the only
        // one.
        const bool loaded = QTest::qWaitFor([albums] { return albums->size() == 1 && !albums->isAlbumLoading(albums->at(0)); }, 10000);
        // An album with an error or without its 12 tracks gives null, so the test stops here and
        // not later at a missing index.
        if (!loaded || albums->errorForAlbum(albums->at(0)) || albums->at(0)->tracks().size() != 12)
            return nullptr;
        return albums->at(0);
    }

    //! Pairs the album's demo files with its tracks by disc and track number;
    //! the file of each track.
    QHash<std::shared_ptr<Track>, QString> pair(const Album &album)
    {
        // Picks the files that lie in the folder of the artist and the album, by the part
        // “/artist/album/” of their paths.
        const QStringList paths = m_paths.filter(QStringLiteral("/%1/%2/").arg(album.artistName(), album.name()));
        // The application's selection is the way to get library tracks for known files. Needs
        // startLibrary() first, which makes both m_library and the paths.
        if (!m_library->setSelection(paths))
            return {};
        const QList<std::shared_ptr<LibraryTrack>> selection = MediaLibrary::sharedApplication()->selection();
        QHash<std::shared_ptr<Track>, QString> paired;
        for (qsizetype i = 0; i < selection.size() && i < paths.size(); ++i) {
            // A property the file does not have is missing from the map and reads as 0, which the
            // comparison below takes as a rip without a disc number.
            const QVariantMap numbers = selection.at(i)->values({QStringLiteral("discNumber"), QStringLiteral("trackNumber")});
            const qint64 disc = numbers.value(QStringLiteral("discNumber")).toLongLong();
            for (const auto &track : album.tracks()) {
                // A rip without a disc number belongs to any disc, as when dropped.
                if ((track->discNumber() == disc || disc == 0)
                    && track->trackNumber() == numbers.value(QStringLiteral("trackNumber")).toLongLong()) {
                    track->setAssociatedTracks({selection.at(i)});
                    // The selection keeps the order of the paths given.
                    paired.insert(track, paths.at(i));
                }
            }
        }
        // The tracks were paired without the controller, so its outline has to be built again
        // before select() looks for rows.
        controller()->reloadData();
        return paired;
    }

    void select(const QList<OutlineItem> &items)
    {
        // An item below a closed parent has no row, so tests expand the album before they select
        // one of its tracks. The count at the end reports an item that was not selected, but it
        // does not stop the caller.
        QList<int> rows;
        for (const OutlineItem &item : items)
            rows.append(outline()->rowForItem(item));
        outline()->selectRowIndexes(rows, false);
        QCOMPARE(outline()->selectedRowIndexes().size(), items.size());
    }

    //! Follows the sheet that the action just opened; null when there is none.
    std::shared_ptr<SheetRecord> watchSheet()
    {
        auto *sheet = m_window->findChild<QDialog *>(QStringLiteral("progressSheet"));
        // A sheet that is still a child but hidden belongs to an earlier save and is not followed.
        if (!sheet || !sheet->isVisible())
            return nullptr;
        auto record = std::make_shared<SheetRecord>();
        auto *bar = sheet->findChild<QProgressBar *>(QStringLiteral("progressBar"));
        auto *description = sheet->findChild<QLabel *>(QStringLiteral("descriptionField"));
        // The record is shared with the slots, so it can still be read after the sheet is gone.
        // The label is read as the bar moves, so the sheet has to set a step's text before it
        // moves the bar.
        connect(bar, &QProgressBar::valueChanged, this, [record, description](int value) {
            record->bar.append(value);
            record->descriptions.append(description->text());
        });
        connect(sheet, &QDialog::finished, this, [record](int response) { record->response = response; });
        return record;
    }

    //! What the store's track looks like in a file saved with the first-launch map.
    static QVariantMap storeTags(const Track &track)
    {
        const std::shared_ptr<Album> album = track.album();
        // Year, genre, album and album artist are fixed, so the map fits the tracks of “Harbour
        // Lights” and no others. The empty texts are tags the store has no value for and a save
        // clears; they must be in the map, as whole maps are compared.
        return {
            {QStringLiteral("name"), track.name()},
            {QStringLiteral("artist"), track.artistName()},
            {QStringLiteral("year"), 2005},
            {QStringLiteral("trackNumber"), int(track.trackNumber())},
            {QStringLiteral("trackCount"), int(track.trackCount())},
            {QStringLiteral("discNumber"), int(track.discNumber())},
            {QStringLiteral("discCount"), int(track.discCount())},
            {QStringLiteral("genre"), QStringLiteral("Rock")},
            {QStringLiteral("album"), QStringLiteral("Harbour Lights")},
            {QStringLiteral("albumArtist"), QStringLiteral("The Lanterns")},
            {QStringLiteral("sortName"), QString()},
            {QStringLiteral("sortArtist"), QString()},
            {QStringLiteral("sortAlbum"), QString()},
            {QStringLiteral("sortAlbumArtist"), QString()},
            {QStringLiteral("composer"), QString()},
            {QStringLiteral("sortComposer"), QString()},
            {QStringLiteral("comment"), QString()},
        };
    }

    //! The covers as the test reads them from a file, in the pane's words.
    static QString coversText(const QList<AudioFileTags::Picture> &pictures)
    {
        // One picture of 64 × 64 gives “1 cover (64 × 64)”, and two give “2 covers” with both
        // sizes in the brackets. Data that cannot be decoded shows as 0 × 0.
        if (pictures.isEmpty())
            return QStringLiteral("none");
        QStringList sizes;
        for (const AudioFileTags::Picture &picture : pictures) {
            const QSize size = QImage::fromData(picture.data).size();
            sizes.append(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height()));
        }
        return QStringLiteral("%1 %2 (%3)").arg(pictures.size()).arg(pictures.size() == 1 ? QStringLiteral("cover") : QStringLiteral("covers"),
                                                 sizes.join(QStringLiteral(", ")));
    }

    //! The file a group of the changes pane is about, by the name it shows.
    static QString pathOfGroup(const QTreeWidgetItem *group, const QHash<std::shared_ptr<Track>, QString> &paths)
    {
        // A group's title has the file's name, then an arrow and the track. The part before the
        // arrow must follow a slash in the path, so a name that merely ends like another does not
        // match. Empty when no path fits.
        for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
            if (it.value().endsWith(QLatin1Char('/') + group->text(ChangesPane::TagColumn).section(QStringLiteral(" ←"), 0, 0)))
                return it.value();
        }
        return {};
    }

    //! Every value and header of the pane fits its column, as the view draws it.
    static void assertNothingCut(QTreeWidget *table)
    {
        // The space a style keeps free on both sides of an item's text. With a frame margin of 2
        // pixels it is 2 × (2 + 1) = 6.
        const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
        for (int column = 0; column < ChangesPane::ColumnCount; ++column) {
            const QString header = table->headerItem()->text(column);
            QVERIFY2(table->header()->sectionSize(column) >= table->header()->sectionSizeHint(column), qPrintable(header));
            for (int group = 0; group < table->topLevelItemCount(); ++group) {
                const QTreeWidgetItem *item = table->topLevelItem(group);
                for (int row = 0; row < item->childCount(); ++row) {
                    const QTreeWidgetItem *child = item->child(row);
                    // The rows below a group are two steps in, which takes room from the first
                    // column. At 200 pixels wide, with steps of 20 and a margin of 6, the text has
                    // 200 − 40 − 6 = 154.
                    const int indent = column == ChangesPane::TagColumn ? 2 * table->indentation() : 0;
                    const int room = table->columnWidth(column) - indent - margin;
                    const QString text = child->text(column);
                    // Measured in the item's own font, as changed values are bold and need more
                    // room.
                    QVERIFY2(QFontMetrics(child->font(column)).horizontalAdvance(text) <= room,
                             qPrintable(QStringLiteral("%1: %2 in %3 pixels").arg(header, text).arg(room)));
                }
            }
        }
    }

    static bool anyBold(const QTreeWidgetItem *group)
    {
        // Looks at the rows below the group and not at its title, so a title in bold does not
        // count as a change.
        for (int i = 0; i < group->childCount(); ++i) {
            for (int column = 0; column < ChangesPane::ColumnCount; ++column) {
                if (group->child(i)->font(column).bold())
                    return true;
            }
        }
        return false;
    }

    bool findMenuAction(QAction *action) const
    {
        // Looks one level deep: an action in a submenu would not be found.
        for (QAction *menu : m_window->menuBar()->actions()) {
            if (menu->menu() && menu->menu()->actions().contains(action))
                return true;
        }
        return false;
    }

    static QStringList buttonTitles(QMessageBox *box)
    {
        // In the order of QMessageBox::buttons(), by which some tests pick the button to click.
        QStringList titles;
        for (QAbstractButton *button : box->buttons())
            titles.append(button->text());
        return titles;
    }

    // Holds everything the tests write, the moved home folder included, and is removed with the
    // test object. Declared first, so it goes after all members that have files in it.
    QTemporaryDir m_folder;
    // A member, as an installed translator has to live as long as it is in use.
    QTranslator m_english;
    StoreStandIn m_store;
    QString m_testFolder;
    std::unique_ptr<DefaultsStore> m_defaults;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<MediaLibraryStandIn> m_library;
    // Set by startLibrary() and left alone by cleanup(), so pair() is of use only in a test that
    // has started its own library.
    QStringList m_paths;
    std::shared_ptr<GatedConnection> m_gate;
    // Declared last and so destroyed first, before the gate, the library and the preferences it
    // works with.
    std::unique_ptr<MainWindow> m_window;
};

QTEST_MAIN(tst_Saving)
#include "tst_saving.moc"
