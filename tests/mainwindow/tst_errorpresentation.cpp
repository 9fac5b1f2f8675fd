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
#include "preferences/Preferences.h"
#include "rows/AlbumTableCellView.h"

#include "loomwright/CenteredTableCellView.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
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
        QVERIFY(m_standIn.start());
    }

    void init()
    {
        QVERIFY(m_standIn.control(QStringLiteral("clear=all")));
        m_store = std::make_unique<DefaultsStore>(m_settings.filePath(QStringLiteral("%1.conf").arg(QTest::currentTestFunction())));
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

    void searchErrorSheet()
    {
        QFETCH(QString, option);
        QVERIFY(m_standIn.control(QStringLiteral("fault=/search=delay:3000")));
        search(QStringLiteral("Harbour Lights"));
        QTRY_VERIFY(!controller()->searching());
        const ErrorPtr error = controller()->searchError();
        QVERIFY(error);
        QCOMPARE(error->domain(), ErrorDomain::URL);
        QCOMPARE(error->code(), qint64(URLErrorCode::TimedOut));
        QCOMPARE(outline()->itemAtRow(1), OutlineItem(error));

        auto *row = qobject_cast<CenteredTableCellView *>(outline()->viewAtRow(1));
        QVERIFY(row);
        row->button()->click();
        QMessageBox *box = openSheet();
        QVERIFY(box);
        QCOMPARE(box->text(), TimedOutDescription);
        QCOMPARE(box->informativeText(), TimedOutSuggestion);
        QCOMPARE(buttonTitles(box), (QStringList{QStringLiteral("OK"), QStringLiteral("Try Again")}));

        QVERIFY(m_standIn.control(QStringLiteral("clear=all")));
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

    void albumErrorSheet()
    {
        QFETCH(QString, option);
        // Two albums that both fail: the sheet of the second retries only that one.
        search(QStringLiteral("Lanterns"));
        QTRY_VERIFY(controller()->searchResults().size() >= 2);
        QVERIFY(m_standIn.control(QStringLiteral("fault=/lookup=delay:3000")));
        chooseSearchResult(0);
        chooseSearchResult(1);
        AlbumCollection *albums = controller()->albumCollection();
        QCOMPARE(albums->size(), 2);
        QTRY_VERIFY(albums->errorForAlbum(albums->at(0)) && albums->errorForAlbum(albums->at(1)));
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
        QVERIFY(albums->isAlbumLoading(second));
        QVERIFY(!albums->errorForAlbum(second));
        // The looked-up album takes the place of the second one.
        QTRY_VERIFY(!albums->isAlbumLoading(albums->at(1)));
        QVERIFY(!albums->errorForAlbum(albums->at(1)));
        QCOMPARE(albums->at(1)->id(), second->id());
        QVERIFY(!albums->at(1)->tracks().isEmpty());
        QCOMPARE(albums->errorForAlbum(albums->at(0)), firstError);

        // The error that the later load cleared no longer matches anything.
        QVERIFY(!controller()->attemptRecoveryFromError(DescriptiveError::make(secondError), 1));
        QVERIFY(!albums->isAlbumLoading(albums->at(1)));
    }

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
            search(QStringLiteral("Quiet Hours"));
            QTRY_VERIFY(!controller()->searchResults().isEmpty());
        }

        const ErrorPtr equal = Error::make(searchError->domain(), searchError->code(), searchError->userInfo());
        const QHash<QString, ErrorPtr> errors = {
            {"search error", searchError},
            {"wrapped search error", DescriptiveError::make(searchError)},
            {"equal error", equal},
            {"wrapped equal error", DescriptiveError::make(equal)},
            {"other error", Error::make(ErrorDomain::URL, URLErrorCode::NotConnectedToInternet)},
        };
        QList<bool> outcomes;
        controller()->attemptRecoveryFromError(errors.value(presented), option, [&outcomes](bool outcome) { outcomes.append(outcome); });
        QCOMPARE(outcomes, QList<bool>{recovered});
        QCOMPARE(controller()->searching(), recovered && option != 0);
    }

    void showErrorDetailsIgnoresOtherSenders()
    {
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
        controller()->showErrorDetails(albumRow->errorButton());
        QVERIFY(m_window->findChildren<QMessageBox *>().isEmpty());

        // An error given directly is presented, wrapped.
        controller()->showErrorDetails(Error::make(ErrorDomain::URL, URLErrorCode::NotConnectedToInternet));
        QMessageBox *box = openSheet();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("You are not connected to the internet."));
        QCOMPARE(buttonTitles(box), (QStringList{QStringLiteral("OK"), QStringLiteral("Try Again")}));
        QVERIFY(press(box, QStringLiteral("Try Again")));
        QVERIFY(!controller()->searching());
    }

private:
    MainViewController *controller() const { return m_window->controller(); }
    OutlineView *outline() const { return controller()->outlineView(); }

    void search(const QString &term)
    {
        m_window->searchField()->setText(term);
        QTest::keyClick(m_window->searchField(), Qt::Key_Return);
    }

    void chooseSearchResult(int index)
    {
        const int row = outline()->rowForItem(controller()->searchResults().at(index));
        auto *view = qobject_cast<AlbumTableCellView *>(outline()->viewAtRow(row));
        QVERIFY(view);
        view->button()->click();
    }

    QMessageBox *openSheet() const
    {
        QMessageBox *box = nullptr;
        auto find = [&] {
            box = m_window->findChild<QMessageBox *>();
            return box && box->isVisible();
        };
        return QTest::qWaitFor(find, 5000) ? box : nullptr;
    }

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
    std::unique_ptr<DefaultsStore> m_store;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<MainWindow> m_window;
};

QTEST_MAIN(tst_ErrorPresentation)
#include "tst_errorpresentation.moc"
