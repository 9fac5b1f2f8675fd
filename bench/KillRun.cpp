#include "KillRun.h"

#include "RealSizeFiles.h"
#include "ScriptingProtocol.h"
#include "TrackFile.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <functional>
#include <memory>
#include <vector>

#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>

namespace {

//! Shape A's comment; B's is longer by a file's growth.
constexpr int CommentLength = 100;
//! Within the room TagLib keeps (ID3v2 1 KiB, FLAC 4 KiB at the least) ...
constexpr int FittingGrowth = 600;
//! ... and beyond what any format keeps as padding (1 % of the file, at
//! most 1 MiB: a 4-minute FLAC keeps 230 KiB), so that shrinking drops it too.
constexpr int OutgrowingGrowth = 320 * 1024;
//! One start in this many is killed while the writer starts, before it is ready.
constexpr int KillDuringStartOneIn = 8;
// The delay is drawn below this limit, so such a kill comes 0 to 149 ms after the process has
// started.
constexpr int StartKillWindowMs = 150;
//! A kill lands up to this long after the write that sets it off was sent.
constexpr int KillJitterMs = 40;
//! ffmpeg's checks at a time.
constexpr int Hashers = 4;

// Asks TagLib for UTF-8, which fromUtf8() expects; otherwise letters beyond Latin-1 would be lost
// and the tags would not compare equal.
QString q(const TagLib::String &text)
{
    return QString::fromUtf8(text.toCString(true));
}

// Tells a file changed in place, which keeps its inode, from one replaced by a new file. Gives 0
// when the file cannot be examined.
quint64 inodeOf(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? quint64(status.st_ino) : 0;
}

//! The file's decoded audio and its cover's bytes, hashed stream by stream; empty when ffmpeg cannot read it.
QStringList streamHashes(const QStringList &paths)
{
    QStringList hashes;
    // Runs the checks in batches: 10 paths go as 4, 4 and 2. Each batch is started whole and then
    // awaited in order, so hashes.at(i) belongs to paths.at(i).
    for (qsizetype first = 0; first < paths.size(); first += Hashers) {
        std::vector<std::unique_ptr<QProcess>> running;
        for (qsizetype i = first; i < std::min(first + Hashers, paths.size()); ++i) {
            auto &ffmpeg = running.emplace_back(std::make_unique<QProcess>());
            ffmpeg->start(QStringLiteral("ffmpeg"), {"-v", "error", "-nostdin", "-i", paths.at(i), "-map", "0", "-c:v", "copy",
                                                     "-c:a", "pcm_s16le", "-f", "streamhash", "-"});
        }
        for (const auto &ffmpeg : running) {
            const bool read = ffmpeg->waitForFinished(120000) && ffmpeg->exitStatus() == QProcess::NormalExit
                              && ffmpeg->exitCode() == 0;
            // A failed read still adds an empty entry; leaving it out would shift every later hash
            // to the wrong file.
            hashes.append(read ? QString::fromLatin1(ffmpeg->readAllStandardOutput()) : QString());
        }
    }
    return hashes;
}

// The part of a file that a check compares besides the hashes: its tags by TagLib's property names
// and its length in whole seconds.
struct Read
{
    QMap<QString, QStringList> tags;
    int seconds = 0;
};

std::optional<Read> readWithTagLib(const QString &path)
{
    const TagLib::FileRef file(QFile::encodeName(path).constData());
    // A file whose audio properties are absent counts as unreadable, since its length could not be
    // compared.
    if (file.isNull() || !file.file()->isValid() || !file.audioProperties())
        return std::nullopt;
    Read read;
    read.seconds = file.audioProperties()->lengthInSeconds();
    const TagLib::PropertyMap properties = file.file()->properties();
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        QStringList values;
        for (const TagLib::String &value : it->second)
            values.append(q(value));
        read.tags.insert(q(it->first), values);
    }
    return read;
}

// Blocks for up to two minutes. A failure comes back as a message of another type than
// ReplyMessage, so callers look at the type before they trust the arguments.
QDBusMessage callStandIn(const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(ScriptingProtocol::ServiceName, ScriptingProtocol::ObjectPath, ScriptingProtocol::Interface, method);
    message.setArguments(arguments);
    // The first answer after a start waits for the scan, which makes the files whole first.
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 120000);
}

} // namespace

