#pragma once

#include "pairing/SearchResultFit.h"
#include "platform/Error.h"
#include "platform/OutlineItem.h"

#include <QCoreApplication>
#include <QHash>

#include <functional>
#include <optional>

class Album;
class AlbumCollection;
class LibraryTrack;
class OutlineContent;
class OutlineView;
class Preferences;
class QObject;
class QWidget;
class SearchResult;
class SearchResultSongs;
struct LibraryTrackDescription;

//! The main outline's rows: each item's view, taken from the outline's
//! reuse pool by its kind and set up afresh, and each item's height. The
//! rows' buttons call the window's actions, and each row is set up with the
//! settings as they are then. Caches whether an album's tracks share its
//! artist until the next reload.
class OutlineRowFactory final
{
    Q_DECLARE_TR_FUNCTIONS(OutlineRowFactory)
    Q_DISABLE_COPY_MOVE(OutlineRowFactory)

public:
    //! What the rows' buttons do, given the button.
    struct Actions {
        std::function<void(QObject *sender)> showErrorDetails;
        std::function<void(QObject *sender)> selectSearchResult;
    };

    //! The rows take their palette from \a window, whose life their buttons' connections share.
    OutlineRowFactory(QWidget &window, const OutlineContent &content, const AlbumCollection &albums, const Preferences &preferences,
                      const SearchResultSongs &songs, Actions actions);

    QWidget *view(OutlineView *outlineView, const OutlineItem &item);
    double height(const OutlineItem &item);
    //! Forgets what the heights and fits were computed from; called on every reload.
    void reset();
    //! Shows on the first \a searchRows rows, where they are search results,
    //! how well each fits the selected unsorted tracks, the best marked;
    //! rows not on screen show it when they are made.
    void showSearchResultFits(OutlineView &outlineView, int searchRows);

    //! What tells a library track's row from its neighbours, beside its
    //! name: disc and track number, artist and file name, as far as known.
    static QString libraryTrackDetails(const LibraryTrackDescription &description);
    //! The failed search's row: the reason in the words of its details
    //! sheet; the suggestion is behind the row's button.
    static QString searchErrorRowText(const ErrorPtr &error);

private:
    QWidget *libraryTrackRow(OutlineView *outlineView, const LibraryTrack &track);
    struct Fit {
        SearchResultFit fit;
        bool best = false;
    };
    //! The fit of each search result with the selected unsorted tracks, by
    //! identity, computed once for all results until reset.
    const QHash<const SearchResult *, Fit> &searchResultFits();

    QWidget &m_window;
    const OutlineContent &m_content;
    const AlbumCollection &m_albums;
    const Preferences &m_preferences;
    const Actions m_actions;
    //! Whether an album's tracks all share its artist, which sets its track
    //! rows' height: asked once per album between reloads, not once per track.
    QHash<const Album *, bool> m_sameArtistAlbums;
    const SearchResultSongs &m_songs;
    std::optional<QHash<const SearchResult *, Fit>> m_fits;
};
