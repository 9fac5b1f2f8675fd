/*
 * Turns the workspace's albums and unsorted tracks and the state of the store search into the rows
 * of the outline, and turns rows and the selection back into those objects. Downwards, the root
 * list is built from the search and the workspace, and albums and their tracks supply the levels
 * below it. Upwards, a row is resolved through the outline, while its section is worked out by
 * counting rows, so the row counts here must match what the root list puts out. The selection
 * queries build on both and reduce the selected rows to what edits, pairing and searching need.
 * Nothing is cached, so each answer reflects the workspace, the search and the outline at the
 * moment of the call.
 */
#include "OutlineContent.h"

#include "OutlineViewConstants.h"
#include "StoreSearch.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/SearchResult.h"
#include "catalogue/Track.h"
#include "library/LibraryTrack.h"
#include "pairing/SearchTerms.h"

#include "platform/Error.h"
#include "platform/OutlineView.h"
#include "workspace/Workspace.h"

#include <QSet>

using namespace OutlineViewConstants;

// Keeps references only: the workspace, the search and the outline must outlive this object.
OutlineContent::OutlineContent(const Workspace &workspace, const StoreSearch &search, const OutlineView &outline)
    : m_workspace(workspace)
    , m_search(search)
    , m_outline(outline)
{
}

// The text is an identifier, not a title: sectionFromRawValue() compares against it exactly, so it
// must stay untranslated and different for each section.
QString OutlineContent::sectionRawValue(Section section)
{
    switch (section) {
    case Section::SearchResults:
        return QStringLiteral("SearchResults");
    case Section::Albums:
        return QStringLiteral("Albums");
    case Section::UnsortedTracks:
        break;
    }
    return QStringLiteral("UnsortedTracks");
}

// Tries each section's raw value in turn, so the two directions cannot drift apart. A new section
// has to be added to this list, or its header would no longer count as a group item.
std::optional<OutlineContent::Section> OutlineContent::sectionFromRawValue(const QString &rawValue)
{
    for (Section section : {Section::SearchResults, Section::Albums, Section::UnsortedTracks}) {
        if (rawValue == sectionRawValue(section))
            return section;
    }
    return std::nullopt;
}

const std::shared_ptr<const QString> &OutlineContent::sectionHeaderItem(Section section)
{
    // Indexed by the section's integer value, so the order here must be that of the enumerators.
    // The objects are made on the first call and kept, which gives a header the same identity each
    // time the root items are rebuilt.
    static const std::shared_ptr<const QString> headers[] = {
        std::make_shared<const QString>(sectionRawValue(Section::SearchResults)),
        std::make_shared<const QString>(sectionRawValue(Section::Albums)),
        std::make_shared<const QString>(sectionRawValue(Section::UnsortedTracks)),
    };
    return headers[int(section)];
}

QString OutlineContent::localizedSectionTitle(Section section)
{
    switch (section) {
    case Section::SearchResults:
        //: Header name for the seach results section
        return tr("Search Results");
    case Section::Albums:
        //: Header name for the albums section
        return tr("Albums");
    case Section::UnsortedTracks:
        break;
    }
    //: Header name for the unsorted tracks section
    return tr("Unsorted Tracks");
}

// Holding a string is not enough; the string must also be one of the raw values. Any other text
// item is an ordinary row.
bool OutlineContent::isGroupItem(const OutlineItem &item)
{
    const QString *text = item.get<const QString>();
    return text && sectionFromRawValue(*text).has_value();
}

bool OutlineContent::isSelectable(const OutlineItem &item)
{
    // The two placeholder rows are shared objects and are recognised by identity, whereas an error
    // is recognised by its type, since each failure brings its own object.
    if (isGroupItem(item) || item.identity() == Items::loadingItem().get() || item.identity() == Items::noResultsItem().get())
        return false;
    return !item.is<const Error>();
}

// Goes by the section stored in each row when the selection was read, so the outline is not asked
// again and may have changed since.
QList<PlacedItem> OutlineContent::editableItems(const QList<Row> &rows)
{
    QList<PlacedItem> items;
    for (const Row &row : rows) {
        if (row.section != Section::SearchResults)
            items.append({row.item, row.parent});
    }
    return items;
}

QList<PlacedItem> OutlineContent::draggedItems(const QList<int> &rows) const
{
    QList<PlacedItem> items;
    for (int row : rows) {
        if (sectionOfRow(row) == Section::SearchResults)
            continue;
        const OutlineItem item = itemAtRow(row);
        items.append({item, parentTrack(item)});
    }
    return items;
}

