/*
 * Serves one client connection, plain HTTP or TLS on the same port, from first byte to close.
 * sniff peeks at that byte, hands the descriptor to a QSslSocket and starts encryption if needed.
 * From then on readRequests gathers bytes, parseRequest takes off one request and looks up its
 * fault, and answer writes the reply or misbehaves as the fault says. m_busy lets only one request
 * be in progress, so replies keep the order of the requests. The object deletes itself when the
 * connection ends.
 */
#include "HttpConnection.h"

#include "FaultPlan.h"
#include "HttpRequestReader.h"
#include "HttpResponse.h"
#include "StoreService.h"

#include <QJsonObject>
#include <QSocketNotifier>
#include <QSslSocket>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A TLS client opens with a handshake record, whose first byte is this value; an HTTP request
// opens with the letter of a method, so one byte tells them apart.
constexpr char tlsHandshakeRecord = 0x16;
constexpr qint64 hugeChunkSize = 64 * 1024;
// The most that may be waiting in the socket before writeHugeBody stops adding chunks.
constexpr qint64 hugeWriteAhead = 1024 * 1024;

// The start of a believable answer that breaks off inside a string. The filler only lengthens that
// string, so the JSON is never completed.
const QByteArray s_hugeBodyStart = QByteArrayLiteral("{\"resultCount\":1,\"results\":[{\"wrapperType\":\"collection\",\"collectionName\":\"");

} // namespace

// Takes ownership of the descriptor. No socket object exists until the client has sent something,
// because the choice of TLS depends on it.
HttpConnection::HttpConnection(qintptr descriptor, const ConnectionContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_descriptor(descriptor)
    , m_notifier(new QSocketNotifier(descriptor, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &HttpConnection::sniff);
}

HttpConnection::~HttpConnection()
{
    // Still set only if the descriptor was never handed over; after that the socket closes it, and
    // closing it here too could hit an unrelated descriptor with the same number.
    if (m_descriptor >= 0)
        ::close(int(m_descriptor));
}

void HttpConnection::sniff()
{
    char first = 0;
    // MSG_PEEK leaves the byte in the kernel's buffer, so the TLS handshake or the request reader
    // still gets it. When nothing can be read yet, the notifier stays on and sniff runs again.
    const ssize_t peeked = ::recv(int(m_descriptor), &first, 1, MSG_PEEK);
    if (peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    // The notifier must stop before QSslSocket starts watching the same descriptor. It is deleted
    // later because this code runs inside its signal.
    m_notifier->setEnabled(false);
    m_notifier->deleteLater();
    m_notifier = nullptr;
    if (peeked <= 0) { // closed before saying anything
        deleteLater();
        return;
    }

    m_socket = new QSslSocket(this);
    connect(m_socket, &QSslSocket::disconnected, this, &QObject::deleteLater);
    connect(m_socket, &QSslSocket::readyRead, this, &HttpConnection::readRequests);
    // Both signals are needed: writeHugeBody counts plain and encrypted bytes still waiting, and
    // under TLS they drain separately.
    connect(m_socket, &QSslSocket::bytesWritten, this, &HttpConnection::writeHugeBody);
    connect(m_socket, &QSslSocket::encryptedBytesWritten, this, &HttpConnection::writeHugeBody);
    connect(m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::RemoteHostClosedError && m_context.logRequests)
            std::fprintf(stderr, "store-standin: connection error: %s\n", qPrintable(m_socket->errorString()));
        // A connection that fails before it is established may never emit disconnected, so it is
        // cleaned up here as well. A second deleteLater for the same object changes nothing.
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            deleteLater();
    });
    // If this fails, m_descriptor is still set and the destructor closes it.
    if (!m_socket->setSocketDescriptor(m_descriptor)) {
        deleteLater();
        return;
    }
    m_descriptor = -1;
    if (first == tlsHandshakeRecord) {
        // The configuration with the server's certificate must be in place before the handshake
        // starts.
        m_socket->setSslConfiguration(m_context.tls);
        m_socket->startServerEncryption();
    }
}

void HttpConnection::readRequests()
{
    // Bytes are collected even while a request is being answered; only parsing waits. One read may
    // hold several requests, and the loop goes on to the next as soon as an answer has cleared
    // m_busy.
    m_buffer += m_socket->readAll();
    while (!m_busy && parseRequest()) {
    }
}

