// save-journal-driver: the program's save and undo for a crash test, in a
// process of its own that the test kills.
//   save-journal-driver save JOURNALS SETTINGS PATH...  saves a store album into the files, journaled;
//                                                       prints "written N" after each track
//   save-journal-driver undo JOURNALS                   undoes the newest journal; prints
//                                                       "written N" and "changed LOCATION" lines
#include <cstdio>
#include <memory>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include "ScriptingProtocol.h"
#include "catalogue/Album.h"
#include "saving/SaveEngine.h"
#include "saving/SaveJournal.h"
#include "saving/SaveReversal.h"
#include "saving/SaveSettings.h"
#include "catalogue/Track.h"
#include "library/DBusScriptingConnection.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"
#include "platform/DefaultsStore.h"
#include "platform/Progress.h"
#include "preferences/Preferences.h"

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() < 2)
        return 2;
    const auto transport = std::make_shared<DBusScriptingConnection>(QDBusConnection::sessionBus(), ScriptingProtocol::ServiceName);
    if (arguments.at(0) == QLatin1String("undo")) {
        const std::unique_ptr<SaveJournal> journal = SaveJournal::openLatest(arguments.at(1));
        if (!journal)
            return 3;
        const std::shared_ptr<Progress> progress = Progress::progressWithTotalUnitCount(SaveReversal::trackCount(*journal));
        const SaveReversal::Outcome outcome = SaveReversal::run(*journal, SaveReversal::Direction::Undo, *transport, *progress);
        std::printf("written %d\n", int(outcome.written.size()));
        for (const QString &location : outcome.changed)
            std::printf("changed %s\n", qPrintable(location));
        for (const QString &failure : outcome.failed)
            std::printf("failed %s\n", qPrintable(failure));
        return 0;
    }
    if (arguments.size() < 4)
        return 2;
    DefaultsStore store(arguments.at(2));
    Preferences preferences(store);
    preferences.initializeDefaultValues();
    preferences.setClearArtworks(true);
    Preferences::setSharedPreferences(&preferences);
    const QStringList paths = arguments.mid(3);
    auto select = QDBusMessage::createMethodCall(ScriptingProtocol::ServiceName, ScriptingProtocol::ObjectPath,
                                                 ScriptingProtocol::Interface, QStringLiteral("SetSelection"));
    select << paths;
    if (QDBusConnection::sessionBus().call(select, QDBus::Block, 60000).type() != QDBusMessage::ReplyMessage)
        return 4;
    const MediaLibrary library(transport);
    const QList<std::shared_ptr<LibraryTrack>> selection = library.selection();
    const QDateTime released(QDate(2011, 10, 14), QTime(7, 0), Qt::UTC);
    auto album = std::make_shared<Album>(9001, "Long Player", "Long Player", QUrl("https://store.example/album/9001"), nullptr,
                                         int(selection.size()), released, "Jazz", "Mira Sol");
    QList<SaveEngine::Pair> pairs;
    for (qsizetype i = 0; i < selection.size(); ++i) {
        auto track = std::make_shared<Track>(900100 + i, QStringLiteral("Song %1").arg(i + 1), QStringLiteral("Song %1").arg(i + 1),
                                             "Mira Sol", released, int(i + 1), int(selection.size()), 1, 1, "Jazz");
        album->addTrack(track);
        pairs.append({track, selection.at(i)});
    }
    QString error;
    const std::unique_ptr<SaveJournal> journal = SaveJournal::create(arguments.at(1), &error);
    if (!journal)
        return 5;
    const std::shared_ptr<Progress> progress = Progress::progressWithTotalUnitCount(pairs.size());
    QObject::connect(progress.get(), &Progress::completedUnitCountChanged, [](qint64 written) {
        std::printf("written %d\n", int(written));
        std::fflush(stdout);
    });
    SaveEngine::save(pairs, SaveSettings::of(preferences), *transport, journal.get(), {}, *progress);
    Preferences::setSharedPreferences(nullptr);
    return 0;
}
