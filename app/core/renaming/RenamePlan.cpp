#include "RenamePlan.h"

#include "catalogue/Artwork.h"
#include "catalogue/TrackTag.h"
#include "platform/FileNames.h"
#include "renaming/RenameFormat.h"

#include "TrackFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <climits>

#include <sys/stat.h>

namespace {

const QSet<QString> ImageExtensions = {
    QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("tif"),
    QStringLiteral("tiff"), QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("bmp"),
};
const QSet<QString> CoverStems = {
    QStringLiteral("cover"), QStringLiteral("folder"), QStringLiteral("front"), QStringLiteral("albumart"),
};

enum class Kind { Missing, File, Folder, Other };

Kind kindAt(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return Kind::Missing;
    if (S_ISREG(status.st_mode))
        return Kind::File;
    if (S_ISDIR(status.st_mode))
        return Kind::Folder;
    return Kind::Other;
}

QString text(const QVariantMap &values, TrackTag tag)
{
    return values.value(TrackTags::rawValue(tag)).toString().trimmed().normalized(QString::NormalizationForm_C);
}

qlonglong number(const QVariantMap &values, TrackTag tag)
{
    return values.value(TrackTags::rawValue(tag)).toLongLong();
}

//! Albums by album artist (or artist) and name, as a person sorting them
//! would: "Mira Sol" and "MIRA SOL" are one artist.
QString albumKey(const QVariantMap &values)
{
    QString artist = text(values, TrackTag::AlbumArtist);
    if (artist.isEmpty())
        artist = text(values, TrackTag::Artist);
    return (artist + QChar(u'\n') + text(values, TrackTag::AlbumName)).toCaseFolded();
}

//! Folder names that differ only in case name one folder, spelled as it is
//! already on disk or else as the first track of the rename has it, so that
//! tags in another case do not split an album or an artist into two folders.
class FolderSpelling final
{
public:
    QString spelled(const QString &root, const QStringList &folders)
    {
        QString path = root;
        for (const QString &folder : folders) {
            listOnce(path);
            path = spellingOf(QDir(path).filePath(folder));
        }
        return path;
    }

private:
    void listOnce(const QString &path)
    {
        if (m_listed.contains(path))
            return;
        m_listed.insert(path);
        const QDir folder(path);
        for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
            spellingOf(folder.filePath(name));
    }

    //! The spelling taken for \a path, which it becomes when it is the first.
    QString spellingOf(const QString &path)
    {
        const QString key = path.toCaseFolded();
        const auto found = m_spelling.constFind(key);
        if (found != m_spelling.cend())
            return *found;
        m_spelling.insert(key, path);
        return path;
    }

    QHash<QString, QString> m_spelling;
    QSet<QString> m_listed;
};

//! An album has several discs when its tags say so or its files carry more
//! than one disc number.
QSet<QString> albumsOfSeveralDiscs(const QList<RenamePlan::Track> &tracks)
{
    QHash<QString, QSet<qlonglong>> discs;
    QSet<QString> several;
    for (const RenamePlan::Track &track : tracks) {
        const QString key = albumKey(track.values);
        const qlonglong disc = number(track.values, TrackTag::DiscNumber);
        if (number(track.values, TrackTag::DiscCount) > 1 || disc > 1)
            several.insert(key);
        discs[key].insert(disc > 0 ? disc : 1);
    }
    for (auto it = discs.cbegin(); it != discs.cend(); ++it) {
        if (it.value().size() > 1)
            several.insert(it.key());
    }
    return several;
}

QString translated(const char *text, const QString &argument)
{
    return QCoreApplication::translate("RenamePlan", text).arg(argument);
}

//! The nearest existing folder of \a path's parents that is not a folder.
QString blockingFileAbove(const QString &path)
{
    for (QString folder = QFileInfo(path).path();; folder = QFileInfo(folder).path()) {
        switch (kindAt(folder)) {
        case Kind::Folder:
            return QString();
        case Kind::Missing:
            break;
        default:
            return folder;
        }
        if (QFileInfo(folder).path() == folder)
            return QString();
    }
}

}

