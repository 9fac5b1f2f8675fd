#include "UrlSession.h"

#include "UrlSessionContentDecoder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QLocale>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QStandardPaths>
#include <QSslConfiguration>
#include <QSslError>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

bool isOffline()
{
    const QNetworkInformation *information = QNetworkInformation::instance();
    if (information && information->reachability() != QNetworkInformation::Reachability::Unknown)
        return information->reachability() == QNetworkInformation::Reachability::Disconnected;
    // Without a reachability backend the failure is read with the interfaces:
    // with none running but loopback, no host could have been reached.
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    return std::none_of(interfaces.cbegin(), interfaces.cend(), [](const QNetworkInterface &interface) {
        const QNetworkInterface::InterfaceFlags flags = interface.flags();
        return flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack) && !interface.addressEntries().isEmpty();
    });
}

QString descriptionForCode(qint64 code, const QUrl &url)
{
    switch (code) {
    case URLErrorCode::Cancelled:
        //: Error message: a network request was cancelled.
        return UrlSession::tr("The request was cancelled.");
    case URLErrorCode::TimedOut:
        //: Error message: the server did not answer in time.
        return UrlSession::tr("The request timed out.");
    case URLErrorCode::UnsupportedURL:
        //: Error message: the address of a request cannot be fetched.
        return UrlSession::tr("The address is not supported.");
    case URLErrorCode::CannotFindHost:
        //: Error message: the name of the server could not be resolved. %1 is the server's name.
        return UrlSession::tr("A server with the name “%1” could not be found.").arg(url.host());
    case URLErrorCode::CannotConnectToHost:
        //: Error message: the server refused or could not be reached. %1 is the server's name.
        return UrlSession::tr("Could not connect to the server “%1”.").arg(url.host());
    case URLErrorCode::NetworkConnectionLost:
        //: Error message: the connection closed before the whole answer arrived.
        return UrlSession::tr("The network connection was lost.");
    case URLErrorCode::HTTPTooManyRedirects:
        //: Error message: the server redirected the request too often.
        return UrlSession::tr("Too many redirects occurred trying to open the address.");
    case URLErrorCode::NotConnectedToInternet:
        //: Error message: the computer has no network connection.
        return UrlSession::tr("The Internet connection appears to be offline.");
    case URLErrorCode::BadServerResponse:
        //: Error message: the server's answer could not be understood.
        return UrlSession::tr("The server gave an answer that could not be read.");
    case URLErrorCode::CannotDecodeContentData:
        //: Error message: a compressed answer of a server could not be unpacked.
        return UrlSession::tr("The answer of the server could not be decoded.");
    case URLErrorCode::DataLengthExceedsMaximum:
        //: Error message: an answer was larger than the program accepts.
        return UrlSession::tr("The answer of the server is too large.");
    case URLErrorCode::ServerCertificateHasBadDate:
        //: Error message: the server's certificate has expired. %1 is the server's name.
        return UrlSession::tr("The certificate for the server “%1” has expired.").arg(url.host());
    case URLErrorCode::ServerCertificateUntrusted:
    case URLErrorCode::ServerCertificateHasUnknownRoot:
        //: Error message: the server's certificate is not trusted. %1 is the server's name.
        return UrlSession::tr("The certificate for the server “%1” is not trusted. You might be connecting to a server that is pretending to be “%1”.").arg(url.host());
    case URLErrorCode::ServerCertificateNotYetValid:
        //: Error message: the server's certificate is not valid yet. %1 is the server's name.
        return UrlSession::tr("The certificate for the server “%1” is not yet valid.").arg(url.host());
    case URLErrorCode::SecureConnectionFailed:
        //: Error message: the encrypted connection could not be set up.
        return UrlSession::tr("A secure connection to the server cannot be made.");
    default:
        //: Error message: a network request failed for a reason without a text of its own.
        return UrlSession::tr("The network request failed.");
    }
}

