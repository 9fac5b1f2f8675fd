#include "StoreStandIn.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/SearchResult.h"
#include "errors/DescriptiveError.h"
#include "mainwindow/MainViewController.h"
#include "WindowServicesFixture.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OutlineViewConstants.h"
#include "platform/DefaultsStore.h"
#include "platform/OutlineView.h"
#include "platform/TextField.h"
#include "preferences/Preferences.h"
#include "rows/AlbumTableCellView.h"

#include "loomwright/CenteredTableCellView.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using Loomwright::CenteredTableCellView;

namespace {
const QString TimedOutDescription = QStringLiteral("The network request timed out.");
const QString TimedOutSuggestion = QStringLiteral(
    "Please check your network connection and try again. If that does not help it may be possible that Apple's Search "
    "API service is currently offline. Please try again later.");
// Far shorter than the stand-in's delay, so every delayed request times out.
constexpr auto ShortTimeout = std::chrono::milliseconds(1000);
}

// Failed searches and album lookups shown as sheets with "OK" and "Try
// Again", against the store stand-in.
class tst_ErrorPresentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Started once for all rows. If it does not start, Qt Test runs none of the test
        // functions.
        QVERIFY(m_standIn.start());
    }

    void init()
    {
        QVERIFY(m_standIn.control(QStringLiteral("clear=all")));
        // Fresh settings for every row, so a row's settings never reach the next.
        m_store = std::make_unique<DefaultsStore>(m_settings.filePath(QStringLiteral("%1.conf").arg(++m_rows)));
        m_preferences = std::make_unique<Preferences>(*m_store);
        Preferences::setSharedPreferences(m_preferences.get());
        m_preferences->initializeDefaultValues();
        m_preferences->setStoreHost(m_standIn.host());
        m_preferences->setStoreTrustedCertificates(m_standIn.certificatePath());
        m_preferences->setKeepSearchResults(true);
        UrlSession::Configuration configuration;
        configuration.timeout = ShortTimeout;
        m_window = std::make_unique<MainWindow>(windowServices(*m_preferences, *this, configuration));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // The window goes while its preferences still exist. The shared pointer is then cleared
        // before the object it points to is destroyed.
        m_window.reset();
        Preferences::setSharedPreferences(nullptr);
        m_preferences.reset();
    }

    void searchErrorSheet_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("OK") << QStringLiteral("OK");
        QTest::newRow("Try Again") << QStringLiteral("Try Again");
    }

    // Follows one failed search through its sheet. "OK" must leave the error and its row as they
    // are, and "Try Again" must start the same search again without the term being typed.
    void searchErrorSheet()
    {
        QFETCH(QString, option);
        // Set before the search is sent, so this very request is the one delayed beyond the
        // time-out.
        QVERIFY(m_standIn.control(QStringLiteral("fault=/search=delay:3000")));
        search(QStringLiteral("Harbour Lights"));
        QTRY_VERIFY(!controller()->searching());
        const ErrorPtr error = controller()->searchError();
        QVERIFY(error);
        QCOMPARE(error->domain(), ErrorDomain::URL);
        QCOMPARE(error->code(), qint64(URLErrorCode::TimedOut));
        // Row 1 shows how the search stands: the error here, and the loading item further down
        // once the search is repeated.
        QCOMPARE(outline()->itemAtRow(1), OutlineItem(error));

        auto *row = qobject_cast<CenteredTableCellView *>(outline()->viewAtRow(1));
        QVERIFY(row);
        row->button()->click();
        QMessageBox *box = openSheet();
        QVERIFY(box);
        QCOMPARE(box->text(), TimedOutDescription);
        QCOMPARE(box->informativeText(), TimedOutSuggestion);
        QCOMPARE(buttonTitles(box), (QStringList{QStringLiteral("OK"), QStringLiteral("Try Again")}));

        // The fault is lifted while the sheet is still open, so the request sent by "Try Again"
        // can succeed.
        QVERIFY(m_standIn.control(QStringLiteral("clear=all")));
        // The sheet is deleted after it closes. The QPointer turns null then, where the plain
        // pointer would dangle.
        QPointer<QMessageBox> closing = box;
        QVERIFY(press(box, option));
        QTRY_VERIFY(!closing);
        if (option == QStringLiteral("OK")) {
            QVERIFY(!controller()->searching());
            QCOMPARE(controller()->searchError(), error);
            QCOMPARE(outline()->itemAtRow(1), OutlineItem(error));
            return;
        }
        // The same search again: loading at once, then the results of that term.
        QVERIFY(controller()->searching());
        QVERIFY(!controller()->searchError());
        QCOMPARE(outline()->itemAtRow(1), OutlineItem(OutlineViewConstants::Items::loadingItem()));
        QTRY_VERIFY(!controller()->searching());
        QVERIFY(!controller()->searchResults().isEmpty());
        QCOMPARE(controller()->searchResults().first()->id(), 1101u);
    }

    void albumErrorSheet_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("OK") << QStringLiteral("OK");
        QTest::newRow("Try Again") << QStringLiteral("Try Again");
    }

    // Checks that a sheet acts on the album whose button opened it. Both albums carry the same
    // kind of error, so a retry that looked only at the domain and code could pick the wrong one.
    void albumErrorSheet()
    {
        QFETCH(QString, option);
        // Two albums that both fail: the sheet of the second retries only that one.
        search(QStringLiteral("Lanterns"));
        QTRY_VERIFY(controller()->searchResults().size() >= 2);
        // Set after the search has given its results, and for /lookup alone, so only the loading
        // of the albums fails.
        QVERIFY(m_standIn.control(QStringLiteral("fault=/lookup=delay:3000")));
        chooseSearchResult(0);
        chooseSearchResult(1);
        AlbumCollection *albums = controller()->albumCollection();
        QCOMPARE(albums->size(), 2);
        // Both lookups are out at the same time and may fail in either order, so the wait is for
        // both errors.
        QTRY_VERIFY(albums->errorForAlbum(albums->at(0)) && albums->errorForAlbum(albums->at(1)));
        // Kept as shared pointers, because a successful retry puts a new album object in the
        // collection and the old one is still needed for comparison.
        const std::shared_ptr<Album> first = albums->at(0);
        const std::shared_ptr<Album> second = albums->at(1);
        const ErrorPtr firstError = albums->errorForAlbum(first);
        const ErrorPtr secondError = albums->errorForAlbum(second);
        QCOMPARE(secondError->code(), qint64(URLErrorCode::TimedOut));

        auto *row = qobject_cast<AlbumTableCellView *>(outline()->viewAtRow(outline()->rowForItem(second)));
        QVERIFY(row);
        QVERIFY(row->errorButton()->isVisible());
        row->errorButton()->click();
        QMessageBox *box = openSheet();
        QVERIFY(box);
        QCOMPARE(box->text(), TimedOutDescription);
        QCOMPARE(box->informativeText(), TimedOutSuggestion);
        QCOMPARE(buttonTitles(box), (QStringList{QStringLiteral("OK"), QStringLiteral("Try Again")}));

        // Both albums could now be loaded, so the first one keeping its error shows that it was
        // not asked for again.
        QVERIFY(m_standIn.control(QStringLiteral("clear=all")));
        QPointer<QMessageBox> closing = box;
        QVERIFY(press(box, option));
        QTRY_VERIFY(!closing);
        QCOMPARE(albums->errorForAlbum(first), firstError);
        QVERIFY(!albums->isAlbumLoading(first));
        if (option == QStringLiteral("OK")) {
            QVERIFY(!albums->isAlbumLoading(second));
            QVERIFY(albums->errorForAlbum(second));
            return;
        }
        // Checked without waiting: the retry marks the album as loading and drops its error before
        // press() returns.
        QVERIFY(albums->isAlbumLoading(second));
        QVERIFY(!albums->errorForAlbum(second));
        // The looked-up album takes the place of the second one.
        QTRY_VERIFY(!albums->isAlbumLoading(albums->at(1)));
        QVERIFY(!albums->errorForAlbum(albums->at(1)));
        // Compared by id, as the object at this place is not the one that failed.
        QCOMPARE(albums->at(1)->id(), second->id());
        QVERIFY(!albums->at(1)->tracks().isEmpty());
        QCOMPARE(albums->errorForAlbum(albums->at(0)), firstError);

        // The error that the later load cleared no longer matches anything.
        QVERIFY(!controller()->attemptRecoveryFromError(DescriptiveError::make(secondError), 1));
        // A refused recovery must not have started another lookup either.
        QVERIFY(!albums->isAlbumLoading(albums->at(1)));
    }

    //! Every failure the stand-in makes, of a search and of an album's
    //! lookup: the same words in the row, in its details sheet and from
    //! store-query, never the generic "(domain error code.)".
    void errorsInWords_data()
    {
        QTest::addColumn<QString>("request");
        //! A fault of the stand-in, or "country" (one it does not know), "refused", "untrusted".
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("suggestion");
        const QString later = QStringLiteral("The service may be busy or down. Please try again later.");
        const QString wait = QStringLiteral("Please wait a minute and try again.");
        // An empty suggestion means that the sheet shows no informative text. The 5xx faults share
        // one suggestion, and 429 and 403 share both their words and their suggestion.
        const struct {
            const char *name;
            QString failure;
            QString words;
            QString suggestion;
        } failures[] = {
            {"time-out", "delay:5000", TimedOutDescription, TimedOutSuggestion},
            {"closed", "close", "The network connection was lost.", {}},
            {"cut short", "truncate", "The network connection was lost.", {}},
            {"not JSON", "non-json", "The data couldn’t be read because it isn’t in the correct format.", {}},
            {"too large", "huge:40M", "The answer of the server is too large.", {}},
            {"too large, unsized", "huge-unsized:40M", "The answer of the server is too large.", {}},
            {"500 with the store's errorMessage", "error:500", "The store could not answer because of a fault on its side (500). The store said: “Internal Server Error”.", later},
            {"503", "error:503", "The store is not available right now (503). The store said: “Service Unavailable”.", later},
            {"502", "error:502", "The store could not answer because of a fault on its side (502). The store said: “Bad Gateway”.", later},
            {"404", "error:404", "The store does not know the address asked for (404). The store said: “Not Found”.", {}},
            {"400", "error:400", "The store did not understand the request (400). The store said: “Bad Request”.", {}},
            {"429", "error:429", "The store is limiting requests and did not answer this one.", wait},
            {"403", "error:403", "The store is limiting requests and did not answer this one.", wait},
            {"invalid country", "country", "The store does not know the country asked for.", "Please choose another country in the Store preferences."},
            {"refused", "refused", "Could not connect to the server “127.0.0.1”.", {}},
            {"untrusted", "untrusted", "The certificate for the server “127.0.0.1” is not trusted. You might be connecting to a server that is pretending to be “127.0.0.1”.", {}},
        };
        // Each failure is tried with both requests: 16 failures give 32 rows, named like "lookup:
        // 404".
        for (const QString &request : {QStringLiteral("search"), QStringLiteral("lookup")}) {
            for (const auto &failure : failures)
                QTest::newRow(qPrintable(request + ": " + failure.name)) << request << failure.failure << failure.words << failure.suggestion;
        }
    }

    void errorsInWords()
    {
        QFETCH(QString, request);
        QFETCH(QString, failure);
        QFETCH(QString, words);
        QFETCH(QString, suggestion);
        const bool lookup = request == QLatin1String("lookup");
        // A lookup starts from a search result, so one good search is made before the fault, the
        // country or the host is changed.
        if (lookup) {
            search(QStringLiteral("Harbour Lights"));
            QTRY_VERIFY(!controller()->searchResults().isEmpty());
        }
        // The command line for store-query mirrors the window's settings; its time-out of 1 second
        // equals ShortTimeout. The host must stay at index 1, because it is replaced and read
        // there below.
        QStringList options{"--host", m_standIn.host(), "--trust", m_standIn.certificatePath(), "--timeout", "1"};
        QTcpServer closed;
        StoreStandIn stranger;
        if (failure == QLatin1String("country")) {
            // The same unknown country goes to the window and to the program, so both get the same
            // refusal.
            m_preferences->setITunesStore(QStringLiteral("XX1"));
            options << "--country" << "XX1";
        } else if (failure == QLatin1String("refused")) {
            // Listening for a moment yields a free port number. Once the server is closed nothing
            // answers on that port, and a connection to it is refused.
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            options[1] = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
            closed.close();
        } else if (failure == QLatin1String("untrusted")) {
            // A stand-in with a certificate of its own, which nobody trusts.
            QVERIFY(stranger.start());
            // No "--trust" here. The preferences still trust only the certificate of m_standIn,
            // which is not the one this host shows.
            options = QStringList{"--host", stranger.host(), "--timeout", "1"};
        } else {
            QVERIFY(m_standIn.control(QStringLiteral("fault=/%1=%2").arg(request, failure)));
        }
        // Unchanged for most rows; for "refused" and "untrusted" it moves the window to the other
        // host. It comes after the good search above, which needed the working one.
        m_preferences->setStoreHost(options[1]);

        QString rowText;
        QAbstractButton *details = nullptr;
        ErrorPtr error;
        if (lookup) {
            chooseSearchResult(0);
            AlbumCollection *albums = controller()->albumCollection();
            QTRY_VERIFY(albums->size() == 1 && albums->errorForAlbum(albums->at(0)));
            error = albums->errorForAlbum(albums->at(0));
            auto *row = qobject_cast<AlbumTableCellView *>(outline()->viewAtRow(outline()->rowForItem(albums->at(0))));
            QVERIFY(row);
            rowText = row->secondaryTextField()->text();
            // The album's row puts the artist before the error, while the search row below has a
            // prefix of its own. The words after the prefix are the same.
            QCOMPARE(rowText, QStringLiteral("The Lanterns · Failed to load tracks: ") + words);
            details = row->errorButton();
        } else {
            search(QStringLiteral("Harbour Lights"));
            QTRY_VERIFY(!controller()->searching());
            error = controller()->searchError();
            QVERIFY(error);
            auto *row = qobject_cast<CenteredTableCellView *>(outline()->viewAtRow(1));
            QVERIFY(row);
            const QList<TextField *> texts = row->findChildren<TextField *>();
            // With exactly one text field in the row, the first is surely the one that shows the
            // error.
            QCOMPARE(texts.size(), 1);
            rowText = texts.first()->text();
            QCOMPARE(rowText, QStringLiteral("Failed to load results: ") + words);
            details = row->button();
        }
        // The text already equals the expected one, so this guards the table above: a generic
        // phrase entered there as the expected words would fail here.
        QVERIFY2(!rowText.contains(QStringLiteral("couldn’t be completed")), qPrintable(rowText));

        details->click();
        QMessageBox *box = openSheet();
        QVERIFY(box);
        QCOMPARE(box->text(), words);
        QCOMPARE(box->informativeText(), suggestion);
        QPointer<QMessageBox> closing = box;
        QVERIFY(press(box, QStringLiteral("OK")));
        QTRY_VERIFY(!closing);

        // The fault is still in force, so the program meets the same failure in a process of its
        // own. A lookup asks for the id of the album that failed in the window.
        QProcess query;
        query.start(QStringLiteral(SORRELBY_PROGRAM_STORE_QUERY),
                    options + (lookup ? QStringList{"lookup", QString::number(controller()->albumCollection()->at(0)->id())} : QStringList{"search", "Harbour", "Lights"}));
        QVERIFY(query.waitForFinished(30000));
        QCOMPARE(query.exitCode(), 1);
        // Domain and code are taken from the window's error, so the program has to reach the same
        // classification and not just the same words.
        QCOMPARE(QString::fromUtf8(query.readAllStandardError()).trimmed(), QStringLiteral("%1 %2 %3").arg(error->domain()).arg(error->code()).arg(words));
    }

    // Option 0 is "OK" and 1 is "Try Again". An error passed as it is matches by its content, so
    // an equal one is accepted. Inside a DescriptiveError it has to be the very error the
    // controller holds: the wrapped original is recovered and the wrapped equal one is not.
    void recoveryRules_data()
    {
        QTest::addColumn<QString>("presented");
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("searchSucceededSince");
        QTest::addColumn<bool>("recovered");

        QTest::newRow("OK") << "search error" << 0 << false << true;
        QTest::newRow("the search error") << "search error" << 1 << false << true;
        QTest::newRow("the search error, wrapped") << "wrapped search error" << 1 << false << true;
        QTest::newRow("an equal error") << "equal error" << 1 << false << true;
        QTest::newRow("an equal error, wrapped") << "wrapped equal error" << 1 << false << false;
        QTest::newRow("another error") << "other error" << 1 << false << false;
        QTest::newRow("after a successful search") << "wrapped search error" << 1 << true << false;
    }

    void recoveryRules()
    {
        QFETCH(QString, presented);
        QFETCH(int, option);
        QFETCH(bool, searchSucceededSince);
        QFETCH(bool, recovered);

        QVERIFY(m_standIn.control(QStringLiteral("fault=/search=delay:3000")));
        search(QStringLiteral("Harbour Lights"));
        QTRY_VERIFY(!controller()->searching());
        const ErrorPtr searchError = controller()->searchError();
        QVERIFY(searchError);
        QVERIFY(m_standIn.control(QStringLiteral("clear=all")));
        if (searchSucceededSince) {
            // A search that succeeds clears the controller's error, so the one kept from before no
            // longer matches anything.
            search(QStringLiteral("Quiet Hours"));
            QTRY_VERIFY(!controller()->searchResults().isEmpty());
        }

        // A separate object with the same domain, code and user info, to tell a comparison by
        // content from one by identity.
        const ErrorPtr equal = Error::make(searchError->domain(), searchError->code(), searchError->userInfo());
        const QHash<QString, ErrorPtr> errors = {
            {"search error", searchError},
            {"wrapped search error", DescriptiveError::make(searchError)},
            {"equal error", equal},
            {"wrapped equal error", DescriptiveError::make(equal)},
            {"other error", Error::make(ErrorDomain::URL, URLErrorCode::NotConnectedToInternet)},
        };
        // A list and not a single bool, so that a callback that is not called, or is called twice,
        // also fails. The comparison follows at once, so the callback has to run before
        // attemptRecoveryFromError() returns.
        QList<bool> outcomes;
        controller()->attemptRecoveryFromError(errors.value(presented), option, [&outcomes](bool outcome) { outcomes.append(outcome); });
        QCOMPARE(outcomes, QList<bool>{recovered});
        // "OK" counts as recovered but starts nothing. With option 1 a search is under way exactly
        // when the error was recognised.
        QCOMPARE(controller()->searching(), recovered && option != 0);
    }

    // Calls showErrorDetails() with senders that have no error behind them and expects no sheet,
    // then with an error itself and expects one.
    void showErrorDetailsIgnoresOtherSenders()
    {
        // The cast picks the overload that takes a sender; another one, used at the end of this
        // test, takes an error.
        controller()->showErrorDetails(static_cast<QObject *>(nullptr));
        controller()->showErrorDetails(this);
        // A view of a row that is neither an error nor an album.
        auto *field = m_window->searchField();
        controller()->showErrorDetails(field);
        QVERIFY(m_window->findChildren<QMessageBox *>().isEmpty());

        // Rows without an error: a search result, and an album that loaded.
        search(QStringLiteral("Harbour Lights"));
        QTRY_VERIFY(!controller()->searchResults().isEmpty());
        const std::shared_ptr<SearchResult> result = controller()->searchResults().first();
        controller()->showErrorDetails(outline()->viewAtRow(outline()->rowForItem(result)));
        chooseSearchResult(0);
        AlbumCollection *albums = controller()->albumCollection();
        QTRY_VERIFY(albums->size() == 1 && !albums->isAlbumLoading(albums->at(0)));
        QVERIFY(!albums->errorForAlbum(albums->at(0)));
        auto *albumRow = qobject_cast<AlbumTableCellView *>(outline()->viewAtRow(outline()->rowForItem(albums->at(0))));
        QVERIFY(albumRow);
        // The row has its error button even when the album loaded well, so a call from it has to
        // be ignored by looking at the album's error and not at the sender.
        controller()->showErrorDetails(albumRow->errorButton());
        QVERIFY(m_window->findChildren<QMessageBox *>().isEmpty());

        // An error given directly is presented, wrapped.
        controller()->showErrorDetails(Error::make(ErrorDomain::URL, URLErrorCode::NotConnectedToInternet));
        QMessageBox *box = openSheet();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("You are not connected to the internet."));
        QCOMPARE(buttonTitles(box), (QStringList{QStringLiteral("OK"), QStringLiteral("Try Again")}));
        // This error did not come from a search or an album of the controller, so "Try Again"
        // closes the sheet and starts nothing.
        QVERIFY(press(box, QStringLiteral("Try Again")));
        QVERIFY(!controller()->searching());
    }

