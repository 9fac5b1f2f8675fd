/*
 * Runs drags through OutlineDragging without a mouse. writeItems() fills a QMimeData and
 * takeDroppedRows() reads the rows back, with the outline changed in between to see whether the
 * two still agree. Drop targets are checked from a table: validateDrop() either answers with no
 * action or leaves the place it settled on in the outline's dropTarget(). The record of the last
 * drag lives in m_dragging, which init() makes anew on the fixture's content and albums, so no
 * test sees another's drag.
 */
#include "OutlineFixture.h"
#include "PreferencesFixture.h"
#include "mainwindow/OutlineDragData.h"
#include "mainwindow/OutlineDragging.h"

#include <QMimeData>
#include <QStandardPaths>

using Section = MainViewController::Section;

// The drags of the main outline: what a drag carries, where a drop may
// land, and a drop refused when its rows no longer hold the dragged items.
class tst_OutlineDragging : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_preferences = std::make_unique<PreferencesFixture>();
    }
    void init()
    {
        m_fixture = std::make_unique<OutlineFixture>(m_preferences->preferences());
        m_content = &m_fixture->controller->content();
        m_dragging = std::make_unique<OutlineDragging>(*m_content, *m_fixture->controller->albumCollection());
    }
    void cleanup()
    {
        m_dragging.reset();
        m_fixture.reset();
    }

    void ownDragIsTakenWhileItsRowsHoldItsItems()
    {
        m_fixture->buildScene();
        QMimeData data;
        QVERIFY(write({QStringLiteral("a1"), QStringLiteral("u2")}, &data));
        // In the full scene a1 is at row 6 and u2 at row 15; the reload changes neither, so the
        // rows written are still the right ones.
        const QList<int> rows = m_fixture->rowsOf({QStringLiteral("a1"), QStringLiteral("u2")});
        // A reload alone that keeps every row in place does not spoil the drag.
        m_fixture->reload();
        QCOMPARE(m_dragging->takeDroppedRows(*outline(), &data), rows);
    }

    void staleDropIsRefusedUntilDraggedAgain()
    {
        m_fixture->buildScene();
        QMimeData data;
        QVERIFY(write({QStringLiteral("a1"), QStringLiteral("u2")}, &data));
        const QList<int> dragged = m_fixture->rowsOf({QStringLiteral("a1"), QStringLiteral("u2")});
        // B's rows go, so u2 moves up while a1 stays where it was.
        outline()->collapseItem(m_fixture->item(QStringLiteral("B")));
        m_fixture->controller->reloadData();
        QCOMPARE(outline()->itemAtRow(dragged.first()), m_fixture->item(QStringLiteral("a1")));
        QVERIFY(outline()->itemAtRow(dragged.last()) != m_fixture->item(QStringLiteral("u2")));
        // One row still holding its item is not enough: the drop is refused as a whole, not cut
        // down to a1.
        QCOMPARE(m_dragging->takeDroppedRows(*outline(), &data), std::nullopt);
        // Refusing it does not forget it: the same data stays refused.
        QCOMPARE(m_dragging->takeDroppedRows(*outline(), &data), std::nullopt);

        QMimeData fresh;
        QVERIFY(write({QStringLiteral("a1"), QStringLiteral("u2")}, &fresh));
        QCOMPARE(m_dragging->takeDroppedRows(*outline(), &fresh), m_fixture->rowsOf({QStringLiteral("a1"), QStringLiteral("u2")}));
    }

    void refusedDragKeepsTheLastOne()
    {
        m_fixture->buildScene();
        QMimeData data;
        QVERIFY(write({QStringLiteral("u1")}, &data));
        // Search results alone do not start a drag, and leave the last drag's record alone.
        QMimeData results;
        QVERIFY(!write({QStringLiteral("S1"), QStringLiteral("S2")}, &results));
        QVERIFY(!m_dragging->writeItems(*outline(), {}, &results));
        QVERIFY(results.formats().isEmpty());

        outline()->collapseItem(m_fixture->item(QStringLiteral("A")));
        m_fixture->controller->reloadData();
        // The refusal shows that u1 is still on record. Had the refused writes replaced or cleared
        // it, this data would pass for another drag and its rows be returned as they read,
        // although u1 has moved up.
        QCOMPARE(m_dragging->takeDroppedRows(*outline(), &data), std::nullopt);
    }

    void dropsOfOtherDragsAreTakenAsTheyRead()
    {
        m_fixture->buildScene();
        QMimeData own;
        QVERIFY(write({QStringLiteral("u1")}, &own));
        // Rows that are not this outline's last drag are not checked against its items.
        QMimeData other;
        // u1 is at row 14, so rows 9 and 2 differ from the last drag; they come back as written,
        // in that order.
        OutlineDragData::write(&other, {9, 2});
        QCOMPARE(m_dragging->takeDroppedRows(*outline(), &other), (QList<int>{9, 2}));
        QCOMPARE(m_dragging->takeDroppedRows(*outline(), nullptr), std::nullopt);
        QMimeData text;
        // 14 is the row of u1, the last drag, so plain text that happens to name the right row
        // must still be turned down.
        text.setText(QStringLiteral("14"));
        QCOMPARE(m_dragging->takeDroppedRows(*outline(), &text), std::nullopt);
    }

    void validateDrop_data()
    {
        // An index of -1 proposes the item itself, 0 and above a place among its children; "root"
        // is the default OutlineItem.
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("index");
        // The target settled on ("item:index"), empty when refused.
        QTest::addColumn<QString>("settled");

        // The full scene has 9 root items; the unsorted section starts at 6.
        QTest::newRow("full: at the unsorted header's place") << "full" << "root" << 6 << "root:9";
        // Root items 0 to 5 are the search header, S1, S2, the albums header, A and B, so index 5
        // is B's own place and belongs to the albums.
        QTest::newRow("full: just before it") << "full" << "root" << 5 << "";
        QTest::newRow("full: within the search section") << "full" << "root" << 1 << "";
        QTest::newRow("full: past the last root item") << "full" << "root" << 9 << "root:9";
        // A drop into the section is moved to the end of the root items, since the unsorted tracks
        // lie at the root beside their header and not below it.
        QTest::newRow("full: into the unsorted header") << "full" << "Unsorted" << 1 << "root:9";
        QTest::newRow("full: onto an album") << "full" << "B" << -1 << "B:-1";
        QTest::newRow("full: into an album") << "full" << "B" << 0 << "";
        QTest::newRow("full: onto a store track") << "full" << "B2" << -1 << "B2:-1";
        QTest::newRow("full: onto a paired track") << "full" << "a1" << -1 << "";
        QTest::newRow("full: onto an unsorted track") << "full" << "u1" << -1 << "";
        QTest::newRow("full: onto a search result") << "full" << "S2" << -1 << "";
        QTest::newRow("full: onto the albums header") << "full" << "Albums" << -1 << "";
        QTest::newRow("full: onto the search header") << "full" << "SearchResults" << -1 << "";

        // No unsorted section: only past the last album is the unsorted tracks' place.
        QTest::newRow("albums only: after the last album") << "albums" << "root" << 2 << "root:2";
        QTest::newRow("albums only: between the albums") << "albums" << "root" << 1 << "";
        QTest::newRow("albums only: before the first album") << "albums" << "root" << 0 << "";
        QTest::newRow("albums only: onto the root") << "albums" << "root" << -1 << "root:-1";
        QTest::newRow("nothing at all: the first place") << "empty" << "root" << 0 << "root:0";

        // The search section's special rows take no drop.
        QTest::newRow("onto the no results row") << "no results" << "no results" << -1 << "";
        QTest::newRow("onto the search's error row") << "search error" << "error" << -1 << "";
        QTest::newRow("onto the searching row") << "searching" << "loading" << -1 << "";
        // The search header and the searching row are items 0 and 1, so 2 is past the last item.
        QTest::newRow("after the searching row, no albums") << "searching" << "root" << 2 << "root:2";

        // B takes a drop in the full scene; L is refused while its lookup runs, and also after a
        // cancel has left it with an error.
        QTest::newRow("onto an album looking up its songs") << "loading album" << "L" << -1 << "";
        QTest::newRow("onto an album whose lookup was cancelled") << "cancelled album" << "L" << -1 << "";
    }
    void validateDrop()
    {
        QFETCH(QString, scene);
        QFETCH(QString, target);
        QFETCH(int, index);
        QFETCH(QString, settled);

        buildScene(scene);
        const OutlineItem item = target == QLatin1String("root") ? OutlineItem()
            : target == QLatin1String("error")                   ? OutlineItem(m_fixture->controller->searchError())
                                                                 : m_fixture->item(target);
        // A target without a row could be refused for that alone and pass for an expected refusal.
        QVERIFY(target == QLatin1String("root") || outline()->rowForItem(item) >= 0);
        // As the outline does: the proposal is the target until the data source moves it.
        outline()->setDropItem(item, index);
        const Qt::DropActions actions = m_dragging->validateDrop(*outline(), item, index);
        if (settled.isEmpty()) {
            QCOMPARE(actions, Qt::DropActions());
            return;
        }
        QCOMPARE(actions, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        const OutlineView::DropTarget settledTarget = outline()->dropTarget();
        QCOMPARE(QStringLiteral("%1:%2").arg(m_fixture->nameOf(settledTarget.item)).arg(settledTarget.childIndex), settled);
    }

private:
    OutlineView *outline() const { return m_fixture->outline(); }

    bool write(const QStringList &names, QMimeData *data)
    {
        QList<OutlineItem> items;
        for (const QString &name : names)
            items.append(m_fixture->item(name));
        return m_dragging->writeItems(*outline(), items, data);
    }

    // The scene "empty" matches no branch and gets just the reload at the end; "full" returns
    // early because the fixture's own scene is already laid out.
    void buildScene(const QString &scene)
    {
        MainViewController &controller = *m_fixture->controller;
        AlbumCollection &albums = *controller.albumCollection();
        if (scene == QLatin1String("full")) {
            m_fixture->buildScene();
            return;
        }
        if (scene == QLatin1String("albums")) {
            albums.addAlbum(m_fixture->album(QStringLiteral("A"), 1), false);
            albums.addAlbum(m_fixture->album(QStringLiteral("B"), 1), false);
        } else if (scene == QLatin1String("no results")) {
            controller.setShowsSearch(true);
        } else if (scene == QLatin1String("search error")) {
            controller.setShowsSearch(true);
            controller.setSearchError(Error::make(ErrorDomain::URL, URLErrorCode::TimedOut));
        } else if (scene == QLatin1String("searching")) {
            controller.setShowsSearch(true);
            controller.beginSearchForTerm(QStringLiteral("held"));
            QVERIFY(controller.searching());
        } else if (scene.endsWith(QLatin1String("album"))) {
            // Serves both "loading album" and "cancelled album"; "albums" does not end in "album"
            // and has its own branch. The cancelled one goes through loading first, as there must
            // be a lookup to cancel.
            const auto album = m_fixture->album(QStringLiteral("L"), 0);
            albums.addAlbum(album, true);
            QVERIFY(albums.isAlbumLoading(album));
            if (scene == QLatin1String("cancelled album")) {
                albums.cancelLoadingTracksForAlbum(album);
                QVERIFY(albums.errorForAlbum(album));
            }
        }
        m_fixture->reload();
    }

    // Members are destroyed in reverse order, so the dragging object goes before the fixture whose
    // content and albums it was given, and the fixture before its preferences.
    std::unique_ptr<PreferencesFixture> m_preferences;
    std::unique_ptr<OutlineFixture> m_fixture;
    const OutlineContent *m_content = nullptr;
    std::unique_ptr<OutlineDragging> m_dragging;
};

QTEST_MAIN(tst_OutlineDragging)
#include "tst_outlinedragging.moc"
