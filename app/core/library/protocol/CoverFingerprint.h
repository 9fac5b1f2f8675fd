#pragma once

#include "EmbeddedArtwork.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

//! A cover named without its bytes: their SHA-256 stands in for them, so that
//! a conditional write can say which covers must still be there without
//! sending them again. (ssuay) on the bus, as a cover is.
struct CoverFingerprint
{
    QString mimeType;
    QString description;
    uint pictureType = 3;
    //! SHA-256 of the bytes.
    QByteArray hash;

    bool operator==(const CoverFingerprint &) const = default;

    static QByteArray hashOf(const QByteArray &bytes);
    static CoverFingerprint of(const EmbeddedArtwork &artwork);
    static QList<CoverFingerprint> of(const EmbeddedArtworkList &artworks);
};
using CoverFingerprintList = QList<CoverFingerprint>;

Q_DECLARE_METATYPE(CoverFingerprint)
