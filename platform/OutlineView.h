#pragma once

#include "platform/PlatformViewsExport.h"
#include "BackgroundStyle.h"
#include "OutlineItem.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QTreeView>

#include <memory>
#include <vector>

class OutlineDataSource;
class OutlineDelegate;
class OutlineModel;
class QMimeData;
class QRubberBand;

//! A view-based outline: a tree of rows, one per item of a data source, each
//! row shown by a real widget that the delegate gives.
//!
//! Items are the model's own objects (OutlineItem), recognised by identity.
//! The outline asks the data source for the tree only as far as items are
//! expanded, and asks each answer once per `reloadData()`; the model changes
//! its state and then calls `reloadData()`, which keeps the expanded items and
//! the selection by identity and the scroll position.
//!
//! The outline holds its items (strongly) until the next reload. Each item
//! should stand in the tree at most once.
//!
//! Row views: only rows on screen have a view. When a row comes on screen the
//! delegate's `viewForTableColumn` is asked for its widget and should first
//! take a recycled one with `makeViewWithIdentifier()` and set it up afresh;
//! when the row leaves the screen (scrolling, collapsing) its widget is hidden
//! and kept for reuse under its identifier (a few spares per identifier).
//! A reload asks once for every row on screen, in no set order, and gives each
//! row that stays on screen its own view back, so nothing flickers and focus
//! stays where it was; the questions about the tree, heights, groups and
//! selectability are asked for every shown row, but no view is made for a
//! row off screen. The widgets are children of `viewport()`, owned by the
//! outline, transparent over the drawn selection; they click, spin and paint
//! like any widget. A click on a part of a row view that does not take the
//! mouse itself (labels, images) selects the row.
//!
//! Row views that are TableCellViews take part in two more things: their
//! `identifier` names the pool they are kept in for reuse (a view without
//! one, or not a TableCellView, is deleted when its row leaves the screen),
//! and their `backgroundStyle` follows their row: `BackgroundStyle::Dark`
//! while the row is selected and the outline has the focus in the active
//! window (the selection is drawn in the highlight colour), `Light` otherwise
//! (a selection is then drawn in a light tint).
//!
//! Keyboard: the outline keeps the focus for its rows. Their widgets take
//! no keyboard focus (a click still works), so Tab leaves the outline and
//! Space never presses a row's button. Return or Enter on the current row,
//! when it is selected, announces `rowActivated`. Tab into an outline
//! without a selection selects the first selectable row, so that Return
//! acts on it at once.
//!
//! Rows refuse selection when the delegate says so: they are skipped by the
//! keyboard, and clicking them leaves the selection as it was. Selection is
//! extended (Shift and Ctrl with mouse and keys, Ctrl+A). Expansion is by the
//! disclosure, double click and the keyboard (Right/Left, +, -, *). Collapsing
//! a row deselects the rows hidden under it.
//!
//! Drag and drop: a drag starts from the selected rows; the data source's
//! `writeItemsToPasteboard` fills the drag's data or refuses. A drop of a drag
//! that started in an OutlineView is limited to that outline's local operation
//! mask. A drag hovering at the top or bottom edge scrolls. Drops are looked
//! at only when the data has one of the registered types; the data source's
//! `validateDrop` answers for the proposed target (a parent and a child index,
//! -1 for onto the parent) and may retarget it with `setDropItem()`; the drop
//! goes to `acceptDrop` with the settled target. `validateDrop()` and
//! `acceptDrop()` here are the very steps that drag events take, so they can be
//! driven without a drag.
//!
//! The data source and the delegate are not owned and must outlive the outline
//! (or be unset first). Do not call `setModel()`: the outline keeps its own.
class PLATFORM_VIEWS_EXPORT OutlineView : public QTreeView
{
    Q_OBJECT

public:
    //! The identifier of the outline's one column, passed to the delegate.
    static const QString tableColumnIdentifier;

    //! A drop target: a parent (null: the root) and a child index in it, or
    //! -1 for onto the parent itself.
    struct DropTarget
    {
        OutlineItem item;
        int childIndex = -1;
        friend bool operator==(const DropTarget &, const DropTarget &) = default;
    };

    explicit OutlineView(QWidget *parent = nullptr);
    ~OutlineView() override;
    Q_DISABLE_COPY_MOVE(OutlineView)

    //! Setting either reloads the outline.
    void setDataSource(OutlineDataSource *dataSource);
    OutlineDataSource *dataSource() const { return m_dataSource; }
    void setDelegate(OutlineDelegate *delegate);
    OutlineDelegate *delegate() const { return m_delegate; }

    //! Asks the data source and the delegate everything again.
    void reloadData();

    //! Drawn in the middle of the outline, in the placeholder colour, while
    //! it has no rows: how to begin. Empty draws nothing.
    QString placeholderText() const { return m_placeholderText; }
    void setPlaceholderText(const QString &text);

    //! Rows count the shown children of expanded items.
    int numberOfRows() const;
    //! Null when there is no such row.
    OutlineItem itemAtRow(int row) const;
    //! -1 when the item is not shown (unknown, or under a collapsed item).
    int rowForItem(const OutlineItem &item) const;
    //! The row shown by `view` or by the row view that contains it; -1 when none.
    int rowForView(const QWidget *view) const;
    //! The parent of an item met since the last reload; null for root items
    //! and unknown items.
    OutlineItem parentForItem(const OutlineItem &item) const;
    //! The view of a row on screen, or null.
    QWidget *viewAtRow(int row) const;

