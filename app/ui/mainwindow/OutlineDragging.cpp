/*
 * Carries a drag within the outline from start to drop, passing rows as numbers and remembering
 * which items stood behind them. Writing a drag stores its rows in the mime data and also keeps
 * rows and items here; validation runs while the drag hovers and changes only the view's drop
 * target. Taking the drop reads the rows back and compares them with what was kept, so the outline
 * must still number its rows as it did at the start.
 */
#include "OutlineDragging.h"

#include "OutlineContent.h"
#include "OutlineDragData.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "library/LibraryTrack.h"

#include "platform/OutlineView.h"

using Section = OutlineSection;

OutlineDragging::OutlineDragging(const OutlineContent &content, const AlbumCollection &albums)
    : m_content(content)
    , m_albums(albums)
{
}

bool OutlineDragging::writeItems(const OutlineView &outline, const QList<OutlineItem> &items, QMimeData *pasteboard)
{
    if (items.isEmpty())
        return false;
    QList<int> rows;
    bool onlySearchResults = true;
    for (const OutlineItem &item : items) {
        const int row = outline.rowForItem(item);
        rows.append(row);
        // One row outside the search results is enough to let the whole selection through, search
        // results included.
        if (m_content.sectionOfRow(row) != Section::SearchResults)
            onlySearchResults = false;
    }
    if (onlySearchResults)
        return false;
    OutlineDragData::write(pasteboard, rows);
    m_lastRows = rows;
    m_lastItems = items;
    return true;
}

Qt::DropActions OutlineDragging::validateDrop(OutlineView &outline, const OutlineItem &proposedItem, int proposedChildIndex) const
{
    constexpr Qt::DropActions Every = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const int rootCount = int(m_content.rootItems().size());
    const int unsortedRootCount = m_content.unsortedSectionRowCount();
    const bool ontoUnsortedHeader = proposedItem == OutlineItem(OutlineContent::sectionHeaderItem(Section::UnsortedTracks));
    // With 5 root items of which 2 are unsorted rows, child indexes 3 to 5 all become a drop at 5.
    // Index 2 lies between earlier rows and is refused below.
    if (ontoUnsortedHeader || (proposedItem.isNull() && proposedChildIndex >= rootCount - unsortedRootCount)) {
        outline.setDropItem(OutlineItem(), rootCount);
        return Every;
    }
    if (proposedChildIndex != -1)
        return {};
    if (proposedItem.is<LibraryTrack>() || OutlineContent::isGroupItem(proposedItem))
        return {};
    if (!proposedItem.isNull() && m_content.sectionOfRow(outline.rowForItem(proposedItem)) == Section::SearchResults)
        return {};
    if (const auto album = proposedItem.as<Album>()) {
        const bool usable = !m_albums.isAlbumLoading(album) && !m_albums.errorForAlbum(album);
        return usable ? Every : Qt::DropActions();
    }
    return Every;
}

std::optional<QList<int>> OutlineDragging::takeDroppedRows(const OutlineView &outline, const QMimeData *info)
{
    const std::optional<QList<int>> rows = OutlineDragData::read(info);
    if (!rows)
        return std::nullopt;
    // A refusal returns before the clearing below, so the remembered drag stays.
    if (*rows == m_lastRows) {
        for (qsizetype i = 0; i < rows->size(); ++i) {
            if (outline.itemAtRow(rows->at(i)) != m_lastItems.value(i))
                return std::nullopt;
        }
    }
    m_lastRows.clear();
    m_lastItems.clear();
    return rows;
}
