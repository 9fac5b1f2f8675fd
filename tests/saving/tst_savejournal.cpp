/*
 * Checks that a save can be undone from its journal, and that the journal itself is kept, ordered
 * and read back correctly. The undo tests copy real audio files, let a driver program save into
 * them in its own process, in some rows cut that process short, and then undo from what is on disk
 * and compare tags, covers and file hashes with those noted before. The remaining tests write
 * journals directly, some with damaged or renamed files, and open them again with
 * SaveJournal::openLatest(). initTestCase() has to run first, since it makes the files that are
 * copied.
 */
#include "AudioFileTags.h"
#include "MediaLibraryStandIn.h"
#include "StoreStandIn.h"
#include "ScriptingProtocol.h"
#include "saving/SaveJournal.h"
#include "saving/SaveReversal.h"
#include "library/DBusScriptingConnection.h"
#include "library/FileLibraryConnection.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"
#include "platform/Progress.h"

#include <atomic>
#include <csignal>
#include <thread>
#include <sys/resource.h>

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Must stay well above the largest killAfter, which is 60, because a killed save is expected to
// leave some tracks unwritten.
constexpr int TrackCount = 100;

//! What this process has read from files so far, as the kernel counts it.
qint64 bytesRead()
{
    // The rchar line counts the bytes handed over by read calls, including those that came from
    // the page cache, so a file that was just written is counted like any other. A result of -1
    // means the count could not be had.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// Gives an empty array for a missing file as well as for an empty one;
// undoTakesBackACoverFileCutShort() uses this to expect nothing where there is no cover file.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

}

