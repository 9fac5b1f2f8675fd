/*
 * Runs RenameEngine on real files and judges it by what is on disk afterwards: which files exist,
 * what they hold and which folders remain. A test writes small tracks into m_source, has
 * RenamePlan::make work out the new names, passes the plan to rename() and often takes it back
 * with undo(). What links a rename to a later undo or recovery is the journal folder, so tests can
 * make a fresh engine on m_journals to act as a later program run. main() must look for a second
 * file system before the application object exists, and the tests that cross file systems depend
 * on what it found.
 */
#include "RenameFixture.h"

#include "platform/Progress.h"
#include "renaming/RenameEngine.h"
#include "renaming/RenameFormat.h"
#include "renaming/RenameJournal.h"
#include "renaming/RenamePlan.h"
#include "saving/SaveJournal.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <sys/stat.h>

using namespace RenameFixture;

namespace {

// Filled once by main() and shared by the tests. When empty, acrossFileSystems() is skipped with
// the reason below, and aKilledRenameEndsWholeAtOnePlace() keeps all its rounds on one file
// system.
QString otherFileSystemFolder;
QString noOtherFileSystemReason;

//! Every file under \a folder by its path relative to it, with its contents.
QMap<QString, QByteArray> filesUnder(const QString &folder)
{
    // A map keeps its keys in path order, so two snapshots compare equal whatever order the folder
    // was read in.
    QMap<QString, QByteArray> files;
    // Hidden files are included because the engine's working files begin with a dot, and a
    // leftover one has to show up in the comparisons. A folder that does not exist gives an empty
    // map.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // contentsOf() gives an empty array for a file it cannot open, so such a file looks the
        // same here as an empty one.
        files.insert(QDir(folder).relativeFilePath(path), contentsOf(path));
    }
    return files;
}

// Lists the folders at every depth by relative path. filesUnder() cannot see an empty folder, so
// tests that care about folders being removed or restored need this as well.
QStringList foldersUnder(const QString &folder)
{
    QStringList folders;
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        folders.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator promises no order, and the lists are compared element by element.
    folders.sort();
    return folders;
}

}

// QTest calls init() before each test, and before each row of a test that has a matching _data
// slot, so no test may count on files left by another. Only the folder on the other file system is
// outside what init() clears.
class TestRenameEngine : public QObject
{
    Q_OBJECT

private:
    // Holds the journals, the music and the targets on the same file system. It is deleted with
    // the test object.
    QTemporaryDir m_folder;
    QString m_journals;
    QString m_source;

    QString source(const QString &relative) const { return QDir(m_source).filePath(relative); }

    //! Two albums: one of two discs with its cover, one of one disc.
    QList<RenamePlan::Track> twoAlbums()
    {
        write(source("a/01.mp3"), "first track");
        write(source("a/02.mp3"), "second track");
        // A file that is not a track but lies beside them. Folder a holds nothing but its tracks
        // and this cover, so the cover is expected to move with them, which makes four moves from
        // three tracks.
        write(source("a/cover.jpg"), "cover of a");
        write(source("b/x.flac"), "only track of b");
        write(source("b/notes.txt"), "not a track, so b stays");
        // An engine that removed every empty folder it met, and not just those it emptied itself,
        // would delete this one.
        QDir().mkpath(source("empty before"));
        // The tags hold the awkward cases: two discs in one album, a slash in an artist's name and
        // a leading dot in an album's name.
        return {{source("a/01.mp3"), tags("Nico", "Chelsea Girl", 1967, 1, 1, "The Fairest of the Seasons")},
                {source("a/02.mp3"), tags("Nico", "Chelsea Girl", 1967, 2, 1, "These Days")},
                {source("b/x.flac"), tags("AC/DC", ".Back in Black", 1980, 1, 6, "Back in Black")}};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Sends QStandardPaths to its test locations, so code that asks for a standard folder
        // stays out of the user's own.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_folder.isValid());
    }

    void init()
    {
        m_journals = m_folder.filePath(QStringLiteral("journals"));
        m_source = m_folder.filePath(QStringLiteral("music"));
        // This deletes the temporary folder itself along with its contents, and the mkpath() below
        // brings it back as the parent of m_source. The journal folder is not made again, so each
        // test starts with no journals.
        QDir(m_folder.path()).removeRecursively();
        QDir().mkpath(m_source);
    }