// The seed repeats the sequence of random draws, not the timing of the processes, so two runs with
// one seed need not cut the same write.
KillRun::KillRun(const Settings &settings, const QString &work)
    : m_settings(settings)
    , m_folder(work + QStringLiteral("/library"))
    , m_random(settings.seed)
{
}

// run() returns at once on an error and may leave the writer running; it is ended here.
KillRun::~KillRun()
{
    if (m_writer)
        kill();
}

// Gives the figures, or the reason why the run could not go on. Damaged files and failed writes do
// not end it: they are counted in the figures.
std::variant<KillRun::Figures, QString> KillRun::run()
{
    QElapsedTimer timer;
    timer.start();
    if (std::optional<QString> failed = makeFiles())
        return *failed;
    // The first start is never killed early and has nothing to check: it serves to learn the
    // files' specifiers.
    bool first = true;
    for (;;) {
        if (std::optional<QString> failed = start())
            return *failed;
        if (!first && m_random.bounded(KillDuringStartOneIn) == 0) {
            QThread::msleep(m_random.bounded(StartKillWindowMs));
            kill();
            ++m_figures.killsDuringStart;
            if (std::optional<QString> failed = waitUntilGone())
                return *failed;
            // Nothing is checked after a start cut short. The next start has to make the files
            // whole, including whatever this one left half done.
            continue;
        }
        if (std::optional<QString> failed = waitUntilReady())
            return *failed;
        if (first) {
            if (std::optional<QString> failed = findSpecifiers())
                return *failed;
            first = false;
        } else {
            checkFiles();
        }
        // Counts the writes sent, so those refused or cut short by a kill use up the total as
        // well.
        const int left = m_settings.writes - m_figures.writes;
        if (left <= 0)
            break;
        // With a mean of 50 this draws 1 to 100, which averages 50.5. If 30 writes are left, a
        // draw of 30 or more means that they run without a kill.
        const int killAfter = 1 + int(m_random.bounded(2 * m_settings.meanWritesPerKill));
        if (killAfter < left) {
            writeUntilKilled(killAfter, int(m_random.bounded(KillJitterMs)));
            if (std::optional<QString> failed = waitUntilGone())
                return *failed;
        } else {
            // The last writes run to their end, and the writer ends as asked: the last start checks them.
            writeUntilKilled(std::nullopt, 0);
            if (std::optional<QString> failed = stop())
                return *failed;
        }
    }
    if (std::optional<QString> failed = stop())
        return *failed;
    // Includes the making of the files and every restart and check.
    m_figures.seconds = timer.nsecsElapsed() / 1e9;
    return m_figures;
}

// Copies each format's source file filesPerFormat times and records what the source holds, which
// later checks compare with.
std::optional<QString> KillRun::makeFiles()
{
    if (!QDir().mkpath(m_folder))
        return QStringLiteral("cannot make %1").arg(m_folder);
    QList<RealSizeFiles::Format> formats = RealSizeFiles::formats();
    formats.append(RealSizeFiles::mp4IndexFirst());
    QStringList made;
    for (const RealSizeFiles::Format &format : std::as_const(formats)) {
        QString error;
        const QString source = RealSizeFiles::path(format, &error);
        if (source.isEmpty())
            return error;
        made.append(source);
        const QString key = QLatin1String(format.key);
        for (int i = 0; i < m_settings.filesPerFormat; ++i) {
            File file;
            file.format = key;
            file.path = QStringLiteral("%1/%2-%3.%4").arg(m_folder, key).arg(i).arg(QFileInfo(source).suffix());
            // Even copies get the growth that fits the padding, odd ones the growth that does not,
            // so with two or more files per format both cases occur in each.
            file.growth = i % 2 == 0 ? FittingGrowth : OutgrowingGrowth;
            // QFile::copy() does not overwrite, so a file left in the folder by an earlier run
            // ends this one with an error.
            if (!QFile::copy(source, file.path))
                return QStringLiteral("cannot copy %1 to %2").arg(source, file.path);
            m_files.append(file);
        }
    }
    // Only the sources are hashed, one per format; the copies start out identical. Sources, hashes
    // and formats share their indexes.
    const QStringList hashes = streamHashes(made);
    for (qsizetype i = 0; i < formats.size(); ++i) {
        const std::optional<Read> read = readWithTagLib(made.at(i));
        if (!read || hashes.at(i).isEmpty())
            return QStringLiteral("cannot read %1").arg(made.at(i));
        m_originals.insert(QLatin1String(formats.at(i).key), Original{hashes.at(i), read->tags, read->seconds});
    }
    m_figures.files = int(m_files.size());
    return std::nullopt;
}

