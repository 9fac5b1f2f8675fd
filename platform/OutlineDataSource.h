#pragma once

#include "platform/PlatformViewsExport.h"
#include "OutlineItem.h"

#include <QList>
#include <Qt>

#include <algorithm>

class OutlineView;
class QMimeData;

//! What an OutlineView asks of the model: the tree of items, and the drag
//! and drop decisions. A null item stands for the root.
//!
//! Every call is made on the main thread, while the outline builds or
//! changes its rows; the answers for one item must not change until the next
//! `OutlineView::reloadData()`. The tree questions must not call back
//! into the outline: it is building its rows from them.
class PLATFORM_VIEWS_EXPORT OutlineDataSource
{
public:
    // Defined in the library: its one key function, so that the class's
    // vtable and type information exist once in a process, not in each user.
    virtual ~OutlineDataSource();

    virtual int numberOfChildrenOfItem(OutlineView *outlineView, const OutlineItem &item) = 0;
    virtual OutlineItem child(OutlineView *outlineView, int index, const OutlineItem &item) = 0;
    virtual bool isItemExpandable(OutlineView *outlineView, const OutlineItem &item) = 0;

    //! Every child of an expandable item, in order: what the outline asks,
    //! once per item and reload. By default `child()` for each index up to
    //! `numberOfChildrenOfItem()`; a data source whose children are built
    //! together (a list made afresh for each call) gives them all at once, so
    //! a reload costs one build rather than one per child.
    virtual QList<OutlineItem> childrenOfItem(OutlineView *outlineView, const OutlineItem &item)
    {
        const int count = numberOfChildrenOfItem(outlineView, item);
        QList<OutlineItem> children;
        children.reserve(std::max(count, 0));
        for (int i = 0; i < count; ++i)
            children.append(child(outlineView, i, item));
        return children;
    }

    //! A drag of `items` (in row order) starts: fill `pasteboard` and answer
    //! true, or answer false to refuse the drag.
    virtual bool writeItemsToPasteboard(OutlineView *outlineView, const QList<OutlineItem> &items,
                                        QMimeData *pasteboard)
    {
        Q_UNUSED(outlineView) Q_UNUSED(items) Q_UNUSED(pasteboard)
        return false;
    }

    //! A drag of a registered type hovers over the outline. The proposal is a
    //! parent (null: the root) and a child index in it, or -1 for a drop onto
    //! the parent itself. Answer the operations allowed there (none refuses);
    //! `OutlineView::setDropItem()` may move the proposal elsewhere first.
    virtual Qt::DropActions validateDrop(OutlineView *outlineView, const QMimeData *info,
                                         const OutlineItem &proposedItem, int proposedChildIndex)
    {
        Q_UNUSED(outlineView) Q_UNUSED(info) Q_UNUSED(proposedItem) Q_UNUSED(proposedChildIndex)
        return {};
    }

    //! The drop happens at the target that validation settled on. Answer
    //! whether it was performed.
    virtual bool acceptDrop(OutlineView *outlineView, const QMimeData *info,
                            const OutlineItem &item, int childIndex)
    {
        Q_UNUSED(outlineView) Q_UNUSED(info) Q_UNUSED(item) Q_UNUSED(childIndex)
        return false;
    }

protected:
    OutlineDataSource() = default;
    Q_DISABLE_COPY_MOVE(OutlineDataSource)
};
