/*
 * Builds rename plans over real files in a temporary folder and compares the moves they propose. A
 * test writes its files, hands their paths and tags to RenamePlan::make() with a format and mostly
 * a target folder, and then reads the moves, their problems or the error of the whole plan. The
 * files and folders have to be there before make() is called, because the expected moves depend on
 * what is on the disk. The tests look at the plan and do not carry it out.
 */
#include "RenameFixture.h"

#include "renaming/RenameFormat.h"
#include "renaming/RenamePlan.h"

#include <QTemporaryDir>
#include <QTest>

using namespace RenameFixture;

class TestRenamePlan : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class, so init() has to empty it between them.
    QTemporaryDir m_folder;

    QString path(const QString &relative) const { return m_folder.filePath(relative); }

    //! The moves of \a plan whose file changes place, as relative "from > to".
    QStringList changes(const RenamePlan &plan) const
    {
        // Keeps the order of the plan and leaves out files that stay where they are. Comparing the
        // whole list therefore also shows that nothing else would move.
        QStringList changes;
        for (const RenamePlan::Move &move : plan.moves()) {
            if (move.from != move.to)
                changes.append(QDir(m_folder.path()).relativeFilePath(move.from) + QStringLiteral(" > ") + QDir(m_folder.path()).relativeFilePath(move.to));
        }
        return changes;
    }

