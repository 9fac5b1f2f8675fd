#include "Library.h"

#include "PropertyCodes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

Library::Library(QString folder, QObject *parent)
    : QObject(parent)
    , m_folder(QDir(folder).canonicalPath())
{
}

Library::~Library() = default;

qint64 Library::idForRelativePath(const QString &relativePath)
{
    // 48 bits: exact in a double and in any client's 64-bit integer, and
    // collisions stay unlikely for libraries of millions of files.
    const QByteArray hash = QCryptographicHash::hash(relativePath.toUtf8(), QCryptographicHash::Sha1);
    const auto high = qFromBigEndian<quint64>(hash.constData());
    return static_cast<qint64>(high >> 16) | 1;
}

void Library::rescan()
{
    Q_EMIT aboutToRescan();
    const QDir root(m_folder);
    QStringList relativePaths;
    QDirIterator it(m_folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Copies left by a write that was killed before its rename.
        if (TrackFile::isLeftoverCopy(it.fileName()))
            QFile::remove(path);
        else if (TrackFile::formatForPath(path))
            relativePaths.append(root.relativeFilePath(path));
    }
    // Sorted, so that the rare hash collision is resolved the same way each run.
    std::sort(relativePaths.begin(), relativePaths.end());

    m_tracks.clear();
    m_indexes.clear();
    for (const QString &relativePath : std::as_const(relativePaths)) {
        Track track;
        track.relativePath = relativePath;
        track.path = root.filePath(relativePath);
        track.id = idForRelativePath(relativePath);
        while (m_indexes.contains(track.id))
            track.id = (track.id + 2) & 0xFFFF'FFFF'FFFF;
        const std::optional<TrackFile::Contents> contents = TrackFile(track.path).read(&track.readError);
        track.contents = contents.value_or(TrackFile::emptyContents());
        m_indexes.insert(track.id, int(m_tracks.size()));
        m_tracks.append(track);
    }
    m_selection.removeIf([this](qint64 id) { return !m_indexes.contains(id); });
    Q_EMIT rescanned();
    Q_EMIT selectionChanged();
}

int Library::indexOf(qint64 id) const
{
    return m_indexes.value(id, -1);
}

void Library::setSelection(const QList<qint64> &ids)
{
    QList<qint64> known;
    for (qint64 id : ids) {
        if (m_indexes.contains(id) && !known.contains(id))
            known.append(id);
    }
    if (known == m_selection)
        return;
    m_selection = known;
    Q_EMIT selectionChanged();
}

std::optional<ScriptingFailure> Library::setSelectionByPaths(const QStringList &paths)
{
    const QDir root(m_folder);
    QList<qint64> ids;
    for (const QString &path : paths) {
        const QString canonical = QFileInfo(root.absoluteFilePath(path)).canonicalFilePath();
        const auto found = std::find_if(m_tracks.cbegin(), m_tracks.cend(),
                                        [&](const Track &track) { return track.path == canonical; });
        if (canonical.isEmpty() || found == m_tracks.cend())
            return ScriptingFailure{ScriptingFailure::Kind::NoSuchObject,
                                    tr("No track of the library has the file \"%1\".").arg(path)};
        ids.append(found->id);
    }
    setSelection(ids);
    return std::nullopt;
}

QVariant Library::value(qint64 id, const QString &code) const
{
    const int index = indexOf(id);
    return index < 0 ? QVariant() : m_tracks.at(index).contents.values.value(code);
}

std::optional<ScriptingFailure> Library::setValue(qint64 id, const QString &code, const QVariant &value)
{
    using Kind = ScriptingFailure::Kind;
    const bool isNumber = PropertyCodes::isNumber(code);
    if (!isNumber && !PropertyCodes::isText(code))
        return ScriptingFailure{Kind::BadCode, tr("\"%1\" is not a property of a track.").arg(code)};
    const bool isEmptyText = value.metaType().id() == QMetaType::QString && value.toString().isEmpty();
    if (value.isValid() && !isEmptyText) {
        if (!isNumber && value.metaType().id() != QMetaType::QString)
            return ScriptingFailure{Kind::BadValue, tr("\"%1\" takes a text (D-Bus type s).").arg(code)};
        if (isNumber && value.metaType().id() != QMetaType::Int)
            return ScriptingFailure{Kind::BadValue,
                                    tr("\"%1\" takes a number (D-Bus type i) or the empty text.").arg(code)};
        const int maximum = PropertyCodes::maximum(code);
        if (isNumber && (value.toInt() < 0 || value.toInt() > maximum))
            return ScriptingFailure{Kind::BadValue, tr("\"%1\" takes a number from 0 to %2, not %3.")
                                                        .arg(code)
                                                        .arg(maximum)
                                                        .arg(value.toInt())};
    }
    TrackFile::Edit edit;
    edit.values.insert(code, value);
    return write(id, edit);
}

std::optional<ScriptingFailure> Library::removeCovers(qint64 id)
{
    const int index = indexOf(id);
    if (index >= 0 && m_tracks.at(index).contents.coverCount == 0)
        return std::nullopt;
    TrackFile::Edit edit;
    edit.removeCovers = true;
    return write(id, edit);
}

std::optional<ScriptingFailure> Library::write(qint64 id, const TrackFile::Edit &edit)
{
    const int index = indexOf(id);
    if (index < 0)
        return ScriptingFailure{ScriptingFailure::Kind::NoSuchObject, tr("No track has the ID %1.").arg(id)};
    Track &track = m_tracks[index];
    const TrackFile file(track.path);
    if (const std::optional<QString> failure = file.write(edit))
        return ScriptingFailure{ScriptingFailure::Kind::WriteFailed, *failure};
    if (std::optional<TrackFile::Contents> contents = file.read(&track.readError)) {
        track.contents = *contents;
        track.readError.clear();
    }
    Q_EMIT trackChanged(index);
    return std::nullopt;
}
