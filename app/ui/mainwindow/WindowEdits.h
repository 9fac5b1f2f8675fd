#pragma once

#include "workspace/PlacedItem.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class MediaLibrary;
class OutlineContent;
class OutlineDragging;
class OutlineView;
class QMimeData;
class QWidget;
class TrackEdits;
class UndoHistory;
class Workspace;

//! The window's edits as the user makes them, each one step on the undo
//! stack and one change of the workspace: adding the media library's
//! selection (or saying why it cannot be had), removing the selected items,
//! and a drop of tracks, which also forgets that the moved tracks were
//! saved, and Pair with Album, which is a drop by keys. What each edit
//! does to the items is TrackEdits'.
class WindowEdits final
{
    Q_DECLARE_TR_FUNCTIONS(WindowEdits)
    Q_DISABLE_COPY_MOVE(WindowEdits)

public:
    struct Window
    {
        //! Where the alerts are sheets; it owns the edits.
        QWidget &widget;
        Workspace &workspace;
        TrackEdits &edits;
        const OutlineContent &content;
        OutlineDragging &dragging;
        UndoHistory &history;
        std::shared_ptr<MediaLibrary> library;
        std::function<void(const QString &text)> showStatus;
    };

    explicit WindowEdits(Window window);

    //! Asks the library for its selection on a worker, then adds it.
    void addSelection();
    void removeSelection();
    bool acceptDrop(OutlineView &outlineView, const QMimeData *info, const OutlineItem &item);
    //! Pair with Album: the selected unsorted tracks onto the album to pair
    //! with, as a drop onto it, in one step.
    void pairSelectionWithAlbum();

private:
    //! Takes the library tracks of \a items from where they are and places
    //! them on \a target, in one step, saying what it did.
    void moveOnto(const QList<PlacedItem> &items, const OutlineItem &target);

    Window m_window;
};