RenamePlan RenamePlan::make(const QList<Track> &tracks, const RenameFormat &format, const QString &targetFolder)
{
    RenamePlan plan;
    if (!format.isValid()) {
        plan.m_error = format.errorString();
        return plan;
    }
    QStringList paths;
    QSet<QString> seen;
    QList<Track> unique;
    for (const Track &track : tracks) {
        const QString path = QDir::cleanPath(track.path);
        if (!QDir::isAbsolutePath(path) || seen.contains(path))
            continue;
        seen.insert(path);
        paths.append(path);
        unique.append({path, track.values});
    }
    if (unique.isEmpty()) {
        //: Why a rename cannot be made: it was given no files.
        plan.m_error = QCoreApplication::translate("RenamePlan", "There are no files to rename.");
        return plan;
    }
    plan.m_targetFolder = QDir::cleanPath(targetFolder.isEmpty() ? commonRoot(paths) : targetFolder);
    if (!QDir::isAbsolutePath(plan.m_targetFolder)) {
        //: Why a rename cannot be made: the target folder is given relative to nothing. %1 is what was given.
        plan.m_error = translated(QT_TRANSLATE_NOOP("RenamePlan", "The target folder “%1” is not a full path."), targetFolder);
        return plan;
    }

    const int longestName = FileNames::longestName(plan.m_targetFolder);
    const QSet<QString> severalDiscs = albumsOfSeveralDiscs(unique);
    QHash<QString, QSet<QString>> newFoldersBySource;
    QHash<QString, QStringList> albumNamesBySource;
    FolderSpelling folderSpelling;
    for (const Track &track : std::as_const(unique)) {
        Move move;
        move.from = track.path;
        const QStringList components = format.components(track.values, severalDiscs.contains(albumKey(track.values)),
                                                         QFileInfo(track.path).suffix(), longestName);
        const QString folder = folderSpelling.spelled(plan.m_targetFolder, components.first(components.size() - 1));
        move.to = QDir::cleanPath(QDir(folder).filePath(components.last()));
        switch (kindAt(track.path)) {
        case Kind::File:
            break;
        case Kind::Missing:
            //: Why a file cannot be renamed: it is not there any more.
            move.problem = translated(QT_TRANSLATE_NOOP("RenamePlan", "“%1” no longer exists."), track.path);
            break;
        default:
            //: Why a file cannot be renamed: it is a folder, a link or a device, not a file.
            move.problem = translated(QT_TRANSLATE_NOOP("RenamePlan", "“%1” is not a file."), track.path);
            break;
        }
        const QString sourceFolder = QFileInfo(track.path).path();
        newFoldersBySource[sourceFolder].insert(QFileInfo(move.to).path());
        albumNamesBySource[sourceFolder].append(track.values.value(TrackTags::rawValue(TrackTag::AlbumName)).toString());
        plan.m_moves.append(move);
    }

    for (auto it = newFoldersBySource.cbegin(); it != newFoldersBySource.cend(); ++it) {
        // A cover goes along only where it is clear whose it is.
        if (it.value().size() != 1)
            continue;
        const QDir folder(it.key());
        const QStringList names = folder.entryList(QDir::Files | QDir::NoSymLinks);
        const bool othersStay = std::any_of(names.cbegin(), names.cend(), [&](const QString &name) {
            return TrackFile::isTrackPath(name) && !seen.contains(folder.filePath(name));
        });
        if (othersStay)
            continue;
        const QString newFolder = *it.value().cbegin();
        for (const QString &name : names) {
            if (!seen.contains(folder.filePath(name)) && isCoverFileName(name, albumNamesBySource.value(it.key())))
                plan.m_moves.append({folder.filePath(name), QDir(newFolder).filePath(name), true, QString()});
        }
    }
    plan.findCollisions();
    return plan;
}

void RenamePlan::findCollisions()
{
    QHash<QString, QList<qsizetype>> byTarget;
    QSet<QString> sources;
    for (qsizetype i = 0; i < m_moves.size(); ++i) {
        byTarget[m_moves.at(i).to].append(i);
        sources.insert(m_moves.at(i).from);
    }
    for (qsizetype i = 0; i < m_moves.size(); ++i) {
        Move &move = m_moves[i];
        if (!move.problem.isEmpty())
            continue;
        const QList<qsizetype> &sharing = byTarget.value(move.to);
        if (sharing.size() > 1) {
            const Move &other = m_moves.at(sharing.at(sharing.first() == i ? 1 : 0));
            //: Why a file cannot be renamed: another file of the rename gets the same new name. %1 is the new path, %2 the other file.
            move.problem = QCoreApplication::translate("RenamePlan", "“%1” would also be the new name of “%2”.").arg(move.to, other.from);
            continue;
        }
        if (move.from == move.to)
            continue;
        if (kindAt(move.to) != Kind::Missing && !sources.contains(move.to)) {
            //: Why a file cannot be renamed: its new name is taken by a file that is not part of the rename.
            move.problem = translated(QT_TRANSLATE_NOOP("RenamePlan", "“%1” already exists."), move.to);
        } else if (const QString file = blockingFileAbove(move.to); !file.isEmpty()) {
            //: Why a file cannot be renamed: a folder of its new path would have to be where a file is.
            move.problem = translated(QT_TRANSLATE_NOOP("RenamePlan", "“%1” is a file, so it cannot hold a folder."), file);
        } else if (QFile::encodeName(move.to).size() >= PATH_MAX) {
            //: Why a file cannot be renamed: its new path is too long.
            move.problem = translated(QT_TRANSLATE_NOOP("RenamePlan", "The new path of “%1” is longer than the file system takes."), move.from);
        }
    }
}

QString RenamePlan::commonRoot(const QStringList &filePaths)
{
    if (filePaths.isEmpty())
        return QString();
    QStringList common = QFileInfo(QDir::cleanPath(filePaths.first())).path().split(QLatin1Char('/'));
    for (const QString &path : filePaths) {
        const QStringList parts = QFileInfo(QDir::cleanPath(path)).path().split(QLatin1Char('/'));
        qsizetype shared = 0;
        while (shared < common.size() && shared < parts.size() && common.at(shared) == parts.at(shared))
            ++shared;
        common = common.first(shared);
    }
    const QString root = common.join(QLatin1Char('/'));
    return root.isEmpty() ? QStringLiteral("/") : root;
}

bool RenamePlan::isCoverFileName(const QString &fileName, const QStringList &albumNames)
{
    const QFileInfo file(fileName);
    if (!ImageExtensions.contains(file.suffix().toLower()))
        return false;
    if (CoverStems.contains(file.completeBaseName().toLower()))
        return true;
    return std::any_of(albumNames.cbegin(), albumNames.cend(),
                       [&](const QString &album) { return !album.isEmpty() && Artwork::fileNameForName(album) == fileName; });
}

bool RenamePlan::isRunnable() const
{
    return m_error.isEmpty() && std::none_of(m_moves.cbegin(), m_moves.cend(), [](const Move &move) { return !move.problem.isEmpty(); });
}

qsizetype RenamePlan::changedCount() const
{
    return std::count_if(m_moves.cbegin(), m_moves.cend(), [](const Move &move) { return move.from != move.to; });
}