// Returns once the process runs, which is before it can take writes; waitUntilReady() covers the
// rest.
std::optional<QString> KillRun::start()
{
    m_writer = std::make_unique<QProcess>();
    // Only the error output is passed through. Standard output stays readable here, because the
    // engine's writer answers on it.
    m_writer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Should this process end first, the writer goes too.
    m_writer->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    if (m_settings.writer == Writer::MediaLibrary)
        m_writer->start(QStringLiteral(SORRELBY_PROGRAM_MEDIALIBRARY), {QStringLiteral("--no-window"), m_folder});
    else
        m_writer->start(QStringLiteral(SORRELBY_PROGRAM_KILL_ENGINE_WRITER), {m_folder});
    if (!m_writer->waitForStarted())
        return QStringLiteral("the writer does not start");
    return std::nullopt;
}

std::optional<QString> KillRun::waitUntilReady()
{
    const QDeadlineTimer deadline(120000);
    if (m_settings.writer == Writer::Engine) {
        while (!m_writer->canReadLine()) {
            // The time left shrinks with each round, so the two minutes hold for the whole wait
            // and not for each piece of output.
            if (!m_writer->waitForReadyRead(int(deadline.remainingTime())))
                return QStringLiteral("the engine's writer did not start");
        }
        if (m_writer->readLine() != "ready\n")
            return QStringLiteral("the engine's writer did not get ready");
        return std::nullopt;
    }
    while (!QDBusConnection::sessionBus().interface()->isServiceRegistered(ScriptingProtocol::ServiceName)) {
        if (m_writer->state() == QProcess::NotRunning || deadline.hasExpired())
            return QStringLiteral("the media library stand-in did not come onto the bus");
        QThread::msleep(2);
    }
    // A name on the bus does not yet mean that the files are ready, so one harmless question is
    // asked and its answer awaited.
    const QDBusMessage answer = callStandIn(QStringLiteral("Get"), {QStringLiteral("application"), QStringLiteral("sele")});
    if (answer.type() != QDBusMessage::ReplyMessage)
        return QStringLiteral("the media library stand-in does not answer after its start: %1").arg(answer.errorMessage());
    return std::nullopt;
}

// Needs a running writer. Waiting for its end before the reset makes sure that it no longer
// touches the files, and the empty pointer tells the destructor and stop() that nothing is left to
// end.
void KillRun::kill()
{
    m_writer->kill();
    m_writer->waitForFinished();
    m_writer.reset();
    ++m_figures.kills;
}

// Lets the writer finish by itself, and does nothing when there is none. A crash, an error status
// or more than two minutes count as failure, and then the process is killed so that none stays
// behind.
std::optional<QString> KillRun::stop()
{
    if (!m_writer)
        return std::nullopt;
    // The stand-in ends on SIGTERM, the engine's writer at the end of its input.
    if (m_settings.writer == Writer::MediaLibrary)
        m_writer->terminate();
    else
        m_writer->closeWriteChannel();
    const bool ended = m_writer->waitForFinished(120000) && m_writer->exitStatus() == QProcess::NormalExit && m_writer->exitCode() == 0;
    if (!ended)
        m_writer->kill();
    m_writer->waitForFinished();
    m_writer.reset();
    if (!ended)
        return QStringLiteral("the writer did not end when asked");
    return waitUntilGone();
}

// The bus may drop the name a little after the process has ended. waitUntilReady() takes a
// registered name for the new writer, so starting too early would mistake the old one for it.
std::optional<QString> KillRun::waitUntilGone()
{
    if (m_settings.writer == Writer::Engine)
        return std::nullopt;
    const QDeadlineTimer deadline(30000);
    while (QDBusConnection::sessionBus().interface()->isServiceRegistered(ScriptingProtocol::ServiceName)) {
        if (deadline.hasExpired())
            return QStringLiteral("the killed media library stand-in stays on the bus");
        QThread::msleep(2);
    }
    return std::nullopt;
}