private Q_SLOTS:
    // Runs before each test function and again before each of its data rows. Without it a folder
    // such as "out/mira sol" made for one row would still be there to give its spelling to the
    // next.
    void init()
    {
        QVERIFY(m_folder.isValid());
        // removeRecursively() deletes the folder itself as well as its contents, so it has to be
        // made again before a test writes into it.
        QDir(m_folder.path()).removeRecursively();
        QDir().mkpath(m_folder.path());
    }

    void commonRoot_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("root");
        QTest::newRow("one folder") << QStringList{"/m/a/1.mp3", "/m/a/2.mp3"} << "/m/a";
        QTest::newRow("two folders") << QStringList{"/m/x/a/1.mp3", "/m/x/b/c/2.mp3"} << "/m/x";
        // "/ab" and "/a" begin with the same characters but share no folder above the files except
        // the root; comparing plain text would wrongly give "/a".
        QTest::newRow("by whole names") << QStringList{"/ab/1.mp3", "/a/1.mp3"} << "/";
        QTest::newRow("at the top") << QStringList{"/1.mp3"} << "/";
    }
    void commonRoot()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, root);
        QCOMPARE(RenamePlan::commonRoot(files), root);
    }

    void theDefaultTargetIsTheCommonRoot()
    {
        write(path("m/a/1.mp3"), "1");
        write(path("m/b/2.mp3"), "2");
        // No target folder is passed, so the plan takes the deepest folder the files share: "m"
        // for "m/a" and "m/b". The new artist folder then stands beside the old ones.
        const RenamePlan plan = RenamePlan::make({{path("m/a/1.mp3"), tags("X", "Y", 2001, 1, 1, "One")},
                                                  {path("m/b/2.mp3"), tags("X", "Y", 2001, 1, 2, "Two")}},
                                                 RenameFormat());
        QCOMPARE(plan.targetFolder(), path("m"));
        QCOMPARE(changes(plan), (QStringList{"m/a/1.mp3 > m/X/Y (2001)/01 One.mp3", "m/b/2.mp3 > m/X/Y (2001)/02 Two.mp3"}));
        QVERIFY(plan.isRunnable());
    }

    // The name expected is that of the first file, whose tags stay the same in all rows; only its
    // companion changes. This shows that the disc number depends on the album as a whole.
    void discsShownOnlyForAlbumsOfSeveral_data()
    {
        QTest::addColumn<QVariantMap>("otherTrack");
        QTest::addColumn<QString>("name");
        QVariantMap secondDisc = tags("X", "Y", 2001, 2, 1, "Two");
        QVariantMap countOfTwo = tags("X", "Y", 2001, 1, 2, "Two");
        // Both files are on disc 1, so the count in the tags is the only sign of a second disc.
        countOfTwo.insert(QStringLiteral("discCount"), 2);
        QTest::newRow("one disc") << tags("X", "Y", 2001, 1, 2, "Two") << "01 One.mp3";
        QTest::newRow("a file of the second disc") << secondDisc << "1-01 One.mp3";
        QTest::newRow("a disc count of two") << countOfTwo << "1-01 One.mp3";
        // The second disc belongs to album "Z" and must not bring a disc number into the names of
        // album "Y".
        QTest::newRow("another album's second disc") << tags("X", "Z", 2001, 2, 1, "Two") << "01 One.mp3";
    }
    void discsShownOnlyForAlbumsOfSeveral()
    {
        QFETCH(QVariantMap, otherTrack);
        QFETCH(QString, name);
        write(path("in/1.mp3"), "1");
        write(path("in/2.mp3"), "2");
        const RenamePlan plan = RenamePlan::make({{path("in/1.mp3"), tags("X", "Y", 2001, 1, 1, "One")}, {path("in/2.mp3"), otherTrack}},
                                                 RenameFormat(), path("out"));
        // The moves follow the order of the files given, so the first one is "in/1.mp3".
        QCOMPARE(QFileInfo(plan.moves().first().to).fileName(), name);
    }

    void foldersDifferingOnlyInCaseAreOne_data()
    {
        QTest::addColumn<QString>("existingFolder");
        QTest::addColumn<QVariantMap>("otherTrack");
        QTest::addColumn<QStringList>("expected");
        // With no folder on the disk yet, the spelling of the first file is used for both.
        QTest::newRow("artists within the rename") << QString() << tags("MIRA SOL", "Tides", 2001, 1, 2, "Two")
                                                   << QStringList{"in/1.mp3 > out/Mira Sol/Tides (2001)/01 One.mp3",
                                                                  "in/2.mp3 > out/Mira Sol/Tides (2001)/02 Two.mp3"};
        QTest::newRow("albums within the rename") << QString() << tags("Mira Sol", "TIDES", 2001, 1, 2, "Two")
                                                  << QStringList{"in/1.mp3 > out/Mira Sol/Tides (2001)/01 One.mp3",
                                                                 "in/2.mp3 > out/Mira Sol/Tides (2001)/02 Two.mp3"};
        // Albums are matched without regard to case before discs are counted: "tides" on disc 2
        // makes "Tides" an album of several discs, so both names get a disc number.
        QTest::newRow("discs of one album") << QString() << tags("mira sol", "tides", 2001, 2, 1, "Two")
                                            << QStringList{"in/1.mp3 > out/Mira Sol/Tides (2001)/1-01 One.mp3",
                                                           "in/2.mp3 > out/Mira Sol/Tides (2001)/2-01 Two.mp3"};
        // A folder on the disk outranks the tags, for the artist and the album alike, even though
        // both files agree on another spelling.
        QTest::newRow("a folder already there") << "out/mira sol/TIDES (2001)" << tags("Mira Sol", "Tides", 2001, 1, 2, "Two")
                                                << QStringList{"in/1.mp3 > out/mira sol/TIDES (2001)/01 One.mp3",
                                                               "in/2.mp3 > out/mira sol/TIDES (2001)/02 Two.mp3"};
        // Only case is ignored. An accent makes another artist, so "Solé" gets a folder of its
        // own.
        QTest::newRow("other artists stay apart") << QString() << tags("Mira Solé", "Tides", 2001, 1, 2, "Two")
                                                  << QStringList{"in/1.mp3 > out/Mira Sol/Tides (2001)/01 One.mp3",
                                                                 "in/2.mp3 > out/Mira Solé/Tides (2001)/02 Two.mp3"};
    }
    void foldersDifferingOnlyInCaseAreOne()
    {
        QFETCH(QString, existingFolder);
        QFETCH(QVariantMap, otherTrack);
        QFETCH(QStringList, expected);
        // An empty name means that the row starts without a target folder; mkpath("") would have
        // nothing to make.
        if (!existingFolder.isEmpty())
            QVERIFY(QDir().mkpath(path(existingFolder)));
        write(path("in/1.mp3"), "1");
        write(path("in/2.mp3"), "2");
        const RenamePlan plan = RenamePlan::make({{path("in/1.mp3"), tags("Mira Sol", "Tides", 2001, 1, 1, "One")}, {path("in/2.mp3"), otherTrack}},
                                                 RenameFormat(), path("out"));
        QCOMPARE(changes(plan), expected);
        QVERIFY(plan.isRunnable());
    }

    void coversGoWithTheirTracks_data()
    {
        QTest::addColumn<QStringList>("otherFiles");
        QTest::addColumn<bool>("splitAlbum");
        QTest::addColumn<QStringList>("covers");
        // These count as covers by a usual name in any case, "Folder.PNG" included, or by the name
        // of the album. They keep their own names when they move.
        const QStringList covers{"cover.jpg", "Folder.PNG", "Abbey Road.tiff"};
        // Another album's picture, a document and a hidden picture stay behind; they are missing
        // from the moves expected.
        QTest::newRow("beside one album") << covers + QStringList{"Other Album.tiff", "booklet.pdf", ".hidden.jpg"} << false
                                          << QStringList{"in/Abbey Road.tiff > out/A/Abbey Road (1969)/Abbey Road.tiff",
                                                         "in/Folder.PNG > out/A/Abbey Road (1969)/Folder.PNG",
                                                         "in/cover.jpg > out/A/Abbey Road (1969)/cover.jpg"};
        // With the tracks parting there is no single folder for the covers to follow, so they
        // stay.
        QTest::newRow("tracks that go to two folders") << covers << true << QStringList{};
        // The extra track is on the disk but not in the rename. The covers stay with it, although
        // both renamed tracks go to one folder.
        QTest::newRow("a track that stays") << covers + QStringList{"03 not renamed.mp3"} << false << QStringList{};
    }
    void coversGoWithTheirTracks()
    {
        QFETCH(QStringList, otherFiles);
        QFETCH(bool, splitAlbum);
        QFETCH(QStringList, covers);
        for (const QString &name : otherFiles)
            write(path(QStringLiteral("in/") + name), name.toUtf8());
        write(path("in/1.mp3"), "1");
        write(path("in/2.mp3"), "2");
        const RenamePlan plan = RenamePlan::make({{path("in/1.mp3"), tags("A", "Abbey Road", 1969, 1, 1, "One")},
                                                  {path("in/2.mp3"), tags("A", splitAlbum ? "Let It Be" : "Abbey Road", 1969, 1, 2, "Two")}},
                                                 RenameFormat(), path("out"));
        // The moves of the two tracks come first and are skipped. The covers are sorted because
        // their order is not part of the test; by character code "Folder.PNG" comes before
        // "cover.jpg".
        QStringList coverMoves = changes(plan).mid(2);
        coverMoves.sort();
        QCOMPARE(coverMoves, covers);
        QVERIFY(plan.isRunnable());
    }

    void filesThatCannotMove()
    {
        write(path("in/1.mp3"), "1");
        // A folder may be named like a track; the name alone must not make it one.
        QDir().mkpath(path("in/folder.mp3"));
        // The link leads to a real file and is still refused: the plan takes files themselves, not
        // links to them.
        QVERIFY(QFile::link(path("in/1.mp3"), path("in/link.mp3")));
        // A file where the new path needs a folder.
        write(path("out/A"), "a file named like the folder");
        // The last three files go to artist "C", away from the blocked "out/A", so their problems
        // can only come from the source. "in/gone.mp3" is never written.
        const RenamePlan plan = RenamePlan::make({{path("in/1.mp3"), tags("A", "B", 1, 1, 1, "x")},
                                                  {path("in/folder.mp3"), tags("C", "B", 1, 1, 1, "x")},
                                                  {path("in/link.mp3"), tags("C", "B", 1, 1, 2, "x")},
                                                  {path("in/gone.mp3"), tags("C", "B", 1, 1, 3, "x")}},
                                                 RenameFormat(), path("out"));
        // Problems are kept move by move, and one of them is enough to keep the whole plan from
        // running.
        QVERIFY(!plan.isRunnable());
        QCOMPARE(plan.moves().at(0).problem, QStringLiteral("“%1” is a file, so it cannot hold a folder.").arg(path("out/A")));
        QCOMPARE(plan.moves().at(1).problem, QStringLiteral("“%1” is not a file.").arg(path("in/folder.mp3")));
        QCOMPARE(plan.moves().at(2).problem, QStringLiteral("“%1” is not a file.").arg(path("in/link.mp3")));
        QCOMPARE(plan.moves().at(3).problem, QStringLiteral("“%1” no longer exists.").arg(path("in/gone.mp3")));
    }

    // These errors concern the whole plan and not one move. "x.mp3" does not exist, yet the bad
    // format or target is what error() reports.
    void planWideErrors()
    {
        QCOMPARE(RenamePlan::make({}, RenameFormat()).error(), QStringLiteral("There are no files to rename."));
        QCOMPARE(RenamePlan::make({{path("x.mp3"), {}}}, RenameFormat(QStringLiteral("%{nope}"))).error(),
                 QStringLiteral("“%{nope}” names no tag the format knows."));
        QCOMPARE(RenamePlan::make({{path("x.mp3"), {}}}, RenameFormat(), QStringLiteral("relative")).error(),
                 QStringLiteral("The target folder “relative” is not a full path."));
    }
};

QTEST_GUILESS_MAIN(TestRenamePlan)
#include "tst_renameplan.moc"
