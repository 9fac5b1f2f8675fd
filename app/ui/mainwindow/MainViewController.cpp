/*
 * Ties a window's outline to the objects that hold its contents and to the jobs that change them.
 * The outline's questions, asked of its data source and delegate, are passed on to the content and
 * the dragging, while the user's commands go to the collaborator that carries them out. Changes
 * come back as signals: those that alter rows lead to reloadData, which refills the outline and
 * ends in validationChanged, so that actions can be judged again. Collaborators hold references to
 * one another, so the order in which they are built counts, and the destructor cuts their
 * connections before they go.
 */
#include "MainViewController.h"

#include "ActionRules.h"
#include "FileAdding.h"
#include "FileDropData.h"
#include "MatchJob.h"
#include "FileRenaming.h"
#include "OutlineContent.h"
#include "OutlineDragData.h"
#include "OutlineDragging.h"
#include "OutlineRowFactory.h"
#include "PairingJob.h"
#include "SheetAlert.h"
#include "workspace/TrackEdits.h"
#include "WindowEdits.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "saving/SaveJournal.h"
#include "catalogue/SearchResult.h"
#include "library/LibraryState.h"
#include "matching/SearchResultSongs.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"
#include "platform/OutlineView.h"
#include "preferences/Preferences.h"
#include "store/StoreSettings.h"

#include <QFocusEvent>
#include <QScrollBar>
#include <QVBoxLayout>

// Many initialisers dereference members set up before them: the content needs the workspace, the
// search and the outline, and the renaming needs the undo history's stack. C++ initialises members
// in the order the class declares them, not in the order of this list, so a member moved in the
// header could hand an unset pointer to another. The lambdas only capture this here and use the
// members when they are called.
MainViewController::MainViewController(const WindowServices &services, QWidget *parent)
    : QWidget(parent)
    , m_preferences(services.preferences)
    , m_library(services.library)
    , m_outlineView(new OutlineView(this))
    , m_search(new StoreSearch(services.store, this))
    , m_songs(new SearchResultSongs(services.songStore, this))
    , m_workspace(new Workspace(services.store, this))
    , m_content(std::make_unique<OutlineContent>(*m_workspace, *m_search, *m_outlineView))
    , m_rows(std::make_unique<OutlineRowFactory>(*this, *m_content, m_workspace->albums(), m_preferences, *m_songs,
                                                 OutlineRowFactory::Actions{[this](QObject *sender) { showErrorDetails(sender); },
                                                                            [this](QObject *sender) { selectSearchResult(sender); }}))
    , m_dragging(std::make_unique<OutlineDragging>(*m_content, m_workspace->albums()))
    , m_trackEdits(std::make_unique<TrackEdits>(*m_workspace))
    , m_errors(new ErrorPresenter([this](const QString &message, const QString &informativeText) { return SheetAlert::make(this, message, informativeText); },
                                  [this](const ErrorPtr &error, int optionIndex) { return attemptRecoveryFromError(error, optionIndex); }, this))
    , m_saveJob(new SaveJob(this))
    , m_saveResults(new SaveResults(m_library, this))
    , m_undoHistory(new UndoHistory(*m_workspace, *m_saveJob, m_library, SaveJournal::folder(), *this))
    , m_saveWriter(new SaveWriter(*m_workspace, *m_content, *m_saveJob, *m_saveResults, *m_undoHistory, m_preferences, m_library, *this))
    , m_saveReview(new SaveReview(*m_workspace, *m_saveWriter, *m_saveJob, m_preferences, *this))
    , m_matchJob(new MatchJob(services.matchingStore, this))
    , m_fileRenaming(new FileRenaming(*m_content, *m_saveJob, *m_undoHistory->stack(), m_library, m_preferences, *this))
    , m_pairingJob(new PairingJob(this))
    , m_windowEdits(std::make_unique<WindowEdits>(WindowEdits::Window{*this, *m_workspace, *m_trackEdits, *m_content, *m_outlineView, *m_dragging,
                                                                      *m_undoHistory, m_library,
                                                                      [this](const QString &text) { Q_EMIT statusMessage(text); },
                                                                      [this](const ErrorPtr &error) { presentError(error); }},
                                                  *m_matchJob, *m_pairingJob))
    , m_fileAdding(new FileAdding(m_library, *m_trackEdits, *m_undoHistory, *m_saveJob, *this))
{
    m_outlineView->setHeaderHidden(true);
    m_outlineView->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_outlineView);
    connect(m_saveJob, &SaveJob::started, m_saveResults, &SaveResults::clearReport);
    connect(m_saveJob, &SaveJob::sheetClosed, this, &MainViewController::reloadData);
    // The report comes first: the save has ended once it is on screen.
    connect(m_saveJob, &SaveJob::finished, m_saveResults, &SaveResults::present);
    // Slots run in the order they were connected, so moving this above the report's connection
    // would announce the end of the save too early.
    connect(m_saveJob, &SaveJob::finished, this, &MainViewController::saveFinished);
    connect(m_saveResults, &SaveResults::statusMessage, this, &MainViewController::statusMessage);
    connect(m_saveResults, &SaveResults::coversSaved, this, &MainViewController::coversSaved);
    connect(m_undoHistory, &UndoHistory::statusMessage, this, &MainViewController::statusMessage);
    connect(m_fileRenaming, &FileRenaming::statusMessage, this, &MainViewController::statusMessage);
    connect(m_fileAdding, &FileAdding::statusMessage, this, &MainViewController::statusMessage);
    // Comes last because it connects to the collaborators made above. The renaming has already
    // started its recovery on a pool thread, but it announces the end through a queued call, which
    // waits for the event loop; so the connection to recovered is made in time.
    viewDidLoad();
}

