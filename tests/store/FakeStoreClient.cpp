/*
 * Answers searches and lookups from stored bytes, so that code using a store can be tested without
 * a network. Each request picks its stored answer at once, is noted in the request list and
 * becomes a task, which runs the real parser on the bytes only when it completes. That happens on
 * the next turn of the event loop, or in release() if the request was made while held. A cancelled
 * task completes too, with a cancelled error in place of its answer.
 */
#include "FakeStoreClient.h"

#include "store/StoreSettings.h"
#include "store/iTunesAnswerParser.h"
#include "store/iTunesRequests.h"

#include <QFile>
#include <QTimer>

namespace {
const QByteArray NoAlbums = QByteArrayLiteral(R"({"resultCount":0,"results":[]})");
}

class FakeStoreClient::FakeTask final : public StoreClient::Task, public std::enable_shared_from_this<FakeStoreClient::FakeTask>
{
public:
    FakeTask(QObject *context, std::function<StoreAnswer()> read, Completion completion)
        : m_context(context)
        , m_read(std::move(read))
        , m_completion(std::move(completion))
    {
    }

    State state() const override { return m_state; }

    void cancel() override
    {
        if (m_state == State::Completed || m_cancelled)
            return;
        m_cancelled = true;
        // The cancelled error also goes through the event loop, so the caller's completion does
        // not run inside cancel(). The captured self keeps the task alive until then, even if the
        // caller has dropped it.
        QTimer::singleShot(0, m_context, [this, self = shared_from_this()] {
            complete({{}, Error::make(ErrorDomain::URL, URLErrorCode::Cancelled)});
        });
    }

    //! The stored answer, on the next turn of the event loop.
    void answerLater()
    {
        QTimer::singleShot(0, m_context, [this, self = shared_from_this()] { answerNow(); });
    }

    void answerNow()
    {
        if (!m_cancelled)
            complete(m_read());
    }

private:
    void complete(const StoreAnswer &answer)
    {
        if (m_state == State::Completed)
            return;
        // Set before the completion runs, so that a completion which calls cancel() finds the task
        // done and queues nothing more.
        m_state = State::Completed;
        m_completion(answer);
    }

    QObject *const m_context;
    const std::function<StoreAnswer()> m_read;
    const Completion m_completion;
    State m_state = State::Running;
    bool m_cancelled = false;
};

FakeStoreClient::FakeStoreClient() = default;
FakeStoreClient::~FakeStoreClient() = default;

QByteArray FakeStoreClient::storedAnswer(const QString &name)
{
    QFile file(QStringLiteral(SORRELBY_STORE_ANSWERS_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no stored answer %s", qPrintable(file.fileName()));
    return file.readAll();
}

void FakeStoreClient::setLookupAnswer(quint64 id, const Answer &answer)
{
    m_lookupAnswers.insert(id, answer);
}

void FakeStoreClient::setSearchAnswer(const QString &term, const Answer &answer)
{
    m_searchAnswers.insert(term, answer);
}

void FakeStoreClient::release()
{
    // The list is emptied before the first answer: a completion that starts another held request
    // then appends to the fresh list, not to the one being walked.
    for (const std::shared_ptr<FakeTask> &task : std::exchange(m_heldTasks, {}))
        task->answerNow();
}

std::shared_ptr<StoreClient::Task> FakeStoreClient::search(const QString &term, Completion completion)
{
    // The same terms make no request as with the real store.
    if (!iTunesAPI::searchURLForTerm(term, StoreSettings{QStringLiteral("store.example.com"), QStringLiteral("US")}))
        return nullptr;
    // Taken when the request is made, so a setSearchAnswer() call after this one changes only
    // later searches.
    const Answer answer = m_searchAnswers.value(term, Answer{NoAlbums, nullptr});
    return start(QStringLiteral("search ") + term,
                 [answer, limit = m_searchLimit] { return iTunesAPI::searchAnswer(answer.body, answer.error, limit); },
                 std::move(completion));
}

std::shared_ptr<StoreClient::Task> FakeStoreClient::lookup(quint64 id, Completion completion)
{
    const Answer answer = m_lookupAnswers.value(id, Answer{NoAlbums, nullptr});
    return start(QStringLiteral("lookup %1").arg(id), [answer, id] { return iTunesAPI::lookupAnswer(answer.body, answer.error, id); },
                 std::move(completion));
}

std::shared_ptr<StoreClient::Task> FakeStoreClient::start(const QString &request, std::function<StoreAnswer()> read,
                                                          Completion completion)
{
    m_requests.append(request);
    auto task = std::make_shared<FakeTask>(&m_context, std::move(read), [this, completion = std::move(completion)](const StoreAnswer &answer) {
        // Counted first, so the completion already finds itself in completions().
        ++m_completions;
        completion(answer);
    });
    if (m_held)
        m_heldTasks.append(task);
    else
        task->answerLater();
    return task;
}
