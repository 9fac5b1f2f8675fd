#pragma once

#include "saving/SaveEngine.h"
#include "library/LibraryWriteResult.h"
#include "mainwindow/ErrorPresenter.h"
#include "mainwindow/FileAdding.h"
#include "mainwindow/OutlineRowFactory.h"
#include "mainwindow/OutlineSection.h"
#include "mainwindow/SaveJob.h"
#include "mainwindow/SaveResults.h"
#include "mainwindow/SaveReview.h"
#include "mainwindow/SaveWriter.h"
#include "mainwindow/StoreSearch.h"
#include "mainwindow/UndoHistory.h"
#include "mainwindow/WindowAction.h"
#include "mainwindow/WindowEdits.h"
#include "mainwindow/WindowServices.h"
#include "pairing/LibraryTrackDescription.h"
#include "platform/Error.h"
#include "platform/OutlineDataSource.h"
#include "platform/OutlineDelegate.h"
#include "workspace/Workspace.h"

#include <QList>
#include <QUndoStack>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AlbumCollection;
class FileRenaming;
class LibraryTrack;
class MatchJob;
class MediaLibrary;
class PairingJob;
class OutlineContent;
class OutlineDragging;
class OutlineView;
class Preferences;
class SearchResult;
class SearchResultSongs;
class Track;
class TrackEdits;

//! The main window's content: the search results and the workspace (the
//! chosen albums with their tracks and paired library tracks, and the
//! library tracks not yet paired), shown in one outline. It wires the
//! collaborators together and is the outline's data source and delegate;
//! every change of the workspace or the search is followed by a reload,
//! which recomputes every row.
//!
//! The actions (searching, adding and pairing tracks, saving, errors) are
//! its slots. Lives on the main thread; a save's worker reads the items it
//! was given while a sheet keeps the user from changing them.
class MainViewController final : public QWidget, public OutlineDataSource, public OutlineDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool showsSearch READ showsSearch WRITE setShowsSearch)
    Q_PROPERTY(bool searching READ searching)
    Q_DISABLE_COPY_MOVE(MainViewController)

