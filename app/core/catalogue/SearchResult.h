#pragma once

#include "catalogue/CatalogueAlbum.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <memory>

class Album;
class Artwork;

//! An album hit of a search: an unchangeable copy of the album's nine
//! catalogue fields, sharing its artwork. Equal, and hashed, by id.
class SearchResult final : public CatalogueAlbum
{
public:
    //! Copies the album's nine fields and shares its artwork; its tracks are not taken over.
    explicit SearchResult(const Album &album);

    bool operator==(const SearchResult &other) const { return id() == other.id(); }
};

inline size_t qHash(const SearchResult &result, size_t seed = 0) noexcept
{
    return qHash(result.id(), seed);
}
