// The library's waiting writes, in process so that what reaches the disk and
// when can be watched exactly: a burst of writes to a file is one rewrite,
// nothing is answered before it is on disk, a refusal hits only its own write.
// And its scan, with the thread pool held so that the files wait to be read.

#include "DemoLibrary.h"
#include "Library.h"
#include "PropertyCodes.h"
#include "TrackFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// A file that can't be opened reads as empty, the same as a file without content.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

//! Counts the files renamed into a folder, which is how every safe rewrite ends.
class WriteCounter final
{
public:
    // The watch begins here, so a counter has to be made before the writes it should count.
    // IN_NONBLOCK lets writesOf() stop once the queue is empty instead of waiting for a further
    // event.
    explicit WriteCounter(const QString &folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~WriteCounter() { ::close(m_fd); }
    // A copy would hold the same descriptor, and the second destructor would close a number that
    // may by then belong to another file.
    Q_DISABLE_COPY_MOVE(WriteCounter)

    //! Writes of `fileName` since the last call: a copy renamed onto it, or
    //! the file closed after it was opened for writing in place.
    int writesOf(const QString &fileName)
    {
        int count = 0;
        // The bytes are read as inotify_event structures below, so the buffer needs their
        // alignment.
        alignas(inotify_event) char buffer[4096];
        // A read hands over whole events, as many as fit, so the inner loop never meets half of
        // one. With the queue drained it returns -1, which ends the loop; what was read is gone
        // from the queue, hence the count since the last call.
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                // An event without a name concerns the watched folder itself. The name is padded
                // with null bytes, and decodeName() stops at the first.
                if (event->len > 0 && QFile::decodeName(event->name) == fileName)
                    ++count;
                // len counts the padding as well as the name: an event with len 32 takes 16 + 32 =
                // 48 bytes, and the next one starts there.
                p += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    }

private:
    int m_fd = -1;
};

//! What one write was told, once it was told.
struct Answer
{
    // Kept apart from failure, since an empty failure alone could mean either a write that
    // succeeded or one still waiting.
    bool answered = false;
    std::optional<ScriptingFailure> failure;
};

} // namespace

// Each test works on its own copy of the demo library, so it may change, lock or move files
// without touching what the next one finds.
class tst_Library : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void burstIsOneRewrite_data();
    void burstIsOneRewrite();
    void refusalHitsOnlyItsOwnWrite();
    void fileLockedBeforeTheRewriteFailsEveryWaitingWrite();
    void waitingWritesLandFirst_data();
    void waitingWritesLandFirst();
    void writesStayInsideTheFolder_data();
    void writesStayInsideTheFolder();
    void rescanRemovesOnlyItsOwnCopies();
    void answersWhileItReads();

private:
    // Gives a reference into the library's own list. Tests that go on to write, rescan or drop the
    // library copy the track, which also keeps the values from before the write for comparison.
    // The suffix has to be one the demo library contains.
    const Library::Track &trackOf(const QString &suffix) const;
    // Gives 0 when no track is listed under the path.
    qint64 idOf(const QString &relativePath) const;
    // Writes a name and lands it at once. The failure returned may come from either stage, the
    // refusal by setValue() or the answer given during flush().
    std::optional<ScriptingFailure> writeName(qint64 id, const QString &name);
    // The callback holds a reference to the answer, which therefore has to stay alive and in place
    // until the write is answered or the library is gone.
    Library::WriteDone recordInto(Answer &answer);

    QTemporaryDir m_template;
    std::unique_ptr<QTemporaryDir> m_folder;
    // Declared after the folder so that it is destroyed before it: a library that goes away still
    // lands its waiting writes there.
    std::unique_ptr<Library> m_library;
};

void tst_Library::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(!DemoLibrary::make(m_template.path()).isEmpty());
}

void tst_Library::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QDirIterator it(m_template.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = m_folder->filePath(QDir(m_template.path()).relativeFilePath(path));
        // QFile::copy() creates no folders, so the subfolder has to exist before the file is
        // copied into it.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QVERIFY(QFile::copy(path, target));
    }
    m_library = std::make_unique<Library>(m_folder->path());
    // rescan() returns with the tracks read, so a test can look them up straight away, unlike
    // after startScan().
    m_library->rescan();
}

