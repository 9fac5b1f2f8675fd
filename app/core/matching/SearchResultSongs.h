#pragma once

#include "pairing/LibraryTrackDescription.h"
#include "pairing/SearchResultFit.h"
#include "store/StoreClient.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <memory>

class Album;
class SearchResult;

//! The songs of search results, looked up in the background so that the
//! fit tells apart the albums that the search answer cannot (SearchResultFit):
//! for each list of results at most LookupsPerSearch lookups, through a
//! store client that keeps the service's request budget, and each album
//! once a run. A looked-up album is handed over when it is chosen, so that
//! choosing it asks the store nothing. Main thread only.
class SearchResultSongs final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchResultSongs)

public:
    static constexpr int LookupsPerSearch = 5;

    //! Looks up through \a store; none looks nothing up.
    explicit SearchResultSongs(std::shared_ptr<StoreClient> store, QObject *parent = nullptr);
    ~SearchResultSongs() override;

    //! How well each result fits \a tracks: by its songs where they are
    //! known, by the search answer otherwise.
    QList<SearchResultFit> fits(const QList<LibraryTrackDescription> &tracks, const QList<std::shared_ptr<SearchResult>> &results) const;
    //! Looks up the songs of the results that \a tracks fit alike and only
    //! songs can tell apart, within the budget of this list of results; a
    //! lookup for a result no longer in the list is cancelled.
    void lookUpWhereOnlySongsTell(const QList<LibraryTrackDescription> &tracks, const QList<std::shared_ptr<SearchResult>> &results);
    //! The looked-up album of \a id, no longer kept here; null when its songs are not known.
    std::shared_ptr<Album> take(quint64 id);

Q_SIGNALS:
    //! The songs of album \a id came: its fit may have changed.
    void songsArrived(quint64 id);

private:
    void lookUp(quint64 id);

    const std::shared_ptr<StoreClient> m_store;
    QHash<quint64, std::shared_ptr<Album>> m_albums;
    QHash<quint64, std::shared_ptr<StoreClient::Task>> m_running;
    //! Failed this run: asked no more.
    QSet<quint64> m_failed;
    //! The results the budget is for, and what is left of it.
    QList<quint64> m_results;
    int m_budget = 0;
};
