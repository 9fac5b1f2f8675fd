/*
 * Lays a QTreeView over an OutlineModel and covers the rows on screen with widgets that a delegate
 * supplies, while the tree view itself paints selection and group backgrounds beneath them. Data
 * flows from the data source into the model, is flattened into screen rows by rows(), and ends in
 * updateRowViews(), which runs after reloads, scrolling, geometry changes and expansion. Node
 * addresses key the tables that tie rows to widgets, so those tables must be emptied before the
 * model resets. Expansion is remembered by item identity instead, which lets it outlive the nodes.
 * Two flags, m_reloading and m_updatingRowViews, keep calls from the data source, the delegate or
 * Qt from re-entering a pass under way.
 */
#include "OutlineView.h"

#include "OutlineDataSource.h"
#include "OutlineDelegate.h"
#include "OutlineModel.h"
#include "TableCellView.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QRubberBand>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <utility>

const QString OutlineView::tableColumnIdentifier = QStringLiteral("OutlineColumn");

namespace {

// Undoes keyOf. The result may be used only while the model still holds that node, so reloadData
// reads the items behind its keys before it lets the model reload.
OutlineModel::Node *nodeOfKey(const void *key)
{
    return static_cast<OutlineModel::Node *>(const_cast<void *>(key));
}

// When changing this, also update the margins of the outline's reuse tests.
constexpr qsizetype spareViewsPerIdentifier = 4;

// An invalid index gives null, so a null key can stand for "no row" in lookups such as the one in
// rowForView.
const void *keyOf(const QModelIndex &index)
{
    return index.internalPointer();
}

} // namespace

// Sets up the tree view as a one-look list without header or editing, and wires the signals that
// keep the row views in step. The model is set before anything that may ask for rows.
OutlineView::OutlineView(QWidget *parent)
    : QTreeView(parent)
    , m_model(new OutlineModel(this))
    , m_dropIndicator(new QRubberBand(QRubberBand::Rectangle, viewport()))
{
    setModel(m_model);
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    // Heights are answered item by item, so the view must measure each row and can't take the
    // first one's height for all.
    setUniformRowHeights(false);
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectRows);
    setEditTriggers(NoEditTriggers);
    setVerticalScrollMode(ScrollPerPixel);
    setDragEnabled(true);
    connect(this, &QTreeView::expanded, this, &OutlineView::itemExpanded);
    connect(this, &QTreeView::collapsed, this, &OutlineView::itemCollapsed);
    // Focus can move between this view and some other widget without any event here that covers
    // both cases, and isEmphasized depends on where it is.
    connect(qApp, &QApplication::focusChanged, this, &OutlineView::updateBackgroundStyles);
    // The indicator is raised over the row views, so it has to let the mouse through to what lies
    // below it.
    m_dropIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dropIndicator->hide();
    // In milliseconds: twenty scroll steps a second while a drag rests near an edge.
    m_autoScrollTimer.setInterval(50);
    connect(&m_autoScrollTimer, &QTimer::timeout, this, &OutlineView::autoScrollForDrag);
}

OutlineView::~OutlineView()
{
    // Row views and focus changes can report while the base classes tear
    // down the viewport; by then this object is gone.
    disconnect(qApp, nullptr, this, nullptr);
    for (QWidget *view : std::as_const(m_knownViews))
        disconnect(view, nullptr, this, nullptr);
}

void OutlineView::setDataSource(OutlineDataSource *dataSource)
{
    m_dataSource = dataSource;
    reloadData();
}

void OutlineView::setDelegate(OutlineDelegate *delegate)
{
    // Heights, groups and selectability are among the answers the model keeps, so a new delegate
    // needs a reload. The row views are replaced as well, even when those answers are equal,
    // because the reload sends them all to the pool and asks again.
    m_delegate = delegate;
    reloadData();
}