QList<OutlineItem> OutlineContent::rootItems() const
{
    QList<OutlineItem> items;
    const AlbumCollection &albums = m_workspace.albums();
    if (m_search.showsSearch()) {
        items.append(sectionHeaderItem(Section::SearchResults));
        // Results take precedence: while there are some, neither a running search nor an error
        // gets a row. Without results exactly one row stands in for them, which
        // searchSectionRowCount() counts on.
        if (!m_search.results().isEmpty()) {
            for (const auto &result : m_search.results())
                items.append(result);
        } else if (m_search.searching()) {
            items.append(Items::loadingItem());
        } else if (m_search.error()) {
            items.append(m_search.error());
        } else {
            items.append(Items::noResultsItem());
        }
        // The albums need a header only to set them apart from the search section; without a
        // search they start at the top with none.
        if (!albums.isEmpty())
            items.append(sectionHeaderItem(Section::Albums));
    }
    for (const auto &album : albums)
        items.append(album);
    if (!m_workspace.unsortedTracks().isEmpty()) {
        items.append(sectionHeaderItem(Section::UnsortedTracks));
        for (const auto &track : m_workspace.unsortedTracks())
            items.append(track);
    }
    return items;
}

// The null item stands for the invisible root. Search results, library tracks, headers and
// placeholders have no children, so only the albums section can grow by expanding rows.
int OutlineContent::numberOfChildren(const OutlineItem &item) const
{
    if (item.isNull())
        return int(rootItems().size());
    if (const Album *album = item.get<Album>())
        return int(album->tracks().size());
    if (const Track *track = item.get<Track>())
        return int(track->associatedTracks().size());
    return 0;
}

QList<OutlineItem> OutlineContent::children(const OutlineItem &item) const
{
    if (item.isNull())
        return rootItems();
    if (const Album *album = item.get<Album>())
        return {album->tracks().cbegin(), album->tracks().cend()};
    if (const Track *track = item.get<Track>())
        return {track->associatedTracks().cbegin(), track->associatedTracks().cend()};
    return {};
}

OutlineItem OutlineContent::child(int index, const OutlineItem &item) const
{
    // An index out of range yields an empty item here and below, because value() does not assert
    // as at() would.
    if (item.isNull())
        return rootItems().value(index);
    if (const Album *album = item.get<Album>())
        return album->tracks().value(index);
    if (const Track *track = item.get<Track>())
        return track->associatedTracks().value(index);
    return {};
}

int OutlineContent::searchSectionRowCount() const
{
    if (!m_search.showsSearch())
        return 0;
    // The header plus the results, or plus the single row shown in their place: 5 results make 6
    // rows, none make 2.
    return 1 + int(std::max<qsizetype>(m_search.results().size(), 1));
}

int OutlineContent::unsortedSectionRowCount() const
{
    const qsizetype tracks = m_workspace.unsortedTracks().size();
    return tracks == 0 ? 0 : 1 + int(tracks);
}

std::optional<OutlineContent::Section> OutlineContent::sectionOfRow(int row) const
{
    if (row < 0)
        return std::nullopt;
    const int searchRows = searchSectionRowCount();
    if (row < searchRows)
        return Section::SearchResults;
    row -= searchRows;
    const int unsortedRows = unsortedSectionRowCount();
    // The albums section is what remains, because its size depends on which albums and tracks are
    // expanded. With 3 results (4 rows), 2 unsorted tracks (3 rows) and 12 rows in all, 5 belong
    // to albums: row 9 becomes 5 after the search rows, is not below 5, becomes 0 and falls in the
    // unsorted section.
    const int albumRows = m_outline.numberOfRows() - searchRows - unsortedRows;
    if (row < albumRows)
        return Section::Albums;
    row -= albumRows;
    if (row < unsortedRows)
        return Section::UnsortedTracks;
    return std::nullopt;
}

OutlineItem OutlineContent::itemAtRow(int row) const
{
    return m_outline.itemAtRow(row);
}

ErrorPtr OutlineContent::errorOfRowHolding(const QObject *sender) const
{
    // A null sender or one that is not a widget fails the cast and has no error.
    const auto *view = qobject_cast<const QWidget *>(sender);
    if (!view)
        return nullptr;
    const OutlineItem item = m_outline.itemAtRow(m_outline.rowForView(view));
    if (const auto error = item.as<const Error>())
        return error;
    if (const auto album = item.as<Album>())
        return m_workspace.albums().errorForAlbum(album);
    return nullptr;
}

std::shared_ptr<Track> OutlineContent::parentTrack(const OutlineItem &item) const
{
    // A store track's own parent is an album, so the cast gives null for it, as it does for root
    // items. Only a library track placed under a store track gets a parent here.
    return m_outline.parentForItem(item).as<Track>();
}

QList<OutlineContent::Row> OutlineContent::selectedRows() const
{
    const OutlineView *outline = &m_outline;
    QList<Row> rows;
    for (int row : outline->selectedRowIndexes()) {
        const OutlineItem item = outline->itemAtRow(row);
        // Section and parent are taken now, because the row number loses its meaning once the
        // outline changes.
        rows.append({row, sectionOfRow(row), item, parentTrack(item)});
    }
    return rows;
}

