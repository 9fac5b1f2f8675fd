/*
 * Drives StoreSearch against a fake store whose answers come through the event loop. A test begins
 * a search, looks at the loading state at once, then waits with a QTRY macro until the search has
 * ended. The store can hold its answers back until they are released, and it records requests and
 * completions, which lets tests fix the order of events. Store and search are made anew for each
 * test, so answers and recorded requests do not carry over.
 */
#include "FakeStoreClient.h"
#include "catalogue/SearchResult.h"
#include "mainwindow/StoreSearch.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

// The window's search over a store that answers from stored bytes.
class tst_StoreSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_store = std::make_shared<FakeStoreClient>();
        // The one answer that finds something. Terms without an answer set here, such as "nothing"
        // and "none", come back empty and without an error.
        m_store->setSearchAnswer(QStringLiteral("hits"), {FakeStoreClient::storedAnswer(QStringLiteral("search-three-albums.json")), nullptr});
        // An optional, so that a test can end the search's life while a request is still running.
        m_search.emplace(m_store);
    }
    void cleanup() { m_search.reset(); }

    void answerReplacesTheLoadingStateWithTheResults()
    {
        // Spies count from their creation on, so both are made before the search begins.
        QSignalSpy changed(&*m_search, &StoreSearch::changed);
        QSignalSpy intoView(&*m_search, &StoreSearch::answerShouldComeIntoView);
        m_search->beginSearchForTerm(QStringLiteral("hits"));
        // The event loop has not run since the search began, so these checks see it before any
        // answer.
        QVERIFY(m_search->searching());
        QVERIFY(m_search->showsSearch());
        QCOMPARE(m_search->term(), QStringLiteral("hits"));
        QVERIFY(m_search->results().isEmpty());
        QCOMPARE(intoView.size(), 0);

        QTRY_VERIFY(!m_search->searching());
        // Sorted, as this test fixes which albums are found and not their order.
        QList<quint64> ids = resultIds();
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, (QList<quint64>{3001, 3002, 3003}));
        QVERIFY(m_search->showsSearch());
        // An answer takes the term away, whereas a failure keeps it.
        QCOMPARE(m_search->term(), std::nullopt);
        QCOMPARE(m_search->error(), nullptr);
        QCOMPARE(intoView.size(), 1);
        // Counts from the beginning of the search to its answer, so a change signalled once too
        // often fails as well.
        QCOMPARE(changed.size(), 3);
    }

    void failureKeepsTheTermUntilTheNextSearch()
    {
        // The answer arrives but is not JSON, so the error comes from reading it.
        m_store->setSearchAnswer(QStringLiteral("broken"), {QByteArray("<html>"), nullptr});
        m_search->beginSearchForTerm(QStringLiteral("broken"));
        QTRY_VERIFY(!m_search->searching());
        QVERIFY(m_search->error());
        QCOMPARE(m_search->error()->code(), CocoaErrorCode::PropertyListReadCorrupt);
        QCOMPARE(m_search->term(), QStringLiteral("broken"));
        QVERIFY(m_search->showsSearch());

        // A new search starts without the old error, and an empty answer leaves none.
        m_search->beginSearchForTerm(QStringLiteral("nothing"));
        // Looked at before the event loop runs: the old error goes when the search begins, not
        // when its answer comes.
        QCOMPARE(m_search->error(), nullptr);
        QTRY_VERIFY(!m_search->searching());
        QCOMPARE(m_search->error(), nullptr);
        QVERIFY(m_search->results().isEmpty());
        QVERIFY(m_search->showsSearch());
    }

    void lateAnswersChangeNothing_data()
    {
        QTest::addColumn<bool>("superseded");
        QTest::newRow("superseded by a new search") << true;
        QTest::newRow("cancelled") << false;
    }

    void lateAnswersChangeNothing()
    {
        QFETCH(bool, superseded);
        // Keeps the first request open until it has been superseded or cancelled; otherwise its
        // answer might not be late.
        m_store->setHeld(true);
        m_search->beginSearchForTerm(QStringLiteral("hits"));
        // Holds on to the first task, so its state can be read after the search has moved on to
        // another task or none.
        const std::shared_ptr<StoreClient::Task> first = m_search->task();
        if (superseded)
            m_search->beginSearchForTerm(QStringLiteral("nothing"));
        else
            m_search->cancel();
        m_store->release();
        // Every request has completed, the first one cancelled.
        QTRY_COMPARE(m_store->completions(), superseded ? 2 : 1);
        QCOMPARE(first->state(), StoreClient::Task::State::Completed);
        QVERIFY(!m_search->searching());
        QCOMPARE(m_search->error(), nullptr);
        // The first request was for "hits"; had its answer been taken, three albums would be here.
        QVERIFY(m_search->results().isEmpty());
        // The new search stays shown though it found nothing, while cancelling hides the section.
        QCOMPARE(m_search->showsSearch(), superseded);
    }

    void answerLeavesTheRowsWhereTheUserScrolledThem()
    {
        QSignalSpy intoView(&*m_search, &StoreSearch::answerShouldComeIntoView);
        m_search->beginSearchForTerm(QStringLiteral("hits"));
        // Comes between the beginning and the answer, the only time at which scrolling holds the
        // view still.
        m_search->userScrolled();
        QTRY_VERIFY(!m_search->searching());
        QCOMPARE(resultIds().size(), 3);
        QCOMPARE(intoView.size(), 0);

        // Scrolling counts only while that search runs.
        m_search->beginSearchForTerm(QStringLiteral("hits"));
        QTRY_VERIFY(!m_search->searching());
        QCOMPARE(intoView.size(), 1);
    }

    void termWithoutRequestHidesTheSection()
    {
        m_search->beginSearchForTerm(QStringLiteral("hits"));
        QTRY_VERIFY(!m_search->searching());
        // A lone surrogate cannot be sent.
        m_search->beginSearchForTerm(QString(QChar(0xd800)));
        // No task means that no request was made, so there is nothing to wait for.
        QVERIFY(!m_search->task());
        QVERIFY(!m_search->showsSearch());
        // The three albums of the search before are gone as well.
        QVERIFY(m_search->results().isEmpty());
        QCOMPARE(m_store->requests(), QStringList{QStringLiteral("search hits")});
    }

    void answerAfterTheSearchIsGoneFindsNoOne()
    {
        m_search->beginSearchForTerm(QStringLiteral("hits"));
        // The request is still on its way; the store completes it all the same, and the completion
        // must not reach the destroyed search.
        m_search.reset();
        QTRY_COMPARE(m_store->completions(), 1);
    }

    void termsAreTriedInTurnWhileNothingIsFound_data()
    {
        QTest::addColumn<QStringList>("terms");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<int>("results");
        QTest::addColumn<bool>("failed");
        QTest::newRow("the first finds") << QStringList{"hits", "nothing"} << QStringList{"search hits"} << 3 << false;
        QTest::newRow("empty answers go on") << QStringList{"nothing", "none", "hits"}
                                             << QStringList{"search nothing", "search none", "search hits"} << 3 << false;
        QTest::newRow("none finds") << QStringList{"nothing", "none"} << QStringList{"search nothing", "search none"} << 0 << false;
        // A failure is no answer that nothing is there: it shows, with Try Again.
        QTest::newRow("a failure stops") << QStringList{"broken", "hits"} << QStringList{"search broken"} << 0 << true;
    }
    void termsAreTriedInTurnWhileNothingIsFound()
    {
        QFETCH(QStringList, terms);
        QFETCH(QStringList, requests);
        QFETCH(int, results);
        QFETCH(bool, failed);
        m_store->setSearchAnswer(QStringLiteral("broken"), {QByteArray("<html>"), nullptr});
        QSignalSpy instead(&*m_search, &StoreSearch::searchedInstead);
        m_search->beginSearchForTerms(terms);
        QTRY_VERIFY(!m_search->searching());
        QCOMPARE(m_store->requests(), requests);
        QCOMPARE(m_search->results().size(), results);
        QCOMPARE(bool(m_search->error()), failed);
        // Signalled for each term after the first: three requests give two signals.
        QCOMPARE(instead.size(), requests.size() - 1);
        // Cuts the seven characters of "search " from the last request, so "search hits" leaves
        // "hits", the term the last signal has to name.
        if (!instead.isEmpty())
            QCOMPARE(instead.last().first().toString(), requests.last().mid(7));
        QVERIFY(m_search->showsSearch());
    }

    void searchByHandDropsTheTermsLeft()
    {
        m_store->setHeld(true);
        // Held, so "nothing" has no answer yet and "hits" is still waiting its turn.
        m_search->beginSearchForTerms({QStringLiteral("nothing"), QStringLiteral("hits")});
        m_search->beginSearchForTerm(QStringLiteral("none"));
        // Lifted before the release, so that a request made afterwards would be answered too and
        // show up in the list.
        m_store->setHeld(false);
        m_store->release();
        QTRY_VERIFY(!m_search->searching());
        // The empty answer for "nothing" would lead on to "hits" if the remaining terms were still
        // kept.
        QCOMPARE(m_store->requests(), (QStringList{"search nothing", "search none"}));
        QVERIFY(m_search->results().isEmpty());
    }

private:
    QList<quint64> resultIds() const
    {
        QList<quint64> ids;
        for (const auto &result : m_search->results())
            ids.append(result->id());
        return ids;
    }

    std::shared_ptr<FakeStoreClient> m_store;
    std::optional<StoreSearch> m_search;
};

// Needs an event loop for the answers but no window, so a core application is enough.
QTEST_GUILESS_MAIN(tst_StoreSearch)
#include "tst_storesearch.moc"
