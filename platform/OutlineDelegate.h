#pragma once

#include "platform/PlatformViewsExport.h"
#include "OutlineItem.h"

#include <QString>

class OutlineView;
class QWidget;

//! How an OutlineView shows the items of its data source.
//!
//! Every call is made on the main thread. Only `viewForTableColumn` must be
//! given; the rest answer as a plain outline would.
class PLATFORM_VIEWS_EXPORT OutlineDelegate
{
public:
    static constexpr double defaultRowHeight = 17;

    // Defined in the library: its one key function, so that the class's
    // vtable and type information exist once in a process, not in each user.
    virtual ~OutlineDelegate();

    //! A group row spans the outline's width, is drawn as a section header
    //! and is never indented.
    virtual bool isGroupItem(OutlineView *outlineView, const OutlineItem &item)
    {
        Q_UNUSED(outlineView) Q_UNUSED(item)
        return false;
    }

    //! Whether the row of `item` may be selected by the user or restored
    //! into the selection. Asked once per item and reload.
    virtual bool shouldSelectItem(OutlineView *outlineView, const OutlineItem &item)
    {
        Q_UNUSED(outlineView) Q_UNUSED(item)
        return true;
    }

    //! The row's height in device-independent pixels. Asked once per item and
    //! reload.
    virtual double heightOfRowByItem(OutlineView *outlineView, const OutlineItem &item)
    {
        Q_UNUSED(outlineView) Q_UNUSED(item)
        return defaultRowHeight;
    }

    //! The widget that shows `item`'s row, asked each time the row comes on
    //! screen. Take a recycled one with `OutlineView::makeViewWithIdentifier()`
    //! first; the outline takes ownership of what is returned. Null leaves
    //! the row empty.
    virtual QWidget *viewForTableColumn(OutlineView *outlineView, const QString &tableColumn,
                                        const OutlineItem &item) = 0;

protected:
    OutlineDelegate() = default;
    Q_DISABLE_COPY_MOVE(OutlineDelegate)
};
