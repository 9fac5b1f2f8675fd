// bench-undo: saves 500 tracks into the media library stand-in with the
// undo journal, as the window does, then undoes that save through the
// journal. Prints key=value lines; the last is the undo's time over the save's.

#include <algorithm>
#include <cstdio>
#include <memory>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "ScriptingProtocol.h"
#include "PairedLibrary.h"
#include "catalogue/Album.h"
#include "catalogue/JournaledSaving.h"
#include "catalogue/SaveJournal.h"
#include "catalogue/SaveReversal.h"
#include "catalogue/Track.h"
#include "library/DBusScriptingConnection.h"
#include "library/iTunesApplication.h"
#include "library/iTunesTrack.h"
#include "platform/DefaultsStore.h"
#include "preferences/Preferences.h"

namespace {

constexpr int TrackCount = 500;

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "bench-undo: %s\n", qPrintable(message));
    std::exit(1);
}

}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir work;
    if (!work.isValid())
        fail(QStringLiteral("no temporary folder"));

    const QStringList paths = BenchSupport::copyInTurn(BenchSupport::demoFiles(work.path()), work.filePath("library"), TrackCount);

    DefaultsStore store(work.filePath("settings.conf"));
    Preferences preferences(store);
    preferences.initializeDefaultValues();
    Preferences::setSharedPreferences(&preferences);
    const QDateTime released(QDate(2011, 10, 14), QTime(7, 0), Qt::UTC);
    auto album = std::make_shared<Album>(9001, "Long Player", "Long Player", QUrl("https://store.example/album/9001"),
                                         nullptr, TrackCount, released, "Jazz", "Mira Sol");
    for (int i = 0; i < TrackCount; ++i) {
        album->addTrack(std::make_shared<Track>(900100 + i, QStringLiteral("Song %1").arg(i + 1),
                                                QStringLiteral("Song %1").arg(i + 1), "Mira Sol", released, i + 1,
                                                TrackCount, 1, 1, "Jazz"));
    }

    // A session bus of our own, so that the bench never meets a user's media application.
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!bus.waitForReadyRead(10000))
        fail(QStringLiteral("cannot start dbus-daemon"));
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    QProcess standIn;
    standIn.setProcessEnvironment(environment);
    standIn.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    standIn.start(QStringLiteral(SORRELBY_PROGRAM_MEDIALIBRARY), {QStringLiteral("--no-window"), work.filePath("library")});
    const QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("bench-undo"));
    const auto transport = std::make_shared<DBusScriptingConnection>(connection, ScriptingProtocol::ServiceName);
    const iTunesApplication library(transport);
    for (const QDeadlineTimer deadline(30000); !library.isRunning(); QThread::msleep(20)) {
        if (deadline.hasExpired())
            fail(QStringLiteral("the media library stand-in did not start"));
    }
    auto select = QDBusMessage::createMethodCall(ScriptingProtocol::ServiceName, ScriptingProtocol::ObjectPath,
                                                 ScriptingProtocol::Interface, QStringLiteral("SetSelection"));
    select << paths;
    if (connection.call(select, QDBus::Block, 60000).type() != QDBusMessage::ReplyMessage)
        fail(QStringLiteral("cannot select the tracks"));
    const auto selection = library.selection();
    if (selection.size() != TrackCount)
        fail(QStringLiteral("the selection holds %1 tracks").arg(selection.size()));
    QList<TrackSaving::Pair> pairs;
    for (int i = 0; i < TrackCount; ++i)
        pairs.append({album->tracks().at(i), selection.at(i)});
    const QVariantMap before = selection.first()->values({QStringLiteral("name"), QStringLiteral("composer")});

    QString journalError;
    const std::unique_ptr<SaveJournal> journal = SaveJournal::create(work.filePath("journals"), &journalError);
    if (!journal)
        fail(journalError);
    QElapsedTimer timer;
    timer.start();
    const JournaledSaving::Outcome saved = JournaledSaving::saveInOrder(pairs, *journal, *transport);
    const qint64 saveTime = timer.nsecsElapsed();
    if (saved.results.size() != TrackCount
        || std::any_of(saved.results.cbegin(), saved.results.cend(), [](const LibraryWriteResult &r) { return !r.isWritten(); }))
        fail(QStringLiteral("a track was not saved"));

    timer.restart();
    const SaveReversal::Outcome undone = SaveReversal::run(*journal, SaveReversal::Direction::Undo, *transport);
    const qint64 undoTime = timer.nsecsElapsed();
    if (undone.written.size() != TrackCount || !undone.isComplete())
        fail(QStringLiteral("%1 tracks were undone").arg(undone.written.size()));
    if (selection.first()->values({QStringLiteral("name"), QStringLiteral("composer")}) != before)
        fail(QStringLiteral("the undone track does not carry its earlier values"));

    standIn.terminate();
    standIn.waitForFinished();
    bus.terminate();
    bus.waitForFinished();
    std::printf("save_tracks_per_second=%.1f\n", TrackCount / (saveTime / 1e9));
    std::printf("undo_tracks_per_second=%.1f\n", TrackCount / (undoTime / 1e9));
    std::printf("ratio_undo_to_save=%.3f\n", double(undoTime) / double(saveTime));
    Preferences::setSharedPreferences(nullptr);
    return 0;
}