// A save killed at any point can be undone after a new start, exactly for
// the tracks it wrote, with the program's own save in a process of its own.
class tst_SaveJournal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_folder.isValid());
        // Made once and then only copied, so that the tests cannot change each other's files.
        m_templates = MediaLibraryStandIn::makeDemoLibrary(m_folder.filePath(QStringLiteral("demo")));
        QVERIFY(!m_templates.isEmpty());
    }

    void undoAfterAKill_data()
    {
        // The number of tracks the driver must have reported before it is killed; 0 lets it
        // finish.
        QTest::addColumn<int>("killAfter");
        QTest::addColumn<bool>("editOne");
        QTest::newRow("after the first track") << 1 << false;
        QTest::newRow("after ten tracks") << 10 << true;
        QTest::newRow("after sixty tracks") << 60 << true;
        QTest::newRow("not killed") << 0 << true;
    }

    // Saves with the driver, kills it after a given number of tracks, optionally edits one written
    // track, and undoes in a second process. Afterwards each track must be as it was at the start,
    // except the edited one, which keeps its edit.
    void undoAfterAKill()
    {
        QFETCH(int, killAfter);
        QFETCH(bool, editOne);
        // Each row works in a folder of its own, named after it, such as after-ten-tracks, so
        // openLatest() finds no journal of another row.
        const QString folder = m_folder.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        const QString music = QDir(folder).filePath(QStringLiteral("music"));
        const QString journals = QDir(folder).filePath(QStringLiteral("journals"));
        const QStringList paths = copyTemplates(music);
        QCOMPARE(paths.size(), TrackCount);
        QHash<QString, QVariantMap> tags;
        QHash<QString, QList<AudioFileTags::Picture>> covers;
        QHash<QString, QByteArray> hashes;
        // The state to return to, noted before the library starts and the save can touch a file.
        for (const QString &path : paths) {
            tags.insert(path, AudioFileTags::read(path));
            covers.insert(path, AudioFileTags::pictures(path).value());
            hashes.insert(path, fileHash(path));
        }
        MediaLibraryStandIn library;
        QVERIFY(library.start(music));

        QProcess save;
        save.start(QStringLiteral(SORRELBY_PROGRAM_SAVE_JOURNAL_DRIVER),
                   QStringList{QStringLiteral("save"), journals, QDir(folder).filePath(QStringLiteral("settings.conf"))} + paths);
        QVERIFY(save.waitForStarted());
        int written = 0;
        // Reads the driver's lines until enough tracks are reported or the process ends. The
        // second word of a line is the number of tracks written so far. If no line comes within 30
        // seconds the loop ends, and the checks below fail.
        while (save.state() == QProcess::Running && (killAfter == 0 || written < killAfter)) {
            if (!save.canReadLine() && !save.waitForReadyRead(30000))
                break;
            // The count is tested here too, because several lines may have arrived together and
            // reading on would go past killAfter.
            while (save.canReadLine() && (killAfter == 0 || written < killAfter))
                written = save.readLine().trimmed().split(' ').value(1).toInt();
        }
        if (killAfter > 0) {
            QCOMPARE(written, killAfter);
            // On Unix this is SIGKILL, which the driver cannot catch, so it gets no chance to tidy
            // up its journal.
            save.kill();
        }
        // Already over when the last line was read: then waiting says false.
        QVERIFY(save.state() == QProcess::NotRunning || save.waitForFinished(30000));
        if (killAfter == 0)
            QCOMPARE(save.exitCode(), 0);

        // Asked after every write that was on its way, the library has answered them all.
        auto connection = std::make_shared<DBusScriptingConnection>(QDBusConnection::sessionBus(), ScriptingProtocol::ServiceName);
        MediaLibrary application(connection);
        // Selecting the files in the order of paths makes tracks.at(i) the track of paths.at(i),
        // which the edit below relies on.
        QVERIFY(library.setSelection(paths));
        const QList<std::shared_ptr<LibraryTrack>> tracks = application.selection();
        QCOMPARE(tracks.size(), TrackCount);
        QStringList changed;
        for (const QString &path : paths) {
            if (AudioFileTags::read(path) != tags.value(path))
                changed.append(path);
        }
        // The files tell what was really written. There may be more than killAfter, since further
        // writes can have been on their way when the driver died, but fewer than all 100, or the
        // kill came too late to test anything.
        QVERIFY(changed.size() >= (killAfter == 0 ? TrackCount : killAfter));
        if (killAfter > 0)
            QVERIFY(changed.size() < TrackCount);

        QString edited;
        QVariantMap editedTags;
        if (editOne) {
            // Taken from the middle of the changed tracks, so that Undo has tracks to put back on
            // both sides of it.
            edited = changed.at(changed.size() / 2);
            QCOMPARE(tracks.at(paths.indexOf(edited))->setValue(QStringLiteral("comment"), QStringLiteral("Edited later")),
                     LibraryTrack::WriteResult::Written);
            // Read again after the edit: Undo must leave this track with the edit and with the
            // values the save had given it.
            editedTags = AudioFileTags::read(edited);
        }

        // A new start: the journal is all there is.
        QProcess undo;
        undo.start(QStringLiteral(SORRELBY_PROGRAM_SAVE_JOURNAL_DRIVER), {QStringLiteral("undo"), journals});
        QVERIFY(undo.waitForFinished(60000));
        QCOMPARE(undo.exitCode(), 0);
        const QStringList report = QString::fromUtf8(undo.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // If the save changed 63 tracks and one of them was edited since, Undo reports 62 written
        // and names the edited one by its file name.
        QCOMPARE(report.value(0), QStringLiteral("written %1").arg(changed.size() - (editOne ? 1 : 0)));
        QCOMPARE(report.filter(QStringLiteral("changed ")), editOne ? QStringList{QStringLiteral("changed ") + QFileInfo(edited).fileName()} : QStringList());
        QCOMPARE(report.filter(QStringLiteral("failed ")), QStringList());

        for (const QString &path : paths) {
            // Without an edit this name is empty and matches no path, so each track is then
            // compared with its first state.
            if (path == edited) {
                QCOMPARE(AudioFileTags::read(path), editedTags);
                continue;
            }
            QCOMPARE(AudioFileTags::read(path), tags.value(path));
            QCOMPARE(AudioFileTags::pictures(path), covers.value(path));
            // A track the save never reached is not written at all.
            if (!changed.contains(path))
                QCOMPARE(fileHash(path), hashes.value(path));
        }
    }

    // Undo writes a track only if it still holds what Undo read: a second
    // client's edit of its tags or of its covers, acknowledged at any moment
    // before Undo's write of them, stays, and the track is named as changed since.
    void undoKeepsEditsMadeWhileItRuns_data()
    {
        QTest::addColumn<bool>("covers");
        QTest::newRow("names") << false;
        QTest::newRow("covers") << true;
    }

    // Undo runs in a worker thread on one bus connection while edits are made on another. Some
    // edits are placed exactly, before Undo can have written the track, and the rest race with it.
    // The final check accepts either order but no lost edit.
    void undoKeepsEditsMadeWhileItRuns()
    {
        QFETCH(bool, covers);
        const QString folder = m_folder.filePath(QStringLiteral("edited-while-undoing-%1").arg(QLatin1String(QTest::currentDataTag())));
        const QString music = QDir(folder).filePath(QStringLiteral("music"));
        const QString journals = QDir(folder).filePath(QStringLiteral("journals"));
        const QStringList paths = copyTemplates(music);
        QCOMPARE(paths.size(), TrackCount);
        QHash<QString, QVariantMap> tags;
        QHash<QString, QList<AudioFileTags::Picture>> pictures;
        for (const QString &path : paths) {
            tags.insert(path, AudioFileTags::read(path));
            pictures.insert(path, AudioFileTags::pictures(path).value());
        }
        MediaLibraryStandIn library;
        QVERIFY(library.start(music));
        QProcess save;
        save.start(QStringLiteral(SORRELBY_PROGRAM_SAVE_JOURNAL_DRIVER),
                   QStringList{QStringLiteral("save"), journals, QDir(folder).filePath(QStringLiteral("settings.conf"))} + paths);
        // The save is allowed to finish here, so the journal holds all 100 tracks and the edits
        // can be chosen by entry.
        QVERIFY(save.waitForFinished(60000));
        QCOMPARE(save.exitCode(), 0);
        const std::unique_ptr<SaveJournal> journal = SaveJournal::openLatest(journals);
        QVERIFY(journal);
        QCOMPARE(journal->entries().size(), TrackCount);

        DBusScriptingConnection undoing(QDBusConnection::sessionBus(), ScriptingProtocol::ServiceName);
        // A connection under another name is a separate client on the bus, so its requests are not
        // queued behind those of Undo's connection.
        DBusScriptingConnection editing(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second client")),
                                        ScriptingProtocol::ServiceName);
        // Guards acknowledged, which is filled both by the worker thread, through the progress
        // signal, and by the main thread.
        QMutex mutex;
        QHash<QString, QString> acknowledged; // edited name or cover by location
        // False for a track whose covers Undo does not write: it has none to put back.
        const auto edit = [&](const SaveJournal::Entry &entry) {
            const QString edited = QStringLiteral("Edited %1").arg(entry.location);
            // Equal covers before and after mean that Undo does not write them, so an edit of them
            // would not be a conflict. Both being unset counts as equal too.
            if (covers && entry.artworksBefore == entry.artworksAfter)
                return false;
            // The edit carries the track's location, so the file can later be matched to its own
            // edit. The names branch calls the pending write at once, which waits for the
            // library's answer.
            const bool written = covers
                ? editing.setArtworks(ScriptingProtocol::artworksSpecifier(entry.persistentId),
                                      {{QStringLiteral("image/jpeg"), QString(), 3, "\xff\xd8\xff\xe0" + edited.toUtf8()}})
                      == ScriptingConnection::WriteResult::Written
                : editing.setProperties(ScriptingProtocol::trackSpecifier(entry.persistentId), {{QStringLiteral("pnam"), edited}}, {})()
                      .refused.isEmpty();
            // Only an edit the library confirmed is noted. The function still returns true for one
            // that was not, and the check on editedBeforeTheWrite then fails for that track.
            if (written) {
                const QMutexLocker locker(&mutex);
                acknowledged.insert(entry.location, edited);
            }
            return true;
        };
        // Once the first track is answered, Undo has read the batch and sent
        // the second track: every third track after them is edited then,
        // while Undo waits; the others of the last half as it goes on.
        QStringList editedBeforeTheWrite;
        // Set by the worker thread and polled by the main one, which must not start its own edits
        // on the shared connection before the handler is done.
        std::atomic<bool> paused = false;
        const std::shared_ptr<Progress> progress = Progress::progressWithTotalUnitCount(SaveReversal::trackCount(*journal));
        // The direct connection runs this in the thread that reports the progress, which is the
        // worker. Undo is thereby held up until the edits are made; a queued call would let it go
        // on.
        connect(progress.get(), &Progress::completedUnitCountChanged, progress.get(), [&](qint64 answered) {
            if (answered != 1)
                return;
            // Takes entries 2, 5, 8 and so on up to 98, which is 33 of the 100. The first two are
            // left out because Undo has already sent them.
            for (qsizetype i = 2; i < TrackCount; i += 3) {
                if (edit(journal->entries().at(i)))
                    editedBeforeTheWrite.append(journal->entries().at(i).location);
            }
            paused = true;
        }, Qt::DirectConnection);
        SaveReversal::Outcome outcome;
        std::thread worker([&] { outcome = SaveReversal::run(*journal, SaveReversal::Direction::Undo, undoing, *progress); });
        QTRY_VERIFY_WITH_TIMEOUT(paused, 60000);
        // Goes backwards from 99 to 50, towards Undo, which moves forwards, so that some edits may
        // come before its write and others after it. Of these 50 entries 17 were edited by the
        // handler, which leaves 33.
        for (qsizetype i = TrackCount - 1; i >= TrackCount / 2; --i) {
            if (i % 3 != 2)
                edit(journal->entries().at(i));
        }
        // The outcome and the list of early edits belong to the worker until it has ended; they
        // are read only after this.
        worker.join();

        QCOMPARE(outcome.failed, QStringList());
        QCOMPARE(outcome.written.size() + outcome.changed.size(), TrackCount);
        // Makes sure that enough early edits took place for the test to mean something. In the
        // covers row tracks without covers to put back are left out, so the number can be below
        // 33.
        QVERIFY(editedBeforeTheWrite.size() > TrackCount / 4);
        for (const QString &location : std::as_const(editedBeforeTheWrite)) {
            QVERIFY2(acknowledged.contains(location), qPrintable(location));
            QVERIFY2(outcome.changed.contains(location), qPrintable(location));
        }
        for (const SaveJournal::Entry &entry : journal->entries()) {
            const QString path = QDir(music).filePath(entry.location);
            const bool written = outcome.written.contains(entry.persistentId);
            // Each track is either written or named as changed, but not both and not neither.
            QVERIFY2(written != outcome.changed.contains(entry.location), qPrintable(entry.location));
            // A track nobody edited must be back to its first state. An edited one must hold the
            // edit, whether Undo skipped the track or had written it before the edit came.
            if (!acknowledged.contains(entry.location)) {
                QVERIFY2(written, qPrintable(entry.location));
                QCOMPARE(AudioFileTags::read(path), tags.value(path));
                QCOMPARE(AudioFileTags::pictures(path), pictures.value(path));
            } else if (covers) {
                const QList<AudioFileTags::Picture> held = AudioFileTags::pictures(path).value();
                QCOMPARE(held.size(), 1);
                // The edited cover is four leading bytes followed by the text of the edit, so
                // comparing the end of the data identifies it.
                QVERIFY2(held.first().data.endsWith(acknowledged.value(entry.location).toUtf8()), qPrintable(entry.location));
            } else {
                QCOMPARE(AudioFileTags::read(path).value(QStringLiteral("name")).toString(), acknowledged.value(entry.location));
            }
        }
    }

    // A save's cover file is named in its journal before it is written: a
    // save killed just before the file is in place leaves nothing to take
    // back, one killed just after it leaves the file to Undo, which removes
    // it or puts back the file it replaced, and claims no change either way.
    void undoTakesBackACoverFileCutShort_data()
    {
        // Handed to the driver as its last argument, which sets whether it dies before the cover
        // file is in place, after that, or not at all.
        QTest::addColumn<QString>("cut");
        QTest::addColumn<bool>("earlierFile");
        QTest::newRow("killed before the file is in place") << "before" << false;
        QTest::newRow("killed once the file is in place") << "after" << false;
        QTest::newRow("killed before it replaces a file") << "before" << true;
        QTest::newRow("killed once it replaced a file") << "after" << true;
        QTest::newRow("not killed") << "none" << false;
    }

    void undoTakesBackACoverFileCutShort()
    {
        QFETCH(QString, cut);
        QFETCH(bool, earlierFile);
        const QString folder = m_folder.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        const QString music = QDir(folder).filePath(QStringLiteral("music"));
        const QString journals = QDir(folder).filePath(QStringLiteral("journals"));
        QVERIFY(QDir().mkpath(music));
        // The suffix of the template is kept, so that the copy has the name of its own audio
        // format.
        const QString track = QDir(music).filePath(QStringLiteral("track.") + QFileInfo(m_templates.first()).suffix());
        QVERIFY(QFile::copy(m_templates.first(), track));
        const QVariantMap tags = AudioFileTags::read(track);
        const QString cover = QDir(music).filePath(QStringLiteral("Long Player.tiff"));
        const QByteArray earlier("an earlier cover file");
        // A file already at the place of the cover makes Undo put those bytes back instead of
        // removing the file.
        if (earlierFile) {
            QFile file(cover);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(earlier) == earlier.size());
        }
        StoreStandIn store;
        QVERIFY(store.start());

        QProcess save;
        save.start(QStringLiteral(SORRELBY_PROGRAM_SAVE_JOURNAL_DRIVER),
                   {QStringLiteral("cover"), journals, QDir(folder).filePath(QStringLiteral("settings.conf")), track,
                    store.url(QStringLiteral("/image/1101/60x60bb.jpg")).toString(),
                    store.url(QStringLiteral("/image/1101/100x100bb.jpg")).toString(), cut});
        QVERIFY(save.waitForFinished(60000));
        // Both cuts must show as a crash exit; a normal end would mean that the driver never
        // reached the point of the cut.
        if (cut == QLatin1String("none")) {
            QCOMPARE(save.exitStatus(), QProcess::NormalExit);
            QCOMPARE(save.exitCode(), 0);
        } else {
            QCOMPARE(save.exitStatus(), QProcess::CrashExit);
        }
        // The tags are written before the cover file, so the track has its new name in all rows,
        // and Undo has a track to put back even when the file was never placed.
        QCOMPARE(AudioFileTags::read(track).value(QStringLiteral("name")).toString(), QStringLiteral("Song 1"));
        const QByteArray written = contentsOf(cover);
        // Cut before, the place holds the earlier file or nothing. Otherwise it holds a TIFF file,
        // which starts with II or MM according to its byte order.
        if (cut == QLatin1String("before"))
            QCOMPARE(written, earlierFile ? earlier : QByteArray());
        else
            QVERIFY(written.startsWith("II*") || written.startsWith("MM"));

        // A new start: the journal is all there is.
        const std::unique_ptr<SaveJournal> journal = SaveJournal::openLatest(journals);
        QVERIFY(journal);
        // The journal names the cover file in each row, also where the file was never put in
        // place, because the name is recorded first.
        QCOMPARE(journal->coverFiles().size(), 1);
        // Undo works directly on the audio file here, without the bus or a library process.
        FileLibraryConnection files;
        QCOMPARE(files.addFiles({track}).size(), 1);
        const std::shared_ptr<Progress> progress = Progress::progressWithTotalUnitCount(SaveReversal::trackCount(*journal));
        const SaveReversal::Outcome outcome = SaveReversal::run(*journal, SaveReversal::Direction::Undo, files, *progress);
        QCOMPARE(outcome.failed, QStringList());
        QCOMPARE(outcome.changed, QStringList());
        QCOMPARE(outcome.changedCoverFiles, QStringList());
        QCOMPARE(outcome.written.size(), 1);
        QCOMPARE(AudioFileTags::read(track), tags);
        // Undo removes the new cover file where there was none before, and keeps a file at that
        // place where there was one.
        QCOMPARE(QFile::exists(cover), earlierFile);
        if (earlierFile)
            QCOMPARE(contentsOf(cover), earlier);
    }

    void keepsTheLastTwentyJournals()
    {
        const QString journals = m_folder.filePath(QStringLiteral("twenty"));
        QString error;
        // Makes three journals more than are kept. The ids count from 1, so the last journal holds
        // the id KeptJournals + 3, by which it is recognised below.
        for (int i = 0; i < SaveJournal::KeptJournals + 3; ++i) {
            const std::unique_ptr<SaveJournal> journal = SaveJournal::create(journals, &error);
            QVERIFY2(journal, qPrintable(error));
            QVERIFY(journal->append({{quint64(i + 1), QStringLiteral("track %1").arg(i), {}, {}, std::nullopt, std::nullopt}}));
        }
        QCOMPARE(QDir(journals).entryList(QDir::Files).size(), SaveJournal::KeptJournals);
        const std::unique_ptr<SaveJournal> latest = SaveJournal::openLatest(journals);
        QVERIFY(latest);
        QCOMPARE(latest->entries().value(0).persistentId, quint64(SaveJournal::KeptJournals + 3));
    }

    // What a crash leaves: a line without its end, which holds no track whose write was sent.
    void readsBackWhatWasSynced()
    {
        const QString journals = m_folder.filePath(QStringLiteral("cut"));
        QString error;
        // The data contains a zero byte, so its length of 7 is given; without it the array would
        // end after two bytes.
        const EmbeddedArtworkList cover{{QStringLiteral("image/jpeg"), QStringLiteral("Front"), 3, QByteArray("\xff\xd8\x00jpeg", 7)}};
        // The id is too large for a signed 64-bit number and for exact storage as a double, so it
        // shows that ids come back without loss. The comment is empty before and invalid after,
        // two states that must stay distinct.
        SaveJournal::Entry entry{18446744073709551557ull, QStringLiteral("Artist/Album/01 Song.mp3"),
            {{QStringLiteral("pnam"), QStringLiteral("Old")}, {QStringLiteral("pYr "), 1999}, {QStringLiteral("pCmt"), QString()}},
            {{QStringLiteral("pnam"), QStringLiteral("New")}, {QStringLiteral("pYr "), 2005}, {QStringLiteral("pCmt"), QVariant()}},
            std::nullopt, std::nullopt};
        QString path;
        {
            const std::unique_ptr<SaveJournal> journal = SaveJournal::create(journals, &error);
            QVERIFY(journal);
            // The covers are kept first, and the entry then holds what keepCovers() returned.
            // Covers that were kept as an empty list are not the same as no covers recorded, which
            // is std::nullopt.
            entry.artworksBefore = journal->keepCovers(cover);
            entry.artworksAfter = journal->keepCovers({});
            QVERIFY(journal->append({entry}) && journal->setUndone(true));
            QVERIFY(journal->appendCoverFile(QStringLiteral("/covers/Album.tiff"), "new cover file", QByteArray("old one")));
            path = journal->path();
        }
        // The journal object is gone by now, so this adds to a finished file just as a crash would
        // leave it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write(R"({"id":"7","location":"cut short","before":{)");
        file.close();
        const std::unique_ptr<SaveJournal> read = SaveJournal::openLatest(journals);
        QVERIFY(read);
        QVERIFY(read->isUndone());
        // The cut line has no effect: neither the earlier entry nor the undone mark before it is
        // lost.
        QCOMPARE(read->entries().size(), 1);
        const SaveJournal::Entry &back = read->entries().first();
        QCOMPARE(back.persistentId, entry.persistentId);
        QCOMPARE(back.location, entry.location);
        QCOMPARE(back.before, entry.before);
        QCOMPARE(back.after, entry.after);
        QCOMPARE(back.artworksBefore, entry.artworksBefore);
        QCOMPARE(back.artworksAfter, entry.artworksAfter);
        QCOMPARE(read->artworks(*back.artworksBefore), std::optional(cover));
        QCOMPARE(read->artworks(*back.artworksAfter), std::optional(EmbeddedArtworkList()));
        QCOMPARE(read->coverFiles().size(), 1);
        const SaveJournal::CoverFile &coverFile = read->coverFiles().first();
        QCOMPARE(coverFile.path, QStringLiteral("/covers/Album.tiff"));
        QCOMPARE(read->keptBytes(coverFile.hash), std::optional(QByteArray("new cover file")));
        // Set because the bytes of the replaced file were given when the cover file was recorded;
        // Undo needs them to put that file back.
        QVERIFY(coverFile.previousHash);
        QCOMPARE(read->keptBytes(*coverFile.previousHash), std::optional(QByteArray("old one")));
    }

    // A clock that was ahead names a journal in the future; the order inside the journals holds.
    void futureNamedJournalsDoNotTakeOver_data()
    {
        QTest::addColumn<int>("futureNamed");
        QTest::newRow("one") << 1;
        QTest::newRow("as many as are kept") << SaveJournal::KeptJournals;
    }

    void futureNamedJournalsDoNotTakeOver()
    {
        QFETCH(int, futureNamed);
        const QString journals = m_folder.filePath(QStringLiteral("future-%1").arg(futureNamed));
        QString error;
        for (int i = 0; i < futureNamed; ++i) {
            QString path;
            {
                const std::unique_ptr<SaveJournal> journal = SaveJournal::create(journals, &error);
                QVERIFY2(journal, qPrintable(error));
                QVERIFY(journal->append({{quint64(i + 1), QStringLiteral("early %1").arg(i), {}, {}, std::nullopt, std::nullopt}}));
                path = journal->path();
            }
            // Renamed after its journal object is gone. The number is padded to three digits, so
            // that the names are distinct and sort in the order they were made.
            QVERIFY(QFile::rename(path, QDir(journals).filePath(QStringLiteral("20991231-235959-999-%1.journal").arg(i, 3, 10, QLatin1Char('0')))));
        }
        // Its own name sorts before those from 2099. Neither the clearing of old journals nor the
        // search for the latest one may go by the name, or this journal would be dropped or passed
        // over.
        const std::unique_ptr<SaveJournal> newest = SaveJournal::create(journals, &error);
        QVERIFY2(newest, qPrintable(error));
        QVERIFY(newest->append({{999, QStringLiteral("the last save"), {}, {}, std::nullopt, std::nullopt}}));
        QVERIFY(QFile::exists(newest->path()));
        // With one future journal both are kept. With as many as are kept, one of them has to go
        // to make room for the new one.
        QCOMPARE(QDir(journals).entryList(QDir::Files).size(), std::min(futureNamed + 1, SaveJournal::KeptJournals));
        const std::unique_ptr<SaveJournal> latest = SaveJournal::openLatest(journals);
        QVERIFY(latest);
        QCOMPARE(latest->path(), newest->path());
        QCOMPARE(latest->entries().value(0).location, QStringLiteral("the last save"));
    }

    // A batch whose lines reached the disk though its sync failed had none of its writes sent.
    void refusedBatchIsNotOffered_data()
    {
        QTest::addColumn<bool>("truncated");
        QTest::newRow("refused by the disk") << true;
        QTest::newRow("lines without their batch's end") << false;
    }

    void refusedBatchIsNotOffered()
    {
        QFETCH(bool, truncated);
        const QString journals = m_folder.filePath(QStringLiteral("refused-%1").arg(truncated));
        QString error;
        QString earlier;
        {
            const std::unique_ptr<SaveJournal> journal = SaveJournal::create(journals, &error);
            QVERIFY2(journal, qPrintable(error));
            // The earlier journal is complete, so it is the one to be offered once the later one
            // turns out to hold nothing that was sent.
            QVERIFY(journal->append({{1, QStringLiteral("written"), {}, {}, std::nullopt, std::nullopt}}));
            earlier = journal->path();
        }
        const std::unique_ptr<SaveJournal> refused = SaveJournal::create(journals, &error);
        QVERIFY2(refused, qPrintable(error));
        const SaveJournal::Entry entry{2, QStringLiteral("never sent"), {{QStringLiteral("pnam"), QStringLiteral("Old")}},
                                       {{QStringLiteral("pnam"), QStringLiteral("New")}}, std::nullopt, std::nullopt};
        if (truncated) {
            // The file may grow by a few bytes only: part of the batch is written, then the disk is full.
            struct sigaction ignore = {};
            // As the signal for passing the limit is ignored, the write fails with an error and
            // the process goes on.
            ignore.sa_handler = SIG_IGN;
            struct sigaction previous = {};
            QCOMPARE(sigaction(SIGXFSZ, &ignore, &previous), 0);
            rlimit limit = {};
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
            const rlimit before = limit;
            // The entry's line is longer than 40 bytes, since the id and the location alone take
            // 33, so the append breaks off inside it.
            limit.rlim_cur = rlim_t(QFileInfo(refused->path()).size() + 40);
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
            const bool appended = refused->append({entry});
            // Put back before the checks, because the limit applies to every file this process
            // writes.
            setrlimit(RLIMIT_FSIZE, &before);
            sigaction(SIGXFSZ, &previous, nullptr);
            QVERIFY(!appended);
            // The failed batch must not stay in memory either, or Undo would offer a track that
            // was never written.
            QVERIFY(refused->entries().isEmpty());
        } else {
            QFile file(refused->path());
            QVERIFY(file.open(QIODevice::Append));
            // This line is whole and ends properly, yet nothing after it closes the batch. Being
            // readable is not enough for an entry to count.
            file.write(R"({"id":"2","location":"never sent","before":{"pnam":"Old"},"after":{"pnam":"New"}})" "\n");
            file.close();
        }
        const std::unique_ptr<SaveJournal> latest = SaveJournal::openLatest(journals);
        QVERIFY(latest);
        // The later journal has no valid entry, so openLatest() passes over it and gives the one
        // before.
        QCOMPARE(latest->path(), earlier);
        QCOMPARE(latest->entries().size(), 1);
        QCOMPARE(latest->entries().first().location, QStringLiteral("written"));
    }

    // Journals of the first format, which users may have on disk, are read and count as older.
    void readsTheFirstFormat()
    {
        const QString journals = m_folder.filePath(QStringLiteral("first-format"));
        QVERIFY(QDir().mkpath(journals));
        // The name lies far in the future, yet a journal of this format must still count as older
        // than any made now.
        QFile old(QDir(journals).filePath(QStringLiteral("20991231-000000-000-000.journal")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        // In this format the covers stand inside the entry's own line, so reading it needs no
        // other file.
        old.write("{\"sorrelbySaveJournal\":1}\n"
                  R"({"id":"5","location":"old/song.mp3","before":{"pnam":"Old","pYr ":1999},"after":{"pnam":"New","pYr ":2005},)"
                  R"("artworksBefore":[{"mime":"image/png","description":"","type":3,"data":"cG5n"}],"artworksAfter":[]})" "\n"
                  "{\"undone\":false}\n");
        old.close();
        std::unique_ptr<SaveJournal> read = SaveJournal::openLatest(journals);
        QVERIFY(read);
        QCOMPARE(read->entries().size(), 1);
        const SaveJournal::Entry &entry = read->entries().first();
        QCOMPARE(entry.persistentId, 5u);
        QCOMPARE(entry.before, (QVariantMap{{QStringLiteral("pnam"), QStringLiteral("Old")}, {QStringLiteral("pYr "), 1999}}));
        QCOMPARE(read->artworks(entry.artworksBefore.value()),
                 std::optional(EmbeddedArtworkList{{QStringLiteral("image/png"), QString(), 3, QByteArray("png")}}));
        QCOMPARE(read->artworks(entry.artworksAfter.value()), std::optional(EmbeddedArtworkList()));
        // A journal of the first format has no sequence number of its own and gets 0. New ones
        // start above 0, which puts them after it whatever the names say.
        QCOMPARE(read->sequence(), 0u);
        // Lets go of the old journal before a new one is made in the same folder.
        read.reset();

        QString error;
        const std::unique_ptr<SaveJournal> newer = SaveJournal::create(journals, &error);
        QVERIFY2(newer, qPrintable(error));
        // An entry is needed here: openLatest() does not offer a journal that holds none.
        QVERIFY(newer->append({{6, QStringLiteral("new/song.mp3"), {}, {}, std::nullopt, std::nullopt}}));
        QVERIFY(newer->sequence() > 0);
        QCOMPARE(SaveJournal::openLatest(journals)->path(), newer->path());
    }

    // Opening a journal reads its values; a track's covers are read when Undo writes that track.
    void openingReadsNoCovers()
    {
        const QString journals = m_folder.filePath(QStringLiteral("large"));
        QString error;
        constexpr int Tracks = 24;
        // One cover is 1 MiB, far more than the journal's own text, so a cover that is read or
        // stored without need shows clearly in the byte counts.
        constexpr qsizetype CoverSize = 1 << 20;
        const QByteArray ours(CoverSize, 'o');
        {
            const std::unique_ptr<SaveJournal> journal = SaveJournal::create(journals, &error);
            QVERIFY2(journal, qPrintable(error));
            QList<SaveJournal::Entry> entries;
            for (int i = 0; i < Tracks; ++i) {
                SaveJournal::Entry entry{quint64(i + 1), QStringLiteral("track %1").arg(i), {{QStringLiteral("pnam"), QStringLiteral("Old")}},
                                         {{QStringLiteral("pnam"), QStringLiteral("New")}}, std::nullopt, std::nullopt};
                // The letters run from A to X, so the 24 covers all differ from each other and
                // from the shared one, which is made of a small o.
                entry.artworksBefore = journal->keepCovers({{QStringLiteral("image/jpeg"), QString(), 3, QByteArray(CoverSize, char('A' + i))}});
                // One cover for the whole album: its bytes are kept once.
                entry.artworksAfter = journal->keepCovers({{QStringLiteral("image/jpeg"), QString(), 3, ours}});
                entries.append(entry);
            }
            QVERIFY(journal->append(entries));
            // For 24 entries the journal file stays under 64 KiB, which it could not do if it held
            // the covers themselves.
            QVERIFY(QFileInfo(journal->path()).size() < 64 * 1024);
        }
        qint64 onDisk = 0;
        QDirIterator files(journals, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            files.next();
            onDisk += files.fileInfo().size();
        }
        // There are 24 different covers and one shared, so between 25 and 26 MiB are expected.
        // Keeping the shared cover once per track would take 48.
        QVERIFY2(onDisk > (Tracks + 1) * CoverSize, qPrintable(QString::number(onDisk)));
        QVERIFY(onDisk < (Tracks + 2) * CoverSize);

        const qint64 beforeOpening = bytesRead();
        const std::unique_ptr<SaveJournal> read = SaveJournal::openLatest(journals);
        const qint64 opening = bytesRead() - beforeOpening;
        QVERIFY(read);
        QCOMPARE(read->entries().size(), Tracks);
        // The limit is a quarter of one cover, so reading even a single cover while opening would
        // fail here.
        QVERIFY2(opening < 256 * 1024, qPrintable(QString::number(opening)));

        const qint64 beforeCovers = bytesRead();
        // Entry 5 was given the sixth letter, F. The read must stay under two covers, so neither
        // the other cover of this track nor that of another track may be read along with it.
        const std::optional<EmbeddedArtworkList> covers = read->artworks(read->entries().at(5).artworksBefore.value());
        const qint64 oneTrack = bytesRead() - beforeCovers;
        QVERIFY(covers);
        QCOMPARE(covers->value(0).data, QByteArray(CoverSize, 'F'));
        QVERIFY2(oneTrack < 2 * CoverSize, qPrintable(QString::number(oneTrack)));
    }

    void folderIsInTheUsersStateFolder()
    {
        // Test mode would redirect the standard folders, and the real rule is wanted here. No
        // journal is made meanwhile: folder() is only asked for its path.
        QStandardPaths::setTestModeEnabled(false);
        qputenv("XDG_STATE_HOME", "/somewhere/state");
        const QString set = SaveJournal::folder();
        qunsetenv("XDG_STATE_HOME");
        const QString unset = SaveJournal::folder();
        // Switched on again before the checks, since a failing one returns at once and later tests
        // would then run against the user's own folders.
        QStandardPaths::setTestModeEnabled(true);
        QCOMPARE(set, QStringLiteral("/somewhere/state/sorrelby"));
        QCOMPARE(unset, QDir::home().filePath(QStringLiteral(".local/state/sorrelby")));
    }

private:
    //! TrackCount copies of the demo library's files, in \a music; their paths.
    QStringList copyTemplates(const QString &music) const
    {
        QStringList paths;
        if (!QDir().mkpath(music))
            return paths;
        for (int i = 0; i < TrackCount; ++i) {
            // Goes round the templates as often as needed, so each kind of demo file occurs
            // several times if there are fewer templates than tracks.
            const QString source = m_templates.at(i % m_templates.size());
            // The files are named 000, 001 and so on with the template's suffix, so sorting by
            // name gives the same order as the returned paths.
            const QString path = QDir(music).filePath(QStringLiteral("%1.%2").arg(i, 3, 10, QLatin1Char('0')).arg(QFileInfo(source).suffix()));
            // An empty list is returned when a copy fails, and the callers notice it by comparing
            // the size with TrackCount.
            if (!QFile::copy(source, path))
                return {};
            paths.append(path);
        }
        return paths;
    }

    QTemporaryDir m_folder;
    QStringList m_templates;
};

QTEST_GUILESS_MAIN(tst_SaveJournal)
#include "tst_savejournal.moc"
