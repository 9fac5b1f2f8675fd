#include "SearchResult.h"

#include "catalogue/Album.h"

SearchResult::SearchResult(const Album &album)
    : m_id(album.id())
    , m_name(album.name())
    , m_censoredName(album.censoredName())
    , m_viewURL(album.viewAddress())
    , m_artwork(album.artwork())
    , m_trackCount(album.trackCount())
    , m_releaseDate(album.releaseDate())
    , m_genre(album.genre())
    , m_artistName(album.artistName())
{
}
