#include "PropertyCodes.h"

namespace PropertyCodes {

const QStringList &textCodes()
{
    static const QStringList codes{Name, Artist, Album, AlbumArtist, Composer, Genre, Comment,
                                   SortName, SortArtist, SortAlbum, SortAlbumArtist, SortComposer};
    return codes;
}

const QStringList &numberCodes()
{
    static const QStringList codes{Year, TrackNumber, TrackCount, DiscNumber, DiscCount};
    return codes;
}

const QStringList &allCodes()
{
    static const QStringList codes = textCodes() + numberCodes();
    return codes;
}

bool isText(const QString &code)
{
    return textCodes().contains(code);
}

bool isNumber(const QString &code)
{
    return numberCodes().contains(code);
}

int maximum(const QString &code)
{
    return code == Year ? 9999 : 65535;
}

} // namespace PropertyCodes
