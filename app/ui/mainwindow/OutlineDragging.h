#pragma once

#include "platform/OutlineItem.h"

#include <QList>

#include <optional>

class AlbumCollection;
class OutlineContent;
class OutlineView;
class QMimeData;

//! The drags inside the main outline: which rows may be dragged, where they
//! may be dropped, and the rows of the last drag this outline started, so a
//! drop whose rows name other items since (the outline reloaded meanwhile)
//! is refused rather than moving the wrong tracks.
class OutlineDragging final
{
    Q_DISABLE_COPY_MOVE(OutlineDragging)

public:
    OutlineDragging(const OutlineContent &content, const AlbumCollection &albums);

    //! Writes the rows of \a items; false for no items or search results alone.
    bool writeItems(const OutlineView &outline, const QList<OutlineItem> &items, QMimeData *pasteboard);
    //! The operations a drop there allows; may retarget the drop to the end of the unsorted tracks.
    Qt::DropActions validateDrop(OutlineView &outline, const OutlineItem &proposedItem, int proposedChildIndex) const;
    //! The dropped rows, or nothing when the data is unreadable or our own
    //! drag's rows no longer hold its items. Forgets the drag it accepts.
    std::optional<QList<int>> takeDroppedRows(const OutlineView &outline, const QMimeData *info);

private:
    const OutlineContent &m_content;
    const AlbumCollection &m_albums;
    QList<int> m_lastRows;
    QList<OutlineItem> m_lastItems;
};