    //! Ascending.
    QList<int> selectedRowIndexes() const;
    //! Rows that refuse selection are left out; the last row selected becomes current.
    void selectRowIndexes(const QList<int> &rows, bool byExtendingSelection);
    //! The row the keys act on (Return, arrows); -1 when none.
    int currentRow() const;

    //! `expandChildren` expands every descendant too. Unknown items are ignored.
    void expandItem(const OutlineItem &item, bool expandChildren = false);
    void collapseItem(const OutlineItem &item, bool collapseChildren = false);
    bool isItemExpanded(const OutlineItem &item) const;

    //! A hidden view kept for reuse under `identifier`, or null. For the
    //! delegate, while it is asked for a row view.
    QWidget *makeViewWithIdentifier(const QString &identifier);
    //! How often the delegate has been asked for a row view since the outline
    //! was made: once per row on screen for each reload (benchmarks).
    int rowViewRequestCount() const { return m_rowViewRequestCount; }

    //! The operations a drag from this outline offers: `forLocal` to views
    //! of this program, otherwise to other programs. Defaults: every
    //! operation locally, copy to others.
    void setDraggingSourceOperationMask(Qt::DropActions mask, bool forLocal);
    Qt::DropActions draggingSourceOperationMask(bool forLocal) const;
    //! The MIME format names that the outline takes drops of.
    void registerForDraggedTypes(const QStringList &types);
    QStringList registeredDraggedTypes() const { return m_draggedTypes; }

    //! The target proposed for a drop at a point of the viewport: the upper
    //! and lower quarters of a row propose between rows (above it, or below
    //! it: as the first child of an expanded item), the middle proposes onto
    //! the row's item; below the last row, the end of the root.
    DropTarget dropProposalAt(const QPoint &viewportPosition) const;
    //! Asks the data source about a proposed target (none when the data has
    //! no registered type); afterwards `dropTarget()` is the settled target.
    Qt::DropActions validateDrop(const QMimeData *info, const OutlineItem &proposedItem,
                                 int proposedChildIndex);
    //! For the data source during `validateDrop`: moves the drop elsewhere.
    void setDropItem(const OutlineItem &item, int childIndex);
    DropTarget dropTarget() const { return m_dropTarget; }
    //! Performs a drop through the data source; false when it refuses.
    bool acceptDrop(const QMimeData *info, const OutlineItem &item, int childIndex);

Q_SIGNALS:
    //! The selected rows changed, by the user or by a reload.
    void selectionDidChange();
    //! Return or Enter was pressed on the selected current row.
    void rowActivated(int row);

protected:
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void changeEvent(QEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void itemExpanded(const QModelIndex &index);
    void itemCollapsed(const QModelIndex &index);
    void rowsChanged();
    void expandRememberedChildren(const QModelIndex &index);
    void restoreExpansion();

    const std::vector<QModelIndex> &rows() const;
    QModelIndex indexAtRow(int row) const;
    int rowOfIndex(const QModelIndex &index) const;
    QList<OutlineItem> selectedItems() const;
    QItemSelection selectionOfRows(QList<int> rowIndexes) const;

    void updateRowViews();
    void requestView(const QModelIndex &index);
    QRect rowViewRect(const QModelIndex &index) const;
    void recycleView(QWidget *view);
    void forgetView(QObject *view);
    void updateBackgroundStyles();
    bool isEmphasized() const;

    bool acceptsData(const QMimeData *data) const;
    Qt::DropAction resolveDrop(QDropEvent *event);
    void endDragHover();
    QRect dropIndicatorRect() const;
    int bottomOfSubtree(const OutlineItem &item) const;
    void autoScrollForDrag();

    OutlineModel *const m_model;
    QRubberBand *const m_dropIndicator;
    OutlineDataSource *m_dataSource = nullptr;
    OutlineDelegate *m_delegate = nullptr;

    //! The items expanded by identity, kept across reloads. Weak, so that an
    //! item that went away cannot come back as another object at its address.
    QHash<const void *, std::weak_ptr<const void>> m_expandedItems;

    //! Shown rows in order, rebuilt when rows change. Nodes are keyed by the
    //! model's internal pointer, valid until the next reload.
    mutable std::vector<QModelIndex> m_rows;
    mutable QHash<const void *, int> m_rowOfNode;
    mutable bool m_rowsValid = false;

    QHash<const void *, QWidget *> m_viewsByNode;
    QHash<const QWidget *, const void *> m_nodesByView;
    QHash<QString, QList<QWidget *>> m_reusableViews;
    QSet<QWidget *> m_handedOut;
    //! During a reload: the view each item had before, by item identity.
    QHash<const void *, QWidget *> m_viewsByItem;
    const void *m_requestedItem = nullptr;
    QSet<QWidget *> m_knownViews;
    bool m_emphasized = false;
    int m_rowViewRequestCount = 0;
    bool m_updatingRowViews = false;
    bool m_reloading = false;
    bool m_reloadPending = false;

    QString m_placeholderText;
    Qt::DropActions m_localOperationMask = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    Qt::DropActions m_externalOperationMask = Qt::CopyAction;
    QStringList m_draggedTypes;
    DropTarget m_dropTarget;
    QPoint m_dragPosition;
    QTimer m_autoScrollTimer;
};
