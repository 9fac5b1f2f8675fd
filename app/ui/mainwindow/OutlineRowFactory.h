#pragma once

#include "platform/OutlineItem.h"

#include <QCoreApplication>
#include <QHash>

class Album;
class Error;
class MainViewController;
class OutlineView;
class QWidget;
class LibraryTrack;
struct LibraryTrackDescription;

//! The main outline's rows: each item's view, taken from the outline's
//! reuse pool by its kind and set up afresh, and each item's height. The
//! rows' buttons call the controller's actions. Caches whether an album's
//! tracks share its artist until the next reload.
class OutlineRowFactory final
{
    Q_DECLARE_TR_FUNCTIONS(OutlineRowFactory)
    Q_DISABLE_COPY_MOVE(OutlineRowFactory)

public:
    explicit OutlineRowFactory(MainViewController &controller);

    QWidget *view(OutlineView *outlineView, const OutlineItem &item);
    double height(const OutlineItem &item);
    //! Forgets what the heights were computed from; called on every reload.
    void reset();
    //! Shows on the first \a searchRows rows, where they are search results,
    //! how well each fits the selected unsorted tracks; rows not on screen
    //! show it when they are made.
    void showSearchResultFits(OutlineView &outlineView, int searchRows) const;

    //! What tells a library track's row from its neighbours, beside its
    //! name: disc and track number, artist and file name, as far as known.
    static QString libraryTrackDetails(const LibraryTrackDescription &description);
    //! The failed search's row: the short reason in words; the details are
    //! behind the row's button.
    static QString searchErrorRowText(const Error &error);

private:
    QWidget *libraryTrackRow(OutlineView *outlineView, const LibraryTrack &track);

    MainViewController &m_controller;
    //! Whether an album's tracks all share its artist, which sets its track
    //! rows' height: asked once per album between reloads, not once per track.
    QHash<const Album *, bool> m_sameArtistAlbums;
};