// Selects each file by its path within the library folder and reads back the specifier of the
// selection. Anything but exactly one means that the file was not found. The specifiers are kept
// for the whole run and used with the writers of later starts too.
std::optional<QString> KillRun::findSpecifiers()
{
    // The engine's writer knows the files by their paths.
    if (m_settings.writer == Writer::Engine)
        return std::nullopt;
    for (File &file : m_files) {
        const QString relativePath = QDir(m_folder).relativeFilePath(file.path);
        const QDBusMessage selected = callStandIn(QStringLiteral("SetSelection"), {QStringList{relativePath}});
        const QDBusMessage selection = callStandIn(QStringLiteral("Get"), {QStringLiteral("application"), QStringLiteral("sele")});
        const QStringList specifiers = selection.arguments().value(0).value<QDBusVariant>().variant().toStringList();
        if (selected.type() != QDBusMessage::ReplyMessage || specifiers.size() != 1)
            return QStringLiteral("the media library stand-in does not know %1").arg(relativePath);
        file.specifier = specifiers.first();
    }
    return std::nullopt;
}

// The serial goes into every value, so that tags mixed from two writes show up. The result depends
// on nothing but file and serial, which lets tagsOf() work out later what a write must have left.
QVariantMap KillRun::valuesOf(const File &file, int serial) const
{
    const QString name = QFileInfo(file.path).fileName();
    const QString unit = QStringLiteral("%1 of %2, ").arg(serial).arg(name);
    // Odd serials get 100 characters, even ones 700 or 327780, so each file's comment grows and
    // shrinks in turn.
    const int length = CommentLength + (serial % 2 == 0 ? file.growth : 0);
    // The unit is repeated once more than fits and then cut: a unit of 20 characters is repeated 6
    // times to 120 and cut to 100. The year repeats every hundred writes: serial 205 gives 1905.
    return {{QStringLiteral("pnam"), QStringLiteral("Write %1 of %2").arg(serial).arg(name)},
            {QStringLiteral("pArt"), QStringLiteral("Artist %1").arg(serial)},
            {QStringLiteral("pAlb"), QStringLiteral("Album %1").arg(serial)},
            {QStringLiteral("pCmt"), unit.repeated(length / unit.size() + 1).left(length)},
            {QStringLiteral("pYr "), 1900 + serial % 100}};
}

// The tags a file must hold after the given write, serial 0 being the untouched copy. Tags that a
// write does not set stay as in the original, so a write that loses one of them is noticed.
QMap<QString, QStringList> KillRun::tagsOf(const File &file, int serial) const
{
    QMap<QString, QStringList> tags = m_originals.value(file.format).tags;
    if (serial == 0)
        return tags;
    const QVariantMap values = valuesOf(file, serial);
    tags.insert(QStringLiteral("TITLE"), {values.value(QStringLiteral("pnam")).toString()});
    tags.insert(QStringLiteral("ARTIST"), {values.value(QStringLiteral("pArt")).toString()});
    tags.insert(QStringLiteral("ALBUM"), {values.value(QStringLiteral("pAlb")).toString()});
    tags.insert(QStringLiteral("COMMENT"), {values.value(QStringLiteral("pCmt")).toString()});
    tags.insert(QStringLiteral("DATE"), {values.value(QStringLiteral("pYr ")).toString()});
    return tags;
}

// The count is a counter of m_figures, passed by reference so that the number and the list of
// problems grow together.
void KillRun::note(int &count, const QString &problem)
{
    ++count;
    m_figures.problems.append(problem);
}

