// The library over the user's files: added from folders on workers, read
// back with TagLib, saved and undone through the program's save path, and
// kept current when another program changes a file.

#include "AudioFileTags.h"
#include "MediaLibraryStandIn.h"
#include "ScriptingProtocol.h"
#include "catalogue/Album.h"
#include "catalogue/Track.h"
#include "library/FileLibraryConnection.h"
#include "library/LibraryState.h"
#include "library/LibraryTrack.h"
#include "library/MediaLibrary.h"
#include "platform/DefaultsStore.h"
#include "platform/Progress.h"
#include "preferences/Preferences.h"
#include "saving/SaveEngine.h"
#include "saving/SaveJournal.h"
#include "saving/SaveReversal.h"
#include "saving/SaveSettings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>

#include <sys/stat.h>

namespace {

QString specifierOf(quint64 id)
{
    return ScriptingProtocol::trackSpecifier(id);
}

//! Waits for the report of the adding that \a progress stands for.
FileLibraryConnection::AddReport reportOf(QSignalSpy &finished, const std::shared_ptr<Progress> &progress)
{
    // Up to 600 rounds of 100 ms, a minute in all. Every round looks through the whole spy,
    // because the report may have arrived before this call and reports of other addings may stand
    // beside it.
    for (int waited = 0; waited < 600; ++waited) {
        for (const QList<QVariant> &arguments : std::as_const(finished)) {
            const auto report = arguments.at(0).value<FileLibraryConnection::AddReport>();
            if (report.progress == progress)
                return report;
        }
        // Runs the event loop, which delivers the signals, and returns early when the next report
        // arrives.
        finished.wait(100);
    }
    // The wait ran out. The empty report has no progress and no tracks, so the caller's
    // comparisons fail instead of the test hanging.
    return {};
}

}

