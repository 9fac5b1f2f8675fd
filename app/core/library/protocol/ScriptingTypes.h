#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

//! The composite D-Bus types of the scripting interface, named as
//! org.sorrelby.Scripting1.xml names them for the generated code.

//! a{sa{sv}}: properties by code, by track specifier.
using TrackPropertiesMap = QMap<QString, QVariantMap>;
//! a{ss}
using StringMap = QMap<QString, QString>;

//! (ssuay): one embedded cover exactly as the file stores it.
struct EmbeddedArtwork
{
    QString mimeType;
    QString description;
    //! The ID3v2 picture type (3 is the front cover); formats without one report 3.
    uint pictureType = 3;
    QByteArray data;

    bool operator==(const EmbeddedArtwork &) const = default;
};
using EmbeddedArtworkList = QList<EmbeddedArtwork>;

QDBusArgument &operator<<(QDBusArgument &argument, const EmbeddedArtwork &artwork);
const QDBusArgument &operator>>(const QDBusArgument &argument, EmbeddedArtwork &artwork);

Q_DECLARE_METATYPE(EmbeddedArtwork)

namespace ScriptingTypes {
//! Registers the types with QtDBus; needed once per process before a call.
void registerTypes();
}
