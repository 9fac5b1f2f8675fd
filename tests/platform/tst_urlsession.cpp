#include "platform/UrlSession.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>
#include <QtConcurrent>

namespace {

//! Answers each GET by its path: "/ok", "/status/N", "/silent" (never
//! answers), "/close", "/truncated", "/declared/N" (announces N bytes, sends
//! none), "/stream/N" (N bytes, no length, then closes).
class TinyServer final : public QObject
{
public:
    TinyServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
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
        m_buffer[socket] += socket->readAll();
        if (!m_buffer[socket].contains("\r\n\r\n"))
            return;
        ++m_requests;
        const QByteArray path = m_buffer.take(socket).split(' ').value(1);
        const auto respond = [socket](const QByteArray &status, const QByteArray &headers, const QByteArray &body) {
            socket->write("HTTP/1.1 " + status + "\r\nConnection: close\r\n" + headers + "\r\n" + body);
        };
        if (path == "/ok") {
            respond("200 OK", "Content-Length: 5\r\n", "hello");
            socket->disconnectFromHost();
        } else if (path.startsWith("/status/")) {
            respond(path.mid(8) + " Whatever", "Content-Length: 9\r\n", "{\"a\":\"b\"}");
            socket->disconnectFromHost();
        } else if (path == "/close") {
            socket->disconnectFromHost();
        } else if (path == "/truncated") {
            respond("200 OK", "Content-Length: 100\r\n", "only ten b");
            socket->disconnectFromHost();
        } else if (path.startsWith("/declared/")) {
            respond("200 OK", "Content-Length: " + path.mid(10) + "\r\n", {});
        } else if (path.startsWith("/stream/")) {
            respond("200 OK", {}, QByteArray(path.mid(8).toInt(), 'x'));
            socket->disconnectFromHost();
        }
        // "/silent": no answer.
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffer;
    int m_requests = 0;
};

//! What one completion received, and how often it ran.
struct Received {
    int calls = 0;
    std::optional<QByteArray> body;
    ErrorPtr error;
    bool onMainThread = false;

    UrlSession::Completion completion()
    {
        return [this](const std::optional<QByteArray> &receivedBody, const ErrorPtr &receivedError) {
            ++calls;
            body = receivedBody;
            error = receivedError;
            onMainThread = QThread::currentThread() == qApp->thread();
        };
    }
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
        TinyServer server;
        UrlSession session;
        Received received;
        const auto task = session.dataTask(server.url("/ok"), received.completion());
        QCOMPARE(server.requests(), 0); // nothing is sent before resume
        task->resume();
        task->resume();
        QTRY_COMPARE(received.calls, 1);
        QCOMPARE(received.body, QByteArray("hello"));
        QVERIFY(!received.error);
        QVERIFY(received.onMainThread);
        QCOMPARE(task->state(), UrlSession::DataTask::State::Completed);
        QCOMPARE(server.requests(), 1);
    }

    void errorStatusStillGivesTheBody_data()
    {
        QTest::addColumn<QString>("status");
        QTest::newRow("400") << "400";
        QTest::newRow("404") << "404";
        QTest::newRow("500") << "500";
    }
    void errorStatusStillGivesTheBody()
    {
        QFETCH(QString, status);
        UrlSession session;
        Received received;
        session.dataTask(m_server.url("/status/" + status), received.completion())->resume();
        QTRY_COMPARE(received.calls, 1);
        QVERIFY(!received.error);
        QCOMPARE(received.body, QByteArray("{\"a\":\"b\"}"));
    }