void tst_Library::cleanup()
{
    // The library goes first, as it may still have writes to land in the folder.
    m_library.reset();
    m_folder.reset();
}

const Library::Track &tst_Library::trackOf(const QString &suffix) const
{
    const auto &tracks = m_library->tracks();
    return *std::find_if(tracks.cbegin(), tracks.cend(), [&](const Library::Track &track) {
        // The dot makes this a match of the whole extension, not of a name that merely ends in the
        // same letters.
        return track.path.endsWith(QLatin1Char('.') + suffix);
    });
}

qint64 tst_Library::idOf(const QString &relativePath) const
{
    const auto &tracks = m_library->tracks();
    const auto found = std::find_if(tracks.cbegin(), tracks.cend(),
                                    [&](const Library::Track &track) { return track.relativePath == relativePath; });
    return found == tracks.cend() ? 0 : found->id;
}

std::optional<ScriptingFailure> tst_Library::writeName(qint64 id, const QString &name)
{
    Answer answer;
    // A write refused here isn't answered through its callback, so there is nothing to flush.
    if (std::optional<ScriptingFailure> refused = m_library->setValue(id, PropertyCodes::Name, name, recordInto(answer)))
        return refused;
    // flush() answers before it returns, so the reference to the local answer isn't used after
    // this function ends.
    m_library->flush(id);
    return answer.failure;
}

Library::WriteDone tst_Library::recordInto(Answer &answer)
{
    return [&answer](const std::optional<ScriptingFailure> &failure) {
        // QVERIFY2 returns from this lambda alone: a second answer marks the test as failed and
        // leaves the first answer as it was, while the test itself runs on.
        QVERIFY2(!answer.answered, "a write was answered twice");
        answer = Answer{true, failure};
    };
}

void tst_Library::burstIsOneRewrite_data()
{
    QTest::addColumn<QString>("suffix");
    for (const char *suffix : {"mp3", "m4a", "flac", "ogg", "opus"})
        QTest::newRow(suffix) << QString::fromLatin1(suffix);
}

