#pragma once

#include "loomwright/LoomwrightExport.h"

#include <QIcon>

//! The platform images that Loomwright's views show: the icon theme's, or
//! Loomwright's own drawing where the theme has none.
namespace Loomwright::SystemImages {

//! A warning sign: the theme's "dialog-warning".
LOOMWRIGHT_EXPORT QIcon caution();
//! A circular arrow: the theme's "view-refresh".
LOOMWRIGHT_EXPORT QIcon refresh();

}
