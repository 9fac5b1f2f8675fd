/*
 * Passes each accepted descriptor on as a signal, without creating a socket.
 */
#include "LoopbackListener.h"

void LoopbackListener::incomingConnection(qintptr descriptor)
{
    Q_EMIT descriptorAccepted(descriptor);
}