// The demo files are made once as templates, and each test copies what it needs into a folder of
// its own. Tests may therefore retag, replace or delete their files without disturbing one
// another. A track's ID comes from its path, so a test can work out the ID of a file it has just
// copied.
class tst_FileLibraryConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The spies keep signal arguments as QVariants, and reportOf takes the AddReport back out
        // of them by its type.
        qRegisterMetaType<FileLibraryConnection::AddReport>();
        QVERIFY(m_templateFolder.isValid());
        m_templates = MediaLibraryStandIn::makeDemoLibrary(m_templateFolder.filePath(QStringLiteral("demo")));
        QVERIFY(m_templates.size() >= 10);
    }

    void init()
    {
        // Replacing the folder deletes the one of the test before, with everything in it.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
    }

    // Folders with their subfolders, rows as they are read, the properties
    // as TagLib reads them; what is no audio is skipped, what cannot be
    // read is named.
    void addsFoldersAndFiles()
    {
        const QDir root(m_folder->path());
        QVERIFY(root.mkpath(QStringLiteral("music/deeper")));
        QStringList expected;
        for (qsizetype i = 0; i < m_templates.size(); ++i) {
            // Even indexes go to the subfolder and odd ones to music itself, so with ten templates
            // each gets five and the walk has to descend to find them all.
            const QString folder = i % 2 ? QStringLiteral("music") : QStringLiteral("music/deeper");
            expected.append(root.filePath(folder + QLatin1Char('/') + QFileInfo(m_templates.at(i)).fileName()));
            QVERIFY(QFile::copy(m_templates.at(i), expected.last()));
        }
        // No audio by its name: it must count as skipped and not turn up among the unreadable
        // files.
        QFile notes(root.filePath(QStringLiteral("music/notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("not audio") > 0);
        notes.close();
        // Named like a track but holding 4096 times the letter x, so it is tried and then reported
        // as unreadable.
        QFile broken(root.filePath(QStringLiteral("music/broken.mp3")));
        QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write(QByteArray(4096, 'x')) > 0);
        broken.close();
        // A file given by its own path, outside the folder that is walked.
        const QString single = root.filePath(QStringLiteral("single.") + QFileInfo(m_templates.first()).suffix());
        QVERIFY(QFile::copy(m_templates.first(), single));
        expected.append(single);

        auto connection = std::make_shared<FileLibraryConnection>();
        QSignalSpy added(connection.get(), &FileLibraryConnection::tracksAdded);
        QSignalSpy finished(connection.get(), &FileLibraryConnection::addingFinished);
        // The subfolder is named twice, by itself and as part of music. Its tracks must be added
        // once all the same, which the comparison with the expected count below shows.
        const std::shared_ptr<Progress> progress =
            connection->addPaths({root.filePath(QStringLiteral("music")), single, root.filePath(QStringLiteral("missing.mp3")),
                                  root.filePath(QStringLiteral("music/deeper"))});
        const FileLibraryConnection::AddReport report = reportOf(finished, progress);
        QCOMPARE(report.progress, progress);
        QVERIFY(!report.cancelled);
        QCOMPARE(report.added.size(), expected.size());
        QCOMPARE(report.skipped, 1);
        // The broken file and the missing one; the text file is not among them.
        QCOMPARE(report.unreadable.size(), 2);
        QVERIFY2(report.unreadable.filter(QStringLiteral("broken.mp3")).size() == 1, qPrintable(report.unreadable.join('\n')));
        QVERIFY2(report.unreadable.filter(QStringLiteral("missing.mp3")).size() == 1, qPrintable(report.unreadable.join('\n')));
        // Skipped and unreadable files must count as done too, or the progress would never reach
        // its end.
        QCOMPARE(progress->completedUnitCount(), progress->totalUnitCount());

        QSet<quint64> rows;
        // tracksAdded may come several times, each time with some of the tracks. Together the
        // signals must name exactly the tracks of the final report.
        for (const QList<QVariant> &arguments : std::as_const(added)) {
            for (quint64 id : arguments.at(0).value<QList<quint64>>())
                rows.insert(id);
        }
        QCOMPARE(rows, QSet<quint64>(report.added.cbegin(), report.added.cend()));

        // The file is the truth: each track reads as TagLib reads its file,
        // and its ID is its path's in every run.
        for (const QString &path : std::as_const(expected)) {
            // The ID is worked out from the path alone, without asking the connection, and must be
            // the one the connection gave the track.
            const quint64 id = quint64(TrackFile::identityOf(path));
            QVERIFY(report.added.contains(id));
            QCOMPARE(connection->path(id), path);
            const QVariantMap tags = AudioFileTags::read(path);
            // Asks for each tag that the direct read found, and for the location besides, which
            // has to be the path the file was added by.
            const QVariantMap read = LibraryTrack(connection, nullptr, id).values(tags.keys() + QStringList{QStringLiteral("location")});
            QCOMPARE(read.value(QStringLiteral("location")).toString(), path);
            for (auto it = tags.cbegin(); it != tags.cend(); ++it)
                QCOMPARE(read.value(it.key()), it.value());
        }
    }

    void cancelStopsReading()
    {
        const QDir root(m_folder->path());
        // Enough files that the cancel below arrives while most are still unread; with a handful,
        // the adding could finish first and the test would fail.
        constexpr int Copies = 400;
        for (int i = 0; i < Copies; ++i) {
            const QString source = m_templates.at(i % m_templates.size());
            // The running number makes the names unique, since the same few templates are copied
            // again and again: copy 0 and copy 10 share a source when there are ten.
            QVERIFY(QFile::copy(source, root.filePath(QStringLiteral("%1.%2").arg(i).arg(QFileInfo(source).suffix()))));
        }
        FileLibraryConnection connection;
        QSignalSpy finished(&connection, &FileLibraryConnection::addingFinished);
        const std::shared_ptr<Progress> progress = connection.addPaths({root.path()});
        // Called as soon as addPaths has returned, while the workers read.
        progress->cancel();
        const FileLibraryConnection::AddReport report = reportOf(finished, progress);
        QVERIFY(report.cancelled);
        // How many were read before the cancel took hold depends on timing, so any number below
        // 400 will do, even none.
        QVERIFY(report.added.size() < Copies);
        const qint64 completed = progress->completedUnitCount();
        // The folder holds nothing but readable tracks, so each completed unit must be a track
        // that the report names. A file that was read but left out of the report would show here.
        QCOMPARE(completed, qint64(report.added.size()));
        // What was read is there; nothing more comes.
        const auto answer = connection.getPropertiesOfTracks(
            [&] {
                QStringList specifiers;
                for (quint64 id : report.added)
                    specifiers.append(specifierOf(id));
                return specifiers;
            }(),
            {QStringLiteral("pnam")});
        QVERIFY(answer);
        // Each track in the report can be read, so the cancel took back none of them.
        QCOMPARE(answer->size(), report.added.size());
        // A worker still reading after the report would raise the count during this wait.
        QTest::qWait(100);
        QCOMPARE(progress->completedUnitCount(), completed);
    }

    // Forgotten tracks are unknown until their files are added again; a
    // track read by an adding that has not told of it yet is kept.
    void forgetsTracksUntilAddedAgain()
    {
        const QDir root(m_folder->path());
        QList<quint64> ids;
        for (const QString &source : std::as_const(m_templates)) {
            const QString path = root.filePath(QFileInfo(source).fileName());
            QVERIFY(QFile::copy(source, path));
            ids.append(quint64(TrackFile::identityOf(path)));
        }
        FileLibraryConnection connection;
        QSignalSpy finished(&connection, &FileLibraryConnection::addingFinished);
        // Counts the tracks the connection still knows; a forgotten one has an empty path.
        const auto known = [&] {
            return std::count_if(ids.cbegin(), ids.cend(), [&](quint64 id) { return !connection.path(id).isEmpty(); });
        };
        // The first adding is reported in full before anything is forgotten, so forget applies to
        // all of its tracks.
        QCOMPARE(reportOf(finished, connection.addPaths({root.path()})).added.size(), ids.size());
        connection.forget(ids);
        QCOMPARE(known(), 0);
        QStringList specifiers;
        for (quint64 id : std::as_const(ids))
            specifiers.append(specifierOf(id));
        QCOMPARE(connection.getPropertiesOfTracks(specifiers, {QStringLiteral("pnam")}).value_or(QHash<QString, QVariantMap>()).size(), 0);

        // Read again, but not told of: this thread's loop, which delivers tracksAdded, does not run.
        const std::shared_ptr<Progress> again = connection.addPaths({root.path()});
        // Sleeps instead of using qWait, which would run the event loop and deliver tracksAdded,
        // ending the very state this test needs. The workers count up the progress from their own
        // threads; the 20 seconds only bound a failure.
        for (const QDeadlineTimer deadline(20000); again->completedUnitCount() < ids.size() && !deadline.hasExpired();)
            QThread::msleep(5);
        QCOMPARE(again->completedUnitCount(), qint64(ids.size()));
        // These tracks are read but not yet announced. Were they dropped here, the coming
        // tracksAdded would name tracks that the connection no longer has.
        connection.forget(ids);
        QCOMPARE(known(), ids.size());
        // Waiting for the report runs the loop at last, so the announcements are delivered and the
        // tracks count as told of.
        QCOMPARE(reportOf(finished, again).added.size(), ids.size());
        QCOMPARE(connection.getPropertiesOfTracks(specifiers, {QStringLiteral("pnam")})->size(), ids.size());
        // The same call as before, and now it takes effect: once a track is announced, forgetting
        // it works again.
        connection.forget(ids);
        QCOMPARE(known(), 0);
    }

    // The library state, the rows' values, follows the files as it follows
    // the application: another program's change is read again and announced.
    void followsChangesByAnotherProgram()
    {
        const QString path = QDir(m_folder->path()).filePath(QStringLiteral("track.mp3"));
        // Needs an MP3 among the demo files, because the found template is used directly.
        QVERIFY(QFile::copy(*std::find_if(m_templates.cbegin(), m_templates.cend(),
                                          [](const QString &p) { return p.endsWith(QLatin1String(".mp3")); }),
                            path));
        auto connection = std::make_shared<FileLibraryConnection>();
        // addFiles returns the IDs itself, so unlike addPaths there is no report to wait for.
        const QList<quint64> ids = connection->addFiles({path});
        QCOMPARE(ids.size(), 1);
        const quint64 id = ids.first();
        MediaLibrary library(connection);
        QVERIFY(library.isRunning());
        // With files alone there is no application window to select in, so the selection is empty
        // while the library still counts as running.
        QCOMPARE(library.selection(), QList<std::shared_ptr<LibraryTrack>>());
        library.state().watch({id});
        // Watching only asks for the read; the values arrive through the event loop.
        QTRY_VERIFY(library.state().values(id).has_value());
        QCOMPARE(library.state().values(id)->value(QStringLiteral("pnam")), AudioFileTags::read(path).value(QStringLiteral("name")));

        // Created after the first read, so whatever it records comes from the edit below.
        QSignalSpy changed(connection.get(), &ScriptingConnection::tracksChanged);
        // Returns when the other process has ended, so the file is already changed while this
        // connection has yet to notice.
        QVERIFY(MediaLibraryStandIn::tagElsewhere(path, {{QStringLiteral("pnam"), QStringLiteral("Retitled elsewhere")}, {QStringLiteral("pYr "), 1987}}));
        QTRY_VERIFY(!changed.isEmpty());
        QCOMPARE(changed.first().at(0).toStringList(), QStringList{specifierOf(id)});
        // The announcement comes first and the new values follow once the state has read the track
        // again. Name and year arrive in the same read, so the year below needs no further wait.
        QTRY_COMPARE(library.state().values(id)->value(QStringLiteral("pnam")), QVariant(QStringLiteral("Retitled elsewhere")));
        QCOMPARE(library.state().values(id)->value(QStringLiteral("pYr ")), QVariant(1987));

        // Gone: missing from every answer, and the window is told.
        changed.clear();
        QVERIFY(QFile::remove(path));
        QTRY_VERIFY(!changed.isEmpty());
        QCOMPARE(changed.first().at(0).toStringList(), QStringList{specifierOf(id)});
        // A request for several tracks is still answered, with the lost one left out, whereas a
        // request for that one track has no answer at all.
        QCOMPARE(connection->getPropertiesOfTracks({specifierOf(id)}, {QStringLiteral("pnam")})->size(), 0);
        QVERIFY(!connection->get(specifierOf(id), QStringLiteral("pnam")));
    }

    // FIFOs, devices and folders named like tracks never hang a read: the
    // folder names them once, and a track's file that becomes one is
    // refused with what happened to it.
    void leavesOutWhatIsNoFile()
    {
        const QDir root(m_folder->path());
        const QString real = root.filePath(QStringLiteral("real.") + QFileInfo(m_templates.first()).suffix());
        const QString victim = root.filePath(QStringLiteral("victim.") + QFileInfo(m_templates.last()).suffix());
        // A symbolic link to the real file. It has a path of its own and therefore an ID of its
        // own, and it counts as a track.
        const QString alias = root.filePath(QStringLiteral("alias.") + QFileInfo(real).suffix());
        QVERIFY(QFile::copy(m_templates.first(), real));
        QVERIFY(QFile::copy(m_templates.last(), victim));
        QVERIFY(QFile::link(real, alias));
        // Opening a FIFO for reading normally blocks until someone writes to it, so the file's
        // kind has to be known before it is opened.
        QCOMPARE(::mkfifo(QFile::encodeName(root.filePath(QStringLiteral("pipe.mp3"))).constData(), 0644), 0);
        // This device and the next deliver bytes without end, so a reader looking for the end of
        // the file would never return.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), root.filePath(QStringLiteral("zero.flac"))));
        QVERIFY(QFile::link(QStringLiteral("/dev/urandom"), root.filePath(QStringLiteral("random.ogg"))));
        QVERIFY(root.mkdir(QStringLiteral("folder.opus")));

        FileLibraryConnection connection;
        QSignalSpy finished(&connection, &FileLibraryConnection::addingFinished);
        const FileLibraryConnection::AddReport report =
            reportOf(finished, connection.addPaths({root.path(), root.filePath(QStringLiteral("pipe.mp3"))}));
        // The real file, the victim and the link to the real file.
        QCOMPARE(report.added.size(), 3);
        // One line speaks for the folder and counts its unsuitable entries; the other is for the
        // pipe that was also given by its own path.
        QCOMPARE(report.unreadable.size(), 2);
        QVERIFY2(report.unreadable.first().contains(QLatin1String("holds 3 entries")), qPrintable(report.unreadable.first()));
        QVERIFY2(report.unreadable.last().contains(QLatin1String("named pipe")), qPrintable(report.unreadable.last()));

        // Written through the link, read through its target, and back.
        const QString realTrack = specifierOf(quint64(TrackFile::identityOf(real)));
        const QString aliasTrack = specifierOf(quint64(TrackFile::identityOf(alias)));
        // The first round writes by the link and reads by its target, the second the other way
        // round. The name contains the specifier written to, so the second round cannot pass on
        // what the first left. A save that put a new file in place of the link would leave the
        // target with its old name and fail at once.
        for (const auto &[writeTo, readFrom] : {std::pair{aliasTrack, realTrack}, std::pair{realTrack, aliasTrack}}) {
            const QString name = QStringLiteral("Through ") + writeTo;
            QCOMPARE(connection.setProperties(writeTo, {{QStringLiteral("pnam"), name}}, {})().refused, (QMap<QString, QString>()));
            QCOMPARE(connection.get(readFrom, QStringLiteral("pnam")), std::optional<QVariant>(name));
        }

        const QString victimTrack = specifierOf(quint64(TrackFile::identityOf(victim)));
        const QByteArray victimPath = QFile::encodeName(victim);
        const QList<std::pair<QString, QString>> kinds{{QStringLiteral("fifo"), QStringLiteral("named pipe")},
                                                       {QStringLiteral("device"), QStringLiteral("a device")},
                                                       {QStringLiteral("folder"), QStringLiteral("it is a folder")},
                                                       {QStringLiteral("deleted"), QStringLiteral("was deleted")}};
        // Each round swaps the victim for something else under the same path, while the connection
        // still knows the track from when it was a file. The last kind, deleted, puts nothing in
        // its place.
        for (const auto &[kind, reason] : kinds) {
            // Clears what the round before left. unlink does not remove a folder, so rmdir takes
            // over in the round after the folder's.
            QVERIFY(::unlink(victimPath.constData()) == 0 || ::rmdir(victimPath.constData()) == 0);
            if (kind == QLatin1String("fifo"))
                QCOMPARE(::mkfifo(victimPath.constData(), 0644), 0);
            else if (kind == QLatin1String("device"))
                QCOMPARE(::symlink("/dev/zero", victimPath.constData()), 0);
            else if (kind == QLatin1String("folder"))
                QCOMPARE(::mkdir(victimPath.constData(), 0755), 0);
            // The write is answered, not left hanging, and the refusal is given under the code
            // that was to be written.
            const auto answer = connection.setProperties(victimTrack, {{QStringLiteral("pArt"), QStringLiteral("Someone")}}, {})();
            QVERIFY(answer.answered);
            QVERIFY2(answer.refused.value(QStringLiteral("pArt")).contains(reason), qPrintable(kind + ": " + answer.refused.value(QStringLiteral("pArt"))));
            // The cause is what became of the file, so a message about a read-only file or
            // property would mislead the user.
            QVERIFY(!answer.refused.value(QStringLiteral("pArt")).contains(QLatin1String("read-only")));
            // Covers are held to the same rule: reading them gives no answer and writing them is
            // refused.
            QVERIFY(!connection.getArtworks(victimTrack + QStringLiteral("/cArt")));
            QCOMPARE(connection.setArtworks(victimTrack + QStringLiteral("/cArt"), {}), ScriptingConnection::WriteResult::Refused);
        }
    }

    void refusesWhatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("specifier");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QStringList>("unset");
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QString>("reason");
        // The test puts the specifier of its own file's track in place of this word, because the
        // ID depends on the folder made for each row.
        const QString track = QStringLiteral("TRACK");
        // Only pnam contradicts itself, yet pArt is refused with it: a write with an error in it
        // is refused as a whole. The refused codes are listed in the order of the map's keys,
        // where pArt comes before pnam since capitals sort first.
        QTest::newRow("set and unset one code") << track << QVariantMap{{QStringLiteral("pnam"), QStringLiteral("A")}, {QStringLiteral("pArt"), QStringLiteral("B")}}
                                                << QStringList{QStringLiteral("pnam")}
                                                << QStringList{QStringLiteral("pArt"), QStringLiteral("pnam")}
                                                << QStringLiteral("both sets and unsets pnam");
        // The upper bound is 65535, so 70000 has to be refused and not cut down to what fits.
        QTest::newRow("a number out of range") << track << QVariantMap{{QStringLiteral("pTrN"), 70000}} << QStringList()
                                               << QStringList{QStringLiteral("pTrN")} << QStringLiteral("from 0 to 65535");
        // The text looks like a year but is still a string, and it is not converted.
        QTest::newRow("a text for a number") << track << QVariantMap{{QStringLiteral("pYr "), QStringLiteral("1999")}} << QStringList()
                                             << QStringList{QStringLiteral("pYr ")} << QStringLiteral("takes a number");
        QTest::newRow("no such code") << track << QVariantMap{{QStringLiteral("zzzz"), QStringLiteral("x")}} << QStringList()
                                      << QStringList{QStringLiteral("zzzz")} << QStringLiteral("not a property");
        // The specifier is well formed, but no added file has this ID, so it gets past the parsing
        // and fails at the lookup.
        QTest::newRow("no such track") << QStringLiteral("track/12") << QVariantMap{{QStringLiteral("pnam"), QStringLiteral("x")}}
                                       << QStringList() << QStringList{QStringLiteral("pnam")} << QStringLiteral("No track has the ID 12");
    }

    // A refused write leaves the file byte for byte as it was.
    void refusesWhatCannotBeWritten()
    {
        QFETCH(QString, specifier);
        QFETCH(QVariantMap, values);
        QFETCH(QStringList, unset);
        QFETCH(QStringList, refused);
        QFETCH(QString, reason);
        const QString path = QDir(m_folder->path()).filePath(QFileInfo(m_templates.first()).fileName());
        QVERIFY(QFile::copy(m_templates.first(), path));
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        // Read before the file is added, so the comparison at the end covers the adding as well as
        // the refused write.
        const QByteArray bytes = before.readAll();
        FileLibraryConnection connection;
        const QList<quint64> ids = connection.addFiles({path});
        QCOMPARE(ids.size(), 1);
        if (specifier == QLatin1String("TRACK"))
            specifier = specifierOf(ids.first());
        const ScriptingConnection::PropertiesWritten answer = connection.setProperties(specifier, values, unset)();
        // A refusal is an answer too; answered would be false only if none had come.
        QVERIFY(answer.answered);
        // The keys of a QMap come sorted, so each row of the data lists its codes in that order.
        QCOMPARE(answer.refused.keys(), refused);
        for (const QString &why : answer.refused)
            QVERIFY2(why.contains(reason), qPrintable(why));
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
    }

    // A conditional write compares with the file as it is under the
    // rewrite's lock, not with what was read before: another program's edit
    // still unseen is never overwritten. And it is written whole or not at all.
    void conditionalWriteChecksTheFile()
    {
        const QString path = QDir(m_folder->path()).filePath(QFileInfo(m_templates.first()).fileName());
        QVERIFY(QFile::copy(m_templates.first(), path));
        FileLibraryConnection connection;
        const QList<quint64> ids = connection.addFiles({path});
        QCOMPARE(ids.size(), 1);
        const QString specifier = specifierOf(ids.first());
        const QString name = QStringLiteral("pnam");
        const QString year = QStringLiteral("pYr ");
        // The name as the connection read it when adding the file, which is what a caller would
        // believe to be current.
        const QVariant cachedName = connection.getProperties(specifier, {name})->value(name);
        // Stays the same throughout the test, so it serves as the expected value that still
        // matches.
        const int fileYear = AudioFileTags::read(path).value(QStringLiteral("year")).toInt();
        QVERIFY(MediaLibraryStandIn::tagElsewhere(path, {{name, QStringLiteral("Elsewhere")}}));
        // The connection still gives the old name, which proves that it has not seen the edit. A
        // condition checked against these remembered values would wrongly hold.
        QCOMPARE(connection.getProperties(specifier, {name})->value(name), cachedName);

        const ScriptingConnection::PropertiesWritten stale =
            connection.setPropertiesIf(specifier, {{name, QStringLiteral("Undone")}}, {}, {{name, cachedName}, {year, fileYear}})();
        QVERIFY(stale.answered);
        // A failed condition is no refusal: refused stays empty, and found carries the values that
        // differed.
        QCOMPARE(stale.refused, (QMap<QString, QString>()));
        // The year matched, so found names only the property that did not, with its value in the
        // file.
        QCOMPARE(stale.found, (QVariantMap{{name, QStringLiteral("Elsewhere")}}));
        QCOMPARE(AudioFileTags::read(path).value(QStringLiteral("name")), QVariant(QStringLiteral("Elsewhere")));

        // The same write with the name that the file really has. It also unsets the comment, so
        // setting and unsetting go through together under one condition.
        const ScriptingConnection::PropertiesWritten current = connection.setPropertiesIf(
            specifier, {{name, QStringLiteral("Undone")}}, {QStringLiteral("pCmt")}, {{name, QStringLiteral("Elsewhere")}, {year, fileYear}})();
        QCOMPARE(current.refused, (QMap<QString, QString>()));
        QCOMPARE(current.found, QVariantMap());
        QCOMPARE(AudioFileTags::read(path).value(QStringLiteral("name")), QVariant(QStringLiteral("Undone")));
        // An unset comment reads back as empty text, not as an invalid value.
        QCOMPARE(AudioFileTags::read(path).value(QStringLiteral("comment")), QVariant(QString()));

        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        // Taken after the successful write, as the file to compare with has just changed.
        const QByteArray bytes = before.readAll();
        // Here the condition holds, but 70000 is out of range for pTrN. The name, which could be
        // written, is refused along with it, and the file keeps its bytes.
        const ScriptingConnection::PropertiesWritten partly = connection.setPropertiesIf(
            specifier, {{name, QStringLiteral("Never")}, {QStringLiteral("pTrN"), 70000}}, {}, {{name, QStringLiteral("Undone")}})();
        QCOMPARE(partly.refused.keys(), (QStringList{QStringLiteral("pTrN"), name}));
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
    }

    // So does a conditional write of covers: another program's covers, set
    // since this connection read them, are found and stay.
    void conditionalCoverWriteChecksTheFile()
    {
        const QString path = QDir(m_folder->path()).filePath(QStringLiteral("covers-") + QFileInfo(m_templates.first()).fileName());
        QVERIFY(QFile::copy(m_templates.first(), path));
        FileLibraryConnection connection;
        const QList<quint64> ids = connection.addFiles({path});
        QCOMPARE(ids.size(), 1);
        // The ID follows from the path, so this specifier means the same file in the second
        // connection below.
        const QString covers = ScriptingProtocol::artworksSpecifier(ids.first());
        const std::optional<EmbeddedArtworkList> read = connection.getArtworks(covers);
        QVERIFY(read);
        // A second library over the same file plays the other program; the first connection is not
        // told of what it writes.
        FileLibraryConnection other;
        QCOMPARE(other.addFiles({path}).size(), 1);
        const EmbeddedArtworkList elsewhere{{QStringLiteral("image/png"), QString(), 3, QByteArray("\x89PNG\r\n\x1A\nelsewhere")}};
        QCOMPARE(other.setArtworks(covers, elsewhere), ScriptingConnection::WriteResult::Written);

        const EmbeddedArtworkList ours{{QStringLiteral("image/jpeg"), QString(), 3, QByteArray("\xFF\xD8\xFF\xE0ours")}};
        // The condition describes the covers read before the other write, so ours must not replace
        // them.
        const ScriptingConnection::ArtworksWritten stale = connection.setArtworksIf(covers, ours, CoverFingerprint::of(*read));
        QCOMPARE(stale.result, ScriptingConnection::WriteResult::Refused);
        // The refusal brings the fingerprint of the covers now in the file, which is just what the
        // next attempt has to expect.
        QCOMPARE(stale.found, std::optional(CoverFingerprint::of(elsewhere)));
        // Reading again gives the other program's covers, not those this connection read at the
        // start.
        QCOMPARE(connection.getArtworks(covers), std::optional(elsewhere));

        const ScriptingConnection::ArtworksWritten current = connection.setArtworksIf(covers, ours, CoverFingerprint::of(elsewhere));
        QCOMPARE(current.result, ScriptingConnection::WriteResult::Written);
        // Found is filled only when the condition fails; after a write it has no value.
        QCOMPARE(current.found, std::nullopt);
        // Read from the file directly, not through the connection, so it shows what was really
        // stored.
        QCOMPARE(AudioFileTags::pictures(path).value().value(0).data, ours.first().data);
    }

    // The window's save path on files: the journal names each file by its
    // path, and Undo after a new start finds them by it, leaving alone the
    // one another program changed since.
    void savesAndUndoesAfterANewStart()
    {
        const QDir root(m_folder->path());
        QStringList paths;
        for (const QString &source : std::as_const(m_templates)) {
            paths.append(root.filePath(QFileInfo(source).fileName()));
            QVERIFY(QFile::copy(source, paths.last()));
        }
        // Tags and covers of each file before the save, which the undo has to bring back exactly.
        QHash<QString, QVariantMap> tags;
        QHash<QString, QList<AudioFileTags::Picture>> covers;
        for (const QString &path : std::as_const(paths)) {
            tags.insert(path, AudioFileTags::read(path));
            covers.insert(path, AudioFileTags::pictures(path).value());
        }
        // The journals and the settings lie in the folder that is added below, yet the number of
        // tracks added must equal the number of audio files.
        const QString journals = root.filePath(QStringLiteral(".journals"));
        DefaultsStore store(root.filePath(QStringLiteral(".settings.conf")));
        Preferences preferences(store);
        preferences.initializeDefaultValues();
        // Makes the save remove the covers, so that the undo has pictures to restore and not only
        // text.
        preferences.setClearArtworks(true);
        Preferences::setSharedPreferences(&preferences);
        // The shared pointer refers to a local object. The guard is declared after it and so runs
        // before it is destroyed, even when a failed check returns early.
        const auto unsetPreferences = qScopeGuard([] { Preferences::setSharedPreferences(nullptr); });
        {
            // Connection, library, album and journal all end with this block, as they would when
            // the program closes. What remains for the undo is the files and the journal on disk.
            auto connection = std::make_shared<FileLibraryConnection>();
            QSignalSpy finished(connection.get(), &FileLibraryConnection::addingFinished);
            const FileLibraryConnection::AddReport report = reportOf(finished, connection->addPaths({root.path()}));
            QCOMPARE(report.added.size(), paths.size());
            MediaLibrary library(connection);
            const QDateTime released(QDate(2011, 10, 14), QTime(7, 0), Qt::UTC);
            auto album = std::make_shared<Album>(9001, "Long Player", "Long Player", QUrl("https://store.example/album/9001"), nullptr,
                                                 int(paths.size()), released, "Jazz", "Mira Sol");
            QList<SaveEngine::Pair> pairs;
            // Pairs the files with the album's tracks by index: the first path gets "Song 1" as
            // track 1, the second "Song 2" as track 2, and so on. The checks after the save count
            // the same way.
            for (qsizetype i = 0; i < paths.size(); ++i) {
                auto track = std::make_shared<Track>(900100 + i, QStringLiteral("Song %1").arg(i + 1), QStringLiteral("Song %1").arg(i + 1),
                                                     "Mira Sol", released, int(i + 1), int(paths.size()), 1, 1, "Jazz");
                album->addTrack(track);
                pairs.append({track, library.track(quint64(TrackFile::identityOf(paths.at(i))))});
            }
            QString error;
            const std::unique_ptr<SaveJournal> journal = SaveJournal::create(journals, &error);
            QVERIFY2(journal, qPrintable(error));
            const std::shared_ptr<Progress> progress = Progress::progressWithTotalUnitCount(pairs.size());
            const SaveEngine::Outcome outcome =
                SaveEngine::save(pairs, SaveSettings::of(preferences), *connection, journal.get(), {}, *progress);
            QVERIFY(outcome.journalError.isEmpty());
            QCOMPARE(outcome.results.size(), paths.size());
            // Each file has to be answered for and have nothing refused; otherwise the undo below
            // would have less to reverse than it expects.
            for (const LibraryWriteResult &result : outcome.results)
                QVERIFY2(result.answered && result.refused.isEmpty(), qPrintable(QStringList(result.refused.values()).join('\n')));
            for (qsizetype i = 0; i < paths.size(); ++i) {
                QCOMPARE(AudioFileTags::read(paths.at(i)).value(QStringLiteral("name")), QVariant(QStringLiteral("Song %1").arg(i + 1)));
                // No pictures are left, because clearing them was switched on in the preferences.
                QCOMPARE(AudioFileTags::pictureCount(paths.at(i)), 0);
            }
            // Both lists are sorted before they are compared, so the order of the journal's
            // entries does not matter.
            QStringList locations;
            for (const SaveJournal::Entry &entry : journal->entries())
                locations.append(entry.location);
            locations.sort();
            QStringList sorted = paths;
            sorted.sort();
            QCOMPARE(locations, sorted);
        }

        // The middle file, the sixth of ten. It is never the first one, whose name is checked
        // after the redo.
        const QString edited = paths.at(paths.size() / 2);
        // Changes the comment after the save, so the file no longer matches what the journal says
        // the save left.
        QVERIFY(MediaLibraryStandIn::tagElsewhere(edited, {{QStringLiteral("pCmt"), QStringLiteral("Edited later")}}));
        const QVariantMap editedTags = AudioFileTags::read(edited);

        // A new start: the journal is all there is.
        const std::unique_ptr<SaveJournal> journal = SaveJournal::openLatest(journals);
        QVERIFY(journal);
        // A new connection knows no tracks. The paths from the journal are added first, so that
        // the undo can find its files by them.
        FileLibraryConnection connection;
        QStringList locations;
        for (const SaveJournal::Entry &entry : journal->entries())
            locations.append(entry.location);
        QCOMPARE(connection.addFiles(locations).size(), paths.size());
        const std::shared_ptr<Progress> undoProgress = Progress::progressWithTotalUnitCount(SaveReversal::trackCount(*journal));
        const SaveReversal::Outcome undone = SaveReversal::run(*journal, SaveReversal::Direction::Undo, connection, *undoProgress);
        // All but the edited file are put back. That one is listed as changed and not as failed,
        // since leaving it alone is the intended result.
        QCOMPARE(undone.written.size(), paths.size() - 1);
        QCOMPARE(undone.changed, QStringList{edited});
        QCOMPARE(undone.failed, QStringList());
        for (const QString &path : std::as_const(paths)) {
            if (path == edited) {
                // The tags are those from after the edit, so the undo restored not even the
                // properties that the edit had left alone.
                QCOMPARE(AudioFileTags::read(path), editedTags);
                continue;
            }
            QCOMPARE(AudioFileTags::read(path), tags.value(path));
            // The save had removed these pictures, so they can only have come back from the
            // journal.
            QCOMPARE(AudioFileTags::pictures(path), covers.value(path));
        }
        // Redo puts the save back where nothing changed.
        const std::shared_ptr<Progress> redoProgress = Progress::progressWithTotalUnitCount(SaveReversal::trackCount(*journal));
        const SaveReversal::Outcome redone = SaveReversal::run(*journal, SaveReversal::Direction::Redo, connection, *redoProgress);
        // One fewer again: the edited file was not undone, so there is nothing for the redo to put
        // back in it.
        QCOMPARE(redone.written.size(), paths.size() - 1);
        QCOMPARE(AudioFileTags::read(paths.first()).value(QStringLiteral("name")), QVariant(QStringLiteral("Song 1")));
    }

private:
    // Lives as long as the test object, since the templates in it are copied by every test;
    // m_folder is a pointer so that init can replace it each time.
    QTemporaryDir m_templateFolder;
    QStringList m_templates;
    std::unique_ptr<QTemporaryDir> m_folder;
};

// No display is needed, but the application's event loop is: reports and change announcements are
// delivered through it.
QTEST_GUILESS_MAIN(tst_FileLibraryConnection)
#include "tst_filelibraryconnection.moc"
