#include "StoreStandIn.h"

#include <algorithm>
#include <csignal>
#include <cstdio>

#include <sys/prctl.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

StoreStandIn::~StoreStandIn()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        // Waits again after kill(), so that the child is gone before its last output is read.
        m_process.waitForFinished();
    }
    if (m_recordsRequests && m_process.isOpen()) {
        takeErrorOutput();
        std::fputs(m_unreadLog.constData(), stderr);
    }
}

bool StoreStandIn::start(const QStringList &arguments)
{
    m_process.setProgram(QStringLiteral(SORRELBY_PROGRAM_STORE_STANDIN));
    QStringList options{QStringLiteral("--port"), QStringLiteral("0")};
    if (!m_recordsRequests)
        options.append(QStringLiteral("--quiet"));
    m_process.setArguments(options + arguments);
    m_process.setProcessChannelMode(m_recordsRequests ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    // Ends with the test even when the test aborts (a sanitizer's report), so
    // that it leaves nothing running and holds no pipe of ctest's open.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start();
    if (!m_process.waitForStarted())
        return false;
    // Loops until a whole line is there. Ten seconds without output, or the child's end, stops the
    // loop, and the match below then fails.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
    }
    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^port=(\\d+) certificate=(.+)$")).match(line);
    if (!match.hasMatch())
        return false;
    m_port = match.captured(1).toUShort();
    m_certificatePath = match.captured(2);
    return true;
}

QString StoreStandIn::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QUrl StoreStandIn::url(const QString &pathAndQuery, const QString &scheme, const QString &host) const
{
    // The path comes last because it may hold escapes such as "%3A", which a later arg() would
    // take for a place marker.
    return QUrl(QStringLiteral("%1://%2:%3%4").arg(scheme, host).arg(m_port).arg(pathAndQuery));
}

QStringList StoreStandIn::requestLog()
{
    m_process.waitForReadyRead(0);
    takeErrorOutput();
    return m_requestLog;
}

void StoreStandIn::takeErrorOutput()
{
    // Lines read "store-standin: http GET /path?query -> outcome".
    static const QRegularExpression line(QStringLiteral("^store-standin: https? (\\S+ .*?) -> "));
    // Output can arrive in pieces; a line without its newline stays here until a later call
    // completes it.
    m_unreadLog += m_process.readAllStandardError();
    qsizetype end;
    while ((end = m_unreadLog.indexOf('\n')) >= 0) {
        const QByteArray text = m_unreadLog.left(end + 1);
        m_unreadLog.remove(0, end + 1);
        // "store-standin: https GET /lookup?id=1101 -> 200" is logged as "GET /lookup?id=1101".
        // Control requests are left out.
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(text));
        if (!match.hasMatch())
            std::fputs(text.constData(), stderr);
        else if (!match.captured(1).contains(QLatin1String(" /_control")))
            m_requestLog.append(match.captured(1));
    }
}

qsizetype StoreStandIn::requestCount(const QString &path)
{
    const QStringList log = requestLog();
    return std::count_if(log.cbegin(), log.cend(), [&path](const QString &request) {
        const QString target = request.section(QLatin1Char(' '), 1);
        return target.section(QLatin1Char('?'), 0, 0) == path;
    });
}

bool StoreStandIn::control(const QString &query)
{
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(url(QStringLiteral("/_control?") + query)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Deletion waits for an event loop to run again, so the reply can still be read on the next
    // line.
    reply->deleteLater();
    return reply->error() == QNetworkReply::NoError;
}
