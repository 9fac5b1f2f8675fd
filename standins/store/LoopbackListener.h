#pragma once

#include <QTcpServer>

//! Hands each accepted connection over as a bare descriptor, so its first byte
//! can be looked at before anything decides whether it speaks TLS.
class LoopbackListener final : public QTcpServer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoopbackListener)

public:
    using QTcpServer::QTcpServer;

Q_SIGNALS:
    void descriptorAccepted(qintptr descriptor);

protected:
    void incomingConnection(qintptr descriptor) override;
};
