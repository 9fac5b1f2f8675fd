#include "StoreStandIn.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

StoreStandIn::~StoreStandIn()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished();
}

bool StoreStandIn::start(const QStringList &arguments)
{
    m_process.setProgram(QStringLiteral(SORRELBY_PROGRAM_STORE_STANDIN));
    m_process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet")} + arguments);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted())
        return false;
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
    return QUrl(QStringLiteral("%1://%2:%3%4").arg(scheme, host).arg(m_port).arg(pathAndQuery));
}

bool StoreStandIn::control(const QString &query)
{
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(url(QStringLiteral("/_control?") + query)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    return reply->error() == QNetworkReply::NoError;
}
