#pragma once

#include "catalogue/AlbumFields.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <memory>

class Album;
class Artwork;

//! An album hit of a search: an unchangeable copy of the album's nine
//! catalogue fields, sharing its artwork. Equal, and hashed, by id.
class SearchResult final
{
public:
    //! Copies the album's nine fields and shares its artwork; its tracks are not taken over.
    explicit SearchResult(const Album &album);

    const AlbumFields &fields() const { return m_fields; }
    quint64 id() const { return m_fields.id; }
    const QString &name() const { return m_fields.name; }
    const QString &censoredName() const { return m_fields.censoredName; }
    const QUrl &viewURL() const { return m_fields.viewURL.url(); }
    const WebAddress &viewAddress() const { return m_fields.viewURL; }
    const std::shared_ptr<Artwork> &artwork() const { return m_fields.artwork; }
    qint64 trackCount() const { return m_fields.trackCount; }
    const QDateTime &releaseDate() const { return m_fields.releaseDate; }
    const QString &genre() const { return m_fields.genre; }
    const QString &artistName() const { return m_fields.artistName; }

    bool operator==(const SearchResult &other) const { return id() == other.id(); }

private:
    const AlbumFields m_fields;
};

inline size_t qHash(const SearchResult &result, size_t seed = 0) noexcept
{
    return qHash(result.id(), seed);
}
