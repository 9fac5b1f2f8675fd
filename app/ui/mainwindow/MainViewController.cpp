#include "MainViewController.h"

#include "ActionRules.h"
#include "OutlineContent.h"
#include "OutlineDragData.h"
#include "OutlineDragging.h"
#include "OutlineRowFactory.h"
#include "SheetAlert.h"
#include "TrackEdits.h"
#include "WindowEdits.h"
#include "catalogue/AlbumCollection.h"
#include "saving/SaveJournal.h"
#include "catalogue/SearchResult.h"
#include "library/LibraryState.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"
#include "platform/OutlineView.h"
#include "preferences/Preferences.h"
#include "store/CertificateTrust.h"
#include "store/StoreSettings.h"
#include "store/iTunesStoreClient.h"

#include <QScrollBar>
#include <QVBoxLayout>

MainViewController::MainViewController(QWidget *parent)
    : MainViewController(UrlSession::Configuration(), parent)
{
}

MainViewController::MainViewController(const UrlSession::Configuration &configuration, QWidget *parent)
    : MainViewController(std::make_shared<iTunesStoreClient>(std::make_unique<UrlSession>(configuration),
                                                             [] { return StoreSettings::of(*Preferences::sharedPreferences()); }),
                         parent)
{
    // The store's certificate holds for the window's first request and follows the setting.
    iTunesAPI::followTrustedCertificates(*Preferences::sharedPreferences(), this);
}

MainViewController::MainViewController(std::shared_ptr<StoreClient> store, QWidget *parent)
    : QWidget(parent)
    , m_search(new StoreSearch(store, this))
    , m_albumCollection(new AlbumCollection(store, this))
    , m_content(std::make_unique<OutlineContent>(*this))
    , m_rows(std::make_unique<OutlineRowFactory>(*this))
    , m_dragging(std::make_unique<OutlineDragging>(*m_content, *m_albumCollection))
    , m_trackEdits(std::make_unique<TrackEdits>(m_unsortedTracks, *m_albumCollection, *m_content))
    , m_errors(new ErrorPresenter([this](const QString &message, const QString &informativeText) { return SheetAlert::make(this, message, informativeText); },
                                  [this](const ErrorPtr &error, int optionIndex) { return attemptRecoveryFromError(error, optionIndex); }, this))
    , m_saveJob(new SaveJob(this))
    , m_saveResults(new SaveResults(this))
    , m_undoHistory(new UndoHistory(*this, *m_saveJob, SaveJournal::folder()))
    , m_saveWriter(new SaveWriter(*this, *m_saveJob, *m_saveResults, *m_undoHistory))
    , m_saveReview(new SaveReview(*this, *m_saveWriter))
    , m_windowEdits(std::make_unique<WindowEdits>(WindowEdits::Window{*this, *m_trackEdits, *m_content, *m_dragging, *m_undoHistory,
                                                                      m_savedPairings, [this] { reloadData(); },
                                                                      [this](const QString &text) { Q_EMIT statusMessage(text); }}))
{
    auto *outline = new OutlineView(this);
    outline->setHeaderHidden(true);
    outline->setFrameShape(QFrame::NoFrame);
    m_outlineView = outline;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(outline);
    connect(m_saveJob, &SaveJob::started, m_saveResults, &SaveResults::clearReport);
    connect(m_saveJob, &SaveJob::sheetClosed, this, &MainViewController::reloadData);
    // The report comes first: the save has ended once it is on screen.
    connect(m_saveJob, &SaveJob::finished, m_saveResults, &SaveResults::present);
    connect(m_saveJob, &SaveJob::finished, this, &MainViewController::saveFinished);
    connect(m_saveResults, &SaveResults::statusMessage, this, &MainViewController::statusMessage);
    connect(m_saveResults, &SaveResults::coversSaved, this, &MainViewController::coversSaved);
    viewDidLoad();
}

MainViewController::~MainViewController()
{
    // Unsetting reloads the outline, and a selection it drops would be
    // announced to a window whose destructor has already run.
    blockSignals(true);
    // The outline asks its data source while it goes away.
    if (m_outlineView) {
        m_outlineView->setDataSource(nullptr);
        m_outlineView->setDelegate(nullptr);
    }
}

void MainViewController::viewDidLoad()
{
    m_outlineView->setDataSource(this);
    m_outlineView->setDelegate(this);
    //: Shown in the empty main window: how to begin
    m_outlineView->setPlaceholderText(tr("Select tracks in the media library and choose Add Selection, then search the store for their album."));
    // Connections end with this object, so no notice reaches a destroyed controller.
    connect(m_albumCollection, &AlbumCollection::albumStartedLoading, this, &MainViewController::reloadData);
    connect(m_albumCollection, &AlbumCollection::albumFinishedLoading, this, &MainViewController::reloadData);
    connect(m_search, &StoreSearch::changed, this, &MainViewController::reloadData);
    connect(m_search, &StoreSearch::answerShouldComeIntoView, m_outlineView, &OutlineView::scrollToTop);
    Preferences *preferences = Preferences::sharedPreferences();
    connect(preferences, &Preferences::useCensoredNamesChanged, this, &MainViewController::reloadData);
    connect(preferences, &Preferences::caseSensitiveChanged, this, &MainViewController::reloadData);
    m_outlineView->setDraggingSourceOperationMask(Qt::MoveAction, true);
    m_outlineView->registerForDraggedTypes({OutlineDragData::PasteboardType});
    connect(m_outlineView, &OutlineView::selectionDidChange, this, &MainViewController::validationChanged);
    connect(m_outlineView, &OutlineView::selectionDidChange, this, [this] { m_rows->showSearchResultFits(*m_outlineView, searchSectionRowCount()); });
    connect(m_outlineView, &OutlineView::rowActivated, this, &MainViewController::activateRow);
    // Only the user's scrolling triggers actions; reloads and scrollTo() set the value.
    connect(m_outlineView->verticalScrollBar(), &QAbstractSlider::actionTriggered, m_search, &StoreSearch::userScrolled);
    connect(undoStack(), &QUndoStack::indexChanged, this, &MainViewController::validationChanged);
    connect(this, &MainViewController::saveFinished, this, &MainViewController::validationChanged);
    library();
    m_undoHistory->offerLastSave();
}

