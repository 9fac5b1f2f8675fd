#pragma once

#include "catalogue/TrackSaving.h"
#include "mainwindow/SaveReport.h"
#include "pairing/LibraryTrackDescription.h"
#include "panes/GeneralPreferencesViewController.h"
#include "platform/Error.h"
#include "platform/OutlineDataSource.h"
#include "platform/OutlineDelegate.h"
#include "catalogue/SaveReversal.h"
#include "library/LibraryWriteResult.h"
#include "mainwindow/StoreSearch.h"
#include "mainwindow/WindowSnapshot.h"
#include "platform/UrlSession.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class Album;
class AlbumCollection;
class OutlineView;
class QMessageBox;
class QUndoStack;
class Progress;
class SaveJournal;
class ScriptingConnection;
class SearchResult;
class StoreClient;
class Track;
class iTunesApplication;
class iTunesTrack;

namespace Loomwright {
class ProgressAlert;
}

//! The main window's content and state: the search results, the chosen
//! albums with their tracks and paired library tracks, and the library
//! tracks not yet paired, shown in one outline. It is the outline's data
//! source and delegate; every change of state is followed by a reload,
//! which recomputes every row from the state.
//!
//! The actions (searching, adding and pairing tracks, saving, errors) are
//! its slots. Lives on the main thread; a save's worker reads its state
//! while a sheet keeps the user from changing it.
class MainViewController final : public QWidget, public OutlineDataSource, public OutlineDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool showsSearch READ showsSearch WRITE setShowsSearch)
    Q_PROPERTY(bool searching READ searching)
    Q_DISABLE_COPY_MOVE(MainViewController)

