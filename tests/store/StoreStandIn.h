#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

//! One running store-standin on loopback, stopped when it goes out of scope.
class StoreStandIn final
{
public:
    StoreStandIn() = default;
    ~StoreStandIn()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }
    Q_DISABLE_COPY_MOVE(StoreStandIn)

    //! Starts it on a port of its choosing and waits for its first line.
    bool start(const QStringList &arguments = {})
    {
        m_process.setProgram(QStringLiteral(SORRELBY_PROGRAM_STORE_STANDIN));
        m_process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet")} + arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted())
            return false;
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^port=(\\d+) certificate=(.+)$")).match(QString::fromUtf8(m_process.readLine()).trimmed());
        if (!match.hasMatch())
            return false;
        m_port = match.captured(1).toUShort();
        m_certificatePath = match.captured(2);
        return true;
    }

    //! The value of "Store Host" that reaches it.
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    quint16 port() const { return m_port; }
    const QString &certificatePath() const { return m_certificatePath; }
    //! The address that sets \a fault ("PATH=FAULT") or clears "all" faults.
    QUrl controlURL(const QString &key, const QString &value) const
    {
        QUrl url(QStringLiteral("http://%1/_control").arg(host()));
        url.setQuery(key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value, "/=:")));
        return url;
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_certificatePath;
};