    void renameTwoAlbumsAndUndo()
    {
        const QList<RenamePlan::Track> tracks = twoAlbums();
        const QMap<QString, QByteArray> before = filesUnder(m_source);
        const QStringList foldersBefore = foldersUnder(m_source);
        const QString target = m_folder.filePath(QStringLiteral("sorted"));
        const RenamePlan plan = RenamePlan::make(tracks, RenameFormat(), target);
        QVERIFY(plan.isRunnable());

        RenameEngine engine(m_journals);
        const RenameEngine::Outcome renamed = engine.rename(plan);
        QVERIFY2(renamed.succeeded, qPrintable(renamed.error));
        // Three tracks and the cover; b/notes.txt is not counted because it stays where it is.
        QCOMPARE(renamed.movedCount, 4);
        // Chelsea Girl has tracks on discs 1 and 2, so its names carry the disc as in "1-01",
        // while the album with one disc gets a plain "06". The slash in "AC/DC" becomes a dash,
        // and the leading dot of ".Back in Black" is dropped so that the folder is not hidden.
        const QMap<QString, QByteArray> expected{
            {"Nico/Chelsea Girl (1967)/1-01 The Fairest of the Seasons.mp3", "first track"},
            {"Nico/Chelsea Girl (1967)/2-01 These Days.mp3", "second track"},
            {"Nico/Chelsea Girl (1967)/cover.jpg", "cover of a"},
            {"AC-DC/Back in Black (1980)/06 Back in Black.flac", "only track of b"},
        };
        QCOMPARE(filesUnder(target), expected);
        // a was left empty; b still holds a file; the empty folder was empty before.
        QCOMPARE(foldersUnder(m_source), (QStringList{"b", "empty before"}));
        QVERIFY(engine.lastRename());

        const RenameEngine::Outcome undone = engine.undo();
        QVERIFY2(undone.succeeded, qPrintable(undone.error));
        QCOMPARE(undone.movedCount, 4);
        QCOMPARE(filesUnder(m_source), before);
        QCOMPARE(foldersUnder(m_source), foldersBefore);
        // Undo must also remove the folders the rename made, up to the target itself, which did
        // not exist before.
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(!engine.lastRename());
        QCOMPARE(engine.undo().error, QStringLiteral("There is no rename to undo."));
    }

    void aRenameKnowsTheSavesBeforeIt()
    {
        const QString saves = m_folder.filePath(QStringLiteral("saves"));
        RenameEngine engine(m_journals, saves);
        write(source("1.mp3"), "one");
        QVERIFY(engine.rename(RenamePlan::make({{source("1.mp3"), tags("A", "B", 1, 1, 1, "x")}}, RenameFormat(), m_source)).succeeded);
        // No save journal exists yet, so the number recorded is zero.
        QCOMPARE(engine.lastRename()->savesBefore, quint64(0));
        QString error;
        // Two save journals bring the newest sequence to 2, and the second rename has to record
        // that number.
        for (int i = 0; i < 2; ++i)
            QVERIFY2(SaveJournal::create(saves, &error), qPrintable(error));
        write(source("2.mp3"), "two");
        QVERIFY(engine.rename(RenamePlan::make({{source("2.mp3"), tags("A", "B", 1, 1, 2, "y")}}, RenameFormat(), m_source)).succeeded);
        // The newest save's, read back from the journal.
        QCOMPARE(RenameEngine(m_journals, saves).lastRename()->savesBefore, SaveJournal::newestSequence(saves));
        QCOMPARE(SaveJournal::newestSequence(saves), quint64(2));
    }

