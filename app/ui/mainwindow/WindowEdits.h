#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class OutlineContent;
class OutlineDragging;
class OutlineView;
class QMimeData;
class QWidget;
class Track;
class TrackEdits;
class UndoHistory;
struct OutlineItem;

//! The window's edits as the user makes them, each one step on the undo
//! stack and followed by a reload: adding the media library's selection (or
//! saying why it cannot be had), removing the selected items, and a drop of
//! tracks, which also forgets that the moved tracks were saved. What each
//! edit does to the items is TrackEdits'.
class WindowEdits final
{
    Q_DECLARE_TR_FUNCTIONS(WindowEdits)
    Q_DISABLE_COPY_MOVE(WindowEdits)

public:
    //! By library track identity: the store track whose tags it last received.
    using SavedPairings = QHash<quint64, std::weak_ptr<Track>>;

    struct Window
    {
        QWidget &widget;
        TrackEdits &edits;
        const OutlineContent &content;
        OutlineDragging &dragging;
        UndoHistory &history;
        SavedPairings &savedPairings;
        std::function<void()> reload;
        std::function<void(const QString &text)> showStatus;
    };

    explicit WindowEdits(Window window);

    //! Asks the library for its selection on a worker, then adds it.
    void addSelection();
    void removeSelection();
    bool acceptDrop(OutlineView &outlineView, const QMimeData *info, const OutlineItem &item);

private:
    Window m_window;
};
