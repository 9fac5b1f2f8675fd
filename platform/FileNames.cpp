/*
 * Turns outside text into one path component within a byte limit, and finds that limit for a
 * folder. Text is cleaned before it is cut, and the extension's bytes are set aside first, so only
 * the stem is shortened.
 */
#include "FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <cerrno>
#include <climits>
#include <limits>

#include <unistd.h>

namespace {

//! As much of the start of \a name as takes at most \a bytes, cut between
//! graphemes.
QString leadingBytes(const QString &name, qsizetype bytes)
{
    if (QFile::encodeName(name).size() <= bytes)
        return name;
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, name);
    qsizetype cut = 0;
    qsizetype used = 0;
    for (qsizetype next = boundaries.toNextBoundary(); next > 0; next = boundaries.toNextBoundary()) {
        // Bytes are counted per grapheme: in UTF-8 with a limit of 4, "aéé" adds up to 1, 3, 5, so
        // "aé" is kept.
        used += QFile::encodeName(name.sliced(cut, next - cut)).size();
        if (used > bytes)
            break;
        cut = next;
    }
    return name.first(cut);
}

//! Without white space at either end and without leading dots.
QString shown(const QString &name)
{
    QString result = name.trimmed();
    while (result.startsWith(QLatin1Char('.')))
        result = result.sliced(1).trimmed();
    return result;
}

}

namespace FileNames {

QString component(const QString &name, const QString &extension, qsizetype longestBytes, const QString &fallback)
{
    QString result = name.normalized(QString::NormalizationForm_C);
    for (QChar &character : result) {
        if (character == QLatin1Char('/') || character.category() == QChar::Other_Control)
            character = QLatin1Char('-');
    }
    result = shown(result);
    // The fallback skips the cleaning above, so callers must pass a valid component.
    if (result.isEmpty())
        result = fallback;
    const qsizetype room = longestBytes - QFile::encodeName(extension).size();
    // The cut may leave a space at the end.
    result = leadingBytes(result, room).trimmed();
    if (result.isEmpty())
        result = leadingBytes(fallback, room);
    return result + extension;
}

int longestName(const QString &folderPath)
{
    for (QString path = QDir::cleanPath(folderPath);; path = QFileInfo(path).path()) {
        // Without a limit pathconf() returns -1 and leaves errno alone, so a stale ENOENT would
        // send the loop upwards.
        errno = 0;
        const long longest = ::pathconf(QFile::encodeName(path).constData(), _PC_NAME_MAX);
        if (longest > 0)
            return int(std::min<long>(longest, std::numeric_limits<int>::max()));
        if (errno != ENOENT && errno != ENOTDIR)
            break;
        if (QFileInfo(path).path() == path)
            break;
    }
    return NAME_MAX;
}

}