    void collisionsAreRefusedBeforeAnythingMoves_data()
    {
        QTest::addColumn<bool>("existingFile");
        QTest::newRow("two files to one name") << false;
        QTest::newRow("a name that exists") << true;
    }
    void collisionsAreRefusedBeforeAnythingMoves()
    {
        QFETCH(bool, existingFile);
        write(source("in/1.mp3"), "one");
        write(source("in/2.mp3"), "two");
        const QString target = m_folder.filePath(QStringLiteral("out"));
        // With existingFile false, both tracks are number 1 with the same title, so both would
        // become "01 Same.mp3". With it true, the second is number 2 and would become "02
        // Same.mp3", the name written to disk below.
        QList<RenamePlan::Track> tracks{{source("in/1.mp3"), tags("A", "B", 2000, 1, 1, "Same")},
                                        {source("in/2.mp3"), tags("A", "B", 2000, 1, existingFile ? 2 : 1, "Same")}};
        const QString taken = QDir(target).filePath(QStringLiteral("A/B (2000)/02 Same.mp3"));
        if (existingFile)
            write(taken, "someone else's");
        // Covers the whole temporary folder and not just the music, so the comparison after the
        // refused rename would also show a journal file left behind.
        const QMap<QString, QByteArray> before = filesUnder(m_folder.path());

        const RenamePlan plan = RenamePlan::make(tracks, RenameFormat(), target);
        QVERIFY(!plan.isRunnable());
        if (existingFile) {
            // The first move has no problem of its own, yet the plan as a whole cannot run, and
            // below not even this file may move.
            QCOMPARE(plan.moves().at(0).problem, QString());
            QCOMPARE(plan.moves().at(1).problem, QStringLiteral("“%1” already exists.").arg(taken));
        } else {
            QCOMPARE(plan.moves().at(0).problem, QStringLiteral("“%1” would also be the new name of “%2”.").arg(plan.moves().at(0).to, source("in/2.mp3")));
            QCOMPARE(plan.moves().at(1).problem, QStringLiteral("“%1” would also be the new name of “%2”.").arg(plan.moves().at(1).to, source("in/1.mp3")));
        }
        RenameEngine engine(m_journals);
        const RenameEngine::Outcome outcome = engine.rename(plan);
        QVERIFY(!outcome.succeeded);
        QCOMPARE(outcome.movedCount, 0);
        QVERIFY(!outcome.error.isEmpty());
        QCOMPARE(filesUnder(m_folder.path()), before);
        QVERIFY(!engine.lastRename());
    }

    void aTargetThatAppearsIsNotOverwritten()
    {
        write(source("in/1.mp3"), "one");
        write(source("in/2.mp3"), "two");
        const QString target = m_folder.filePath(QStringLiteral("out"));
        const RenamePlan plan = RenamePlan::make({{source("in/1.mp3"), tags("A", "B", 2000, 1, 1, "x")},
                                                  {source("in/2.mp3"), tags("A", "B", 2000, 1, 2, "y")}},
                                                 RenameFormat(), target);
        // The plan has to be runnable at this point, so that the refusal below comes from the
        // engine's own check while moving and not from the one made while planning.
        QVERIFY(plan.isRunnable());
        // Made after the preview, before the move.
        const QString appeared = plan.moves().at(1).to;
        write(appeared, "appeared meanwhile");
        const RenameEngine::Outcome outcome = RenameEngine(m_journals).rename(plan);
        QVERIFY(!outcome.succeeded);
        QCOMPARE(outcome.error, QStringLiteral("“%1” is taken by another file. Every file was put back.").arg(appeared));
        QCOMPARE(contentsOf(appeared), QByteArray("appeared meanwhile"));
        QCOMPARE(contentsOf(source("in/1.mp3")), QByteArray("one"));
        QCOMPARE(contentsOf(source("in/2.mp3")), QByteArray("two"));
        // Just the file that appeared: nothing of the first track's move may remain in the target.
        QCOMPARE(filesUnder(target).size(), 1);
        QVERIFY(!RenameEngine(m_journals).lastRename());
    }

