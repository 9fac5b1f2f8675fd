#pragma once

#include <QString>

//! Why a scripting request failed; becomes a D-Bus error with the same
//! message. The names are part of the bus contract with app/library/.
struct ScriptingFailure
{
    enum class Kind { NoSuchObject, BadCode, BadValue, WriteFailed };

    Kind kind = Kind::WriteFailed;
    QString message;

    QString errorName() const
    {
        switch (kind) {
        case Kind::NoSuchObject:
            return QStringLiteral("org.sorrelby.Scripting1.Error.NoSuchObject");
        case Kind::BadCode:
            return QStringLiteral("org.sorrelby.Scripting1.Error.BadCode");
        case Kind::BadValue:
            return QStringLiteral("org.sorrelby.Scripting1.Error.BadValue");
        case Kind::WriteFailed:
            break;
        }
        return QStringLiteral("org.sorrelby.Scripting1.Error.WriteFailed");
    }
};
