/*
 * Runs UrlSession against a small HTTP server in the same process. Server and sockets live on the
 * main thread, so requests are answered only while that thread handles events, which the QTRY_
 * macros do as they wait. The usual path is: make a session, give dataTask() the completion of a
 * Received, resume the task, wait until calls is 1, then compare body and error code. Most tests
 * share one server whose counters are never reset, so a test that counts requests takes a
 * difference or starts a server of its own.
 */
#include "platform/UrlSession.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QtConcurrent>

namespace {

//! "hello" compressed with gzip, as a server sends it.
const QByteArray gzipHello = QByteArrayLiteral("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xcb\x48\xcd\xc9\xc9\x07\x00\x86\xa6\x10\x36\x05\x00\x00\x00");

//! Answers each GET by its path: "/ok", "/status/N", "/silent" (never
//! answers), "/close", "/truncated", "/declared/N" (announces N bytes, sends
//! none), "/stream/N" (N bytes, no length, then closes), "/retry/T" (429
//! with Retry-After: T), "/limited/N/T" (429 with Retry-After: T to the first N
//! requests of that address, then "hello"), "/coded/NAME" (hello in the Content-Encoding NAME:
//! gzip, deflate, cut-gzip (its end missing), bad-gzip, plain (a gzip
//! header over plain text), br), "/drip" (a byte every 50 ms, forever).
class TinyServer final : public QObject
{
public:
    TinyServer()
    {
        // Without a port number the system picks a free one, which url() reads back, so runs side
        // by side don't collide.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the loop
            // takes them all.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // The socket lives until this object is destroyed, even after it disconnects. Its
                // address therefore can't return as the key of another connection in m_buffer.
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            }
        });
    }

    QUrl url(const QString &path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path)); }
    int requests() const { return m_requests; }

