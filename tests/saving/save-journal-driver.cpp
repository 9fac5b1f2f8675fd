// save-journal-driver: the program's save and undo for a crash test, in a
// process of its own that the test kills.
//   save-journal-driver save JOURNALS SETTINGS PATH...  saves a store album into the files, journaled;
//                                                       prints "written N" after each track
//   save-journal-driver undo JOURNALS                   undoes the newest journal; prints
//                                                       "written N" and "changed LOCATION" lines
//   save-journal-driver cover JOURNALS SETTINGS FILE URL60 URL100 CUT
//                                                       saves a store track into FILE, through the
//                                                       files' own library, and its album's cover
//                                                       beside it, journaled; CUT "before" or "after"
//                                                       kills the process just before or just after the
//                                                       cover file is put in place, "none" does not
#include <cstdio>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <memory>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>

#include "ScriptingProtocol.h"
#include "catalogue/Album.h"
#include "saving/SaveEngine.h"
#include "saving/SaveJournal.h"
#include "saving/SaveReversal.h"
#include "saving/SaveSettings.h"
#include "catalogue/Track.h"
#include "library/DBusScriptingConnection.h"
#include "library/FileLibraryConnection.h"
#include "saving/CoverFileClaims.h"
#include "saving/CoverFileSettings.h"
#include "catalogue/Artwork.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"
#include "platform/DefaultsStore.h"
#include "platform/Progress.h"
#include "preferences/Preferences.h"

namespace {

//! The cover file whose placing kills the process, and whether after it is placed.
QByteArray cutPath;
// Decides which of cutAt's two kills fires; it has no effect while cutPath is empty.
bool cutAfter = false;

//! Where QSaveFile places a new file (linkat) or replaces one (rename), as a crash would leave it.
int cutAt(const char *destination, const std::function<int()> &place)
{
    // An empty cutPath matches nothing, so each placing runs through until main sets it. The
    // comparison is byte for byte: a path to the same file spelled another way would not match.
    const bool cut = !cutPath.isEmpty() && std::strcmp(destination, cutPath.constData()) == 0;
    // SIGKILL cannot be caught, so no destructor or exit handler runs: the new content is written,
    // but the destination is still as it was.
    if (cut && !cutAfter)
        ::raise(SIGKILL);
    const int placed = place();
    // A failed placing must not kill: its result goes back to the caller, which may then try
    // another way, and the kill waits for the call that succeeds.
    if (cut && placed == 0)
        ::raise(SIGKILL);
    return placed;
}

}

// The executable's own, exported: the libraries' calls come here first.
extern "C" int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    using Linkat = int (*)(int, const char *, int, const char *, int);
    // RTLD_NEXT finds the definition after this executable's own in the search order. Calling
    // linkat by name here would come back to this function without end. The static keeps the
    // pointer, so the lookup is done once.
    static const auto real = reinterpret_cast<Linkat>(::dlsym(RTLD_NEXT, "linkat"));
    return cutAt(to, [&] { return real(fromFolder, from, toFolder, to, flags); });
}

// Covers the case where the cover file is already there and is replaced. The source name plays no
// part in the decision; the destination alone is compared.
extern "C" int rename(const char *from, const char *to)
{
    using Rename = int (*)(const char *, const char *);
    static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    return cutAt(to, [&] { return real(from, to); });
}

