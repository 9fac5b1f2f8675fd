/*
 * Sharpens how search results fit a set of tracks by fetching their albums in the background. An
 * id leaves m_running for m_albums or m_failed when its answer arrives, and songsArrived signals
 * that fits may now give another value. From then on fits judges that result by its songs, until
 * take removes the album.
 */
#include "SearchResultSongs.h"

#include "catalogue/Album.h"
#include "catalogue/SearchResult.h"

#include <QPointer>

SearchResultSongs::SearchResultSongs(std::shared_ptr<StoreClient> store, QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
{
}

SearchResultSongs::~SearchResultSongs()
{
    // Their completions come later and find no one.
    for (const auto &task : std::as_const(m_running))
        task->cancel();
}

QList<SearchResultFit> SearchResultSongs::fits(const QList<LibraryTrackDescription> &tracks,
                                               const QList<std::shared_ptr<SearchResult>> &results) const
{
    QList<SearchResultFit> fits;
    for (const auto &result : results) {
        const std::shared_ptr<Album> album = m_albums.value(result->id());
        fits.append(album ? SearchResultFit::ofSongs(tracks, *album) : SearchResultFit::of(tracks, *result));
    }
    return fits;
}

void SearchResultSongs::lookUpWhereOnlySongsTell(const QList<LibraryTrackDescription> &tracks,
                                                 const QList<std::shared_ptr<SearchResult>> &results)
{
    QList<quint64> ids;
    for (const auto &result : results)
        ids.append(result->id());
    // Ids are compared in order, so a reordered list renews the budget too. Albums already fetched
    // and failures outlive the change.
    if (ids != m_results) {
        m_results = ids;
        m_budget = LookupsPerSearch;
        for (auto it = m_running.begin(); it != m_running.end();) {
            if (ids.contains(it.key())) {
                ++it;
                continue;
            }
            const std::shared_ptr<StoreClient::Task> task = it.value();
            // Erased before the cancel, so that its completion finds no entry for the id and is
            // dropped.
            it = m_running.erase(it);
            task->cancel();
        }
    }
    if (!m_store || tracks.isEmpty())
        return;
    for (qsizetype index : SearchResultFit::toTellApart(fits(tracks, results))) {
        const quint64 id = ids.at(index);
        if (m_budget == 0)
            break;
        // Ids already fetched, running or failed are passed over without spending budget.
        if (m_albums.contains(id) || m_running.contains(id) || m_failed.contains(id))
            continue;
        --m_budget;
        lookUp(id);
    }
}

void SearchResultSongs::lookUp(quint64 id)
{
    // The callback is built before lookup returns the task, so it shares a cell that is filled in
    // afterwards. Comparing pointers, not just ids, keeps a cancelled lookup's answer from ending
    // a newer one for the same id.
    auto taskReference = std::make_shared<const StoreClient::Task *>(nullptr);
    const std::shared_ptr<StoreClient::Task> task
        = m_store->lookup(id, [self = QPointer(this), id, taskReference](const StoreAnswer &answer) {
              // A cancelled lookup answers late; only the running one counts.
              if (!self || self->m_running.value(id).get() != *taskReference)
                  return;
              self->m_running.remove(id);
              if (answer.error || answer.albums.isEmpty()) {
                  self->m_failed.insert(id);
                  return;
              }
              self->m_albums.insert(id, answer.albums.first());
              Q_EMIT self->songsArrived(id);
          });
    *taskReference = task.get();
    if (task)
        m_running.insert(id, task);
}

std::shared_ptr<Album> SearchResultSongs::take(quint64 id)
{
    return m_albums.take(id);
}
