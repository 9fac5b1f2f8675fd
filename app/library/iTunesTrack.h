#pragma once

#include <memory>
#include <optional>
#include <utility>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "library/ScriptingConnection.h"

//! A track of the media application's library, reached through its
//! scripting interface.
//!
//! Properties are read and written by name (the raw values of Track::Tag:
//! "name", "year", "sortAlbum", ...), each mapped to its four-character code.
//! Every call waits for the application's answers; a read that fails gives
//! nothing, a write tells whether it was made, refused or not answered.
//! Two objects for the same library track are equal. Usable from any thread.
class iTunesTrack final
{
public:
    using WriteResult = ScriptingConnection::WriteResult;

    //! A track with the application's stable identity \a persistentId.
    iTunesTrack(std::shared_ptr<ScriptingConnection> connection, quint64 persistentId);
    Q_DISABLE_COPY_MOVE(iTunesTrack)

    quint64 persistentId() const { return m_persistentId; }

    //! A text (QString) or a number (int); nothing when the property is
    //! unknown or cannot be read.
    std::optional<QVariant> value(const QString &propertyName) const;
    //! Several properties in one round trip, keyed by name; a property that
    //! cannot be read is missing from the answer.
    QVariantMap values(const QStringList &propertyNames) const;
    //! Writes a text or a whole number; an invalid \a value sets the property
    //! to no value. An unknown name, or a value of another kind, is refused.
    WriteResult setValue(const QString &propertyName, const QVariant &value) const;
    //! setValue for each pair, in order, without waiting for one answer
    //! before sending the next request; one result per pair.
    QList<WriteResult> setValues(const QList<std::pair<QString, QVariant>> &values) const;

    //! The number of covers the track carries.
    std::optional<int> artworkCount() const;
    //! Deletes every cover of the track.
    WriteResult removeAllArtworks() const;

    //! The four-character code of a property name, empty for an unknown name.
    static QString propertyCode(const QString &propertyName);
    //! The specifier of the track with \a persistentId: "track/ID".
    static QString specifier(quint64 persistentId);
    //! The identity named by a track specifier, nothing for any other text.
    static std::optional<quint64> persistentId(const QString &specifier);

    bool operator==(const iTunesTrack &other) const { return m_persistentId == other.m_persistentId; }

private:
    QString artworksSpecifier() const;

    const std::shared_ptr<ScriptingConnection> m_connection;
    const quint64 m_persistentId = 0;
};

inline size_t qHash(const iTunesTrack &track, size_t seed = 0) noexcept
{
    return qHash(track.persistentId(), seed);
}
