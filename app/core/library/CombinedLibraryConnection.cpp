/*
 * Presents two libraries as one connection by choosing, for each request, which of them gets it.
 * Requests about a single object go through route(), which asks the library over files whether it
 * has a path for the track and otherwise falls back to the application. Requests about many tracks
 * are split by the same test, and the partial answers are merged. Nothing is cached here, so the
 * choice is made afresh on every call and follows what the library over files knows at that
 * moment.
 */
#include "CombinedLibraryConnection.h"

#include <utility>

#include "ScriptingProtocol.h"
#include "library/FileLibraryConnection.h"

// Both pointers must be set: route() and the other methods dereference them without a check.
CombinedLibraryConnection::CombinedLibraryConnection(std::shared_ptr<ScriptingConnection> application,
                                                     std::shared_ptr<FileLibraryConnection> files)
    : m_application(std::move(application))
    , m_files(std::move(files))
{
    connect(m_application.get(), &ScriptingConnection::tracksChanged, this, &ScriptingConnection::tracksChanged);
    connect(m_files.get(), &ScriptingConnection::tracksChanged, this, &ScriptingConnection::tracksChanged);
    // Only the application's running state is passed on, so that this signal agrees with
    // isRunning().
    connect(m_application.get(), &ScriptingConnection::runningChanged, this, &ScriptingConnection::runningChanged);
}

CombinedLibraryConnection::~CombinedLibraryConnection() = default;

// A specifier that does not parse counts as the application's, which then gives the answer to it.
// The kind is tested before the track id is used, so the application's own specifier never leads
// to a path lookup.
bool CombinedLibraryConnection::isFileObject(const QString &specifier) const
{
    const auto parsed = ScriptingProtocol::parseSpecifier(specifier);
    return parsed && parsed->kind != ScriptingProtocol::Specifier::Kind::Application
           && !m_files->path(parsed->trackId).isEmpty();
}

// Does not ask whether the application runs, so files stay reachable while it is gone.
ScriptingConnection &CombinedLibraryConnection::route(const QString &specifier) const
{
    if (isFileObject(specifier))
        return *m_files;
    return *m_application;
}

bool CombinedLibraryConnection::isRunning()
{
    return m_application->isRunning();
}

std::optional<QVariant> CombinedLibraryConnection::get(const QString &specifier, const QString &code)
{
    return route(specifier).get(specifier, code);
}

std::optional<QVariantMap> CombinedLibraryConnection::getProperties(const QString &specifier, const QStringList &codes)
{
    return route(specifier).getProperties(specifier, codes);
}

CombinedLibraryConnection::Parts CombinedLibraryConnection::split(const QStringList &specifiers) const
{
    Parts parts;
    for (const QString &specifier : specifiers)
        (isFileObject(specifier) ? parts.files : parts.application).append(specifier);
    return parts;
}

// With A and C from files and B from the application, the list A, B, C becomes the groups (A, C)
// and (B). An empty list gives no groups.
QList<QStringList> CombinedLibraryConnection::requestGroups(const QStringList &specifiers)
{
    QList<QStringList> groups;
    // all() returns its list by value, so the loop owns it and may move the groups out.
    for (QStringList &group : split(specifiers).all()) {
        if (!group.isEmpty())
            groups.append(std::move(group));
    }
    return groups;
}

std::optional<QHash<QString, QVariantMap>> CombinedLibraryConnection::getPropertiesOfTracks(const QStringList &specifiers,
                                                                                           const QStringList &codes)
{
    const auto [files, application] = split(specifiers);
    QHash<QString, QVariantMap> answer;
    // A failed read of the files counts as an empty answer, and the application's tracks are still
    // asked for.
    if (!files.isEmpty())
        answer = m_files->getPropertiesOfTracks(files, codes).value_or(QHash<QString, QVariantMap>());
    if (application.isEmpty())
        return answer;
    const auto applicationAnswer = m_application->getPropertiesOfTracks(application, codes);
    // With two files and three application tracks, silence from the application still returns the
    // files' part, so a track absent from the answer may simply have gone unanswered.
    if (!applicationAnswer)
        return files.isEmpty() ? std::nullopt : std::optional(answer);
    answer.insert(*applicationAnswer);
    return answer;
}

// The returned write can refer to the connection that made it, as the one over D-Bus does, so that
// connection must outlive it.
ScriptingConnection::PendingWrite CombinedLibraryConnection::setProperties(const QString &specifier, const QVariantMap &values,
                                                                           const QStringList &unset)
{
    return route(specifier).setProperties(specifier, values, unset);
}

// The expected values are compared by the library that writes, not here.
ScriptingConnection::PendingWrite CombinedLibraryConnection::setPropertiesIf(const QString &specifier, const QVariantMap &values,
                                                                             const QStringList &unset, const QVariantMap &expected)
{
    return route(specifier).setPropertiesIf(specifier, values, unset, expected);
}

void CombinedLibraryConnection::filesMoved(const QList<std::pair<QString, QString>> &moves)
{
    m_files->filesMoved(moves);
}

void CombinedLibraryConnection::forgetTracks(const QList<quint64> &persistentIds)
{
    m_files->forget(persistentIds);
}

// Counts in one library only; the two are never added up.
std::optional<int> CombinedLibraryConnection::count(const QString &specifier)
{
    return route(specifier).count(specifier);
}

ScriptingConnection::WriteResult CombinedLibraryConnection::deleteElements(const QString &specifier)
{
    return route(specifier).deleteElements(specifier);
}

std::optional<EmbeddedArtworkList> CombinedLibraryConnection::getArtworks(const QString &specifier)
{
    return route(specifier).getArtworks(specifier);
}

ScriptingConnection::WriteResult CombinedLibraryConnection::setArtworks(const QString &specifier,
                                                                        const EmbeddedArtworkList &artworks)
{
    return route(specifier).setArtworks(specifier, artworks);
}

ScriptingConnection::ArtworksWritten CombinedLibraryConnection::setArtworksIf(const QString &specifier,
                                                                              const EmbeddedArtworkList &artworks,
                                                                              const CoverFingerprintList &expected)
{
    return route(specifier).setArtworksIf(specifier, artworks, expected);
}
