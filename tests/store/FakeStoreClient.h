#pragma once

#include "platform/UrlSession.h"
#include "store/StoreClient.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <memory>

//! A store that answers from stored bytes instead of the network: each
//! request is given what a session would have delivered for it, read by the
//! real parser (iTunesAPI::searchAnswer, iTunesAPI::lookupAnswer). Answers
//! come on the next turn of the event loop, or, while held, when the test
//! releases them, so a test can prove that a late answer changes nothing
//! without waiting for one.
class FakeStoreClient final : public StoreClient
{
public:
    //! What the session delivered: a body, an error, or both.
    using Answer = UrlSession::Response;

    FakeStoreClient();
    ~FakeStoreClient() override;
    Q_DISABLE_COPY_MOVE(FakeStoreClient)

    //! The file \a name of tests/store/answers.
    static QByteArray storedAnswer(const QString &name);

    //! Without one, a lookup or search gets an answer that holds no album.
    void setLookupAnswer(quint64 id, const Answer &answer);
    void setSearchAnswer(const QString &term, const Answer &answer);
    //! The "Number of Search Results" that searches read their answers with.
    void setNumberOfSearchResults(qint64 limit) { m_searchLimit = limit; }

    //! While held, answers wait for release().
    void setHeld(bool held) { m_held = held; }
    //! Completes the held requests that were not cancelled, oldest first, now.
    void release();

    //! The requests made so far, e.g. "lookup 1101" or "search harbour lights".
    const QStringList &requests() const { return m_requests; }
    //! How many completions have run, cancelled ones included.
    int completions() const { return m_completions; }

    std::shared_ptr<Task> search(const QString &term, Completion completion) override;
    std::shared_ptr<Task> lookup(quint64 id, Completion completion) override;

private:
    class FakeTask;
    std::shared_ptr<Task> start(const QString &request, std::function<StoreAnswer()> read, Completion completion);

    QHash<quint64, Answer> m_lookupAnswers;
    QHash<QString, Answer> m_searchAnswers;
    qint64 m_searchLimit = 200;
    bool m_held = false;
    QList<std::shared_ptr<FakeTask>> m_heldTasks;
    QStringList m_requests;
    int m_completions = 0;
    //! Queued completions die with the fake.
    QObject m_context;
};
