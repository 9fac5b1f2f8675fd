#pragma once

#include "platform/PlatformExport.h"

#include <QString>

//! Where programs keep state that outlives a run but is no setting: undo
//! journals. Qt 6.4 has no such location of its own.
namespace StateLocation {

//! $XDG_STATE_HOME (~/.local/state when unset or relative); under ~/.qttest
//! in test mode, as QStandardPaths does.
PLATFORM_EXPORT QString genericStateFolder();

}
