#include "MainViewController.h"

#include "catalogue/SaveJournal.h"

#include <QUndoStack>

#include "platform/UrlSession.h"
#include "store/CertificateTrust.h"
#include "store/StoreSettings.h"
#include "store/iTunesStoreClient.h"

#include "OutlineDragData.h"
#include "OutlineViewConstants.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/SearchResult.h"
#include "catalogue/Track.h"
#include "library/LibraryState.h"
#include "library/iTunesApplication.h"
#include "library/iTunesTrack.h"
#include "pairing/SearchResultFit.h"
#include "preferences/Preferences.h"
#include "rows/AlbumTableCellView.h"
#include "rows/TrackTableCellView.h"

#include "loomwright/AdvancedTableCellView.h"
#include "loomwright/CenteredTableCellView.h"
#include "platform/OutlineView.h"
#include "platform/SystemColors.h"
#include "platform/TextField.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

using namespace OutlineViewConstants;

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
    , m_undoStack(new QUndoStack(this))
    , m_journalFolder(SaveJournal::folder())
{
    auto *outline = new OutlineView(this);
    outline->setHeaderHidden(true);
    outline->setFrameShape(QFrame::NoFrame);
    m_outlineView = outline;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(outline);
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

OutlineView *MainViewController::outlineView() const
{
    return m_outlineView;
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
    connect(m_outlineView, &OutlineView::selectionDidChange, this, &MainViewController::showSearchResultFits);
    connect(m_outlineView, &OutlineView::rowActivated, this, &MainViewController::activateRow);
    // Only the user's scrolling triggers actions; reloads and scrollTo() set the value.
    connect(m_outlineView->verticalScrollBar(), &QAbstractSlider::actionTriggered, m_search, &StoreSearch::userScrolled);
    connect(m_undoStack, &QUndoStack::indexChanged, this, &MainViewController::validationChanged);
    connect(this, &MainViewController::saveFinished, this, &MainViewController::validationChanged);
    library();
    offerLastSave();
}

iTunesApplication &MainViewController::library() const
{
    std::shared_ptr<iTunesApplication> current = iTunesApplication::sharedApplication();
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

QMessageBox *MainViewController::makeSheetAlert(const QString &message, const QString &informativeText)
{
    // The message is the alert's text, not its window title.
    auto *alert = new QMessageBox(QMessageBox::Warning, QString(), message, QMessageBox::NoButton, window());
    alert->setInformativeText(informativeText);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    return alert;
}

void MainViewController::reloadData()
{
    QList<quint64> watched;
    for (const auto &track : tracksInWindow())
        watched.append(track->persistentId());
    library().state().setWatchedTracks(watched);
    m_sameArtistAlbums.clear();
    if (m_outlineView)
        m_outlineView->reloadData();
    Q_EMIT validationChanged();
}

QString MainViewController::sectionRawValue(Section section)
{
    switch (section) {
    case Section::SearchResults:
        return QStringLiteral("SearchResults");
    case Section::Albums:
        return QStringLiteral("Albums");
    case Section::UnsortedTracks:
        break;
    }
    return QStringLiteral("UnsortedTracks");
}

std::optional<MainViewController::Section> MainViewController::sectionFromRawValue(const QString &rawValue)
{
    for (Section section : {Section::SearchResults, Section::Albums, Section::UnsortedTracks}) {
        if (rawValue == sectionRawValue(section))
            return section;
    }
    return std::nullopt;
}

const std::shared_ptr<const QString> &MainViewController::sectionHeaderItem(Section section)
{
    static const std::shared_ptr<const QString> headers[] = {
        std::make_shared<const QString>(sectionRawValue(Section::SearchResults)),
        std::make_shared<const QString>(sectionRawValue(Section::Albums)),
        std::make_shared<const QString>(sectionRawValue(Section::UnsortedTracks)),
    };
    return headers[int(section)];
}

QString MainViewController::localizedSectionTitle(Section section)
{
    switch (section) {
    case Section::SearchResults:
        //: Header name for the seach results section
        return tr("Search Results");
    case Section::Albums:
        //: Header name for the albums section
        return tr("Albums");
    case Section::UnsortedTracks:
        break;
    }
    //: Header name for the unsorted tracks section
    return tr("Unsorted Tracks");
}

QList<OutlineItem> MainViewController::outlineItems() const
{
    QList<OutlineItem> items;
    if (showsSearch()) {
        items.append(sectionHeaderItem(Section::SearchResults));
        if (!searchResults().isEmpty()) {
            for (const auto &result : searchResults())
                items.append(result);
        } else if (searching()) {
            items.append(Items::loadingItem());
        } else if (searchError()) {
            items.append(searchError());
        } else {
            items.append(Items::noResultsItem());
        }
        if (!m_albumCollection->isEmpty())
            items.append(sectionHeaderItem(Section::Albums));
    }
    for (const auto &album : *m_albumCollection)
        items.append(album);
    if (!m_unsortedTracks.isEmpty()) {
        items.append(sectionHeaderItem(Section::UnsortedTracks));
        for (const auto &track : m_unsortedTracks)
            items.append(track);
    }
    return items;
}

int MainViewController::searchSectionRowCount() const
{
    if (!showsSearch())
        return 0;
    return 1 + int(std::max<qsizetype>(searchResults().size(), 1));
}

int MainViewController::unsortedSectionRowCount() const
{
    return m_unsortedTracks.isEmpty() ? 0 : 1 + int(m_unsortedTracks.size());
}

std::optional<MainViewController::Section> MainViewController::sectionOfRow(int row) const
{
    if (row < 0)
        return std::nullopt;
    const int searchRows = searchSectionRowCount();
    if (row < searchRows)
        return Section::SearchResults;
    row -= searchRows;
    const int unsortedRows = unsortedSectionRowCount();
    const int albumRows = m_outlineView->numberOfRows() - searchRows - unsortedRows;
    if (row < albumRows)
        return Section::Albums;
    row -= albumRows;
    if (row < unsortedRows)
        return Section::UnsortedTracks;
    return std::nullopt;
}

QList<OutlineItem> MainViewController::selectedItems() const
{
    QList<std::shared_ptr<SearchResult>> results;
    QList<std::shared_ptr<Album>> albums;
    QSet<std::shared_ptr<Track>> tracks;
    QSet<std::shared_ptr<iTunesTrack>> libraryTracks;
    QList<std::shared_ptr<Track>> trackOrder;
    QList<std::shared_ptr<iTunesTrack>> libraryOrder;
    for (int row : m_outlineView->selectedRowIndexes()) {
        const OutlineItem item = m_outlineView->itemAtRow(row);
        if (auto result = item.as<SearchResult>()) {
            if (!results.contains(result))
                results.append(result);
        } else if (auto album = item.as<Album>()) {
            if (!albums.contains(album))
                albums.append(album);
        } else if (auto track = item.as<Track>()) {
            if (!tracks.contains(track))
                trackOrder.append(track);
            tracks.insert(track);
        } else if (auto libraryTrack = item.as<iTunesTrack>()) {
            if (!libraryTracks.contains(libraryTrack))
                libraryOrder.append(libraryTrack);
            libraryTracks.insert(libraryTrack);
        }
    }
    auto dropAssociated = [&libraryTracks](const Track &track) {
        for (const auto &associated : track.associatedTracks())
            libraryTracks.remove(associated);
    };
    for (const auto &album : albums) {
        for (const auto &track : album->tracks()) {
            dropAssociated(*track);
            tracks.remove(track);
        }
    }
    for (const auto &track : std::as_const(tracks))
        dropAssociated(*track);

    QList<OutlineItem> items;
    for (const auto &result : results)
        items.append(result);
    for (const auto &album : albums)
        items.append(album);
    for (const auto &track : trackOrder) {
        if (tracks.contains(track))
            items.append(track);
    }
    for (const auto &libraryTrack : libraryOrder) {
        if (libraryTracks.contains(libraryTrack))
            items.append(libraryTrack);
    }
    return items;
}

std::shared_ptr<Track> MainViewController::parentTrack(const OutlineItem &item) const
{
    return m_outlineView->parentForItem(item).as<Track>();
}

int MainViewController::numberOfChildrenOfItem(OutlineView *, const OutlineItem &item)
{
    if (item.isNull())
        return int(outlineItems().size());
    if (auto album = item.as<Album>())
        return int(album->tracks().size());
    if (auto track = item.as<Track>())
        return int(track->associatedTracks().size());
    return 0;
}

OutlineItem MainViewController::child(OutlineView *, int index, const OutlineItem &item)
{
    if (item.isNull())
        return outlineItems().value(index);
    if (auto album = item.as<Album>())
        return album->tracks().value(index);
    if (auto track = item.as<Track>())
        return track->associatedTracks().value(index);
    return {};
}

QList<OutlineItem> MainViewController::childrenOfItem(OutlineView *outlineView, const OutlineItem &item)
{
    if (item.isNull())
        return outlineItems();
    return OutlineDataSource::childrenOfItem(outlineView, item);
}

bool MainViewController::isItemExpandable(OutlineView *outlineView, const OutlineItem &item)
{
    return !item.isNull() && numberOfChildrenOfItem(outlineView, item) > 0;
}

bool MainViewController::isGroupItem(OutlineView *, const OutlineItem &item)
{
    const auto text = item.as<const QString>();
    return text && sectionFromRawValue(*text).has_value();
}

bool MainViewController::shouldSelectItem(OutlineView *outlineView, const OutlineItem &item)
{
    if (isGroupItem(outlineView, item) || item == OutlineItem(Items::loadingItem()) || item == OutlineItem(Items::noResultsItem()))
        return false;
    return !item.is<const Error>();
}

double MainViewController::heightOfRowByItem(OutlineView *outlineView, const OutlineItem &item)
{
    if (item.is<Album>() || item.is<SearchResult>())
        return 39;
    if (auto track = item.as<Track>()) {
        const std::shared_ptr<Album> album = track->album();
        if (!album)
            return 24;
        auto sameArtist = m_sameArtistAlbums.find(album.get());
        if (sameArtist == m_sameArtistAlbums.end())
            sameArtist = m_sameArtistAlbums.insert(album.get(), album->hasSameArtistNameAsTracks());
        return *sameArtist ? 24 : 31;
    }
    if (item == OutlineItem(Items::loadingItem()))
        return 39;
    if (item == OutlineItem(Items::noResultsItem()) || item.is<const Error>())
        return 32;
    if (isGroupItem(outlineView, item))
        return 24;
    return 17;
}

namespace {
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
    font.setBold(bold);
    view->primaryTextField()->setFont(font);
    view->primaryTextField()->setTextColor(colour);
    view->primaryTextField()->setText(text);
    return view;
}
}

QWidget *MainViewController::viewForTableColumn(OutlineView *outlineView, const QString &, const OutlineItem &item)
{
    if (const auto text = item.as<const QString>()) {
        if (const std::optional<Section> section = sectionFromRawValue(*text); section && isGroupItem(outlineView, item))
            return simpleRow(outlineView, localizedSectionTitle(*section), true, SystemColors::disabledControlText(palette()));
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
        disconnect(button, &QAbstractButton::clicked, this, nullptr);
        connect(button, &QAbstractButton::clicked, this, [this, button] { showErrorDetails(button); });
        view->setupForError(error, searchErrorRowText(*error));
        return view;
    }
    if (const auto result = item.as<SearchResult>()) {
        auto *view = reusableView<AlbumTableCellView>(outlineView, ViewIdentifiers::Album);
        QPushButton *button = view->button();
        disconnect(button, &QAbstractButton::clicked, this, nullptr);
        connect(button, &QAbstractButton::clicked, this, [this, button] { selectSearchResult(button); });
        view->setupForSearchResult(result, !hasAlbumWithId(result->id()));
        view->showFit(*result, SearchResultFit::of(selectedUnsortedDescriptions(), *result));
        return view;
    }
    if (const auto album = item.as<Album>()) {
        auto *view = reusableView<AlbumTableCellView>(outlineView, ViewIdentifiers::Album);
        view->setupForAlbum(album, m_albumCollection->isAlbumLoading(album), m_albumCollection->errorForAlbum(album));
        QToolButton *button = view->errorButton();
        disconnect(button, &QAbstractButton::clicked, this, nullptr);
        connect(button, &QAbstractButton::clicked, this, [this, button] { showErrorDetails(button); });
        return view;
    }
    if (const auto track = item.as<Track>()) {
        auto *view = reusableView<TrackTableCellView>(outlineView, ViewIdentifiers::Track);
        view->setupForTrack(track);
        return view;
    }
    if (const auto libraryTrack = item.as<iTunesTrack>())
        return libraryTrackRow(outlineView, *libraryTrack);
    return nullptr;
}

QString MainViewController::searchErrorRowText(const Error &error)
{
    //: Error message informing the user that an error occured during searching.
    const QString message = tr("Failed to load results");
    const QString reason = error.localizedDescription();
    if (reason.isEmpty())
        return message;
    //: The search's error row: %1 is "Failed to load results", %2 the short reason, e.g. "The request timed out."
    return tr("%1: %2").arg(message, reason);
}

QWidget *MainViewController::libraryTrackRow(OutlineView *outlineView, const iTunesTrack &track)
{
    auto *view = reusableView<AdvancedTableCellView>(outlineView, ViewIdentifiers::LibraryTrack);
    view->setStyle(AdvancedTableCellView::Style::RightDetail);
    const std::optional<QVariantMap> known = track.knownValues();
    TextField *name = view->primaryTextField();
    if (known && known->contains(QStringLiteral("name"))) {
        name->setText(known->value(QStringLiteral("name")).toString());
        name->setTextColor(SystemColors::controlText(palette()));
    } else {
        //: Shown for a library track whose name cannot be read, e.g. because the media application was closed or the track deleted.
        name->setText(tr("Unknown Track"));
        name->setTextColor(SystemColors::disabledControlText(palette()));
    }
    view->secondaryTextField()->setText(libraryTrackDetails(libraryTrackDescription(track)));
    return view;
}

QString MainViewController::libraryTrackDetails(const LibraryTrackDescription &description)
{
    QStringList parts;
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

bool MainViewController::hasAlbumWithId(quint64 id) const
{
    return std::any_of(m_albumCollection->begin(), m_albumCollection->end(), [id](const auto &album) { return album->id() == id; });
}

void MainViewController::performSearch(QObject *sender)
{
    if (!sender)
        return;
    const QVariant text = sender->property("text");
    if (text.typeId() == QMetaType::QString)
        beginSearchForTerm(text.toString());
}

void MainViewController::beginSearchForTerm(const QString &term)
{
    m_search->beginSearchForTerm(term);
}

void MainViewController::cancelSearch()
{
    m_search->cancel();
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
    if (sectionOfRow(row) != Section::SearchResults)
        return;
    const std::shared_ptr<SearchResult> result = m_outlineView->itemAtRow(row).as<SearchResult>();
    if (!result)
        return;
    if (!Preferences::sharedPreferences()->keepSearchResults()) {
        m_search->setResults({});
        m_search->setShowsSearch(false);
    }
    if (!hasAlbumWithId(result->id()))
        m_albumCollection->addAlbum(std::make_shared<Album>(*result), true);
    reloadData();
}

void MainViewController::showSearchResultFits()
{
    const QList<LibraryTrackDescription> tracks = selectedUnsortedDescriptions();
    for (int row = 0; row < searchSectionRowCount(); ++row) {
        const std::shared_ptr<SearchResult> result = m_outlineView->itemAtRow(row).as<SearchResult>();
        if (auto *view = qobject_cast<AlbumTableCellView *>(m_outlineView->viewAtRow(row)); result && view)
            view->showFit(*result, SearchResultFit::of(tracks, *result));
    }
}
