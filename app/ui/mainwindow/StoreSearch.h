#pragma once

#include "platform/Error.h"
#include "store/StoreClient.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Album;
class AlbumCollection;
class SearchResult;

//! The main window's store search: it owns the running search, its term,
//! the results or the error of the last answer, whether the search section
//! is shown, and whether the answer should be scrolled into view (not when
//! the user scrolled since the search began). It asks the store client
//! and says when the window must show its state again; the window's rows
//! and the choosing of a result stay with the window. A cancelled or
//! superseded search's late answer changes nothing. Main thread only.
class StoreSearch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoreSearch)

public:
    explicit StoreSearch(std::shared_ptr<StoreClient> store, QObject *parent = nullptr);
    ~StoreSearch() override;

    // The state. Setting it announces nothing.
    const std::shared_ptr<StoreClient::Task> &task() const { return m_task; }
    bool searching() const { return bool(m_task); }
    //! The term of the running or failed search, kept for "Try Again".
    const std::optional<QString> &term() const { return m_term; }
    bool showsSearch() const { return m_showsSearch; }
    void setShowsSearch(bool shows) { m_showsSearch = shows; }
    const ErrorPtr &error() const { return m_error; }
    void setError(const ErrorPtr &error) { m_error = error; }
    const QList<std::shared_ptr<SearchResult>> &results() const { return m_results; }
    void setResults(const QList<std::shared_ptr<SearchResult>> &results) { m_results = results; }

    //! Starts a search for \a term, cancelling the running one; a term that
    //! makes no request hides the search section.
    void beginSearchForTerm(const QString &term);
    //! Searches for the first of \a terms and, while an answer holds no
    //! album, for the next one (searchedInstead tells which).
    void beginSearchForTerms(const QStringList &terms);
    //! "Try Again" on a presented \a error: searches again when it is the
    //! failed search's; false otherwise.
    bool retryAfter(const ErrorPtr &error);
    //! Chooses \a result: its album joins \a albums unless there already,
    //! and the results go unless \a keepResults. The album \a lookedUp
    //! already has its songs and joins as it is; without one, the album
    //! starts its lookup.
    void choose(const std::shared_ptr<SearchResult> &result, AlbumCollection &albums, bool keepResults,
                const std::shared_ptr<Album> &lookedUp = nullptr);
    //! Stops the running search and hides the section with its results.
    void cancel();
    //! The user moved the rows: the running search's answer leaves them there.
    void userScrolled() { m_scrolledSinceSearch = true; }

Q_SIGNALS:
    //! The state changed: the window shows it again.
    void changed();
    //! An answer came and the user did not scroll since the search began:
    //! the search section, which leads the outline, should come into view.
    void answerShouldComeIntoView();
    //! The search found nothing and went on with the next of its terms.
    void searchedInstead(const QString &term);

private:
    void begin(const QString &term);
    void finish(const StoreAnswer &answer);

    const std::shared_ptr<StoreClient> m_store;
    std::shared_ptr<StoreClient::Task> m_task;
    std::optional<QString> m_term;
    //! The terms to try in turn while the running search's answers hold no album.
    QStringList m_nextTerms;
    bool m_showsSearch = false;
    //! Since the running search began.
    bool m_scrolledSinceSearch = false;
    ErrorPtr m_error;
    QList<std::shared_ptr<SearchResult>> m_results;
};