// Keeps one write under way for each file: an answer sends that file's next write, while the files
// go on independently of each other. Without killAfter it goes on until the total is sent and
// answered.
void KillRun::writeUntilKilled(std::optional<int> killAfter, int jitterMs)
{
    QEventLoop loop;
    // Context of the connection and the timer and parent of the watchers below. When it goes at
    // the end, they go with it, so no callback runs later on locals that are gone.
    QObject calls;
    int sent = 0;
    bool killed = false;
    //! The writes under way, by file and write.
    QSet<std::pair<int, int>> waiting;
    // After a kill the loop still waits until no write is waiting for its answer.
    const auto quitWhenDone = [&] {
        if (waiting.isEmpty() && (killed || m_figures.writes >= m_settings.writes))
            loop.quit();
    };
    // Declared before it is set, because answered() and send() call each other.
    std::function<void(int)> send;
    const auto answered = [&](int index, int serial, const std::optional<QString> &failure) {
        // An answer to a write that is not waiting, such as a second one, changes nothing.
        if (!waiting.remove({index, serial}))
            return;
        File &file = m_files[index];
        // Success moves onDisk forward, and a refusal by a living writer leaves it. A failure
        // after the kill keeps underWay set: nobody knows whether that write reached the file, so
        // checkFiles() accepts either outcome.
        if (!failure) {
            ++m_figures.acknowledged;
            file.onDisk = serial;
            file.underWay.reset();
            file.acknowledgedSinceCheck = true;
            ++(inodeOf(file.path) == file.inodeBefore ? m_figures.inPlace : m_figures.rewritten);
            send(index);
        } else if (!killed) {
            // Refused while the writer lived: the file must be as it was.
            file.underWay.reset();
            note(m_figures.writeErrors, QStringLiteral("write %1 of %2 failed: %3").arg(serial).arg(file.path, *failure));
            send(index);
        }
        quitWhenDone();
    };
    // The engine's answers, a line each.
    const auto readAnswers = [&] {
        while (m_writer->canReadLine()) {
            // "written 3-7" means that write 7 of file 3 succeeded. With any other first word, the
            // words after the token are the reason for the failure.
            const QList<QByteArray> words = m_writer->readLine().trimmed().split(' ');
            const QList<QByteArray> token = words.value(1).split('-');
            const std::optional<QString> failure =
                words.first() == "written" ? std::nullopt : std::optional(QString::fromUtf8(words.mid(2).join(' ')));
            answered(token.value(0).toInt(), token.value(1).toInt(), failure);
        }
    };
    if (m_settings.writer == Writer::Engine)
        QObject::connect(m_writer.get(), &QProcess::readyReadStandardOutput, &calls, readAnswers);
    send = [&](int index) {
        if (killed || m_figures.writes >= m_settings.writes)
            return;
        File &file = m_files[index];
        // Serials count on through all restarts, so no two writes to a file share one and a title
        // names its write.
        const int serial = ++file.lastSent;
        file.underWay = serial;
        file.inodeBefore = inodeOf(file.path);
        waiting.insert({index, serial});
        ++m_figures.writes;
        if (m_settings.writer == Writer::MediaLibrary) {
            QDBusMessage message = QDBusMessage::createMethodCall(ScriptingProtocol::ServiceName, ScriptingProtocol::ObjectPath, ScriptingProtocol::Interface, QStringLiteral("SetProperties"));
            message.setArguments({file.specifier, valuesOf(file, serial), QStringList()});
            auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message, 120000), &calls);
            QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &calls, [&, index, serial](QDBusPendingCallWatcher *call) {
                call->deleteLater();
                const QDBusMessage reply = call->reply();
                // A reply can arrive and still list refusals; a single one makes the whole write
                // count as failed.
                QMap<QString, QString> refused;
                if (reply.type() == QDBusMessage::ReplyMessage)
                    reply.arguments().value(0).value<QDBusArgument>() >> refused;
                if (reply.type() != QDBusMessage::ReplyMessage)
                    answered(index, serial, reply.errorMessage());
                else if (!refused.isEmpty())
                    answered(index, serial, QStringList(refused.values()).join(u' '));
                else
                    answered(index, serial, std::nullopt);
            });
        } else {
            // One line per write: index and serial, path, values, parted by tabs. Compact JSON
            // holds no line break, so the line ends where the write does.
            const QByteArray values = QJsonDocument(QJsonObject::fromVariantMap(valuesOf(file, serial))).toJson(QJsonDocument::Compact);
            m_writer->write(QByteArray::number(index) + '-' + QByteArray::number(serial) + '\t' + QFile::encodeName(file.path) + '\t'
                            + values + '\n');
        }
        // Equality sets the timer once, though sending goes on until it fires: with killAfter 5
        // and a jitter of 30 ms the kill comes 30 ms after the fifth write, and further writes may
        // be sent in between.
        if (killAfter && ++sent == *killAfter) {
            QTimer::singleShot(jitterMs, &calls, [&] {
                m_writer->kill();
                m_writer->waitForFinished();
                killed = true;
                // The answers given before the kill still count: the engine's
                // are read here, the bus's come in before the loop ends.
                if (m_settings.writer == Writer::Engine) {
                    // Comes after killed is set, so an answer read here is counted but send()
                    // starts no further write.
                    readAnswers();
                    // The engine will answer nothing more, and the loop would wait for ever. The
                    // files concerned keep underWay set.
                    waiting.clear();
                }
                m_writer.reset();
                ++m_figures.kills;
                quitWhenDone();
            });
        }
    };
    for (int i = 0; i < m_files.size(); ++i)
        send(i);
    quitWhenDone();
    loop.exec();
}