private:
    MainViewController *controller() const { return m_window->controller(); }
    OutlineView *outline() const { return controller()->outlineView(); }

    // Types the term and presses Return as a user would. It does not wait: callers poll
    // searching() or searchResults().
    void search(const QString &term)
    {
        m_window->searchField()->setText(term);
        QTest::keyClick(m_window->searchField(), Qt::Key_Return);
    }

    // Clicks the button in the row of the result at this index, which puts its album into the
    // collection and starts the lookup. A QVERIFY that fails here marks the test as failed but
    // returns only from this helper.
    void chooseSearchResult(int index)
    {
        const int row = outline()->rowForItem(controller()->searchResults().at(index));
        auto *view = qobject_cast<AlbumTableCellView *>(outline()->viewAtRow(row));
        QVERIFY(view);
        view->button()->click();
    }

    // Polls for up to five seconds until a message box of the window is visible, and gives null if
    // none appears. It takes the first box found, so a test has to wait for an earlier sheet to be
    // deleted before it opens the next.
    QMessageBox *openSheet() const
    {
        QMessageBox *box = nullptr;
        auto find = [&] {
            box = m_window->findChild<QMessageBox *>();
            return box && box->isVisible();
        };
        return QTest::qWaitFor(find, 5000) ? box : nullptr;
    }

    // The titles come in the order of box->buttons(), and the callers compare that order too.
    static QStringList buttonTitles(QMessageBox *box)
    {
        QStringList titles;
        for (QAbstractButton *button : box->buttons())
            titles.append(button->text());
        return titles;
    }

    //! Clicks the sheet's button of that title; false when there is none.
    static bool press(QMessageBox *box, const QString &title)
    {
        // The button is looked up by the title the user reads. Clicking may close the sheet, so
        // the loop is left right after the click.
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == title) {
                button->click();
                return true;
            }
        }
        return false;
    }

    StoreStandIn m_standIn;
    QTemporaryDir m_settings;
    // Counted up in init() to name the settings files 1.conf, 2.conf and so on.
    int m_rows = 0;
    std::unique_ptr<DefaultsStore> m_store;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<MainWindow> m_window;
};

QTEST_MAIN(tst_ErrorPresentation)
#include "tst_errorpresentation.moc"