// The members made with make_unique are destroyed right after this body, but child objects only
// later, in the base class's destructor. A signal or an outline question that arrived in between
// would reach a content or a row factory that is gone, so every way back into this object is
// closed here first.
MainViewController::~MainViewController()
{
    // Unsetting reloads the outline, and a selection it drops would be
    // announced to a window whose destructor has already run.
    blockSignals(true);
    // The collaborators go after this body, as children: none may call back into it.
    m_workspace->disconnect(this);
    m_matchJob->disconnect(this);
    m_pairingJob->disconnect(this);
    m_search->disconnect(this);
    // The library state and the preferences are not children of this window and can go on
    // signalling after it.
    m_library->state().disconnect(this);
    // A QUndoStack clears itself while it is destroyed, and announces a new index if it held
    // commands.
    undoStack()->disconnect(this);
    m_preferences.disconnect(this);
    // The outline asks its data source while it goes away.
    m_outlineView->setDataSource(nullptr);
    m_outlineView->setDelegate(nullptr);
}

// Sorts the signals by what they ask for: a change to what rows show goes to reloadData, a change
// to what is allowed goes to validationChanged alone, and a change to how results fit the
// selection goes to updateSearchResultFits. Since reloadData emits validationChanged itself, a
// signal connected to it needs no second connection for the actions.
void MainViewController::viewDidLoad()
{
    m_outlineView->setDataSource(this);
    m_outlineView->setDelegate(this);
    //: Shown in the empty main window: how to begin. Keep the menu items' names as the File menu reads them
    m_outlineView->setPlaceholderText(tr("Choose File ▸ Add Folder… or drop your music files here, or select tracks in the media library and choose Add Selection. Then search the store for their album."));
    connect(m_workspace, &Workspace::changed, this, &MainViewController::reloadData);
    connect(m_search, &StoreSearch::changed, this, &MainViewController::reloadData);
    connect(m_search, &StoreSearch::answerShouldComeIntoView, m_outlineView, &OutlineView::scrollToTop);
    connect(m_search, &StoreSearch::searchedInstead, this, &MainViewController::searchedInstead);
    connect(&m_preferences, &Preferences::useCensoredNamesChanged, this, &MainViewController::reloadData);
    connect(&m_preferences, &Preferences::caseSensitiveChanged, this, &MainViewController::reloadData);
    m_outlineView->setDraggingSourceOperationMask(Qt::MoveAction, true);
    // Two kinds of drag are taken: the outline's own rows and files from outside. validateDrop and
    // acceptDrop tell them apart by whether FileDropData finds local paths.
    m_outlineView->registerForDraggedTypes({OutlineDragData::PasteboardType, QStringLiteral("text/uri-list")});
    connect(m_outlineView, &OutlineView::selectionDidChange, this, &MainViewController::validationChanged);
    connect(m_outlineView, &OutlineView::selectionDidChange, this, &MainViewController::updateSearchResultFits);
    // The same signal is connected to reloadData above, which therefore runs first, so the fits
    // are shown on the reloaded outline.
    connect(m_search, &StoreSearch::changed, this, &MainViewController::updateSearchResultFits);
    connect(m_songs, &SearchResultSongs::songsArrived, this, &MainViewController::updateSearchResultFits);
    connect(m_outlineView, &OutlineView::rowActivated, this, &MainViewController::activateRow);
    // Focus events go to the outline, not to this widget, so eventFilter only sees them by being
    // installed on it.
    m_outlineView->installEventFilter(this);
    // Only the user's scrolling triggers actions; reloads and scrollTo() set the value.
    connect(m_outlineView->verticalScrollBar(), &QAbstractSlider::actionTriggered, m_search, &StoreSearch::userScrolled);
    connect(undoStack(), &QUndoStack::indexChanged, this, &MainViewController::validationChanged);
    connect(m_matchJob, &MatchJob::finished, this, &MainViewController::validationChanged);
    connect(m_matchJob, &MatchJob::cancelled, this, &MainViewController::validationChanged);
    connect(m_pairingJob, &PairingJob::busyChanged, this, &MainViewController::validationChanged);
    // Goes through this object's saveFinished instead of the job's own signal, so it also comes
    // after the report.
    connect(this, &MainViewController::saveFinished, this, &MainViewController::validationChanged);
    LibraryState *state = &m_library->state();
    // The rows read the state; new values only need the rows drawn again.
    connect(state, &LibraryState::valuesChanged, this, &MainViewController::reloadData);
    connect(state, &LibraryState::runningChanged, this, &MainViewController::validationChanged);
    connect(state, &LibraryState::hasSelectionChanged, this, &MainViewController::validationChanged);
    // The renames' journals are only read once none is being finished.
    connect(m_fileRenaming, &FileRenaming::recovered, this, [this] { m_undoHistory->offerLastChange(*m_fileRenaming); });
}

