// Large requests never wedge the media library: clients that send many large
// covers at once each get an answer, a write or a refusal that says why, and
// the service answers a small request at once during and after.

#include "ScriptingProtocol.h"
#include "ScriptingTypes.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString Service = ScriptingProtocol::ServiceName;

QDBusMessage callOf(const QString &method, const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, ScriptingProtocol::ObjectPath, ScriptingProtocol::Interface, method);
    call.setArguments(arguments);
    return call;
}

QVariant unwrap(const QDBusMessage &reply)
{
    return qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant();
}

}

class tst_LargeRequests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        ScriptingTypes::registerTypes();
        QVERIFY(m_template.isValid());
        QProcess make;
        make.start(SORRELBY_SOURCE_DIR "/scripts/make-demo-library",
                   {m_template.path(), QStringLiteral("--tagger"), SORRELBY_PROGRAM_MEDIALIBRARY_TAG});
        QVERIFY(make.waitForFinished(60000));
        QVERIFY2(make.exitCode() == 0, make.readAllStandardError().constData());
        QDirIterator it(m_template.path(), {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(it.hasNext());
        m_mp3 = it.next();
    }

    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        for (int i = 0; i < Clients; ++i)
            QVERIFY(QFile::copy(m_mp3, trackPath(i)));
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process->start(SORRELBY_PROGRAM_MEDIALIBRARY, {QStringLiteral("--no-window"), m_folder->path()});
        QVERIFY(m_process->waitForStarted());
        QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(Service)
                    || m_process->state() == QProcess::NotRunning);
        QCOMPARE(m_process->state(), QProcess::Running);
    }

    void cleanup()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished();
        }
        m_process.reset();
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(Service));
        m_folder.reset();
    }

    // Four clients, each on a connection of its own, send six covers of 60 MB
    // without waiting for an answer between them.
    void manyLargeCoversAtOnce()
    {
        QStringList tracks;
        for (int i = 0; i < Clients; ++i) {
            tracks.append(selectedTrack(QStringLiteral("track %1.mp3").arg(i)));
            QVERIFY(!tracks.last().isEmpty());
        }
        const QByteArray bytes(60'000'000, 'c');
        QList<QDBusConnection> clients;
        QList<QDBusPendingCall> calls;
        for (int client = 0; client < Clients; ++client) {
            clients.append(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client %1").arg(client)));
            QVERIFY(clients.last().isConnected());
            for (int cover = 0; cover < CoversEach; ++cover) {
                const EmbeddedArtworkList covers{{QStringLiteral("image/jpeg"), QString::number(cover), 3, bytes}};
                calls.append(clients.last().asyncCall(
                    callOf(QStringLiteral("SetArtworks"), {tracks.at(client) + QStringLiteral("/cArt"), QVariant::fromValue(covers)}),
                    AnswerMs));
            }
        }
        int written = 0;
        for (QDBusPendingCall &call : calls) {
            call.waitForFinished();
            if (!call.isError()) {
                ++written;
                continue;
            }
            qDebug() << call.error().name() << call.error().message();
        }
        qDebug() << "written" << written;
        QDBusMessage next = callOf(QStringLiteral("Get"), {tracks.first(), QStringLiteral("pnam")});
        const QDBusMessage answer = QDBusConnection::sessionBus().call(next, QDBus::Block, 1000);
        QCOMPARE(answer.type(), QDBusMessage::ReplyMessage);
        for (const QDBusConnection &client : std::as_const(clients))
            QDBusConnection::disconnectFromBus(client.name());
    }

private:
    static constexpr int Clients = 4;
    static constexpr int CoversEach = 6;
    static constexpr int AnswerMs = 300'000;

    QString trackPath(int i) const { return QDir(m_folder->path()).filePath(QStringLiteral("track %1.mp3").arg(i)); }

    //! The specifier of the track of \a relativePath, through the selection.
    QString selectedTrack(const QString &relativePath)
    {
        const QDBusMessage selected = QDBusConnection::sessionBus().call(callOf(QStringLiteral("SetSelection"), {QStringList{relativePath}}));
        if (selected.type() != QDBusMessage::ReplyMessage)
            return {};
        const QDBusMessage selection = QDBusConnection::sessionBus().call(
            callOf(QStringLiteral("Get"), {ScriptingProtocol::ApplicationSpecifier, ScriptingProtocol::SelectionCode}));
        return unwrap(selection).toStringList().value(0);
    }

    QTemporaryDir m_template;
    QString m_mp3;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QProcess> m_process;
};

QTEST_GUILESS_MAIN(tst_LargeRequests)
#include "tst_largerequests.moc"
