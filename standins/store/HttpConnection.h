#pragma once

#include "Fault.h"
#include "HttpRequest.h"
#include "HttpResponse.h"

#include <QObject>
#include <QSslConfiguration>

class FaultPlan;
class QSocketNotifier;
class QSslSocket;
class StoreService;

//! What every connection shares: the answers, the faults and the TLS identity.
struct ConnectionContext
{
    StoreService &service;
    FaultPlan &faults;
    QSslConfiguration tls;
    bool logRequests = true;
};

//! One client connection. It waits for the first byte: 0x16 opens a TLS
//! handshake, anything else is plain HTTP. Then it answers HTTP/1.1 requests
//! one at a time (keep-alive, no pipelining overlap), applying the fault of
//! each request's path.
class HttpConnection final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpConnection)

public:
    HttpConnection(qintptr descriptor, const ConnectionContext &context, QObject *parent);
    ~HttpConnection() override;

private:
    void sniff();
    void readRequests();
    bool parseRequest();
    void answer(const HttpRequest &request, const Fault &fault, bool keepAlive);
    static HttpResponse withRetryAfter(HttpResponse response, const Fault &fault);
    void send(const HttpResponse &response, bool keepAlive);
    void writeHugeBody();
    void finishRequest(bool keepAlive);
    void log(const HttpRequest &request, const QString &outcome) const;

    const ConnectionContext &m_context;
    qintptr m_descriptor = -1; // owned until the socket takes it
    QSocketNotifier *m_notifier = nullptr;
    QSslSocket *m_socket = nullptr;
    QByteArray m_buffer;
    bool m_busy = false; // a request is being answered; later ones wait
    qint64 m_hugeBytesLeft = 0;
};