// Collects the selection by kind, then removes what a selected ancestor already covers. The sets
// say what is still wanted; the order lists keep the row order, which a set would lose. Selecting
// an album, one of its tracks, a library track under that track and an unsorted track returns just
// the album and the unsorted track.
QList<OutlineItem> OutlineContent::selectedItems() const
{
    const OutlineView *outline = &m_outline;
    QList<std::shared_ptr<SearchResult>> results;
    QList<std::shared_ptr<Album>> albums;
    QSet<std::shared_ptr<Track>> tracks;
    QSet<std::shared_ptr<LibraryTrack>> libraryTracks;
    QList<std::shared_ptr<Track>> trackOrder;
    QList<std::shared_ptr<LibraryTrack>> libraryOrder;
    for (int row : outline->selectedRowIndexes()) {
        const OutlineItem item = outline->itemAtRow(row);
        if (auto result = item.as<SearchResult>()) {
            if (!results.contains(result))
                results.append(result);
        } else if (auto album = item.as<Album>()) {
            if (!albums.contains(album))
                albums.append(album);
        } else if (auto track = item.as<Track>()) {
            if (!tracks.contains(track))
                trackOrder.append(track);
            tracks.insert(track);
        } else if (auto libraryTrack = item.as<LibraryTrack>()) {
            if (!libraryTracks.contains(libraryTrack))
                libraryOrder.append(libraryTrack);
            libraryTracks.insert(libraryTrack);
        }
    }
    auto dropAssociated = [&libraryTracks](const Track &track) {
        for (const auto &associated : track.associatedTracks())
            libraryTracks.remove(associated);
    };
    // Goes through all tracks of a selected album, selected or not, since a library track may be
    // selected under a track that is not. This comes before the loop over the remaining tracks,
    // which then has only those outside selected albums to handle.
    for (const auto &album : albums) {
        for (const auto &track : album->tracks()) {
            dropAssociated(*track);
            tracks.remove(track);
        }
    }
    for (const auto &track : std::as_const(tracks))
        dropAssociated(*track);

    QList<OutlineItem> items;
    for (const auto &result : results)
        items.append(result);
    for (const auto &album : albums)
        items.append(album);
    for (const auto &track : trackOrder) {
        if (tracks.contains(track))
            items.append(track);
    }
    for (const auto &libraryTrack : libraryOrder) {
        if (libraryTracks.contains(libraryTrack))
            items.append(libraryTrack);
    }
    return items;
}

QList<std::shared_ptr<LibraryTrack>> OutlineContent::selectedUnsortedTracks() const
{
    const OutlineView *outline = &m_outline;
    QList<std::shared_ptr<LibraryTrack>> tracks;
    for (int row : outline->selectedRowIndexes()) {
        const OutlineItem item = outline->itemAtRow(row);
        // A library track with no store track above it sits at the root, which is the unsorted
        // section; paired ones are skipped.
        if (const auto track = item.as<LibraryTrack>(); track && !parentTrack(item))
            tracks.append(track);
    }
    return tracks;
}

QList<LibraryTrackDescription> OutlineContent::selectedUnsortedDescriptions() const
{
    QList<LibraryTrackDescription> descriptions;
    for (const auto &track : selectedUnsortedTracks())
        descriptions.append(LibraryTrackDescription::of(*track));
    return descriptions;
}

QStringList OutlineContent::searchTermsForSelection() const
{
    return SearchTerms::forTracks(selectedUnsortedDescriptions());
}

const QList<std::shared_ptr<SearchResult>> &OutlineContent::searchResults() const
{
    return m_search.results();
}

QString OutlineContent::leftReason(const LibraryTrack &track) const
{
    // Looked up by persistent ID, so the reason does not depend on which object represents the
    // track.
    return m_workspace.leftReason(track.persistentId());
}

std::shared_ptr<Album> OutlineContent::albumToPairWith() const
{
    const AlbumCollection &albums = m_workspace.albums();
    std::shared_ptr<Album> chosen;
    for (int row : m_outline.selectedRowIndexes()) {
        // Only a selected album row counts; a selected track does not choose the album it belongs
        // to.
        if (const auto album = m_outline.itemAtRow(row).as<Album>()) {
            // Two albums leave it open which one was meant.
            if (chosen && chosen != album)
                return nullptr;
            chosen = album;
        }
    }
    // The fallback applies only when no album row is selected, so a selected album that is loading
    // or failed gives null below, not another album.
    if (!chosen && albums.size() == 1)
        chosen = albums.at(0);
    // As a drop onto it: only an album with its songs.
    if (!chosen || albums.isAlbumLoading(chosen) || albums.errorForAlbum(chosen))
        return nullptr;
    return chosen;
}
