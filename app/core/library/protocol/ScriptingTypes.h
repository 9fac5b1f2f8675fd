#pragma once

#include "CoverFingerprint.h"
#include "EmbeddedArtwork.h"

#include <QDBusArgument>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

//! The composite D-Bus types of the scripting interface, named as
//! org.sorrelby.Scripting1.xml names them for the generated code, and the
//! covers' marshalling.

//! a{sa{sv}}: properties by code, by track specifier.
using TrackPropertiesMap = QMap<QString, QVariantMap>;
//! a{ss}
using StringMap = QMap<QString, QString>;

QDBusArgument &operator<<(QDBusArgument &argument, const EmbeddedArtwork &artwork);
const QDBusArgument &operator>>(const QDBusArgument &argument, EmbeddedArtwork &artwork);
QDBusArgument &operator<<(QDBusArgument &argument, const CoverFingerprint &fingerprint);
const QDBusArgument &operator>>(const QDBusArgument &argument, CoverFingerprint &fingerprint);

namespace ScriptingTypes {
//! Registers the types with QtDBus; needed once per process before a call.
void registerTypes();
}