private:
    void answer(QTcpSocket *socket)
    {
        // A request may arrive in pieces. They are collected until the blank line that ends the
        // headers, and only then is the request counted and answered.
        m_buffer[socket] += socket->readAll();
        if (!m_buffer[socket].contains("\r\n\r\n"))
            return;
        ++m_requests;
        // "GET /ok HTTP/1.1" split at the spaces has "/ok" as its second part. take() also empties
        // the buffer of this connection.
        const QByteArray path = m_buffer.take(socket).split(' ').value(1);
        // Each header passed in must end with its own line break, since only the blank line after
        // the last one is added here. The connection stays open afterwards: a branch that wants it
        // closed does so itself.
        const auto respond = [socket](const QByteArray &status, const QByteArray &headers, const QByteArray &body) {
            socket->write("HTTP/1.1 " + status + "\r\nConnection: close\r\n" + headers + "\r\n" + body);
        };
        if (path == "/ok") {
            respond("200 OK", "Content-Length: 5\r\n", "hello");
            socket->disconnectFromHost();
        } else if (path.startsWith("/status/")) {
            // Dropping the eight characters of "/status/" turns "/status/404" into the status line
            // "404 Whatever". The body is nine bytes long, as announced.
            respond(path.mid(8) + " Whatever", "Content-Length: 9\r\n", "{\"a\":\"b\"}");
            socket->disconnectFromHost();
        } else if (path == "/close") {
            socket->disconnectFromHost();
        } else if (path == "/truncated") {
            // Ten bytes follow where 100 were announced, so the close comes 90 bytes early.
            respond("200 OK", "Content-Length: 100\r\n", "only ten b");
            socket->disconnectFromHost();
        } else if (path.startsWith("/declared/")) {
            // The connection is left open and no body follows, so a client can refuse this answer
            // only by the announced length.
            respond("200 OK", "Content-Length: " + path.mid(10) + "\r\n", {});
        } else if (path.startsWith("/retry/")) {
            // The header value travels percent-encoded in the path, because a date contains
            // spaces, which would break the split of the request line above.
            respond("429 Too Many Requests", "Retry-After: " + QByteArray::fromPercentEncoding(path.mid(7)) + "\r\nContent-Length: 2\r\n", "{}");
            socket->disconnectFromHost();
        } else if (path.startsWith("/limited/")) {
            // "/limited/1/0/a" splits into "", "limited", "1", "0" and "a": part 2 is the number
            // of refusals, part 3 the seconds to wait. The count belongs to the whole path, so a
            // different ending starts a new count.
            const QList<QByteArray> parts = path.split('/');
            if (++m_limitedAsked[path] <= parts.value(2).toInt())
                respond("429 Too Many Requests", "Retry-After: " + parts.value(3) + "\r\nContent-Length: 2\r\n", "{}");
            else
                respond("200 OK", "Content-Length: 5\r\n", "hello");
            socket->disconnectFromHost();
        } else if (path.startsWith("/coded/")) {
            const QByteArray name = path.mid(7);
            // qCompress() puts four bytes of length before its zlib stream; without them it is
            // what HTTP calls deflate. A plain gzip header takes ten bytes, so first(12) leaves
            // two bytes of data after it, and first(10) leaves the header alone, to be followed by
            // junk.
            const QHash<QByteArray, std::pair<QByteArray, QByteArray>> codings{
                {"gzip", {"gzip", gzipHello}},
                {"deflate", {"deflate", qCompress("hello").mid(4)}},
                {"cut-gzip", {"gzip", gzipHello.first(12)}},
                {"bad-gzip", {"gzip", gzipHello.first(10) + "garbage!garbage!"}},
                {"plain", {"gzip", "hello"}},
                {"br", {"br", "hello"}},
            };
            const auto [coding, body] = codings.value(name);
            respond("200 OK", "Content-Encoding: " + coding + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n", body);
            socket->disconnectFromHost();
        } else if (path == "/drip") {
            respond("200 OK", "Content-Length: 100000\r\n", {});
            // The timer belongs to the socket and goes with it. At a byte every 50 ms the
            // announced 100000 bytes would take 5000 seconds.
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket] { socket->write(" "); });
            timer->start(50);
        } else if (path.startsWith("/stream/")) {
            // Without a length the end of the body is the close of the connection, so a client
            // learns the size only by counting what arrives.
            respond("200 OK", {}, QByteArray(path.mid(8).toInt(), 'x'));
            socket->disconnectFromHost();
        }
        // "/silent": no answer.
    }

    QTcpServer m_server;
    // What has come in on each connection whose request isn't complete yet.
    QHash<QTcpSocket *, QByteArray> m_buffer;
    // Refusals are counted over the life of the server, so a "/limited" path gives its full number
    // of them only to the first test that uses it.
    QHash<QByteArray, int> m_limitedAsked;
    // Counts each complete request, also the ones that get no answer.
    int m_requests = 0;
};

//! What one completion received, and how often it ran.
struct Received {
    int calls = 0;
    std::optional<QByteArray> body;
    ErrorPtr error;
    bool onMainThread = false;

    // The function keeps a pointer to this object, which therefore has to stay in place until the
    // completion has run. A second run overwrites body and error but still shows in calls.
    UrlSession::Completion completion()
    {
        return [this](const std::optional<QByteArray> &receivedBody, const ErrorPtr &receivedError) {
            ++calls;
            body = receivedBody;
            error = receivedError;
            onMainThread = QThread::currentThread() == qApp->thread();
        };
    }
    // Gives 0 when there is no error, so a test can compare success and failure in the same way.
    qint64 code() const { return error ? error->code() : 0; }
};

}

