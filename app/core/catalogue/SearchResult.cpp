/*
 * Builds a search hit from the catalogue fields of an album.
 */
#include "SearchResult.h"

#include "catalogue/Album.h"

SearchResult::SearchResult(const Album &album)
    : CatalogueAlbum(album.fields())
{
}
