#include "KillRun.h"

#include "RealSizeFiles.h"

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
#include <QThread>
#include <QTimer>

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {

const QString Service = QStringLiteral("org.sorrelby.MediaLibrary");
const QString ObjectPath = QStringLiteral("/application");
const QString Interface = QStringLiteral("org.sorrelby.Scripting1");
// Where the stand-in keeps its copies and journals (TrackFile::CopiesFolder):
// a start that made the files whole leaves none.
const QString CopiesFolder = QStringLiteral(".medialibrary-copies");

//! Shape A's comment; B's is longer by a file's growth.
constexpr int CommentLength = 100;
//! Within the room TagLib keeps (ID3v2 1 KiB, FLAC 4 KiB at the least) ...
constexpr int FittingGrowth = 600;
//! ... and beyond what any format keeps as padding (1 % of the file, at
//! most 1 MiB: a 4-minute FLAC keeps 230 KiB), so that shrinking drops it too.
constexpr int OutgrowingGrowth = 320 * 1024;
//! One start in this many is killed while the stand-in starts, before it has answered.
constexpr int KillDuringStartOneIn = 8;
constexpr int StartKillWindowMs = 150;
//! A kill lands up to this long after the write that sets it off was sent.
constexpr int KillJitterMs = 40;
//! ffmpeg's checks at a time.
constexpr int Hashers = 4;

QString q(const TagLib::String &text)
{
    return QString::fromUtf8(text.toCString(true));
}

quint64 inodeOf(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? quint64(status.st_ino) : 0;
}

//! The file's decoded audio and its cover's bytes, hashed stream by stream; empty when ffmpeg cannot read it.
QStringList streamHashes(const QStringList &paths)
{
    QStringList hashes;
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
            hashes.append(read ? QString::fromLatin1(ffmpeg->readAllStandardOutput()) : QString());
        }
    }
    return hashes;
}

struct Read
{
    QMap<QString, QStringList> tags;
    int seconds = 0;
};

std::optional<Read> readWithTagLib(const QString &path)
{
    const TagLib::FileRef file(QFile::encodeName(path).constData());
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

QDBusMessage callStandIn(const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, ObjectPath, Interface, method);
    message.setArguments(arguments);
    // A start makes the files whole before it answers: a FLAC file rewritten then takes a while.
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 120000);
}

} // namespace

KillRun::KillRun(const Settings &settings, QString work)
    : m_settings(settings)
    , m_work(std::move(work))
    , m_folder(m_work + QStringLiteral("/library"))
    , m_random(settings.seed)
{
}

KillRun::~KillRun()
{
    if (m_standIn)
        kill();
}

std::variant<KillRun::Figures, QString> KillRun::run()
{
    QElapsedTimer timer;
    timer.start();
    if (std::optional<QString> failed = makeFiles())
        return *failed;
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
        const int left = m_settings.writes - m_figures.writes;
        if (left <= 0)
            break;
        const int killAfter = 1 + int(m_random.bounded(2 * m_settings.meanWritesPerKill));
        if (killAfter < left) {
            writeUntilKilled(killAfter, int(m_random.bounded(KillJitterMs)));
            if (std::optional<QString> failed = waitUntilGone())
                return *failed;
        } else {
            // The last writes run to their end, and the stand-in ends as asked: the last start checks them.
            writeUntilKilled(std::nullopt, 0);
            if (std::optional<QString> failed = stop())
                return *failed;
        }
    }
    if (std::optional<QString> failed = stop())
        return *failed;
    m_figures.seconds = timer.nsecsElapsed() / 1e9;
    return m_figures;
}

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
            file.growth = i % 2 == 0 ? FittingGrowth : OutgrowingGrowth;
            if (!QFile::copy(source, file.path))
                return QStringLiteral("cannot copy %1 to %2").arg(source, file.path);
            m_files.append(file);
        }
    }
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

std::optional<QString> KillRun::start()
{
    m_standIn = std::make_unique<QProcess>();
    m_standIn->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_standIn->start(QStringLiteral(SORRELBY_PROGRAM_MEDIALIBRARY), {QStringLiteral("--no-window"), m_folder});
    if (!m_standIn->waitForStarted())
        return QStringLiteral("the media library stand-in does not start");
    return std::nullopt;
}

std::optional<QString> KillRun::waitUntilReady()
{
    const QDeadlineTimer deadline(60000);
    while (!QDBusConnection::sessionBus().interface()->isServiceRegistered(Service)) {
        if (m_standIn->state() == QProcess::NotRunning || deadline.hasExpired())
            return QStringLiteral("the media library stand-in did not come onto the bus");
        QThread::msleep(2);
    }
    const QDBusMessage answer = callStandIn(QStringLiteral("Get"), {QStringLiteral("application"), QStringLiteral("sele")});
    if (answer.type() != QDBusMessage::ReplyMessage)
        return QStringLiteral("the media library stand-in does not answer after its start: %1").arg(answer.errorMessage());
    return std::nullopt;
}

void KillRun::kill()
{
    m_standIn->kill();
    m_standIn->waitForFinished();
    m_standIn.reset();
    ++m_figures.kills;
}

std::optional<QString> KillRun::stop()
{
    if (!m_standIn)
        return std::nullopt;
    m_standIn->terminate();
    const bool ended = m_standIn->waitForFinished(30000) && m_standIn->exitStatus() == QProcess::NormalExit;
    if (!ended)
        m_standIn->kill();
    m_standIn->waitForFinished();
    m_standIn.reset();
    if (!ended)
        return QStringLiteral("the media library stand-in did not end when asked");
    return waitUntilGone();
}

