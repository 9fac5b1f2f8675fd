/*
 * Turns outline items into row widgets and heights by testing an item's kind in a fixed order. A
 * view comes from the outline's pool or is created, and since a pooled one still holds its
 * previous row's state, each branch sets again what it shows. Two caches are filled on first use:
 * one by the heights of track rows, the other by the fits of search results. Both are keyed by raw
 * pointers, so reset() has to run when the outline reloads; showSearchResultFits() renews the fits
 * alone when it is called.
 */
#include "OutlineRowFactory.h"

#include "OutlineContent.h"
#include "OutlineViewConstants.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/SearchResult.h"
#include "catalogue/Track.h"
#include "errors/DescriptiveError.h"
#include "library/LibraryTrack.h"
#include "pairing/LibraryTrackDescription.h"
#include "matching/SearchResultSongs.h"
#include "rows/AlbumTableCellView.h"
#include "rows/RowSettings.h"
#include "rows/TrackTableCellView.h"

#include "loomwright/AdvancedTableCellView.h"
#include "loomwright/CenteredTableCellView.h"
#include "platform/OutlineView.h"
#include "platform/SystemColors.h"
#include "platform/TextField.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QPushButton>
#include <QToolButton>

using namespace OutlineViewConstants;
using Loomwright::AdvancedTableCellView;
using Loomwright::CenteredTableCellView;

namespace {
// The cast gives null both when the pool has no view for the identifier and when it returns
// another type, and either way a new view is made. Giving the new view the identifier is what lets
// the pool find it for a later row.
template<typename View>
View *reusableView(OutlineView *outlineView, const QString &identifier)
{
    if (auto *view = qobject_cast<View *>(outlineView->makeViewWithIdentifier(identifier)))
        return view;
    auto *view = new View;
    view->setIdentifier(identifier);
    return view;
}

QWidget *simpleRow(OutlineView *outlineView, const QString &text, bool bold, const QColor &colour)
{
    auto *view = reusableView<AdvancedTableCellView>(outlineView, ViewIdentifiers::Simple);
    view->setStyle(AdvancedTableCellView::Style::Simple);
    QFont font = view->primaryTextField()->font();
    // Set for true and false alike, because a reused field may still have the weight of the row it
    // showed before.
    font.setBold(bold);
    view->primaryTextField()->setFont(font);
    view->primaryTextField()->setTextColor(colour);
    view->primaryTextField()->setText(text);
    return view;
}
}

OutlineRowFactory::OutlineRowFactory(QWidget &window, const OutlineContent &content, const AlbumCollection &albums,
                                     const Preferences &preferences, const SearchResultSongs &songs, Actions actions)
    : m_window(window)
    , m_content(content)
    , m_albums(albums)
    , m_preferences(preferences)
    , m_actions(std::move(actions))
    , m_songs(songs)
{
}

// The keys are plain addresses and keep nothing alive. An entry left over after a reload could be
// found again for a new object created at the same address, giving it the old one's height or fit.
void OutlineRowFactory::reset()
{
    m_sameArtistAlbums.clear();
    m_fits.reset();
}

const QHash<const SearchResult *, OutlineRowFactory::Fit> &OutlineRowFactory::searchResultFits()
{
    // The optional tells "not computed yet" from "computed, but there are no results", so an empty
    // result list is not worked out again on each call.
    if (!m_fits) {
        const QList<std::shared_ptr<SearchResult>> &results = m_content.searchResults();
        const QList<SearchResultFit> fits = m_songs.fits(m_content.selectedUnsortedDescriptions(), results);
        const qsizetype best = SearchResultFit::best(fits);
        m_fits.emplace();
        // Fits and results are matched by position: with three results and a best index of 1, only
        // the second entry is marked. The lists must therefore keep the same order and length.
        for (qsizetype i = 0; i < results.size(); ++i)
            m_fits->insert(results.at(i).get(), {fits.at(i), i == best});
    }
    return *m_fits;
}

