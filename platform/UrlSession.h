#pragma once

#include "platform/PlatformExport.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class UrlSessionContentDecoder;

//! Asynchronous HTTP GETs whose completions run on the session's thread.
//!
//! Make the session on the main thread and every completion comes on the
//! main thread, exactly once per started task, with the body or nothing and
//! an error or nothing. Only http and https addresses are fetched. An HTTP
//! error status (400 and above) is an answer like any other, unless the
//! configuration says that it fails: then it is an error of the HTTP domain
//! whose code is the status, with Retry-After in its user info when the
//! server gave one, and it still comes with its body (the store's error
//! answers are read from their content). Qt's failures come as errors of the URL domain with the
//! platform's codes (-1001 timed out, -1004 refused, -1016 undecodable
//! content, -1202 untrusted certificate, ...), without a body. Destroying
//! the session drops the completions of the tasks still running without
//! calling them.
class PLATFORM_EXPORT UrlSession final : public QObject
{
    Q_OBJECT

public:
    struct Configuration {
        //! Longest wait for the next bytes of an answer.
        std::chrono::milliseconds timeout = std::chrono::seconds(60);
        //! Larger answers fail with DataLengthExceedsMaximum and are never
        //! held in memory whole.
        qint64 maximumBodySize = 32 * 1024 * 1024;
        //! Longest time for the whole request, however steadily bytes come.
        std::chrono::milliseconds deadline = std::chrono::seconds(120);
        //! An HTTP error status is an error (that keeps the body).
        bool errorStatusFails = false;
        //! A folder where answers are kept as their caching headers allow,
        //! across runs; empty keeps nothing.
        QString cacheDirectory = {};
        //! With a cacheDirectory: every answer is kept at least this long and
        //! served from the cache meanwhile, whatever its headers say, so that
        //! asking again costs the server nothing.
        std::chrono::seconds keepAnswersFor{0};
        //! Requests that the cache cannot answer leave at least this far
        //! apart, in the order they were resumed.
        std::chrono::milliseconds requestSpacing{0};
        //! How often a request that the server refused as too many (403 or
        //! 429) is sent again once its Retry-After has passed (a minute
        //! without one), before the refusal is the answer.
        int retriesWhenLimited = 0;
        //! The longest Retry-After waited for; a longer one is the answer.
        std::chrono::seconds longestRetryWait = std::chrono::minutes(10);
    };

    //! What a request gives: the body when it succeeded, else the error
    //! (and the body of an HTTP error status).
    struct Response {
        std::optional<QByteArray> body;
        ErrorPtr error;
    };

    using Completion = std::function<void(const std::optional<QByteArray> &body, const ErrorPtr &error)>;

    class DataTask;

    explicit UrlSession(QObject *parent = nullptr);
    explicit UrlSession(const Configuration &configuration, QObject *parent = nullptr);
    ~UrlSession() override;
    Q_DISABLE_COPY_MOVE(UrlSession)

    const Configuration &configuration() const { return m_configuration; }
    //! Applies to tasks started afterwards.
    void setConfiguration(const Configuration &configuration);

    //! A GET of \a url; nothing is sent until the task is resumed. Call on
    //! the session's thread.
    std::shared_ptr<DataTask> dataTask(const QUrl &url, Completion completion);

    //! Fetches \a url and waits for the answer, running a local event loop.
    //! Safe on any thread, worker threads of QThreadPool included; on the
    //! main thread other events are handled meanwhile.
    static Response fetch(const QUrl &url, const Configuration &configuration);
    static Response fetch(const QUrl &url);

    //! The folder in the user's cache location for the program's sessions to
    //! share as their cacheDirectory: what one fetched, another need not.
    static QString standardCacheDirectory();

    //! Adds the certificates of the PEM file at \a pemFilePath to the CA
    //! certificates of the process-wide default SSL configuration, beside
    //! the system's. Requests made afterwards trust them; verification stays
    //! on. Adding the same file again changes nothing. An error when the file
    //! cannot be read or holds no certificate.
    static ErrorPtr addTrustedCertificates(const QString &pemFilePath);

private:
    friend class DataTask;
    void useCacheDirectory(const QString &directory);
    void finishTask(const std::shared_ptr<DataTask> &task);
    //! True when the cache holds an answer for \a url that keepAnswersFor still covers.
    bool hasKeptAnswer(const QUrl &url) const;
    //! How long a request that may leave \a notBefore from now waits for its
    //! turn under requestSpacing; takes the turn.
    std::chrono::milliseconds takeTurn(std::chrono::milliseconds notBefore = std::chrono::milliseconds(0));

    Configuration m_configuration;
    //! When the next request may leave, under requestSpacing.
    std::chrono::steady_clock::time_point m_nextTurn{};
    QNetworkAccessManager *m_manager = nullptr;
    //! Keeps running tasks alive until their completion ran.
    QList<std::shared_ptr<DataTask>> m_runningTasks;
};

//! One GET of a session. Kept by its owner; the session keeps it too while
//! it runs.
class PLATFORM_EXPORT UrlSession::DataTask final : public std::enable_shared_from_this<UrlSession::DataTask>
{
public:
    enum class State { Suspended, Running, Completed };

    DataTask(UrlSession *session, QUrl url, Completion completion);
    ~DataTask();
    Q_DISABLE_COPY_MOVE(DataTask)

    const QUrl &url() const { return m_url; }
    State state() const { return m_state; }

    //! Sends the request. Only the first call counts.
    void resume();
    //! Stops the task. Its completion still comes, later and never from
    //! inside this call, with the URL cancellation error (-999). Nothing
    //! happens once the task completed.
    void cancel();

private:
    void start();
    //! Sends the request now, unless the task completed meanwhile.
    void send();
    //! Sends the request again after \a wait, within the spacing.
    void sendAfter(std::chrono::milliseconds wait);
    //! True when a refusal as too many requests is to be answered by asking again.
    bool retryWhenLimited();
    void readBody();
    void readHeaders();
    void fail(qint64 code);
    void complete();
    void restartTimeout();
    ErrorPtr replyError() const;
    ErrorPtr httpError() const;

    QPointer<UrlSession> m_session;
    const QUrl m_url;
    Completion m_completion;
    State m_state = State::Suspended;
    QPointer<QNetworkReply> m_reply;
    QTimer *m_timer = nullptr;
    QTimer *m_deadline = nullptr;
    QByteArray m_body;
    //! Undoes the answer's Content-Encoding, when it has one.
    std::unique_ptr<UrlSessionContentDecoder> m_decoder;
    //! Our own reason to abort, which Qt would report as a plain cancel.
    std::optional<qint64> m_failure;
    //! The first TLS verification problem, for a precise code.
    std::optional<qint64> m_sslFailure;
    int m_retries = 0;
    //! Read from the cache: it takes no turn of the spacing.
    bool m_fromCache = false;
};
