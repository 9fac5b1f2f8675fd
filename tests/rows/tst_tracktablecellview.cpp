/*
 * Sets up one track row and checks what the pairing with library tracks does to it: the colour of
 * the name tells whether the names agree, the tick whether the track is saved. Further tests cover
 * the track number, which stands on the left in a column shared by the whole album, and the style,
 * which depends on the artists of the album. The row is filled by setupForTrack() from the track,
 * its album and the settings of that moment. Pairs have to be attached to the track before that
 * call.
 */
#include "RowFixture.h"
#include "saving/SaveComparison.h"
#include "saving/SaveSettings.h"
#include "rows/RowImages.h"
#include "rows/TrackTableCellView.h"

#include "platform/ImageView.h"
#include "platform/SystemColors.h"
#include "platform/TextField.h"

#include <QLayout>
#include <QStandardPaths>
#include <QTest>

using Loomwright::AdvancedTableCellView;

using Style = AdvancedTableCellView::Style;
using Changes = QVariantMap;

class tst_TrackTableCellView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        m_fixture = std::make_unique<RowFixture>();
        m_view = std::make_unique<TrackTableCellView>();
        m_view->resize(400, 24);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    // Takes the row down before the fixture it was filled from.
    void cleanup()
    {
        m_view.reset();
        m_fixture.reset();
    }

    void colourAndTickByPairing_data()
    {
        QTest::addColumn<int>("pairs");
        QTest::addColumn<Changes>("changes");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("tick");

        // A track without a partner still has a tick, but a grey one: nothing is left to save, yet
        // nothing was done.
        QTest::newRow("none: grey name, grey tick") << 0 << Changes() << true << "disabled" << true;
        QTest::newRow("one saved") << 1 << Changes() << true << "text" << true;
        // The setting decides whether case matters, and it changes colour and tick together: the
        // same "low tide" is red and unticked in the next row.
        QTest::newRow("one, other case, case-insensitive") << 1 << Changes{{"pnam", "low tide"}} << false << "text" << true;
        QTest::newRow("one, other case, case-sensitive") << 1 << Changes{{"pnam", "low tide"}} << true << "red" << false;
        QTest::newRow("one, other name") << 1 << Changes{{"pnam", "High Tide"}} << false << "red" << false;
        // The composer is no part of the name, so the colour stays normal; the store track has
        // none, so the library track counts as unsaved and the tick goes.
        QTest::newRow("one with a composer") << 1 << Changes{{"pCmp", "Someone"}} << true << "text" << false;
        // Both partners match, and the name is red all the same: more than one partner is itself
        // the warning. The tick stays because both are saved.
        QTest::newRow("two: red whatever the names") << 2 << Changes() << true << "red" << true;
    }
    void colourAndTickByPairing()
    {
        QFETCH(int, pairs);
        QFETCH(Changes, changes);
        QFETCH(bool, caseSensitive);
        QFETCH(QString, colour);
        QFETCH(bool, tick);
        m_fixture->preferences().setCaseSensitive(caseSensitive);
        const auto album = RowFixture::makeAlbum(1);
        const auto track = RowFixture::addTrack(album, 1);
        QList<std::shared_ptr<LibraryTrack>> paired;
        for (int i = 0; i < pairs; ++i)
            paired.append(m_fixture->pairedTrack(*track, 10 + quint64(i), changes));
        track->setAssociatedTracks(paired);

        m_view->setupForTrack(track, m_fixture->settings());
        const QPalette palette = m_view->palette();
        const QColor expected = colour == QLatin1String("red") ? QColor(Qt::red)
            : colour == QLatin1String("disabled")              ? SystemColors::disabledControlText(palette)
                                                               : SystemColors::controlText(palette);
        QCOMPARE(m_view->primaryTextField()->textColor(), expected);
        // Compares two truth values, so rows without a tick are checked by the same line.
        QCOMPARE(m_view->rightAccessoryView() == m_view->savedImageView(), tick);
        // The picture depends on whether there is a partner and not on whether the tick is shown,
        // so it is compared in the unticked rows as well.
        const QImage &expectedTick = pairs == 0 ? RowImages::greyTick() : RowImages::colouredTick();
        // Two null images are equal, so the comparison below would pass if the pictures had failed
        // to load.
        QVERIFY(!expectedTick.isNull());
        QCOMPARE(m_view->savedImageView()->image(), expectedTick);
        QCOMPARE(m_view->trackNumberTextField()->text(), QStringLiteral("1"));
        QCOMPARE(m_view->leftAccessoryView(), m_view->trackNumberTextField());
    }

    void decomposedNameIsTheSameName()
    {
        // Composed in the store, decomposed in the file: saved, so neither red nor unticked.
        const auto album = RowFixture::makeAlbum(1);
        const QString composed = QStringLiteral("Caf\u00e9 Cr\u00e8me");
        auto track = std::make_shared<Track>(101, composed, composed, QStringLiteral("The Lanterns"), album->releaseDate(), 1, 2, 1, 1,
                                             QStringLiteral("Rock"));
        album->addTrack(track);
        // The same letters in other code units: "é" is one character in the store name and "e"
        // with a combining accent here. A plain comparison would call them different.
        track->setAssociatedTracks({m_fixture->pairedTrack(*track, 10, {{"pnam", composed.normalized(QString::NormalizationForm_D)}})});
        // Checks the comparison apart from the row, so a failure shows which of the two treats the
        // names as different.
        QVERIFY(SaveComparison::isSaved(*track, SaveSettings::of(m_fixture->preferences())));
        m_view->setupForTrack(track, m_fixture->settings());
        QCOMPARE(m_view->primaryTextField()->textColor(), SystemColors::controlText(m_view->palette()));
        QCOMPARE(m_view->rightAccessoryView(), m_view->savedImageView());
    }

    // The numbers have different widths, from "1" to "12" and from "1-1" to "2-12". The names
    // beside them must still begin at the same place.
    void numbersShareAColumn_data()
    {
        QTest::addColumn<int>("discs");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("one disc: the track number") << 1 << QStringList{"1", "9", "10", "12"};
        QTest::newRow("two discs: the disc in front") << 2 << QStringList{"1-1", "1-9", "2-10", "2-12"};
    }
    void numbersShareAColumn()
    {
        QFETCH(int, discs);
        QFETCH(QStringList, numbers);
        const auto album = RowFixture::makeAlbum(1);
        QList<std::shared_ptr<Track>> tracks;
        for (const int number : {1, 9, 10, 12}) {
            // With two discs, tracks 1 and 9 go to disc 1 and tracks 10 and 12 to disc 2; with one
            // disc all are on disc 1.
            const int disc = discs == 1 || number < 10 ? 1 : 2;
            tracks.append(std::make_shared<Track>(100 + number, QStringLiteral("Song %1").arg(number), QString(), QStringLiteral("The Lanterns"),
                                                  album->releaseDate(), number, 12, disc, discs, QStringLiteral("Rock")));
            // The album gets all its tracks before the first row is set up, so that even the row
            // of track 1 can leave room for "12".
            album->addTrack(tracks.last());
        }
        // The view is reused from row to row, as the outline does.
        QList<int> nameEdges;
        for (qsizetype i = 0; i < tracks.size(); ++i) {
            m_view->setupForTrack(tracks.at(i), m_fixture->settings());
            // Delivers the waiting layout requests; activate() then lays the row out at once.
            // Without both, the positions read below could be those of the track before.
            QCoreApplication::sendPostedEvents();
            m_view->layout()->activate();
            QCOMPARE(m_view->trackNumberTextField()->text(), numbers.at(i));
            QVERIFY(m_view->trackNumberTextField()->alignment() & Qt::AlignRight);
            // Measured in the coordinates of the row, since the field may lie inside other
            // widgets.
            nameEdges.append(m_view->primaryTextField()->mapTo(m_view.get(), QPoint()).x());
        }
        // The list expected repeats the first edge for each track, so a single name out of line
        // fails.
        QCOMPARE(nameEdges, QList<int>(tracks.size(), nameEdges.first()));
        // Wide enough for the widest number.
        const TextField *field = m_view->trackNumberTextField();
        QVERIFY(field->width() >= field->fontMetrics().horizontalAdvance(numbers.last()));
    }

    void noRequestForARow()
    {
        const auto album = RowFixture::makeAlbum(1);
        const auto track = RowFixture::addTrack(album, 1);
        track->setAssociatedTracks({m_fixture->pairedTrack(*track, 10, {{"pnam", "low tide"}})});
        // Counted after the pairing, so that only the requests of the set-up itself are measured.
        const int before = m_fixture->library().roundTrips();
        m_view->setupForTrack(track, m_fixture->settings());
        // The row reads the library state, never the library.
        QCOMPARE(m_fixture->library().roundTrips() - before, 0);
        // Red shows that the row did compare the partner's name and did not avoid the requests by
        // skipping it.
        QCOMPARE(m_view->primaryTextField()->textColor(), QColor(Qt::red));
    }

    void reusedForAnUnsavedTrackLosesTheTick()
    {
        const auto album = RowFixture::makeAlbum(1);
        const auto saved = RowFixture::addTrack(album, 1);
        const auto unsaved = RowFixture::addTrack(album, 2);
        // The genre alone differs, which is enough to make the track unsaved.
        unsaved->setAssociatedTracks({m_fixture->pairedTrack(*unsaved, 20, {{"pGen", "Pop"}})});
        m_view->setupForTrack(saved, m_fixture->settings());
        // This track has no partner, so it is the grey tick that must be gone after the next
        // set-up.
        QVERIFY(m_view->rightAccessoryView());
        m_view->setupForTrack(unsaved, m_fixture->settings());
        QCOMPARE(m_view->rightAccessoryView(), nullptr);
    }

    void censoredNamesChangeTheNameOnly()
    {
        const auto album = RowFixture::makeAlbum(1);
        const auto track = RowFixture::addTrack(album, 1);
        // The partner carries the plain name "Low Tide". If the row compared the censored "Low
        // T**e" with it, the name would turn red.
        track->setAssociatedTracks({m_fixture->pairedTrack(*track, 10)});
        m_fixture->preferences().setUseCensoredNames(true);
        m_view->setupForTrack(track, m_fixture->settings());
        QCOMPARE(m_view->primaryTextField()->text(), QStringLiteral("Low T**e"));
        // The colour still compares the plain name.
        QCOMPARE(m_view->primaryTextField()->textColor(), SystemColors::controlText(m_view->palette()));
    }

    void styleFollowsTheAlbumsArtists()
    {
        const auto album = RowFixture::makeAlbum(1);
        const auto track = RowFixture::addTrack(album, 1);
        m_view->setupForTrack(track, m_fixture->settings());
        QCOMPARE(m_view->style(), Style::Simple);
        // A second artist on the album makes the artist worth showing, also in the row of the
        // first track. The row learns of it when it is set up again.
        RowFixture::addTrack(album, 2, QStringLiteral("Guest"));
        m_view->setupForTrack(track, m_fixture->settings());
        QCOMPARE(m_view->style(), Style::CompactSubtitle);
        QCOMPARE(m_view->secondaryTextField()->text(), QStringLiteral("The Lanterns"));
    }

    void trackNumberFollowsTheBackground()
    {
        // No track has been set up here: the number takes its colour from the background as soon
        // as the style is set.
        m_view->setBackgroundStyle(BackgroundStyle::Dark);
        QCOMPARE(m_view->trackNumberTextField()->textColor(), SystemColors::secondarySelectedControl(m_view->palette()));
        m_view->setBackgroundStyle(BackgroundStyle::Light);
        QCOMPARE(m_view->trackNumberTextField()->textColor(), SystemColors::secondaryLabel(m_view->palette()));
    }

    void imageViewIsTheSavedImageView()
    {
        QCOMPARE(m_view->imageView(), m_view->savedImageView());
        // Clearing the image view must not leave the row without one, since savedImageView() is
        // expected to return a view at any time.
        m_view->setImageView(nullptr);
        QVERIFY(m_view->savedImageView());
    }

private:
    std::unique_ptr<RowFixture> m_fixture;
    std::unique_ptr<TrackTableCellView> m_view;
};

QTEST_MAIN(tst_TrackTableCellView)
#include "tst_tracktablecellview.moc"
