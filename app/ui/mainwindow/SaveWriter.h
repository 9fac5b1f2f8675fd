#pragma once

#include "saving/CoverFileSettings.h"
#include "saving/SaveEngine.h"
#include "saving/SaveSettings.h"
#include "panes/FolderChooser.h"
#include "workspace/PlacedItem.h"

#include <QList>
#include <QObject>
#include <QSet>

#include <memory>

class MediaLibrary;
class OutlineContent;
class Preferences;
class Progress;
class QWidget;
class SaveJob;
class SaveJournal;
class SaveResults;
class ScriptingConnection;
class Track;
class UndoHistory;
class Workspace;

//! What a save of the window writes: the store's tags into the paired
//! library tracks, journaled for Undo, and the albums' covers into files,
//! each as a step of the save job; afterwards the written tracks leave the
//! window as the preferences say, and the workspace remembers which store
//! track each written library track received. Before saving covers it asks
//! for the folder when none is set. The settings are read when the save
//! begins; the worker reads the items it was given while the sheet keeps the
//! user from changing them.
class SaveWriter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SaveWriter)

public:
    //! An item of a save with its outline parent, read on the main thread so
    //! the worker never asks the outline.
    using Item = PlacedItem;
    //! Asks for the artwork folder when a save needs one; tests answer it themselves.
    using FolderChooser = ::FolderChooser;
    //! The artwork step waits this long before the first album.
    static constexpr int ArtworkSaveDelayMs = 2000;

    //! Saves the items selected in \a content into \a library; its questions are sheets on \a window, which owns it.
    SaveWriter(Workspace &workspace, const OutlineContent &content, SaveJob &job, SaveResults &results, UndoHistory &history,
               Preferences &preferences, std::shared_ptr<MediaLibrary> library, QWidget &window);

    void setFolderChooser(FolderChooser chooser) { m_folderChooser = std::move(chooser); }

    //! The window's selected items; the search results only for covers.
    QList<Item> selectedItems(bool withSearchResults) const;
    //! What saving \a items writes, store track and library track, in order.
    static QList<SaveEngine::Pair> pairs(const QList<Item> &items);

    //! Writes the tags of \a items, and their covers when the preferences say
    //! so, all as the preferences are now. Without Undo, nothing is journaled;
    //! with it, a journal that cannot be written stops the save before its
    //! writes, and the alert that says so offers to save without Undo.
    void beginTagSave(const QList<Item> &items, bool withUndo = true);
    //! Saves the covers of the selection, once there is a folder for them.
    void saveArtworks();

private:
    //! How the tag step of a save ended.
    enum class TagStep {
        //! Every library track written, nothing cancelled.
        Written,
        NotAllWritten,
        //! Stopped before writing, the journal not written: nothing more is done.
        Refused,
    };

    void beginArtworkSave();
    //! \a journal: the save's journal, null without Undo or when it could not be made.
    TagStep writeTags(const QList<Item> &items, const SaveSettings &settings, bool withUndo, ScriptingConnection &connection,
                      const std::shared_ptr<Progress> &parent, std::shared_ptr<SaveJournal> &journal);
    //! Says, once the save has ended, why it stopped, offering to save \a items without Undo.
    void offerSaveWithoutUndo(const QList<Item> &items, const QString &reason);
    //! False when cancelled or when a cover could not be written. The files
    //! written are noted in \a journal, when given, for Undo Save.
    bool writeArtworks(const QList<Item> &items, const CoverFileSettings &settings, const std::shared_ptr<Progress> &parent,
                       SaveJournal *journal);
    //! Only the library tracks in \a written leave the window.
    void finishSave(const QList<Item> &items, const QSet<quint64> &written, const SaveSettings &settings);

    Workspace &m_workspace;
    const OutlineContent &m_content;
    SaveJob &m_job;
    SaveResults &m_results;
    UndoHistory &m_history;
    Preferences &m_preferences;
    const std::shared_ptr<MediaLibrary> m_library;
    QWidget &m_window;
    FolderChooser m_folderChooser;
};
