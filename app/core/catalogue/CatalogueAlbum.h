#pragma once

#include "catalogue/AlbumFields.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <memory>
#include <utility>

//! What an album and a search result read alike: the nine catalogue fields,
//! fixed at construction, the artwork shared among copies.
class CatalogueAlbum
{
public:
    const AlbumFields &fields() const { return m_fields; }
    quint64 id() const { return m_fields.id; }
    const QString &name() const { return m_fields.name; }
    const QString &censoredName() const { return m_fields.censoredName; }
    const QUrl &viewURL() const { return m_fields.viewURL.url(); }
    //! viewURL as the answer gave it, for copies that need not read it.
    const WebAddress &viewAddress() const { return m_fields.viewURL; }
    const std::shared_ptr<Artwork> &artwork() const { return m_fields.artwork; }
    qint64 trackCount() const { return m_fields.trackCount; }
    const QDateTime &releaseDate() const { return m_fields.releaseDate; }
    const QString &genre() const { return m_fields.genre; }
    const QString &artistName() const { return m_fields.artistName; }

protected:
    explicit CatalogueAlbum(AlbumFields fields)
        : m_fields(std::move(fields))
    {
    }
    ~CatalogueAlbum() = default;
    CatalogueAlbum(const CatalogueAlbum &) = default;

private:
    const AlbumFields m_fields;
};
