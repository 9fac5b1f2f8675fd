/*
 * Generates the test audio with ffmpeg on first request and afterwards answers from the cache
 * folder. A request first ensures the shared cover picture, then the audio file that embeds it;
 * both go through the same step, which skips whatever exists.
 */
#include "RealSizeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace RealSizeFiles {

namespace {

const QStringList Aac{"-c:a", "aac", "-b:a", "128k"};

bool runFfmpeg(const QStringList &arguments, QString *error)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -y overwrites a partial file left by an interrupted run, and -nostdin keeps ffmpeg from
    // waiting for an answer.
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y", "-nostdin"} + arguments);
    if (ffmpeg.waitForFinished(600000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0)
        return true;
    *error = QStringLiteral("ffmpeg failed: %1").arg(arguments.join(u' '));
    return false;
}

//! Made under a name of its own, then renamed: a file in the cache is whole.
bool makeOnce(const QString &path, const QStringList &arguments, QString *error)
{
    if (QFileInfo::exists(path))
        return true;
    const QFileInfo info(path);
    // The suffix stays last, as in 4-minutes.part.m4a, because ffmpeg chooses the container from
    // it.
    const QString part = info.dir().filePath(info.completeBaseName() + QStringLiteral(".part.") + info.suffix());
    return runFfmpeg(arguments + QStringList{part}, error) && QFile::rename(part, path);
}

} // namespace

const QList<Format> &formats()
{
    static const QList<Format> formats{
        {"mp3", "4-minutes.mp3", {"-c:a", "libmp3lame", "-b:a", "128k", "-id3v2_version", "3"}},
        {"flac", "4-minutes.flac", {"-c:a", "flac"}},
        {"mp4", "4-minutes.m4a", Aac},
    };
    return formats;
}

// Kept apart from formats(), so a loop over that list does not meet it.
const Format &mp4IndexFirst()
{
    static const Format format{"mp4_index_first", "4-minutes-index-first.m4a", Aac + QStringList{"-movflags", "+faststart"}};
    return format;
}

QString path(const Format &format, QString *error)
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/sorrelby/real-size-files");
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot make %1").arg(folder);
        return {};
    }
    const QString cover = folder + QStringLiteral("/cover-500.jpg");
    if (!makeOnce(cover, {"-f", "lavfi", "-i", "testsrc=size=500x500", "-frames:v", "1", "-q:v", "3"}, error))
        return {};
    const QString path = folder + u'/' + QLatin1String(format.fileName);
    // The codec arguments follow both inputs and so apply to the output. The picture is copied
    // without encoding it again, and attached_pic marks it as a cover.
    const QStringList arguments = QStringList{"-f", "lavfi", "-i", "anoisesrc=duration=240:color=pink:amplitude=0.05:sample_rate=44100",
                                              "-i", cover, "-map", "0:a", "-map", "1:v", "-ac", "2"}
                                  + format.codec + QStringList{"-c:v", "copy", "-disposition:v", "attached_pic"};
    // Only the file's name is looked up: after a change to these arguments, a cached file is still
    // returned until it is deleted or the name changes.
    return makeOnce(path, arguments, error) ? path : QString();
}

} // namespace RealSizeFiles
