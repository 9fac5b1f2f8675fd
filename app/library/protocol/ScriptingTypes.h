#pragma once

#include <QMap>
#include <QString>
#include <QVariantMap>

//! The composite D-Bus types of the scripting interface, named as
//! org.sorrelby.Scripting1.xml names them for the generated code.

//! a{sa{sv}}: properties by code, by track specifier.
using TrackPropertiesMap = QMap<QString, QVariantMap>;
//! a{ss}
using StringMap = QMap<QString, QString>;

namespace ScriptingTypes {
//! Registers the types with QtDBus; needed once per process before a call.
void registerTypes();
}
