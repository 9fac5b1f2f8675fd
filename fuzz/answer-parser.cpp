// Any bytes as a store answer: read as a search, as a lookup and as they
// stand. Whatever comes out must be whole: web addresses only, songs in disc
// and track order under their album, a search within its limit, a lookup
// holding exactly the album asked for.

#include "catalogue/Album.h"
#include "catalogue/Artwork.h"
#include "catalogue/Track.h"
#include "store/iTunesAnswerParser.h"

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool isWebAddress(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) && !url.host().isEmpty();
}

void checkAlbum(const std::shared_ptr<Album> &album)
{
    require(album && album->artwork());
    require(isWebAddress(album->viewURL()));
    require(isWebAddress(album->artwork()->url60()) && isWebAddress(album->artwork()->url100()));
    if (const std::optional<QUrl> &hiRes = album->artwork()->hiResURL())
        require(isWebAddress(*hiRes));
    const QList<std::shared_ptr<Track>> &tracks = album->tracks();
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        require(tracks[i]->album() == album);
        if (i > 0) {
            const Track &before = *tracks[i - 1];
            require(before.discNumber() < tracks[i]->discNumber()
                    || (before.discNumber() == tracks[i]->discNumber() && before.trackNumber() <= tracks[i]->trackNumber()));
        }
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    const StoreAnswer all = iTunesAPI::parseAPIData(bytes);
    require(!all.error || all.albums.isEmpty());
    for (const std::shared_ptr<Album> &album : all.albums)
        checkAlbum(album);

    const StoreAnswer search = iTunesAPI::parseSearchAnswer(bytes, 3);
    require(search.albums.size() <= 3);
    for (const std::shared_ptr<Album> &album : search.albums)
        checkAlbum(album);

    const quint64 id = all.albums.isEmpty() ? 1 : all.albums.last()->id();
    const StoreAnswer lookup = iTunesAPI::lookupAnswer(bytes, nullptr, id);
    require(lookup.error ? lookup.albums.isEmpty() : lookup.albums.size() == 1 && lookup.albums.first()->id() == id);
    for (const std::shared_ptr<Album> &album : lookup.albums)
        checkAlbum(album);
    return 0;
}