public:
    enum class Section {
        SearchResults,
        Albums,
        UnsortedTracks,
    };
    Q_ENUM(Section)

    //! The actions whose enabled state the controller decides.
    enum class Action {
        PerformSave,
        SaveArtworks,
        AddITunesSelection,
        RemoveSelectedItems,
        SearchForSelection,
        Undo,
        Redo,
        Other,
    };

    //! The artwork step waits this long before the first album.
    static constexpr int ArtworkSaveDelayMs = 2000;

    explicit MainViewController(QWidget *parent = nullptr);
    //! A controller whose searches and lookups go to the store of the
    //! settings through a session with \a configuration.
    explicit MainViewController(const UrlSession::Configuration &configuration, QWidget *parent = nullptr);
    //! A controller whose searches and lookups go to \a store.
    explicit MainViewController(std::shared_ptr<StoreClient> store, QWidget *parent = nullptr);
    ~MainViewController() override;

    static QString sectionRawValue(Section section);
    static std::optional<Section> sectionFromRawValue(const QString &rawValue);
    //! The header row's item of a section: one object per section.
    static const std::shared_ptr<const QString> &sectionHeaderItem(Section section);
    static QString localizedSectionTitle(Section section);

    OutlineView *outlineView() const;
    AlbumCollection *albumCollection() const { return m_albumCollection; }

    // The state. Setting it does not reload the outline.
    const std::shared_ptr<StoreClient::Task> &searchTask() const { return m_search->task(); }
    bool searching() const { return m_search->searching(); }
    const std::optional<QString> &searchTerm() const { return m_search->term(); }
    bool showsSearch() const { return m_search->showsSearch(); }
    void setShowsSearch(bool shows) { m_search->setShowsSearch(shows); }
    const ErrorPtr &searchError() const { return m_search->error(); }
    void setSearchError(const ErrorPtr &error) { m_search->setError(error); }
    const QList<std::shared_ptr<SearchResult>> &searchResults() const { return m_search->results(); }
    void setSearchResults(const QList<std::shared_ptr<SearchResult>> &results) { m_search->setResults(results); }
    const QList<std::shared_ptr<iTunesTrack>> &unsortedTracks() const { return m_unsortedTracks; }
    void setUnsortedTracks(const QList<std::shared_ptr<iTunesTrack>> &tracks) { m_unsortedTracks = tracks; }

    //! The root items, built afresh on every call.
    QList<OutlineItem> outlineItems() const;
    std::optional<Section> sectionOfRow(int row) const;
    //! The selection without redundant entries: search results, albums, store
    //! tracks, then library tracks not covered by a selected track or album.
    QList<OutlineItem> selectedItems() const;
    //! The selected library tracks of the unsorted section.
    QList<std::shared_ptr<iTunesTrack>> selectedUnsortedTracks() const;
    //! What is known of the selected unsorted tracks, in their order.
    QList<LibraryTrackDescription> selectedUnsortedDescriptions() const;
    //! The most common album and the most common artist among the selected
    //! unsorted tracks' tags, as a search term; empty when they have none.
    QString searchTermForSelection() const;
    //! The item's parent in the outline when that is a store track.
    std::shared_ptr<Track> parentTrack(const OutlineItem &item) const;

    // Outline data source and delegate.
    int numberOfChildrenOfItem(OutlineView *outlineView, const OutlineItem &item) override;
    OutlineItem child(OutlineView *outlineView, int index, const OutlineItem &item) override;
    //! The root items built once, not once per index.
    QList<OutlineItem> childrenOfItem(OutlineView *outlineView, const OutlineItem &item) override;
    bool isItemExpandable(OutlineView *outlineView, const OutlineItem &item) override;
    bool isGroupItem(OutlineView *outlineView, const OutlineItem &item) override;
    bool shouldSelectItem(OutlineView *outlineView, const OutlineItem &item) override;
    double heightOfRowByItem(OutlineView *outlineView, const OutlineItem &item) override;
    QWidget *viewForTableColumn(OutlineView *outlineView, const QString &tableColumn, const OutlineItem &item) override;
    bool writeItemsToPasteboard(OutlineView *outlineView, const QList<OutlineItem> &items, QMimeData *pasteboard) override;
    Qt::DropActions validateDrop(OutlineView *outlineView, const QMimeData *info, const OutlineItem &proposedItem,
                                 int proposedChildIndex) override;
    bool acceptDrop(OutlineView *outlineView, const QMimeData *info, const OutlineItem &item, int childIndex) override;

    //! What tells a library track's row from its neighbours, beside its
    //! name: disc and track number, artist and file name, as far as known.
    static QString libraryTrackDetails(const LibraryTrackDescription &description);

    //! Whether the window holds the album of that id: its search result
    //! then reads "Added" and cannot be chosen again.
    bool hasAlbumWithId(quint64 id) const;

    //! The failed search's row: the short reason in words; the details are
    //! behind the row's button.
    static QString searchErrorRowText(const Error &error);

    //! Whether an action may run now. AddITunesSelection follows the library
    //! state: the application runs and had a selection when last asked.
    bool validateUserInterfaceItem(Action action) const;

    //! Why "Add Selection" cannot run in that state; empty when it can.
    static QString addSelectionDisabledReason(bool running, bool hasSelection);
    //! The same for what the library state knows now.
    QString addSelectionDisabledReason() const;

    //! Called instead of a delegate when a sheet's recovery ends.
    using RecoveryHandler = std::function<void(bool recovered)>;
    //! Every error presented through the controller is wrapped first.
    ErrorPtr willPresentError(const ErrorPtr &error);
    bool attemptRecoveryFromError(const ErrorPtr &error, int optionIndex);
    void attemptRecoveryFromError(const ErrorPtr &error, int optionIndex, const RecoveryHandler &handler);
    //! Shows \a error as a sheet with its recovery options.
    void presentError(const ErrorPtr &error, const RecoveryHandler &handler = {});

    //! Asks for the artwork folder when a save needs one; tests answer it
    //! themselves. The same question as the general preferences ask.
    using FolderChooser = GeneralPreferencesViewController::FolderChooser;
    void setFolderChooser(FolderChooser chooser) { m_folderChooser = std::move(chooser); }

    //! True from the start of a save until its sheet has closed and its
    //! worker has handed over all it had to do on the main thread.
    bool isSaving() const { return m_saving; }
    //! What the last save did to each library track, in the order written.
    const QList<LibraryWriteResult> &lastSaveResults() const { return m_lastSaveResults; }
    //! The last save's result in words, when it wrote tags.
    const std::optional<SaveReport> &lastSaveReport() const { return m_saveReport; }
    //! What saving the selection would write, store track and library track, in order.
    QList<TrackSaving::Pair> selectedSavePairs() const;

    //! Opens a folder for the user; tests watch it instead.
    using UrlOpener = std::function<bool(const QUrl &)>;
    void setUrlOpener(UrlOpener opener) { m_urlOpener = std::move(opener); }
    //! The folder the last save wrote covers into, while it is the last.
    const std::optional<QUrl> &coverFolder() const { return m_coverFolder; }
    //! Shows the folder of the last save's covers.
    void openCoverFolder();

    //! Saves and the window's edits (adding, pairing, removing), to undo and redo.
    QUndoStack *undoStack() const { return m_undoStack; }
    //! The window's items now.
    WindowSnapshot snapshot() const;
    //! Puts the window's items back as \a snapshot holds them.
    void restoreSnapshot(const WindowSnapshot &snapshot);
    //! Undoes or redoes a journaled save on a worker behind the progress
    //! sheet, then puts \a windowState back when given; names the tracks
    //! left alone or not written in an alert.
    void beginSaveReversal(const std::shared_ptr<SaveJournal> &journal, SaveReversal::Direction direction,
                           const std::optional<WindowSnapshot> &windowState);

    //! Whether some library track is paired with a store track and has not
    //! been saved since it was paired.
    bool hasUnsavedPairings() const;
    //! Asks whether to save the unsaved pairings before the window closes.
    //! \a close runs when the window may close: on "Discard" at once, on
    //! "Save" once the save has succeeded; "Cancel" keeps the window.
    void askToSaveBeforeClosing(const std::function<void()> &close);