// Takes one request off the buffer and starts answering it; false when no
// complete request is there yet (or the connection is being closed).
bool HttpConnection::parseRequest()
{
    HttpRequestReader::Result read = HttpRequestReader::read(m_buffer, m_socket->isEncrypted(), m_socket->localPort());
    switch (read.outcome) {
    case HttpRequestReader::Outcome::Incomplete:
        return false;
    case HttpRequestReader::Outcome::TooLarge:
        // Since the connection is not kept alive, finishRequest leaves m_busy set, and the rest of
        // the unreadable input is never parsed. The malformed case works the same way.
        m_busy = true;
        send(HttpResponse::text(431, "Request head too large.\n"), false);
        return false;
    case HttpRequestReader::Outcome::Malformed:
        m_busy = true;
        send(HttpResponse::text(400, "Only simple GET requests are understood.\n"), false);
        return false;
    case HttpRequestReader::Outcome::Request:
        break;
    }
    // Set before answering, so that a request arriving during a delay waits its turn.
    m_busy = true;
    const HttpRequest request = std::move(read.request);
    const bool keepAlive = read.keepAlive;

    // Faults never touch the control path, or a test could lock itself out.
    const Fault fault = request.path == QLatin1String("/_control") ? Fault() : m_context.faults.faultFor(request.path);
    if (fault.delayMs > 0) {
        // The lambda holds copies, because the locals are gone when the timer fires. With this as
        // context object, the call is dropped if the connection is deleted during the delay.
        QTimer::singleShot(fault.delayMs, this, [this, request, fault, keepAlive] { answer(request, fault, keepAlive); });
    } else {
        answer(request, fault, keepAlive);
    }
    return true;
}

// Each branch either goes through send, which ends the request, or closes the connection itself
// and leaves m_busy set so that nothing more is parsed.
void HttpConnection::answer(const HttpRequest &request, const Fault &fault, bool keepAlive)
{
    const QString delayed = fault.delayMs > 0 ? QStringLiteral(" after %1 ms").arg(fault.delayMs) : QString();
    switch (fault.action) {
    case Fault::Action::Answer: {
        HttpResponse response = m_context.service.respond(request);
        log(request, QStringLiteral("%1, %2 bytes%3").arg(response.status).arg(response.body.size()).arg(delayed));
        send(withRetryAfter(std::move(response), fault), keepAlive);
        return;
    }
    case Fault::Action::Impostor: {
        // The service answers several ids at once: the impostor's entries come first.
        HttpRequest impostor = request;
        // With impostor 1102, a lookup for id=1101 becomes id=1102,1101. A request without an id
        // is answered as usual. The log shows the original request.
        for (auto &[key, value] : impostor.query) {
            if (key == QLatin1String("id"))
                value = QStringLiteral("%1,%2").arg(fault.impostorId).arg(value);
        }
        HttpResponse response = m_context.service.respond(impostor);
        log(request, QStringLiteral("%1, %2 bytes with album %3 first%4").arg(response.status).arg(response.body.size()).arg(fault.impostorId).arg(delayed));
        send(withRetryAfter(std::move(response), fault), keepAlive);
        return;
    }
    case Fault::Action::Close:
        log(request, QStringLiteral("closed without an answer%1").arg(delayed));
        m_socket->disconnectFromHost();
        return;
    case Fault::Action::Truncate: {
        const HttpResponse response = m_context.service.respond(request);
        log(request, QStringLiteral("%1, truncated to %2 of %3 bytes%4").arg(response.status).arg(response.body.size() / 2).arg(response.body.size()).arg(delayed));
        // The head promises the full size, so the client can notice the loss: of 1001 bytes it
        // gets 500. disconnectFromHost sends what is already queued before it closes.
        m_socket->write(HttpResponse::head(response.status, response.contentType, response.body.size(), false));
        m_socket->write(response.body.left(response.body.size() / 2));
        m_socket->disconnectFromHost();
        return;
    }
    case Fault::Action::NonJson:
        log(request, QStringLiteral("200, not JSON%1").arg(delayed));
        send({200, QByteArrayLiteral("text/html; charset=utf-8"),
              QByteArrayLiteral("<!DOCTYPE html><html><head><title>Maintenance</title></head>"
                                "<body><h1>The store is down for maintenance.</h1></body></html>\n")},
             keepAlive);
        return;
    case Fault::Action::Huge:
    case Fault::Action::HugeUnsized: {
        const bool announced = fault.action == Fault::Action::Huge;
        log(request, QStringLiteral("200, huge body of %1 bytes%2%3").arg(fault.hugeBytes).arg(announced ? QString() : QStringLiteral(" without length"), delayed));
        // Without an announced length the client can find the end of the body only by the close,
        // so keep-alive is off.
        m_socket->write(HttpResponse::head(200, QByteArrayLiteral("text/javascript; charset=utf-8"), announced ? fault.hugeBytes : -1, false));
        m_socket->write(s_hugeBodyStart.left(fault.hugeBytes));
        // The opening text counts towards hugeBytes, so the total agrees with the announced
        // length.
        m_hugeBytesLeft = fault.hugeBytes - std::min<qint64>(fault.hugeBytes, s_hugeBodyStart.size());
        writeHugeBody();
        return;
    }
    case Fault::Action::ServerError:
        log(request, QStringLiteral("%1, error body%2").arg(fault.status).arg(delayed));
        send(withRetryAfter(HttpResponse::json(fault.status, {{QLatin1String("errorMessage"), QString::fromLatin1(HttpResponse::reasonPhrase(fault.status))}}), fault),
             keepAlive);
        return;
    }
}