// Judges each file by what it must hold now: the last acknowledged write, or the one that was
// under way at the kill. Needs a writer that is ready, because the files are made whole during its
// start.
void KillRun::checkFiles()
{
    ++m_figures.startsChecked;
    // The copies and journals of the writes a kill cut short are gone once the files are whole.
    if (QFileInfo::exists(m_folder + u'/' + TrackFile::CopiesFolder))
        note(m_figures.leftovers, QStringLiteral("the start left %1 in the library folder").arg(TrackFile::CopiesFolder));
    QStringList paths;
    for (const File &file : std::as_const(m_files))
        paths.append(file.path);
    // Hashed in the order of m_files, so both lists share their indexes below.
    const QStringList hashes = streamHashes(paths);
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        File &file = m_files[i];
        ++m_figures.filesChecked;
        m_figures.underWay += file.underWay ? 1 : 0;
        const Original &original = m_originals.value(file.format);
        const std::optional<Read> read = readWithTagLib(file.path);
        // Audio and cover must match the source whatever was written, so this comes before any
        // look at the tags.
        if (!read || read->seconds != original.seconds || hashes.at(i) != original.hash) {
            // In the message, -1 stands for no write under way.
            note(m_figures.filesNotWhole, QStringLiteral("%1 (write %2 acknowledged, %3 under way): %4")
                                              .arg(file.path)
                                              .arg(file.onDisk)
                                              .arg(file.underWay.value_or(-1))
                                              .arg(!read ? QStringLiteral("TagLib cannot read it")
                                                         : QStringLiteral("its audio or cover is not the original's")));
        } else if (read->tags == tagsOf(file, file.onDisk)) {
            // Counts files that had a write acknowledged since the last check, not the single
            // writes.
            m_figures.acknowledgedChecked += file.acknowledgedSinceCheck ? 1 : 0;
        } else if (file.underWay && read->tags == tagsOf(file, *file.underWay)) {
            // The write under way came after the acknowledged one, so finding it whole also shows
            // that nothing acknowledged was lost.
            m_figures.acknowledgedChecked += file.acknowledgedSinceCheck ? 1 : 0;
            ++m_figures.underWayWritten;
            // The cut write is in the file after all, so the next check has to expect it.
            file.onDisk = *file.underWay;
        } else {
            // An older write, or a mix: the title tells which write the file claims to hold.
            const QString title = read->tags.value(QStringLiteral("TITLE")).value(0);
            // "Write 12 of ..." gives 12. A title whose second word is no number gives 0, which
            // tagsOf() takes as the original tags, so a file thrown back to its first state counts
            // as a lost write too.
            const int claimed = title.section(u' ', 1, 1).toInt();
            if (claimed < file.onDisk && read->tags == tagsOf(file, claimed))
                note(m_figures.acknowledgedLost, QStringLiteral("%1 holds write %2, though write %3 was acknowledged")
                                                     .arg(file.path)
                                                     .arg(claimed)
                                                     .arg(file.onDisk));
            else
                note(m_figures.filesNotWhole, QStringLiteral("%1 (write %2 acknowledged, %3 under way) holds tags of no one write: %4")
                                                  .arg(file.path)
                                                  .arg(file.onDisk)
                                                  .arg(file.underWay.value_or(-1))
                                                  .arg(title));
        }
        // The kill's outcome is settled now. Left set, an old serial would let a later check
        // accept tags that are out of date.
        file.underWay.reset();
        file.acknowledgedSinceCheck = false;
    }
}