void tst_Library::burstIsOneRewrite()
{
    QFETCH(QString, suffix);
    const Library::Track track = trackOf(suffix);
    const QByteArray before = bytesOf(track.path);
    // Made before the first setValue(), or an early rewrite would go uncounted.
    WriteCounter fileWrites(QFileInfo(track.path).absolutePath());

    // Every property, a number and its count apart, one code twice and one cleared.
    QVariantMap expected;
    for (const QString &code : PropertyCodes::textCodes())
        expected.insert(code, QStringLiteral("Burst %1").arg(code));
    // Cleared, not left out: the write below passes an invalid QVariant for the comment, and the
    // file is then read back with an empty text.
    expected.insert(PropertyCodes::Comment, QString());
    expected.insert(PropertyCodes::Year, 1999);
    expected.insert(PropertyCodes::TrackNumber, 3);
    expected.insert(PropertyCodes::TrackCount, 12);
    expected.insert(PropertyCodes::DiscNumber, 1);
    expected.insert(PropertyCodes::DiscCount, 2);
    // Name goes in first with a text that must not survive. The loop adds it again from expected,
    // and the later write has to win.
    QList<std::pair<QString, QVariant>> writes{{PropertyCodes::Name, QStringLiteral("Overwritten")}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        writes.append({it.key(), it.key() == PropertyCodes::Comment ? QVariant() : it.value()});
    // Sized before the callbacks are made, as they point at the elements; a list that grew
    // afterwards could move them.
    QList<Answer> answers(writes.size());
    for (int i = 0; i < writes.size(); ++i)
        QVERIFY(!m_library->setValue(track.id, writes.at(i).first, writes.at(i).second, recordInto(answers[i])));

    // Nothing is on disk, and nothing is answered, before the event loop runs.
    QCOMPARE(bytesOf(track.path), before);
    QVERIFY(std::none_of(answers.cbegin(), answers.cend(), [](const Answer &a) { return a.answered; }));

    // QTRY_VERIFY runs the event loop while it waits, and that is what lets the waiting writes go
    // to disk.
    QTRY_VERIFY(std::all_of(answers.cbegin(), answers.cend(), [](const Answer &a) { return a.answered; }));
    for (const Answer &answer : std::as_const(answers))
        QVERIFY2(!answer.failure, qPrintable(answer.failure ? answer.failure->message : QString()));
    // However many writes the list holds, the file was replaced or written in place a single time.
    QCOMPARE(fileWrites.writesOf(QFileInfo(track.path).fileName()), 1);
    const TrackFile::Contents inFile = *TrackFile(track.path).read();
    QCOMPARE(inFile.values, expected);
    // What the library keeps of the file is what a fresh read finds.
    const Library::Track &kept = m_library->tracks().at(m_library->indexOf(track.id));
    QCOMPARE(kept.contents.values, inFile.values);
    QCOMPARE(kept.contents.coverCount, inFile.coverCount);
}

void tst_Library::refusalHitsOnlyItsOwnWrite()
{
    const Library::Track good = trackOf("flac");
    const Library::Track locked = trackOf("mp3");
    // An flock() lock belongs to the open file description, not to the process. The library opens
    // the file for itself, so this lock shuts it out although both run in the same process.
    const int lockFd = ::open(QFile::encodeName(locked.path).constData(), O_RDWR);
    QVERIFY(lockFd >= 0);
    // Closing the descriptor also gives up the lock, on an early return too.
    const auto unlock = qScopeGuard([lockFd] { ::close(lockFd); });
    QCOMPARE(::flock(lockFd, LOCK_EX), 0);
    // The lock is advisory and doesn't stop a plain read.
    const QByteArray lockedBefore = bytesOf(locked.path);

    Answer name, outOfRange, year;
    QVERIFY(!m_library->setValue(good.id, PropertyCodes::Name, QStringLiteral("Kept"), recordInto(name)));
    // 70000 is out of range for a track number. The write stands between two good ones to the same
    // file, so a refusal that dropped its neighbours would show in name or year.
    const std::optional<ScriptingFailure> badValue =
        m_library->setValue(good.id, PropertyCodes::TrackNumber, 70000, recordInto(outOfRange));
    // No callback is needed: the lock is noticed as the write is handed in, and the refusal comes
    // back as the return value.
    const std::optional<ScriptingFailure> lockedFile =
        m_library->setValue(locked.id, PropertyCodes::Name, QStringLiteral("Never"), {});
    QVERIFY(!m_library->setValue(good.id, PropertyCodes::Year, 2001, recordInto(year)));

    // Refused at once, and never answered again later.
    QVERIFY(badValue);
    QCOMPARE(badValue->kind, ScriptingFailure::Kind::BadValue);
    QVERIFY(lockedFile);
    QCOMPARE(lockedFile->kind, ScriptingFailure::Kind::WriteFailed);
    QTRY_VERIFY(name.answered && year.answered);
    QVERIFY(!outOfRange.answered);
    QVERIFY(!name.failure && !year.failure);
    const TrackFile::Contents contents = *TrackFile(good.path).read();
    QCOMPARE(contents.values.value(PropertyCodes::Name), QVariant(QStringLiteral("Kept")));
    QCOMPARE(contents.values.value(PropertyCodes::Year), QVariant(2001));
    // The refused number left the one the scan had read.
    QCOMPARE(contents.values.value(PropertyCodes::TrackNumber), good.contents.values.value(PropertyCodes::TrackNumber));
    QCOMPARE(bytesOf(locked.path), lockedBefore);
}

void tst_Library::fileLockedBeforeTheRewriteFailsEveryWaitingWrite()
{
    const Library::Track track = trackOf("ogg");
    const QByteArray before = bytesOf(track.path);
    Answer name, artist;
    QVERIFY(!m_library->setValue(track.id, PropertyCodes::Name, QStringLiteral("Late"), recordInto(name)));
    QVERIFY(!m_library->setValue(track.id, PropertyCodes::Artist, QStringLiteral("Late"), recordInto(artist)));
    // Another program takes the file after the writes were accepted.
    const int lockFd = ::open(QFile::encodeName(track.path).constData(), O_RDWR);
    QVERIFY(lockFd >= 0);
    const auto unlock = qScopeGuard([lockFd] { ::close(lockFd); });
    QCOMPARE(::flock(lockFd, LOCK_EX), 0);

    // The lock is met during the rewrite itself this time. Both writes share that rewrite, so its
    // failure is the answer to both.
    m_library->flush(track.id);
    QVERIFY(name.answered && artist.answered);
    for (const Answer *answer : {&name, &artist}) {
        QVERIFY(answer->failure);
        QCOMPARE(answer->failure->kind, ScriptingFailure::Kind::WriteFailed);
        QVERIFY(answer->failure->message.contains(QLatin1String("locked")));
    }
    QCOMPARE(bytesOf(track.path), before);
    // The library goes back to reporting what the file holds, not the name it had accepted.
    QCOMPARE(m_library->value(track.id, PropertyCodes::Name), track.contents.values.value(PropertyCodes::Name));
}

void tst_Library::waitingWritesLandFirst_data()
{
    QTest::addColumn<QString>("operation");
    // Operations on one track leave the other's write waiting; those on the whole library land
    // both.
    QTest::addColumn<bool>("landsOthers"); // the other track's waiting write as well
    QTest::newRow("flush") << "flush" << false;
    QTest::newRow("delete covers") << "delete covers" << false;
    QTest::newRow("flush all") << "flush all" << true;
    QTest::newRow("rescan") << "rescan" << true;
    QTest::newRow("library goes away") << "library goes away" << true;
}

void tst_Library::waitingWritesLandFirst()
{
    QFETCH(QString, operation);
    QFETCH(bool, landsOthers);
    // Two different files, so that each write waits for a rewrite of its own.
    const Library::Track track = trackOf("m4a");
    const Library::Track other = trackOf("opus");
    Answer name, otherName;
    QVERIFY(!m_library->setValue(track.id, PropertyCodes::Name, QStringLiteral("Landed"), recordInto(name)));
    QVERIFY(!m_library->setValue(other.id, PropertyCodes::Name, QStringLiteral("Landed too"), recordInto(otherName)));

    if (operation == "flush") {
        m_library->flush(track.id);
    } else if (operation == "flush all") {
        m_library->flushAll();
    } else if (operation == "delete covers") {
        // The name isn't flushed here; removeCovers() has to land it along with its own change.
        QVERIFY(!m_library->removeCovers(track.id));
        QCOMPARE(TrackFile(track.path).read()->coverCount, 0);
    } else if (operation == "rescan") {
        m_library->rescan();
    } else {
        m_library.reset();
    }
    // At once, without the event loop.
    QVERIFY(name.answered);
    QVERIFY(!name.failure);
    QCOMPARE(TrackFile(track.path).read()->values.value(PropertyCodes::Name), QVariant(QStringLiteral("Landed")));
    QCOMPARE(otherName.answered, landsOthers);
    // Compares two truths: the new name is in the other file exactly when the operation lands
    // other tracks' writes.
    QCOMPARE(TrackFile(other.path).read()->values.value(PropertyCodes::Name) == QVariant(QStringLiteral("Landed too")),
             landsOthers);
    if (m_library)
        QCOMPARE(m_library->value(track.id, PropertyCodes::Name), QVariant(QStringLiteral("Landed")));
    // The answers live on this stack.
    m_library.reset();
}

void tst_Library::writesStayInsideTheFolder_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("written"); // else refused, and nothing outside the folder changed
    QTest::newRow("name of 250 bytes") << "long name" << true;
    QTest::newRow("link to a file inside") << "link inside" << true;
    QTest::newRow("link to a file outside") << "link outside" << false;
    // The path was inside the folder when it was scanned, so this row passes only if the place is
    // checked again at the write.
    QTest::newRow("subfolder swapped for a link after the scan") << "swapped subfolder" << false;
}

