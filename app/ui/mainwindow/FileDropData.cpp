/*
 * Turns a drag's URLs into local paths, in order, leaving out remote ones and accepting null.
 */
#include "FileDropData.h"

#include <QMimeData>
#include <QUrl>

QStringList FileDropData::paths(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}
