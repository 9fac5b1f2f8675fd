#pragma once

#include <memory>

#include "library/ScriptingConnection.h"

class FileLibraryConnection;

//! The window's library: tracks of the user's files and of the media
//! application side by side, behind one connection.
//!
//! A track that the library over files knows is reached in process; the
//! application, its selection and every other track over the bus. Whether it
//! runs is the application's (a library over files always runs), and both
//! announce their changed tracks here. Usable from any thread.
class CombinedLibraryConnection final : public ScriptingConnection
{
    Q_OBJECT

public:
    CombinedLibraryConnection(std::shared_ptr<ScriptingConnection> application,
                              std::shared_ptr<FileLibraryConnection> files);
    ~CombinedLibraryConnection() override;
    Q_DISABLE_COPY_MOVE(CombinedLibraryConnection)

    const std::shared_ptr<FileLibraryConnection> &files() const { return m_files; }

    bool isRunning() override;
    std::optional<QVariant> get(const QString &specifier, const QString &code) override;
    std::optional<QVariantMap> getProperties(const QString &specifier, const QStringList &codes) override;
    //! Nothing only when the application's part went unanswered and
    //! there was no file's part (see requestGroups()).
    std::optional<QHash<QString, QVariantMap>> getPropertiesOfTracks(const QStringList &specifiers,
                                                                    const QStringList &codes) override;
    PendingWrite setProperties(const QString &specifier, const QVariantMap &values, const QStringList &unset) override;
    PendingWrite setPropertiesIf(const QString &specifier, const QVariantMap &values, const QStringList &unset,
                                 const QVariantMap &expected) override;
    std::optional<int> count(const QString &specifier) override;
    WriteResult deleteElements(const QString &specifier) override;
    std::optional<EmbeddedArtworkList> getArtworks(const QString &specifier) override;
    WriteResult setArtworks(const QString &specifier, const EmbeddedArtworkList &artworks) override;
    ArtworksWritten setArtworksIf(const QString &specifier, const EmbeddedArtworkList &artworks,
                                  const CoverFingerprintList &expected) override;
    void filesMoved(const QList<std::pair<QString, QString>> &moves) override;
    //! The files' tracks are forgotten by the library over files.
    void forgetTracks(const QList<quint64> &persistentIds) override;
    //! The files' tracks apart from the application's.
    QList<QStringList> requestGroups(const QStringList &specifiers) override;

private:
    struct Parts
    {
        QStringList files;
        QStringList application;
        QList<QStringList> all() const { return {files, application}; }
    };
    Parts split(const QStringList &specifiers) const;
    bool isFileObject(const QString &specifier) const;
    ScriptingConnection &route(const QString &specifier) const;

    const std::shared_ptr<ScriptingConnection> m_application;
    const std::shared_ptr<FileLibraryConnection> m_files;
};