// Acts only when the keyboard's Tab or Backtab brings the focus. A click has its own row to
// select, and a focus that returns with the window must not move the selection. The event is not
// consumed here, so the outline still handles it.
bool MainViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_outlineView && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            highlightFirstSearchResult();
    }
    return QWidget::eventFilter(watched, event);
}

void MainViewController::highlightFirstSearchResult()
{
    // Row 1 is the first result only while the search section is shown and has results; otherwise
    // the selection is left alone.
    if (searchResults().isEmpty() || !showsSearch())
        return;
    const int current = m_outlineView->currentRow();
    // A result that is both current and selected is the user's choice and stays. A current row
    // that is not selected does not count, as nothing would be highlighted.
    if (sectionOfRow(current) == Section::SearchResults && m_outlineView->selectedRowIndexes().contains(current))
        return;
    // The header leads the section.
    m_outlineView->selectRowIndexes({1}, true);
}

// Shows the fits as far as they are known, then asks for songs where only those can tell. When
// they arrive, songsArrived calls this again, so the fits fill in step by step.
void MainViewController::updateSearchResultFits()
{
    m_rows->showSearchResultFits(*m_outlineView, searchSectionRowCount());
    m_songs->lookUpWhereOnlySongsTell(m_content->selectedUnsortedDescriptions(), searchResults());
}

void MainViewController::pairWithAlbum()
{
    // Taken before the pairing, which may change the tracks and the selection that the album is
    // worked out from.
    const std::shared_ptr<Album> album = m_content->albumToPairWith();
    if (!album)
        return;
    m_windowEdits->pairSelectionWithAlbum();
    // The row is looked up only now, as earlier row numbers may no longer hold. A negative row
    // means that the outline does not show the album, and the selection is left as it is.
    if (const int row = m_outlineView->rowForItem(album); row >= 0)
        m_outlineView->selectRowIndexes({row}, false);
}

// The watched tracks and the row factory are brought up to date before the outline reloads,
// because the reload can ask for rows that depend on both. Swapped round, rows could be built from
// the old state.
void MainViewController::reloadData()
{
    QList<quint64> watched;
    // The list is built anew each time, so a track that has left the window drops out of it.
    for (const auto &track : m_trackEdits->tracksInWindow())
        watched.append(track->persistentId());
    m_library->state().setWatchedTracks(watched);
    m_rows->reset();
    m_outlineView->reloadData();
    Q_EMIT validationChanged();
}

