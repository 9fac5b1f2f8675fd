/*
 * Turns one answer entry, read through a FieldMap, into catalogue objects. Each fromFieldMap first
 * reads its values into optionals, gives a null pointer if a required one is empty, and only then
 * dereferences them to build the object. An album gets its artwork from the same entry through the
 * artwork's own builder. The only state kept between calls is the constant field lists.
 */
#include "iTunesType.h"

#include "catalogue/Album.h"
#include "catalogue/Artwork.h"
#include "catalogue/Track.h"

namespace iTunesAPI {

// Checked at compile time, so a Record whose signatures drift from the concept stops the build
// here rather than at some distant template use.
static_assert(iTunesType<Artwork>);
static_assert(iTunesType<Album>);
static_assert(iTunesType<Track>);

const QList<Field> &Record<Artwork>::requiredFields()
{
    // Built on the first call and kept until the process ends, so callers may hold on to the
    // reference.
    static const QList<Field> fields{Field::ArtworkUrl60, Field::ArtworkUrl100};
    return fields;
}

std::shared_ptr<Artwork> Record<Artwork>::fromFieldMap(const FieldMap &map)
{
    std::optional<WebAddress> url60 = map.address(Field::ArtworkUrl60);
    std::optional<WebAddress> url100 = map.address(Field::ArtworkUrl100);
    if (!url60 || !url100)
        return nullptr;
    return std::make_shared<Artwork>(std::move(*url60), std::move(*url100));
}

const QList<Field> &Record<Album>::requiredFields()
{
    static const QList<Field> fields{
        Field::CollectionId, Field::CollectionName, Field::CollectionCensoredName, Field::CollectionViewUrl,
        Field::TrackCount,   Field::ReleaseDate,    Field::PrimaryGenreName,       Field::ArtistName,
    };
    return fields;
}

std::shared_ptr<Album> Record<Album>::fromFieldMap(const FieldMap &map)
{
    const auto id = map.unsignedInteger(Field::CollectionId);
    const auto name = map.text(Field::CollectionName);
    const auto censoredName = map.text(Field::CollectionCensoredName);
    const auto viewURL = map.address(Field::CollectionViewUrl);
    const auto trackCount = map.integer(Field::TrackCount);
    const auto releaseDate = map.date(Field::ReleaseDate);
    const auto genre = map.text(Field::PrimaryGenreName);
    auto artistName = map.text(Field::ArtistName);
    // Tests presence, not content: a count of 0 is a present value and passes.
    if (!id || !name || !censoredName || !viewURL || !trackCount || !releaseDate || !genre || !artistName)
        return nullptr;
    // A compilation names its own artist; its songs keep theirs.
    if (auto collectionArtistName = map.text(Field::CollectionArtistName))
        artistName = std::move(collectionArtistName);
    // Null when either address is absent or unreadable, and that fails the whole album: none is
    // built without its artwork.
    std::shared_ptr<Artwork> artwork = Record<Artwork>::fromFieldMap(map);
    if (!artwork)
        return nullptr;
    return std::make_shared<Album>(
        AlbumFields{*id, *name, *censoredName, *viewURL, std::move(artwork), *trackCount, *releaseDate, *genre, *artistName});
}

const QList<Field> &Record<Track>::requiredFields()
{
    static const QList<Field> fields{
        Field::TrackId,     Field::TrackName,  Field::TrackCensoredName, Field::ArtistName, Field::ReleaseDate,
        Field::TrackNumber, Field::TrackCount, Field::DiscNumber,        Field::DiscCount,  Field::PrimaryGenreName,
    };
    return fields;
}

std::shared_ptr<Track> Record<Track>::fromFieldMap(const FieldMap &map)
{
    const auto id = map.unsignedInteger(Field::TrackId);
    const auto name = map.text(Field::TrackName);
    const auto censoredName = map.text(Field::TrackCensoredName);
    const auto artistName = map.text(Field::ArtistName);
    const auto releaseDate = map.date(Field::ReleaseDate);
    const auto trackNumber = map.integer(Field::TrackNumber);
    const auto trackCount = map.integer(Field::TrackCount);
    const auto discNumber = map.integer(Field::DiscNumber);
    const auto discCount = map.integer(Field::DiscCount);
    const auto genre = map.text(Field::PrimaryGenreName);
    if (!id || !name || !censoredName || !artistName || !releaseDate || !trackNumber || !trackCount || !discNumber || !discCount || !genre)
        return nullptr;
    // The length is handed over as the optional itself, not dereferenced, so a track without one
    // is still built.
    return std::make_shared<Track>(*id, *name, *censoredName, *artistName, *releaseDate, *trackNumber, *trackCount, *discNumber,
                                   *discCount, *genre, map.integer(Field::TrackTimeMillis));
}

}
