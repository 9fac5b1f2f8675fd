/*
 * Lets QtDBus carry the interface's composite types: the two stream operators write a cover as one
 * D-Bus structure and read it back, field by field in the same order, and registerTypes() makes
 * the cover, its list and the maps known to the meta-type system.
 */
#include "ScriptingTypes.h"

#include <QDBusMetaType>
#include <QMetaType>

QDBusArgument &operator<<(QDBusArgument &argument, const EmbeddedArtwork &artwork)
{
    argument.beginStructure();
    argument << artwork.mimeType << artwork.description << artwork.pictureType << artwork.data;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, EmbeddedArtwork &artwork)
{
    argument.beginStructure();
    argument >> artwork.mimeType >> artwork.description >> artwork.pictureType >> artwork.data;
    argument.endStructure();
    return argument;
}

namespace ScriptingTypes {

void registerTypes()
{
    // The initializer of a local static runs once, even when threads arrive together, so repeated
    // calls register nothing again.
    static const bool registered = [] {
        qDBusRegisterMetaType<EmbeddedArtwork>();
        qDBusRegisterMetaType<EmbeddedArtworkList>();
        qDBusRegisterMetaType<TrackPropertiesMap>();
        qDBusRegisterMetaType<StringMap>();
        // The generated code names the types by these aliases, which the
        // adaptor's slots are looked up by.
        qRegisterMetaType<EmbeddedArtworkList>("EmbeddedArtworkList");
        qRegisterMetaType<TrackPropertiesMap>("TrackPropertiesMap");
        qRegisterMetaType<StringMap>("StringMap");
        return true;
    }();
    Q_UNUSED(registered);
}

}
