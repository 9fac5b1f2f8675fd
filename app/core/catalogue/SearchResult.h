#pragma once

#include "store/Address.h"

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

    quint64 id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &censoredName() const { return m_censoredName; }
    const QUrl &viewURL() const { return m_viewURL.url(); }
    const iTunesAPI::Address &viewAddress() const { return m_viewURL; }
    const std::shared_ptr<Artwork> &artwork() const { return m_artwork; }
    qint64 trackCount() const { return m_trackCount; }
    const QDateTime &releaseDate() const { return m_releaseDate; }
    const QString &genre() const { return m_genre; }
    const QString &artistName() const { return m_artistName; }

    bool operator==(const SearchResult &other) const { return m_id == other.m_id; }

private:
    const quint64 m_id;
    const QString m_name;
    const QString m_censoredName;
    const iTunesAPI::Address m_viewURL;
    const std::shared_ptr<Artwork> m_artwork;
    const qint64 m_trackCount;
    const QDateTime m_releaseDate;
    const QString m_genre;
    const QString m_artistName;
};

inline size_t qHash(const SearchResult &result, size_t seed = 0) noexcept
{
    return qHash(result.id(), seed);
}
