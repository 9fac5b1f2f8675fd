#pragma once

#include "HttpConnection.h"

#include <QList>
#include <QObject>

class LoopbackListener;

//! Listens on the loopback addresses only (127.0.0.1, and ::1 on the same
//! port where the machine has it) and serves each connection.
class StoreServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoreServer)

public:
    StoreServer(ConnectionContext context, QObject *parent = nullptr);

    //! Port 0 picks a free port.
    bool listen(quint16 port, QString *errorMessage);
    quint16 port() const;

private:
    ConnectionContext m_context;
    QList<LoopbackListener *> m_listeners;
};