void tst_Library::writesStayInsideTheFolder()
{
    QFETCH(QString, layout);
    QFETCH(bool, written);
    const QString source = trackOf("mp3").path;
    QTemporaryDir outside;
    QDir folder(m_folder->path());
    QString track;    // as the library lists it
    QString target;   // the file a write may change
    if (layout == "long name") {
        // 246 letters and ".mp3" make 250 bytes, where common file systems allow 255. A copy named
        // after the file, with a dot before it and 20 more characters behind, would need 271 and
        // could not be created.
        track = QString(246, QLatin1Char('n')) + ".mp3";
        target = folder.filePath(track);
        QVERIFY(QFile::copy(source, target));
    } else if (layout == "swapped subfolder") {
        QVERIFY(folder.mkdir("Sub"));
        track = "Sub/song.mp3";
        QVERIFY(QFile::copy(source, folder.filePath(track)));
    } else {
        track = "link.mp3";
        target = layout == "link inside" ? folder.filePath("real.mp3") : outside.filePath("real.mp3");
        QVERIFY(QFile::copy(source, target));
        // On Unix QFile::link() makes a symbolic link, with the target first and the link's name
        // second.
        QVERIFY(QFile::link(target, folder.filePath(track)));
    }
    m_library->rescan();
    const qint64 id = idOf(track);
    // Links are listed wherever they lead, even outside; the refusal comes with the write, not
    // with the scan.
    QVERIFY(id != 0);
    if (layout == "swapped subfolder") {
        // The same file outside, where the subfolder now leads.
        QVERIFY(folder.rename("Sub", outside.filePath("Sub")));
        // "Sub/song.mp3" still names a file after this, so the write can't fail merely because the
        // track is missing.
        QVERIFY(QFile::link(outside.filePath("Sub"), folder.filePath("Sub")));
        target = outside.filePath("Sub/song.mp3");
    }
    // Read once the layout is final, since the swapped subfolder gets its target just above.
    const QByteArray before = bytesOf(target);

    const std::optional<ScriptingFailure> failure = writeName(id, QStringLiteral("Through"));
    if (written) {
        QVERIFY2(!failure, qPrintable(failure ? failure->message : QString()));
        QCOMPARE(TrackFile(target).read()->values.value(PropertyCodes::Name), QVariant(QStringLiteral("Through")));
    } else {
        QVERIFY(failure);
        QCOMPARE(failure->kind, ScriptingFailure::Kind::WriteFailed);
        QVERIFY2(failure->message.contains("outside the library folder"), qPrintable(failure->message));
        QCOMPARE(bytesOf(target), before);
        // Hidden entries are listed too, so that a leftover copy with a dot name would be seen
        // beside the one entry the test put there.
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{layout == "swapped subfolder" ? "Sub" : "real.mp3"});
    }
    // A link stays a link, and no copy is left anywhere.
    if (layout.startsWith("link"))
        QVERIFY(QFileInfo(folder.filePath(track)).isSymLink());
    // A folder that doesn't exist lists as empty too, so this holds whether or not a write has
    // created it.
    QCOMPARE(QDir(folder.filePath(TrackFile::CopiesFolder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    // The copies folder may stay while the library lives, but has to be gone after it.
    m_library.reset();
    QVERIFY(!QFileInfo::exists(folder.filePath(TrackFile::CopiesFolder)));
}

void tst_Library::rescanRemovesOnlyItsOwnCopies()
{
    const Library::Track track = trackOf("flac");
    const QDir folder(QFileInfo(track.path).absolutePath());
    // Named as copies were once named beside their files, and as ours are now.
    const QStringList lookAlikes{"." + QFileInfo(track.path).fileName() + ".medialibrary-a1B2c3", "k3j2h1g0f9e8"};
    for (const QString &name : lookAlikes) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's own");
    }
    // What a write killed before its rename leaves.
    const QDir root(m_folder->path());
    QVERIFY(root.mkdir(TrackFile::CopiesFolder));
    // A real audio file, so that it would be listed as a track if the scan went into the copies
    // folder. What marks it as the library's own is the folder it lies in, not its name.
    QVERIFY(QFile::copy(track.path, root.filePath(TrackFile::CopiesFolder + "/3w5e11264sgsg")));

    m_library->rescan();
    for (const QString &name : lookAlikes)
        QCOMPARE(bytesOf(folder.filePath(name)), QByteArray("the user's own"));
    QVERIFY(!QFileInfo::exists(root.filePath(TrackFile::CopiesFolder)));
    for (const Library::Track &listed : m_library->tracks())
        QVERIFY2(!listed.relativePath.contains(TrackFile::CopiesFolder), qPrintable(listed.relativePath));
}

void tst_Library::answersWhileItReads()
{
    // The tracks as a whole scan read them.
    const QList<Library::Track> whole = m_library->tracks();
    // Copies, because the library they come from is dropped below. Their IDs are used with the new
    // library, so a file has to get the same ID there.
    const Library::Track named = trackOf("flac");
    const Library::Track selected = trackOf("ogg");
    m_library.reset();

    // The pool's one thread held: the scan's reads wait for it.
    QThreadPool *pool = QThreadPool::globalInstance();
    // The global pool outlives this test, so its limit is put back at the end.
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    // Starts with nothing to acquire, so the task below blocks, and keeps its thread, until
    // release() is called.
    QSemaphore gate;
    pool->start([&gate] { gate.acquire(); });
    // Declared after the gate, so it runs before the gate is destroyed, and it waits for the task
    // that still refers to it. The release comes first, or waitForDone() would wait forever when a
    // check fails early.
    const auto restore = qScopeGuard([&] {
        gate.release();
        pool->waitForDone();
        pool->setMaxThreadCount(threads);
    });

    Library library(m_folder->path());
    // Connected before the scan starts, so that the rows of tracks loaded ahead of the rest are
    // counted too.
    QSignalSpy added(&library, &Library::tracksAdded);
    library.startScan();
    QVERIFY(library.isScanning());
    QVERIFY(library.tracks().isEmpty());

    // What names a track not read yet reads it first: by ID, and by path.
    library.load({named.id});
    // With the pool held, the track can only have been read during load() itself, and nothing else
    // was read with it.
    QCOMPARE(library.tracks().size(), 1);
    QCOMPARE(library.tracks().first().contents, named.contents);
    QCOMPARE(library.tracks().first().relativePath, named.relativePath);
    QVERIFY(!library.setSelectionByPaths({selected.relativePath}));
    QCOMPARE(library.selection(), QList<qint64>{selected.id});
    QCOMPARE(library.value(selected.id, PropertyCodes::Name), selected.contents.values.value(PropertyCodes::Name));
    // A write meanwhile is what the track holds once the scan is done.
    QVERIFY(!library.setValue(named.id, PropertyCodes::Name, QStringLiteral("Written While Scanning")));
    library.flush(named.id);
    // The flush landed the write without waiting for the scan, whose reads are still queued behind
    // the gate.
    QVERIFY(library.isScanning());

    // The held task ends and frees the one thread for the queued reads; QTRY_VERIFY then runs the
    // event loop until the scan is done.
    gate.release();
    QTRY_VERIFY(!library.isScanning());
    // Every file once, as a whole scan finds them, the rows told as they came.
    QCOMPARE(library.tracks().size(), whole.size());
    int told = 0;
    // A signal carries its first and last row, both included: rows 3 to 5 are 5 - 3 + 1 = 3
    // tracks. A track told both when loaded early and again by the scan would push the sum over
    // the size.
    for (const QList<QVariant> &rows : std::as_const(added))
        told += rows.at(1).toInt() - rows.at(0).toInt() + 1;
    QCOMPARE(told, whole.size());
    for (const Library::Track &track : whole) {
        const int index = library.indexOf(track.id);
        QVERIFY2(index >= 0, qPrintable(track.relativePath));
        QCOMPARE(library.tracks().at(index).relativePath, track.relativePath);
        // The written track is left out, as its name differs from the first scan; it is checked on
        // its own below.
        if (track.id != named.id)
            QCOMPARE(library.tracks().at(index).contents, track.contents);
    }
    QCOMPARE(library.value(named.id, PropertyCodes::Name), QVariant(QStringLiteral("Written While Scanning")));

    // A library that goes while its files wait to be read does not wait for them.
    pool->start([&gate] { gate.acquire(); });
    {
        // The thread is held again, and the gate opens only when the guard runs at the end of the
        // test. A destructor that waited for its reads would hang at the end of this block.
        Library leaving(m_folder->path());
        leaving.startScan();
        QVERIFY(leaving.isScanning());
    }
}

// Runs the tests under a QCoreApplication: there is an event loop for the waiting writes and the
// scan, and no display is needed.
QTEST_GUILESS_MAIN(tst_Library)
#include "tst_library.moc"