MediaLibrary &MainViewController::library() const
{
    std::shared_ptr<MediaLibrary> current = MediaLibrary::sharedApplication();
    if (current == m_library)
        return *m_library;
    auto *self = const_cast<MainViewController *>(this);
    if (m_library)
        disconnect(&m_library->state(), nullptr, self, nullptr);
    m_library = std::move(current);
    LibraryState *state = &m_library->state();
    // The rows read the state; new values only need the rows drawn again.
    connect(state, &LibraryState::valuesChanged, self, &MainViewController::reloadData);
    connect(state, &LibraryState::runningChanged, self, &MainViewController::validationChanged);
    connect(state, &LibraryState::hasSelectionChanged, self, &MainViewController::validationChanged);
    return *m_library;
}

void MainViewController::reloadData()
{
    QList<quint64> watched;
    for (const auto &track : m_trackEdits->tracksInWindow())
        watched.append(track->persistentId());
    library().state().setWatchedTracks(watched);
    m_rows->reset();
    if (m_outlineView)
        m_outlineView->reloadData();
    Q_EMIT validationChanged();
}

int MainViewController::searchSectionRowCount() const { return m_content->searchSectionRowCount(); }

QList<OutlineItem> MainViewController::outlineItems() const { return m_content->rootItems(); }
std::optional<MainViewController::Section> MainViewController::sectionOfRow(int row) const { return m_content->sectionOfRow(row); }
QList<OutlineItem> MainViewController::selectedItems() const { return m_content->selectedItems(); }
QList<LibraryTrackDescription> MainViewController::selectedUnsortedDescriptions() const { return m_content->selectedUnsortedDescriptions(); }
QString MainViewController::searchTermForSelection() const { return m_content->searchTermForSelection(); }
std::shared_ptr<Track> MainViewController::parentTrack(const OutlineItem &item) const { return m_content->parentTrack(item); }
int MainViewController::numberOfChildrenOfItem(OutlineView *, const OutlineItem &item) { return m_content->numberOfChildren(item); }
OutlineItem MainViewController::child(OutlineView *, int index, const OutlineItem &item) { return m_content->child(index, item); }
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

Qt::DropActions MainViewController::validateDrop(OutlineView *outlineView, const QMimeData *, const OutlineItem &proposedItem, int proposedChildIndex)
{
    return m_dragging->validateDrop(*outlineView, proposedItem, proposedChildIndex);
}

OutlineView *MainViewController::outlineView() const
{
    return m_outlineView;
}

bool MainViewController::hasAlbumWithId(quint64 id) const
{
    return m_albumCollection->containsAlbumWithId(id);
}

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

bool MainViewController::validateUserInterfaceItem(Action action) const
{
    return ActionRules::allows(action, ActionRules::read(*m_content, library().state(), isSaving(), *undoStack()));
}

QString MainViewController::addSelectionDisabledReason() const
{
    return ActionRules::addSelectionDisabledReason(ActionRules::read(*m_content, library().state(), isSaving(), *undoStack()));
}

void MainViewController::refreshLibraryState()
{
    library().state().refreshSelection();
}

void MainViewController::showErrorDetails(QObject *sender)
{
    showErrorDetails(m_content->errorOfRowHolding(sender));
}

ErrorPtr MainViewController::willPresentError(const ErrorPtr &error) { return ErrorPresenter::willPresentError(error); }
void MainViewController::presentError(const ErrorPtr &error, const RecoveryHandler &handler) { m_errors->presentError(error, handler); }

bool MainViewController::attemptRecoveryFromError(const ErrorPtr &error, int optionIndex)
{
    if (optionIndex == 0 || m_search->retryAfter(error))
        return true;
    const auto failed = std::find_if(m_albumCollection->begin(), m_albumCollection->end(), [&](const auto &album) {
        return ErrorPresenter::presents(error, m_albumCollection->errorForAlbum(album));
    });
    if (failed == m_albumCollection->end())
        return false;
    m_albumCollection->beginLoadingTracksForAlbum(*failed);
    return true;
}

void MainViewController::attemptRecoveryFromError(const ErrorPtr &error, int optionIndex, const RecoveryHandler &handler)
{
    m_errors->attemptRecovery(error, optionIndex, handler);
}

void MainViewController::selectSearchResult(QObject *sender)
{
    auto *view = qobject_cast<QWidget *>(sender);
    if (!view)
        return;
    selectSearchResultAtRow(m_outlineView->rowForView(view));
}

void MainViewController::selectSearchResultAtRow(int row)
{
    if (const auto result = m_outlineView->itemAtRow(row).as<SearchResult>(); result && sectionOfRow(row) == Section::SearchResults) {
        m_search->choose(result, *m_albumCollection, Preferences::sharedPreferences()->keepSearchResults());
        reloadData();
    }
}

