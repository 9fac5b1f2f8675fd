/*
 * Sends the store's searches and lookups through one session and hands each answer, already read
 * into albums or an error, to the caller's completion. Both requests take the current settings,
 * build an address and pass it to start() with a reader that knows the limit or id asked for. The
 * caller gets a handle to watch or cancel the request.
 */
#include "iTunesStoreClient.h"

#include "platform/UrlSession.h"
#include "store/iTunesAnswerParser.h"
#include "store/iTunesRequests.h"

class iTunesStoreClient::SessionTask final : public StoreClient::Task
{
public:
    explicit SessionTask(std::shared_ptr<UrlSession::DataTask> task)
        : m_task(std::move(task))
    {
    }

    // Reports Running for every state but Completed, so also after cancel() until the session's
    // task is completed.
    State state() const override { return m_task->state() == UrlSession::DataTask::State::Completed ? State::Completed : State::Running; }
    void cancel() override { m_task->cancel(); }

private:
    const std::shared_ptr<UrlSession::DataTask> m_task;
};

iTunesStoreClient::iTunesStoreClient(std::unique_ptr<UrlSession> session, Settings settings)
    : m_session(std::move(session))
    , m_settings(std::move(settings))
{
    // Starts from the session's own configuration, so its other values are kept.
    m_session->setConfiguration(iTunesAPI::sessionConfiguration(m_session->configuration()));
}

iTunesStoreClient::~iTunesStoreClient() = default;

std::shared_ptr<StoreClient::Task> iTunesStoreClient::search(const QString &term, Completion completion)
{
    // Taken once, so that address and reader share one limit even if the settings change
    // meanwhile.
    const StoreSettings settings = m_settings();
    const std::optional<QUrl> url = iTunesAPI::searchURLForTerm(term, settings);
    // Without an address no task starts and the completion is not called.
    if (!url)
        return nullptr;
    // The answer is held to the number of results that the address asked for.
    return start(
        *url, [limit = settings.numberOfSearchResults](const UrlSession::Response &response) {
            return iTunesAPI::searchAnswer(response.body, response.error, limit);
        },
        std::move(completion));
}

std::shared_ptr<StoreClient::Task> iTunesStoreClient::lookup(quint64 id, Completion completion)
{
    return start(
        iTunesAPI::lookupURLForId(id, m_settings()),
        [id](const UrlSession::Response &response) { return iTunesAPI::lookupAnswer(response.body, response.error, id); },
        std::move(completion));
}

std::shared_ptr<StoreClient::Task> iTunesStoreClient::start(const QUrl &url,
                                                            std::function<StoreAnswer(const UrlSession::Response &)> read,
                                                            Completion completion)
{
    // The callback owns the reader and the completion and does not refer to the client.
    auto task = m_session->dataTask(url, [read = std::move(read), completion = std::move(completion)](
                                             const std::optional<QByteArray> &body, const ErrorPtr &error) {
        completion(read({body, error}));
    });
    task->resume();
    return std::make_shared<SessionTask>(std::move(task));
}
