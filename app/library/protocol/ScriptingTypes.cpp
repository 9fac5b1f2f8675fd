/*
 * Registers the map types with QtDBus through a static's initialiser, so repeated calls do
 * nothing.
 */
#include "ScriptingTypes.h"

#include <QDBusMetaType>

namespace ScriptingTypes {

void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<TrackPropertiesMap>();
        qDBusRegisterMetaType<StringMap>();
        return true;
    }();
    Q_UNUSED(registered);
}

}
