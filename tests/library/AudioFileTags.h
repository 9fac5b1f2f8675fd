#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

//! Reads audio files straight with TagLib, apart from the media application,
//! so tests see what really reached the file.
namespace AudioFileTags {

//! The seventeen track properties by name: texts as QString (empty when
//! absent), numbers as int (0 when absent). Empty when the file cannot be read.
QVariantMap read(const QString &path);
//! The number of embedded covers; -1 when the file cannot be read.
int pictureCount(const QString &path);
//! The bytes of every embedded cover, in the file's order; nothing when it cannot be read.
std::optional<QList<QByteArray>> pictures(const QString &path);

}