// Carries selection, current item, expansion and scroll position across a reload by saving them in
// a form that doesn't depend on nodes. The order is fixed: pool the views while their nodes still
// exist, reload the model, restore the state, lay out, and place the views once m_reloading is off
// again.
void OutlineView::reloadData()
{
    if (m_updatingRowViews || m_reloading) {
        // Asked from inside a data source or delegate call: finish this pass first.
        m_reloadPending = true;
        return;
    }
    // Kept as items, since a reset leaves earlier indexes and nodes without meaning.
    const QList<OutlineItem> selectedBefore = selectedItems();
    const QModelIndex current = currentIndex();
    const OutlineItem currentItem = current.isValid() ? m_model->node(current)->item : OutlineItem();
    const int scrollPosition = verticalScrollBar()->value();
    {
        // While this is set, selectionChanged emits nothing, itemExpanded remembers nothing and
        // updateRowViews returns at once, so the half-restored state stays inside this block.
        QScopedValueRollback reloading(m_reloading, true);
        // Every view goes back to the pool, still shown: the rows that are
        // still on screen take their own views back (see makeViewWithIdentifier),
        // so nothing flickers and focus stays in place.
        const auto views = std::exchange(m_viewsByNode, {});
        m_nodesByView.clear();
        for (auto it = views.cbegin(); it != views.cend(); ++it) {
            m_viewsByItem.insert(nodeOfKey(it.key())->item.identity(), it.value());
            recycleView(it.value());
        }
        // Identities are bare pointers: an object created at the address of a destroyed one would
        // otherwise count as expanded.
        m_expandedItems.removeIf([](decltype(m_expandedItems)::iterator entry) { return entry->expired(); });
        const bool reset = m_model->reload(
            [this](const OutlineItem &item) { return m_expandedItems.contains(item.identity()); });
        // A tree kept as it was keeps its rows, expansion and selection.
        if (reset) {
            m_rowsValid = false;
            restoreExpansion();
            // An item that is gone has row -1, for which indexAtRow gives an invalid index; that
            // has no flags, so selectionOfRows passes over it.
            QList<int> selectedRows;
            for (const OutlineItem &item : selectedBefore)
                selectedRows.append(rowForItem(item));
            selectionModel()->select(selectionOfRows(selectedRows), QItemSelectionModel::ClearAndSelect);
            // NoUpdate moves the current index alone and leaves the selection just restored as it
            // is.
            const QModelIndex newCurrent = indexAtRow(rowForItem(currentItem));
            if (newCurrent.isValid())
                selectionModel()->setCurrentIndex(newCurrent, QItemSelectionModel::NoUpdate);
        }

        // The scroll bar's range comes from the layout. Setting the value first would clamp it to
        // a range that no longer fits the rows.
        executeDelayedItemsLayout();
        verticalScrollBar()->setValue(scrollPosition);
    }
    // Has to wait until the block above has ended, because it does nothing while m_reloading is
    // set.
    updateRowViews();
    // The match between items and their former views serves just the pass after the reload; later
    // passes take any view from the pool.
    m_viewsByItem.clear();
    // Stands in for the signals held back during the reload. Selecting the same items again counts
    // as no change, even though the selection model was cleared and refilled.
    if (selectedItems() != selectedBefore)
        Q_EMIT selectionDidChange();
}

// Counts the rows under expanded parents, including those scrolled out of sight, but not items
// hidden in a collapsed parent.
int OutlineView::numberOfRows() const
{
    return int(rows().size());
}

OutlineItem OutlineView::itemAtRow(int row) const
{
    const QModelIndex index = indexAtRow(row);
    return index.isValid() ? m_model->node(index)->item : OutlineItem();
}

// Answers -1 in two cases: the model hasn't met the item, or it has but a collapsed ancestor hides
// it.
int OutlineView::rowForItem(const OutlineItem &item) const
{
    const OutlineModel::Node *node = m_model->node(item);
    if (!node)
        return -1;
    // Called for its side effect: it rebuilds m_rowOfNode when the rows have changed since the
    // last call.
    rows();
    return m_rowOfNode.value(node, -1);
}

// Climbs from the given widget towards the viewport until it meets a row view, so a button deep
// inside a row finds its row too. A widget outside any row view gives -1.
int OutlineView::rowForView(const QWidget *view) const
{
    for (const QWidget *widget = view; widget && widget != viewport(); widget = widget->parentWidget()) {
        if (const void *key = m_nodesByView.value(widget)) {
            rows();
            return m_rowOfNode.value(key, -1);
        }
    }
    return -1;
}

OutlineItem OutlineView::parentForItem(const OutlineItem &item) const
{
    const OutlineModel::Node *node = m_model->node(item);
    return node && node->parent ? node->parent->item : OutlineItem();
}

// Null also for a valid row that is off screen, as updateRowViews takes its view back.
QWidget *OutlineView::viewAtRow(int row) const
{
    const QModelIndex index = indexAtRow(row);
    return index.isValid() ? m_viewsByNode.value(keyOf(index)) : nullptr;
}

// Sorted because the selection model lists indexes by its own ranges, not from top to bottom.
// Selected items without a row are left out.
QList<int> OutlineView::selectedRowIndexes() const
{
    QList<int> result;
    for (const QModelIndex &index : selectionModel()->selectedIndexes()) {
        const int row = rowOfIndex(index);
        if (row >= 0)
            result.append(row);
    }
    std::sort(result.begin(), result.end());
    return result;
}

// Rows out of range or refusing selection are dropped. An empty list therefore clears the
// selection when not extending, and changes nothing when extending.
void OutlineView::selectRowIndexes(const QList<int> &rowIndexes, bool byExtendingSelection)
{
    const QItemSelection selection = selectionOfRows(rowIndexes);
    selectionModel()->select(selection, byExtendingSelection ? QItemSelectionModel::Select
                                                             : QItemSelectionModel::ClearAndSelect);
    // The ranges are in row order, so the current index becomes the lowest selected row on screen:
    // for {7, 2, 3} that is row 7, if it can be selected.
    if (!selection.isEmpty())
        selectionModel()->setCurrentIndex(selection.last().bottomRight(), QItemSelectionModel::NoUpdate);
}

int OutlineView::currentRow() const
{
    return currentIndex().isValid() ? rowOfIndex(currentIndex()) : -1;
}

void OutlineView::expandItem(const OutlineItem &item, bool expandChildren)
{
    const QModelIndex index = m_model->index(m_model->node(item));
    if (!index.isValid())
        return;
    if (expandChildren)
        expandRecursively(index);
    else
        expand(index);
}