class tst_UrlSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void bodyOnTheMainThread()
    {
        // A server of its own lets the test compare absolute request counts.
        TinyServer server;
        UrlSession session;
        Received received;
        const auto task = session.dataTask(server.url("/ok"), received.completion());
        QCOMPARE(server.requests(), 0); // nothing is sent before resume
        task->resume();
        // Resuming a running task must not send the request again; the count of 1 at the end shows
        // it.
        task->resume();
        QTRY_COMPARE(received.calls, 1);
        QCOMPARE(received.body, QByteArray("hello"));
        QVERIFY(!received.error);
        QVERIFY(received.onMainThread);
        QCOMPARE(task->state(), UrlSession::DataTask::State::Completed);
        QCOMPARE(server.requests(), 1);
    }

    void errorStatusIsAnErrorWithItsBody_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("400") << 400;
        QTest::newRow("404") << 404;
        QTest::newRow("500") << 500;
        QTest::newRow("503") << 503;
    }
    void errorStatusIsAnErrorWithItsBody()
    {
        QFETCH(int, status);
        UrlSession::Configuration configuration;
        configuration.errorStatusFails = true;
        UrlSession session(configuration);
        Received received;
        session.dataTask(m_server.url("/status/" + QString::number(status)), received.completion())->resume();
        QTRY_COMPARE(received.calls, 1);
        QVERIFY(received.error);
        QCOMPARE(received.error->domain(), ErrorDomain::HTTP);
        QCOMPARE(received.code(), qint64(status));
        // The server's own reason phrase has to reach the message, as in "404 Whatever".
        QVERIFY2(received.error->localizedDescription().contains(QStringLiteral("%1 Whatever").arg(status)), qPrintable(received.error->localizedDescription()));
        QVERIFY(!received.error->userInfo().contains(ErrorKey::RetryAfter));
        // The store's error answers are read from it.
        QCOMPARE(received.body, QByteArray("{\"a\":\"b\"}"));
    }

    void errorStatusIsAnAnswerByDefault_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("errorStatusFails");
        QTest::newRow("404 by default") << "404" << false;
        QTest::newRow("500 by default") << "500" << false;
        // 203 is a success status, so it stays an answer even when error statuses are made to
        // fail.
        QTest::newRow("203 when error statuses fail") << "203" << true;
    }
    void errorStatusIsAnAnswerByDefault()
    {
        QFETCH(QString, status);
        QFETCH(bool, errorStatusFails);
        UrlSession::Configuration configuration;
        configuration.errorStatusFails = errorStatusFails;
        UrlSession session(configuration);
        Received received;
        session.dataTask(m_server.url("/status/" + status), received.completion())->resume();
        QTRY_COMPARE(received.calls, 1);
        QVERIFY(!received.error);
        QCOMPARE(received.body, QByteArray("{\"a\":\"b\"}"));
    }

    void retryAfter_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QDateTime>("expected");
        // The expected time is worked out when the rows are made, before the request is sent. That
        // is why the test allows a difference of five seconds.
        QTest::newRow("seconds") << "120" << QDateTime::currentDateTimeUtc().addSecs(120);
        QTest::newRow("HTTP date") << "Wed, 21 Oct 2037 07:28:00 GMT" << QDateTime(QDate(2037, 10, 21), QTime(7, 28), Qt::UTC);
        QTest::newRow("unreadable") << "soon" << QDateTime();
    }
    void retryAfter()
    {
        QFETCH(QString, header);
        QFETCH(QDateTime, expected);
        UrlSession::Configuration configuration;
        configuration.errorStatusFails = true;
        UrlSession session(configuration);
        Received received;
        session.dataTask(m_server.url("/retry/" + QUrl::toPercentEncoding(header)), received.completion())->resume();
        QTRY_COMPARE(received.calls, 1);
        QCOMPARE(received.code(), qint64(429));
        // A missing entry and an unusable one both give an invalid date here, which is what the
        // "unreadable" row expects.
        const QDateTime retry = received.error->userInfo().value(ErrorKey::RetryAfter).toDateTime();
        QCOMPARE(retry.isValid(), expected.isValid());
        if (expected.isValid())
            QVERIFY2(std::abs(retry.secsTo(expected)) <= 5, qPrintable(retry.toString(Qt::ISODate)));
    }

    void limitedRequestsAreSentAgain_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("retries");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<int>("requests");
        // "retries" is what the session may do, "requests" what the server should see. With
        // "/limited/2/0" and two retries it sees two refusals and one answer, so 3. With
        // "/limited/3/0" the third refusal uses up the retries and is reported as 429.
        QTest::newRow("once, then answered") << "/limited/1/0/a" << 1 << qint64(0) << 2;
        QTest::newRow("twice, then answered") << "/limited/2/0" << 2 << qint64(0) << 3;
        QTest::newRow("more often than allowed") << "/limited/3/0" << 2 << qint64(429) << 3;
        QTest::newRow("not allowed") << "/limited/1/0/b" << 0 << qint64(429) << 1;
        // A retry is allowed here, but an hour is longer than the session waits, so the refusal is
        // reported after a single request.
        QTest::newRow("waiting too long") << "/limited/1/3600" << 1 << qint64(429) << 1;
    }
    void limitedRequestsAreSentAgain()
    {
        // The shared server has counted the requests of earlier tests and rows too.
        const int before = m_server.requests();
        QFETCH(QString, path);
        QFETCH(int, retries);
        QFETCH(qint64, code);
        QFETCH(int, requests);
        UrlSession::Configuration configuration;
        configuration.errorStatusFails = true;
        configuration.retriesWhenLimited = retries;
        UrlSession session(configuration);
        Received received;
        session.dataTask(m_server.url(path), received.completion())->resume();
        QTRY_COMPARE(received.calls, 1);
        QCOMPARE(received.code(), code);
        if (code == 0)
            QCOMPARE(received.body, QByteArray("hello"));
        QCOMPARE(m_server.requests() - before, requests);
    }

    void cancelWhileWaitingToRetry()
    {
        const int before = m_server.requests();
        UrlSession::Configuration configuration;
        configuration.errorStatusFails = true;
        configuration.retriesWhenLimited = 1;
        UrlSession session(configuration);
        Received received;
        const auto task = session.dataTask(m_server.url("/limited/1/600"), received.completion());
        task->resume();
        QTRY_COMPARE(m_server.requests() - before, 1);
        // Time for the refusal to arrive, so that the cancel finds the retry
        // waiting its ten minutes; a cancel before it ends the same way.
        QTest::qWait(200);
        task->cancel();
        QTRY_COMPARE(received.calls, 1);
        // A refusal reported at once would have given 429, so this code also shows that the
        // session had accepted the wait.
        QCOMPARE(received.code(), qint64(URLErrorCode::Cancelled));
    }

    void keptAnswersAskTheServerOnce_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("keepSeconds");
        QTest::addColumn<int>("requests");
        // The day of 86400 seconds lets the second run do without the server. With 0 the headers
        // decide, and this server sends none that allow keeping.
        QTest::newRow("kept") << "/ok" << 86400 << 1;
        QTest::newRow("not kept: no caching headers") << "/ok" << 0 << 2;
        QTest::newRow("an error is never kept") << "/status/500" << 86400 << 2;
    }
    void keptAnswersAskTheServerOnce()
    {
        const int before = m_server.requests();
        QFETCH(QString, path);
        QFETCH(int, keepSeconds);
        QFETCH(int, requests);
        // A new directory for each row, or the "/ok" kept by the first row would answer the second
        // one.
        QTemporaryDir cache;
        UrlSession::Configuration configuration;
        configuration.cacheDirectory = cache.path();
        configuration.keepAnswersFor = std::chrono::seconds(keepSeconds);
        QList<std::optional<QByteArray>> bodies;
        // A session each, as two runs of a program.
        for (int run = 0; run < 2; ++run) {
            // Only the cache directory links the two sessions, so an answer without a request must
            // come from the disk. The first session has completed its task and is gone before the
            // second one starts.
            UrlSession session(configuration);
            Received received;
            session.dataTask(m_server.url(path), received.completion())->resume();
            QTRY_COMPARE(received.calls, 1);
            bodies.append(received.body);
        }
        QCOMPARE(m_server.requests() - before, requests);
        QCOMPARE(bodies.first(), bodies.last());
    }

    void requestsWaitForTheirTurn()
    {
        const int before = m_server.requests();
        QTemporaryDir cache;
        UrlSession::Configuration configuration;
        configuration.cacheDirectory = cache.path();
        configuration.keepAnswersFor = std::chrono::hours(24);
        // An hour is far longer than the test runs, so a second request to the server can't slip
        // through by waiting.
        configuration.requestSpacing = std::chrono::hours(1);
        UrlSession session(configuration);
        Received first;
        // The first request has nothing to wait for. It also fills the cache that the last one is
        // answered from.
        session.dataTask(m_server.url("/ok"), first.completion())->resume();
        QTRY_COMPARE(first.calls, 1);
        QCOMPARE(first.body, QByteArray("hello"));

        // The next request to the server waits an hour; one the cache answers does not.
        Received waiting;
        // This address isn't in the cache, so the task needs the server and is held back.
        const auto task = session.dataTask(m_server.url("/stream/3"), waiting.completion());
        task->resume();
        Received kept;
        // Resumed after the waiting task but completed before it: an answer from the cache doesn't
        // queue behind requests to the server.
        session.dataTask(m_server.url("/ok"), kept.completion())->resume();
        QTRY_COMPARE(kept.calls, 1);
        QCOMPARE(kept.body, QByteArray("hello"));
        QCOMPARE(waiting.calls, 0);
        QCOMPARE(m_server.requests() - before, 1);
        // Cancelling must end a task that hasn't sent anything yet, and must not let its request
        // out: the server's count stays at 1.
        task->cancel();
        QTRY_COMPARE(waiting.calls, 1);
        QCOMPARE(waiting.code(), qint64(URLErrorCode::Cancelled));
        QCOMPARE(m_server.requests() - before, 1);
    }

    void decodedBodies_data()
    {
        QTest::addColumn<QString>("coding");
        QTest::newRow("gzip") << "gzip";
        QTest::newRow("deflate") << "deflate";
    }
    void decodedBodies()
    {
        QFETCH(QString, coding);
        UrlSession session;
        Received received;
        session.dataTask(m_server.url("/coded/" + coding), received.completion())->resume();
        QTRY_COMPARE(received.calls, 1);
        QVERIFY(!received.error);
        QCOMPARE(received.body, QByteArray("hello"));
    }

    void deadlineEndsASteadyTrickle()
    {
        // Bytes come far more often than the idle time-out, so only the deadline can end it.
        UrlSession session({std::chrono::milliseconds(500), 1000000, std::chrono::milliseconds(1500)});
        Received received;
        session.dataTask(m_server.url("/drip"), received.completion())->resume();
        // The usual five seconds of QTRY_COMPARE would leave a slow machine little room after the
        // deadline.
        QTRY_COMPARE_WITH_TIMEOUT(received.calls, 1, 20000);
        QCOMPARE(received.code(), qint64(URLErrorCode::TimedOut));
        // The bytes that did arrive are dropped, not handed over as a short body.
        QCOMPARE(received.body, std::nullopt);
    }

    void failures_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<qint64>("code");
        QTest::newRow("timed out") << m_server.url("/silent") << qint64(URLErrorCode::TimedOut);
        QTest::newRow("closed without an answer") << m_server.url("/close") << qint64(URLErrorCode::NetworkConnectionLost);
        QTest::newRow("truncated body") << m_server.url("/truncated") << qint64(URLErrorCode::NetworkConnectionLost);
        // Both sizes are twice the limit of 1000000 that failures() sets. The first is refused by
        // its announced length, the second only once the received bytes pass the limit.
        QTest::newRow("announced too large") << m_server.url("/declared/2000000") << qint64(URLErrorCode::DataLengthExceedsMaximum);
        QTest::newRow("streamed too large") << m_server.url("/stream/2000000") << qint64(URLErrorCode::DataLengthExceedsMaximum);
        QTest::newRow("unsupported scheme") << QUrl("gopher://127.0.0.1/") << qint64(URLErrorCode::UnsupportedURL);
        // This file exists, as trustedCertificates() reads it, so the refusal has to come from the
        // scheme and not from a failed read.
        QTest::newRow("local file") << QUrl::fromLocalFile(QStringLiteral(SORRELBY_TEST_DATA_DIR "/tst_urlsession-certificate.pem")) << qint64(URLErrorCode::UnsupportedURL);
        QTest::newRow("resource") << QUrl("qrc:/qt-project.org/qmime/freedesktop.org.xml") << qint64(URLErrorCode::UnsupportedURL);
        QTest::newRow("data") << QUrl("data:text/plain,hello") << qint64(URLErrorCode::UnsupportedURL);
        QTest::newRow("gzip cut short") << m_server.url("/coded/cut-gzip") << qint64(URLErrorCode::CannotDecodeContentData);
        QTest::newRow("corrupt gzip") << m_server.url("/coded/bad-gzip") << qint64(URLErrorCode::CannotDecodeContentData);
        QTest::newRow("plain text called gzip") << m_server.url("/coded/plain") << qint64(URLErrorCode::CannotDecodeContentData);
        // The body must not be passed on undecoded when its coding is unknown to the session.
        QTest::newRow("coding never asked for") << m_server.url("/coded/br") << qint64(URLErrorCode::CannotDecodeContentData);
        // An address without a scheme counts as unsupported, while an empty one is a bad address:
        // two different codes.
        QTest::newRow("relative address") << QUrl("/ok") << qint64(URLErrorCode::UnsupportedURL);
        QTest::newRow("no address") << QUrl() << qint64(URLErrorCode::BadURL);
        QTest::newRow("refused") << refusingURL() << qint64(URLErrorCode::CannotConnectToHost);
    }
    void failures()
    {
        QFETCH(QUrl, url);
        QFETCH(qint64, code);
        // The short idle time-out of 300 ms is for "/silent", which would otherwise hold up the
        // run. The deadline keeps its default.
        UrlSession session({std::chrono::milliseconds(300), 1000000});
        Received received;
        session.dataTask(url, received.completion())->resume();
        QTRY_COMPARE(received.calls, 1);
        QCOMPARE(received.code(), code);
        QCOMPARE(received.error->domain(), ErrorDomain::URL);
        QVERIFY(!received.error->localizedDescription().isEmpty());
        // No body at all, which differs from an empty one.
        QCOMPARE(received.body, std::nullopt);
        QVERIFY(received.onMainThread);
        // Nothing else arrives later.
        QTest::qWait(50);
        QCOMPARE(received.calls, 1);
    }

    void bodyAtTheLimitIsKept()
    {
        // The limit is 5 bytes and "hello" has exactly 5, so the limit itself is still allowed.
        UrlSession session({std::chrono::seconds(10), 5});
        Received received;
        session.dataTask(m_server.url("/ok"), received.completion())->resume();
        QTRY_COMPARE(received.calls, 1);
        QCOMPARE(received.body, QByteArray("hello"));
    }

    void cancelCompletesOnceLater_data()
    {
        QTest::addColumn<bool>("resumed");
        QTest::newRow("running") << true;
        QTest::newRow("never resumed") << false;
    }
    void cancelCompletesOnceLater()
    {
        QFETCH(bool, resumed);
        TinyServer server;
        UrlSession session;
        Received received;
        auto task = session.dataTask(server.url("/silent"), received.completion());
        if (resumed) {
            task->resume();
            // Waiting for the server makes sure that the cancel meets a request under way and not
            // one still to be sent.
            QTRY_COMPARE(server.requests(), 1);
        }
        task->cancel();
        // cancel() must not call the completion before it returns; that happens later, from the
        // event loop. A caller can thus finish its own work first.
        QCOMPARE(received.calls, 0);
        task->cancel();
        // Neither a second cancel nor a resume may revive the task or complete it twice.
        task->resume();
        task.reset(); // the session keeps it until it completed
        QTRY_COMPARE(received.calls, 1);
        QCOMPARE(received.code(), qint64(URLErrorCode::Cancelled));
        QVERIFY(received.error->isCancellation());
        // Gives a second completion time to show up, since its absence can't be waited for.
        QTest::qWait(50);
        QCOMPARE(received.calls, 1);
    }

    void cancelAfterCompletionChangesNothing()
    {
        UrlSession session;
        Received received;
        const auto task = session.dataTask(m_server.url("/ok"), received.completion());
        task->resume();
        QTRY_COMPARE(received.calls, 1);
        // The task has already reported its body, so the cancel must neither call again nor put an
        // error in its place.
        task->cancel();
        QTest::qWait(50);
        QCOMPARE(received.calls, 1);
        QVERIFY(!received.error);
    }

    void destroyedSessionCallsNothing()
    {
        TinyServer server;
        // Declared outside the block so that it outlives the session: a late call would still find
        // it and be counted.
        Received received;
        {
            UrlSession session;
            session.dataTask(server.url("/silent"), received.completion())->resume();
            // The session has to go while its request is open, or there would be nothing left to
            // call back.
            QTRY_COMPARE(server.requests(), 1);
        }
        QTest::qWait(50);
        QCOMPARE(received.calls, 0);
    }

    void fetchOnTheMainThread()
    {
        // fetch() returns only when it has the answer, yet the server runs on this same thread. It
        // passes only if events are handled while it waits.
        const UrlSession::Response response = UrlSession::fetch(m_server.url("/ok"));
        QCOMPARE(response.body, QByteArray("hello"));
        QVERIFY(!response.error);
        QCOMPARE(UrlSession::fetch(m_server.url("/close")).error->code(), qint64(URLErrorCode::NetworkConnectionLost));
    }

    void fetchOnWorkersWhileTheMainLoopRuns()
    {
        // The server answers on the main thread, so the workers must not block it.
        QList<QFuture<UrlSession::Response>> fetches;
        // The address is made on the main thread and copied into the function, so the workers
        // never touch m_server.
        for (int i = 0; i < 4; ++i)
            fetches << QtConcurrent::run([url = m_server.url("/ok")] { return UrlSession::fetch(url); });
        // The fifth fetch gets no answer and must end by its own time-out of 200 ms, without
        // disturbing the other four.
        fetches << QtConcurrent::run([url = m_server.url("/silent")] {
            return UrlSession::fetch(url, {std::chrono::milliseconds(200), 1000});
        });
        // Waits by polling with events handled in between. A blocking wait on the futures would
        // stop the server that they depend on.
        for (const QFuture<UrlSession::Response> &fetch : fetches)
            QTRY_VERIFY(fetch.isFinished());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(fetches[i].result().body, QByteArray("hello"));
        QCOMPARE(fetches[4].result().error->code(), qint64(URLErrorCode::TimedOut));
    }

    void trustedCertificates()
    {
        const QString path = QStringLiteral(SORRELBY_TEST_DATA_DIR "/tst_urlsession-certificate.pem");
        // value(0) gives a null certificate if the file can't be read, which the next line
        // catches.
        const QSslCertificate certificate = QSslCertificate::fromPath(path).value(0);
        QVERIFY(!certificate.isNull());
        // If the certificate were trusted beforehand, finding it afterwards would prove nothing.
        QVERIFY(!QSslConfiguration::defaultConfiguration().caCertificates().contains(certificate));

        // The result is an error, so null means success. The change applies to the default
        // configuration of the whole process and isn't undone here, so later tests run with it
        // too.
        QVERIFY(!UrlSession::addTrustedCertificates(path));
        const QList<QSslCertificate> trusted = QSslConfiguration::defaultConfiguration().caCertificates();
        QVERIFY(trusted.contains(certificate));
        // Trusting one more certificate must not loosen the checking of servers: the mode is still
        // Qt's default.
        QCOMPARE(QSslConfiguration::defaultConfiguration().peerVerifyMode(), QSslSocket::AutoVerifyPeer);
        // The system's roots stay trusted.
        for (const QSslCertificate &root : QSslConfiguration::systemCaCertificates())
            QVERIFY(trusted.contains(root));

        // Adding the same file again must not add a duplicate.
        QVERIFY(!UrlSession::addTrustedCertificates(path));
        QCOMPARE(QSslConfiguration::defaultConfiguration().caCertificates().size(), trusted.size());
    }

    void untrustableCertificateFiles_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not PEM") << QByteArray("hello");
    }
    void untrustableCertificateFiles()
    {
        QFETCH(QByteArray, contents);
        QTemporaryFile file;
        QVERIFY(file.open());
        // For the "missing" row the suffix turns the name of the existing temporary file into one
        // that doesn't exist.
        QString path = file.fileName();
        if (contents.isEmpty())
            path += QStringLiteral(".missing");
        file.write(contents);
        // The file is read through its path while still open here, so the contents have to leave
        // the write buffer first.
        file.flush();
        const ErrorPtr error = UrlSession::addTrustedCertificates(path);
        QVERIFY(error);
        QVERIFY(error->localizedDescription().contains(path));
    }

private:
    static QUrl refusingURL()
    {
        // Listens for a moment to get a free port from the system, then closes it, so that a
        // connection to it is refused.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        const quint16 port = closed.serverPort();
        closed.close();
        return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    }

    // Made together with the test object and listening before any _data slot runs, so the rows can
    // already contain its port.
    TinyServer m_server;
};

QTEST_GUILESS_MAIN(tst_UrlSession)
#include "tst_urlsession.moc"
