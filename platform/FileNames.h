#pragma once

#include "platform/PlatformExport.h"

#include <QString>

//! The one rule by which the program makes a file or folder name out of
//! outside text (an album's name, a track's tags): cover files and renamed
//! files both go through it, so both come out the same.
namespace FileNames {

//! \a name as one path component ending in \a extension (".tiff", ".mp3" or
//! empty), of at most \a longestBytes bytes in the file system's encoding:
//! - composed into NFC, so "e" + U+0301 is stored as "é";
//! - "/" and control characters (NUL, tab, line breaks, ...) become "-", so
//!   the name stays one component;
//! - white space at either end and leading dots are dropped, so the name is
//!   never ".", "..", or hidden;
//! - a name left empty becomes \a fallback;
//! - a name too long is cut between graphemes (no letter loses its accent,
//!   no character half its bytes), keeping the extension whole.
PLATFORM_EXPORT QString component(const QString &name, const QString &extension, qsizetype longestBytes,
                                  const QString &fallback);

//! The longest name, in bytes, that the file system of \a folderPath takes;
//! asked of the nearest folder that exists, as the folder may not yet.
PLATFORM_EXPORT int longestName(const QString &folderPath);

}