int MainViewController::searchSectionRowCount() const { return m_content->searchSectionRowCount(); }

QList<OutlineItem> MainViewController::outlineItems() const { return m_content->rootItems(); }
std::optional<MainViewController::Section> MainViewController::sectionOfRow(int row) const { return m_content->sectionOfRow(row); }
QList<OutlineItem> MainViewController::selectedItems() const { return m_content->selectedItems(); }
QList<LibraryTrackDescription> MainViewController::selectedUnsortedDescriptions() const { return m_content->selectedUnsortedDescriptions(); }
QStringList MainViewController::searchTermsForSelection() const { return m_content->searchTermsForSelection(); }
std::shared_ptr<Track> MainViewController::parentTrack(const OutlineItem &item) const { return m_content->parentTrack(item); }
int MainViewController::numberOfChildrenOfItem(OutlineView *, const OutlineItem &item) { return m_content->numberOfChildren(item); }
OutlineItem MainViewController::child(OutlineView *, int index, const OutlineItem &item) { return m_content->child(index, item); }
// A null item is never expandable, even if the content counts children for it; activateRow relies
// on this.
bool MainViewController::isItemExpandable(OutlineView *, const OutlineItem &item) { return !item.isNull() && m_content->numberOfChildren(item) > 0; }
bool MainViewController::isGroupItem(OutlineView *, const OutlineItem &item) { return OutlineContent::isGroupItem(item); }
bool MainViewController::shouldSelectItem(OutlineView *, const OutlineItem &item) { return OutlineContent::isSelectable(item); }

QList<OutlineItem> MainViewController::childrenOfItem(OutlineView *, const OutlineItem &item)
{
    // Built once, not once per index.
    return m_content->children(item);
}

bool MainViewController::writeItemsToPasteboard(OutlineView *outlineView, const QList<OutlineItem> &items, QMimeData *pasteboard)
{
    return m_dragging->writeItems(*outlineView, items, pasteboard);
}

// Files are judged by FileAdding alone, whatever item or index is proposed, and refused when the
// library holds no files. Copy and Link are offered but not Move, since the source of a move may
// delete its originals. Other drags are left to the dragging's rules.
Qt::DropActions MainViewController::validateDrop(OutlineView *outlineView, const QMimeData *info, const OutlineItem &proposedItem, int proposedChildIndex)
{
    // Files from a file manager join the unsorted tracks wherever they are dropped.
    if (!FileDropData::paths(info).isEmpty())
        return m_fileAdding->canAdd() ? Qt::DropActions(Qt::CopyAction | Qt::LinkAction) : Qt::DropActions(Qt::IgnoreAction);
    return m_dragging->validateDrop(*outlineView, proposedItem, proposedChildIndex);
}

// Sorts files from rows by the same test as validateDrop. The two must agree, or a drop would be
// judged as one kind and carried out as the other. The child index is ignored: only the item
// dropped on counts.
bool MainViewController::acceptDrop(OutlineView *outlineView, const QMimeData *info, const OutlineItem &item, int)
{
    if (const QStringList paths = FileDropData::paths(info); !paths.isEmpty()) {
        m_fileAdding->addPaths(paths);
        return m_fileAdding->canAdd();
    }
    return m_windowEdits->acceptDrop(*outlineView, info, item);
}

OutlineView *MainViewController::outlineView() const
{
    return m_outlineView;
}

bool MainViewController::hasAlbumWithId(quint64 id) const
{
    return m_workspace->albums().containsAlbumWithId(id);
}

// A search result is chosen, and any other row with children is opened or closed. A row without
// children, or one with a null item, does nothing.
void MainViewController::activateRow(int row)
{
    const OutlineItem item = m_outlineView->itemAtRow(row);
    if (item.is<SearchResult>()) {
        selectSearchResultAtRow(row);
        return;
    }
    if (!isItemExpandable(m_outlineView, item))
        return;
    if (m_outlineView->isItemExpanded(item))
        m_outlineView->collapseItem(item);
    else
        m_outlineView->expandItem(item);
}

bool MainViewController::isMatching() const
{
    return m_matchJob->isRunning();
}

bool MainViewController::isPairing() const
{
    return m_pairingJob->isBusy();
}

