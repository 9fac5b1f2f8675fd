/*
 * Runs one store search at a time and turns its answer into the state the window shows. Both ways
 * of starting go through begin(), which drops the running search before asking the store; finish()
 * then keeps the albums or the error, or moves on to the next queued term. m_task marks the
 * running search, so resetting it is what makes a late answer fall away.
 */
#include "StoreSearch.h"

#include "ErrorPresenter.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/SearchResult.h"

#include <QPointer>

StoreSearch::StoreSearch(std::shared_ptr<StoreClient> store, QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
{
}

StoreSearch::~StoreSearch() = default;

void StoreSearch::beginSearchForTerm(const QString &term)
{
    m_nextTerms.clear();
    begin(term);
}

void StoreSearch::beginSearchForTerms(const QStringList &terms)
{
    if (terms.isEmpty())
        return;
    m_nextTerms = terms.mid(1);
    begin(terms.first());
}

void StoreSearch::begin(const QString &term)
{
    if (m_task)
        m_task->cancel();
    m_task.reset();
    m_results.clear();
    // A new search starts afresh: an earlier failure must not hide "No Results".
    m_error.reset();
    m_showsSearch = false;
    m_scrolledSinceSearch = false;
    Q_EMIT changed();

    // The callback must know its own task, which exists only once search() has returned, so both
    // share a slot that is filled afterwards. An answer delivered inside search() would be
    // ignored, as m_task is still empty then.
    auto taskReference = std::make_shared<const StoreClient::Task *>(nullptr);
    // The store may outlive the search: a late answer then finds no one.
    m_task = m_store->search(term, [self = QPointer(this), taskReference](const StoreAnswer &answer) {
        // A cancelled or superseded search answers late; only the running one counts.
        if (self && self->m_task && self->m_task.get() == *taskReference)
            self->finish(answer);
    });
    *taskReference = m_task.get();
    if (m_task) {
        m_showsSearch = true;
        m_term = term;
    }
    Q_EMIT changed();
}

void StoreSearch::cancel()
{
    m_nextTerms.clear();
    if (m_task)
        m_task->cancel();
    // Its completion is ignored once it is no longer the running search.
    m_task.reset();
    m_results.clear();
    m_showsSearch = false;
    Q_EMIT changed();
}

void StoreSearch::finish(const StoreAnswer &answer)
{
    m_task.reset();
    // With terms A, B and C, an empty answer for A takes B and leaves C queued. An error does not
    // move on to the next term.
    if (!answer.error && answer.albums.isEmpty() && !m_nextTerms.isEmpty()) {
        const QString next = m_nextTerms.takeFirst();
        Q_EMIT searchedInstead(next);
        begin(next);
        return;
    }
    // A failure keeps m_term for retryAfter(); a good answer clears it, so there is nothing to
    // retry.
    if (answer.error) {
        m_error = answer.error;
    } else {
        m_term.reset();
        m_results.clear();
        for (const auto &album : answer.albums)
            m_results.append(std::make_shared<SearchResult>(*album));
    }
    m_showsSearch = true;
    Q_EMIT changed();
    if (!m_scrolledSinceSearch)
        Q_EMIT answerShouldComeIntoView();
}

bool StoreSearch::retryAfter(const ErrorPtr &error)
{
    if (!m_term || !ErrorPresenter::presents(error, m_error))
        return false;
    beginSearchForTerm(*m_term);
    return true;
}

void StoreSearch::choose(const std::shared_ptr<SearchResult> &result, AlbumCollection &albums, bool keepResults,
                         const std::shared_ptr<Album> &lookedUp)
{
    // Done before the duplicate check, so choosing an album that is already there still closes the
    // results. No changed() is emitted here.
    if (!keepResults) {
        m_results.clear();
        m_showsSearch = false;
    }
    if (albums.containsAlbumWithId(result->id()))
        return;
    if (lookedUp)
        albums.addAlbum(lookedUp, false);
    else
        albums.addAlbum(std::make_shared<Album>(*result), true);
}
