#include "SearchResult.h"

#include "catalogue/Album.h"

SearchResult::SearchResult(const Album &album)
    : m_fields(album.fields())
{
}
