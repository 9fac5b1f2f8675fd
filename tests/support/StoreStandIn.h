#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

//! Runs store-standin on a free loopback port for the life of the object.
class StoreStandIn final
{
public:
    StoreStandIn() = default;
    ~StoreStandIn();
    Q_DISABLE_COPY_MOVE(StoreStandIn)

    //! Starts the program with \a arguments after "--port 0"; false when it
    //! does not report itself ready.
    bool start(const QStringList &arguments = {});

    //! Call before start(): the stand-in then logs its requests, for requestLog().
    void setRecordsRequests(bool records) { m_recordsRequests = records; }
    //! The requests answered so far, as "GET /path?query", oldest first;
    //! control requests left out.
    QStringList requestLog();
    //! How many logged requests had \a path.
    qsizetype requestCount(const QString &path);

    quint16 port() const { return m_port; }
    //! "127.0.0.1:PORT", the value for "Store Host".
    QString host() const;
    //! The PEM file of its self-signed certificate.
    const QString &certificatePath() const { return m_certificatePath; }
    //! An address on the stand-in; \a host may name it otherwise ("localhost").
    QUrl url(const QString &pathAndQuery, const QString &scheme = QStringLiteral("http"),
             const QString &host = QStringLiteral("127.0.0.1")) const;

    //! Changes its faults while it runs, e.g. "fault=/lookup=delay:3000" or
    //! "clear=all". False when it does not answer.
    bool control(const QString &query);

private:
    //! Reads what the stand-in wrote to its error output: requests go to the
    //! log, any other line (a sanitizer's report) to the test's own.
    void takeErrorOutput();

    QProcess m_process;
    bool m_recordsRequests = false;
    QStringList m_requestLog;
    QByteArray m_unreadLog;
    quint16 m_port = 0;
    QString m_certificatePath;
};
