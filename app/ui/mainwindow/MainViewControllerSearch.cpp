// Searching the store and choosing a result.
#include "MainViewController.h"

#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/SearchResult.h"
#include "pairing/SearchResultFit.h"
#include "preferences/Preferences.h"
#include "rows/AlbumTableCellView.h"
#include "store/iTunesAPI.h"

#include "platform/OutlineView.h"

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
    if (m_searchTask)
        m_searchTask->cancel();
    m_searchTask.reset();
    m_searchResults.clear();
    // A new search starts afresh: an earlier failure must not hide "No Results".
    m_searchError.reset();
    m_showsSearch = false;
    m_scrolledSinceSearch = false;
    reloadData();

    if (const std::optional<QUrl> url = iTunesAPI::searchURLForTerm(term)) {
        m_showsSearch = true;
        m_searchTerm = term;
        auto taskReference = std::make_shared<const UrlSession::DataTask *>(nullptr);
        // The answer is held to the number of results that the address asked for.
        const qint64 limit = Preferences::sharedPreferences()->numberOfSearchResults();
        m_searchTask = m_urlSession->dataTask(*url, [this, taskReference, limit](const std::optional<QByteArray> &body, const ErrorPtr &error) {
            // A cancelled or superseded search answers late; only the running one counts.
            if (!m_searchTask || m_searchTask.get() != *taskReference)
                return;
            m_searchTask.reset();
            const iTunesAPI::ParseResult result = iTunesAPI::searchAnswer(body, error, limit);
            if (result.error) {
                m_searchError = result.error;
            } else {
                m_searchTerm.reset();
                m_searchResults.clear();
                for (const auto &album : result.albums)
                    m_searchResults.append(std::make_shared<SearchResult>(*album));
            }
            m_showsSearch = true;
            reloadData();
            // The search section leads the outline: its answer may have come in above the rows on screen.
            if (!m_scrolledSinceSearch)
                m_outlineView->scrollToTop();
        });
        *taskReference = m_searchTask.get();
        m_searchTask->resume();
    } else {
        m_showsSearch = false;
    }
    reloadData();
}

void MainViewController::cancelSearch()
{
    if (m_searchTask)
        m_searchTask->cancel();
    // Its completion is ignored once it is no longer the running search.
    m_searchTask.reset();
    m_searchResults.clear();
    m_showsSearch = false;
    reloadData();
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
        m_searchResults.clear();
        m_showsSearch = false;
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
