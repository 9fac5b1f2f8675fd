/*
 * Builds small folder trees in a temporary directory and checks what FolderListing::of reports
 * about them: the tracks with their relative paths, the counts of what it passed over, and how it
 * stops on request. The first test mixes real files, links, a pipe and the engine's copies in one
 * tree.
 */
#include "FolderListing.h"
#include "TrackFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class tst_FolderListing : public QObject
{
    Q_OBJECT

    static void touch(const QString &path)
    {
        // Creates missing parent folders, so callers can name nested paths directly.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private Q_SLOTS:
    void listsWhatTheLibrariesRead()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QDir root(folder.path());
        touch(root.filePath("b.mp3"));
        touch(root.filePath("Sub/a.flac"));
        touch(root.filePath("notes.txt"));
        touch(root.filePath("cover.jpg"));
        // A folder named like a track is a folder.
        touch(root.filePath("x.mp3/c.ogg"));
        // The engine's copies, at the top and in a folder once added on its own.
        touch(root.filePath(TrackFile::CopiesFolder + "/0123.mp3"));
        touch(root.filePath("Sub/" + TrackFile::CopiesFolder + "/4567.flac"));
        QVERIFY(QFile::link(root.filePath("b.mp3"), root.filePath("link.mp3")));
        QVERIFY(QFile::link(root.filePath("Sub"), root.filePath("linked folder")));
        QVERIFY(QFile::link(root.filePath("nowhere"), root.filePath("broken.mp3")));
        // A pipe is told apart by its type, not its name; opening one to look inside could block.
        QCOMPARE(::mkfifo(QFile::encodeName(root.filePath("pipe.mp3")).constData(), 0600), 0);

        const FolderListing listing = FolderListing::of(folder.path());
        QStringList listed;
        for (const FolderListing::Entry &entry : listing.entries)
            listed.append(entry.relativePath + (entry.isLink ? QStringLiteral(" (link)") : QString()));
        // Capitals sort first, so "Sub" precedes "b.mp3". The linked folder is not followed:
        // Sub/a.flac appears once.
        QCOMPARE(listed, (QStringList{"Sub/a.flac", "b.mp3", "link.mp3 (link)", "x.mp3/c.ogg"}));
        // broken.mp3 and pipe.mp3 are named like tracks without a regular file behind them;
        // notes.txt and cover.jpg are the other files.
        QCOMPARE(listing.notFiles, 2);
        QCOMPARE(listing.otherFiles, 2);
        QVERIFY(listing.error.isEmpty());
    }

    void stopsWhenCancelled()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (int i = 0; i < 20; ++i)
            touch(QDir(folder.path()).filePath(QStringLiteral("%1.mp3").arg(i)));
        int asked = 0;
        // The answer is false five times and true at the sixth call, so five entries are kept from
        // twenty.
        const FolderListing listing = FolderListing::of(folder.path(), [&] { return ++asked > 5; });
        QCOMPARE(listing.entries.size(), 5);
    }
};

QTEST_GUILESS_MAIN(tst_FolderListing)
#include "tst_folderlisting.moc"
