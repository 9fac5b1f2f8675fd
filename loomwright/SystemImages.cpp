/*
 * Asks the current icon theme by name on each call, passing a compiled-in resource image as
 * fallback.
 */
#include "SystemImages.h"

namespace Loomwright::SystemImages {

QIcon caution()
{
    return QIcon::fromTheme(QStringLiteral("dialog-warning"), QIcon(QStringLiteral(":/loomwright/images/caution.png")));
}

QIcon refresh()
{
    return QIcon::fromTheme(QStringLiteral("view-refresh"), QIcon(QStringLiteral(":/loomwright/images/refresh.png")));
}

}
