// sorrelby-cli as a user runs it: over a folder of files made by the test,
// against the store stand-in on loopback, with settings, cache and journals
// in a folder of the test's own.

#include "DemoLibrary.h"
#include "AudioFileTags.h"
#include "StoreStandIn.h"
#include "platform/DefaultsStore.h"
#include "preferences/Preferences.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The result of one run of the program. An exit code of -1 means that it crashed or did not finish
// in time, so a check for a real exit code fails then.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

}

class tst_Cli : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Set in initTestCase(). It holds the demo library from which copyOfLibrary() takes its files,
    // and the file counts in the tests rely on it.
    QString m_library;
    StoreStandIn m_store;

    QProcessEnvironment environment() const
    {
        // Starts from the real environment, so that the program still finds its libraries, and
        // redirects just the XDG folders. Settings, cache and journals then land below m_home,
        // away from the user's own.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), m_home.filePath(QStringLiteral("state")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        return environment;
    }

    Run cli(const QStringList &arguments, bool withStore = true)
    {
        // The store options go last, after the command and its paths. Pass withStore as false for
        // commands that need no store, and for a test that gives its own --host.
        QStringList all = arguments;
        if (withStore)
            all << QStringLiteral("--host") << m_store.host() << QStringLiteral("--trust") << m_store.certificatePath();
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(QStringLiteral(SORRELBY_PROGRAM_SORRELBY_CLI), all);
        Run run;
        if (!process.waitForFinished(120000))
            return run;
        // A crash also yields some number as exit code. Mapping it to -1 keeps it from passing for
        // a failure that the program reported itself.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    //! The JSON lines of a run, by file.
    static QHash<QString, QJsonObject> linesByFile(const QString &out)
    {
        QHash<QString, QJsonObject> lines;
        for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
            // Lines about the same file overwrite each other, and a line that is no JSON object
            // ends up under an empty key. The size of the result therefore counts different files,
            // not lines.
            lines.insert(object.value(QStringLiteral("file")).toString(), object);
        }
        return lines;
    }

    QStringList libraryFiles() const { return filesUnder(m_library); }

    static QStringList filesUnder(const QString &folder)
    {
        // Hidden files are included, so leftovers of a save or rename would show. The list is
        // sorted because the iterator promises no order, and tests compare such lists.
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        files.sort();
        return files;
    }

    //! Every file and folder under \a folder, relative to it, with the bytes of each file.
    static QMap<QString, QByteArray> treeUnder(const QString &folder)
    {
        // A map sorted by path, so two states of a folder can be compared as a whole, empty
        // folders included.
        QMap<QString, QByteArray> tree;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            // A folder cannot be opened as a file, so it gets the text "(folder)" as its content
            // and still counts as an entry.
            tree.insert(QDir(folder).relativeFilePath(path), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(folder)"));
        }
        return tree;
    }

    //! A copy of the demo library's \a album folders in a new folder \a name of the test's own.
    QString copyOfLibrary(const QString &name, const QStringList &albums = {QStringLiteral("The Lanterns"), QStringLiteral("Mira Sol")})
    {
        // Use a new name for each test and data row: QFile::copy() does not replace an existing
        // file, so a second copy under the same name would stop the run.
        const QString copy = m_home.filePath(name);
        for (const QString &file : libraryFiles()) {
            // For "The Lanterns/Harbour Lights/12 Homeward.mp3" the first part is "The Lanterns",
            // so the entries of albums are matched against the top folder and not the album
            // folder.
            const QString relative = QDir(m_library).relativeFilePath(file);
            if (!albums.contains(relative.section(QLatin1Char('/'), 0, 0)))
                continue;
            // QFile::copy() makes no folders, so the one for the copy has to exist first.
            QDir().mkpath(QFileInfo(QDir(copy).filePath(relative)).path());
            // Ends the whole run. QVERIFY cannot be used here, because it returns without a value
            // and this function has to return one.
            if (!QFile::copy(file, QDir(copy).filePath(relative)))
                qFatal("cannot copy %s", qPrintable(file));
        }
        return copy;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_library = m_home.filePath(QStringLiteral("Music"));
        // The two demo albums as a careless rip has them: "Harbour Lights" and "Quiet Hours".
        QVERIFY(!DemoLibrary::make(m_library).isEmpty());
        // Twelve tracks below "The Lanterns" and nine below "Mira Sol". The counts of 21 and 12 in
        // later tests come from here.
        QCOMPARE(libraryFiles().size(), 21);
        // Without the log the tests could not tell whether a run asked the store or used its
        // cache.
        m_store.setRecordsRequests(true);
        QVERIFY(m_store.start());
    }

    void matchesEveryFileAndWritesNothing()
    {
        // Keeps the whole content of each file, so a change to any byte is noticed at the end, not
        // just a change to the tags.
        QHash<QString, QByteArray> before;
        for (const QString &file : libraryFiles()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            before.insert(file, f.readAll());
        }
        const Run run = cli({QStringLiteral("match"), QStringLiteral("--json"), m_library});
        QCOMPARE(run.exitCode, 0);
        const QHash<QString, QJsonObject> lines = linesByFile(run.out);
        QCOMPARE(lines.size(), 21);
        // The files are named "D-TT Name.suffix" or "TT Name.suffix" after their song.
        static const QRegularExpression numbers(QStringLiteral("^(?:(\\d)-)?(\\d\\d) "));
        // The expected numbers are read from the file name: "2-04 Last Light.wma" gives disc 2 and
        // track 4, "12 Homeward.mp3" track 12 and no disc, which counts as disc 1.
        for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
            const auto found = numbers.match(QFileInfo(it.key()).fileName());
            QVERIFY2(found.hasMatch(), qPrintable(it.key()));
            const bool harbour = it.key().contains(QStringLiteral("Harbour Lights"));
            QCOMPARE(it->value(QStringLiteral("album")).toInteger(), harbour ? 1101 : 1102);
            QCOMPARE(it->value(QStringLiteral("disc")).toInt(), found.captured(1).isEmpty() ? 1 : found.captured(1).toInt());
            QCOMPARE(it->value(QStringLiteral("track")).toInt(), found.captured(2).toInt());
            // The key belongs to a save. Its absence shows that match does not claim to have
            // written anything.
            QVERIFY(!it->contains(QStringLiteral("written")));
        }
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QFile f(it.key());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(f.readAll() == it.value(), qPrintable(it.key()));
        }
        // A line per album on standard error.
        QCOMPARE(run.err.count(QStringLiteral("sorrelby-cli: [")), 2);
    }

    void textNamesTheAlbumsAndThePairs()
    {
        const Run run = cli({QStringLiteral("match"), m_library});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QStringLiteral("Harbour Lights — The Lanterns (2005), store id 1101")), qPrintable(run.out));
        QVERIFY(run.out.contains(QStringLiteral("Quiet Hours — Mira Sol (2011), store id 1102")));
        // A pair shows disc and track, then the song, then the path of the file matched to it.
        QVERIFY(run.out.contains(QStringLiteral("2-04 Last Light  ← ") + m_library));
        // "left:" must not appear, since every file of the demo library has a match.
        QVERIFY(!run.out.contains(QStringLiteral("left:")));
    }

    void aSecondRunAsksTheStoreNothing()
    {
        // Fills the cache, so the test also holds when it is run on its own.
        QVERIFY(cli({QStringLiteral("match"), QStringLiteral("--json"), m_library}).exitCode == 0);
        const qsizetype asked = m_store.requestLog().size();
        QCOMPARE(cli({QStringLiteral("match"), QStringLiteral("--json"), m_library}).exitCode, 0);
        // Each run is a new process, so the answers of the first one must have come from the cache
        // on disk.
        QCOMPARE(m_store.requestLog().size(), asked);
    }

    void tooManyRequestsAreWaitedOut()
    {
        // A search not answered before, refused until the test lifts the fault.
        const QString folder = m_library + QStringLiteral("/The Lanterns");
        // With a cached answer the search would not reach the store, and the fault set below would
        // not be met.
        QDir(m_home.filePath(QStringLiteral("cache"))).removeRecursively();
        // Searches are now answered with 429 and a wait of one second, until the fault is cleared.
        QVERIFY(m_store.control(QStringLiteral("fault=/search=error:429,retry-after:1")));
        // Started by hand instead of through cli(), which returns only at the end of the run,
        // while the fault has to be lifted in the middle.
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(QStringLiteral(SORRELBY_PROGRAM_SORRELBY_CLI),
                      {QStringLiteral("match"), QStringLiteral("--json"), folder, QStringLiteral("--host"), m_store.host(),
                       QStringLiteral("--trust"), m_store.certificatePath()});
        const qsizetype before = m_store.requestLog().size();
        // A new entry in the log shows that the program has asked and met the fault. Lifting it
        // earlier would leave nothing to wait out.
        QTRY_VERIFY_WITH_TIMEOUT(m_store.requestLog().size() > before, 30000);
        QVERIFY(m_store.control(QStringLiteral("clear=/search")));
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        // Just the folder of one artist was given, hence 12 lines and not 21.
        QCOMPARE(linesByFile(QString::fromUtf8(process.readAllStandardOutput())).size(), 12);
    }

    void saveWritesTheStoreTagsAndUndoTakesThemBack()
    {
        // Tags are compared here and not bytes: what undo has to bring back is what the files say.
        QHash<QString, QVariantMap> before;
        for (const QString &file : libraryFiles())
            before.insert(file, AudioFileTags::read(file));
        const Run saved = cli({QStringLiteral("save"), QStringLiteral("--json"), m_library});
        // Works on the shared library itself, so the undo below is needed by the tests that follow
        // as well as by this one.
        QCOMPARE(saved.exitCode, 0);
        const QHash<QString, QJsonObject> lines = linesByFile(saved.out);
        QCOMPARE(lines.size(), 21);
        for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
            // Success has to be stated for each file: an exit code of 0 alone would not name one
            // that was left out.
            QVERIFY2(it->value(QStringLiteral("written")).toBool(), qPrintable(it.key()));
            QVERIFY(it->value(QStringLiteral("reason")).isNull());
        }
        // The store's names, album artist and counts are in the files now.
        const QString lastLight = m_library + QStringLiteral("/Mira Sol/Quiet Hours/2-04 Last Light.wma");
        const QVariantMap after = AudioFileTags::read(lastLight);
        QCOMPARE(after.value(QStringLiteral("name")).toString(), QStringLiteral("Last Light"));
        QCOMPARE(after.value(QStringLiteral("album")).toString(), QStringLiteral("Quiet Hours"));
        QCOMPARE(after.value(QStringLiteral("albumArtist")).toString(), QStringLiteral("Mira Sol"));
        QCOMPARE(after.value(QStringLiteral("discCount")).toInt(), 2);
        // Makes sure that the save changed something. With equal tags before and after, the
        // comparison following the undo would prove nothing.
        QVERIFY(after != before.value(lastLight));

        // Undo works from the journal on disk, so it needs no store.
        const Run undone = cli({QStringLiteral("undo")}, false);
        QCOMPARE(undone.exitCode, 0);
        QVERIFY2(undone.out.contains(QStringLiteral("Took back the save of 21 of 21 tracks.")), qPrintable(undone.out));
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(AudioFileTags::read(it.key()), it.value());
        // Nothing left to take back.
        const Run again = cli({QStringLiteral("undo")}, false);
        // An undo with nothing to take back is a failure with a reason, not a quiet success.
        QCOMPARE(again.exitCode, 1);
        QVERIFY(again.err.contains(QStringLiteral("taken back already")));
    }

    // Exit code 2 is for a command line that cannot be used, 1 for one that is valid but could not
    // be carried out. The message is looked for on standard error.
    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withStore");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << QStringList{} << false << 2 << "a command is needed";
        QTest::newRow("unknown command") << QStringList{"tag", "x"} << false << 2 << "unknown command “tag”";
        QTest::newRow("match without paths") << QStringList{"match"} << false << 2 << "match needs files or folders";
        QTest::newRow("save without paths") << QStringList{"save"} << false << 2 << "save needs files or folders";
        QTest::newRow("undo with paths") << QStringList{"undo", "x"} << false << 2 << "undo takes no paths";
        QTest::newRow("rename without paths") << QStringList{"rename"} << false << 2 << "rename needs files or folders";
        // Options of another command are refused, not ignored, so the user does not believe that
        // they had an effect.
        QTest::newRow("a format for match") << QStringList{"match", "--format", "%{title}", "x"} << false << 2 << "--format is for rename only";
        QTest::newRow("a dry run of undo") << QStringList{"undo", "--dry-run"} << false << 2 << "--dry-run is for rename only";
        // A misspelt field stops the command before any file is looked at; the path "x" need not
        // exist.
        QTest::newRow("unknown field") << QStringList{"rename", "--format", "%{titel}", "x"} << false << 2
                                       << "the format “%{titel}” cannot be used";
        // A format with ".." could put files outside the target folder, so it is refused as a
        // whole.
        QTest::newRow("format climbing out") << QStringList{"rename", "--format", "../%{title}", "x"} << false << 2
                                             << "the format “../%{title}” cannot be used";
        // The arguments are fine here, but the folder holds nothing to work on, hence 1 and not 2.
        QTest::newRow("rename without audio files") << QStringList{"rename", SORRELBY_SOURCE_DIR "/docs"} << false << 1 << "no audio files";
        QTest::newRow("unknown option") << QStringList{"match", "--fast", "x"} << false << 2 << "Unknown option 'fast'";
        QTest::newRow("no audio files") << QStringList{"match", SORRELBY_SOURCE_DIR "/docs"} << true << 1 << "no audio files";
        // Gives its own --host, so withStore is false. PLACEHOLDER is replaced by the library's
        // path, because real files are needed to get as far as asking the store.
        QTest::newRow("store unreachable") << QStringList{"match", "PLACEHOLDER", "--host", "127.0.0.1:1"} << false << 1
                                           << "the store could not be asked";
    }
    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, withStore);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        arguments.replaceInStrings(QStringLiteral("PLACEHOLDER"), m_library);
        // Nothing kept from earlier runs answers for the store.
        QDir(m_home.filePath(QStringLiteral("cache"))).removeRecursively();
        const Run run = cli(arguments, withStore);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }

    void aRefusalOfTheStoreIsGivenInItsWords()
    {
        // Earlier tests left answers for the same albums in the cache. Without them the store has
        // to be asked and can refuse.
        QDir(m_home.filePath(QStringLiteral("cache"))).removeRecursively();
        const Run run = cli({QStringLiteral("match"), m_library, QStringLiteral("--country"), QStringLiteral("XX")}, true);
        QCOMPARE(run.exitCode, 1);
        // The refusal is part of the normal output, in the place of the album's result, and the
        // exit code tells scripts about it.
        QVERIFY2(run.out.contains(QStringLiteral(": The store could not be asked. The store does not know the country asked for.\n")),
                 qPrintable(run.out));
    }

    void renameMovesTheFilesByTheirTagsAndUndoPutsThemBack()
    {
        const QString music = copyOfLibrary(QStringLiteral("rename-and-undo"));
        // A cover beside the tracks goes with them; a text file keeps its folder.
        QFile cover(music + QStringLiteral("/The Lanterns/Harbour Lights/cover.jpg"));
        QVERIFY(cover.open(QIODevice::WriteOnly) && cover.write("not really a jpeg") > 0);
        cover.close();
        // Taken after the cover is added, so it covers 22 files and the folders around them.
        const QMap<QString, QByteArray> before = treeUnder(music);
        QHash<QString, QVariantMap> tagsBefore;
        for (const QString &file : filesUnder(music))
            tagsBefore.insert(QDir(music).relativeFilePath(file), AudioFileTags::read(file));
        const QString sorted = m_home.filePath(QStringLiteral("rename-and-undo-sorted"));
        // The part in brackets appears just where it applies: disc 2, track 4 of a set of several
        // discs becomes "2-04", while track 12 of a single disc becomes "12". The suffix of the
        // file is kept.
        const QStringList arguments{QStringLiteral("rename"), QStringLiteral("--to"), sorted, QStringLiteral("--format"),
                                    QStringLiteral("%{album}/[%{multidisc}-]%{track:02}"), music};

        // Same arguments as the real run below, so the count announced here can be checked against
        // what that run moves. The 22 are the 21 tracks and the cover.
        const Run dry = cli(QStringList(arguments) << QStringLiteral("--dry-run"), false);
        QCOMPARE(dry.exitCode, 0);
        QVERIFY2(dry.out.contains(QStringLiteral("22 files would move; nothing was moved.")), qPrintable(dry.out + dry.err));
        QCOMPARE(treeUnder(music), before);
        // A dry run must not even make the target folder.
        QVERIFY(!QFileInfo::exists(sorted));

        const Run renamed = cli(QStringList(arguments) << QStringLiteral("--json"), false);
        QCOMPARE(renamed.exitCode, 0);
        QStringList lines = renamed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 22);
        QHash<QString, QString> newPlaceOf;
        for (const QString &line : std::as_const(lines)) {
            const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
            QVERIFY2(object.value(QStringLiteral("moved")).toBool(), qPrintable(line));
            QVERIFY(object.value(QStringLiteral("problem")).isNull());
            // The flag has to be set for the cover and for no track, as the two sides are compared
            // on each line.
            QCOMPARE(object.value(QStringLiteral("cover")).toBool(), object.value(QStringLiteral("from")).toString().endsWith(QStringLiteral(".jpg")));
            // Old places are kept relative to the library, like the keys of the maps taken before,
            // and new ones absolute, as the program prints them.
            newPlaceOf.insert(QDir(music).relativeFilePath(object.value(QStringLiteral("from")).toString()),
                              object.value(QStringLiteral("to")).toString());
        }
        // Each file is whole at its new place, its tags as they were; the emptied folders are gone.
        QCOMPARE(filesUnder(music), QStringList());
        QCOMPARE(QDir(music).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        for (auto it = newPlaceOf.cbegin(); it != newPlaceOf.cend(); ++it) {
            QFile moved(it.value());
            QVERIFY2(moved.open(QIODevice::ReadOnly), qPrintable(it.value()));
            // Compares the bytes, so a rename must not touch the content at all.
            QVERIFY2(moved.readAll() == before.value(it.key()), qPrintable(it.key()));
        }
        // The album tags as the careless rip has them.
        QCOMPARE(newPlaceOf.value(QStringLiteral("Mira Sol/Quiet Hours/2-04 Last Light.wma")), sorted + QStringLiteral("/quiet hours/2-04.wma"));
        // Lower case comes from the album tag, not from the old folder "Harbour Lights": the new
        // places follow the tags.
        QCOMPARE(newPlaceOf.value(QStringLiteral("The Lanterns/Harbour Lights/12 Homeward.mp3")), sorted + QStringLiteral("/harbour lights/12.mp3"));
        // The cover has no tags. It goes into the folder of its album's tracks and keeps its own
        // name.
        QCOMPARE(newPlaceOf.value(QStringLiteral("The Lanterns/Harbour Lights/cover.jpg")), sorted + QStringLiteral("/harbour lights/cover.jpg"));
        QCOMPARE(AudioFileTags::read(newPlaceOf.value(QStringLiteral("Mira Sol/Quiet Hours/1-02 Slow Rain.m4a"))),
                 tagsBefore.value(QStringLiteral("Mira Sol/Quiet Hours/1-02 Slow Rain.m4a")));

        const Run undone = cli({QStringLiteral("undo")}, false);
        QCOMPARE(undone.exitCode, 0);
        QVERIFY2(undone.out.contains(QStringLiteral("Took back the rename of 22 of 22 files.")), qPrintable(undone.out + undone.err));
        // The whole tree is compared, so the folders that the rename removed have to be back too.
        QCOMPARE(treeUnder(music), before);
        // The folder that the rename made is gone again once it is empty.
        QVERIFY(!QFileInfo::exists(sorted));
    }

    void aRenameWithACollisionMovesNothing_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("problem");
        // "01 Harbour Lights.mp3" and "12 Homeward.mp3" are the album's two MP3s.
        QTest::newRow("two files to one name") << "%{album}" << "" << "would also be the new name of";
        // With the copy's own top folder as target, "01 Harbour Lights.mp3" would become "01.mp3"
        // there, where a file of that name already lies.
        QTest::newRow("a name that exists") << "%{track:02}" << "01.mp3" << "already exists";
    }
    void aRenameWithACollisionMovesNothing()
    {
        QFETCH(QString, format);
        QFETCH(QString, taken);
        QFETCH(QString, problem);
        // The name of the data row goes into the folder's name, so each row gets a fresh copy.
        const QString music = copyOfLibrary(QStringLiteral("collision-%1").arg(QTest::currentDataTag()), {QStringLiteral("The Lanterns")});
        if (!taken.isEmpty()) {
            QFile someoneElses(QDir(music).filePath(taken));
            QVERIFY(someoneElses.open(QIODevice::WriteOnly) && someoneElses.write("someone else's") > 0);
        }
        const QMap<QString, QByteArray> before = treeUnder(music);
        // The target is the folder above the artist's, which is where the test has put the file in
        // the way.
        const Run run = cli({QStringLiteral("rename"), QStringLiteral("--format"), format, QStringLiteral("--to"), music,
                             QStringLiteral("--json"), music + QStringLiteral("/The Lanterns")}, false);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("cannot be renamed as planned; nothing was moved")), qPrintable(run.err));
        // One line naming the problem is enough, since the other files could have been moved
        // without trouble.
        bool named = false;
        for (const QString &line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
            // Not one line may speak of a move: a single collision holds back the whole rename.
            QVERIFY(!object.contains(QStringLiteral("moved")));
            named = named || object.value(QStringLiteral("problem")).toString().contains(problem);
        }
        QVERIFY2(named, qPrintable(run.out));
        // Also shows that the file in the way still has its content.
        QCOMPARE(treeUnder(music), before);
    }

    void undoTakesBackWhicheverCameLast_data()
    {
        QTest::addColumn<bool>("saveFirst");
        QTest::newRow("save, then rename") << true;
        QTest::newRow("rename, then save") << false;
    }
    // Saves and renames are both taken back by the same undo command. Running them in both orders
    // shows that the later one goes first, whatever its kind.
    void undoTakesBackWhicheverCameLast()
    {
        QFETCH(bool, saveFirst);
        const QString music = copyOfLibrary(QStringLiteral("order-%1").arg(saveFirst), {QStringLiteral("The Lanterns")});
        const QString sorted = m_home.filePath(QStringLiteral("order-%1-sorted").arg(saveFirst));
        const QMap<QString, QByteArray> before = treeUnder(music);
        QHash<QString, QVariantMap> tagsBefore;
        for (const QString &file : filesUnder(music))
            tagsBefore.insert(QDir(music).relativeFilePath(file), AudioFileTags::read(file));
        // Takes the folder as a parameter, because the files lie in a different place depending on
        // whether the rename has been run.
        const auto save = [&](const QString &folder) {
            const Run saved = cli({QStringLiteral("save"), folder});
            QVERIFY2(saved.exitCode == 0, qPrintable(saved.err));
        };
        const auto rename = [&] {
            // Each file gets its track number as its name, directly in the target folder, so 12
            // tracks need 12 different numbers or suffixes.
            const Run renamed = cli({QStringLiteral("rename"), QStringLiteral("--format"), QStringLiteral("%{track:02}"), QStringLiteral("--to"), sorted, music}, false);
            QVERIFY2(renamed.exitCode == 0, qPrintable(renamed.err));
        };
        if (saveFirst) {
            save(music);
            rename();
        } else {
            // The save now works on the renamed files. Its undo has to run first, while they are
            // still at those places.
            rename();
            save(sorted);
        }
        // In either order the files end up in the target folder, so the checks from here on are
        // the same for both rows.
        QCOMPARE(filesUnder(sorted).size(), 12);
        // Saved: the store's album artist is in every file, whatever its case was.
        QCOMPARE(AudioFileTags::read(sorted + QStringLiteral("/12.mp3")).value(QStringLiteral("albumArtist")).toString(), QStringLiteral("The Lanterns"));

        // Each undo takes back one step only. The wording of its message tells which of the two it
        // was.
        const Run first = cli({QStringLiteral("undo")}, false);
        QCOMPARE(first.exitCode, 0);
        QVERIFY2(first.out.contains(saveFirst ? QStringLiteral("Took back the rename of 12 of 12 files.")
                                              : QStringLiteral("Took back the save of 12 of 12 tracks.")),
                 qPrintable(first.out + first.err));
        // With the latest step gone, the same command reaches the one before it.
        const Run second = cli({QStringLiteral("undo")}, false);
        QCOMPARE(second.exitCode, 0);
        QVERIFY2(second.out.contains(saveFirst ? QStringLiteral("Took back the save of 12 of 12 tracks.")
                                               : QStringLiteral("Took back the rename of 12 of 12 files.")),
                 qPrintable(second.out + second.err));
        // Every file at its old place with its old tags, nothing left where the rename put them.
        QCOMPARE(treeUnder(music).keys(), before.keys());
        for (auto it = tagsBefore.cbegin(); it != tagsBefore.cend(); ++it)
            QCOMPARE(AudioFileTags::read(QDir(music).filePath(it.key())), it.value());
        QVERIFY(!QFileInfo::exists(sorted));
        // Both are taken back now: the next undo finds neither.
        const Run third = cli({QStringLiteral("undo")}, false);
        // The message has to speak of both kinds, as neither a save nor a rename is left.
        QCOMPARE(third.exitCode, 1);
        QVERIFY2(third.err.contains(QStringLiteral("the last save was taken back already, and no rename is left to take back")), qPrintable(third.err));
    }

    // The cover files a save writes are in its journal, as the window's are:
    // undo removes one the save made and puts back one it replaced, and
    // leaves one changed since, naming it.
    void undoTakesBackTheCoverFiles_data()
    {
        QTest::addColumn<bool>("changedSince");
        QTest::newRow("as the save left them") << false;
        QTest::newRow("one changed since") << true;
    }
    void undoTakesBackTheCoverFiles()
    {
        QFETCH(bool, changedSince);
        const QString music = copyOfLibrary(QStringLiteral("covers-%1").arg(changedSince));
        const QString covers = m_home.filePath(QStringLiteral("covers-%1-files").arg(changedSince));
        // Does not exist before the save, so taking the save back has to remove it.
        const QString made = QDir(covers).filePath(QStringLiteral("Harbour Lights.tiff"));
        // Written with other bytes before the save, so taking the save back has to bring those
        // bytes back.
        const QString replaced = QDir(covers).filePath(QStringLiteral("Quiet Hours.tiff"));
        const auto contents = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // Returns the outcome, so the caller can check it with QVERIFY in the test function
        // itself, where a failure ends the test.
        const auto write = [](const QString &path, const QByteArray &bytes) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        const QByteArray earlier("an earlier cover file");
        QVERIFY(QDir().mkpath(covers));
        QVERIFY(write(replaced, earlier));
        // The program looks for its settings here because environment() sets XDG_CONFIG_HOME to
        // this "config" folder.
        const QString settingsFile = m_home.filePath(QStringLiteral("config/sorrelby/sorrelby.conf"));
        {
            // The block ends before the program is started, so this process no longer has the
            // settings open when the program reads them.
            DefaultsStore store(settingsFile);
            Preferences preferences(store);
            preferences.setSaveArtwork(true);
            // Without it the earlier "Quiet Hours.tiff" would be kept, and there would be no
            // replaced file to put back.
            preferences.setOverwriteExistingFiles(true);
            preferences.setArtworkTarget(QUrl::fromLocalFile(covers));
        }
        // Runs on every way out of the test, a failed check included. The settings are shared by
        // all tests, so later saves would otherwise write covers as well.
        const auto removeSettings = qScopeGuard([&settingsFile] { QFile::remove(settingsFile); });

        const Run saved = cli({QStringLiteral("save"), music});
        QVERIFY2(saved.exitCode == 0, qPrintable(saved.err));
        // A TIFF begins with "II*" in little-endian order or "MM" in big-endian, so this tells a
        // written cover from the earlier text and from a missing file.
        for (const QString &cover : {made, replaced})
            QVERIFY2(contents(cover).startsWith("II*") || contents(cover).startsWith("MM"), qPrintable(cover));
        const QByteArray edited("edited by hand");
        // Changes the file that the save made, so that undo no longer finds what it wrote there.
        if (changedSince)
            QVERIFY(write(made, edited));

        const Run undone = cli({QStringLiteral("undo")}, false);
        // A cover left as it is does not make the undo fail; it is named in the output instead.
        QCOMPARE(undone.exitCode, 0);
        QVERIFY2(undone.out.contains(QStringLiteral("Took back the save of 21 of 21 tracks.")), qPrintable(undone.out));
        QCOMPARE(contents(replaced), earlier);
        // Compares two truth values, so the notice has to appear when the file was changed and
        // must be absent when it was not.
        QCOMPARE(undone.out.contains(QStringLiteral("cover file changed since the save, left as it is: ") + made), changedSince);
        if (changedSince)
            QCOMPARE(contents(made), edited);
        else
            QVERIFY(!QFileInfo::exists(made));
    }

    void helpAndVersion()
    {
        // Needs neither a command nor a store, unlike a call with no arguments, which is refused
        // with 2.
        const Run help = cli({QStringLiteral("--help")}, false);
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.contains(QStringLiteral("match PATH… | save PATH… | rename PATH… | undo")));
        const Run version = cli({QStringLiteral("--version")}, false);
        QCOMPARE(version.exitCode, 0);
        QVERIFY(version.out.startsWith(QStringLiteral("sorrelby-cli ")));
    }
};

QTEST_GUILESS_MAIN(tst_Cli)
#include "tst_cli.moc"
