/*
 * Streams covers and their fingerprints to and from D-Bus structures, and registers the
 * interface's composite types with Qt. The order of the fields in each pair of operators is the
 * wire format, so writer and reader must change together.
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
    // The argument is const, yet each extraction moves its read position on, so the fields must be
    // taken in the order they were written.
    argument.beginStructure();
    argument >> artwork.mimeType >> artwork.description >> artwork.pictureType >> artwork.data;
    argument.endStructure();
    return argument;
}

// A fingerprint has the same signature as a cover, so the signature cannot tell a hash from image
// bytes; the type the receiver extracts decides.
QDBusArgument &operator<<(QDBusArgument &argument, const CoverFingerprint &fingerprint)
{
    argument.beginStructure();
    argument << fingerprint.mimeType << fingerprint.description << fingerprint.pictureType << fingerprint.hash;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, CoverFingerprint &fingerprint)
{
    argument.beginStructure();
    argument >> fingerprint.mimeType >> fingerprint.description >> fingerprint.pictureType >> fingerprint.hash;
    argument.endStructure();
    return argument;
}

namespace ScriptingTypes {

void registerTypes()
{
    // The static's initialiser runs once, even when several threads call at the same time; later
    // calls do nothing.
    static const bool registered = [] {
        // Each element type is registered before its list, whose array signature is made from the
        // element's.
        qDBusRegisterMetaType<EmbeddedArtwork>();
        qDBusRegisterMetaType<EmbeddedArtworkList>();
        qDBusRegisterMetaType<CoverFingerprint>();
        qDBusRegisterMetaType<CoverFingerprintList>();
        qDBusRegisterMetaType<TrackPropertiesMap>();
        qDBusRegisterMetaType<StringMap>();
        // The generated code names the types by these aliases, which the
        // adaptor's slots are looked up by.
        qRegisterMetaType<EmbeddedArtworkList>("EmbeddedArtworkList");
        qRegisterMetaType<CoverFingerprintList>("CoverFingerprintList");
        qRegisterMetaType<TrackPropertiesMap>("TrackPropertiesMap");
        qRegisterMetaType<StringMap>("StringMap");
        return true;
    }();
    Q_UNUSED(registered);
}

}
