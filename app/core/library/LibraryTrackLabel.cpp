#include "LibraryTrackLabel.h"

#include "library/LibraryTrack.h"

#include <QCoreApplication>

namespace LibraryTrackLabel {

QString of(const LibraryTrack &track)
{
    const QVariantMap known = track.knownValues().value_or(QVariantMap());
    for (const char *name : {"location", "name"}) {
        const QString value = known.value(QLatin1String(name)).toString();
        if (!value.isEmpty())
            return value;
    }
    //: How a library track is named when nothing is known of it yet; %1 is its number in the media library
    return QCoreApplication::translate("LibraryTrackLabel", "library track %1").arg(track.persistentId());
}

}
