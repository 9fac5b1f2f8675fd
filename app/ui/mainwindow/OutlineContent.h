#pragma once

#include "mainwindow/OutlineSection.h"
#include "pairing/LibraryTrackDescription.h"
#include "platform/Error.h"
#include "platform/OutlineItem.h"
#include "workspace/PlacedItem.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Album;
class LibraryTrack;
class OutlineView;
class SearchResult;
class StoreSearch;
class Track;
class Workspace;

//! What the main outline shows, read from the workspace and the search: the
//! root items by section, the section of a row, a row's parent track and the
//! selection in the forms the actions use. It owns no state of its own, so
//! it always agrees with them; the rows' sections assume the outline was
//! reloaded since they last changed.
class OutlineContent final
{
    Q_DECLARE_TR_FUNCTIONS(OutlineContent)
    Q_DISABLE_COPY_MOVE(OutlineContent)

public:
    using Section = OutlineSection;

    //! A selected row as it was when the selection was read.
    struct Row {
        int row = -1;
        std::optional<Section> section;
        OutlineItem item;
        //! The store track the item sits under, if any.
        std::shared_ptr<Track> parent;
    };

    OutlineContent(const Workspace &workspace, const StoreSearch &search, const OutlineView &outline);

    static QString sectionRawValue(Section section);
    static std::optional<Section> sectionFromRawValue(const QString &rawValue);
    //! The header row's item of a section: one object per section.
    static const std::shared_ptr<const QString> &sectionHeaderItem(Section section);
    static QString localizedSectionTitle(Section section);
    //! Whether the item is a section's header.
    static bool isGroupItem(const OutlineItem &item);
    //! Headers, the loading and no-results rows and the error row cannot be selected.
    static bool isSelectable(const OutlineItem &item);
    //! The items of \a rows that edits may change: those outside the search results.
    static QList<PlacedItem> editableItems(const QList<Row> &rows);

    //! The root items, built afresh on every call.
    QList<OutlineItem> rootItems() const;
    int numberOfChildren(const OutlineItem &item) const;
    OutlineItem child(int index, const OutlineItem &item) const;
    //! All of an item's children at once, as a reload asks for them.
    QList<OutlineItem> children(const OutlineItem &item) const;

    //! The last search's results, in the store's order.
    const QList<std::shared_ptr<SearchResult>> &searchResults() const;
    //! Rows of the search section: its header and at least one more.
    int searchSectionRowCount() const;
    //! Root rows of the unsorted section: its header and the tracks, or none.
    int unsortedSectionRowCount() const;
    std::optional<Section> sectionOfRow(int row) const;
    OutlineItem itemAtRow(int row) const;
    //! The error of the row holding \a sender, a view: the search's error
    //! row's, or an album's loading error; none for anything else.
    ErrorPtr errorOfRowHolding(const QObject *sender) const;
    //! The item's parent in the outline when that is a store track.
    std::shared_ptr<Track> parentTrack(const OutlineItem &item) const;
    //! The items of \a rows outside the search results, every row looked up
    //! before anything moves, so that the rows keep their meaning.
    QList<PlacedItem> draggedItems(const QList<int> &rows) const;

    //! The selected rows in row order.
    QList<Row> selectedRows() const;
    //! The selection without redundant entries: search results, albums, store
    //! tracks, then library tracks not covered by a selected track or album.
    QList<OutlineItem> selectedItems() const;
    //! The selected library tracks of the unsorted section.
    QList<std::shared_ptr<LibraryTrack>> selectedUnsortedTracks() const;
    QList<LibraryTrackDescription> selectedUnsortedDescriptions() const;
    //! The search terms for the selected unsorted tracks' album, to try in
    //! turn (SearchTerms); none when they have no album or artist tags.
    QStringList searchTermsForSelection() const;
    //! Why the last pairing left \a track unsorted; empty when none did.
    QString leftReason(const LibraryTrack &track) const;
    //! The album that Pair with Album pairs the selected unsorted tracks
    //! with: the selected album, or the only one in the window when none is;
    //! none while it has no songs (loading or failed) or two are selected.
    std::shared_ptr<Album> albumToPairWith() const;

private:
    const Workspace &m_workspace;
    const StoreSearch &m_search;
    const OutlineView &m_outline;
};