public:
    using Section = OutlineSection;
    using Action = WindowAction;

    explicit MainViewController(const WindowServices &services, QWidget *parent = nullptr);
    ~MainViewController() override;

    OutlineView *outlineView() const;
    //! What the outline shows, as its collaborators read it.
    const OutlineContent &content() const { return *m_content; }
    Workspace &workspace() const { return *m_workspace; }
    AlbumCollection *albumCollection() const { return &m_workspace->albums(); }

    // The state. Setting the search's does not reload the outline; every change of the workspace does.
    const std::shared_ptr<StoreClient::Task> &searchTask() const { return m_search->task(); }
    bool searching() const { return m_search->searching(); }
    const std::optional<QString> &searchTerm() const { return m_search->term(); }
    bool showsSearch() const { return m_search->showsSearch(); }
    void setShowsSearch(bool shows) { m_search->setShowsSearch(shows); }
    const ErrorPtr &searchError() const { return m_search->error(); }
    void setSearchError(const ErrorPtr &error) { m_search->setError(error); }
    const QList<std::shared_ptr<SearchResult>> &searchResults() const { return m_search->results(); }
    void setSearchResults(const QList<std::shared_ptr<SearchResult>> &results) { m_search->setResults(results); }
    const QList<std::shared_ptr<LibraryTrack>> &unsortedTracks() const { return m_workspace->unsortedTracks(); }
    void setUnsortedTracks(const QList<std::shared_ptr<LibraryTrack>> &tracks) { m_workspace->setUnsortedTracks(tracks); }

    // What the outline shows and what is selected in it.
    QList<OutlineItem> outlineItems() const;
    std::optional<Section> sectionOfRow(int row) const;
    QList<OutlineItem> selectedItems() const;
    QList<LibraryTrackDescription> selectedUnsortedDescriptions() const;
    QStringList searchTermsForSelection() const;
    std::shared_ptr<Track> parentTrack(const OutlineItem &item) const;

    // Outline data source and delegate: OutlineContent, OutlineRowFactory and OutlineDragging.
    int numberOfChildrenOfItem(OutlineView *outlineView, const OutlineItem &item) override;
    OutlineItem child(OutlineView *outlineView, int index, const OutlineItem &item) override;
    QList<OutlineItem> childrenOfItem(OutlineView *outlineView, const OutlineItem &item) override;
    bool isItemExpandable(OutlineView *outlineView, const OutlineItem &item) override;
    bool isGroupItem(OutlineView *outlineView, const OutlineItem &item) override;
    bool shouldSelectItem(OutlineView *outlineView, const OutlineItem &item) override;
    double heightOfRowByItem(OutlineView *, const OutlineItem &item) override { return m_rows->height(item); }
    QWidget *viewForTableColumn(OutlineView *outlineView, const QString &, const OutlineItem &item) override { return m_rows->view(outlineView, item); }
    bool writeItemsToPasteboard(OutlineView *outlineView, const QList<OutlineItem> &items, QMimeData *pasteboard) override;
    Qt::DropActions validateDrop(OutlineView *outlineView, const QMimeData *info, const OutlineItem &proposedItem,
                                 int proposedChildIndex) override;
    //! The outline's own rows, or files and folders from a file manager.
    bool acceptDrop(OutlineView *outlineView, const QMimeData *info, const OutlineItem &item, int) override;

    //! Whether the window holds the album of that id: its search result
    //! then reads "Added" and cannot be chosen again.
    bool hasAlbumWithId(quint64 id) const;

    //! Whether an action may run now, by ActionRules.
    bool validateUserInterfaceItem(Action action) const;
    //! Why "Add Selection" cannot run now; empty when it can.
    QString addSelectionDisabledReason() const;
    //! Why "Rename Files…" cannot run for the selection; empty when it can or no reason applies.
    QString renameFilesDisabledReason() const;

    // Errors, presented by ErrorPresenter; "Try Again" repeats the failed search or album lookup.
    using RecoveryHandler = ErrorPresenter::RecoveryHandler;
    ErrorPtr willPresentError(const ErrorPtr &error);
    bool attemptRecoveryFromError(const ErrorPtr &error, int optionIndex);
    void attemptRecoveryFromError(const ErrorPtr &error, int optionIndex, const RecoveryHandler &handler);
    void presentError(const ErrorPtr &error, const RecoveryHandler &handler = {});

    //! Asks for the artwork folder when a save needs one; tests answer it
    //! themselves. The same question as the general preferences ask.
    using FolderChooser = SaveWriter::FolderChooser;
    void setFolderChooser(FolderChooser chooser) { m_saveWriter->setFolderChooser(std::move(chooser)); }

    //! True from the start of a save until its sheet has closed and its
    //! worker has handed over all it had to do on the main thread.
    bool isSaving() const { return m_saveJob->isRunning(); }
    //! See SaveJob::stopForQuit().
    void stopSaveForQuit() { m_saveJob->stopForQuit(); }
    //! True while Match Unsorted Tracks runs, until its sheet has closed.
    bool isMatching() const;
    //! True while a large drop's pairing runs on its worker, or a drop waits for one.
    bool isPairing() const;
    //! What the last save did to each library track, in the order written.
    const QList<LibraryWriteResult> &lastSaveResults() const { return m_saveResults->lastResults(); }
    //! The last save's result in words, when it wrote tags.
    const std::optional<SaveReport> &lastSaveReport() const { return m_saveResults->report(); }
    //! What saving the selection would write, store track and library track, in order.
    QList<SaveEngine::Pair> selectedSavePairs() const { return SaveWriter::pairs(m_saveWriter->selectedItems(false)); }

    using UrlOpener = SaveResults::UrlOpener;
    void setUrlOpener(UrlOpener opener) { m_saveResults->setUrlOpener(std::move(opener)); }
    //! The folder the last save wrote covers into, while it is the last.
    const std::optional<QUrl> &coverFolder() const { return m_saveResults->coverFolder(); }
    void openCoverFolder() { m_saveResults->openCoverFolder(); }

    FileAdding &fileAdding() const { return *m_fileAdding; }

    //! Saves and the window's edits (adding, pairing, removing), to undo and redo.
    QUndoStack *undoStack() const { return m_undoHistory->stack(); }
    //! By library track identity: the store track whose tags it last received.
    const Workspace::SavedPairings &savedPairings() const { return m_workspace->savedPairings(); }

    //! Whether some library track is paired with a store track and has not
    //! been saved since it was paired.
    bool hasUnsavedPairings() const { return !m_saveReview->unsavedPairings().isEmpty(); }
    void askToSaveBeforeClosing(const std::function<void()> &close) { m_saveReview->askToSaveBeforeClosing(close); }