void OutlineView::collapseItem(const OutlineItem &item, bool collapseChildren)
{
    OutlineModel::Node *node = m_model->node(item);
    if (!node)
        return;
    // Each descendant is collapsed by itself so that itemCollapsed forgets it. If just the top
    // item were collapsed, opening it again would show its descendants expanded as before.
    if (collapseChildren) {
        // Only items met so far can be expanded; children not loaded are not asked for.
        std::vector<OutlineModel::Node *> pending{node};
        while (!pending.empty()) {
            OutlineModel::Node *next = pending.back();
            pending.pop_back();
            collapse(m_model->index(next));
            if (next->childrenLoaded) {
                for (const auto &child : next->children)
                    pending.push_back(child.get());
            }
        }
    } else {
        collapse(m_model->index(node));
    }
}

// Tells the item's own state: it can be true while a collapsed ancestor hides the item.
bool OutlineView::isItemExpanded(const OutlineItem &item) const
{
    const QModelIndex index = m_model->index(m_model->node(item));
    return index.isValid() && isExpanded(index);
}

// Lets the delegate reuse a pooled view while it answers a request. Null means the pool has none
// under this identifier and the delegate has to make one. The view is noted in m_handedOut so that
// requestView can take it back if the delegate doesn't return it.
QWidget *OutlineView::makeViewWithIdentifier(const QString &identifier)
{
    const auto pool = m_reusableViews.find(identifier);
    if (pool == m_reusableViews.end() || pool->isEmpty())
        return nullptr;
    // During a reload, a row gets the view it had before when that one fits.
    QWidget *view = m_viewsByItem.value(m_requestedItem);
    // removeOne fails when the row's former view has another identifier or was already taken by
    // another row; the view pooled last is used then.
    if (!view || !pool->removeOne(view))
        view = pool->takeLast();
    m_handedOut.insert(view);
    return view;
}

// startDrag offers both masks joined, since the target isn't known yet. resolveDrop then narrows
// the offer to the local mask when the drag comes from an OutlineView in this application.
void OutlineView::setDraggingSourceOperationMask(Qt::DropActions mask, bool forLocal)
{
    (forLocal ? m_localOperationMask : m_externalOperationMask) = mask;
}

Qt::DropActions OutlineView::draggingSourceOperationMask(bool forLocal) const
{
    return forLocal ? m_localOperationMask : m_externalOperationMask;
}

void OutlineView::registerForDraggedTypes(const QStringList &types)
{
    m_draggedTypes = types;
    setAcceptDrops(!types.isEmpty());
    // In a scroll area the viewport is the widget the drag passes over, so it must accept drops as
    // well. An empty list turns drops off for both.
    viewport()->setAcceptDrops(!types.isEmpty());
}

// Splits a row into three bands: the top quarter means before it, the bottom quarter after it, the
// middle onto it, marked by child index -1. In a row 40 pixels high, y 0 to 9 is before, 10 to 29
// onto and 30 to 39 after.
OutlineView::DropTarget OutlineView::dropProposalAt(const QPoint &viewportPosition) const
{
    const QModelIndex index = indexAt(viewportPosition);
    // Below the last row the drop goes to the end of the root: with three top-level items, at
    // index 3.
    if (!index.isValid())
        return {OutlineItem(), int(m_model->children(m_model->root()).size())};
    const OutlineModel::Node *node = m_model->node(index);
    const OutlineItem parent = node->parent ? node->parent->item : OutlineItem();
    const QRect rect = visualRect(index);
    const int edge = rect.height() / 4;
    const int y = viewportPosition.y() - rect.top();
    if (y < edge)
        return {parent, node->row};
    if (y >= rect.height() - edge) {
        // Just below an expanded item is where its first child goes.
        if (isExpanded(index) && m_model->rowCount(index) > 0)
            return {node->item, 0};
        return {parent, node->row + 1};
    }
    return {node->item, -1};
}

Qt::DropActions OutlineView::validateDrop(const QMimeData *info, const OutlineItem &proposedItem,
                                          int proposedChildIndex)
{
    // Recorded before the data source is asked, because it may call setDropItem during the call to
    // choose another target. The callers read m_dropTarget afterwards, not their own proposal.
    m_dropTarget = {proposedItem, proposedChildIndex};
    if (!m_dataSource || !acceptsData(info))
        return {};
    return m_dataSource->validateDrop(this, info, proposedItem, proposedChildIndex);
}

// Holds until the next validateDrop, which overwrites it with a fresh proposal. The indicator and
// the final drop both follow it.
void OutlineView::setDropItem(const OutlineItem &item, int childIndex)
{
    m_dropTarget = {item, childIndex};
}

bool OutlineView::acceptDrop(const QMimeData *info, const OutlineItem &item, int childIndex)
{
    return m_dataSource && acceptsData(info) && m_dataSource->acceptDrop(this, info, item, childIndex);
}

void OutlineView::updateGeometries()
{
    QTreeView::updateGeometries();
    // The layout run inside updateRowViews can lead back to this method; m_updatingRowViews then
    // ends the inner call at once.
    updateRowViews();
}

