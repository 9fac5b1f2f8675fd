#pragma once

#include "catalogue/WebAddress.h"

#include <QDateTime>
#include <QString>

#include <memory>

class Artwork;

//! The nine catalogue fields of an album: what an album and the search
//! result made from it (or it from) hold alike. The artwork is shared.
struct AlbumFields {
    quint64 id;
    QString name;
    QString censoredName;
    WebAddress viewURL;
    std::shared_ptr<Artwork> artwork;
    qint64 trackCount;
    QDateTime releaseDate;
    QString genre;
    QString artistName;
};