public Q_SLOTS:
    void reloadData();

    // Searching.
    //! Searches for the sender's text (its "text" property).
    void performSearch(QObject *sender);
    void beginSearchForTerm(const QString &term);
    void cancelSearch();
    //! Chooses the search result of the row holding \a sender.
    void selectSearchResult(QObject *sender);
    void selectSearchResultAtRow(int row);
    //! Return on a row: chooses a search result, opens or closes an album or track.
    void activateRow(int row);

    // Adding and removing.
    void addITunesSelection();
    void removeSelectedItems();

    // Saving.
    void performSave();
    void saveArtworks();
    void undo();
    void redo();

    // Errors.
    //! Presents the error of the row holding \a sender.
    void showErrorDetails(QObject *sender);
    void showErrorDetails(const ErrorPtr &error);

    //! Asks the library, on a worker, whether it has a selection.
    void refreshLibraryState();

Q_SIGNALS:
    //! The state or the selection changed: actions should be validated again.
    void validationChanged();
    //! A save ended: its sheet closed and its worker done (tests wait for
    //! it). \a succeeded: it ran to its end and every cover was written.
    void saveFinished(bool succeeded);
    //! A short text for the status bar about what an action did.
    void statusMessage(const QString &text);
    //! A save wrote at least one cover into \a folder.
    void coversSaved(const QUrl &folder);