void MainViewController::matchUnsortedTracks()
{
    // A value of the settings, taken now: the match's worker never reads the preferences.
    m_windowEdits->matchUnsortedTracks(StoreSettings::of(m_preferences));
    // Of the match job only finished and cancelled are connected to validationChanged, so its
    // start has to be announced here.
    Q_EMIT validationChanged();
}

bool MainViewController::validateUserInterfaceItem(Action action) const
{
    // This condition belongs to the match job and is not among the values ActionRules reads, so it
    // is checked beforehand.
    if (action == Action::MatchUnsortedTracks && !m_matchJob->canMatch())
        return false;
    // A match's sheet holds the window as a save's does; a pairing holds it until its result is in.
    return ActionRules::allows(action,
                               ActionRules::read(*m_content, m_library->state(), isSaving() || isMatching() || isPairing(), *undoStack()));
}

QString MainViewController::addSelectionDisabledReason() const
{
    return ActionRules::addSelectionDisabledReason(ActionRules::read(*m_content, m_library->state(), isSaving(), *undoStack()));
}

void MainViewController::renameFiles()
{
    m_fileRenaming->renameSelection();
}

QString MainViewController::renameFilesDisabledReason() const
{
    return ActionRules::renameFilesDisabledReason(ActionRules::read(*m_content, m_library->state(), isSaving(), *undoStack()));
}

void MainViewController::refreshLibraryState()
{
    m_library->state().refreshSelection();
}

// Works back from the widget that sent the request to the row holding it, and from there to the
// row's error.
void MainViewController::showErrorDetails(QObject *sender)
{
    showErrorDetails(m_content->errorOfRowHolding(sender));
}

ErrorPtr MainViewController::willPresentError(const ErrorPtr &error) { return ErrorPresenter::willPresentError(error); }
void MainViewController::presentError(const ErrorPtr &error, const RecoveryHandler &handler) { m_errors->presentError(error, handler); }

// The error presenter calls this with the option the user picked. Option 0 returns true without
// retrying anything. For another option the search is asked first, and if it does not take the
// error on, the albums are gone through for the one that failed.
bool MainViewController::attemptRecoveryFromError(const ErrorPtr &error, int optionIndex)
{
    if (optionIndex == 0 || m_search->retryAfter(error))
        return true;
    AlbumCollection &albums = m_workspace->albums();
    // Compared through ErrorPresenter::presents, as the error shown need not be the same object as
    // the one the album collection keeps.
    const auto failed = std::find_if(albums.begin(), albums.end(), [&](const auto &album) {
        return ErrorPresenter::presents(error, albums.errorForAlbum(album));
    });
    // No album has this error now, for instance because it has left the collection, so there is
    // nothing to load again.
    if (failed == albums.end())
        return false;
    // This only begins the loading. The true below means that a retry is under way, not that it
    // worked.
    albums.beginLoadingTracksForAlbum(*failed);
    return true;
}

// Goes to the error presenter, which in turn calls the overload without a handler, given to it in
// the constructor. That overload must therefore not call this one, or the two would go round in
// circles.
void MainViewController::attemptRecoveryFromError(const ErrorPtr &error, int optionIndex, const RecoveryHandler &handler)
{
    m_errors->attemptRecovery(error, optionIndex, handler);
}

// The row is worked out from the widget at the moment of the request, so it holds even if reloads
// have moved the result. A sender that is no widget is ignored.
void MainViewController::selectSearchResult(QObject *sender)
{
    auto *view = qobject_cast<QWidget *>(sender);
    if (!view)
        return;
    selectSearchResultAtRow(m_outlineView->rowForView(view));
}

// Activated rows and the rows' own controls both end up here. The row must hold a search result
// and lie in the search section, so a row number that does not fit does nothing. For an album
// already in the window no looked-up songs are taken, and null is passed instead.
void MainViewController::selectSearchResultAtRow(int row)
{
    if (const auto result = m_outlineView->itemAtRow(row).as<SearchResult>(); result && sectionOfRow(row) == Section::SearchResults) {
        // The songs looked up for the fit save the album its lookup.
        const std::shared_ptr<Album> lookedUp = hasAlbumWithId(result->id()) ? nullptr : m_songs->take(result->id());
        // The lambda refers to local variables, so it depends on change running it before
        // returning. The setting for keeping the results is read at the moment of choosing.
        m_workspace->change([&] { m_search->choose(result, m_workspace->albums(), m_preferences.keepSearchResults(), lookedUp); });
    }
}

