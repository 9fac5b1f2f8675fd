/*
 * Sets up one album row in different states and reads back its texts, colours, picture and
 * right-hand view. The row takes its contents from setupForAlbum() or setupForSearchResult(),
 * together with the settings as they are at that call. Several tests set up the same row twice,
 * since a row is reused and must keep nothing of what it showed before. Expected colours come from
 * the palette of the row, so they hold under any theme.
 */
#include "RowFixture.h"
#include "catalogue/SearchResult.h"
#include "rows/AlbumTableCellView.h"
#include "rows/RowImages.h"

#include "loomwright/AsyncImageView.h"
#include "platform/ProgressIndicator.h"
#include "platform/SystemColors.h"
#include "platform/TextField.h"

#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

class tst_AlbumTableCellView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard paths to test locations, so the tests do not touch the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before each test and each data row, so no preference or reused row carries over.
    void init()
    {
        m_fixture = std::make_unique<RowFixture>();
        m_view = std::make_unique<AlbumTableCellView>();
        m_view->resize(400, 39);
        m_view->show();
        // Waits until the window is on the screen, so the tests work on a row that is really
        // shown.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    void cleanup()
    {
        // The row goes first, while the fixture that supplied its contents still exists.
        m_view.reset();
        m_fixture.reset();
    }

    void rightSideOfAnAlbum_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("accessory");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("secondary");
        // All three states hold at once, which shows the order of precedence: loading comes before
        // the error, and the error before the tick. The next row drops only the loading.
        QTest::newRow("loading before the error") << true << true << true << "spinner" << "disabled" << "The Lanterns";
        QTest::newRow("failed") << false << true << true << "error" << "red" << "The Lanterns · Failed to load tracks: The network request timed out.";
        QTest::newRow("saved") << false << false << true << "tick" << "text" << "The Lanterns";
        QTest::newRow("not saved") << false << false << false << "none" << "text" << "The Lanterns";
    }
    void rightSideOfAnAlbum()
    {
        QFETCH(bool, loading);
        QFETCH(bool, failed);
        QFETCH(bool, saved);
        QFETCH(QString, accessory);
        QFETCH(QString, colour);
        QFETCH(QString, secondary);
        const auto album = RowFixture::makeAlbum(1);
        const auto track = RowFixture::addTrack(album, 1);
        // For an unsaved track the artist differs in nothing but case. With the preferences the
        // fixture starts with, that is enough to take the tick away.
        track->setAssociatedTracks({m_fixture->pairedTrack(*track, 10, saved ? QVariantMap() : QVariantMap{{"pArt", "the lanterns"}})});
        // The text of this error is what the "failed" row expects after the artist.
        const ErrorPtr error = failed ? Error::make(ErrorDomain::URL, URLErrorCode::TimedOut) : nullptr;

        m_view->setupForAlbum(album, loading, error, m_fixture->settings());
        // "none" maps to a null pointer: the right side must then be empty, not merely show
        // something else.
        const QWidget *expected = accessory == QLatin1String("spinner") ? static_cast<QWidget *>(m_view->loadingIndicator())
            : accessory == QLatin1String("error")                       ? static_cast<QWidget *>(m_view->errorButton())
            : accessory == QLatin1String("tick")                        ? static_cast<QWidget *>(m_view->secondaryImageView())
                                                                        : nullptr;
        QCOMPARE(m_view->rightAccessoryView(), expected);
        const QPalette palette = m_view->palette();
        const QColor expectedColour = colour == QLatin1String("red") ? QColor(Qt::red)
            : colour == QLatin1String("disabled")                    ? SystemColors::disabledControlText(palette)
                                                                     : SystemColors::controlText(palette);
        QCOMPARE(m_view->primaryTextField()->textColor(), expectedColour);
        QCOMPARE(m_view->secondaryTextField()->text(), secondary);
        // The cover stays on the left in all these states, loading and failed included.
        QCOMPARE(m_view->leftAccessoryView(), m_view->asyncImageView());
        QVERIFY(m_view->primaryTextField()->font().bold());
    }

    void tickShowsOnlyWorkDone()
    {
        // Saved, as an album without tracks is, yet no song has a track: grey as a song without one.
        const auto album = RowFixture::makeAlbum(1);
        const auto first = RowFixture::addTrack(album, 1);
        RowFixture::addTrack(album, 2);
        m_view->setupForAlbum(album, false, nullptr, m_fixture->settings());
        QCOMPARE(m_view->rightAccessoryView(), m_view->secondaryImageView());
        QCOMPARE(m_view->secondaryImageView()->image(), RowImages::greyTick());
        // One song paired and saved makes the tick the album's own colours; the same row shows it.
        first->setAssociatedTracks({m_fixture->pairedTrack(*first, 10)});
        m_view->setupForAlbum(album, false, nullptr, m_fixture->settings());
        QCOMPARE(m_view->secondaryImageView()->image(), RowImages::colouredTick());
        // If both ticks were the same picture, the comparisons above would pass without proving
        // anything.
        QVERIFY(RowImages::colouredTick() != RowImages::greyTick());
    }

    void searchResultButton()
    {
        const auto result = std::make_shared<SearchResult>(*RowFixture::makeAlbum(1));
        // The second argument tells whether the album can still be chosen: false gives a disabled
        // "Added", true an enabled "Select".
        m_view->setupForSearchResult(result, false, m_fixture->settings());
        QCOMPARE(m_view->rightAccessoryView(), m_view->button());
        QCOMPARE(m_view->button()->text(), QStringLiteral("Added"));
        QVERIFY(!m_view->button()->isEnabled());
        // The same row reused for another result.
        m_view->setupForSearchResult(std::make_shared<SearchResult>(*RowFixture::makeAlbum(2)), true, m_fixture->settings());
        QCOMPARE(m_view->button()->text(), QStringLiteral("Select"));
        QVERIFY(m_view->button()->isEnabled());
    }

    void searchResultsTellAlbumsApart()
    {
        // Three "Greatest Hits" differ by more than the artist: the year and the number of tracks.
        const auto album = RowFixture::makeAlbum(1);
        m_view->setupForSearchResult(std::make_shared<SearchResult>(*album), true, m_fixture->settings());
        // The two tracks are the count the store states; none has been added to this album.
        QCOMPARE(m_view->secondaryTextField()->text(), QStringLiteral("The Lanterns · 2005 · 2 tracks"));
        // Reused for a chosen album: the artist alone again.
        m_view->setupForAlbum(album, false, nullptr, m_fixture->settings());
        QCOMPARE(m_view->secondaryTextField()->text(), QStringLiteral("The Lanterns"));
    }

    void censoredNamesChangeNamesNotArtists()
    {
        // Has to come before settings(), which takes the preferences as they are at that moment.
        m_fixture->preferences().setUseCensoredNames(true);
        const auto album = RowFixture::makeAlbum(1);
        m_view->setupForAlbum(album, false, nullptr, m_fixture->settings());
        QCOMPARE(m_view->primaryTextField()->text(), QStringLiteral("Harbour L****s"));
        // The artist has no censored form and stays as it is.
        QCOMPARE(m_view->secondaryTextField()->text(), QStringLiteral("The Lanterns"));
        m_view->setupForSearchResult(std::make_shared<SearchResult>(*album), true, m_fixture->settings());
        QCOMPARE(m_view->primaryTextField()->text(), QStringLiteral("Harbour L****s"));
    }

    void coverAddressFollowsTheResolutionSetting()
    {
        const auto album = RowFixture::makeAlbum(1);
        m_view->setupForAlbum(album, false, nullptr, m_fixture->settings());
        // The size in the address is replaced: the artwork was made with 60 and 100 pixels, and
        // the row asks for 1500. Only the address is compared, so no picture has to arrive.
        QCOMPARE(m_view->asyncImageView()->state().url, QUrl(QStringLiteral("http://127.0.0.1:9/image/1/1500x1500bb.jpg")));
        m_fixture->preferences().setUseLowResolutionArtwork(true);
        // A changed preference reaches the row with the next set-up, which hands over new
        // settings.
        m_view->setupForAlbum(album, false, nullptr, m_fixture->settings());
        QCOMPARE(m_view->asyncImageView()->state().url, QUrl(QStringLiteral("http://127.0.0.1:9/image/1/100x100bb.jpg")));
    }

    void discardedViewsAreMadeAfresh()
    {
        // A QPointer turns null when its object is deleted, so it shows below that the row has
        // deleted the old button at once and not just let go of it.
        QPointer<QPushButton> button = m_view->button();
        m_view->setButton(nullptr);
        QVERIFY(!button);
        // The next call of button() makes a new one, so a caller can count on getting a button.
        QVERIFY(m_view->button());
        m_view->setImageView(new ImageView);
        // A plain ImageView takes the place of the loading one, so there is no asynchronous view
        // to return.
        QCOMPARE(m_view->asyncImageView(), nullptr);
    }

private:
    std::unique_ptr<RowFixture> m_fixture;
    std::unique_ptr<AlbumTableCellView> m_view;
};

QTEST_MAIN(tst_AlbumTableCellView)
#include "tst_albumtablecellview.moc"
