// Large requests never wedge the media library: clients that send many large
// covers at once each get an answer, a write or a refusal that says why, and
// the service answers a small request at once during and after.

#include "DemoLibrary.h"
#include "ScriptingProtocol.h"
#include "ScriptingTypes.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QScopeGuard>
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
        QVERIFY(!DemoLibrary::make(m_template.path()).isEmpty());
        QDirIterator it(m_template.path(), {QStringLiteral("*.ogg")}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(it.hasNext());
        m_ogg = it.next();
    }

    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        for (int i = 0; i < Clients; ++i)
            QVERIFY(QFile::copy(m_ogg, trackPath(i)));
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
    // each without waiting for an answer between them. Every call is
    // answered, written or refused with why; each track holds the last cover
    // written to it; every client is answered at once afterwards.
    void manyLargeCoversAtOnce()
    {
        QStringList tracks;
        for (int i = 0; i < Clients; ++i) {
            tracks.append(selectedTrack(QStringLiteral("track %1.ogg").arg(i)));
            QVERIFY(!tracks.last().isEmpty());
        }
        QList<QDBusConnection> clients;
        QList<QList<QDBusPendingCall>> calls(Clients);
        for (int client = 0; client < Clients; ++client) {
            clients.append(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client %1").arg(client)));
            QVERIFY(clients.last().isConnected());
            for (int cover = 0; cover < CoversEach; ++cover)
                calls[client].append(clients.last().asyncCall(setCover(tracks.at(client), client, cover), AnswerMs));
        }
        const auto disconnect = qScopeGuard([&clients] {
            for (const QDBusConnection &client : std::as_const(clients))
                QDBusConnection::disconnectFromBus(client.name());
        });

        int written = 0;
        for (int client = 0; client < Clients; ++client) {
            int lastWritten = -1;
            for (int cover = 0; cover < CoversEach; ++cover) {
                QDBusPendingCall &call = calls[client][cover];
                call.waitForFinished();
                if (!call.isError()) {
                    lastWritten = cover;
                    ++written;
                    continue;
                }
                // Refused for the budget, in words: nothing else may go wrong.
                QCOMPARE(call.error().type(), QDBusError::LimitsExceeded);
                QVERIFY2(call.error().message().contains(QLatin1String("Retry once earlier ones are answered")),
                         qPrintable(call.error().message()));
            }
            // Calls of one client are answered in their order.
            const QDBusMessage stored = clients.at(client).call(
                callOf(QStringLiteral("GetArtworks"), {tracks.at(client) + QStringLiteral("/cArt")}), QDBus::Block, AnswerMs);
            QCOMPARE(stored.type(), QDBusMessage::ReplyMessage);
            const auto covers = qdbus_cast<EmbeddedArtworkList>(stored.arguments().value(0));
            if (lastWritten < 0) {
                QCOMPARE(covers.size(), 1);
                QVERIFY(covers.first().data.size() < CoverBytes);
                continue;
            }
            QCOMPARE(covers.size(), 1);
            QCOMPARE(covers.first().description, descriptionOf(client, lastWritten));
            QCOMPARE(covers.first().data, coverBytes(client, lastWritten));
        }
        QVERIFY(written >= 1);
        qDebug("%d of %d covers written", written, Clients * CoversEach);

        for (int client = 0; client < Clients; ++client) {
            const QDBusMessage name =
                clients.at(client).call(callOf(QStringLiteral("Get"), {tracks.at(client), QStringLiteral("pnam")}), QDBus::Block, 1000);
            QVERIFY2(name.type() == QDBusMessage::ReplyMessage, qPrintable(name.errorMessage()));
        }
    }

    // A request over what one may carry is refused at once, with the limit
    // (a text: D-Bus carries no array, and so no list of covers, over 64 MiB).
    void tooLargeARequest()
    {
        const QString track = selectedTrack(QStringLiteral("track 0.ogg"));
        const QByteArray before = bytesOf(trackPath(0));
        const QString comment(100'000'001, QLatin1Char('c'));
        const QDBusMessage refused = QDBusConnection::sessionBus().call(
            callOf(QStringLiteral("Set"), {track, QStringLiteral("pCmt"), QVariant::fromValue(QDBusVariant(comment))}),
            QDBus::Block, AnswerMs);
        QCOMPARE(refused.errorName(), ScriptingProtocol::errorName(ScriptingProtocol::Error::BadValue));
        QVERIFY2(refused.errorMessage().contains(QLatin1String("too large")), qPrintable(refused.errorMessage()));
        QVERIFY2(refused.errorMessage().contains(QLatin1String("at most 100000000")), qPrintable(refused.errorMessage()));
        QCOMPARE(bytesOf(trackPath(0)), before);
    }

    // A request without arguments is counted like any other: pipelined
    // between others of its client, each is answered.
    void requestsWithoutArguments()
    {
        const QString track = selectedTrack(QStringLiteral("track 0.ogg"));
        QList<QDBusPendingCall> calls;
        for (int i = 0; i < 20; ++i) {
            calls.append(QDBusConnection::sessionBus().asyncCall(callOf(QStringLiteral("Get"), {track, QStringLiteral("pnam")})));
            calls.append(QDBusConnection::sessionBus().asyncCall(callOf(QStringLiteral("Count"), {track + QStringLiteral("/cArt")})));
            calls.append(QDBusConnection::sessionBus().asyncCall(callOf(QStringLiteral("Rescan"), {})));
        }
        for (QDBusPendingCall &call : calls) {
            call.waitForFinished();
            QVERIFY2(!call.isError(), qPrintable(call.error().message()));
        }
        QCOMPARE(m_process->state(), QProcess::Running);
    }

private:
    static constexpr int Clients = 4;
    static constexpr int CoversEach = 6;
    static constexpr int AnswerMs = 120'000;
    static constexpr int CoverBytes = 60'000'000;

    static QString descriptionOf(int client, int cover) { return QStringLiteral("client %1, cover %2").arg(client).arg(cover); }
    //! A cover of its own for each call, so that the one a track ends with tells which call wrote it.
    static QByteArray coverBytes(int client, int cover)
    {
        QByteArray bytes(CoverBytes, 'c');
        bytes.replace(0, 12, QByteArray::number(client * 100 + cover).leftJustified(12, ' '));
        return bytes;
    }
    static QDBusMessage setCover(const QString &track, int client, int cover)
    {
        const EmbeddedArtworkList covers{{QStringLiteral("image/jpeg"), descriptionOf(client, cover), 3, coverBytes(client, cover)}};
        return callOf(QStringLiteral("SetArtworks"), {track + QStringLiteral("/cArt"), QVariant::fromValue(covers)});
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString trackPath(int i) const { return QDir(m_folder->path()).filePath(QStringLiteral("track %1.ogg").arg(i)); }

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
    QString m_ogg;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QProcess> m_process;
};

QTEST_GUILESS_MAIN(tst_LargeRequests)
#include "tst_largerequests.moc"