void OutlineView::scrollContentsBy(int dx, int dy)
{
    // The base goes first, so that the row positions read afterwards are those after the scroll.
    QTreeView::scrollContentsBy(dx, dy);
    updateRowViews();
}

void OutlineView::setPlaceholderText(const QString &text)
{
    m_placeholderText = text;
    viewport()->update();
}

void OutlineView::paintEvent(QPaintEvent *event)
{
    QTreeView::paintEvent(event);
    if (m_placeholderText.isEmpty() || numberOfRows() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const QRect room = viewport()->rect().adjusted(24, 24, -24, -24);
    painter.drawText(room, Qt::AlignCenter | Qt::TextWordWrap, m_placeholderText);
}

// Paints what lies under a row view. A group row gets a plain band and a line and skips the base,
// so it shows no selection or branch; other rows go to the base, with a paler highlight unless the
// outline is emphasized.
void OutlineView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const
{
    if (m_model->node(index)->group) {
        // A section header: the full width, under its view, never selected.
        const QRect rect(0, option.rect.top(), viewport()->width(), option.rect.height());
        painter->fillRect(rect, palette().window());
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        return;
    }
    if (isEmphasized()) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    // Row views are told "light" here, so the selection must stay light under their text.
    QStyleOptionViewItem light(option);
    QColor tint = palette().color(QPalette::Active, QPalette::Highlight);
    // A quarter of full opacity, set for both palette groups below, so the tint is the same
    // whether or not the window is active.
    tint.setAlphaF(0.25);
    light.palette.setColor(QPalette::Active, QPalette::Highlight, tint);
    light.palette.setColor(QPalette::Inactive, QPalette::Highlight, tint);
    QTreeView::drawRow(painter, light, index);
}

// Lets the base choose where the cursor lands, then looks for the nearest row that may be
// selected. MoveHome counts as downwards, since at the top the remaining rows are all below.
QModelIndex OutlineView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex landing = QTreeView::moveCursor(cursorAction, modifiers);
    // Rows that refuse selection are stepped over, first in the direction of travel.
    const bool downwards = cursorAction == MoveDown || cursorAction == MoveNext
        || cursorAction == MovePageDown || cursorAction == MoveHome || cursorAction == MoveRight;
    // The second turn starts from the landing row again. Going up from row 1 onto a header at row
    // 0 finds nothing above, then turns down to row 1, so the cursor stays where it was.
    for (const bool down : {downwards, !downwards}) {
        QModelIndex index = landing;
        while (index.isValid() && !(index.flags() & Qt::ItemIsSelectable))
            index = down ? indexBelow(index) : indexAbove(index);
        if (index.isValid())
            return index;
    }
    return currentIndex();
}

void OutlineView::keyPressEvent(QKeyEvent *event)
{
    // Enter on the keypad carries KeypadModifier, which is masked out so that both keys act alike;
    // with Shift, Control or another modifier the base handles the key.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        const QModelIndex current = currentIndex();
        // A row can be current without being selected, for instance after its selection was
        // cleared; then nothing is activated here.
        if (current.isValid() && selectionModel()->isSelected(current)) {
            Q_EMIT rowActivated(rowOfIndex(current));
            event->accept();
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

void OutlineView::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    // Other reasons, such as a mouse click, leave the selection to whatever brought the focus.
    const bool byTab = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (!byTab || selectionModel()->hasSelection())
        return;
    // The first row that may be selected; the base only made one current, which Return ignores.
    const QModelIndex first = moveCursor(MoveHome, Qt::NoModifier);
    // When no row may be selected, moveCursor falls back to the current index, which may itself
    // refuse selection, so the flag is checked again.
    if (first.isValid() && (first.flags() & Qt::ItemIsSelectable))
        selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QItemSelectionModel::SelectionFlags OutlineView::selectionCommand(const QModelIndex &index,
                                                                  const QEvent *event) const
{
    // Clicking a row that refuses selection leaves the selection as it was.
    if (index.isValid() && !(index.flags() & Qt::ItemIsSelectable))
        return QItemSelectionModel::NoUpdate;
    return QTreeView::selectionCommand(index, event);
}

void OutlineView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    // Runs during a reload too, as the cells must match the painted highlight; just the signal
    // waits for the reload's end.
    updateBackgroundStyles();
    if (!m_reloading)
        Q_EMIT selectionDidChange();
}

void OutlineView::changeEvent(QEvent *event)
{
    QTreeView::changeEvent(event);
    // isEmphasized asks whether the window is active, so the highlight and the cell styles depend
    // on this event.
    if (event->type() == QEvent::ActivationChange)
        updateBackgroundStyles();
}

// Offers the selected items, as the data source writes them, with a picture of their rows under
// the cursor. The data source can call the drag off by answering false.
void OutlineView::startDrag(Qt::DropActions supportedActions)
{
    Q_UNUSED(supportedActions) // the outline's own masks decide
    const QList<OutlineItem> items = selectedItems();
    if (items.isEmpty() || !m_dataSource)
        return;
    // Owned here until setMimeData takes it over, so the early return below frees it.
    auto data = std::make_unique<QMimeData>();
    if (!m_dataSource->writeItemsToPasteboard(this, items, data.get()))
        return;

    // One rectangle around all selected rows, cut to the viewport. With rows 2 and 5 selected it
    // covers rows 3 and 4 as well, and rows scrolled out of sight add nothing.
    QRect area;
    for (const int row : selectedRowIndexes())
        area |= visualRect(indexAtRow(row));
    area &= viewport()->rect();

    auto *drag = new QDrag(this); // deletes itself when the drag ends
    drag->setMimeData(data.release());
    if (!area.isEmpty()) {
        drag->setPixmap(viewport()->grab(area));
        // Keeps the picture where the rows were: a cursor at (50, 70) over an area starting at (0,
        // 40) gives the hot spot (50, 30).
        drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - area.topLeft());
    }
    drag->exec(m_localOperationMask | m_externalOperationMask, Qt::MoveAction);
}