private:
    //! An item of a save with its outline parent, read on the main thread so
    //! the worker never asks the outline.
    struct SaveItem {
        OutlineItem item;
        std::shared_ptr<Track> parent;
    };
    //! Runs on the worker; true when it ran to its end without a failure.
    using SaveWork = std::function<bool(const std::shared_ptr<Progress> &, const std::shared_ptr<Loomwright::ProgressAlert> &)>;

    void viewDidLoad();
    //! A warning alert as a sheet on the window, deleted when it closes;
    //! the caller adds the buttons and opens it.
    QMessageBox *makeSheetAlert(const QString &message, const QString &informativeText);
    //! Shows on the search results' rows how well each fits the selected
    //! unsorted tracks; the rows not on screen show it when they are made.
    void showSearchResultFits();
    QWidget *libraryTrackRow(OutlineView *outlineView, const iTunesTrack &track);
    int searchSectionRowCount() const;
    int unsortedSectionRowCount() const;
    QList<std::shared_ptr<iTunesTrack>> tracksInWindow() const;
    //! What the pairing knows of a library track: the one place it is read.
    static LibraryTrackDescription libraryTrackDescription(const iTunesTrack &track);
    //! Pairs \a tracks with the album's songs by evidence; the others go to the unsorted tracks.
    void pairWithAlbum(const QList<std::shared_ptr<iTunesTrack>> &tracks, const Album &album);
    void removeLibraryTrack(const std::shared_ptr<iTunesTrack> &track, const std::shared_ptr<Track> &parent);

    QList<SaveItem> saveItems(bool withSearchResults) const;
    //! Every library track paired and not saved since, with its store track.
    QList<SaveItem> unsavedPairings() const;
    void beginSave(const SaveWork &work);
    //! Asks first when a store track would go into several library tracks;
    //! \a starting runs just before the save begins (not when the user declines).
    void confirmTagSave(const QList<SaveItem> &items, const std::function<void()> &starting = {});
    void beginTagSave(const QList<SaveItem> &items);
    static QList<TrackSaving::Pair> savePairs(const QList<SaveItem> &items);
    //! On the main thread, which the library state and the labels need.
    SaveReport makeSaveReport(const QList<TrackSaving::Pair> &pairs, const QList<LibraryWriteResult> &results, bool cancelled) const;
    //! The status bar's line, and the failure alert when a track was not written.
    void presentSaveReport();
    //! "Open Cover Folder" on a result alert, when the save wrote covers.
    void addOpenCoverFolderButton(QMessageBox *alert);
    void beginArtworkSave();
    //! True when every library track was written and nothing cancelled the step.
    bool writeTags(const QList<SaveItem> &items, ScriptingConnection &connection, const std::shared_ptr<Progress> &parent);
    //! False when cancelled or when a cover could not be written.
    bool writeArtworks(const QList<SaveItem> &items, const std::shared_ptr<Progress> &parent);
    //! Only the library tracks in \a written leave the window.
    void finishSave(const QList<SaveItem> &items, const QSet<quint64> &written);
    //! Counts the failures and gives their reasons.
    void showArtworkFailureAlert(const QList<ErrorPtr> &failures);
    void runOnMainThreadAndWait(const std::function<void()> &work);
    static void mirrorAdditionalDescription(const std::shared_ptr<Progress> &parent, const std::shared_ptr<Progress> &child);
    static void completeUnit(const std::shared_ptr<Progress> &parent, const std::shared_ptr<Progress> &child);
    //! Makes \a edit and puts it on the undo stack when it changed the window's items.
    void recordEdit(const QString &text, const std::function<void()> &edit);
    //! Puts a written save on the undo stack, or says why it stopped.
    void recordSave(const std::shared_ptr<SaveJournal> &journal, const WindowSnapshot &before, const QString &journalError);
    //! Offers to undo the last save of an earlier run, read on a worker.
    void offerLastSave();
    void showReversalAlert(const SaveReversal::Outcome &outcome, SaveReversal::Direction direction);

    QPointer<OutlineView> m_outlineView;
    StoreSearch *m_search = nullptr;
    AlbumCollection *m_albumCollection = nullptr;
    QList<std::shared_ptr<iTunesTrack>> m_unsortedTracks;
    //! Whether an album's tracks all share its artist, which sets its track
    //! rows' height: asked once per album between reloads, not once per track.
    QHash<const Album *, bool> m_sameArtistAlbums;

    //! The rows and items of the last drag this outline started.
    struct Drag {
        QList<int> rows;
        QList<OutlineItem> items;
    };
    Drag m_lastDrag;
    FolderChooser m_folderChooser = &GeneralPreferencesViewController::chooseFolderWithDialog;
    //! The shared application, whose state the rows show; followed when it
    //! is replaced (tests put in fakes). Main thread only.
    iTunesApplication &library() const;
    mutable std::shared_ptr<iTunesApplication> m_library;
    bool m_saving = false;
    QList<LibraryWriteResult> m_lastSaveResults;
    std::optional<SaveReport> m_saveReport;
    std::optional<QUrl> m_coverFolder;
    UrlOpener m_urlOpener;
    //! By library track identity: the store track whose tags it last
    //! received. Pairing it again forgets the entry.
    QHash<quint64, std::weak_ptr<Track>> m_savedPairings;
    QPointer<QMessageBox> m_closeQuestion;
    QUndoStack *m_undoStack = nullptr;
    //! Where the journals of saves are kept, read once.
    const QString m_journalFolder;
};