std::optional<QString> KillRun::waitUntilGone()
{
    const QDeadlineTimer deadline(30000);
    while (QDBusConnection::sessionBus().interface()->isServiceRegistered(Service)) {
        if (deadline.hasExpired())
            return QStringLiteral("the killed media library stand-in stays on the bus");
        QThread::msleep(2);
    }
    return std::nullopt;
}

std::optional<QString> KillRun::findSpecifiers()
{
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

QVariantMap KillRun::valuesOf(const File &file, int serial) const
{
    const QString name = QFileInfo(file.path).fileName();
    const QString unit = QStringLiteral("%1 of %2, ").arg(serial).arg(name);
    const int length = CommentLength + (serial % 2 == 0 ? file.growth : 0);
    return {{QStringLiteral("pnam"), QStringLiteral("Write %1 of %2").arg(serial).arg(name)},
            {QStringLiteral("pArt"), QStringLiteral("Artist %1").arg(serial)},
            {QStringLiteral("pAlb"), QStringLiteral("Album %1").arg(serial)},
            {QStringLiteral("pCmt"), unit.repeated(length / unit.size() + 1).left(length)},
            {QStringLiteral("pYr "), 1900 + serial % 100}};
}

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

void KillRun::note(int &count, const QString &problem)
{
    ++count;
    m_figures.problems.append(problem);
}

void KillRun::writeUntilKilled(std::optional<int> killAfter, int jitterMs)
{
    QEventLoop loop;
    QObject calls;
    int sent = 0;
    int waiting = 0;
    bool killed = false;
    const auto quitWhenDone = [&] {
        if (waiting == 0 && (killed || m_figures.writes >= m_settings.writes))
            loop.quit();
    };
    std::function<void(File &)> send = [&](File &target) {
        if (killed || m_figures.writes >= m_settings.writes)
            return;
        File *const written = &target;
        const int serial = ++target.lastSent;
        target.underWay = serial;
        target.inodeBefore = inodeOf(target.path);
        QDBusMessage message = QDBusMessage::createMethodCall(Service, ObjectPath, Interface, QStringLiteral("SetProperties"));
        message.setArguments({target.specifier, valuesOf(target, serial), QStringList()});
        auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message, 120000), &calls);
        ++waiting;
        ++m_figures.writes;
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &calls, [&, written, serial](QDBusPendingCallWatcher *answer) {
            File &file = *written;
            answer->deleteLater();
            --waiting;
            const QDBusMessage reply = answer->reply();
            QMap<QString, QString> refused;
            if (reply.type() == QDBusMessage::ReplyMessage)
                reply.arguments().value(0).value<QDBusArgument>() >> refused;
            if (reply.type() == QDBusMessage::ReplyMessage && refused.isEmpty()) {
                ++m_figures.acknowledged;
                file.onDisk = serial;
                file.underWay.reset();
                file.acknowledgedSinceCheck = true;
                ++(inodeOf(file.path) == file.inodeBefore ? m_figures.inPlace : m_figures.rewritten);
                send(file);
            } else if (!killed) {
                // Refused while the stand-in lived: the file must be as it was.
                file.underWay.reset();
                note(m_figures.writeErrors, QStringLiteral("write %1 of %2 failed: %3 %4")
                                                .arg(serial)
                                                .arg(file.path, reply.errorMessage(), QStringList(refused.values()).join(u' ')));
                send(file);
            }
            quitWhenDone();
        });
        if (killAfter && ++sent == *killAfter) {
            QTimer::singleShot(jitterMs, &calls, [&] {
                kill();
                // The answers still on their way are read before the loop ends.
                killed = true;
                quitWhenDone();
            });
        }
    };
    for (File &file : m_files)
        send(file);
    quitWhenDone();
    loop.exec();
}

void KillRun::checkFiles()
{
    ++m_figures.startsChecked;
    if (QFileInfo::exists(m_folder + u'/' + CopiesFolder))
        note(m_figures.leftovers, QStringLiteral("the start left %1 in the library folder").arg(CopiesFolder));
    QStringList paths;
    for (const File &file : std::as_const(m_files))
        paths.append(file.path);
    const QStringList hashes = streamHashes(paths);
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        File &file = m_files[i];
        ++m_figures.filesChecked;
        const Original &original = m_originals.value(file.format);
        const std::optional<Read> read = readWithTagLib(file.path);
        if (!read || read->seconds != original.seconds || hashes.at(i) != original.hash) {
            note(m_figures.filesNotWhole, QStringLiteral("%1 (write %2 acknowledged, %3 under way): %4")
                                              .arg(file.path)
                                              .arg(file.onDisk)
                                              .arg(file.underWay.value_or(-1))
                                              .arg(!read ? QStringLiteral("TagLib cannot read it")
                                                         : QStringLiteral("its audio or cover is not the original's")));
        } else if (read->tags == tagsOf(file, file.onDisk)) {
            m_figures.acknowledgedChecked += file.acknowledgedSinceCheck ? 1 : 0;
        } else if (file.underWay && read->tags == tagsOf(file, *file.underWay)) {
            m_figures.acknowledgedChecked += file.acknowledgedSinceCheck ? 1 : 0;
            file.onDisk = *file.underWay;
        } else {
            // An older write, or a mix: the title tells which write the file claims to hold.
            const QString title = read->tags.value(QStringLiteral("TITLE")).value(0);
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
        file.underWay.reset();
        file.acknowledgedSinceCheck = false;
    }
}