//! When Retry-After (seconds or an HTTP date) says to ask again; invalid without one.
QDateTime retryTime(const QByteArray &retryAfter)
{
    const QByteArray text = retryAfter.trimmed();
    bool isNumber = false;
    const qint64 seconds = text.toLongLong(&isNumber);
    if (isNumber)
        return seconds >= 0 ? QDateTime::currentDateTimeUtc().addSecs(seconds) : QDateTime();
    // The HTTP date form, always in GMT: Sun, 06 Nov 1994 08:49:37 GMT
    QDateTime date = QLocale::c().toDateTime(QString::fromLatin1(text), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    date.setTimeSpec(Qt::UTC);
    return date;
}

ErrorPtr makeHttpError(int status, const QNetworkReply &reply, const QUrl &url)
{
    const QString reason = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
    QVariantMap userInfo{
        //: Error message: a server answered with an HTTP error. %1 is the server's name, %2 the status and its reason, e.g. "503 Service Unavailable".
        {ErrorKey::LocalizedDescription, UrlSession::tr("The server “%1” answered with the error %2.")
                                             .arg(url.host(), reason.isEmpty() ? QString::number(status) : QStringLiteral("%1 %2").arg(status).arg(reason))},
        {ErrorKey::FailingURL, url.toString()},
    };
    if (status >= 500) {
        //: Error recovery suggestion: a server failed or is overloaded.
        userInfo.insert(ErrorKey::LocalizedRecoverySuggestion, UrlSession::tr("The service may be busy or down. Please try again later."));
    }
    const QDateTime retry = retryTime(reply.rawHeader("Retry-After"));
    if (retry.isValid())
        userInfo.insert(ErrorKey::RetryAfter, retry);
    return Error::make(ErrorDomain::HTTP, status, userInfo);
}

ErrorPtr makeUrlError(qint64 code, const QUrl &url, const QString &reason = {})
{
    QVariantMap userInfo{
        {ErrorKey::LocalizedDescription, descriptionForCode(code, url)},
        {ErrorKey::FailingURL, url.toString()},
    };
    if (!reason.isEmpty())
        userInfo.insert(ErrorKey::LocalizedFailureReason, reason);
    return Error::make(ErrorDomain::URL, code, userInfo);
}

qint64 codeForSslError(const QSslError &error)
{
    switch (error.error()) {
    case QSslError::CertificateExpired:
        return URLErrorCode::ServerCertificateHasBadDate;
    case QSslError::CertificateNotYetValid:
        return URLErrorCode::ServerCertificateNotYetValid;
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
        return URLErrorCode::ServerCertificateHasUnknownRoot;
    default:
        return URLErrorCode::ServerCertificateUntrusted;
    }
}

//! Keeps every answer of a success at least a given time, whatever its
//! headers say; other answers as their headers say.
class KeepingDiskCache final : public QNetworkDiskCache
{
public:
    KeepingDiskCache(std::chrono::seconds keep, QObject *parent)
        : QNetworkDiskCache(parent)
        , m_keep(keep)
    {
    }

    QIODevice *prepare(const QNetworkCacheMetaData &metaData) override { return QNetworkDiskCache::prepare(kept(metaData)); }
    void updateMetaData(const QNetworkCacheMetaData &metaData) override { QNetworkDiskCache::updateMetaData(kept(metaData)); }

private:
    QNetworkCacheMetaData kept(QNetworkCacheMetaData metaData) const
    {
        if (metaData.attributes().value(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return metaData;
        const QDateTime until = QDateTime::currentDateTimeUtc().addSecs(m_keep.count());
        if (!metaData.expirationDate().isValid() || metaData.expirationDate() < until)
            metaData.setExpirationDate(until);
        metaData.setSaveToDisk(true);
        return metaData;
    }

    const std::chrono::seconds m_keep;
};

} // namespace

UrlSession::UrlSession(QObject *parent)
    : UrlSession(Configuration{}, parent)
{
}

UrlSession::UrlSession(const Configuration &configuration, QObject *parent)
    : QObject(parent)
    , m_configuration(configuration)
    , m_manager(new QNetworkAccessManager(this))
{
    // Reachability tells "offline" from "no such host"; its backend is a
    // process-wide object and belongs on the main thread.
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()
        && !QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    useCacheDirectory(configuration.cacheDirectory);
}

UrlSession::~UrlSession()
{
    // Replies go before the tasks that listen to them.
    delete m_manager;
}

void UrlSession::setConfiguration(const Configuration &configuration)
{
    const bool cacheChanged = configuration.cacheDirectory != m_configuration.cacheDirectory
        || configuration.keepAnswersFor != m_configuration.keepAnswersFor;
    m_configuration = configuration;
    if (cacheChanged)
        useCacheDirectory(configuration.cacheDirectory);
}

void UrlSession::useCacheDirectory(const QString &directory)
{
    if (directory.isEmpty()) {
        m_manager->setCache(nullptr);
        return;
    }
    // The manager owns the cache and deletes the one it replaces.
    QNetworkDiskCache *cache = m_configuration.keepAnswersFor.count() > 0
        ? new KeepingDiskCache(m_configuration.keepAnswersFor, m_manager)
        : new QNetworkDiskCache(m_manager);
    cache->setCacheDirectory(directory);
    m_manager->setCache(cache);
}

bool UrlSession::hasKeptAnswer(const QUrl &url) const
{
    if (m_configuration.keepAnswersFor.count() <= 0 || !m_manager->cache())
        return false;
    const QNetworkCacheMetaData metaData = m_manager->cache()->metaData(url);
    return metaData.isValid() && metaData.expirationDate().isValid() && metaData.expirationDate() > QDateTime::currentDateTimeUtc();
}

std::chrono::milliseconds UrlSession::takeTurn(std::chrono::milliseconds notBefore)
{
    using namespace std::chrono;
    const steady_clock::time_point now = steady_clock::now();
    const steady_clock::time_point turn = std::max(now + notBefore, m_nextTurn);
    if (m_configuration.requestSpacing.count() > 0)
        m_nextTurn = turn + m_configuration.requestSpacing;
    return duration_cast<milliseconds>(turn - now);
}

std::shared_ptr<UrlSession::DataTask> UrlSession::dataTask(const QUrl &url, Completion completion)
{
    Q_ASSERT(QThread::currentThread() == thread());
    return std::make_shared<DataTask>(this, url, std::move(completion));
}

void UrlSession::finishTask(const std::shared_ptr<DataTask> &task)
{
    m_runningTasks.removeOne(task);
}

UrlSession::Response UrlSession::fetch(const QUrl &url, const Configuration &configuration)
{
    UrlSession session(configuration);
    Response response;
    QEventLoop loop;
    const auto task = session.dataTask(url, [&](const std::optional<QByteArray> &body, const ErrorPtr &error) {
        response = {body, error};
        loop.quit();
    });
    task->resume();
    if (task->state() != DataTask::State::Completed)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return response;
}

UrlSession::Response UrlSession::fetch(const QUrl &url)
{
    return fetch(url, Configuration{});
}

QString UrlSession::standardCacheDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/network");
}

ErrorPtr UrlSession::addTrustedCertificates(const QString &pemFilePath)
{
    static QMutex mutex;
    QMutexLocker locker(&mutex);

    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(pemFilePath, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    if (certificates.isEmpty()) {
        return Error::make(ErrorDomain::Cocoa, CocoaErrorCode::FileNoSuchFile,
                           {
                               //: Error message: a file of trusted certificates could not be used. %1 is its path.
                               {ErrorKey::LocalizedDescription, tr("The file “%1” could not be read as PEM certificates.").arg(pemFilePath)},
                               {ErrorKey::FilePath, pemFilePath},
                           });
    }

    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> trusted = configuration.caCertificates();
    // Setting any list ends loading the system's roots on demand, so they
    // are taken over explicitly.
    if (trusted.isEmpty())
        trusted = QSslConfiguration::systemCaCertificates();
    bool changed = false;
    for (const QSslCertificate &certificate : certificates) {
        if (!trusted.contains(certificate)) {
            trusted.append(certificate);
            changed = true;
        }
    }
    if (changed) {
        configuration.setCaCertificates(trusted);
        QSslConfiguration::setDefaultConfiguration(configuration);
    }
    return nullptr;
}

UrlSession::DataTask::DataTask(UrlSession *session, QUrl url, Completion completion)
    : m_session(session)
    , m_url(std::move(url))
    , m_completion(std::move(completion))
{
}

UrlSession::DataTask::~DataTask() = default;

void UrlSession::DataTask::resume()
{
    if (m_state != State::Suspended || !m_session)
        return;
    m_state = State::Running;
    m_session->m_runningTasks.append(shared_from_this());
    start();
}

void UrlSession::DataTask::cancel()
{
    if (m_state == State::Completed || !m_session)
        return;
    if (!m_failure)
        m_failure = URLErrorCode::Cancelled;
    if (m_state == State::Suspended) {
        m_state = State::Running;
        m_session->m_runningTasks.append(shared_from_this());
        QMetaObject::invokeMethod(
            m_session, [weak = weak_from_this()] {
                if (const auto task = weak.lock())
                    task->complete();
            },
            Qt::QueuedConnection);
        return;
    }
    // A reply that has finished but not yet completed the task must not be aborted again.
    if (m_reply && m_reply->isRunning()) {
        m_reply->abort();
    } else if (!m_reply) {
        // Waiting for its turn or its retry.
        QMetaObject::invokeMethod(
            m_session, [weak = weak_from_this()] {
                if (const auto task = weak.lock())
                    task->complete();
            },
            Qt::QueuedConnection);
    }
}

void UrlSession::DataTask::start()
{
    // Other schemes would let an address from outside read local files.
    const QString scheme = m_url.scheme();
    if (!m_url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        m_failure = m_url.isValid() ? URLErrorCode::UnsupportedURL : URLErrorCode::BadURL;
        QMetaObject::invokeMethod(
            m_session, [weak = weak_from_this()] {
                if (const auto task = weak.lock())
                    task->complete();
            },
            Qt::QueuedConnection);
        return;
    }
    // An answer the cache keeps costs the server nothing: it takes no turn.
    m_fromCache = m_session->hasKeptAnswer(m_url);
    sendAfter(m_fromCache ? std::chrono::milliseconds(0) : m_session->takeTurn());
}

void UrlSession::DataTask::sendAfter(std::chrono::milliseconds wait)
{
    if (wait.count() <= 0) {
        send();
        return;
    }
    QTimer::singleShot(wait, m_session, [weak = weak_from_this()] {
        if (const auto task = weak.lock())
            task->send();
    });
}

void UrlSession::DataTask::send()
{
    if (m_state != State::Running || !m_session || m_failure)
        return;
    QNetworkRequest request(m_url);
    if (m_fromCache)
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Naming the codings ourselves turns Qt's decoding off: ours reports a
    // corrupt stream instead of delivering what came before it.
    request.setRawHeader("Accept-Encoding", "gzip, deflate");
    m_reply = m_session->m_manager->get(request);

    m_timer = new QTimer(m_reply);
    m_timer->setSingleShot(true);
    m_timer->setInterval(m_session->m_configuration.timeout);
    m_deadline = new QTimer(m_reply);
    m_deadline->setSingleShot(true);
    m_deadline->setInterval(m_session->m_configuration.deadline);
    const std::weak_ptr<DataTask> weak = weak_from_this();
    auto withTask = [weak](auto member) {
        return [weak, member](auto &&...) {
            if (const auto task = weak.lock())
                ((*task).*member)();
        };
    };
    const auto timedOut = [weak] {
        if (const auto task = weak.lock())
            task->fail(URLErrorCode::TimedOut);
    };
    QObject::connect(m_timer, &QTimer::timeout, m_reply, timedOut);
    QObject::connect(m_deadline, &QTimer::timeout, m_reply, timedOut);
    QObject::connect(m_reply, &QNetworkReply::metaDataChanged, m_reply, withTask(&DataTask::readHeaders));
    QObject::connect(m_reply, &QNetworkReply::readyRead, m_reply, withTask(&DataTask::readBody));
    QObject::connect(m_reply, &QNetworkReply::downloadProgress, m_reply, withTask(&DataTask::restartTimeout));
    QObject::connect(m_reply, &QNetworkReply::uploadProgress, m_reply, withTask(&DataTask::restartTimeout));
    QObject::connect(m_reply, &QNetworkReply::sslErrors, m_reply, [weak](const QList<QSslError> &errors) {
        const auto task = weak.lock();
        if (task && !task->m_sslFailure && !errors.isEmpty())
            task->m_sslFailure = codeForSslError(errors.constFirst());
    });
    // Queued, so that a completion never runs inside cancel() or abort().
    QObject::connect(m_reply, &QNetworkReply::finished, m_reply, withTask(&DataTask::complete), Qt::QueuedConnection);
    m_timer->start();
    m_deadline->start();
}

void UrlSession::DataTask::restartTimeout()
{
    if (m_timer && m_state == State::Running)
        m_timer->start();
}

void UrlSession::DataTask::readHeaders()
{
    if (!m_reply || !m_session || m_failure)
        return;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > m_session->m_configuration.maximumBodySize) {
        fail(URLErrorCode::DataLengthExceedsMaximum);
        return;
    }
    const QByteArray coding = m_reply->rawHeader("Content-Encoding");
    if (!UrlSessionContentDecoder::isSupported(coding)) {
        fail(URLErrorCode::CannotDecodeContentData);
        return;
    }
    m_decoder = UrlSessionContentDecoder::forCoding(coding);
}

void UrlSession::DataTask::readBody()
{
    if (!m_reply || !m_session || m_failure)
        return;
    restartTimeout();
    const qint64 limit = m_session->m_configuration.maximumBodySize;
    if (!m_decoder) {
        if (m_body.size() + m_reply->bytesAvailable() > limit) {
            fail(URLErrorCode::DataLengthExceedsMaximum);
            return;
        }
        m_body.append(m_reply->readAll());
        return;
    }
    switch (m_decoder->decode(m_reply->readAll(), m_body, limit)) {
    case UrlSessionContentDecoder::Result::Decoded:
        break;
    case UrlSessionContentDecoder::Result::Corrupt:
        fail(URLErrorCode::CannotDecodeContentData);
        break;
    case UrlSessionContentDecoder::Result::TooLarge:
        fail(URLErrorCode::DataLengthExceedsMaximum);
        break;
    }
}

void UrlSession::DataTask::fail(qint64 code)
{
    if (m_failure || m_state != State::Running)
        return;
    m_failure = code;
    if (m_reply && m_reply->isRunning())
        m_reply->abort();
}

ErrorPtr UrlSession::DataTask::replyError() const
{
    const QNetworkReply::NetworkError error = m_reply->error();
    const QString reason = m_reply->errorString();
    switch (error) {
    case QNetworkReply::NoError:
        return httpError();
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return makeUrlError(URLErrorCode::CannotConnectToHost, m_url, reason);
    case QNetworkReply::RemoteHostClosedError:
        return makeUrlError(URLErrorCode::NetworkConnectionLost, m_url, reason);
    case QNetworkReply::HostNotFoundError:
        return makeUrlError(isOffline() ? URLErrorCode::NotConnectedToInternet : URLErrorCode::CannotFindHost, m_url, reason);
    case QNetworkReply::TimeoutError:
        return makeUrlError(URLErrorCode::TimedOut, m_url, reason);
    case QNetworkReply::OperationCanceledError:
        return makeUrlError(URLErrorCode::Cancelled, m_url, reason);
    case QNetworkReply::SslHandshakeFailedError:
        return makeUrlError(m_sslFailure.value_or(URLErrorCode::SecureConnectionFailed), m_url, reason);
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return makeUrlError(URLErrorCode::NotConnectedToInternet, m_url, reason);
    case QNetworkReply::UnknownNetworkError:
        return makeUrlError(isOffline() ? URLErrorCode::NotConnectedToInternet : URLErrorCode::Unknown, m_url, reason);
    case QNetworkReply::TooManyRedirectsError:
        return makeUrlError(URLErrorCode::HTTPTooManyRedirects, m_url, reason);
    case QNetworkReply::ProtocolUnknownError:
        return makeUrlError(URLErrorCode::UnsupportedURL, m_url, reason);
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::InsecureRedirectError:
        return makeUrlError(URLErrorCode::BadServerResponse, m_url, reason);
    default:
        // Qt's errors for HTTP statuses: the status says it better.
        if (m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            return httpError();
        return makeUrlError(URLErrorCode::BadServerResponse, m_url, reason);
    }
}

ErrorPtr UrlSession::DataTask::httpError() const
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 400 || !m_session || !m_session->m_configuration.errorStatusFails)
        return nullptr;
    return makeHttpError(status, *m_reply, m_url);
}