void OutlineRowFactory::showSearchResultFits(OutlineView &outlineView, int searchRows)
{
    // Dropped even when no row is on screen, so that rows made later compute their fit from the
    // current selection. The first visible result row in the loop fills the cache again for all
    // the others.
    m_fits.reset();
    for (int row = 0; row < searchRows; ++row) {
        const std::shared_ptr<SearchResult> result = outlineView.itemAtRow(row).as<SearchResult>();
        if (auto *view = qobject_cast<AlbumTableCellView *>(outlineView.viewAtRow(row)); result && view) {
            const Fit fit = searchResultFits().value(result.get());
            view->showFit(*result, fit.fit, fit.best);
        }
    }
}

// Gives the height by kind, with the row kinds tested before the group check and 17 for whatever
// is left. A track's height depends on its album: 24 when the album has the same artist name as
// its tracks or when there is no album, otherwise 31.
double OutlineRowFactory::height(const OutlineItem &item)
{
    if (item.is<Album>() || item.is<SearchResult>())
        return 39;
    if (const Track *track = item.get<Track>()) {
        const std::shared_ptr<Album> album = track->album();
        if (!album)
            return 24;
        // Looked up before asking the album, so an album of 20 tracks compares its artists once
        // and the other 19 rows read the stored answer.
        auto sameArtist = m_sameArtistAlbums.find(album.get());
        if (sameArtist == m_sameArtistAlbums.end())
            sameArtist = m_sameArtistAlbums.insert(album.get(), album->hasSameArtistNameAsTracks());
        return *sameArtist ? 24 : 31;
    }
    if (item.identity() == Items::loadingItem().get())
        return 39;
    if (item.identity() == Items::noResultsItem().get() || item.is<const Error>())
        return 32;
    if (OutlineContent::isGroupItem(item))
        return 24;
    return 17;
}

// Builds the widget for an item, or returns null for a kind not handled here. The branches return
// as soon as one matches, and the button connections capture copies of the action and the button
// rather than this factory.
QWidget *OutlineRowFactory::view(OutlineView *outlineView, const OutlineItem &item)
{
    QWidget *window = &m_window;
    const QPalette palette = window->palette();
    // Headers are strings whose text is a section's raw value. The loading and no-results items
    // are strings too, so a text that names no section must fall through to the identity checks
    // below.
    if (const auto text = item.as<const QString>()) {
        if (const std::optional<OutlineContent::Section> section = OutlineContent::sectionFromRawValue(*text))
            return simpleRow(outlineView, OutlineContent::localizedSectionTitle(*section), true, SystemColors::disabledControlText(palette));
    }
    if (item == OutlineItem(Items::loadingItem())) {
        auto *view = reusableView<CenteredTableCellView>(outlineView, ViewIdentifiers::Centered);
        view->setupForLoading();
        return view;
    }
    if (item == OutlineItem(Items::noResultsItem())) {
        auto *view = reusableView<CenteredTableCellView>(outlineView, ViewIdentifiers::Centered);
        //: Message informing the user that the search didn't return any results
        view->setupForMessage(tr("No Results"));
        return view;
    }
    if (const auto error = item.as<const Error>()) {
        auto *view = reusableView<CenteredTableCellView>(outlineView, ViewIdentifiers::Centered);
        QAbstractButton *button = view->button();
        // A reused view brings its button with the connection from its last set-up. Without this,
        // a row set up three times would run the action three times on one click. The null slot
        // removes whatever connects this signal to the window.
        QObject::disconnect(button, &QAbstractButton::clicked, window, nullptr);
        QObject::connect(button, &QAbstractButton::clicked, window, [show = m_actions.showErrorDetails, button] { show(button); });
        view->setupForError(error, searchErrorRowText(error));
        return view;
    }
    const AlbumCollection &albums = m_albums;
    if (const auto result = item.as<SearchResult>()) {
        auto *view = reusableView<AlbumTableCellView>(outlineView, ViewIdentifiers::Album);
        QPushButton *button = view->button();
        QObject::disconnect(button, &QAbstractButton::clicked, window, nullptr);
        QObject::connect(button, &QAbstractButton::clicked, window, [select = m_actions.selectSearchResult, button] { select(button); });
        // The flag is true only while no album in the collection has the result's id.
        view->setupForSearchResult(result, !albums.containsAlbumWithId(result->id()), RowSettings::of(m_preferences));
        // An absent entry yields a default Fit, which is not marked best.
        const Fit fit = searchResultFits().value(result.get());
        view->showFit(*result, fit.fit, fit.best);
        return view;
    }
    if (const auto album = item.as<Album>()) {
        auto *view = reusableView<AlbumTableCellView>(outlineView, ViewIdentifiers::Album);
        view->setupForAlbum(album, albums.isAlbumLoading(album), albums.errorForAlbum(album), RowSettings::of(m_preferences));
        QToolButton *button = view->errorButton();
        // The error button is reused with its row, so its old connection goes first here as well.
        QObject::disconnect(button, &QAbstractButton::clicked, window, nullptr);
        QObject::connect(button, &QAbstractButton::clicked, window, [show = m_actions.showErrorDetails, button] { show(button); });
        return view;
    }
    if (const auto track = item.as<Track>()) {
        auto *view = reusableView<TrackTableCellView>(outlineView, ViewIdentifiers::Track);
        view->setupForTrack(track, RowSettings::of(m_preferences));
        return view;
    }
    if (const auto libraryTrack = item.as<LibraryTrack>())
        return libraryTrackRow(outlineView, *libraryTrack);
    return nullptr;
}

