#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "library/LibraryWriteResult.h"
#include "library/ScriptingConnection.h"

class LibraryState;

//! A track of the media application's library, reached through its
//! scripting interface.
//!
//! Properties are read and written by name (the raw values of Track::Tag:
//! "name", "year", "sortAlbum", ..., and the read-only "duration" and
//! "location"), each mapped to its four-character code by the protocol's
//! table. knownValues() answers from the library state without asking; the
//! other calls wait for the application's answers, so they belong on a
//! worker. Two objects for the same library track are equal. Usable from
//! any thread.
class LibraryTrack final
{
public:
    using WriteResult = ScriptingConnection::WriteResult;
    //! Waits for the answer of a write begun with beginSetValues(); called once.
    using PendingSave = std::function<LibraryWriteResult()>;
    //! The name under which a write result reports the covers.
    static inline const QString ArtworksName = QStringLiteral("artworks");

    //! A track with the application's stable identity \a persistentId;
    //! \a state may be null where nothing keeps one (then nothing is known).
    LibraryTrack(std::shared_ptr<ScriptingConnection> connection, std::shared_ptr<LibraryState> state,
                quint64 persistentId);
    ~LibraryTrack();
    Q_DISABLE_COPY_MOVE(LibraryTrack)

    quint64 persistentId() const { return m_persistentId; }

    //! The last-read properties by name, nothing until the library state has
    //! read the track. Never waits.
    std::optional<QVariantMap> knownValues() const;

    //! Several properties in one round trip, keyed by name; a property that
    //! cannot be read is missing from the answer.
    QVariantMap values(const QStringList &propertyNames) const;
    //! Writes a text or a whole number; an invalid \a value sets the property
    //! to no value. An unknown name, or a value of another kind, is refused.
    WriteResult setValue(const QString &propertyName, const QVariant &value) const;
    //! Sends every pair in one request and returns at once; the returned call
    //! waits for the answer. Unknown names are refused without being sent.
    PendingSave beginSetValues(const QList<std::pair<QString, QVariant>> &values) const;

    //! The number of covers the track carries.
    std::optional<int> artworkCount() const;
    //! Deletes every cover of the track.
    WriteResult removeAllArtworks() const;
    //! The covers exactly as the file stores them, in order.
    std::optional<EmbeddedArtworkList> artworks() const;
    //! Replaces every cover with these, in order (an empty list deletes them).
    WriteResult setArtworks(const EmbeddedArtworkList &artworks) const;

    //! The four-character code of a property name, empty for an unknown name.
    static QString propertyCode(const QString &propertyName);

    bool operator==(const LibraryTrack &other) const { return m_persistentId == other.m_persistentId; }

private:
    const std::shared_ptr<ScriptingConnection> m_connection;
    const std::shared_ptr<LibraryState> m_state;
    const quint64 m_persistentId = 0;
};

inline size_t qHash(const LibraryTrack &track, size_t seed = 0) noexcept
{
    return qHash(track.persistentId(), seed);
}
