/*
 * Exercises the outline view on small trees of shared items, with one class serving as both its
 * data source and its delegate. A test hands a tree to show, which opens a new window with a line
 * edit above the outline, and then acts by calls, keys, mouse or drag events. Since the items are
 * shared, it can change a node in place and see what reloadData makes of it. The source records
 * what it is asked and the row views count themselves, so the tests also check how many questions
 * and widgets a result has cost.
 */
#include "platform/OutlineDataSource.h"
#include "platform/OutlineDelegate.h"
#include "platform/OutlineView.h"
#include "platform/TableCellView.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRubberBand>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The format that is both registered with the outline and set on the dragged data; without a match
// the data source is not asked.
const QString dragType = QStringLiteral("public.item.sorrelby");
// Used both to ask for a view to reuse and to mark a new one. With two different names no view
// would ever be found again.
const QString rowIdentifier = QStringLiteral("Row");

// A node of the tree. The outline tells items apart by identity, so a copy with equal fields is
// another item. The fields are the answers given to the outline, and a change to them takes effect
// at the next reload.
struct TestItem
{
    QString name;
    std::vector<std::shared_ptr<TestItem>> children;
    bool group = false;
    bool selectable = true;
    // In pixels. Several tests calculate with the 20, for rows per screen as well as for drop
    // positions.
    int height = 20;
};
using TestItemPtr = std::shared_ptr<TestItem>;

TestItemPtr makeItem(const QString &name, std::vector<TestItemPtr> children = {})
{
    auto item = std::make_shared<TestItem>();
    item->name = name;
    item->children = std::move(children);
    return item;
}

// The outline asks about group and selectability separately, so a header sets both; a test may
// also change just one of them.
TestItemPtr makeGroup(const QString &name)
{
    auto item = makeItem(name);
    item->group = true;
    item->selectable = false;
    return item;
}

//! A root with `parents` items of `children` children each, named "P3" and "P3.7".
std::vector<TestItemPtr> makeTree(int parents, int children)
{
    // For example, makeTree(3, 2) gives P0 to P2, with P1.0 and P1.1 under P1. With no children
    // the roots are leaves that cannot be expanded.
    std::vector<TestItemPtr> roots;
    for (int p = 0; p < parents; ++p) {
        std::vector<TestItemPtr> kids;
        for (int c = 0; c < children; ++c)
            kids.push_back(makeItem(QStringLiteral("P%1.%2").arg(p).arg(c)));
        roots.push_back(makeItem(QStringLiteral("P%1").arg(p), std::move(kids)));
    }
    return roots;
}

//! A left-button mouse event through the application, so that it travels up
//! from a widget that ignores it as real ones do (QTest's double click does not).
void sendMouse(QWidget *target, QEvent::Type type, QPoint position)
{
    // A move has no button of its own but still reports the left one as held, which a drag needs.
    // A release names the button that went up and reports none as held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, target->mapToGlobal(position), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

//! A row view with a label that does not take the mouse and a button that does.
class RowView final : public TableCellView
{
    Q_OBJECT

public:
    RowView()
        : m_label(new QLabel(this))
        , m_button(new QPushButton(QStringLiteral("Go"), this))
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_label, 1);
        layout->addWidget(m_button);
        ++made;
        ++live;
    }
    ~RowView() override { --live; }

    QLabel *label() const { return m_label; }
    QPushButton *button() const { return m_button; }

    // Set back by init, so it counts the views built within one test; an unchanged number means
    // that views were reused.
    static inline int made = 0;
    // Not set back between tests: cleanup expects it to return to 0 by itself, which shows that no
    // view was left over.
    static inline int live = 0;

private:
    QLabel *m_label;
    QPushButton *m_button;
};

// Answers the outline from roots and keeps a record of the calls; a null item stands for the root.
// A test steers drag and drop through allowDrag, which decides whether a drag may start, and
// through validator, which replaces the default answer that permits copying, moving and linking.
class TestOutline final : public OutlineDataSource, public OutlineDelegate
{
public:
    // Tests may replace or change this directly; the outline takes it up at the next reloadData.
    std::vector<TestItemPtr> roots;
    bool allowDrag = false;
    QList<QList<OutlineItem>> written;
    std::function<Qt::DropActions(OutlineView *, const OutlineItem &, int)> validator;
    QList<OutlineView::DropTarget> proposals;
    QList<OutlineView::DropTarget> accepted;
    // Neither this counter nor the next is cleared by init, so a test that reads them must clear
    // them itself first.
    int childRequests = 0;
    QHash<QString, int> childListRequests; //!< by item name, "" for the root

    // Returns a reference into the tree, which stays good only as long as the item lives and its
    // list is not replaced.
    const std::vector<TestItemPtr> &childrenOf(const OutlineItem &item) const
    {
        return item.isNull() ? roots : item.as<TestItem>()->children;
    }

    int numberOfChildrenOfItem(OutlineView *, const OutlineItem &item) override
    {
        return int(childrenOf(item).size());
    }
    OutlineItem child(OutlineView *, int index, const OutlineItem &item) override
    {
        ++childRequests;
        // at() throws for an index outside the list, and for a negative one too, as the cast makes
        // it huge.
        return childrenOf(item).at(size_t(index));
    }
    QList<OutlineItem> childrenOfItem(OutlineView *outlineView, const OutlineItem &item) override
    {
        ++childListRequests[item.isNull() ? QString() : item.as<TestItem>()->name];
        // Counts and then hands on. The inherited version builds its list from single child
        // questions, so childRequests goes up by one for each child as well.
        return OutlineDataSource::childrenOfItem(outlineView, item);
    }
    bool isItemExpandable(OutlineView *, const OutlineItem &item) override
    {
        return !childrenOf(item).empty();
    }
    bool isGroupItem(OutlineView *, const OutlineItem &item) override
    {
        return item.as<TestItem>()->group;
    }
    bool shouldSelectItem(OutlineView *, const OutlineItem &item) override
    {
        return item.as<TestItem>()->selectable;
    }
    double heightOfRowByItem(OutlineView *, const OutlineItem &item) override
    {
        return item.as<TestItem>()->height;
    }
    QWidget *viewForTableColumn(OutlineView *outlineView, const QString &, const OutlineItem &item) override
    {
        // Asks for a used view before making one. Such a view still carries the text of its last
        // row, so the label is set below in both cases.
        auto *view = qobject_cast<RowView *>(outlineView->makeViewWithIdentifier(rowIdentifier));
        if (!view) {
            view = new RowView;
            view->setIdentifier(rowIdentifier);
        }
        view->label()->setText(item.as<TestItem>()->name);
        return view;
    }
    bool writeItemsToPasteboard(OutlineView *, const QList<OutlineItem> &items, QMimeData *pasteboard) override
    {
        // Recorded before the answer, so a test can see the request even when the drag is refused.
        written.append(items);
        if (allowDrag)
            pasteboard->setData(dragType, QByteArray("rows"));
        return allowDrag;
    }
    Qt::DropActions validateDrop(OutlineView *outlineView, const QMimeData *, const OutlineItem &item,
                                 int index) override
    {
        // Holds the place that the outline suggested, since the validator may then move the target
        // with setDropItem. The place that counts in the end is in accepted.
        proposals.append({item, index});
        return validator ? validator(outlineView, item, index)
                         : Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    }
    bool acceptDrop(OutlineView *outlineView, const QMimeData *, const OutlineItem &item, int index) override
    {
        accepted.append({item, index});
        outlineView->reloadData(); // as a model that moved its items would
        return true;
    }
};

