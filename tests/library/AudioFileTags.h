#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

//! Reads audio files straight with TagLib, apart from the media application,
//! so tests see what really reached the file.
namespace AudioFileTags {

//! The seventeen track properties by name: texts as QString (empty when
//! absent), numbers as int (0 when absent). Empty when the file cannot be read.
QVariantMap read(const QString &path);
struct Picture
{
    uint type = 3; //!< ID3v2's picture types; MP4 has none and reads as 3, the front cover
    QByteArray data;

    bool operator==(const Picture &) const = default;
};
//! The embedded covers in the file's order; nothing when the file cannot be read.
std::optional<QList<Picture>> pictures(const QString &path);
//! The number of embedded covers; -1 when the file cannot be read.
int pictureCount(const QString &path);

}
