#include "AudioFileTags.h"
#include "MediaLibraryStandIn.h"
#include "StoreStandIn.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/SearchResult.h"
#include "catalogue/Track.h"
#include "mainwindow/MainViewController.h"
#include "PreferencesFixture.h"
#include "WindowServicesFixture.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OutlineContent.h"
#include "library/LibraryState.h"
#include "library/LibraryTrack.h"
#include "library/MediaLibrary.h"
#include "library/ScriptingConnection.h"
#include "platform/DefaultsStore.h"
#include "platform/ImageView.h"
#include "platform/OutlineView.h"
#include "platform/SystemColors.h"
#include "platform/TextField.h"
#include "platform/UrlSession.h"
#include "preferences/Preferences.h"
#include "rows/AlbumTableCellView.h"
#include "rows/TrackTableCellView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using Action = MainViewController::Action;

// Each step waits on a child process; a loaded machine answers late.
constexpr int StepTimeoutMs = 20000;

// The whole use through the real window: add the media library's selection,
// search, choose a result, drag the tracks onto the album, save, then read
// the files and the cover straight from disk.
class tst_TypicalUse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this once before the tests, and a failed check here keeps them from running at
    // all.
    void initTestCase()
    {
        // Comes before anything else so that paths from QStandardPaths point to test locations;
        // the next step deletes a whole directory.
        QStandardPaths::setTestModeEnabled(true);
        // Covers of an earlier run would hide what this run fetches.
        QDir(UrlSession::standardCacheDirectory()).removeRecursively();
        // Switched on before the store starts, so that the log misses no request; typicalUse
        // counts the cover downloads in it.
        m_store.setRecordsRequests(true);
        QVERIFY(m_store.start());
        QVERIFY(m_libraryDir.isValid());
        // Every album of the catalogue, so that one with censored names is there too.
        QProcess script;
        // Lets the script's own output appear in the test's output, where the reason for a failure
        // can be read.
        script.setProcessChannelMode(QProcess::ForwardedChannels);
        script.start(QStringLiteral(SORRELBY_SOURCE_DIR "/scripts/make-demo-library"),
                     {m_libraryDir.path(), QStringLiteral("--all"), QStringLiteral("--tagger"),
                      QStringLiteral(SORRELBY_PROGRAM_MEDIALIBRARY_TAG)});
        // Allows five minutes. The result is also false when the script could not be started, so
        // the exit code below is looked at only after a real run.
        QVERIFY(script.waitForFinished(300000));
        QCOMPARE(script.exitCode(), 0);
        // Started only now because the script has to have filled the folder that the library is
        // given.
        QVERIFY(m_library.start(m_libraryDir.path()));

        // The same catalogue file supplies the expected values, so a changed name or date there
        // needs no change in the tests.
        QFile catalogue(QStringLiteral(SORRELBY_SOURCE_DIR "/standins/store/catalogue.json"));
        QVERIFY(catalogue.open(QIODevice::ReadOnly));
        for (const QJsonValue album : QJsonDocument::fromJson(catalogue.readAll())[QLatin1String("albums")].toArray())
            m_catalogue.insert(album[QLatin1String("collectionId")].toInteger(), album.toObject());
    }

    // Both switches are off in the first row and on in the second, so the second covers the
    // censored names and the untouched genre in one pass.
    void typicalUse_data()
    {
        // QtTest compares types at run time: the values in a row and the QFETCH in the test must
        // use exactly the column's type. That is why the ids are written as qint64(1101); a bare
        // 1101 would be an int and stop the test.
        QTest::addColumn<qint64>("albumId");
        QTest::addColumn<QString>("term");
        QTest::addColumn<bool>("censored");
        QTest::addColumn<bool>("ignoreGenre");
        QTest::newRow("store names") << qint64(1101) << QStringLiteral("harbour lights") << false << false;
        QTest::newRow("censored names, genre ignored") << qint64(1106) << QStringLiteral("damn good times") << true << true;
    }

    void typicalUse()
    {
        QFETCH(qint64, albumId);
        QFETCH(QString, term);
        QFETCH(bool, censored);
        QFETCH(bool, ignoreGenre);
        const QJsonObject storeAlbum = m_catalogue.value(albumId);
        const QJsonArray storeTracks = storeAlbum[QLatin1String("tracks")].toArray();
        // A key that is absent gives an empty string rather than an error. Objects and array
        // elements can both be passed, since a QJsonObject converts to a QJsonValue.
        const auto text = [](const QJsonValue &object, const char *key) { return object[QLatin1String(key)].toString(); };

        // The directories, the store of defaults and the preferences are declared ahead of the
        // window, so they are destroyed after it and stay valid for as long as it can use them.
        QTemporaryDir settingsDir;
        QTemporaryDir artworkDir;
        DefaultsStore defaults(settingsDir.filePath(QStringLiteral("sorrelby.conf")));
        Preferences preferences(defaults);
        Preferences::setSharedPreferences(&preferences);
        // The defaults go in before the settings below, which therefore have the last word.
        preferences.initializeDefaultValues();
        preferences.setStoreHost(m_store.host());
        preferences.setStoreTrustedCertificates(m_store.certificatePath());
        preferences.setSaveArtwork(true);
        preferences.setArtworkTarget(QUrl::fromLocalFile(artworkDir.path()));
        // This is what the checks after the save rely on when they expect the album to be gone and
        // the outline to have no rows.
        preferences.setRemoveSavedItems(true);
        preferences.setUseCensoredNames(censored);
        if (ignoreGenre) {
            // Read, changed in one entry and written back, so the other tags keep the behaviour
            // the defaults gave them.
            TagSavingBehaviorMap behaviors = preferences.tagSavingBehaviors();
            behaviors.insert(TrackTag::Genre, TagSavingBehavior::Ignore);
            preferences.setTagSavingBehaviors(behaviors);
        }

        // The album's files as the careless rip left them, by track number.
        const QString albumFolder = QDir(m_libraryDir.path()).filePath(text(storeAlbum, "artistName") + u'/' + text(storeAlbum, "collectionName"));
        QStringList files;
        for (QDirIterator it(albumFolder, QDir::Files); it.hasNext();)
            files.append(it.next());
        // QDirIterator promises no order, so sorting makes the selection the same from run to run.
        files.sort();
        QCOMPARE(files.size(), storeTracks.size());
        QHash<qint64, QString> fileOfTrack;
        // Kept from before the save because the save overwrites the files. The old names decide
        // the expected text colours, and the old genre is what an ignored genre must still be
        // afterwards.
        QHash<QString, QVariantMap> tagsBefore;
        for (const QString &file : std::as_const(files)) {
            tagsBefore.insert(file, AudioFileTags::read(file));
            fileOfTrack.insert(tagsBefore[file].value(QStringLiteral("trackNumber")).toInt(), file);
        }
        // Shows that each file has a track number of its own. Two files with the same number would
        // share one entry, and files without a number would meet at 0, leaving the hash smaller
        // than the list.
        QCOMPARE(fileOfTrack.size(), files.size());

        auto window = std::make_unique<MainWindow>(windowServices(preferences, *this));
        window->resize(800, 900);
        window->show();
        // Clicks and drop positions further down use the geometry of views, so the window has to
        // be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        MainViewController *controller = window->controller();
        OutlineView *outline = controller->outlineView();

        // Add the media library's selection; the action follows the library on a worker.
        QVERIFY(m_library.setSelection(files));
        controller->refreshLibraryState();
        // Triggering a disabled QAction does nothing, so without this wait the trigger below could
        // be lost and the count after it would never be reached.
        QTRY_VERIFY_WITH_TIMEOUT(window->action(Action::AddLibrarySelection)->isEnabled(), StepTimeoutMs);
        window->action(Action::AddLibrarySelection)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(controller->unsortedTracks().size(), files.size(), StepTimeoutMs);

        // Search, and choose the album among the results.
        QTest::keyClicks(window->searchField(), term);
        QTest::keyClick(window->searchField(), Qt::Key_Return);
        // Both halves are needed: a search that has not begun also counts as not searching, and
        // only results show that it has run.
        QTRY_VERIFY_WITH_TIMEOUT(!controller->searching() && !controller->searchResults().isEmpty(), StepTimeoutMs);
        // Stays at -1 when no result carries the album's id, which the check after the loop turns
        // into a failure.
        int resultRow = -1;
        for (const auto &result : controller->searchResults()) {
            if (qint64(result->id()) == albumId)
                resultRow = outline->rowForItem(result);
        }
        QVERIFY(resultRow >= 0);
        auto *resultView = qobject_cast<AlbumTableCellView *>(outline->viewAtRow(resultRow));
        QVERIFY(resultView);
        QCOMPARE(resultView->button()->text(), QStringLiteral("Select"));
        QTest::mouseClick(resultView->button(), Qt::LeftButton);

        std::shared_ptr<Album> album;
        // The assignment inside the condition is intended. The macro evaluates it again and again
        // while events are handled; loadedAlbum gives null until the tracks have arrived, and the
        // last evaluation leaves the album in the variable.
        QTRY_VERIFY_WITH_TIMEOUT((album = loadedAlbum(controller->albumCollection(), quint64(albumId))), StepTimeoutMs);
        QCOMPARE(album->tracks().size(), storeTracks.size());
        // Expanded so that the tracks have rows, as trackView finds a track's view by its row.
        outline->expandItem(album);
        // Unpaired: greyed names, each with the grey tick of a track with nothing to save.
        for (const auto &track : album->tracks()) {
            TrackTableCellView *view = trackView(outline, track);
            QVERIFY(view);
            // The expected colour comes from the view's own palette, so the check does not depend
            // on the colour scheme of the machine.
            QCOMPARE(view->primaryTextField()->textColor(), SystemColors::disabledControlText(view->palette()));
            QCOMPARE(view->rightAccessoryView(), view->savedImageView());
        }

        // Drag the unsorted tracks onto the album, as the outline's drag events do it.
        QList<int> unsortedRows;
        for (const auto &libraryTrack : controller->unsortedTracks())
            unsortedRows.append(outline->rowForItem(libraryTrack));
        outline->selectRowIndexes(unsortedRows, false);
        // Taken from the outline's selection rather than from unsortedTracks, so the count below
        // also proves that the selection took hold of each file's row.
        QList<OutlineItem> dragged;
        for (int row : outline->selectedRowIndexes())
            dragged.append(outline->itemAtRow(row));
        QCOMPARE(dragged.size(), files.size());
        QMimeData data;
        QVERIFY(controller->writeItemsToPasteboard(outline, dragged, &data));
        // Aims at the middle of the album's row. The proposal there has to be the album with child
        // index -1, which is a drop onto the album itself.
        const QPoint ontoAlbum = outline->viewAtRow(outline->rowForItem(album))->geometry().center();
        QCOMPARE(outline->dropProposalAt(ontoAlbum), (OutlineView::DropTarget{album, -1}));
        // Enter, move and drop are sent to the viewport in the order of a real drag. sendEvent
        // returns after the event has been handled, so acceptance can be read at once. The events
        // carry just a pointer to data, which lives until the end of the test.
        QDragEnterEvent enter(ontoAlbum, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(outline->viewport(), &enter);
        QDragMoveEvent move(ontoAlbum, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(outline->viewport(), &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(ontoAlbum, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(outline->viewport(), &drop);
        QVERIFY(drop.isAccepted());
        // Checked without waiting: the pairing has to be complete by the time the drop event
        // returns.
        QVERIFY(controller->unsortedTracks().isEmpty());

        // Each track has its file: the name in red where the rip's name differs,
        // and no tick, since the rip's tags are not the store's yet.
        for (qsizetype i = 0; i < album->tracks().size(); ++i) {
            // Goes by index because the album's tracks are matched to the catalogue's by position;
            // the album must keep the store's order for the names below to agree.
            const auto &track = album->tracks().at(i);
            QCOMPARE(track->associatedTracks().size(), 1);
            TrackTableCellView *view = trackView(outline, track);
            QVERIFY(view);
            const QJsonValue storeTrack = storeTracks.at(i);
            QCOMPARE(view->primaryTextField()->text(), text(storeTrack, censored ? "trackCensoredName" : "trackName"));
            const QString ripName = tagsBefore[fileOfTrack[track->trackNumber()]].value(QStringLiteral("name")).toString();
            // The rip's name is measured against the plain trackName, even in the row that shows
            // censored names. A rip named exactly like trackName is therefore expected in the
            // normal colour although the text displayed may be trackCensoredName.
            const QColor expected = ripName == text(storeTrack, "trackName") ? SystemColors::controlText(view->palette()) : QColor(Qt::red);
            QCOMPARE(view->primaryTextField()->textColor(), expected);
            // Before the pairing this place held savedImageView; now it has to be empty.
            QCOMPARE(view->rightAccessoryView(), nullptr);
        }

        // Save the album; the saved items leave the window.
        outline->selectRowIndexes({outline->rowForItem(album)}, false);
        QTRY_VERIFY_WITH_TIMEOUT(window->action(Action::PerformSave)->isEnabled(), StepTimeoutMs);
        // Created before the trigger, so that a signal sent early is still counted.
        QSignalSpy finished(controller, &MainViewController::saveFinished);
        window->action(Action::PerformSave)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        // The album has left the collection, and with zero rows no search result or unsorted track
        // is left in the outline either.
        QCOMPARE(controller->albumCollection()->indexOf(album), -1);
        QCOMPARE(outline->numberOfRows(), 0);

        const QString albumName = text(storeAlbum, censored ? "collectionCensoredName" : "collectionName");
        for (const QJsonValue storeTrack : storeTracks) {
            const QString file = fileOfTrack.value(storeTrack[QLatin1String("trackNumber")].toInteger());
            // Read again from disk, so the comparison rests on what was written and not on what
            // the window holds in memory.
            const QVariantMap tags = AudioFileTags::read(file);
            QVERIFY2(!tags.isEmpty(), qPrintable(file));
            // The year is the first four characters of releaseDate as a number, so a date
            // beginning with 2014- gives 2014. The genre is the file's old one when it is ignored,
            // otherwise the album's. The sort fields, composer and comment have to be empty after
            // the save.
            const QVariantMap expected = {
                {QStringLiteral("name"), text(storeTrack, censored ? "trackCensoredName" : "trackName")},
                {QStringLiteral("artist"), text(storeTrack, "artistName")},
                {QStringLiteral("album"), albumName},
                {QStringLiteral("albumArtist"), text(storeAlbum, "artistName")},
                {QStringLiteral("year"), text(storeAlbum, "releaseDate").left(4).toInt()},
                {QStringLiteral("trackNumber"), storeTrack[QLatin1String("trackNumber")].toInt()},
                {QStringLiteral("trackCount"), storeTrack[QLatin1String("trackCount")].toInt()},
                {QStringLiteral("discNumber"), storeTrack[QLatin1String("discNumber")].toInt()},
                {QStringLiteral("discCount"), storeTrack[QLatin1String("discCount")].toInt()},
                {QStringLiteral("genre"), ignoreGenre ? tagsBefore[file].value(QStringLiteral("genre")) : text(storeAlbum, "primaryGenreName")},
                {QStringLiteral("sortName"), QString()},
                {QStringLiteral("sortArtist"), QString()},
                {QStringLiteral("sortAlbum"), QString()},
                {QStringLiteral("sortAlbumArtist"), QString()},
                {QStringLiteral("composer"), QString()},
                {QStringLiteral("sortComposer"), QString()},
                {QStringLiteral("comment"), QString()},
            };
            // Compared key by key rather than as whole maps: a failure then names the file and the
            // tag, as in "01 Song.mp3 year: 2013 != 2014", and tags that are not listed above do
            // not matter.
            for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
                const QByteArray where = (QFileInfo(file).fileName() + u' ' + it.key()).toUtf8();
                QVERIFY2(tags.value(it.key()) == it.value(),
                         where + ": " + tags.value(it.key()).toString().toUtf8() + " != " + it.value().toString().toUtf8());
            }
        }

        // The cover, in its file named after the album, at the store's high resolution.
        QImageReader cover(QDir(artworkDir.path()).filePath(text(storeAlbum, "collectionName") + QStringLiteral(".tiff")));
        // The file is named after the plain collectionName in both rows, although the album tag is
        // censored in the second. A missing or unreadable file gives an empty format and fails
        // here.
        QCOMPARE(cover.format(), QByteArray("tiff"));
        const QImage image = cover.read();
        QVERIFY2(!image.isNull(), qPrintable(cover.errorString()));
        QCOMPARE(image.size(), QSize(1500, 1500));

        // Reloads, rows made again and the save took every cover from the one download.
        QHash<QString, int> coverRequests;
        // Counts by the complete request text, so covers with different paths are counted apart.
        for (const QString &request : m_store.requestLog()) {
            if (request.startsWith(QLatin1String("GET /image/")))
                ++coverRequests[request];
        }
        // Without this the loop below would pass on an empty hash, having checked nothing.
        QVERIFY(!coverRequests.isEmpty());
        for (auto it = coverRequests.cbegin(); it != coverRequests.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(QStringLiteral("%1 fetched %2 times").arg(it.key()).arg(it.value())));
    }

    // The same use by keys alone: Add Selection, Search for Selection, Tab,
    // Return, Pair with Album and Save, over the folder's files of one album
    // whose album tag carries the year the rip added.
    void byKeysAlone()
    {
        // An album that typicalUse does not save, so its files are still as the script made them,
        // whichever tests ran before.
        const qint64 albumId = 1104;
        const QJsonObject storeAlbum = m_catalogue.value(albumId);
        const QJsonArray storeTracks = storeAlbum[QLatin1String("tracks")].toArray();
        const auto text = [](const QJsonValue &object, const char *key) { return object[QLatin1String(key)].toString(); };
        PreferencesFixture settings;
        Preferences &preferences = settings.preferences();
        preferences.setStoreHost(m_store.host());
        preferences.setStoreTrustedCertificates(m_store.certificatePath());

        const QString albumFolder = QDir(m_libraryDir.path()).filePath(text(storeAlbum, "artistName") + u'/' + text(storeAlbum, "collectionName"));
        // Left unsorted, as nothing below depends on the order: the files are compared by count
        // and, after the save, by track number.
        QStringList files;
        for (QDirIterator it(albumFolder, QDir::Files); it.hasNext();)
            files.append(it.next());
        QCOMPARE(files.size(), storeTracks.size());
        QVERIFY(m_library.setSelection(files));
        const std::shared_ptr<ScriptingConnection> library = MediaLibrary::sharedApplication()->connection();
        // No answer becomes an empty list through value_or, and so shows up as a wrong count below
        // instead of passing unnoticed.
        const QStringList selected = library->get(QStringLiteral("application"), QStringLiteral("sele")).value_or(QVariant()).toStringList();
        QCOMPARE(selected.size(), files.size());
        for (const QString &track : selected) {
            // setProperties hands back something to call, and the trailing parentheses call it.
            // Each write therefore has its answer before the next begins, and the window, created
            // later, meets the changed album tag.
            const ScriptingConnection::PropertiesWritten written
                = library->setProperties(track, {{QStringLiteral("pAlb"), QStringLiteral("tidewater (2014)")}}, {})();
            QVERIFY(written.answered && written.refused.isEmpty());
        }

        auto window = std::make_unique<MainWindow>(windowServices(preferences, *this));
        window->resize(800, 900);
        window->show();
        window->activateWindow();
        // Being exposed is not enough here: shortcuts and keyboard focus need the active window.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        MainViewController *controller = window->controller();
        OutlineView *outline = controller->outlineView();
        QWidget *keys = window.get();

        controller->refreshLibraryState();
        QTRY_VERIFY_WITH_TIMEOUT(window->action(Action::AddLibrarySelection)->isEnabled(), StepTimeoutMs);
        QTest::keyClick(keys, Qt::Key_I, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(controller->unsortedTracks().size(), files.size(), StepTimeoutMs);
        MediaLibrary::sharedApplication()->state().waitForIdle();

        // Into the outline from the search field, and every unsorted track selected.
        QTest::keyClick(keys, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(window->searchField()->hasFocus());
        QTest::keyClick(window->searchField(), Qt::Key_Tab);
        QTRY_VERIFY(outline->hasFocus());
        // Tab lands on row 1, not row 0. Shift+End then extends from there to the last row and
        // must give exactly as many rows as files: with 10 files, rows 1 to 10.
        QCOMPARE(outline->selectedRowIndexes(), QList<int>{1});
        QTest::keyClick(outline, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(outline->selectedRowIndexes().size(), files.size());

        // The album's cleaned name and the artist; the field shows the term and has the focus.
        QTest::keyClick(keys, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        // The term is made from the tags: "tidewater (2014)" loses its bracketed year, and the
        // artist follows after a space.
        QCOMPARE(window->searchField()->text(), QStringLiteral("tidewater The Lanterns"));
        QTRY_VERIFY_WITH_TIMEOUT(!controller->searching() && !controller->searchResults().isEmpty(), StepTimeoutMs);
        // The album has to come first, because the Tab and Return below act on the first result.
        QCOMPARE(qint64(controller->searchResults().first()->id()), albumId);
        QVERIFY(window->searchField()->hasFocus());

        // Tab highlights the first result, and Return chooses it.
        QTest::keyClick(window->searchField(), Qt::Key_Tab);
        QTRY_VERIFY(outline->hasFocus());
        QCOMPARE(outline->currentRow(), outline->rowForItem(controller->searchResults().first()));
        // Moving to the result must not drop the selected tracks: the current row is the result
        // while the unsorted tracks still count as selected.
        QCOMPARE(controller->content().selectedUnsortedTracks().size(), files.size());
        QTest::keyClick(outline, Qt::Key_Return);
        std::shared_ptr<Album> album;
        QTRY_VERIFY_WITH_TIMEOUT((album = loadedAlbum(controller->albumCollection(), quint64(albumId))), StepTimeoutMs);

        // Pair with Album: the only album, by the tracks' numbers and titles.
        QTRY_VERIFY(window->action(Action::PairWithAlbum)->isEnabled());
        QTest::keyClick(keys, Qt::Key_L, Qt::ControlModifier);
        // Read straight after the key press, so pairing has to finish within it. With 10 files the
        // status bar then says "10 tracks paired."
        QVERIFY(controller->unsortedTracks().isEmpty());
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("%1 tracks paired.").arg(files.size()));
        for (const auto &track : album->tracks())
            QCOMPARE(track->associatedTracks().size(), 1);

        // Save: the album is selected after the pairing.
        QTRY_VERIFY_WITH_TIMEOUT(window->action(Action::PerformSave)->isEnabled(), StepTimeoutMs);
        QSignalSpy finished(controller, &MainViewController::saveFinished);
        QTest::keyClick(keys, Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        // The first argument of the one saveFinished signal has to be true; its arrival alone is
        // not enough.
        QCOMPARE(finished.first().first().toBool(), true);

        // Keyed by the number found after the save. A file that lost its number would land under
        // 0, and its track would then get an empty map and fail on the name.
        QHash<int, QVariantMap> tagsOfTrack;
        for (const QString &file : std::as_const(files)) {
            const QVariantMap tags = AudioFileTags::read(file);
            tagsOfTrack.insert(tags.value(QStringLiteral("trackNumber")).toInt(), tags);
        }
        for (const QJsonValue storeTrack : storeTracks) {
            const QVariantMap tags = tagsOfTrack.value(storeTrack[QLatin1String("trackNumber")].toInt());
            QCOMPARE(tags.value(QStringLiteral("name")).toString(), text(storeTrack, "trackName"));
            // Also proves that the save replaced the "tidewater (2014)" written at the start.
            QCOMPARE(tags.value(QStringLiteral("album")).toString(), text(storeAlbum, "collectionName"));
            QCOMPARE(tags.value(QStringLiteral("albumArtist")).toString(), text(storeAlbum, "artistName"));
            QCOMPARE(tags.value(QStringLiteral("year")).toInt(), text(storeAlbum, "releaseDate").left(4).toInt());
            QCOMPARE(tags.value(QStringLiteral("trackCount")).toInt(), storeTrack[QLatin1String("trackCount")].toInt());
        }
    }

private:
    //! The album of the collection with \a id once its tracks are in.
    static std::shared_ptr<Album> loadedAlbum(const AlbumCollection *collection, quint64 id)
    {
        for (const auto &album : *collection) {
            // An album can be in the collection while it is still loading, so its id alone does
            // not show that the tracks can be used.
            if (album->id() == id && !collection->isAlbumLoading(album) && !album->tracks().isEmpty())
                return album;
        }
        // Not there yet: callers ask again until their timeout runs out.
        return nullptr;
    }

    // Null when the row's view is of another type, so callers check the result before using it.
    static TrackTableCellView *trackView(const OutlineView *outline, const std::shared_ptr<Track> &track)
    {
        return qobject_cast<TrackTableCellView *>(outline->viewAtRow(outline->rowForItem(track)));
    }

    StoreStandIn m_store;
    QTemporaryDir m_libraryDir;
    MediaLibraryStandIn m_library;
    // Albums as the store describes them, by collectionId. Filled once in initTestCase and only
    // read by the tests.
    QHash<qint64, QJsonObject> m_catalogue;
};

// Creates a QApplication, which the widgets need. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_TypicalUse)
#include "tst_typicaluse.moc"