void OutlineView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!acceptsData(event->mimeData())) {
        event->ignore();
        return;
    }
    // Accepted even where no drop is allowed, so that the moves that follow arrive.
    const Qt::DropAction action = resolveDrop(event);
    event->setDropAction(action);
    event->accept();
}

void OutlineView::dragMoveEvent(QDragMoveEvent *event)
{
    const Qt::DropAction action = resolveDrop(event);
    // Refuses just this position; further moves still arrive, as the drag was accepted on
    // entering.
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void OutlineView::dragLeaveEvent(QDragLeaveEvent *event)
{
    endDragHover();
    event->accept();
}

void OutlineView::dropEvent(QDropEvent *event)
{
    // Asked once more at the drop itself, so the answer fits the final position, and m_dropTarget
    // is set anew.
    const Qt::DropAction action = resolveDrop(event);
    endDragHover();
    // A copy, because accepting runs the data source's code, which may reach setDropItem while the
    // item is still in use.
    const DropTarget target = m_dropTarget;
    if (action == Qt::IgnoreAction || !acceptDrop(event->mimeData(), target.item, target.childIndex)) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void OutlineView::itemExpanded(const QModelIndex &index)
{
    // A reload expands what it remembers, with the children already loaded.
    if (m_reloading)
        return;
    const OutlineItem &item = m_model->node(index)->item;
    // The object is stored beside its identity so that a later reload can tell whether it still
    // exists.
    m_expandedItems.insert(item.identity(), item.object());
    expandRememberedChildren(index);
    rowsChanged();
}

void OutlineView::itemCollapsed(const QModelIndex &index)
{
    m_expandedItems.remove(m_model->node(index)->item.identity());
    // Selected descendants lose their row with the collapse, so they are deselected. The walk goes
    // through all ancestors: with C inside B inside A, collapsing A finds C by way of B.
    QItemSelection hidden;
    for (const QModelIndex &selected : selectionModel()->selectedIndexes()) {
        for (QModelIndex ancestor = selected.parent(); ancestor.isValid(); ancestor = ancestor.parent()) {
            if (ancestor == index) {
                hidden.select(selected, selected);
                break;
            }
        }
    }
    if (!hidden.isEmpty())
        selectionModel()->select(hidden, QItemSelectionModel::Deselect);
    rowsChanged();
}

void OutlineView::rowsChanged()
{
    m_rowsValid = false;
    if (!m_reloading)
        updateRowViews();
}

// Opens children that were expanded before but lost that state in a reset made while their parent
// was collapsed. Each expand() comes back through itemExpanded, which calls this again for the
// next level down.
void OutlineView::expandRememberedChildren(const QModelIndex &index)
{
    for (const auto &child : m_model->children(m_model->node(index))) {
        const auto remembered = m_expandedItems.constFind(child->item.identity());
        if (remembered == m_expandedItems.cend() || remembered->expired() || !child->expandable)
            continue;
        const QModelIndex childIndex = m_model->index(child.get());
        if (!isExpanded(childIndex))
            expand(childIndex);
    }
}

void OutlineView::restoreExpansion()
{
    // The reload loaded the children of the items that stay expanded (others
    // may have loaded since, for whoever asked); the view lays its rows out
    // once, after the reload.
    std::vector<OutlineModel::Node *> pending{m_model->root()};
    while (!pending.empty()) {
        OutlineModel::Node *next = pending.back();
        pending.pop_back();
        // Reads the loaded children directly instead of through the model's children(), so
        // restoring doesn't make the model load more.
        for (const auto &child : next->children) {
            if (child->childrenLoaded && m_expandedItems.contains(child->item.identity())) {
                expand(m_model->index(child.get()));
                pending.push_back(child.get());
            }
        }
    }
}

// Flattens the expanded part of the tree into row order and keeps the result until m_rowsValid is
// cleared. For A, open with children B and C, followed by D, the stack gives A 0, B 1, C 2 and D
// 3.
const std::vector<QModelIndex> &OutlineView::rows() const
{
    if (m_rowsValid)
        return m_rows;
    m_rows.clear();
    m_rowOfNode.clear();
    std::vector<QModelIndex> pending{QModelIndex()};
    // Depth first, children in order: push them reversed.
    auto pushChildren = [&](const QModelIndex &parent) {
        for (int row = m_model->rowCount(parent) - 1; row >= 0; --row)
            pending.push_back(m_model->index(row, 0, parent));
    };
    pending.pop_back();
    pushChildren({});
    while (!pending.empty()) {
        const QModelIndex index = pending.back();
        pending.pop_back();
        // The size before the append is the row this index is about to take.
        m_rowOfNode.insert(keyOf(index), int(m_rows.size()));
        m_rows.push_back(index);
        if (isExpanded(index))
            pushChildren(index);
    }
    m_rowsValid = true;
    return m_rows;
}

QModelIndex OutlineView::indexAtRow(int row) const
{
    const auto &all = rows();
    return row >= 0 && size_t(row) < all.size() ? all[size_t(row)] : QModelIndex();
}

int OutlineView::rowOfIndex(const QModelIndex &index) const
{
    rows();
    return index.isValid() ? m_rowOfNode.value(keyOf(index), -1) : -1;
}

QItemSelection OutlineView::selectionOfRows(QList<int> rowIndexes) const
{
    // Runs of siblings become one range each: a selection model compares
    // selections range by range, so thousands of single rows would be slow.
    std::sort(rowIndexes.begin(), rowIndexes.end());
    QItemSelection selection;
    QModelIndex first;
    QModelIndex last;
    for (const int row : std::as_const(rowIndexes)) {
        const QModelIndex index = indexAtRow(row);
        // Covers invalid indexes from rows out of range as well, since these have no flags.
        if (!(index.flags() & Qt::ItemIsSelectable))
            continue;
        // Compares positions among siblings, not screen rows. If A is open and B is its next
        // sibling, selecting A and B without A's children still makes one range, while including
        // the children splits it.
        if (last.isValid() && index.parent() == last.parent() && index.row() == last.row() + 1) {
            last = index;
            continue;
        }
        if (first.isValid())
            selection.append(QItemSelectionRange(first, last));
        first = last = index;
    }
    // The last run has no later row to close it, so it is added here.
    if (first.isValid())
        selection.append(QItemSelectionRange(first, last));
    return selection;
}

QList<OutlineItem> OutlineView::selectedItems() const
{
    QList<OutlineItem> items;
    for (const int row : selectedRowIndexes())
        items.append(itemAtRow(row));
    return items;
}

// One pass brings the row views in line with the rows on screen: find those rows, take back views
// no longer needed, ask the delegate for missing ones, place them all, then trim the pool.
void OutlineView::updateRowViews()
{
    if (m_updatingRowViews || m_reloading)
        return;
    {
        QScopedValueRollback updating(m_updatingRowViews, true);
        // Pending layout changes must be applied before positions are read. The flag is already
        // set, as the layout may call updateGeometries.
        executeDelayedItemsLayout();

        QList<QModelIndex> onScreen;
        QSet<const void *> onScreenKeys;
        const int bottom = viewport()->height();
        // Walks down from the row at the top edge. A partly visible row counts: in a viewport 100
        // pixels high, a row starting at 96 is kept and one starting at 100 ends the walk.
        for (QModelIndex index = indexAt(QPoint(0, 0)); index.isValid(); index = indexBelow(index)) {
            if (visualRect(index).top() >= bottom)
                break;
            onScreen.append(index);
            onScreenKeys.insert(keyOf(index));
        }

        // Rows that left the screen give their views back before new rows ask.
        for (auto it = m_viewsByNode.begin(); it != m_viewsByNode.end();) {
            if (onScreenKeys.contains(it.key())) {
                ++it;
                continue;
            }
            // Must come before recycleView, which may call forgetView. That would otherwise find
            // the pair and erase the entry from m_viewsByNode that the iterator stands on.
            m_nodesByView.remove(it.value());
            recycleView(it.value());
            it = m_viewsByNode.erase(it);
        }

        if (m_delegate) {
            QList<QModelIndex> needingViews;
            for (const QModelIndex &index : std::as_const(onScreen)) {
                if (!m_viewsByNode.contains(keyOf(index)))
                    needingViews.append(index);
            }
            // After a reload, rows that had a view ask first, so that their
            // views are still in the pool for them.
            std::stable_partition(needingViews.begin(), needingViews.end(), [this](const QModelIndex &index) {
                return m_viewsByItem.contains(m_model->node(index)->item.identity());
            });
            for (const QModelIndex &index : std::as_const(needingViews))
                requestView(index);
        }
        // Placed after all requests are done, because a request can move a view from one row to
        // another. Rows for which the delegate gave no view are skipped.
        for (const QModelIndex &index : std::as_const(onScreen)) {
            if (QWidget *view = m_viewsByNode.value(keyOf(index))) {
                view->setGeometry(rowViewRect(index));
                view->show();
            }
        }

        // Rows that leave in a pass give their views to the rows that come in
        // the same pass, so only a few spares need to outlast it.
        for (auto &pool : m_reusableViews) {
            while (pool.size() > spareViewsPerIdentifier) {
                // Taken from the front, the end opposite to where makeViewWithIdentifier takes.
                // From a pool of seven the first three go and four stay.
                QWidget *view = pool.takeFirst();
                forgetView(view);
                // Hidden now: it stays on screen until the loop deletes it.
                view->hide();
                view->deleteLater();
            }
            for (QWidget *view : std::as_const(pool))
                view->hide();
        }
        updateBackgroundStyles();
    }
    // Outside the block, since reloadData would just set the flag again while m_updatingRowViews
    // is on. The flag is cleared first, so the pass inside that reload doesn't start another one.
    if (std::exchange(m_reloadPending, false))
        reloadData();
}

// Asks the delegate for one row's view and enters it in both tables. The view may come from the
// pool, be new, or be one the delegate kept itself, and each case must end with the view belonging
// to this row alone.
void OutlineView::requestView(const QModelIndex &index)
{
    ++m_rowViewRequestCount;
    const OutlineItem &item = m_model->node(index)->item;
    // Tells makeViewWithIdentifier which item is being asked about, so it can find that item's
    // former view; outside a request it is null and matches none.
    m_requestedItem = item.identity();
    QWidget *view = m_delegate->viewForTableColumn(this, tableColumnIdentifier, item);
    m_requestedItem = nullptr;
    // Emptied before the loop, which works on its own copy because recycleView can lead to
    // forgetView, and that removes from m_handedOut.
    const QSet<QWidget *> handedOut = std::exchange(m_handedOut, {});
    for (QWidget *unused : handedOut) {
        if (unused != view)
            recycleView(unused);
    }
    // The row then has no widget, and just what drawRow paints is seen.
    if (!view)
        return;
    if (!handedOut.contains(view)) {
        // A view the delegate kept from before: out of the pool, or off another row.
        for (auto &pool : m_reusableViews)
            pool.removeOne(view);
        // Cleared from both tables together, so that no view stays listed under the row it came
        // from.
        if (const void *other = m_nodesByView.take(view))
            m_viewsByNode.remove(other);
    }
    // Setting a parent hides a widget, so a view already in place is left alone; updateRowViews
    // shows the others.
    if (view->parentWidget() != viewport())
        view->setParent(viewport());
    // Asked on every request: a row view may make its controls as it is set up.
    view->setFocusPolicy(Qt::NoFocus);
    // With NoFocus neither Tab nor a click moves the keyboard focus into the controls, so the
    // arrow keys and Return keep reaching the outline.
    for (QWidget *control : view->findChildren<QWidget *>())
        control->setFocusPolicy(Qt::NoFocus);
    // A view comes through here again each time it is reused; the set keeps it from being
    // connected more than once.
    if (!m_knownViews.contains(view)) {
        m_knownViews.insert(view);
        connect(view, &QObject::destroyed, this, &OutlineView::forgetView);
    }
    m_viewsByNode.insert(keyOf(index), view);
    m_nodesByView.insert(view, keyOf(index));
}

// An ordinary view starts after the indentation, a group's at the left edge of the column, which
// also follows horizontal scrolling.
QRect OutlineView::rowViewRect(const QModelIndex &index) const
{
    QRect rect = visualRect(index);
    if (m_model->node(index)->group)
        rect.setLeft(header()->sectionViewportPosition(0));
    return rect;
}

// Pools a TableCellView under its identifier; a view of another type, or without an identifier,
// couldn't be asked for again and is deleted. The callers take the view out of the row tables
// beforehand.
void OutlineView::recycleView(QWidget *view)
{
    const auto *cell = qobject_cast<const TableCellView *>(view);
    const QString identifier = cell ? cell->identifier() : QString();
    if (identifier.isEmpty()) {
        view->hide();
        forgetView(view);
        // Deferred, as code of this very view may still be running further up the call.
        view->deleteLater();
        return;
    }
    // Hidden once the pass that recycles it has placed the views it needs.
    m_reusableViews[identifier].append(view);
}

// Removes the view from all tables that can hold it, so no later pass meets a pointer to a deleted
// widget. A view that is in none of them is harmless, so repeated calls do nothing more.
void OutlineView::forgetView(QObject *object)
{
    // Also reached from QObject::destroyed: the pointer is only a key here.
    auto *view = static_cast<QWidget *>(object);
    if (m_knownViews.remove(view))
        disconnect(view, nullptr, this, nullptr);
    m_handedOut.remove(view);
    if (const void *key = m_nodesByView.take(view))
        m_viewsByNode.remove(key);
    for (auto &pool : m_reusableViews)
        pool.removeOne(view);
    // Keyed by item rather than by view, so the entries have to be searched by value.
    m_viewsByItem.removeIf([view](decltype(m_viewsByItem)::iterator entry) { return *entry == view; });
}

void OutlineView::updateBackgroundStyles()
{
    const bool emphasized = isEmphasized();
    // drawRow chooses between strong and pale highlight by the same test, so rows already painted
    // need repainting when it changes.
    if (emphasized != m_emphasized) {
        m_emphasized = emphasized;
        viewport()->update();
    }
    for (auto it = m_viewsByNode.cbegin(); it != m_viewsByNode.cend(); ++it) {
        auto *cell = qobject_cast<TableCellView *>(it.value());
        if (!cell)
            continue;
        const bool selected = selectionModel()->isSelected(m_model->index(nodeOfKey(it.key())));
        // Dark is used just where drawRow leaves the full highlight under the view; selected rows
        // on the pale tint keep the light style.
        const BackgroundStyle style = emphasized && selected ? BackgroundStyle::Dark : BackgroundStyle::Light;
        if (cell->backgroundStyle() != style)
            cell->setBackgroundStyle(style);
    }
}

// True while the active window's focus is on the outline or on a widget inside it, such as a field
// in a row.
bool OutlineView::isEmphasized() const
{
    if (!isActiveWindow())
        return false;
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

// One matching type is enough. With no types registered the answer is false for any data.
bool OutlineView::acceptsData(const QMimeData *data) const
{
    return data && std::any_of(m_draggedTypes.cbegin(), m_draggedTypes.cend(),
                               [data](const QString &type) { return data->hasFormat(type); });
}

// Shared by entering, moving and dropping: updates the auto-scroll, has the data source judge the
// position, settles on one action and shows the indicator. IgnoreAction means that no drop is
// possible here.
Qt::DropAction OutlineView::resolveDrop(QDropEvent *event)
{
    const QPoint position = event->position().toPoint();
    // Kept for autoScrollForDrag, which runs from the timer and has no event to take a position
    // from.
    m_dragPosition = position;
    const int margin = autoScrollMargin();
    if (position.y() < margin || position.y() >= viewport()->height() - margin)
        m_autoScrollTimer.start();
    else
        m_autoScrollTimer.stop();

    const DropTarget proposal = dropProposalAt(position);
    // Both sides must agree: what the data source allows is cut down to what the drag offers.
    Qt::DropActions allowed = validateDrop(event->mimeData(), proposal.item, proposal.childIndex)
        & event->possibleActions();
    if (const auto *source = qobject_cast<const OutlineView *>(event->source()))
        allowed &= source->draggingSourceOperationMask(true);

    // The proposed action wins if allowed; otherwise move, copy and link are tried in that order.
    // Proposed copy with move and link allowed gives move.
    Qt::DropAction action = Qt::IgnoreAction;
    if (allowed.testFlag(event->proposedAction()))
        action = event->proposedAction();
    else if (allowed)
        action = allowed.testFlag(Qt::MoveAction) ? Qt::MoveAction
            : allowed.testFlag(Qt::CopyAction)    ? Qt::CopyAction
                                                  : Qt::LinkAction;
    // Drawn from m_dropTarget, so it shows the place the data source chose if it changed the
    // proposal.
    const QRect indicator = action == Qt::IgnoreAction ? QRect() : dropIndicatorRect();
    if (indicator.isEmpty()) {
        m_dropIndicator->hide();
    } else {
        m_dropIndicator->setGeometry(indicator);
        m_dropIndicator->show();
        m_dropIndicator->raise(); // over the row views
    }
    return action;
}

// Leaves m_dropTarget alone, as dropEvent still reads it after this call.
void OutlineView::endDragHover()
{
    m_autoScrollTimer.stop();
    m_dropIndicator->hide();
}

// Gives a full-width rectangle for a drop onto a row and a thin line for a drop between rows. An
// empty result, as for an item without a row, makes resolveDrop hide the indicator.
QRect OutlineView::dropIndicatorRect() const
{
    const int width = viewport()->width();
    const DropTarget &target = m_dropTarget;
    if (target.childIndex < 0) {
        // Onto an item: its row; onto the root: the whole outline.
        if (target.item.isNull())
            return viewport()->rect();
        const QModelIndex index = indexAtRow(rowForItem(target.item));
        return index.isValid() ? QRect(0, visualRect(index).top(), width, visualRect(index).height()) : QRect();
    }
    // Between rows: a line above the child at that index, or below the parent's last row.
    OutlineModel::Node *parent = target.item.isNull() ? m_model->root() : m_model->node(target.item);
    if (!parent)
        return {};
    const auto &siblings = m_model->children(parent);
    // An index equal to the number of children means after the last one: with three children,
    // index 3 has no row of its own, so the line goes below the whole subtree.
    const int y = size_t(target.childIndex) < siblings.size()
        ? visualRect(m_model->index(siblings[size_t(target.childIndex)].get())).top()
        : bottomOfSubtree(target.item);
    // Four pixels centred on the boundary: for y 40 it covers 38 to 41.
    return QRect(0, y - 2, width, 4);
}

// Follows the last child downwards until it meets an item that is collapsed or has no children.
// The root has no valid index and so is always entered; when it is empty the answer is 0.
int OutlineView::bottomOfSubtree(const OutlineItem &item) const
{
    OutlineModel::Node *node = item.isNull() ? m_model->root() : m_model->node(item);
    // The deepest last shown descendant ends the subtree.
    while (node) {
        const QModelIndex index = m_model->index(node);
        const auto &children = m_model->children(node);
        // QRect::bottom() is the last pixel inside: a row at 40 with height 20 ends at 59, so the
        // boundary is 60.
        if (children.empty() || (index.isValid() && !isExpanded(index)))
            return index.isValid() ? visualRect(index).bottom() + 1 : 0;
        node = children.back().get();
    }
    return 0;
}

// The timer runs just while the drag is near an edge, so a position that isn't in the top margin
// means the bottom one.
void OutlineView::autoScrollForDrag()
{
    verticalScrollBar()->triggerAction(m_dragPosition.y() < autoScrollMargin()
                                           ? QAbstractSlider::SliderSingleStepSub
                                           : QAbstractSlider::SliderSingleStepAdd);
}