// The exit code tells the test what stopped a run: 2 too few arguments, 3 no journal to undo, 4
// the library did not take the files, 5 no journal could be created, 6 the cover was not saved. A
// first word other than "cover" or "undo" is taken as a save.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() < 2)
        return 2;
    if (arguments.at(0) == QLatin1String("cover")) {
        // The mode word and its six arguments make seven, so the last index read below is 6, the
        // CUT.
        if (arguments.size() < 7)
            return 2;
        DefaultsStore store(arguments.at(2));
        Preferences preferences(store);
        preferences.initializeDefaultValues();
        Preferences::setSharedPreferences(&preferences);
        const QString path = arguments.at(3);
        const auto files = std::make_shared<FileLibraryConnection>();
        const QList<quint64> ids = files->addFiles({path});
        // One path must give exactly one library track, since a single store track is paired with
        // it below.
        if (ids.size() != 1)
            return 4;
        const MediaLibrary library(files);
        const QDateTime released(QDate(2011, 10, 14), QTime(7, 0), Qt::UTC);
        auto album = std::make_shared<Album>(9001, "Long Player", "Long Player", QUrl("https://store.example/album/9001"),
                                             std::make_shared<Artwork>(QUrl(arguments.at(4)), QUrl(arguments.at(5))), 1, released,
                                             "Jazz", "Mira Sol");
        auto track = std::make_shared<Track>(900100, "Song 1", "Song 1", "Mira Sol", released, 1, 1, 1, 1, "Jazz");
        album->addTrack(track);
        QString error;
        const std::unique_ptr<SaveJournal> journal = SaveJournal::create(arguments.at(1), &error);
        if (!journal)
            return 5;
        const std::shared_ptr<Progress> progress = Progress::progressWithTotalUnitCount(1);
        // The track is saved while cutPath is still empty, so a rename made by this write cannot
        // set off the kill. What the journal holds by then is a finished track save.
        SaveEngine::save({{track, library.track(ids.first())}}, SaveSettings::of(preferences), *files, journal.get(), {}, *progress);
        const QString folder = QFileInfo(path).path();
        // Encoded to the file system's bytes because linkat and rename receive plain char paths.
        // It must come out as the path saveCover places, hence the same folder and the file name
        // made from the album's name.
        cutPath = QFile::encodeName(QDir(folder).filePath(Artwork::fileNameForName(album->name())));
        cutAfter = arguments.at(6) == QLatin1String("after");
        // Clearing the path switches the kill off. A CUT that is neither "after" nor "none" acts
        // as "before", since cutAfter is then false.
        if (arguments.at(6) == QLatin1String("none"))
            cutPath.clear();
        CoverFileClaims claims;
        // Takes the same journal as the track save above, so one journal covers both the tags and
        // the cover file.
        const ErrorPtr failure = CoverFileSettings{QUrl::fromLocalFile(folder), true}.saveCover(*album, claims, journal.get());
        // The shared pointer refers to a local object, so it is taken back before that object is
        // destroyed on return.
        Preferences::setSharedPreferences(nullptr);
        return failure ? 6 : 0;
    }
    const auto transport = std::make_shared<DBusScriptingConnection>(QDBusConnection::sessionBus(), ScriptingProtocol::ServiceName);
    if (arguments.at(0) == QLatin1String("undo")) {
        const std::unique_ptr<SaveJournal> journal = SaveJournal::openLatest(arguments.at(1));
        if (!journal)
            return 3;
        // The total comes from the journal, not from arguments: undo is given no paths.
        const std::shared_ptr<Progress> progress = Progress::progressWithTotalUnitCount(SaveReversal::trackCount(*journal));
        const SaveReversal::Outcome outcome = SaveReversal::run(*journal, SaveReversal::Direction::Undo, *transport, *progress);
        std::printf("written %d\n", int(outcome.written.size()));
        for (const QString &location : outcome.changed)
            std::printf("changed %s\n", qPrintable(location));
        // Failures are printed one per line and the exit code stays 0, so a caller has to read the
        // output to learn of them.
        for (const QString &failure : outcome.failed)
            std::printf("failed %s\n", qPrintable(failure));
        return 0;
    }
    // The mode, JOURNALS, SETTINGS and at least one PATH.
    if (arguments.size() < 4)
        return 2;
    DefaultsStore store(arguments.at(2));
    Preferences preferences(store);
    preferences.initializeDefaultValues();
    // Makes the save take the covers out as well, so the files change in more than their text
    // tags.
    preferences.setClearArtworks(true);
    Preferences::setSharedPreferences(&preferences);
    const QStringList paths = arguments.mid(3);
    auto select = QDBusMessage::createMethodCall(ScriptingProtocol::ServiceName, ScriptingProtocol::ObjectPath,
                                                 ScriptingProtocol::Interface, QStringLiteral("SetSelection"));
    // The whole list goes in as one argument, a string array, not as one argument for each path.
    select << paths;
    // Blocks for up to 60 seconds. An error reply or a time-out has another message type and ends
    // the run here, before a journal is created.
    if (QDBusConnection::sessionBus().call(select, QDBus::Block, 60000).type() != QDBusMessage::ReplyMessage)
        return 4;
    const MediaLibrary library(transport);
    const QList<std::shared_ptr<LibraryTrack>> selection = library.selection();
    const QDateTime released(QDate(2011, 10, 14), QTime(7, 0), Qt::UTC);
    auto album = std::make_shared<Album>(9001, "Long Player", "Long Player", QUrl("https://store.example/album/9001"), nullptr,
                                         int(selection.size()), released, "Jazz", "Mira Sol");
    QList<SaveEngine::Pair> pairs;
    // Store tracks are made up by position: the first selected file gets id 900100, "Song 1" and
    // track number 1, the second 900101, "Song 2" and number 2. The order of the selection
    // therefore decides what each file is given.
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
    // Connected before the save starts so that no step goes unprinted. The flush matters because
    // stdout into a pipe is buffered in blocks, and lines still in the buffer would be lost when
    // the process is killed.
    QObject::connect(progress.get(), &Progress::completedUnitCountChanged, [](qint64 written) {
        std::printf("written %d\n", int(written));
        std::fflush(stdout);
    });
    // The journal is lent as a raw pointer and stays owned here, so it has to outlive this call.
    SaveEngine::save(pairs, SaveSettings::of(preferences), *transport, journal.get(), {}, *progress);
    Preferences::setSharedPreferences(nullptr);
    return 0;
}
