#include "FakeScriptingConnection.h"
#include "KnownLibraryTrack.h"
#include "StoreStandIn.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/SearchResult.h"
#include "catalogue/Track.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"
#include "mainwindow/MainViewController.h"
#include "mainwindow/OutlineContent.h"
#include "WindowServicesFixture.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OutlineViewConstants.h"
#include "platform/DefaultsStore.h"
#include "platform/OutlineView.h"
#include "platform/TextField.h"
#include "preferences/Preferences.h"
#include "rows/AlbumTableCellView.h"

#include "loomwright/CenteredTableCellView.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using Loomwright::CenteredTableCellView;

using Section = MainViewController::Section;

// Searching from the real window's search field against the store stand-in.
class tst_SearchFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Sends the standard locations to Qt's test directories, so the run does not touch the
        // user's own files.
        QStandardPaths::setTestModeEnabled(true);
        // Tests compare requestCount() before and after an action, so requests have to be recorded
        // from the start.
        m_standIn.setRecordsRequests(true);
        QVERIFY(m_standIn.start());
        // The settings file lies in the temporary directory and goes with it when m_settings is
        // destroyed.
        m_store = std::make_unique<DefaultsStore>(m_settings.filePath(QStringLiteral("sorrelby.conf")));
        m_preferences = std::make_unique<Preferences>(*m_store);
        // Only a raw pointer is handed over here: m_preferences stays the owner, and
        // cleanupTestCase() takes the pointer back.
        Preferences::setSharedPreferences(m_preferences.get());
        m_preferences->initializeDefaultValues();
        m_preferences->setStoreHost(m_standIn.host());
        m_preferences->setStoreTrustedCertificates(m_standIn.certificatePath());
        // The window asks the media library now and then; no bus is needed for searching.
        m_library = std::make_shared<FakeScriptingConnection>();
        // m_library keeps the connection as well, so that tests can add tracks to the library the
        // window is using.
        MediaLibrary::setSharedApplication(std::make_shared<MediaLibrary>(m_library));
    }

    void cleanupTestCase()
    {
        // The shared objects are unset while the members behind them still exist; those are
        // destroyed only with the test object itself.
        MediaLibrary::setSharedApplication(nullptr);
        Preferences::setSharedPreferences(nullptr);
    }

    void init()
    {
        // A failed check returns from its test at once, so faults are cleared here before a test
        // and not at the end of the one that set them.
        QVERIFY(m_standIn.control(QStringLiteral("clear=all")));
        // The preferences outlive a test, and some tests turn this on.
        m_preferences->setKeepSearchResults(false);
        // Tests count on an empty album collection and no results at the start, which a window of
        // their own gives them.
        m_window = std::make_unique<MainWindow>(windowServices(*m_preferences, *this));
        // The unique_ptr owns the window. If closing deleted it too, it would be destroyed twice.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        // Tall enough for the rows under test to be on screen, since viewAtRow() has a view only
        // for those.
        m_window->resize(800, 1200);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // QtTest calls this after a failed test too, so the old window is gone before init() makes the
    // next one.
    void cleanup() { m_window.reset(); }

    void searchShowsLoadingThenResults()
    {
        // Holds the answer back so that the state in between, a header with the loading row under
        // it, can be looked at.
        QVERIFY(m_standIn.control(QStringLiteral("fault=/search=delay:500")));
        search(QStringLiteral("harbour lights"));
        QVERIFY(controller()->searching());
        QCOMPARE(rowItems(), (QList<OutlineItem>{header(), OutlineViewConstants::Items::loadingItem()}));
        QVERIFY(qobject_cast<CenteredTableCellView *>(outline()->viewAtRow(1)));

        QTRY_VERIFY(!controller()->searching());
        QCOMPARE(outline()->numberOfRows(), 2);
        const auto result = outline()->itemAtRow(1).as<SearchResult>();
        // as<SearchResult>() yields null for a row holding another kind of item, so this also
        // proves that the loading row was replaced.
        QVERIFY(result);
        QCOMPARE(result->id(), quint64(1101));
        QCOMPARE(result->name(), QStringLiteral("Harbour Lights"));
        QVERIFY(selectButton(1));
        QCOMPARE(selectButton(1)->text(), QStringLiteral("Select"));
        QVERIFY(selectButton(1)->isEnabled());
        // A search that succeeds leaves no term behind; after a failure the term is kept, as
        // failedSearchShowsTheErrorRow() checks.
        QCOMPARE(controller()->searchTerm(), std::nullopt);
        QCOMPARE(controller()->searchError(), nullptr);
    }

    // Starts a second search while the first is still held back. The end of the cancelled task
    // must not be taken for the end of the new search.
    void newSearchCancelsTheRunningOne()
    {
        QVERIFY(m_standIn.control(QStringLiteral("fault=/search=delay:2000")));
        search(QStringLiteral("harbour lights"));
        // Holding the task here keeps it alive, so its state can still be watched after the
        // controller has moved on to another one.
        const std::shared_ptr<StoreClient::Task> first = controller()->searchTask();
        QVERIFY(first);
        search(QStringLiteral("quiet hours"));
        QVERIFY(controller()->searchTask() != first);

        // The first request has completed, cancelled; that changed nothing.
        QTRY_COMPARE(first->state(), StoreClient::Task::State::Completed);
        QVERIFY(controller()->searching());
        QCOMPARE(controller()->searchError(), nullptr);
        QCOMPARE(rowItems(), (QList<OutlineItem>{header(), OutlineViewConstants::Items::loadingItem()}));

        QTRY_VERIFY(!controller()->searching());
        // "quiet hours" finds 1102 and "harbour lights" finds 1101, so the id shows which of the
        // two searches was answered.
        QCOMPARE(resultIds(), QList<quint64>{1102});
        QCOMPARE(controller()->searchError(), nullptr);
    }

    void clearingTheFieldCancelsAndHides()
    {
        QVERIFY(m_standIn.control(QStringLiteral("fault=/search=delay:2000")));
        search(QStringLiteral("harbour lights"));
        const std::shared_ptr<StoreClient::Task> running = controller()->searchTask();
        QVERIFY(running);
        // No Return is pressed: the change of text alone cancels the search. The next two checks
        // do not wait, so the section has to be gone at once.
        field()->clear();
        QCOMPARE(outline()->numberOfRows(), 0);
        QVERIFY(!controller()->showsSearch());

        // Its late cancellation neither shows the section again nor becomes an error.
        QTRY_COMPARE(running->state(), StoreClient::Task::State::Completed);
        QVERIFY(!controller()->showsSearch());
        QVERIFY(!controller()->searching());
        QCOMPARE(controller()->searchError(), nullptr);
        QCOMPARE(outline()->numberOfRows(), 0);

        // Clearing the field also hides shown results.
        QVERIFY(m_standIn.control(QStringLiteral("clear=all")));
        search(QStringLiteral("harbour lights"));
        QTRY_COMPARE(resultIds(), QList<quint64>{1101});
        field()->clear();
        QCOMPARE(outline()->numberOfRows(), 0);
        // Hiding the section also drops the results themselves; they are not kept for a later
        // showing.
        QVERIFY(controller()->searchResults().isEmpty());
    }

    void termWithoutRequestHides()
    {
        // Results are shown first, so that there is a section for the unusable term to take away.
        search(QStringLiteral("harbour lights"));
        QTRY_COMPARE(resultIds(), QList<quint64>{1101});
        // A lone surrogate cannot be sent: no request, no message, the section goes.
        search(QString(QChar(0xd800)));
        QVERIFY(!controller()->searching());
        QVERIFY(!controller()->showsSearch());
        QCOMPARE(outline()->numberOfRows(), 0);
    }

    void failedSearchShowsTheErrorRow_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("server error") << QStringLiteral("error:500");
        QTest::newRow("service busy") << QStringLiteral("error:503");
        QTest::newRow("connection closed") << QStringLiteral("close");
        QTest::newRow("not JSON") << QStringLiteral("non-json");
        QTest::newRow("cut short") << QStringLiteral("truncate");
        QTest::newRow("refused") << QString();
    }

    // The failure in words, the same in the window's row and in store-query.
    void failedSearchShowsTheErrorRow()
    {
        QFETCH(QString, fault);
        QString host = m_standIn.host();
        if (fault.isEmpty()) {
            // Listening without a port number takes a free one. The server is destroyed at the end
            // of this block, which frees the port, so a later connection to it is refused.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            host = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
        } else {
            QVERIFY(m_standIn.control(QStringLiteral("fault=/search=") + fault));
        }
        m_preferences->setStoreHost(host);
        search(QStringLiteral("harbour lights"));
        QTRY_VERIFY(!controller()->searching());
        // Put back before the checks that follow, since each of them can return from the function
        // and the next test uses the same preferences. The local host keeps the failing address
        // for store-query below.
        m_preferences->setStoreHost(m_standIn.host());
        const ErrorPtr error = controller()->searchError();
        QVERIFY(error);
        // The error object is itself the item of the row under the header, in the place where
        // results would be.
        QCOMPARE(rowItems(), (QList<OutlineItem>{header(), error}));
        const QString description = error->localizedDescription();
        QVERIFY(!description.isEmpty());
        QVERIFY2(!description.contains(QLatin1String("couldn’t be completed")), qPrintable(description));
        QCOMPARE(rowTexts(1), QStringList{QStringLiteral("Failed to load results: ") + description});
        QVERIFY(!controller()->shouldSelectItem(outline(), outline()->itemAtRow(1)));
        // Kept for "Try Again".
        QCOMPARE(controller()->searchTerm(), QStringLiteral("harbour lights"));

        QProcess query;
        query.start(QStringLiteral(SORRELBY_PROGRAM_STORE_QUERY),
                    {"--host", host, "--trust", m_standIn.certificatePath(), "search", "harbour", "lights"});
        QVERIFY(query.waitForFinished(30000));
        QCOMPARE(query.exitCode(), 1);
        const QString printed = QString::fromUtf8(query.readAllStandardError()).trimmed();
        // One line on standard error: the error's domain, its code and the very description shown
        // in the window's row.
        QCOMPARE(printed, QStringLiteral("%1 %2 %3").arg(error->domain()).arg(error->code()).arg(description));
    }

    void answerWithoutAlbumsShowsNoResults()
    {
        // After a failure, so the earlier error cannot stand in for "No Results".
        QVERIFY(m_standIn.control(QStringLiteral("fault=/search=error:500")));
        search(QStringLiteral("harbour lights"));
        // The error has to be there before the next search starts, otherwise there would be
        // nothing for that search to clear away.
        QTRY_VERIFY(controller()->searchError());
        QVERIFY(m_standIn.control(QStringLiteral("clear=all")));

        search(QStringLiteral("nothing matches this"));
        QTRY_VERIFY(!controller()->searching());
        QCOMPARE(controller()->searchError(), nullptr);
        QCOMPARE(rowItems(), (QList<OutlineItem>{header(), OutlineViewConstants::Items::noResultsItem()}));
        QCOMPARE(rowTexts(1), QStringList{QStringLiteral("No Results")});
        QCOMPARE(controller()->heightOfRowByItem(outline(), outline()->itemAtRow(1)), 32.0);
        QVERIFY(!controller()->shouldSelectItem(outline(), outline()->itemAtRow(1)));
    }

    void choosingAResultAddsItsAlbum_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("results hidden after choosing") << false;
        QTest::newRow("results kept") << true;
    }

    // Follows one album from the click to its loaded tracks. It joins the collection at once in a
    // loading state, is replaced by the looked-up album, and its search result then counts as
    // added.
    void choosingAResultAddsItsAlbum()
    {
        QFETCH(bool, keep);
        m_preferences->setKeepSearchResults(keep);
        search(QStringLiteral("lanterns"));
        QTRY_VERIFY(!controller()->searching());
        const QList<quint64> found = resultIds();
        // The order matters as well as the ids: row 0 is the header, so the result at index i is
        // in row i + 1 and row 2 holds 1103.
        QCOMPARE(found, (QList<quint64>{1101, 1103, 1104, 1116, 1129}));
        const int row = 2; // 1103, so choosing is by row, not the first result
        QPushButton *select = selectButton(row);
        QVERIFY(select);
        QTest::mouseClick(select, Qt::LeftButton);

        AlbumCollection *albums = controller()->albumCollection();
        QCOMPARE(albums->size(), 1);
        QCOMPARE(albums->at(0)->id(), quint64(1103));
        // Checked without waiting, so the album has to be in the collection before the lookup has
        // been answered.
        QVERIFY(albums->isAlbumLoading(albums->at(0)));
        QCOMPARE(controller()->showsSearch(), keep);
        QCOMPARE(resultIds(), keep ? found : QList<quint64>());
        // With the results kept, the header is row 0, the five results are rows 1 to 5 and one
        // more row comes before the album: 1 + 5 + 1 = 7. With the section hidden the album is in
        // row 0.
        const int albumRow = keep ? 1 + int(found.size()) + 1 : 0;
        QCOMPARE(outline()->itemAtRow(albumRow).as<Album>(), albums->at(0));

        // It loads: the looked-up album takes its place with its tracks.
        QTRY_VERIFY(!albums->isAlbumLoading(albums->at(0)));
        QCOMPARE(albums->errorForAlbum(albums->at(0)), nullptr);
        // Fetched again from the outline, because the object that was there while loading has been
        // replaced by another.
        const std::shared_ptr<Album> loaded = outline()->itemAtRow(albumRow).as<Album>();
        QVERIFY(loaded);
        QVERIFY(!loaded->tracks().isEmpty());
        QVERIFY(controller()->isItemExpandable(outline(), loaded));
        outline()->expandItem(loaded);
        QCOMPARE(outline()->itemAtRow(albumRow + 1).as<Track>(), loaded->tracks().first());

        // Choosing hid the results in this case, so they are searched for again to see how the
        // added album's row looks now.
        if (!keep)
            search(QStringLiteral("lanterns"));
        QTRY_COMPARE(resultIds(), found);
        QVERIFY(selectButton(row));
        QCOMPARE(selectButton(row)->text(), QStringLiteral("Added"));
        QVERIFY(!selectButton(row)->isEnabled());
        // The neighbouring result, 1101, can still be chosen: only the row of the added album
        // changes.
        QCOMPARE(selectButton(row - 1)->text(), QStringLiteral("Select"));
        // Choosing it again (a second quick click) adds nothing.
        controller()->selectSearchResultAtRow(row);
        QCOMPARE(albums->size(), 1);
        QCOMPARE(controller()->showsSearch(), keep);
    }

    // The keyboard alone: Tab, Return, Space and Escape through the real window.
    void tabGoesFromTheFieldToTheOutlineAndNeverIntoARow()
    {
        // Results are shown so that there are row buttons the focus could wrongly land on.
        search(QStringLiteral("lanterns"));
        QTRY_VERIFY(!controller()->searching());
        QVERIFY(selectButton(1));
        QCOMPARE(QApplication::focusWidget(), field());
        QTest::keyClick(field(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), outline());
        // Round the whole chain: the row buttons are never in it.
        for (int step = 0; step < 8; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Row views are children of the outline's viewport, so focus on anything inside a row
            // would be caught here, whichever widget it is.
            QVERIFY(!outline()->viewport()->isAncestorOf(QApplication::focusWidget()));
        }
        // The loop may have stopped anywhere in the chain, so the way back starts from a known
        // place.
        outline()->setFocus();
        QTest::keyClick(outline(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), field());
    }

    // Qt reports the main Return key and the keypad's Enter as different keys, and both have to
    // work.
    void returnOnAResultChoosesItWithOneLookup_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }

    void returnOnAResultChoosesItWithOneLookup()
    {
        QFETCH(int, key);
        search(QStringLiteral("lanterns"));
        QTRY_VERIFY(!controller()->searching());
        // Taken once the search is over. Tests compare the count with this value and not with a
        // fixed number, so earlier lookups do not matter.
        const qsizetype lookups = m_standIn.requestCount(QStringLiteral("/lookup"));
        outline()->setFocus();
        // The first result, then the second: the header is stepped over.
        QTest::keyClick(outline(), Qt::Key_Home);
        QTest::keyClick(outline(), Qt::Key_Down);
        // The header in row 0 cannot be selected, so Home goes to row 1 and Down to row 2, which
        // holds 1103.
        QCOMPARE(outline()->selectedRowIndexes(), QList<int>{2});
        QTest::keyClick(outline(), Qt::Key(key));

        AlbumCollection *albums = controller()->albumCollection();
        QCOMPARE(albums->size(), 1);
        QCOMPARE(albums->at(0)->id(), quint64(1103));
        QTRY_VERIFY(!albums->isAlbumLoading(albums->at(0)));
        QCOMPARE(m_standIn.requestCount(QStringLiteral("/lookup")), lookups + 1);

        // Return on the album opens it and closes it again.
        const std::shared_ptr<Album> album = albums->at(0);
        // Results are not kept in this test, so the section is gone after choosing and the album
        // has moved up to row 0.
        QCOMPARE(outline()->itemAtRow(0).as<Album>(), album);
        QTest::keyClick(outline(), Qt::Key_Home);
        QCOMPARE(outline()->selectedRowIndexes(), QList<int>{0});
        QTest::keyClick(outline(), Qt::Key(key));
        QVERIFY(outline()->isItemExpanded(album));
        // Opened, the outline has the album's own row and one for each of its tracks.
        QCOMPARE(outline()->numberOfRows(), 1 + int(album->tracks().size()));
        QTest::keyClick(outline(), Qt::Key(key));
        QVERIFY(!outline()->isItemExpanded(album));
        QCOMPARE(outline()->numberOfRows(), 1);
        // Opening and closing use the tracks already loaded, so the count is the same as after
        // choosing.
        QCOMPARE(m_standIn.requestCount(QStringLiteral("/lookup")), lookups + 1);
    }

    void spaceNeverPressesARowsButton()
    {
        search(QStringLiteral("lanterns"));
        QTRY_VERIFY(!controller()->searching());
        const qsizetype lookups = m_standIn.requestCount(QStringLiteral("/lookup"));
        // Where the focus was when Space pressed another row's button.
        QTest::keyClick(field(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        for (int press = 0; press < 3; ++press)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::qWait(100);
        QVERIFY(controller()->albumCollection()->isEmpty());
        QCOMPARE(m_standIn.requestCount(QStringLiteral("/lookup")), lookups);
    }

    void aResultsContextMenuAddsItsAlbum()
    {
        // The results have to stay after the album is added, because row 2 is asked for its menu a
        // second time.
        m_preferences->setKeepSearchResults(true);
        search(QStringLiteral("lanterns"));
        QTRY_VERIFY(!controller()->searching());
        // The header applies to nothing.
        QCOMPARE(m_window->contextMenuForRow(0), nullptr);
        // The caller owns the returned menu. Asking for it also selects the row, as the next lines
        // check.
        std::unique_ptr<QMenu> menu(m_window->contextMenuForRow(2));
        QVERIFY(menu);
        QCOMPARE(outline()->selectedRowIndexes(), QList<int>{2});
        QAction *add = menu->actions().value(0);
        QVERIFY(add);
        QCOMPARE(add->text(), QStringLiteral("&Add Album"));
        QVERIFY(add->isEnabled());
        // A result's menu holds only what can be used on it: apart from separators, no entry may
        // be disabled.
        for (QAction *item : menu->actions())
            QVERIFY2(item->isSeparator() || item->isEnabled(), qPrintable(item->text()));
        add->trigger();
        QCOMPARE(controller()->albumCollection()->size(), 1);
        QCOMPARE(controller()->albumCollection()->at(0)->id(), quint64(1103));

        // Once added, its menu offers it no more.
        menu.reset(m_window->contextMenuForRow(2));
        QVERIFY(menu);
        QVERIFY(!menu->actions().value(0)->isEnabled());
        // The album's row offers what applies to an album, such as removing it.
        const int albumRow = outline()->rowForItem(controller()->albumCollection()->at(0));
        menu.reset(m_window->contextMenuForRow(albumRow));
        QVERIFY(menu);
        QVERIFY(menu->actions().contains(m_window->action(MainViewController::Action::RemoveSelectedItems)));
    }

    void escapeCancelsTheSearchThenClearsTheField()
    {
        QVERIFY(m_standIn.control(QStringLiteral("fault=/search=delay:2000")));
        search(QStringLiteral("harbour lights"));
        const std::shared_ptr<StoreClient::Task> running = controller()->searchTask();
        QVERIFY(running);
        // The first Escape only stops the search. The text stays, so the term can be corrected or
        // sent again.
        QTest::keyClick(field(), Qt::Key_Escape);
        QVERIFY(!controller()->searching());
        QCOMPARE(field()->text(), QStringLiteral("harbour lights"));
        QTRY_COMPARE(running->state(), StoreClient::Task::State::Completed);
        // A search the user cancelled is not a failure, so neither an error nor a row remains.
        QCOMPARE(controller()->searchError(), nullptr);
        QCOMPARE(outline()->numberOfRows(), 0);

        // With no search running, the same key empties the field, and the focus stays there for
        // the next term.
        QTest::keyClick(field(), Qt::Key_Escape);
        QVERIFY(field()->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), field());
    }

    void rowsOutsideTheResultsChooseNothing()
    {
        m_preferences->setKeepSearchResults(true);
        search(QStringLiteral("harbour lights"));
        QTRY_COMPARE(resultIds(), QList<quint64>{1101});
        // The only result is in row 1. These are a row before the first, the header, the row just
        // past the result and one far beyond.
        for (int row : {-1, 0, 2, 99})
            controller()->selectSearchResultAtRow(row);
        // This overload of choosing goes by the widget it is given: neither null nor the search
        // field belongs to a result's row, so nothing may be added.
        controller()->selectSearchResult(nullptr);
        controller()->selectSearchResult(field());
        QVERIFY(controller()->albumCollection()->isEmpty());
        QCOMPARE(resultIds(), QList<quint64>{1101});
    }

    void answerComesIntoView_data()
    {
        QTest::addColumn<bool>("userScrolls");
        QTest::newRow("left alone") << false;
        QTest::newRow("scrolled while it runs") << true;
    }

    void answerComesIntoView()
    {
        QFETCH(bool, userScrolls);
        // Low enough that sixty tracks do not fit, which gives the outline something to scroll.
        m_window->resize(800, 400);
        QList<std::shared_ptr<LibraryTrack>> tracks;
        for (quint64 id = 1; id <= 60; ++id)
            tracks.append(MediaLibrary::sharedApplication()->track(id));
        controller()->setUnsortedTracks(tracks);
        controller()->reloadData();
        QScrollBar *bar = outline()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        // Looking at the last tracks when pressing Return.
        bar->setValue(bar->maximum());

        // The delay leaves time to scroll between pressing Return and the answer.
        QVERIFY(m_standIn.control(QStringLiteral("fault=/search=delay:500")));
        search(QStringLiteral("harbour lights"));
        QVERIFY(controller()->searching());
        int userPosition = -1;
        if (userScrolls) {
            const QPointF inside(outline()->viewport()->rect().center());
            // An angle delta of 120 is one notch of an ordinary wheel; positive means up, away
            // from the last tracks.
            QWheelEvent wheel(inside, outline()->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            const int before = bar->value();
            QCoreApplication::sendEvent(outline()->viewport(), &wheel);
            userPosition = bar->value();
            // Makes sure the wheel event really moved the rows, or the comparison after the answer
            // would prove nothing.
            QVERIFY(userPosition < before);
        }
        QTRY_VERIFY(!controller()->searching());
        QCOMPARE(resultIds(), QList<quint64>{1101});

        if (userScrolls) {
            // The answer leaves the rows where the user put them.
            QCOMPARE(bar->value(), userPosition);
            // The user is still well below the first rows, so the result in row 1 is off screen
            // and has no view.
            QVERIFY(!outline()->viewAtRow(1));
        } else {
            // Row views exist only for rows on screen.
            QTRY_VERIFY(outline()->viewAtRow(0));
            QVERIFY(outline()->viewAtRow(1));
            QCOMPARE(outline()->itemAtRow(1).as<SearchResult>(), controller()->searchResults().first());
        }
    }

    // A result's second line tells how many of the selected tracks would fit the album. The
    // figures follow the selection, while the results stay in the store's order.
    void resultsShowHowWellTheyFitTheSelection()
    {
        // Album, artist and track number tags; the last track has none of them.
        const QList<std::pair<QString, QVariantMap>> tags{
            {"g1", {{"pAlb", "Greatest Hits"}, {"pArt", "Dana Ferro"}, {"pTrN", 1}}},
            {"g2", {{"pAlb", "Greatest Hits"}, {"pArt", "Dana Ferro"}, {"pTrN", 2}}},
            {"g3", {{"pAlb", "GREATEST HITS"}, {"pArt", "Dana Ferro feat. Mira Sol"}, {"pTrN", 3}}},
            // Beyond the eight songs of Dana Ferro's album.
            {"g12", {{"pAlb", "Greatest Hits"}, {"pArt", "Dana Ferro"}, {"pTrN", 12}}},
            {"orbit", {{"pAlb", "Orbit"}, {"pArt", "Dana Ferro"}}},
            {"bare", {}},
        };
        QHash<QString, std::shared_ptr<LibraryTrack>> tracks;
        QList<std::shared_ptr<LibraryTrack>> unsorted;
        for (const auto &[name, properties] : tags) {
            // Ids count up from 4000 in the order of the list, so g1 is 4000 and bare is 4005.
            const quint64 id = 4000 + quint64(unsorted.size());
            QVariantMap withName = properties;
            withName.insert(QStringLiteral("pnam"), name);
            // The fake library has to know the track before an object for it is asked for.
            m_library->addTrack(id, withName);
            unsorted.append(knownLibraryTrack(*MediaLibrary::sharedApplication(), id));
            tracks.insert(name, unsorted.last());
        }
        controller()->setUnsortedTracks(unsorted);
        controller()->reloadData();
        // Rows are looked up by track at each call, because the search section pushes the tracks
        // further down once it appears.
        auto select = [this, &tracks](const QStringList &names) {
            QList<int> rows;
            for (const QString &name : names)
                rows.append(outline()->rowForItem(tracks.value(name)));
            outline()->selectRowIndexes(rows, false);
        };
        select({QStringLiteral("g1")});

        search(QStringLiteral("greatest hits"));
        QTRY_VERIFY(!controller()->searching());
        // 1117, by Dana Ferro, is the best fit and still stays second: fitting well changes the
        // line, not the order.
        const QList<quint64> storeOrder{1116, 1117, 1118};
        QCOMPARE(resultIds(), storeOrder);
        QCOMPARE(artistLines(), (QStringList{u"The Lanterns \u00b7 fits 0 of 1"_qs, u"Dana Ferro \u00b7 best fit, 1 of 1"_qs,
                                             u"Juniper Vale \u00b7 fits 0 of 1"_qs}));

        // A new selection shows at once: the answer already holds all it takes.
        select({QStringLiteral("g1"), QStringLiteral("g2"), QStringLiteral("g3"), QStringLiteral("g12"), QStringLiteral("orbit"),
                QStringLiteral("bare")});
        // Six tracks are selected but bare has no tags and is not counted, which leaves five. g1,
        // g2 and g3 fit, in spite of the capitals and the guest artist in g3; g12 lies beyond the
        // album's eight songs and orbit names another album. That makes 3 of 5.
        QCOMPARE(artistLines(), (QStringList{u"The Lanterns \u00b7 fits 0 of 5"_qs, u"Dana Ferro \u00b7 best fit, 3 of 5"_qs,
                                             u"Juniper Vale \u00b7 fits 0 of 5"_qs}));
        QCOMPARE(resultIds(), storeOrder);
        QVERIFY(!controller()->searching());
        QVERIFY(controller()->albumCollection()->isEmpty());

        // Rows made afresh show the same.
        controller()->reloadData();
        // The selection has to survive the reload, since the figures are worked out from it.
        QCOMPARE(outline()->selectedRowIndexes().size(), tags.size());
        QCOMPARE(artistLines().value(1), u"Dana Ferro \u00b7 best fit, 3 of 5"_qs);

        // Tracks without album or artist tags, or no tracks, say nothing.
        select({QStringLiteral("bare")});
        QCOMPARE(artistLines(), (QStringList{"The Lanterns", "Dana Ferro", "Juniper Vale"}));
        select({QStringLiteral("g1")});
        // Row 1 is the first result, so now no track is selected at all.
        outline()->selectRowIndexes({1}, false);
        QCOMPARE(artistLines(), (QStringList{"The Lanterns", "Dana Ferro", "Juniper Vale"}));
    }

    void songsTellApartWhatTheAnswerCannot()
    {
        // Five tracks by The Lanterns without an album tag, Tidewater's first five by title.
        QList<std::shared_ptr<LibraryTrack>> unsorted;
        const QStringList titles{"Tidewater", "Breakwater", "Undertow", "Sea Glass", "Brine"};
        for (const QString &title : titles) {
            const quint64 id = 4100 + quint64(unsorted.size());
            // Track numbers run from 1 to 5 in the order of the titles. There is no album tag, so
            // only artist, title and number are left to compare.
            m_library->addTrack(id, {{"pnam", title}, {"pArt", "The Lanterns"}, {"pTrN", int(unsorted.size()) + 1}});
            unsorted.append(knownLibraryTrack(*MediaLibrary::sharedApplication(), id));
        }
        controller()->setUnsortedTracks(unsorted);
        controller()->reloadData();
        // Worked out anew at each call: the tracks are further down once the search has put its
        // header and results above them.
        auto rows = [this, &unsorted] {
            QList<int> rows;
            for (const auto &track : unsorted)
                rows.append(outline()->rowForItem(track));
            return rows;
        };
        outline()->selectRowIndexes(rows(), false);

        // By the answer, four albums of the artist fit all five alike; their songs tell them apart.
        const qsizetype lookups = m_standIn.requestCount(QStringLiteral("/lookup"));
        search(QStringLiteral("the lanterns"));
        QTRY_VERIFY(!controller()->searching());
        QCOMPARE(resultIds(), (QList<quint64>{1101, 1103, 1104, 1116, 1129}));
        // In the order of the ids above, so 1104 fits all five, 1129 four and 1116 two. The lines
        // reach this state only after the lookups, hence the wait that follows.
        const QStringList apart{u"The Lanterns \u00b7 fits 0 of 5"_qs, u"The Lanterns \u00b7 fits 0 of 5"_qs,
                                u"The Lanterns \u00b7 best fit, 5 of 5"_qs, u"The Lanterns \u00b7 fits 2 of 5"_qs,
                                u"The Lanterns \u00b7 fits 4 of 5"_qs};
        QTRY_COMPARE(artistLines(), apart);
        // Only the four alike were looked up, each once, however often the selection comes back.
        QCOMPARE(m_standIn.requestCount(QStringLiteral("/lookup")), lookups + 4);
        outline()->selectRowIndexes({}, false);
        outline()->selectRowIndexes(rows(), false);
        // Compared without waiting: what was looked up before is still known when the selection
        // returns.
        QCOMPARE(artistLines(), apart);
        QCOMPARE(m_standIn.requestCount(QStringLiteral("/lookup")), lookups + 4);

        // Chosen, the album has its songs at once, without asking the store again.
        QTest::mouseClick(selectButton(3), Qt::LeftButton);
        QCOMPARE(controller()->albumCollection()->size(), 1);
        const std::shared_ptr<Album> album = controller()->albumCollection()->at(0);
        QCOMPARE(album->id(), 1104u);
        // Its songs came with the earlier lookup, so it skips the loading state that
        // choosingAResultAddsItsAlbum() sees.
        QVERIFY(!controller()->albumCollection()->isAlbumLoading(album));
        QCOMPARE(album->tracks().size(), 7);
        QCOMPARE(m_standIn.requestCount(QStringLiteral("/lookup")), lookups + 4);
    }

    void searchForSelectionFallsBackToTheArtist()
    {
        // An album the store does not have: the album alone finds nothing either, the artist does.
        m_library->addTrack(4200, {{"pnam", "Night Walk"}, {"pAlb", "Demos [2009]"}, {"pArt", "Mira Sol"}});
        const auto track = knownLibraryTrack(*MediaLibrary::sharedApplication(), 4200);
        controller()->setUnsortedTracks({track});
        controller()->reloadData();
        outline()->selectRowIndexes({outline()->rowForItem(track)}, false);
        const qsizetype searches = m_standIn.requestCount(QStringLiteral("/search"));
        // Brings the actions up to date with the new selection before one of them is triggered.
        m_window->validateActions();
        m_window->action(MainViewController::Action::SearchForSelection)->trigger();
        // The first attempt joins album and artist and leaves out the part in square brackets.
        QCOMPARE(field()->text(), QStringLiteral("Demos Mira Sol"));
        QTRY_VERIFY(!controller()->searching());
        // Three searches in a row: album with artist, album alone, then artist alone, which is the
        // one that finds something.
        QCOMPARE(m_standIn.requestCount(QStringLiteral("/search")), searches + 3);
        // The field says what was searched for.
        QCOMPARE(field()->text(), QStringLiteral("Mira Sol"));
        QCOMPARE(resultIds(), (QList<quint64>{1102, 1123, 1124}));
    }

private:
    // This and the next two helpers go through m_window at each call, so they are valid only
    // between init() and cleanup().
    MainViewController *controller() const { return m_window->controller(); }
    OutlineView *outline() const { return controller()->outlineView(); }
    QLineEdit *field() const { return m_window->searchField(); }
    static OutlineItem header() { return OutlineContent::sectionHeaderItem(Section::SearchResults); }

    // Searches the way a user does, with the focus in the field and the Return key. It does not
    // wait for the answer, so callers can look at the running search first.
    void search(const QString &term)
    {
        field()->setFocus();
        field()->setText(term);
        QTest::keyClick(field(), Qt::Key_Return);
    }

    // The items from top to bottom, so one comparison checks the kind, number and order of the
    // rows.
    QList<OutlineItem> rowItems() const
    {
        QList<OutlineItem> items;
        for (int row = 0; row < outline()->numberOfRows(); ++row)
            items.append(outline()->itemAtRow(row));
        return items;
    }

    // Read from the controller and not from rows, so it also works for results that are scrolled
    // off screen.
    QList<quint64> resultIds() const
    {
        QList<quint64> ids;
        for (const auto &result : controller()->searchResults())
            ids.append(result->id());
        return ids;
    }

    //! The artist line of every search result's row.
    //! The search results' second lines with their year and track count
    //! left out: the artist, then the fit.
    QStringList artistLines() const
    {
        QStringList lines;
        // Results start in row 1, below the header, so the last one is in the row numbered like
        // their count.
        for (int row = 1; row <= controller()->searchResults().size(); ++row) {
            auto *view = qobject_cast<AlbumTableCellView *>(outline()->viewAtRow(row));
            const auto result = outline()->itemAtRow(row).as<SearchResult>();
            // A row without a view gives an empty line instead of being left out, so the lines
            // keep the same positions as the results.
            QString line = view ? view->secondaryTextField()->text() : QString();
            // Only the leading details are swapped for the plain artist name and what follows is
            // kept, so a line ends up as "The Lanterns · fits 0 of 1". Without a fit, just the
            // artist remains.
            if (result && line.startsWith(AlbumTableCellView::searchResultDetails(*result)))
                line.replace(0, AlbumTableCellView::searchResultDetails(*result).size(), result->artistName());
            lines.append(line);
        }
        return lines;
    }

    // Null when the row is off screen or its view is of another kind, so tests check it before the
    // first use.
    QPushButton *selectButton(int row) const
    {
        auto *view = qobject_cast<AlbumTableCellView *>(outline()->viewAtRow(row));
        return view ? view->button() : nullptr;
    }

    // The texts a user would see in the row: hidden and empty fields are left out, and a row
    // without a view gives an empty list.
    QStringList rowTexts(int row) const
    {
        QStringList texts;
        if (QWidget *view = outline()->viewAtRow(row)) {
            for (const TextField *text : view->findChildren<TextField *>()) {
                if (text->isVisible() && !text->text().isEmpty())
                    texts.append(text->text());
            }
        }
        return texts;
    }

    // Members are destroyed in reverse order: window, preferences, store and then the temporary
    // directory, so each goes before what it was built on.
    StoreStandIn m_standIn;
    std::shared_ptr<FakeScriptingConnection> m_library;
    QTemporaryDir m_settings;
    std::unique_ptr<DefaultsStore> m_store;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<MainWindow> m_window;
};

// Makes the QApplication that the widgets need and runs the private slots as tests. The moc output
// is included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_SearchFlow)
#include "tst_searchflow.moc"