// Adds a complete header line with its line ending, as head puts extra headers in as they are.
HttpResponse HttpConnection::withRetryAfter(HttpResponse response, const Fault &fault)
{
    if (fault.retryAfterSeconds >= 0)
        response.headers += "Retry-After: " + QByteArray::number(fault.retryAfterSeconds) + "\r\n";
    return response;
}

void HttpConnection::send(const HttpResponse &response, bool keepAlive)
{
    m_socket->write(HttpResponse::head(response.status, response.contentType, response.body.size(), keepAlive, response.headers));
    m_socket->write(response.body);
    finishRequest(keepAlive);
}

// Streams the huge body a chunk at a time as the socket drains, so the
// stand-in itself never holds more than a little of it.
void HttpConnection::writeHugeBody()
{
    if (m_hugeBytesLeft == 0 || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    static const QByteArray chunk(hugeChunkSize, 'x');
    // A chunk is added whenever less than hugeWriteAhead is waiting, so about 1 MiB plus one chunk
    // is queued at most. The signals for written bytes call this again until the rest is gone.
    while (m_hugeBytesLeft > 0 && m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite() < hugeWriteAhead) {
        const qint64 size = std::min(m_hugeBytesLeft, hugeChunkSize);
        m_socket->write(chunk.constData(), size);
        m_hugeBytesLeft -= size;
    }
    // Reached once per body: later signals find m_hugeBytesLeft at 0 and return at the top. Data
    // still queued is sent before the connection closes.
    if (m_hugeBytesLeft == 0)
        m_socket->disconnectFromHost();
}

// Without keep-alive m_busy stays set, so requests left in m_buffer are dropped.
void HttpConnection::finishRequest(bool keepAlive)
{
    if (!keepAlive) {
        m_socket->disconnectFromHost();
        return;
    }
    m_busy = false;
    // Go on with a request that came in meanwhile, outside this call chain.
    QMetaObject::invokeMethod(this, &HttpConnection::readRequests, Qt::QueuedConnection);
}

void HttpConnection::log(const HttpRequest &request, const QString &outcome) const
{
    if (!m_context.logRequests)
        return;
    // The query is put together again from the parsed pairs without encoding, so the line is for
    // reading and may differ from what the client sent.
    QString query;
    for (const auto &[key, value] : request.query)
        query += (query.isEmpty() ? QLatin1Char('?') : QLatin1Char('&')) + key + QLatin1Char('=') + value;
    std::fprintf(stderr, "store-standin: %s %s %s%s -> %s\n", m_socket->isEncrypted() ? "https" : "http",
                 request.method.constData(), qUtf8Printable(request.path), qUtf8Printable(query), qUtf8Printable(outcome));
}
