#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

//! One embedded cover exactly as the file stores it; (ssuay) on the bus.
struct EmbeddedArtwork
{
    QString mimeType;
    QString description;
    //! The ID3v2 picture type (3 is the front cover); formats without one report 3.
    uint pictureType = 3;
    QByteArray data;

    bool operator==(const EmbeddedArtwork &) const = default;
};
using EmbeddedArtworkList = QList<EmbeddedArtwork>;

Q_DECLARE_METATYPE(EmbeddedArtwork)
