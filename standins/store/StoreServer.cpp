/*
 * Opens the loopback listeners and turns each descriptor they accept into an HttpConnection. The
 * listeners and connections are children of the server, and the connections are handed its one
 * m_context by reference. listen() has to succeed before port() has a port to report.
 */
#include "StoreServer.h"

#include "LoopbackListener.h"

StoreServer::StoreServer(ConnectionContext context, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
{
}

bool StoreServer::listen(quint16 port, QString *errorMessage)
{
    auto *ipv4 = new LoopbackListener(this);
    if (!ipv4->listen(QHostAddress::LocalHost, port)) {
        if (errorMessage)
            *errorMessage = ipv4->errorString();
        delete ipv4;
        return false;
    }
    // The IPv4 listener goes in first, as port() reads the first entry.
    m_listeners.append(ipv4);
    // "localhost" may resolve to ::1 first; serve it too when it is free.
    auto *ipv6 = new LoopbackListener(this);
    // The port is the one that IPv4 really got. With port 0 a second free choice could differ, and
    // clients are told of one port.
    if (ipv6->listen(QHostAddress::LocalHostIPv6, ipv4->serverPort()))
        m_listeners.append(ipv6);
    else
        delete ipv6;

    for (LoopbackListener *listener : std::as_const(m_listeners)) {
        connect(listener, &LoopbackListener::descriptorAccepted, this, [this](qintptr descriptor) {
            // No pointer is kept: the server owns the connection as its parent.
            new HttpConnection(descriptor, m_context, this);
        });
    }
    return true;
}

quint16 StoreServer::port() const
{
    return m_listeners.isEmpty() ? 0 : m_listeners.first()->serverPort();
}
