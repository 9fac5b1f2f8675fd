#pragma once

#include "renaming/RenamePlan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sched.h>
#include <unistd.h>

//! Small files with distinct contents standing for tracks, and the other
//! file system the renames across file systems go to.
namespace RenameFixture {

inline QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void write(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        qFatal("cannot write %s", qPrintable(path));
}

inline QVariantMap tags(const QString &albumArtist, const QString &album, int year, int disc, int track, const QString &title)
{
    return {{QStringLiteral("albumArtist"), albumArtist}, {QStringLiteral("artist"), albumArtist},
            {QStringLiteral("album"), album}, {QStringLiteral("year"), year},
            {QStringLiteral("discNumber"), disc}, {QStringLiteral("trackNumber"), track},
            {QStringLiteral("name"), title}};
}

inline QByteArray manifest(const QList<RenamePlan::Track> &tracks)
{
    QJsonArray array;
    for (const RenamePlan::Track &track : tracks)
        array.append(QJsonObject{{QStringLiteral("path"), track.path}, {QStringLiteral("values"), QJsonObject::fromVariantMap(track.values)}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

inline QList<RenamePlan::Track> tracksOf(const QByteArray &manifest)
{
    QList<RenamePlan::Track> tracks;
    for (const QJsonValue &value : QJsonDocument::fromJson(manifest).array()) {
        QVariantMap values = value[QStringLiteral("values")].toObject().toVariantMap();
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (it->typeId() == QMetaType::Double)
                *it = it->toInt();
        }
        tracks.append({value[QStringLiteral("path")].toString(), values});
    }
    return tracks;
}

inline dev_t deviceOf(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_dev : dev_t(0);
}

//! A folder on another file system than the temporary folder, made before
//! any thread starts: a tmpfs mounted in a mount namespace of this process
//! alone (as root), else /dev/shm when it is another file system. Empty,
//! with \a why set, when there is none.
inline QString otherFileSystem(QString *why)
{
    if (::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) {
        QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/sorrelby-tmpfs-XXXXXX";
        if (::mkdtemp(folder.data()) && ::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=512m") == 0)
            return QFile::decodeName(folder);
    }
    if (deviceOf(QStringLiteral("/dev/shm")) != 0 && deviceOf(QStringLiteral("/dev/shm")) != deviceOf(QDir::tempPath())) {
        QByteArray folder = "/dev/shm/sorrelby-XXXXXX";
        if (::mkdtemp(folder.data()))
            return QFile::decodeName(folder);
    }
    *why = QStringLiteral("no tmpfs can be mounted (not root, or no mount namespace) and /dev/shm is on the temporary folder's file system");
    return QString();
}

}