    void filesThatTradePlaces_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("swap") << 2;
        QTest::newRow("ring of three") << 3;
    }
    void filesThatTradePlaces()
    {
        // Each file's new name is the old name of the next.
        QFETCH(int, count);
        QList<RenamePlan::Track> tracks;
        // File i+1 holds the number i and gets track number (i + 1) % count + 1. For three files
        // that gives 1 to 2, 2 to 3 and 3 to 1, so no file can go straight to its new name without
        // meeting another that has yet to move.
        for (int i = 0; i < count; ++i) {
            write(source(QStringLiteral("%1.mp3").arg(i + 1)), QByteArray::number(i));
            tracks.append({source(QStringLiteral("%1.mp3").arg(i + 1)), tags("A", "B", 1, 1, (i + 1) % count + 1, "t")});
        }
        // The format is the bare track number with no folders and the target is m_source, so new
        // names such as "2.mp3" fall exactly on the old ones.
        const RenamePlan plan = RenamePlan::make(tracks, RenameFormat(QStringLiteral("%{track}")), m_source);
        QVERIFY(plan.isRunnable());
        RenameEngine engine(m_journals);
        QVERIFY(engine.rename(plan).succeeded);
        for (int i = 0; i < count; ++i)
            QCOMPARE(contentsOf(source(QStringLiteral("%1.mp3").arg((i + 1) % count + 1))), QByteArray::number(i));
        // The count shows that no temporary name used to break the ring is left over.
        QCOMPARE(filesUnder(m_source).size(), count);
        QVERIFY(engine.undo().succeeded);
        for (int i = 0; i < count; ++i)
            QCOMPARE(contentsOf(source(QStringLiteral("%1.mp3").arg(i + 1))), QByteArray::number(i));
        QCOMPARE(filesUnder(m_source).size(), count);
    }

    void undoLeavesAChangedFileAndNamesIt()
    {
        const QList<RenamePlan::Track> tracks = twoAlbums();
        const QString target = m_folder.filePath(QStringLiteral("sorted"));
        RenameEngine engine(m_journals);
        QVERIFY(engine.rename(RenamePlan::make(tracks, RenameFormat(), target)).succeeded);
        const QString edited = QDir(target).filePath(QStringLiteral("Nico/Chelsea Girl (1967)/2-01 These Days.mp3"));
        // Rewrites the file under the same path, so the undo can find it but must notice that it
        // is no longer what was moved.
        write(edited, "edited after the rename");

        const RenameEngine::Outcome undone = engine.undo();
        QVERIFY(!undone.succeeded);
        // Three of the four files go back. One changed file makes the undo as a whole unsuccessful
        // but does not hold up the others.
        QCOMPARE(undone.movedCount, 3);
        QCOMPARE(undone.leftAlone.size(), 1);
        QCOMPARE(undone.leftAlone.first().path, edited);
        QCOMPARE(undone.leftAlone.first().reason, QStringLiteral("It was changed after the rename."));
        QCOMPARE(contentsOf(edited), QByteArray("edited after the rename"));
        QVERIFY(!QFileInfo::exists(source("a/02.mp3")));
        QCOMPARE(contentsOf(source("a/01.mp3")), QByteArray("first track"));
        QCOMPARE(contentsOf(source("a/cover.jpg")), QByteArray("cover of a"));
        // The folder still holds the edited file, so it stays.
        QCOMPARE(filesUnder(target).keys(), QStringList{"Nico/Chelsea Girl (1967)/2-01 These Days.mp3"});
    }

    void aRunningRenameIsLeftToItsProgram()
    {
        const QList<RenamePlan::Track> tracks = twoAlbums();
        const QString target = m_folder.filePath(QStringLiteral("sorted"));
        RenameEngine engine(m_journals);
        QVERIFY(engine.rename(RenamePlan::make(tracks, RenameFormat(), target)).succeeded);
        const QMap<QString, QByteArray> renamed = filesUnder(target);
        {
            // Another program's rename, begun after it and still running.
            QString error;
            // The object stands in for the other program: the journal counts as running for as
            // long as it lives, and the end of this block is that program's end.
            const std::unique_ptr<RenameJournal> running = RenameJournal::create(m_journals, 0, &error);
            QVERIFY2(running, qPrintable(error));
            QVERIFY(engine.recover().isEmpty());
            QVERIFY(QFileInfo::exists(running->path()));
            // The finished rename before it is still in the journals, but must not be offered for
            // undo while a newer one is running.
            QVERIFY(!engine.lastRename());
            QCOMPARE(engine.undo().error, QStringLiteral("The rename is still running."));
            QCOMPARE(filesUnder(target), renamed);
        }
        // Its program ended before the plan was written: nothing of it moved.
        QVERIFY(engine.recover().isEmpty());
        // The journal left is that of the finished rename; the abandoned one is gone, so the undo
        // below reaches the right rename.
        QCOMPARE(RenameJournal::paths(m_journals).size(), 1);
        QVERIFY(engine.undo().succeeded);
        QVERIFY(!QFileInfo::exists(target));
    }

    void cancellingTakesBack()
    {
        const QList<RenamePlan::Track> tracks = twoAlbums();
        const QMap<QString, QByteArray> before = filesUnder(m_source);
        // Starts with a total of zero, as the number of moves is known only once the plan is made.
        const std::shared_ptr<Progress> progress = Progress::progressWithTotalUnitCount(0);
        // Cancelled once the second file has moved.
        connect(progress.get(), &Progress::completedUnitCountChanged, this, [&progress](qint64 completed) {
            if (completed == 2)
                progress->cancel();
        }, Qt::DirectConnection);
        const RenameEngine::Outcome outcome = RenameEngine(m_journals).rename(RenamePlan::make(tracks, RenameFormat(), m_folder.filePath(QStringLiteral("sorted"))), progress);
        QVERIFY(!outcome.succeeded);
        QCOMPARE(outcome.error, QStringLiteral("The rename was cancelled. Every file was put back."));
        QCOMPARE(filesUnder(m_source), before);
        QVERIFY(!QFileInfo::exists(m_folder.filePath(QStringLiteral("sorted"))));
    }

    void acrossFileSystems()
    {
        if (otherFileSystemFolder.isEmpty())
            QSKIP(qPrintable(noOtherFileSystemReason));
        // Guards the test itself: on a single file system the moves would be plain renames and the
        // copying would go untested.
        QVERIFY(deviceOf(otherFileSystemFolder) != deviceOf(m_source));
        const QList<RenamePlan::Track> tracks = twoAlbums();
        const QMap<QString, QByteArray> before = filesUnder(m_source);
        struct stat original {};
        // Taken before the rename, since the original is gone afterwards.
        QCOMPARE(::stat(QFile::encodeName(source("a/01.mp3")).constData(), &original), 0);
        const QString target = QDir(otherFileSystemFolder).filePath(QStringLiteral("sorted"));

        RenameEngine engine(m_journals);
        const RenameEngine::Outcome renamed = engine.rename(RenamePlan::make(tracks, RenameFormat(), target));
        QVERIFY2(renamed.succeeded, qPrintable(renamed.error));
        QCOMPARE(filesUnder(target).size(), 4);
        const QString moved = QDir(target).filePath(QStringLiteral("Nico/Chelsea Girl (1967)/1-01 The Fairest of the Seasons.mp3"));
        QCOMPARE(contentsOf(moved), QByteArray("first track"));
        struct stat copy {};
        QCOMPARE(::stat(QFile::encodeName(moved).constData(), &copy), 0);
        // Compares the part below one second, which a copy that keeps only whole seconds would
        // lose.
        QCOMPARE(copy.st_mtim.tv_nsec, original.st_mtim.tv_nsec);
        QCOMPARE(copy.st_mode, original.st_mode);
        QCOMPARE(foldersUnder(m_source), (QStringList{"b", "empty before"}));

        QVERIFY(engine.undo().succeeded);
        QCOMPARE(filesUnder(m_source), before);
        QVERIFY(!QFileInfo::exists(target));
    }

    void aKilledRenameEndsWholeAtOnePlace()
    {
        constexpr int Files = 1000;
        constexpr int Rounds = 10;
        QList<RenamePlan::Track> tracks;
        QMap<QString, QByteArray> contents;
        for (int i = 0; i < Files; ++i) {
            const QString path = source(QStringLiteral("in/%1/%2.mp3").arg(i % 10).arg(i));
            // Distinct contents of differing sizes, some past one block.
            const QByteArray bytes = QByteArray::number(i).repeated(1 + (i * 37) % 2000);
            write(path, bytes);
            contents.insert(path, bytes);
            tracks.append({path, tags(QStringLiteral("Artist %1").arg(i % 7), QStringLiteral("Album %1").arg(i % 10), 2000, 1, i, QStringLiteral("Song %1").arg(i))});
        }
        const QString manifestPath = m_folder.filePath(QStringLiteral("manifest.json"));
        // The helper reads the tracks from here and makes its own plan from them, which has to
        // match the one made in each round below. The file lies outside m_source, so it is not
        // taken for music.
        write(manifestPath, manifest(tracks));

        int killed = 0;
        int cutShort = 0;
        // How long each kind of run takes unkilled, measured by its first run.
        QHash<QString, qint64> durations;
        for (int round = 0; round < Rounds; ++round) {
            // Odd rounds go to the other file system when there is one, where a move has to copy
            // and then delete; even rounds stay within one.
            const bool across = round % 2 == 1 && !otherFileSystemFolder.isEmpty();
            const QString target = across ? QDir(otherFileSystemFolder).filePath(QStringLiteral("killed")) : m_folder.filePath(QStringLiteral("killed"));
            const RenamePlan plan = RenamePlan::make(tracks, RenameFormat(), target);
            QVERIFY(plan.isRunnable());

            // Killed while renaming, then while taking the rename back.
            for (const bool undoing : {false, true}) {
                // A rename killed before it began leaves nothing to undo.
                if (undoing && !RenameEngine(m_journals).lastRename())
                    continue;
                const QString kind = QStringLiteral("%1 %2").arg(undoing ? "undo" : "rename", across ? "across" : "within");
                QProcess helper;
                // The helper is a child of this process and so shares its mount namespace;
                // otherwise it could not see a tmpfs mounted by main().
                helper.start(QStringLiteral(SORRELBY_PROGRAM_RENAME_HELPER),
                             undoing ? QStringList{"undo", m_journals} : QStringList{"rename", m_journals, manifestPath, target});
                // Waits for the helper's "ready", so that the time it takes to start is counted
                // neither in the measured duration nor in the wait before the kill.
                QVERIFY(helper.waitForReadyRead(10000));
                QElapsedTimer running;
                running.start();
                if (durations.contains(kind)) {
                    // The upper bound of bounded() is exclusive, so a run measured at 80 ms is
                    // killed after 0 to 80 ms. The added one also keeps the bound above zero for a
                    // run too short to measure.
                    QTest::qWait(int(QRandomGenerator::global()->bounded(durations.value(kind) + 1)));
                    if (helper.state() == QProcess::Running) {
                        helper.kill();
                        ++killed;
                    }
                }
                // waitForFinished() returns false for a process that has already ended, which
                // would fail the test without this check.
                if (helper.state() != QProcess::NotRunning)
                    QVERIFY(helper.waitForFinished(60000));
                // A killed process reports a crash exit. One that ended by itself, even in a later
                // round, must have succeeded and renews the measured duration.
                if (helper.exitStatus() == QProcess::NormalExit) {
                    QCOMPARE(helper.exitCode(), 0);
                    durations.insert(kind, running.elapsed());
                }

                // A fresh engine on the same journals does what the next start of the program
                // would. It reports an outcome for each run it had to complete, which is how runs
                // hit partway are counted.
                const QList<RenameEngine::Outcome> recovered = RenameEngine(m_journals).recover();
                cutShort += int(recovered.size());
                for (const RenameEngine::Outcome &outcome : recovered)
                    QVERIFY2(outcome.succeeded, qPrintable(outcome.error));
                int atOld = 0;
                int atNew = 0;
                for (const RenamePlan::Move &move : plan.moves()) {
                    const bool old = QFileInfo::exists(move.from);
                    const bool renamed = QFileInfo::exists(move.to);
                    // Fails both when a file is at neither place and when it is at both, as a copy
                    // whose original was not yet deleted would be.
                    QVERIFY2(old != renamed, qPrintable(move.from));
                    QCOMPARE(contentsOf(old ? move.from : move.to), contents.value(move.from));
                    (old ? atOld : atNew) += 1;
                }
                // A rename begun is finished, an Undo begun is too: all at one side.
                QVERIFY2(atOld == Files || atNew == Files, qPrintable(QStringLiteral("%1 old, %2 new").arg(atOld).arg(atNew)));
                // Nothing of ours is left beside them.
                for (const QString &folder : {m_source, target}) {
                    for (const QString &file : filesUnder(folder).keys())
                        QVERIFY2(!QFileInfo(file).fileName().startsWith(QLatin1String(".sorrelby-rename-")), qPrintable(file));
                }
            }
            // Puts the files back if the undo did not run or was killed before it began, because
            // the next round plans from the old names again.
            if (RenameEngine(m_journals).lastRename())
                QVERIFY(RenameEngine(m_journals).undo().succeeded);
        }
        qInfo("killed %d times in %d rounds, %d of them partway", killed, Rounds, cutShort);
        // The kills must have hit some runs partway, or nothing was shown.
        QVERIFY(cutShort > 0);
    }

    void cleanupTestCase()
    {
        // A folder inside the temporary folder is the mounted tmpfs, and its mount point cannot be
        // removed while mounted. MNT_DETACH takes it out of the tree even if something in it is
        // still open.
        if (otherFileSystemFolder.startsWith(QDir::tempPath()))
            ::umount2(QFile::encodeName(otherFileSystemFolder).constData(), MNT_DETACH);
        QDir(otherFileSystemFolder).removeRecursively();
    }
};

int main(int argc, char **argv)
{
    // Before any thread: a mount namespace is the calling thread's.
    otherFileSystemFolder = otherFileSystem(&noOtherFileSystemReason);
    QCoreApplication application(argc, argv);
    TestRenameEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_renameengine.moc"
