#pragma once

#include "platform/PlatformExport.h"

#include <QObject>

class QSocketNotifier;

//! Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the main thread, so a
//! desktop session or a script that stops the program gets an orderly quit.
class PLATFORM_EXPORT TerminationSignals final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminationSignals)

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void terminationRequested();

private:
    QSocketNotifier *m_notifier = nullptr;
};