class tst_OutlineView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void modelIsConsistent();
    void rowsFollowExpansion();
    void childListsAreAskedOncePerReload();
    void rowViewsAreMadeOnlyForRowsOnScreen_data();
    void rowViewsAreMadeOnlyForRowsOnScreen();
    void scrollingRecyclesRowViews();
    void rowViewsAreLiveWidgets();
    void rowViewsFollowResizing();
    void reloadKeepsExpansionAndSelectionByIdentity();
    void reloadRemembersExpansionUnderCollapsedItems();
    void reloadKeepsTheTreeOnlyWhileNothingChanged_data();
    void reloadKeepsTheTreeOnlyWhileNothingChanged();
    void collapsingDeselectsHiddenRows();
    void groupRowsSpanAndRefuseSelection();
    void rowHeightsComeFromTheDelegate();
    void mouseExtendsSelection();
    void keyboardExtendsSelectionOverUnselectableRows();
    void keyboardExpandsAndCollapses();
    void tabIntoTheOutlineSelectsTheFirstRow();
    void backgroundStyleFollowsSelectionAndFocus();
    void dropProposals_data();
    void dropProposals();
    void dropRetargetedByTheDataSource();
    void dropsRefused();
    void dragHoverAtTheEdgeScrolls();
    void dragWritesTheSelectedRows_data();
    void dragWritesTheSelectedRows();
    void placeholderShowsWhileEmpty();

private:
    void show(std::vector<TestItemPtr> roots, int height = 300);
    QPoint rowPoint(int row, int y) const;
    static int liveRowViews();
    static QString nameOf(const OutlineItem &item);

    TestOutline m_source; // outlives the window
    // Owns the outline and the line edit, so the two pointers below are good only until this is
    // reset.
    std::unique_ptr<QWidget> m_window;
    OutlineView *m_outline = nullptr;
    QLineEdit *m_other = nullptr;
};

void tst_OutlineView::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void tst_OutlineView::init()
{
    m_source.roots.clear();
    m_source.allowDrag = false;
    m_source.written.clear();
    // A validator left by an earlier test would otherwise judge the drops of this one.
    m_source.validator = nullptr;
    m_source.proposals.clear();
    m_source.accepted.clear();
    RowView::made = 0;
}

void tst_OutlineView::cleanup()
{
    m_window.reset();
    m_outline = nullptr;
    // Views given up with deleteLater are destroyed only when that event is handled; without this
    // they would still count as alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(RowView::live, 0);
}

