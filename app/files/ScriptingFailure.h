#pragma once

#include "ScriptingProtocol.h"

#include <QString>

//! Why a scripting request failed; becomes a D-Bus error with the same
//! message, named as the protocol says.
struct ScriptingFailure
{
    using Kind = ScriptingProtocol::Error;

    Kind kind = Kind::WriteFailed;
    QString message;

    QString errorName() const { return ScriptingProtocol::errorName(kind); }
};