QString OutlineRowFactory::searchErrorRowText(const ErrorPtr &error)
{
    //: Error message informing the user that an error occured during searching.
    const QString message = tr("Failed to load results");
    const QString reason = DescriptiveError(error).localizedDescription();
    // Without a reason the message stands alone, so the row does not end in a dangling colon.
    if (reason.isEmpty())
        return message;
    //: The search's error row: %1 is "Failed to load results", %2 the short reason, e.g. "The request timed out."
    return tr("%1: %2").arg(message, reason);
}

QWidget *OutlineRowFactory::libraryTrackRow(OutlineView *outlineView, const LibraryTrack &track)
{
    auto *view = reusableView<AdvancedTableCellView>(outlineView, ViewIdentifiers::LibraryTrack);
    view->setStyle(AdvancedTableCellView::Style::RightDetail);
    const QPalette palette = m_window.palette();
    const std::optional<QVariantMap> known = track.knownValues();
    TextField *name = view->primaryTextField();
    // Two cases count as unknown: no values could be had at all, or there are values but no name
    // among them. Both branches set the colour, since a reused row may still be dimmed from an
    // unknown track.
    if (known && known->contains(QStringLiteral("name"))) {
        name->setText(known->value(QStringLiteral("name")).toString());
        name->setTextColor(SystemColors::controlText(palette));
    } else {
        //: Shown for a library track whose name cannot be read, e.g. because the media application was closed or the track deleted.
        name->setText(tr("Unknown Track"));
        name->setTextColor(SystemColors::disabledControlText(palette));
    }
    view->secondaryTextField()->setText(libraryTrackDetails(LibraryTrackDescription::of(track)));
    // A reused row must not keep another track's word.
    view->setToolTip(m_content.leftReason(track));
    return view;
}

// Collects the known parts in a fixed order and joins them, so a missing part leaves no stray
// separator. Disc 1, track 7, artist "Ann" and location "/music/a.mp3" give "1-07 · Ann · a.mp3";
// with nothing known the text is empty.
QString OutlineRowFactory::libraryTrackDetails(const LibraryTrackDescription &description)
{
    QStringList parts;
    // A disc number counts only together with a track number and is otherwise left out. A track
    // number alone is not padded: 7 stays "7".
    if (description.trackNumber && description.discNumber) {
        //: Disc and track number of a library track in its row, e.g. "2-05" for disc 2, track 5
        parts.append(tr("%1-%2").arg(*description.discNumber).arg(*description.trackNumber, 2, 10, QLatin1Char('0')));
    } else if (description.trackNumber) {
        parts.append(QString::number(*description.trackNumber));
    }
    if (description.artist)
        parts.append(*description.artist);
    if (description.location)
        parts.append(QFileInfo(*description.location).fileName());
    //: Separator between the details of a library track in its row (disc and track, artist, file name)
    return parts.join(tr(" · "));
}