bool UrlSession::DataTask::retryWhenLimited()
{
    if (m_failure || !m_reply || !m_session || m_retries >= m_session->m_configuration.retriesWhenLimited)
        return false;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 403 && status != 429)
        return false;
    const QDateTime retry = retryTime(m_reply->rawHeader("Retry-After"));
    const std::chrono::milliseconds wait(retry.isValid() ? std::max<qint64>(0, QDateTime::currentDateTimeUtc().msecsTo(retry)) : 60'000);
    if (wait > m_session->m_configuration.longestRetryWait)
        return false;
    ++m_retries;
    m_body.clear();
    m_decoder.reset();
    // The refused reply's timers must not end the wait.
    m_timer->stop();
    m_deadline->stop();
    m_timer = nullptr;
    m_deadline = nullptr;
    m_reply->disconnect();
    m_reply->deleteLater();
    m_reply = nullptr;
    m_fromCache = false;
    sendAfter(m_session->takeTurn(wait));
    return true;
}

void UrlSession::DataTask::complete()
{
    if (m_state == State::Completed || retryWhenLimited())
        return;
    // What is still buffered may push the body over the limit.
    if (!m_failure && m_reply)
        readBody();
    m_state = State::Completed;
    const std::shared_ptr<DataTask> self = shared_from_this();

    // A stream that broke off is as unreadable as a corrupt one.
    if (!m_failure && m_reply && m_reply->error() == QNetworkReply::NoError && m_decoder && !m_decoder->isFinished())
        m_failure = URLErrorCode::CannotDecodeContentData;
    std::optional<QByteArray> body;
    ErrorPtr error = m_failure ? makeUrlError(*m_failure, m_url) : m_reply ? replyError() : nullptr;
    if (!error || error->domain() == ErrorDomain::HTTP)
        body = std::move(m_body);
    m_body = {};
    m_decoder.reset();
    if (m_reply) {
        m_reply->disconnect();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    m_timer = nullptr;
    m_deadline = nullptr;

    Completion completion = std::move(m_completion);
    m_completion = nullptr;
    if (m_session)
        m_session->finishTask(self);
    if (completion)
        completion(body, error);
}
