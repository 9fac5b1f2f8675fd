/*
 * Works out the path afresh on each call and creates no folder.
 */
#include "StateLocation.h"

#include <QDir>
#include <QStandardPaths>

namespace StateLocation {

QString genericStateFolder()
{
    if (QStandardPaths::isTestModeEnabled())
        return QDir::home().filePath(QStringLiteral(".qttest/state"));
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset variable reads as an empty string, which is not absolute either.
    if (!QDir::isAbsolutePath(state))
        return QDir::home().filePath(QStringLiteral(".local/state"));
    return state;
}

}
