#include "CoverFileClaims.h"

#include "catalogue/Album.h"
#include "catalogue/Artwork.h"

#include <QCoreApplication>

ErrorPtr CoverFileClaims::claim(const Album &album)
{
    const QString fileName = Artwork::fileNameForName(album.name());
    const auto taken = m_claims.constFind(fileName);
    if (taken == m_claims.cend()) {
        m_claims.insert(fileName, {album.id(), album.name(), album.artistName()});
        return nullptr;
    }
    if (taken->albumId == album.id())
        return nullptr;
    //: Why a cover was not saved: %1 the cover file's name, %2 and %3 the album and artist that took it in the same save, %4 and %5 the album and artist whose cover was not saved
    const QString description = QCoreApplication::translate("CoverFileClaims", "“%1” is the cover of “%2” by %3 in this save: the cover of “%4” by %5 was not saved.")
                                    .arg(fileName, taken->albumName, taken->artistName, album.name(), album.artistName());
    return Error::make(ErrorDomain::Cocoa, CocoaErrorCode::FileWriteUnknown, description);
}