public Q_SLOTS:
    void reloadData();

    // Searching.
    //! Searches for the sender's text (its "text" property).
    void performSearch(QObject *sender)
    {
        if (const QVariant text = sender ? sender->property("text") : QVariant(); text.typeId() == QMetaType::QString)
            beginSearchForTerm(text.toString());
    }
    void beginSearchForTerm(const QString &term) { m_search->beginSearchForTerm(term); }
    //! Searches for the first term, then for the next while an answer holds no album.
    void beginSearchForTerms(const QStringList &terms) { m_search->beginSearchForTerms(terms); }
    void cancelSearch() { m_search->cancel(); }
    //! Chooses the search result of the row holding \a sender.
    void selectSearchResult(QObject *sender);
    void selectSearchResultAtRow(int row);
    //! Return on a row: chooses a search result, opens or closes an album or track.
    void activateRow(int row);

    // Adding and removing.
    void addLibrarySelection() { m_windowEdits->addSelection(); }
    //! Files and folders, read on workers (see FileAdding).
    void addPaths(const QStringList &paths) { m_fileAdding->addPaths(paths); }
    void chooseFilesToAdd() { m_fileAdding->chooseFiles(); }
    void chooseFolderToAdd() { m_fileAdding->chooseFolder(); }
    void removeSelectedItems() { m_windowEdits->removeSelection(); }
    //! Pairs the selected unsorted tracks with the album to pair with, as a
    //! drop onto it does, then selects the album, which Save saves next.
    void pairWithAlbum();
    //! Finds the albums of the selected unsorted tracks, or of all of them, in the store.
    void matchUnsortedTracks();

    //! Rename Files… for the selected tracks that are files.
    void renameFiles();

    // Saving.
    void performSave() { m_saveReview->confirmTagSave(m_saveWriter->selectedItems(false)); }
    void saveArtworks() { m_saveWriter->saveArtworks(); }
    void undo() { m_undoHistory->undo(); }
    void redo() { undoStack()->redo(); }

    // Errors.
    //! Presents the error of the row holding \a sender.
    void showErrorDetails(QObject *sender);
    void showErrorDetails(const ErrorPtr &error)
    {
        if (error)
            presentError(error);
    }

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
    //! The search found nothing and went on with \a term, the next of its terms.
    void searchedInstead(const QString &term);
    //! A save wrote at least one cover into \a folder.
    void coversSaved(const QUrl &folder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void viewDidLoad();
    //! Tab into the outline while results show: the first becomes current and
    //! joins the selection (the unsorted tracks stay selected, and so their
    //! fits), so that Return chooses it.
    void highlightFirstSearchResult();
    //! Shows each search result's fit with the selected unsorted tracks, and
    //! looks up the songs of those only songs can tell apart.
    void updateSearchResultFits();
    int searchSectionRowCount() const;
    //! Makes \a edit and puts it on the undo stack when it changed the window's items.
    void recordEdit(const QString &text, const std::function<void()> &edit) { m_undoHistory->recordEdit(text, edit); }

    Preferences &m_preferences;
    //! The library whose state the rows show.
    const std::shared_ptr<MediaLibrary> m_library;
    OutlineView *const m_outlineView;
    StoreSearch *const m_search;
    SearchResultSongs *const m_songs;
    Workspace *const m_workspace;
    const std::unique_ptr<OutlineContent> m_content;
    const std::unique_ptr<OutlineRowFactory> m_rows;
    const std::unique_ptr<OutlineDragging> m_dragging;
    const std::unique_ptr<TrackEdits> m_trackEdits;
    ErrorPresenter *m_errors = nullptr;
    SaveJob *const m_saveJob;
    SaveResults *const m_saveResults;
    UndoHistory *const m_undoHistory;
    SaveWriter *const m_saveWriter;
    SaveReview *const m_saveReview;
    MatchJob *const m_matchJob;
    FileRenaming *const m_fileRenaming;
    PairingJob *const m_pairingJob;
    const std::unique_ptr<WindowEdits> m_windowEdits;
    FileAdding *const m_fileAdding;
};