void tst_OutlineView::show(std::vector<TestItemPtr> roots, int height)
{
    // The source gets its own list, but the items in it are shared with the caller. Changing
    // roots[1]->children in a test therefore reaches the outline, while changing the test's roots
    // does not, so such tests assign m_source.roots.
    m_source.roots = std::move(roots);
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    // Neither widget is given a parent here; adding them to the window's layout makes the window
    // their owner.
    m_other = new QLineEdit;
    m_outline = new OutlineView;
    m_outline->setFrameShape(QFrame::NoFrame);
    m_outline->setDataSource(&m_source);
    m_outline->setDelegate(&m_source);
    layout->addWidget(m_other);
    layout->addWidget(m_outline);
    m_window->resize(320, height);
    m_window->show();
    // Keyboard focus needs an active window, and the tests on focus and selection colour rely on
    // it.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// Gives a point in viewport coordinates, 4 pixels into the row's view and y pixels below its top.
// The row must be on screen, as others have no view. In a row of 20 pixels, y = 10 means onto the
// row and y = 1 the gap above it.
QPoint tst_OutlineView::rowPoint(int row, int y) const
{
    const QWidget *view = m_outline->viewAtRow(row);
    Q_ASSERT(view);
    return QPoint(view->geometry().left() + 4, view->geometry().top() + y);
}

int tst_OutlineView::liveRowViews()
{
    // Completes pending deletions first, so that views the outline has already given up are not
    // counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return RowView::live;
}

QString tst_OutlineView::nameOf(const OutlineItem &item)
{
    // The root has an empty name here, as it has in the parent column of the drop tests.
    return item.isNull() ? QString() : item.as<TestItem>()->name;
}

void tst_OutlineView::placeholderShowsWhileEmpty()
{
    show({});
    // Compares pictures of the viewport, because the getter could return the text without anything
    // being drawn.
    const auto drawn = [this] { return m_outline->viewport()->grab().toImage(); };
    const QImage empty = drawn();
    m_outline->setPlaceholderText(QStringLiteral("Add something"));
    QCOMPARE(m_outline->placeholderText(), QStringLiteral("Add something"));
    QVERIFY(drawn() != empty);

    // With rows it is not drawn.
    m_source.roots = makeTree(2, 0);
    m_outline->reloadData();
    const QImage rows = drawn();
    m_outline->setPlaceholderText(QString());
    // Taking the text away must not change a single pixel while there are rows.
    QCOMPARE(drawn(), rows);
}

void tst_OutlineView::modelIsConsistent()
{
    auto roots = makeTree(3, 2);
    // A third level and a group row make the tester walk through more than plain rows.
    roots[1]->children[0]->children = {makeItem(QStringLiteral("deep"))};
    roots.push_back(makeGroup(QStringLiteral("Group")));
    show(roots);
    m_outline->expandItem(roots[1], true);
    // The tester examines the model when it is made and again on the model's signals, so it is
    // made after the expansion. What it finds counts as a failure of this test.
    QAbstractItemModelTester tester(m_outline->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_outline->reloadData();
}

void tst_OutlineView::rowsFollowExpansion()
{
    auto roots = makeTree(3, 2);
    show(roots);
    QCOMPARE(m_outline->numberOfRows(), 3);
    QCOMPARE(nameOf(m_outline->itemAtRow(2)), "P2");
    // A row outside 0 to numberOfRows - 1 gives a null item and no error.
    QVERIFY(m_outline->itemAtRow(3).isNull());
    QVERIFY(m_outline->itemAtRow(-1).isNull());
    QCOMPARE(m_outline->rowForItem(roots[1]->children[0]), -1); // not met yet

    m_outline->expandItem(roots[1]);
    QVERIFY(m_outline->isItemExpanded(roots[1]));
    // The rows are now P0, P1, P1.0, P1.1 and P2, so the two children push P2 from row 2 to row 4.
    QCOMPARE(m_outline->numberOfRows(), 5);
    QCOMPARE(m_outline->rowForItem(roots[1]->children[1]), 3);
    QCOMPARE(m_outline->rowForItem(roots[2]), 4);
    QCOMPARE(m_outline->parentForItem(roots[1]->children[1]), OutlineItem(roots[1]));
    QVERIFY(m_outline->parentForItem(roots[1]).isNull());

    // Identity, not value: an equal item is another row.
    QCOMPARE(m_outline->rowForItem(makeItem(QStringLiteral("P1"))), -1);

    m_outline->collapseItem(roots[1]);
    QCOMPARE(m_outline->numberOfRows(), 3);
    // A hidden child has no row, but the outline has met it and still knows its parent.
    QCOMPARE(m_outline->rowForItem(roots[1]->children[1]), -1);
    QCOMPARE(m_outline->parentForItem(roots[1]->children[1]), OutlineItem(roots[1]));
}

void tst_OutlineView::childListsAreAskedOncePerReload()
{
    // A data source that builds its root list afresh for each question must
    // be asked for it once, not once per row: 10,000 rows would cost 10,000 lists.
    auto roots = makeTree(2000, 3);
    show(roots);
    m_outline->expandItem(roots[5]);
    m_outline->expandItem(roots[1999]);
    // Cleared after the expansions, which ask for children themselves, so that only the reload is
    // counted.
    m_source.childRequests = 0;
    m_source.childListRequests.clear();
    m_outline->reloadData();
    // 2000 parents and three children under each of the two expanded ones.
    QCOMPARE(m_outline->numberOfRows(), 2006);
    // One list for the root and one for each expanded item; the children of collapsed parents must
    // not be asked for at all.
    const QHash<QString, int> expected{{QString(), 1}, {QStringLiteral("P5"), 1}, {QStringLiteral("P1999"), 1}};
    QCOMPARE(m_source.childListRequests, expected);
    QCOMPARE(m_source.childRequests, 2006);
    // Rows and scrolling ask nothing of the tree again until the next reload.
    m_outline->scrollToBottom();
    QCOMPARE(m_outline->rowForItem(roots[1999]->children[2]), 2005);
    QCOMPARE(m_source.childListRequests, expected);
}

void tst_OutlineView::rowViewsAreMadeOnlyForRowsOnScreen_data()
{
    QTest::addColumn<int>("parents");
    // Each parent and its 19 children make 20 rows. Both sizes must cost the same number of views.
    QTest::newRow("100 rows") << 5;
    QTest::newRow("2,000 rows") << 100;
}

void tst_OutlineView::rowViewsAreMadeOnlyForRowsOnScreen()
{
    QFETCH(int, parents);
    auto roots = makeTree(parents, 19);
    show(roots, 440);
    for (const auto &root : roots)
        m_outline->expandItem(root);
    QCOMPARE(m_outline->numberOfRows(), parents * 20);

    // Rounds up, so that a row cut off at the lower edge counts too: 400 pixels give 20 rows and
    // 401 give 21.
    const int onScreen = (m_outline->viewport()->height() + 19) / 20;
    // Makes sure the window came out large enough for the limits below to mean something.
    QVERIFY(onScreen >= 15);
    // The outline keeps a few spare views per identifier.
    QVERIFY(liveRowViews() <= onScreen + 4);

    const int requestsBefore = m_outline->rowViewRequestCount();
    const int madeBefore = RowView::made;
    m_outline->reloadData();
    QCOMPARE(m_outline->numberOfRows(), parents * 20);
    // One request for each row on screen, however many rows the tree has.
    QCOMPARE(m_outline->rowViewRequestCount() - requestsBefore, onScreen);
    QCOMPARE(RowView::made, madeBefore); // all reused
    QVERIFY(liveRowViews() <= onScreen + 4);
    for (int row = 0; row < onScreen; ++row) {
        auto *view = qobject_cast<RowView *>(m_outline->viewAtRow(row));
        QVERIFY(view);
        QVERIFY(view->isVisible());
        QCOMPARE(view->label()->text(), nameOf(m_outline->itemAtRow(row)));
    }
    // Rows count from 0, so this is the first one that lies wholly below the viewport.
    QVERIFY(!m_outline->viewAtRow(onScreen));
}

void tst_OutlineView::scrollingRecyclesRowViews()
{
    auto roots = makeTree(100, 19);
    show(roots, 440);
    for (const auto &root : roots)
        m_outline->expandItem(root);
    const int onScreen = (m_outline->viewport()->height() + 19) / 20;
    QScrollBar *bar = m_outline->verticalScrollBar();
    // 2,000 rows of 20 pixels are 40,000 pixels. A maximum this large also shows that the bar
    // moves by pixels and not by rows.
    QVERIFY(bar->maximum() > 30000);

    const int madeAtTop = RowView::made;
    // 173 is no multiple of 20, so the stops fall at different places within a row.
    for (int position = 0; position <= bar->maximum(); position += 173) {
        bar->setValue(position);
        QVERIFY(liveRowViews() <= onScreen + 4);
    }
    // The steps need not end on the maximum, and the checks below are about the very last row.
    bar->setValue(bar->maximum());
    // The whole way down may add no more than four views to those of the first screen; all other
    // rows must be served by reuse.
    QVERIFY(RowView::made <= madeAtTop + 4);

    const int last = m_outline->numberOfRows() - 1;
    auto *view = qobject_cast<RowView *>(m_outline->viewAtRow(last));
    QVERIFY(view);
    QCOMPARE(view->label()->text(), "P99.18");
    // QRect::bottom is the last pixel inside, so a view that ends flush with the viewport has its
    // bottom at height - 1.
    QCOMPARE(view->geometry().bottom(), m_outline->viewport()->height() - 1);
    QVERIFY(!m_outline->viewAtRow(0));
}

void tst_OutlineView::rowViewsAreLiveWidgets()
{
    auto roots = makeTree(3, 0);
    show(roots);
    auto *view = qobject_cast<RowView *>(m_outline->viewAtRow(1));
    QVERIFY(view);
    // Widgets inside a row view count for its row, while one outside the outline gives -1.
    QCOMPARE(m_outline->rowForView(view->button()), 1);
    QCOMPARE(m_outline->rowForView(view), 1);
    QCOMPARE(m_outline->rowForView(m_other), -1);

    // A button whose action reloads the outline, as row buttons do.
    QSignalSpy clicks(view->button(), &QPushButton::clicked);
    // The reload runs while the button is still handling its click, so the view that holds the
    // button must not be destroyed or given to another row.
    connect(view->button(), &QPushButton::clicked, m_outline, &OutlineView::reloadData);
    view->button()->setFocus();
    QTest::mouseClick(view->button(), Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QVERIFY(m_outline->selectedRowIndexes().isEmpty()); // the button took the click
    // The row kept its view through the reload, and the button its focus.
    QCOMPARE(m_outline->viewAtRow(1), view);
    QVERIFY(view->button()->hasFocus());

    // The label lets the press through to the outline, so here the same row is selected that the
    // click on the button left alone.
    QTest::mouseClick(view->label(), Qt::LeftButton);
    QCOMPARE(m_outline->selectedRowIndexes(), QList<int>{1});
}

void tst_OutlineView::rowViewsFollowResizing()
{
    show(makeTree(40, 0), 200);
    // Rounds down to the rows that are wholly visible. The row after them may be partly in view,
    // so the second check below leaves it out and looks one further.
    const int rowsBefore = m_outline->viewport()->height() / 20;
    QVERIFY(m_outline->viewAtRow(rowsBefore - 1));
    QVERIFY(!m_outline->viewAtRow(rowsBefore + 1));

    m_window->resize(400, 400);
    // Retried, since the new size reaches the outline through the event loop. The existing views
    // must take the new width as well.
    QTRY_COMPARE(m_outline->viewAtRow(0)->geometry().right(), m_outline->viewport()->width() - 1);
    const int rowsAfter = m_outline->viewport()->height() / 20;
    // 200 pixels more hold about ten further rows; asking for more than five leaves some room.
    QVERIFY(rowsAfter > rowsBefore + 5);
    QVERIFY(m_outline->viewAtRow(rowsAfter - 1));
    QCOMPARE(m_outline->viewAtRow(rowsAfter - 1)->geometry().right(), m_outline->viewport()->width() - 1);
}

void tst_OutlineView::reloadKeepsExpansionAndSelectionByIdentity()
{
    auto roots = makeTree(3, 2);
    show(roots);
    m_outline->expandItem(roots[1]);
    m_outline->expandItem(roots[2]);
    // P1.1, P2, P2.0
    m_outline->selectRowIndexes({3, 4, 5}, false);
    // Made after the selection above, so that it counts only what the reload changes.
    QSignalSpy selection(m_outline, &OutlineView::selectionDidChange);
    QWidget *const viewOfKept = m_outline->viewAtRow(3);

    // A new first item shifts every row; an equal copy of P2 stands in for it.
    auto copy = makeItem(QStringLiteral("P2"));
    // P2.0 remains the same item, now under another parent.
    copy->children = roots[2]->children;
    m_source.roots = {makeItem(QStringLiteral("new")), roots[0], roots[1], copy};
    m_outline->reloadData();

    QVERIFY(m_outline->isItemExpanded(roots[1]));
    QVERIFY(!m_outline->isItemExpanded(copy));
    // The rows are new, P0, P1, P1.0, P1.1 and the copy, which arrives collapsed because the
    // expansion belonged to P2 itself.
    QCOMPARE(m_outline->numberOfRows(), 6);
    // P1.1 kept; the copy of P2 is another item; P2.0 is hidden under it.
    QCOMPARE(m_outline->selectedRowIndexes(), QList<int>{4});
    QCOMPARE(nameOf(m_outline->itemAtRow(4)), "P1.1");
    // The view moves with its item from row 3 to row 4 and is not exchanged for another.
    QCOMPARE(m_outline->viewAtRow(4), viewOfKept);
    // Two of three selected items are gone, yet that is reported once and not once for each.
    QCOMPARE(selection.count(), 1);

    // Nothing changed: the reload keeps all and reports nothing.
    m_outline->reloadData();
    QCOMPARE(m_outline->selectedRowIndexes(), QList<int>{4});
    QCOMPARE(selection.count(), 1);
    QVERIFY(m_outline->isItemExpanded(roots[1]));

    // Runs of rows at several levels.
    m_outline->expandItem(copy);
    m_outline->selectAll();
    // Opening the copy shows P2.0 and P2.1, which makes eight rows under three different parents.
    const QList<int> all{0, 1, 2, 3, 4, 5, 6, 7};
    QCOMPARE(m_outline->selectedRowIndexes(), all);
    m_outline->reloadData();
    QCOMPARE(m_outline->selectedRowIndexes(), all);
}

void tst_OutlineView::reloadRemembersExpansionUnderCollapsedItems()
{
    auto roots = makeTree(2, 2);
    roots[0]->children[1]->children = {makeItem(QStringLiteral("deep"))};
    show(roots);
    m_outline->expandItem(roots[0]);
    m_outline->expandItem(roots[0]->children[1]);
    // Hides an item that is itself expanded, so the reload has to remember a state that no row
    // shows.
    m_outline->collapseItem(roots[0]);
    m_outline->reloadData();
    QCOMPARE(m_outline->numberOfRows(), 2);

    m_outline->expandItem(roots[0]);
    QVERIFY(m_outline->isItemExpanded(roots[0]->children[1]));
    // The rows are P0, P0.0, P0.1 and deep; the last is there only if P0.1 opened again together
    // with its parent.
    QCOMPARE(nameOf(m_outline->itemAtRow(3)), "deep");
}

void tst_OutlineView::reloadKeepsTheTreeOnlyWhileNothingChanged_data()
{
    QTest::addColumn<QString>("change");
    // Whether a reload came between the expansion (which loads children)
    // and the change: the tree is then compared with the last reload's answers.
    QTest::addColumn<bool>("reloadedBefore");
    // The first part names the row in the test output, the second is what the test branches on.
    const std::pair<const char *, QString> changes[] = {
        {"nothing", QString()},
        {"height", QStringLiteral("height")},
        {"group", QStringLiteral("group")},
        {"selectable", QStringLiteral("selectable")},
        {"child added", QStringLiteral("added")},
        {"child replaced by a copy", QStringLiteral("replaced")},
        {"no longer expandable", QStringLiteral("leaf")},
        {"children changed while collapsed", QStringLiteral("collapsed")},
    };
    // Each of the eight changes runs with and without the earlier reload, which gives sixteen
    // rows.
    for (const bool reloadedBefore : {false, true}) {
        for (const auto &[name, change] : changes)
            QTest::addRow("%s%s", name, reloadedBefore ? ", after a reload" : "") << change << reloadedBefore;
    }
}

void tst_OutlineView::reloadKeepsTheTreeOnlyWhileNothingChanged()
{
    // A reload that finds every answer as before keeps the tree (and every
    // index into it); any other answer must show after the reload.
    QFETCH(QString, change);
    QFETCH(bool, reloadedBefore);
    auto roots = makeTree(3, 2);
    show(roots);
    m_outline->expandItem(roots[1]);
    m_outline->selectRowIndexes({2}, false); // P1.0
    if (reloadedBefore)
        m_outline->reloadData();
    // Points to P1.0, which is shown at row 2. A reset makes persistent indexes invalid, so one
    // that is still valid afterwards shows that the tree was kept.
    const QPersistentModelIndex selected = m_outline->model()->index(0, 0, m_outline->model()->index(1, 0));
    const int indent = m_outline->viewAtRow(2)->geometry().left();
    // P1.0 is indented under its parent at first; without that, the left edge of 0 expected for a
    // group row would prove nothing.
    QVERIFY(indent > 0);
    QSignalSpy resets(m_outline->model(), &QAbstractItemModel::modelReset);

    // Refers to an entry in P1's list. Adding to that list may move its entries, so this must not
    // be used after the changes below.
    const TestItemPtr &changed = roots[1]->children[0];
    if (change == "height")
        changed->height = 33;
    else if (change == "group")
        changed->group = true;
    else if (change == "selectable")
        changed->selectable = false;
    else if (change == "added")
        roots[1]->children.push_back(makeItem(QStringLiteral("added")));
    else if (change == "replaced")
        roots[1]->children[1] = makeItem(QStringLiteral("P1.1"));
    else if (change == "leaf")
        roots[2]->children.clear();
    else if (change == "collapsed")
        m_outline->collapseItem(roots[1]);
    m_outline->reloadData();

    // A difference of any of these kinds leads to a single reset, and a reload that finds none
    // emits nothing.
    QCOMPARE(resets.count(), change.isEmpty() ? 0 : 1);
    if (change.isEmpty()) {
        QVERIFY(selected.isValid());
        QCOMPARE(m_outline->selectedRowIndexes(), QList<int>{2});
    } else if (change == "height") {
        QCOMPARE(m_outline->viewAtRow(2)->height(), 33);
        // The row below has to move down with the new height, starting one pixel after the last
        // one of this row.
        QCOMPARE(m_outline->viewAtRow(3)->geometry().top(), m_outline->viewAtRow(2)->geometry().bottom() + 1);
    } else if (change == "group") {
        QCOMPARE(m_outline->viewAtRow(2)->geometry().left(), 0);
    } else if (change == "selectable") {
        // The item is still there but refuses selection now, so the reload has to drop it from the
        // selection.
        QVERIFY(m_outline->selectedRowIndexes().isEmpty());
    } else if (change == "added") {
        // Five rows were shown before; the new child makes six and comes after P1.1, ahead of P2.
        QCOMPARE(m_outline->numberOfRows(), 6);
        QCOMPARE(nameOf(m_outline->itemAtRow(4)), "added");
    } else if (change == "replaced") {
        // The copy has the same name as the item it replaces, so only identity can show that the
        // new one is in place.
        QCOMPARE(m_outline->itemAtRow(3), OutlineItem(roots[1]->children[1]));
    } else if (change == "leaf") {
        // P2 was never expanded, so no row goes away; only its mark for having children must
        // disappear.
        QVERIFY(!m_outline->model()->hasChildren(m_outline->model()->index(2, 0)));
    } else if (change == "collapsed") {
        // Children met before the collapse are asked for again when it reopens.
        roots[1]->children.push_back(makeItem(QStringLiteral("added")));
        m_outline->expandItem(roots[1]);
        QCOMPARE(m_outline->numberOfRows(), 6);
        QCOMPARE(nameOf(m_outline->itemAtRow(4)), "added");
    }
}

void tst_OutlineView::collapsingDeselectsHiddenRows()
{
    auto roots = makeTree(2, 2);
    show(roots);
    m_outline->expandItem(roots[0]);
    m_outline->selectRowIndexes({1, 3}, false); // P0.0 and P1
    m_outline->collapseItem(roots[0]);
    // The rows were P0, P0.0, P0.1 and P1. P1 moves from row 3 to row 1 and stays selected, while
    // the hidden P0.0 does not pass its selection on to its parent.
    QCOMPARE(m_outline->selectedRowIndexes(), QList<int>{1});
    QCOMPARE(nameOf(m_outline->itemAtRow(1)), "P1");
}

void tst_OutlineView::groupRowsSpanAndRefuseSelection()
{
    auto roots = makeTree(2, 1);
    roots.insert(roots.begin() + 1, makeGroup(QStringLiteral("Header")));
    show(roots);
    m_outline->expandItem(roots[0]);
    // P0, P0.0, Header, P1
    m_outline->selectRowIndexes({0, 1, 2, 3}, false);
    // A selection made by a call also leaves out the header at row 2.
    QCOMPARE(m_outline->selectedRowIndexes(), (QList<int>{0, 1, 3}));

    m_outline->selectRowIndexes({1}, false);
    QTest::mouseClick(m_outline->viewAtRow(2), Qt::LeftButton, {}, QPoint(30, 10));
    // Clicking the header neither selects it nor clears the selection that was there.
    QCOMPARE(m_outline->selectedRowIndexes(), QList<int>{1});

    // The header spans the row; other rows leave room for the disclosure.
    const QRect header = m_outline->viewAtRow(2)->geometry();
    QCOMPARE(header.left(), 0);
    QCOMPARE(header.width(), m_outline->viewport()->width());
    QVERIFY(m_outline->viewAtRow(3)->geometry().left() > 0);
    // P0.0 is one level deeper than P0, so its view starts further in.
    QVERIFY(m_outline->viewAtRow(1)->geometry().left() > m_outline->viewAtRow(0)->geometry().left());
}

void tst_OutlineView::rowHeightsComeFromTheDelegate()
{
    std::vector<TestItemPtr> roots;
    for (const int height : {24, 39, 17, 31}) {
        // The name carries the height, so that the loop below can check each row against its own
        // item.
        roots.push_back(makeItem(QString::number(height)));
        roots.back()->height = height;
    }
    show(roots);
    // Sums up the heights, as each row must begin where the one above ends: the tops are 0, 24, 63
    // and 80.
    int top = 0;
    for (int row = 0; row < 4; ++row) {
        const QRect geometry = m_outline->viewAtRow(row)->geometry();
        QCOMPARE(geometry.top(), top);
        QCOMPARE(geometry.height(), nameOf(m_outline->itemAtRow(row)).toInt());
        top += geometry.height();
    }

    // New heights take effect at the next reload.
    roots[0]->height = 31;
    m_outline->reloadData();
    QCOMPARE(m_outline->viewAtRow(0)->height(), 31);
    QCOMPARE(m_outline->viewAtRow(1)->geometry().top(), 31);
}

void tst_OutlineView::mouseExtendsSelection()
{
    show(makeTree(5, 0));
    // Looks the view up for each click, since a row need not keep the same view for good.
    auto labelOf = [this](int row) { return qobject_cast<RowView *>(m_outline->viewAtRow(row))->label(); };
    // Puts the focus elsewhere first, so that the check after the click can tell who brought it to
    // the outline.
    m_other->setFocus();
    QTest::mouseClick(labelOf(1), Qt::LeftButton);
    // The click on the view's label gave the outline the focus.
    QVERIFY(m_outline->hasFocus());
    QCOMPARE(qobject_cast<TableCellView *>(m_outline->viewAtRow(1))->backgroundStyle(), BackgroundStyle::Dark);
    QTest::mouseClick(labelOf(3), Qt::LeftButton, Qt::ShiftModifier);
    // Shift selects everything from the row clicked before, 1, up to row 3.
    QCOMPARE(m_outline->selectedRowIndexes(), (QList<int>{1, 2, 3}));
    QTest::mouseClick(labelOf(2), Qt::LeftButton, Qt::ControlModifier);
    // Control toggles the one row and leaves the others as they are.
    QCOMPARE(m_outline->selectedRowIndexes(), (QList<int>{1, 3}));
    QTest::mouseClick(labelOf(4), Qt::LeftButton);
    QCOMPARE(m_outline->selectedRowIndexes(), QList<int>{4});
}

void tst_OutlineView::keyboardExtendsSelectionOverUnselectableRows()
{
    auto unselectable = makeItem(QStringLiteral("Loading"));
    // Unselectable without being a header, so the keys have to pass over both kinds of row.
    unselectable->selectable = false;
    // Header, A, B, Loading, Header 2, C
    show({makeGroup(QStringLiteral("Header")), makeItem(QStringLiteral("A")), makeItem(QStringLiteral("B")),
          unselectable, makeGroup(QStringLiteral("Header 2")), makeItem(QStringLiteral("C"))});
    QTest::mouseClick(m_outline->viewAtRow(2), Qt::LeftButton, {}, QPoint(30, 10));
    QCOMPARE(m_outline->selectedRowIndexes(), QList<int>{2});

    QTest::keyClick(m_outline, Qt::Key_Down, Qt::ShiftModifier);
    // From B at row 2 the step down goes past Loading and Header 2 to C at row 5, and the rows
    // passed over do not join the selection.
    QCOMPARE(m_outline->selectedRowIndexes(), (QList<int>{2, 5}));
    QTest::keyClick(m_outline, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(m_outline, Qt::Key_Up, Qt::ShiftModifier);
    // The first Up takes C out again and leaves B, where the selection began; the second one adds
    // A.
    QCOMPARE(m_outline->selectedRowIndexes(), (QList<int>{1, 2}));

    // Up from the first selectable row stays there.
    QTest::keyClick(m_outline, Qt::Key_Down);
    QTest::keyClick(m_outline, Qt::Key_Up);
    QTest::keyClick(m_outline, Qt::Key_Up);
    // Down went to B and the first Up back to A. Only the header lies above, so the second Up had
    // nowhere to go.
    QCOMPARE(m_outline->selectedRowIndexes(), QList<int>{1});
    QTest::keyClick(m_outline, Qt::Key_End);
    QCOMPARE(m_outline->selectedRowIndexes(), QList<int>{5});

    QTest::keyClick(m_outline, Qt::Key_A, Qt::ControlModifier);
    // Selecting everything still means only the rows that can be selected.
    QCOMPARE(m_outline->selectedRowIndexes(), (QList<int>{1, 2, 5}));
}

void tst_OutlineView::keyboardExpandsAndCollapses()
{
    auto roots = makeTree(2, 2);
    show(roots);
    // The arrow keys act on the current row, so a click makes P0 current first.
    QTest::mouseClick(m_outline->viewAtRow(0), Qt::LeftButton, {}, QPoint(30, 10));
    QTest::keyClick(m_outline, Qt::Key_Right);
    QVERIFY(m_outline->isItemExpanded(roots[0]));
    QVERIFY(m_outline->viewAtRow(2));
    QTest::keyClick(m_outline, Qt::Key_Left);
    QVERIFY(!m_outline->isItemExpanded(roots[0]));
    QCOMPARE(m_outline->numberOfRows(), 2);
    QVERIFY(!m_outline->viewAtRow(2));

    // A disclosure click expands too, and so does a double click on the row's view.
    const QRect row = m_outline->visualRect(m_outline->model()->index(1, 0));
    // The disclosure lies in the indent to the left of the item's rectangle, outside the row view,
    // so the click goes to the viewport itself.
    QTest::mouseClick(m_outline->viewport(), Qt::LeftButton, {}, QPoint(row.left() - 10, row.center().y()));
    QVERIFY(m_outline->isItemExpanded(roots[1]));
    QLabel *label = qobject_cast<RowView *>(m_outline->viewAtRow(0))->label();
    // A double click reaches a widget as press, release, double click and release. The label
    // ignores them, so they must travel up to the outline to have an effect.
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease})
        sendMouse(label, type, QPoint(5, 5));
    QVERIFY(m_outline->isItemExpanded(roots[0]));
}

void tst_OutlineView::tabIntoTheOutlineSelectsTheFirstRow()
{
    // Header, A, B: the base only makes a row current, which Return ignores.
    show({makeGroup(QStringLiteral("Header")), makeItem(QStringLiteral("A")), makeItem(QStringLiteral("B"))});
    QSignalSpy activated(m_outline, &OutlineView::rowActivated);
    m_other->setFocus();
    QTRY_VERIFY(m_other->hasFocus());
    QTest::keyClick(m_other, Qt::Key_Tab);
    QTRY_VERIFY(m_outline->hasFocus());
    // Row 0 is a header that cannot be selected, so the first row that can be takes its place. It
    // must be current as well, or Return would act on nothing.
    QCOMPARE(m_outline->selectedRowIndexes(), QList<int>{1});
    QCOMPARE(m_outline->currentRow(), 1);
    QTest::keyClick(m_outline, Qt::Key_Return);
    QCOMPARE(activated.size(), 1);
    // The signal carries the row as its first argument.
    QCOMPARE(activated.first().first().toInt(), 1);

    // The user's own selection stays when the focus comes back.
    m_outline->selectRowIndexes({2}, false);
    m_other->setFocus();
    QTRY_VERIFY(m_other->hasFocus());
    QTest::keyClick(m_other, Qt::Key_Tab);
    QTRY_VERIFY(m_outline->hasFocus());
    QCOMPARE(m_outline->selectedRowIndexes(), QList<int>{2});
}

void tst_OutlineView::backgroundStyleFollowsSelectionAndFocus()
{
    auto roots = makeTree(3, 0);
    show(roots);
    m_outline->setFocus();
    QTRY_VERIFY(m_outline->hasFocus());
    m_outline->selectRowIndexes({1}, false);
    auto styleOf = [this](int row) {
        return qobject_cast<TableCellView *>(m_outline->viewAtRow(row))->backgroundStyle();
    };
    // Dark marks a selected row while the outline has the focus; without the focus it is drawn as
    // Light, like the rows that are not selected.
    QCOMPARE(styleOf(1), BackgroundStyle::Dark);
    QCOMPARE(styleOf(0), BackgroundStyle::Light);

    m_other->setFocus();
    QTRY_VERIFY(m_other->hasFocus());
    QCOMPARE(styleOf(1), BackgroundStyle::Light);

    // Focus inside a row view still counts as the outline's.
    qobject_cast<RowView *>(m_outline->viewAtRow(2))->button()->setFocus();
    // Row 1 is checked and not row 2: the focus moved into another row's button, but the selection
    // stayed where it was.
    QCOMPARE(styleOf(1), BackgroundStyle::Dark);

    m_outline->selectRowIndexes({0}, false);
    QCOMPARE(styleOf(1), BackgroundStyle::Light);
    QCOMPARE(styleOf(0), BackgroundStyle::Dark);
}

void tst_OutlineView::dropProposals_data()
{
    // Rows of 20 pixels: 0 A, 1 A.0, 2 A.1, 3 B, 4 C; A expanded.
    // The indicator is a line centred on a row boundary, or (-1) the row itself.
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<int>("childIndex");
    QTest::addColumn<int>("indicatorLine");
    // Row 0 covers y from 0 to 19. Its middle means onto the item, while positions near its edges
    // mean the gap above or below.
    QTest::newRow("onto A") << 10 << "A" << -1 << -1;
    QTest::newRow("above A") << 2 << "" << 0 << 0;
    // Directly under an expanded item comes its first child, so this gap belongs to A at index 0
    // and not to the root.
    QTest::newRow("below expanded A") << 18 << "A" << 0 << 20;
    QTest::newRow("above A.1") << 42 << "A" << 1 << 40;
    QTest::newRow("onto A.1") << 50 << "A.1" << -1 << -1;
    // The line at 60 is both the end of A's children and the place before B. The pointer's side
    // decides: 58 gives A at index 2, while 61 gives the root at index 1.
    QTest::newRow("below A.1") << 58 << "A" << 2 << 60;
    QTest::newRow("above B") << 61 << "" << 1 << 60;
    QTest::newRow("onto B") << 70 << "B" << -1 << -1;
    QTest::newRow("below C") << 99 << "" << 3 << 100;
    // Space below the last row counts as the end of the root, the same place as just below C.
    QTest::newRow("empty space") << 150 << "" << 3 << 100;
}

void tst_OutlineView::dropProposals()
{
    QFETCH(int, y);
    QFETCH(QString, parent);
    QFETCH(int, childIndex);
    QFETCH(int, indicatorLine);
    show({makeItem(QStringLiteral("A"), {makeItem(QStringLiteral("A.0")), makeItem(QStringLiteral("A.1"))}),
          makeItem(QStringLiteral("B")), makeItem(QStringLiteral("C"))});
    m_outline->expandItem(m_source.roots[0]);
    m_outline->registerForDraggedTypes({dragType});
    const QPoint position(60, y);

    // Asked for directly first, so that the drag events below can be compared with it.
    const OutlineView::DropTarget proposal = m_outline->dropProposalAt(position);
    QCOMPARE(nameOf(proposal.item), parent);
    QCOMPARE(proposal.childIndex, childIndex);

    // The same through drag events sent to the viewport.
    QMimeData data;
    data.setData(dragType, "rows");
    // A drag enters before it moves, and both events go to the viewport, which is the widget that
    // receives a scroll area's drops.
    QDragEnterEvent enter(position, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_outline->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(position, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_outline->viewport(), &move);
    QVERIFY(move.isAccepted());
    QCOMPARE(move.dropAction(), Qt::MoveAction);
    QCOMPARE(m_source.proposals.last(), proposal);
    const auto *indicator = m_outline->viewport()->findChild<QRubberBand *>();
    QVERIFY(indicator && indicator->isVisible());
    // Integer division finds the top of the row: a y of 50 gives 40, so the band covers the row
    // from 40 to 59.
    if (indicatorLine < 0)
        QCOMPARE(indicator->geometry(), QRect(0, y / 20 * 20, m_outline->viewport()->width(), 20));
    else
        QVERIFY(qAbs(indicator->geometry().center().y() - indicatorLine) <= 1);

    QDropEvent drop(position, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_outline->viewport(), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(m_source.accepted, QList<OutlineView::DropTarget>{proposal});
    // The drop has reloaded the outline by now through acceptDrop; the indicator must be hidden
    // all the same.
    QVERIFY(!indicator->isVisible());
}

void tst_OutlineView::dropRetargetedByTheDataSource()
{
    show(makeTree(3, 0));
    m_outline->registerForDraggedTypes({dragType});
    // Between rows goes to the end of the root, as the unsorted section does.
    m_source.validator = [](OutlineView *outline, const OutlineItem &, int index) -> Qt::DropActions {
        // An index of -1 means onto an item and is left alone. Any other place is replaced by
        // index 3 of the root, behind its three items.
        if (index != -1)
            outline->setDropItem({}, 3);
        return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    };
    QMimeData data;
    data.setData(dragType, "rows");

    // Called without drag events: the result says whether the drop is allowed, and dropTarget
    // gives the place after the validator had its say.
    QVERIFY(m_outline->validateDrop(&data, m_source.roots[0], 1));
    QCOMPARE(m_outline->dropTarget(), (OutlineView::DropTarget{{}, 3}));
    QVERIFY(m_outline->validateDrop(&data, m_source.roots[0], -1));
    QCOMPARE(m_outline->dropTarget(), (OutlineView::DropTarget{m_source.roots[0], -1}));

    const QPoint between = rowPoint(1, 1);
    QDragEnterEvent enter(between, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_outline->viewport(), &enter);
    QDropEvent drop(between, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_outline->viewport(), &drop);
    QVERIFY(drop.isAccepted());
    // One pixel into row 1 is the gap between P0 and P1, so the outline proposes index 1 of the
    // root; the validator moves it, and the drop arrives at index 3.
    QCOMPARE(m_source.proposals.last(), (OutlineView::DropTarget{{}, 1}));
    QCOMPARE(m_source.accepted, (QList<OutlineView::DropTarget>{{{}, 3}}));
}

void tst_OutlineView::dropsRefused()
{
    show(makeTree(3, 0));
    QMimeData data;
    data.setData(dragType, "rows");

    // No registered type: nothing is asked.
    QDragEnterEvent unregistered(rowPoint(0, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_outline->viewport(), &unregistered);
    QVERIFY(!unregistered.isAccepted());
    // The direct call must refuse just as the event does, and the data source hears of neither.
    QVERIFY(!m_outline->validateDrop(&data, {}, -1));
    QVERIFY(m_source.proposals.isEmpty());

    m_outline->registerForDraggedTypes({dragType});
    QMimeData other;
    // Carries text only, so it stays refused after the drag type has been registered.
    other.setText(QStringLiteral("P1"));
    QVERIFY(!m_outline->validateDrop(&other, {}, -1));
    QVERIFY(!m_outline->acceptDrop(&other, {}, -1));
    QVERIFY(m_source.proposals.isEmpty());

    // The data source refuses onto P1; the drop does not happen.
    m_source.validator = [this](OutlineView *, const OutlineItem &item, int) -> Qt::DropActions {
        // An empty set of actions refuses the drop. Everywhere else only moving is allowed, which
        // the copy further down depends on.
        return item == OutlineItem(m_source.roots[1]) ? Qt::DropActions() : Qt::MoveAction;
    };
    QDragMoveEvent move(rowPoint(1, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_outline->viewport(), &move);
    QVERIFY(!move.isAccepted());
    QVERIFY(!m_outline->viewport()->findChild<QRubberBand *>()->isVisible());
    QDropEvent drop(rowPoint(1, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_outline->viewport(), &drop);
    QVERIFY(!drop.isAccepted());
    // Allowed operations that the drag does not offer refuse too.
    QDropEvent copy(rowPoint(2, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // This drag offers only copying while the validator allows only moving, so the two have no
    // action in common.
    QCoreApplication::sendEvent(m_outline->viewport(), &copy);
    QVERIFY(!copy.isAccepted());
    QVERIFY(m_source.accepted.isEmpty());
}

void tst_OutlineView::dragHoverAtTheEdgeScrolls()
{
    // 40 rows of 20 pixels are far higher than this window, so there is something to scroll.
    show(makeTree(40, 0), 200);
    m_outline->registerForDraggedTypes({dragType});
    QMimeData data;
    data.setData(dragType, "rows");
    // Two pixels from the lower edge, near enough for hovering to scroll.
    const QPoint bottom(60, m_outline->viewport()->height() - 2);
    QDragEnterEvent enter(bottom, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_outline->viewport(), &enter);
    // No further event is sent: a single enter at the edge must be enough to keep the outline
    // scrolling while the event loop runs.
    QTRY_VERIFY(m_outline->verticalScrollBar()->value() > 0);
    // Ends the hovering as a drag that moves away would, before the window is destroyed.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(m_outline->viewport(), &leave);
}

void tst_OutlineView::dragWritesTheSelectedRows_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::newRow("refused") << false;
    QTest::newRow("written") << true;
}

void tst_OutlineView::dragWritesTheSelectedRows()
{
    QFETCH(bool, allowed);
    m_source.allowDrag = allowed;
    show(makeTree(4, 0));
    // Given out of order on purpose of the check below, which expects the items in row order, P1
    // before P3.
    m_outline->selectRowIndexes({3, 1}, false);
    const QPoint start = rowPoint(3, 10);
    QWidget *viewport = m_outline->viewport();
    // The press lands on a row that is already selected and must keep the whole selection, or only
    // P3 would be dragged.
    sendMouse(viewport, QEvent::MouseButtonPress, start);
    // 5 pixels are less than Qt's usual distance for starting a drag and 40 are more, so the
    // second move is the one that should start it.
    sendMouse(viewport, QEvent::MouseMove, start + QPoint(0, 5));
    sendMouse(viewport, QEvent::MouseMove, start + QPoint(0, 40));
    sendMouse(viewport, QEvent::MouseButtonRelease, start + QPoint(0, 40));

    // One drag asks once, not once per move. That holds for the refused row too, since the source
    // records the request before it answers.
    QCOMPARE(m_source.written.size(), 1);
    QCOMPARE(m_source.written.first(), (QList<OutlineItem>{m_source.roots[1], m_source.roots[3]}));
}

QTEST_MAIN(tst_OutlineView)
#include "tst_outlineview.moc"