    void failures_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<qint64>("code");
        QTest::newRow("timed out") << m_server.url("/silent") << qint64(URLErrorCode::TimedOut);
        QTest::newRow("closed without an answer") << m_server.url("/close") << qint64(URLErrorCode::NetworkConnectionLost);
        QTest::newRow("truncated body") << m_server.url("/truncated") << qint64(URLErrorCode::NetworkConnectionLost);
        QTest::newRow("announced too large") << m_server.url("/declared/2000000") << qint64(URLErrorCode::DataLengthExceedsMaximum);
        QTest::newRow("streamed too large") << m_server.url("/stream/2000000") << qint64(URLErrorCode::DataLengthExceedsMaximum);
        QTest::newRow("unsupported scheme") << QUrl("gopher://127.0.0.1/") << qint64(URLErrorCode::UnsupportedURL);
        QTest::newRow("relative address") << QUrl("/ok") << qint64(URLErrorCode::UnsupportedURL);
        QTest::newRow("no address") << QUrl() << qint64(URLErrorCode::BadURL);
        QTest::newRow("refused") << refusingURL() << qint64(URLErrorCode::CannotConnectToHost);
    }
    void failures()
    {
        QFETCH(QUrl, url);
        QFETCH(qint64, code);
        UrlSession session({std::chrono::milliseconds(300), 1000000});
        Received received;
        session.dataTask(url, received.completion())->resume();
        QTRY_COMPARE(received.calls, 1);
        QCOMPARE(received.code(), code);
        QCOMPARE(received.error->domain(), ErrorDomain::URL);
        QVERIFY(!received.error->localizedDescription().isEmpty());
        QCOMPARE(received.body, std::nullopt);
        QVERIFY(received.onMainThread);
        // Nothing else arrives later.
        QTest::qWait(50);
        QCOMPARE(received.calls, 1);
    }

    void bodyAtTheLimitIsKept()
    {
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
            QTRY_COMPARE(server.requests(), 1);
        }
        task->cancel();
        QCOMPARE(received.calls, 0);
        task->cancel();
        task->resume();
        task.reset(); // the session keeps it until it completed
        QTRY_COMPARE(received.calls, 1);
        QCOMPARE(received.code(), qint64(URLErrorCode::Cancelled));
        QVERIFY(received.error->isCancellation());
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
        task->cancel();
        QTest::qWait(50);
        QCOMPARE(received.calls, 1);
        QVERIFY(!received.error);
    }

    void destroyedSessionCallsNothing()
    {
        TinyServer server;
        Received received;
        {
            UrlSession session;
            session.dataTask(server.url("/silent"), received.completion())->resume();
            QTRY_COMPARE(server.requests(), 1);
        }
        QTest::qWait(50);
        QCOMPARE(received.calls, 0);
    }

    void fetchOnTheMainThread()
    {
        const UrlSession::Response response = UrlSession::fetch(m_server.url("/ok"));
        QCOMPARE(response.body, QByteArray("hello"));
        QVERIFY(!response.error);
        QCOMPARE(UrlSession::fetch(m_server.url("/close")).error->code(), qint64(URLErrorCode::NetworkConnectionLost));
    }

    void fetchOnWorkersWhileTheMainLoopRuns()
    {
        // The server answers on the main thread, so the workers must not block it.
        QList<QFuture<UrlSession::Response>> fetches;
        for (int i = 0; i < 4; ++i)
            fetches << QtConcurrent::run([url = m_server.url("/ok")] { return UrlSession::fetch(url); });
        fetches << QtConcurrent::run([url = m_server.url("/silent")] {
            return UrlSession::fetch(url, {std::chrono::milliseconds(200), 1000});
        });
        for (const QFuture<UrlSession::Response> &fetch : fetches)
            QTRY_VERIFY(fetch.isFinished());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(fetches[i].result().body, QByteArray("hello"));
        QCOMPARE(fetches[4].result().error->code(), qint64(URLErrorCode::TimedOut));
    }

    void trustedCertificates()
    {
        const QString path = QStringLiteral(SORRELBY_TEST_DATA_DIR "/tst_urlsession-certificate.pem");
        const QSslCertificate certificate = QSslCertificate::fromPath(path).value(0);
        QVERIFY(!certificate.isNull());
        QVERIFY(!QSslConfiguration::defaultConfiguration().caCertificates().contains(certificate));

        QVERIFY(!UrlSession::addTrustedCertificates(path));
        const QList<QSslCertificate> trusted = QSslConfiguration::defaultConfiguration().caCertificates();
        QVERIFY(trusted.contains(certificate));
        QCOMPARE(QSslConfiguration::defaultConfiguration().peerVerifyMode(), QSslSocket::AutoVerifyPeer);
        // The system's roots stay trusted.
        for (const QSslCertificate &root : QSslConfiguration::systemCaCertificates())
            QVERIFY(trusted.contains(root));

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
        QString path = file.fileName();
        if (contents.isEmpty())
            path += QStringLiteral(".missing");
        file.write(contents);
        file.flush();
        const ErrorPtr error = UrlSession::addTrustedCertificates(path);
        QVERIFY(error);
        QVERIFY(error->localizedDescription().contains(path));
    }

private:
    static QUrl refusingURL()
    {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        const quint16 port = closed.serverPort();
        closed.close();
        return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    }

    TinyServer m_server;
};

QTEST_GUILESS_MAIN(tst_UrlSession)
#include "tst_urlsession.moc"
